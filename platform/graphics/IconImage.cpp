/*
 * Reads .ico and .cur files by walking their directory and sizing each image from its own bitmap
 * or PNG header. Only the largest, deepest image is decoded, while the raw bytes are kept so
 * saving writes every size back. LoadFromStream picks that image and hands either its PNG data or
 * a rebuilt one-image icon file to the shared decoder. Every new picture, whether it comes from a
 * load, a raw image or Assign, drops the cached draw bitmap, and DrawBitmap rebuilds it on the
 * next draw.
 */
#include "platform/graphics/IconImage.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/PixbufCodec.h"

using namespace pixbuf;

namespace {

// A 6-byte header ending in the image count precedes 16-byte directory entries, so entry i starts
// at 6 + 16 * i and images may begin at 6 + 16 * count.
constexpr size_t HeaderSize = 6;
constexpr size_t EntrySize = 16;
// The directory stores sides in one byte, 0 meaning 256.
constexpr int MaxSavedSide = 256;

[[noreturn]] void Fail(const std::string& Why) { throw EInvalidGraphic("Invalid icon: " + Why); }

struct TIconEntry {
  size_t Directory = 0;  // where its directory entry starts
  TBytes Data;
  bool Png = false;
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
};

// One image's size and depth, from its own header: the directory's bytes
// cannot say 512 and are often wrong.
TIconEntry DescribeEntry(TBytes File, size_t Directory, size_t DirectoryEnd) {
  TIconEntry entry;
  entry.Directory = Directory;
  // Bytes 8 and 12 of an entry give the image's length and offset; comparing by subtraction keeps
  // offset + bytes from overflowing, and no image may overlap the header or directory.
  const uint32_t bytes = Le32(File, Directory + 8), offset = Le32(File, Directory + 12);
  if (offset < DirectoryEnd || offset > File.size() || bytes > File.size() - offset)
    Fail("an image lies outside the file");
  entry.Data = File.subspan(offset, bytes);
  if (SniffImage(entry.Data) == TImageKind::Png) {
    if (entry.Data.size() < 24) Fail("an image is cut short");
    entry.Png = true;
    // A PNG's width and height sit big-endian at bytes 16 and 20; clamping to INT32_MAX keeps huge
    // values positive for the size check.
    entry.Width = static_cast<int>(std::min<uint32_t>(Be32(entry.Data, 16), INT32_MAX));
    entry.Height = static_cast<int>(std::min<uint32_t>(Be32(entry.Data, 20), INT32_MAX));
    entry.BitCount = 32;
  } else {
    // A bitmap image starts with a header of at least 40 bytes holding the width at byte 4, the
    // doubled height at 8 and bits per pixel at 14.
    if (entry.Data.size() < 40 || Le32(entry.Data, 0) < 40) Fail("an image has no bitmap header");
    entry.Width = static_cast<int32_t>(Le32(entry.Data, 4));
    // The stored height covers the colour rows and the mask rows below them.
    entry.Height = static_cast<int32_t>(Le32(entry.Data, 8)) / 2;
    entry.BitCount = Le16(entry.Data, 14);
  }
  CheckImageSize(entry.Width, entry.Height, "icon image");
  return entry;
}

}  // namespace

const TClassInfo& TIcon::StaticClass() {
  static const TClassInfo info = TClassBuilder<TIcon>("TIcon").Build();
  return info;
}

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

TIcon::TIcon(const TRawImage& Image) { LoadFromRawImage(Image); }

TIcon TIcon::FromRawImage(const TRawImage& Image) { return TIcon(Image); }

void TIcon::LoadFromRawImage(const TRawImage& Image) {
  TRgbaImage pixels = TRgbaImage::FromRawImage(Image);
  std::vector<TSize> sizes;
  if (!pixels.Empty()) sizes.push_back({pixels.Width(), pixels.Height()});
  FImage = std::move(pixels);
  FSizes = std::move(sizes);
  FCursor = false;
  FSource.clear();
  FDrawBitmap.reset();
  Changed();
}

TBitmap& TIcon::DrawBitmap() {
  if (!FDrawBitmap) FDrawBitmap = FImage.ToBitmap();
  return *FDrawBitmap;
}

void TIcon::Draw(TCanvas& Canvas, const TRect& Rect) {
  if (!Empty()) DrawBitmap().Draw(Canvas, Rect);
}

void TIcon::DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) {
  if (!Empty()) DrawBitmap().DrawTransparent(Canvas, Rect, Opacity);
}

