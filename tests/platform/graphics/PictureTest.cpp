// TPicture: choosing the graphic class by a file's first bytes, refusing
// what it cannot read without losing what it holds, copying graphics, and
// storing its graphic in forms.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PictureTestFiles.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GifImage.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/SvgImage.h"

using pictest::TBytes;

namespace {

using pictest::PrintTo;

// Encodes a 3x2 24-bit bitmap through the program's own saver; one byte of row 1 is set so the
// rows hold something besides zeros.
TBytes BmpBytes() {
  TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
  bitmap.ScanLine(1)[2] = 200;
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return stream.Bytes();
}

// A 5x4 PNG from the program's own encoder; 20 is Width x Height, so every pixel gets the same
// packed value.
TBytes RgbaPng() {
  TRawImage raw;
  raw.Width = 5;
  raw.Height = 4;
  raw.Pixels.assign(20, 0x80402010);
  TMemoryStream stream;
  TPngImage::FromRawImage(raw).SaveToStream(stream);
  return stream.Bytes();
}

// Two 32-bit entries, 16 and 32 pixels square; KnownFiles expects the picture to report 32x32, the
// size of the second entry.
TBytes IconBytes() {
  return pictest::IconFile({pictest::BitmapIconEntry(16, 32, 255, 0, 0), pictest::BitmapIconEntry(32, 32, 0, 0, 255)});
}

// One row of the format table: how to make the file, the class the picture must pick for it and
// the size it must then report.
struct TKnownFile {
  const char* Name;
  std::function<TBytes()> Make;
  const char* ClassName;
  int Width;
  int Height;
};

// Each maker builds a fresh file on every call. The cursor is an icon file of Type 2 and is
// expected to load as a TIcon too.
std::vector<TKnownFile> KnownFiles() {
  return {
      {"Png", RgbaPng, "TPngImage", 5, 4},
      {"PalettePng", pictest::PalettePng, "TPngImage", 4, 2},
      {"Jpeg", pictest::GreyJpeg, "TJPEGImage", 1, 1},
      {"Gif", [] { return pictest::TwoFrameGif(); }, "TGIFImage", 2, 2},
      {"Icon", IconBytes, "TIcon", 32, 32},
      {"Cursor", [] { return pictest::IconFile({pictest::BitmapIconEntry(16, 32, 1, 2, 3)}, 2); }, "TIcon", 16, 16},
      {"Bmp", BmpBytes, "TBitmap", 3, 2},
      // Without its final line break, so that no shorter prefix is a whole document.
      {"Svg",
       [] {
         std::string t = pictest::TwoSquaresSvg();
         t.pop_back();
         return pictest::Text(t);
       },
       "TSvgImage", 20, 10},
  };
}

class PictureFormats : public testing::TestWithParam<TKnownFile> {};

// The stream is given only bytes, so the class can be chosen from nothing else; one load must
// raise OnChange exactly once.
TEST_P(PictureFormats, ClassIsChosenByTheFilesBytes) {
  const TKnownFile& f = GetParam();
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  TMemoryStream stream(f.Make());
  picture.LoadFromStream(stream);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Graphic()->ClassName(), f.ClassName);
  EXPECT_EQ(picture.Width(), f.Width);
  EXPECT_EQ(picture.Height(), f.Height);
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(changes, 1);
}

// Every way a file can be cut short is refused cleanly and leaves the
// picture alone; the sanitizers catch any read past the data or leak.
TEST_P(PictureFormats, EveryPrefixOfTheFileIsRefused) {
  // n runs from 0, an empty stream, to one byte short of the whole file, so no step hands over a
  // complete file.
  const TBytes file = GetParam().Make();
  TPicture picture;
  // The picture first holds the 4x2 palette PNG, which the checks after each refusal look for.
  TMemoryStream original(pictest::PalettePng());
  picture.LoadFromStream(original);
  // Compared by address: a refusal must not even swap in a new object of the same kind.
  const TGraphic* before = picture.Graphic();
  for (size_t n = 0; n < file.size(); ++n) {
    TMemoryStream stream(pictest::Prefix(file, n));
    EXPECT_THROW(picture.LoadFromStream(stream), EInvalidGraphic) << n << " of " << file.size() << " bytes";
    ASSERT_EQ(picture.Graphic(), before);
  }
  // Width 4 is the palette PNG's, so the held graphic still answers after every refused load.
  EXPECT_EQ(picture.Width(), 4);
}

