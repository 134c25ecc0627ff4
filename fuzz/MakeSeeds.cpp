// Writes the generated seeds of the fuzz corpora: the picture files the
// picture tests build byte by byte, files the program's own savers write,
// the binary forms of the text forms' seeds and a settings file. Run by
// hand (target fuzz-seeds) with the corpus folder as its argument; the
// committed corpora hold its output, and regression inputs beside it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/BinaryForm.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PngImage.h"
#include "platform/os/RegistryTree.h"
#include "tests/platform/graphics/PictureTestFiles.h"

namespace {

namespace fs = std::filesystem;
using pictest::TBytes;

fs::path Root;

void Write(const std::string& Target, const std::string& Name, const TBytes& Bytes) {
  fs::create_directories(Root / Target);
  std::ofstream(Root / Target / Name, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Every picture seed goes to its kind's corpus and to the picture's.
void Picture(const std::string& Kind, const std::string& Name, const TBytes& Bytes) {
  Write(Kind, Name, Bytes);
  Write("picture", Kind + "-" + Name, Bytes);
}

TBytes Saved(const TGraphic& Graphic) {
  TMemoryStream stream;
  Graphic.SaveToStream(stream);
  return stream.Bytes();
}

// A small bitmap of two colours in the pixel format, as the program saves it.
TBytes SavedBitmap(int Width, int Height, TPixelFormat Format) {
  TBitmap bitmap(Width, Height, Format);
  bitmap.Canvas().Brush().SetColor(0x3366CC);
  bitmap.Canvas().FillRect({0, 0, Width, Height});
  bitmap.Canvas().Brush().SetColor(0x00FF00);
  bitmap.Canvas().FillRect({1, 0, 2, Height});
  return Saved(bitmap);
}

void Pictures() {
  using namespace pictest;
  Picture("png", "palette-transparent", PalettePng());
  Picture("png", "rgb8", PngFile(PngHeader(2, 2, 8, 2), {}, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 9, 9, 9}}));
  Picture("png", "grey16-interlaced",
          PngFile(PngHeader(3, 2, 16, 0, 1), {{"gAMA", {0, 0, 0xB1, 0x8F}}}, {{0, 0, 1, 1, 2, 2}, {3, 3, 4, 4, 5, 5}}));
  Picture("png", "grey-alpha", PngFile(PngHeader(2, 1, 8, 4), {}, {{10, 255, 20, 0}}));
  Picture("gif", "two-frames", TwoFrameGif());
  Picture("jpeg", "grey", GreyJpeg());
  Picture("ico", "two-sizes",
          IconFile({BitmapIconEntry(16, 32, 255, 0, 0, 200), BitmapIconEntry(8, 24, 0, 0, 255, 255, {{1, 1}})}));
  Picture("ico", "cursor", IconFile({BitmapIconEntry(4, 32, 0, 255, 0)}, 2));
  Picture("ico", "png-entry", IconFile({{4, 2, 32, PalettePng()}}));
  for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit})
    Picture("bmp", format == TPixelFormat::pf24bit ? "saved-24bit" : "saved-32bit", SavedBitmap(3, 2, format));
  Picture("svg", "two-squares", Text(TwoSquaresSvg()));
  Picture("svg", "shapes",
          Text("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10' width='10mm'>"
               "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1'/></linearGradient>"
               "</defs><path d='M1 1 L9 1 Q9 9 1 9 Z' fill='url(#g)' stroke='#00f' transform='rotate(10)'/>"
               "<circle cx='5' cy='5' r='2' opacity='.5'/><text x='1' y='8'>a</text></svg>"));
}

// A form holding a picture control with a PNG picture: stored pictures are
// read by the picture loaders from inside a form.
void PictureInForm() {
  TBytes data = {9};
  for (char c : std::string("TPngImage")) data.push_back(static_cast<uint8_t>(c));
  pictest::Append(data, pictest::PalettePng());
  std::string text = "object Form1: FXForm\n  object Image1: TavrikImage\n    Picture.Data = {";
  static const char digits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 32 == 0) text += "\n      ";
    text += digits[data[i] >> 4];
    text += digits[data[i] & 15];
  }
  text += "}\n    Opacity = 200\n  end\nend\n";
  Write("text_form", "picture-in-form", TBytes(text.begin(), text.end()));
}

// The binary form of every text form seed.
void BinaryForms() {
  for (const auto& entry : fs::directory_iterator(Root / "text_form")) {
    if (entry.path().filename().string().starts_with("regress-")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TMemoryStream stream;
    ObjectTextToBinary(text, stream);
    Write("binary_form", entry.path().filename().string(), stream.Bytes());
  }
}

void SettingsFile() {
  TRegKey root;
  TRegKey& app = root.Make("Software\\Vendor\\App");
  app.SetValue("", TRegValue::Text("default"));
  app.SetValue("Name", TRegValue::Text("a \"quoted\" \\ text\twith\ncontrols \xE2\x82\xAC"));
  app.SetValue("Path", TRegValue::Text("%HOME%\\x", REG_EXPAND_SZ));
  app.SetValue("Count", TRegValue::DWord(42));
  app.SetValue("Big", TRegValue::QWord(0x1122334455667788ull));
  const uint8_t bytes[] = {0, 1, 0xFF};
  app.SetValue("Blob", TRegValue::Binary(bytes, sizeof bytes));
  app.SetValue("List", TRegValue::MultiText({"one", "", "three"}));
  app.SetValue("Odd", TRegValue{9, {1, 2}});
  root.Make("Software\\Empty Key");
  root.Make("Control Panel\\Desktop").SetValue("Wallpaper", TRegValue::Text("/tmp/w.png"));
  const std::string text = WriteRegistryText(root);
  Write("registry_file", "every-value-kind", TBytes(text.begin(), text.end()));
  const std::string empty = WriteRegistryText(TRegKey());
  Write("registry_file", "empty", TBytes(empty.begin(), empty.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz-seeds <corpus folder>\n";
    return 2;
  }
  Root = argv[1];
  Pictures();
  PictureInForm();
  BinaryForms();
  SettingsFile();
  return 0;
}