void TIcon::LoadFromStream(TStream& Stream) {
  std::vector<uint8_t> data = ReadRest(Stream, "icon");
  const TImageKind kind = SniffImage(data);
  if (kind != TImageKind::Icon && kind != TImageKind::Cursor) Fail("the file is neither an icon nor a cursor");
  // The count is a 16-bit field, so directoryEnd stays below 6 + 16 * 65536.
  const size_t count = Le16(data, 4);
  const size_t directoryEnd = HeaderSize + count * EntrySize;
  if (data.size() < directoryEnd) Fail("the directory is cut short");

  std::vector<TIconEntry> entries;
  std::vector<TSize> sizes;
  for (size_t i = 0; i < count; ++i) {
    entries.push_back(DescribeEntry(data, HeaderSize + i * EntrySize, directoryEnd));
    sizes.push_back({entries.back().Width, entries.back().Height});
  }
  // The largest image, and of equal ones the deepest, shows best when drawn.
  const TIconEntry& best = *std::max_element(entries.begin(), entries.end(), [](const auto& A, const auto& B) {
    // Areas are multiplied in 64 bits so two large sides cannot overflow an int.
    const int64_t areaA = int64_t{A.Width} * A.Height, areaB = int64_t{B.Width} * B.Height;
    // For example, a 48x48 image at 8 bits beats a 32x32 at 32 bits, and of two 48x48 images the
    // 32-bit one wins; max_element keeps the first of fully equal entries.
    return areaA != areaB ? areaA < areaB : A.BitCount < B.BitCount;
  });

  TDecoded decoded;
  if (best.Png) {
    decoded = Decode("png", best.Data, "icon image");
  } else {
    // The icon decoder is given a file holding just the chosen image.
    std::vector<uint8_t> single(data.begin(), data.begin() + HeaderSize);
    // The copied header keeps its first four bytes and sets the count to 1; the entry's first 12
    // bytes follow, then an offset of 22, right after that single entry.
    single[4] = 1;
    single[5] = 0;
    single.insert(single.end(), data.begin() + static_cast<ptrdiff_t>(best.Directory),
                  data.begin() + static_cast<ptrdiff_t>(best.Directory + 12));
    PutLe32(single, HeaderSize + EntrySize);
    single.insert(single.end(), best.Data.begin(), best.Data.end());
    decoded = Decode("ico", single, "icon image");
  }

  // State is replaced only after decoding succeeded, so a refused file leaves the icon as it was.
  FImage = std::move(decoded.Image);
  FSizes = std::move(sizes);
  FCursor = kind == TImageKind::Cursor;
  FSource = std::move(data);
  FDrawBitmap.reset();
  Changed();
}

void TIcon::SaveToStream(TStream& Stream) const {
  if (Empty()) throw EInvalidGraphicOperation("Cannot save an empty icon");
  // A loaded file is written back byte for byte, keeping all its sizes and a cursor as a cursor.
  if (!FSource.empty()) {
    Stream.WriteBuffer(FSource.data(), FSource.size());
    return;
  }
  if (Width() > MaxSavedSide || Height() > MaxSavedSide)
    throw EInvalidGraphicOperation("An icon file holds images of at most 256 pixels a side");
  const std::vector<uint8_t> png = Encode(FImage, "png", "icon");
  std::vector<uint8_t> out;
  PutLe16(out, 0);
  PutLe16(out, 1);  // an icon
  PutLe16(out, 1);  // one image
  // A side of 256 keeps only its low byte, 0, which the directory reads as 256.
  out.push_back(static_cast<uint8_t>(Width() & 0xFF));
  out.push_back(static_cast<uint8_t>(Height() & 0xFF));
  out.push_back(0);  // no palette
  out.push_back(0);
  PutLe16(out, 1);   // planes
  PutLe16(out, 32);  // bits per pixel
  PutLe32(out, static_cast<uint32_t>(png.size()));
  PutLe32(out, HeaderSize + EntrySize);
  out.insert(out.end(), png.begin(), png.end());
  Stream.WriteBuffer(out.data(), out.size());
}

void TIcon::Assign(const TPersistent* Source) {
  const auto* icon = dynamic_cast<const TIcon*>(Source);
  if (!icon) {
    inherited::Assign(Source);
    return;
  }
  if (icon == this) return;
  FImage = icon->FImage;
  FSizes = icon->FSizes;
  FCursor = icon->FCursor;
  FSource = icon->FSource;
  FDrawBitmap.reset();
  Changed();
  // Transparency is copied after the change signal and raises its own signal only when it differs.
  SetTransparent(icon->Transparent());
}