// Each row's Name becomes the test's name, so names are written as plain identifiers.
INSTANTIATE_TEST_SUITE_P(Files, PictureFormats, testing::ValuesIn(KnownFiles()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TJunk {
  const char* Name;
  TBytes File;
};

// Files that begin like a known format, or like none, and must still be refused; the damaged GIFs
// are the two-frame GIF with single bytes changed.
std::vector<TJunk> JunkFiles() {
  const TBytes png = RgbaPng();
  const TBytes gif = pictest::TwoFrameGif();
  TBytes bitFlipped = png;
  bitFlipped[pictest::FindChunk(png, "IDAT") + 10] ^= 0x10;  // inside the compressed pixels: the chunk's CRC catches it
  return {
      {"Empty", {}},
      {"Text", pictest::Text("hello, world")},
      {"HtmlPage", pictest::Text("<!DOCTYPE html><html><body>hi</body></html>")},
      {"PngSignatureOnly", pictest::Prefix(png, 8)},
      {"PngHalf", pictest::Prefix(png, png.size() / 2)},
      {"PngBitFlipped", bitFlipped},
      {"GifWithoutFrames",
       [&] {
         // 25 is GifLoopExtensionAt: the screen header and colour table only, then 0x3B, the byte
         // that ends a GIF, so no frame is ever read.
         TBytes f = pictest::Prefix(gif, 25);
         f.push_back(0x3B);
         return f;
       }()},
      {"GifUnknownBlock",
       [&] {
         TBytes f = gif;
         // 44 is GifLoopExtensionAt plus GifLoopExtensionSize, the byte just after the looping
         // extension where frame 1's extension begins; 0x99 there starts no block the format
         // knows.
         f[44] = 0x99;
         return f;
       }()},
      // A frame placed beyond the picture's right edge whose area is to be
      // cleared after it is shown (found by fuzzing: the decoding library
      // then clears a negative number of bytes).
      {"GifFrameBeyondTheRightEdge",
       [&] {
         TBytes f = gif;
         f[47] = 0x09;  // the first frame's disposal: restore the background
         f[53] = 20;    // its left edge, on a picture two pixels wide
         return f;
       }()},
      {"IconWithoutDirectory", {0, 0, 1, 0, 1, 0}},
      {"BmpFileHeaderOnly", pictest::Prefix(BmpBytes(), 14)},
      {"JpegMarkersOnly", {0xFF, 0xD8, 0xFF, 0xD9}},
  };
}

class PictureJunk : public testing::TestWithParam<TJunk> {};

// The counter is hooked up only after the GIF has loaded, so any change it counts comes from the
// refused load.
TEST_P(PictureJunk, IsRefusedAndThePictureKept) {
  TPicture picture;
  TMemoryStream original(pictest::TwoFrameGif());
  picture.LoadFromStream(original);
  const TGraphic* before = picture.Graphic();
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  TMemoryStream stream(GetParam().File);
  EXPECT_THROW(picture.LoadFromStream(stream), EInvalidGraphic);
  EXPECT_EQ(picture.Graphic(), before);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TGIFImage");
  EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PictureJunk, testing::ValuesIn(JunkFiles()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Gives each test its own folder, named by process id and test name so runs at the same time share
// no files, and removes it with its contents afterwards.
class PictureFile : public testing::Test {
 protected:
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() / ("picture-test-" + std::to_string(::getpid()) + "-" +
                                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }

  // Writes the bytes raw into the test's folder and returns the full path, which the error checks
  // then look for in messages.
  std::string Write(const std::string& Name, const TBytes& Bytes) {
    const std::string path = (FDir / Name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    return path;
  }

  std::filesystem::path FDir;
};

// The user learns which file could not be shown, whatever was wrong with it.
TEST_F(PictureFile, ErrorsNameTheFile) {
  TPicture picture;
  const std::string junk = Write("notes.png", pictest::Text("not a picture"));
  // cut.png begins as a real PNG but ends after 40 bytes, while notes.png matches no format at
  // all; both must be refused.
  const std::string cut = Write("cut.png", pictest::Prefix(RgbaPng(), 40));
  for (const std::string& path : {junk, cut}) {
    try {
      picture.LoadFromFile(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    }
  }
  // Neither refusal may leave a graphic in a picture that started out empty.
  EXPECT_TRUE(picture.Empty());
  // A missing file and a folder fail while opening, before any bytes are looked at, so they raise
  // EStreamError rather than EInvalidGraphic.
  EXPECT_THROW(picture.LoadFromFile((FDir / "missing.png").string()), EStreamError);
  EXPECT_THROW(picture.LoadFromFile(FDir.string()), EStreamError) << "a folder";
}

// The icon holds two entries; saving must write both back, not only the one the picture takes its
// size from.
TEST_F(PictureFile, SavedFileLoadsBack) {
  TPicture picture;
  picture.LoadFromFile(Write("icon.ico", IconBytes()));
  const std::string copy = (FDir / "copy.ico").string();
  picture.SaveToFile(copy);
  TPicture again;
  again.LoadFromFile(copy);
  ASSERT_NE(dynamic_cast<TIcon*>(again.Graphic()), nullptr);
  EXPECT_EQ(dynamic_cast<TIcon*>(again.Graphic())->Sizes().size(), 2u);
}

// SetGraphic keeps a copy of its own; the graphic given stays the caller's.
TEST(Picture, SetGraphicCopies) {
  auto png = std::make_unique<TPngImage>();
  TMemoryStream stream(pictest::PalettePng());
  png->LoadFromStream(stream);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.SetGraphic(png.get());
  EXPECT_EQ(changes, 1);
  ASSERT_NE(picture.Graphic(), nullptr);
  // A different address shows the picture made its own object.
  EXPECT_NE(picture.Graphic(), png.get());
  auto* held = dynamic_cast<TPngImage*>(picture.Graphic());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Image(), png->Image());
  // Once the caller's graphic is destroyed the held copy must still read: row 0 holds indices 0 1
  // 2 3, so (3, 0) is 3.
  png.reset();
  EXPECT_EQ(held->PaletteIndex(3, 0), 3);

  // nullptr empties the picture and still counts as a change, the second.
  picture.SetGraphic(nullptr);
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(changes, 2);
}

TEST(Picture, ChangesOfTheHeldGraphicReachTheOwner) {
  TPicture picture;
  TMemoryStream stream(pictest::TwoFrameGif());
  picture.LoadFromStream(stream);
  int changes = 0;
  picture.OnChange = [&](TObject* Sender) {
    // Sender is the picture, even though the change starts in the GIF it holds.
    EXPECT_EQ(Sender, &picture);
    ++changes;
  };
  // Switching the GIF to its second frame changes the graphic, and the picture must pass that on
  // exactly once.
  dynamic_cast<TGIFImage&>(*picture.Graphic()).SetCurrentFrame(1);
  EXPECT_EQ(changes, 1);
}

TEST(Picture, BitmapReplacesOtherGraphicsButKeepsABitmap) {
  TPicture picture;
  // On an empty picture Bitmap() creates an empty TBitmap and makes it the graphic.
  TBitmap* created = picture.Bitmap();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(picture.Graphic(), created);
  EXPECT_TRUE(created->Empty());

  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  created->SetSize(4, 3);
  EXPECT_EQ(changes, 1) << "drawing on the bitmap changes the picture";
  // Asking again while the graphic is already a bitmap returns the same object and raises no
  // change, so the count stays 1.
  EXPECT_EQ(picture.Bitmap(), created);
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_EQ(changes, 1);

  // Loading the JPEG is change 2; Bitmap() then replaces the JPEG with a new empty bitmap, change
  // 3.
  TMemoryStream stream(pictest::GreyJpeg());
  picture.LoadFromStream(stream);
  TBitmap* replacement = picture.Bitmap();
  EXPECT_EQ(picture.Graphic(), replacement);
  EXPECT_TRUE(replacement->Empty());
  EXPECT_EQ(changes, 3);
}

TEST(Picture, AssignFromPicturesGraphicsAndNothing) {
  TPicture source;
  TMemoryStream stream(pictest::TwoFrameGif());
  source.LoadFromStream(stream);

  TPicture picture;
  // Assigning a picture copies its graphic into a new object of the same class rather than sharing
  // it.
  picture.Assign(&source);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_NE(picture.Graphic(), source.Graphic());
  EXPECT_EQ(picture.Graphic()->ClassName(), "TGIFImage");

  TJPEGImage jpeg;
  TMemoryStream jpegStream(pictest::GreyJpeg());
  jpeg.LoadFromStream(jpegStream);
  picture.Assign(&jpeg);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TJPEGImage");

  // A picture assigns its graphic to a graphic of the same class.
  TGIFImage gif;
  gif.Assign(&source);
  EXPECT_EQ(gif.FrameCount(), 2);
  TPngImage png;
  // The class must match: a PNG cannot take the picture's GIF and raises EConvertError.
  EXPECT_THROW(png.Assign(&source), EConvertError);

  picture.Assign(nullptr);
  EXPECT_TRUE(picture.Empty());
}

// Records what DefineProperties asks the form writer or reader to do.
class TRecordingFiler : public TFiler {
 public:
  // Keeps only the last call's arguments, so the test can call the writer and reader functions
  // itself afterwards.
  void DefineBinaryProperty(std::string_view Name, const std::function<void(TStream&)>& ReadData,
                            const std::function<void(TStream&)>& WriteData, bool HasData) override {
    FName = Name;
    FRead = ReadData;
    FWrite = WriteData;
    FHasData = HasData;
  }
  std::string FName;
  std::function<void(TStream&)> FRead, FWrite;
  bool FHasData = false;
};

TEST(Picture, StoredDataNamesTheClassAndReadsBack) {
  TPicture picture;
  TMemoryStream stream(pictest::PalettePng());
  picture.LoadFromStream(stream);
  TRecordingFiler writer;
  picture.DefineProperties(writer);
  EXPECT_EQ(writer.FName, "Data");
  ASSERT_TRUE(writer.FHasData);
  TMemoryStream data;
  writer.FWrite(data);
  const std::string stored = data.AsString();
  // The stored data begins with the class name after a one-byte length: 9 is the length of
  // TPngImage.
  EXPECT_EQ(stored.substr(0, 10), "\x09TPngImage");

  TPicture restored;
  TRecordingFiler reader;
  restored.DefineProperties(reader);
  data.SetPosition(0);
  // The reader runs on the restored picture's own recording filer, starting from the first byte.
  reader.FRead(data);
  auto* png = dynamic_cast<TPngImage*>(restored.Graphic());
  ASSERT_NE(png, nullptr);
  // Row 1 holds indices 3 2 1 0, so the pixel at (2, 1) must read back as 1.
  EXPECT_EQ(png->PaletteIndex(2, 1), 1);

  // 8 is the length of TMissing, a class name that does not resolve; the read must be refused and
  // the restored PNG kept.
  TMemoryStream unknown(std::string("\x08TMissing") + "whatever");
  EXPECT_THROW(reader.FRead(unknown), EInvalidGraphic);
  EXPECT_EQ(restored.Graphic(), png);

  TPicture empty;
  TRecordingFiler none;
  empty.DefineProperties(none);
  // An empty picture reports that it has nothing to store.
  EXPECT_FALSE(none.FHasData);
}

TEST(Picture, GraphicClassesAreRegisteredByName) {
  TPicture picture;  // registers them
  for (const char* name : {"TBitmap", "TPngImage", "TJPEGImage", "TGIFImage", "TIcon", "TSvgImage"}) {
    EXPECT_NE(GetClass(name), nullptr) << name;
    // Each class must be creatable by name, start out empty and report that name back.
    const auto graphic = CreateGraphic(name);
    ASSERT_NE(graphic, nullptr) << name;
    EXPECT_EQ(graphic->ClassName(), name);
    EXPECT_TRUE(graphic->Empty());
  }
  // TPicture is not a graphic class, so CreateGraphic gives nothing for it.
  EXPECT_EQ(CreateGraphic("TPicture"), nullptr);
}

}  // namespace
