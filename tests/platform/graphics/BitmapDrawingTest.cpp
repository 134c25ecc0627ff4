// Bitmaps as drawing targets and as graphics: memory and surface stay in
// step, alpha blends by premultiplied alpha, opacity and stretching.

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"

using namespace gfxtest;

namespace {

// A 32-bit premultiplied bitmap of one colour and alpha.
void FillPremultiplied(TBitmap& Bitmap, TColor Color, int Alpha) {
  // Stores blue, green, red, alpha, with each colour scaled by Alpha / 255 and rounded by adding
  // 127; for 200 at alpha 128 that is (25600 + 127) / 255 = 100.
  Bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  Bitmap.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) {
      uint8_t* p = Bitmap.ScanLine(y) + 4 * x;
      p[0] = static_cast<uint8_t>((GetBValue(Color) * Alpha + 127) / 255);
      p[1] = static_cast<uint8_t>((GetGValue(Color) * Alpha + 127) / 255);
      p[2] = static_cast<uint8_t>((GetRValue(Color) * Alpha + 127) / 255);
      p[3] = static_cast<uint8_t>(Alpha);
    }
}

}  // namespace

// Alternating canvas drawing and ScanLine access, both ways, for each
// pixel layout: the 24-bit bitmap goes through a converted copy, the 32-bit
// ones share their memory with the drawing surface.
TEST(BitmapDrawing, CanvasAndScanLineSeeEachOthersChanges) {
  // Each of the three layouts is exercised in turn with the same drawing and memory writes.
  const TPixelFormat formats[] = {TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pfDevice};
  for (TPixelFormat format : formats) {
    SCOPED_TRACE(static_cast<int>(format));
    TBitmap b(7, 5, format);
    Fill(b, clWhite);
    b.Canvas().Brush().SetColor(RGB(10, 20, 30));
    b.Canvas().FillRect({1, 1, 3, 3});
    EXPECT_EQ(PixelAt(b, 1, 1), PixelOf(RGB(10, 20, 30)));
    EXPECT_EQ(PixelAt(b, 3, 3), PixelOf(clWhite));

    // Memory written after drawing reaches the canvas...
    uint8_t* p = b.ScanLine(4) + 6 * (b.BitsPerPixel() / 8);
    p[0] = 200;  // blue
    p[1] = 100;
    p[2] = 50;
    // Memory holds blue first, so bytes 200, 100, 50 read back as RGB(50, 100, 200).
    EXPECT_EQ(b.Canvas().Pixels(6, 4), RGB(50, 100, 200));
    // ...and survives the next drawing, which in turn reaches memory.
    b.Canvas().FillRect({0, 0, 1, 1});
    EXPECT_EQ(PixelAt(b, 6, 4), PixelOf(RGB(50, 100, 200)));
    EXPECT_EQ(PixelAt(b, 0, 0), PixelOf(RGB(10, 20, 30)));
    EXPECT_EQ(PixelAt(b, 1, 1), PixelOf(RGB(10, 20, 30)));
  }
}

TEST(BitmapDrawing, ReadOnlyScanLineSeesDrawingAndKeepsLaterDrawing) {
  TBitmap b(3, 2, TPixelFormat::pf24bit);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect({0, 0, 3, 2});
  const TBitmap& view = b;
  // Byte 2 is the red byte of the first pixel in 24-bit memory.
  EXPECT_EQ(view.ScanLine(1)[2], 255);
  // A read must not make memory the newer side and undo later drawing.
  b.Canvas().Brush().SetColor(clLime);
  b.Canvas().FillRect({0, 0, 1, 1});
  // Only the first pixel was refilled, and a read through the const view must show green full and
  // red zero there.
  EXPECT_EQ(view.ScanLine(0)[1], 255);
  EXPECT_EQ(view.ScanLine(0)[2], 0);
}

TEST(BitmapDrawing, AlphaFormatChangeKeepsWhatWasDrawn) {
  TBitmap b(2, 2, TPixelFormat::pf32bit);
  b.Canvas().Brush().SetColor(clBlue);
  b.Canvas().FillRect({0, 0, 2, 2});
  b.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  // The pixel drawn before the switch reads back as blue with full alpha.
  EXPECT_EQ(PixelAt(b, 1, 1), PixelOf(clBlue, 255));
  b.SetSize(3, 3);
  EXPECT_EQ(PixelAt(b, 1, 1), (TPixel{0, 0, 0, 0})) << "a new size starts cleared";
}

TEST(BitmapDrawing, PremultipliedBitmapBlendsByItsAlpha) {
  struct Case {
    const char* name;
    int alpha;
  } cases[] = {{"transparent", 0}, {"quarter", 64}, {"half", 128}, {"almost opaque", 250}, {"opaque", 255}};
  const TColor back = RGB(20, 200, 40), fore = RGB(240, 10, 100);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TBitmap target(4, 4, TPixelFormat::pf24bit);
    Fill(target, back);
    TBitmap overlay(2, 2);
    FillPremultiplied(overlay, fore, k.alpha);
    target.Canvas().Draw(1, 1, overlay);
    // Source-over blending with rounding; for the half case the red channel is (240 * 128 + 20 *
    // 127 + 127) / 255 = 130.
    auto mix = [&](int F, int B) { return (F * k.alpha + B * (255 - k.alpha) + 127) / 255; };
    const TPixel want{mix(GetBValue(fore), GetBValue(back)), mix(GetGValue(fore), GetGValue(back)),
                      mix(GetRValue(fore), GetRValue(back)), 255};
    EXPECT_TRUE(Near(PixelAt(target, 1, 1), want, 1)) << PixelAt(target, 1, 1) << " vs " << want;
    EXPECT_TRUE(Near(PixelAt(target, 2, 2), want, 1));
    // The 2x2 overlay at (1, 1) covers only (1, 1) to (2, 2); the corners must keep the
    // background.
    EXPECT_EQ(PixelAt(target, 0, 0), PixelOf(back));
    EXPECT_EQ(PixelAt(target, 3, 3), PixelOf(back));
  }
}

TEST(BitmapDrawing, BitmapWithoutAlphaDrawsOpaqueWhateverItsFourthByte) {
  TBitmap target(2, 1, TPixelFormat::pf24bit);
  Fill(target, clWhite);
  TBitmap source(1, 1, TPixelFormat::pf32bit);  // afIgnored
  uint8_t* p = source.ScanLine(0);
  // The fourth byte is 0, which as an alpha would hide the pixel; the test expects full red
  // because the bitmap's alpha is ignored.
  p[0] = 0, p[1] = 0, p[2] = 200, p[3] = 0;
  target.Canvas().Draw(0, 0, source);
  EXPECT_EQ(PixelAt(target, 0, 0), PixelOf(RGB(200, 0, 0)));
}

TEST(BitmapDrawing, DrawTransparentMixesHalfAtOpacity128) {
  TBitmap target(3, 1, TPixelFormat::pf24bit);
  Fill(target, RGB(0, 100, 200));
  TBitmap source(1, 1, TPixelFormat::pf24bit);
  Fill(source, RGB(200, 100, 0));
  target.Canvas().Draw(1, 0, source, 128);
  // 128/255 of the source over the rest of the background.
  EXPECT_TRUE(Near(PixelAt(target, 1, 0), PixelOf(RGB(100, 100, 100)), 1)) << PixelAt(target, 1, 0);
  EXPECT_EQ(PixelAt(target, 0, 0), PixelOf(RGB(0, 100, 200)));

  // The constant opacity multiplies the bitmap's own alpha.
  TBitmap halfAlpha(1, 1);
  FillPremultiplied(halfAlpha, RGB(200, 100, 0), 128);
  // The effective alpha is about 128 * 128 / 255 = 64, giving red near 50 and blue near 150, hence
  // the wider tolerance of 2.
  target.Canvas().Draw(2, 0, halfAlpha, 128);
  EXPECT_TRUE(Near(PixelAt(target, 2, 0), PixelOf(RGB(50, 100, 150)), 2)) << PixelAt(target, 2, 0);
}

TEST(BitmapDrawing, StretchDrawInterpolatesWithoutFadingAtTheEdges) {
  TBitmap source(2, 1, TPixelFormat::pf24bit);
  Fill(source, clBlack);
  // In 24-bit memory bytes 3 to 5 are the second pixel's blue, green and red.
  source.ScanLine(0)[3] = source.ScanLine(0)[4] = source.ScanLine(0)[5] = 255;  // right pixel white
  TBitmap target(20, 4, TPixelFormat::pf24bit);
  Fill(target, clRed);
  target.Canvas().StretchDraw({0, 0, 20, 4}, source);
  EXPECT_EQ(PixelAt(target, 0, 0), PixelOf(clBlack)) << "the edge keeps the edge pixel's colour";
  EXPECT_EQ(PixelAt(target, 19, 3), PixelOf(clWhite));
  const TPixel middle = PixelAt(target, 10, 1);
  EXPECT_GT(middle.R, 60);
  EXPECT_LT(middle.R, 200);
  EXPECT_EQ(middle.R, middle.G) << "grey: no red background shows through";
  // Along the row, red must never fall from left to right: the stretch runs from black to white
  // without overshoot or dips.
  for (int x = 1; x < 20; ++x) EXPECT_GE(PixelAt(target, x, 2).R, PixelAt(target, x - 1, 2).R) << "monotonic at " << x;
}

TEST(BitmapDrawing, DrawingABitmapOntoItselfReadsThePixelsFromBefore) {
  TBitmap b(4, 1, TPixelFormat::pf32bit);
  auto reds = [&] {
    std::vector<int> r;
    for (int x = 0; x < 4; ++x) r.push_back(PixelAt(b, x, 0).R);
    return r;
  };
  auto reset = [&] {
    // Sets the red bytes to 10, 20, 30 and 40 at offset 2 of each 4-byte pixel.
    for (int x = 0; x < 4; ++x) b.ScanLine(0)[4 * x + 2] = static_cast<uint8_t>(10 * (x + 1));
  };
  // Shifting the picture right by one: copying in place would smear pixel 0.
  reset();
  b.Canvas().Draw(1, 0, b);
  // Each pixel takes its left neighbour's old value; copying in place from the left would give 10
  // for all four.
  EXPECT_EQ(reds(), (std::vector<int>{10, 10, 20, 30}));
  reset();
  b.Canvas().CopyRect({1, 0, 4, 1}, b.Canvas(), {0, 0, 3, 1});
  EXPECT_EQ(reds(), (std::vector<int>{10, 10, 20, 30}));
}

TEST(BitmapDrawing, AssignCopiesABitmapAndRendersOtherGraphics) {
  TBitmap source(3, 2, TPixelFormat::pf24bit);
  source.Canvas().Brush().SetColor(clYellow);
  source.Canvas().FillRect({0, 0, 3, 2});
  TBitmap copy;
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  copy.Assign(&source);
  // One Assign raises OnChange once, not once per property.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(PixelAt(copy, 2, 1), PixelOf(clYellow)) << "what the source drew, not its stale memory";
  source.Canvas().FillRect({0, 0, 1, 1});
  copy.Canvas().Brush().SetColor(clNavy);
  copy.Canvas().FillRect({2, 1, 3, 2});
  EXPECT_EQ(PixelAt(source, 2, 1), PixelOf(clYellow)) << "the copy has its own pixels";

  // Any other graphic is drawn into a transparent 32-bit bitmap of its size.
  struct TDot : TGraphic {
    int Width() const override { return 3; }
    int Height() const override { return 2; }
    // Draws a single red pixel one right and one down from the target rectangle's corner, leaving
    // the rest untouched.
    void Draw(TCanvas& Canvas, const TRect& Rect) override { Canvas.SetPixels(Rect.Left + 1, Rect.Top + 1, clRed); }
    void DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t) override { Draw(Canvas, Rect); }
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
  } dot;
  TBitmap rendered;
  rendered.Assign(&dot);
  EXPECT_EQ(rendered.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(rendered.AlphaFormat(), TAlphaFormat::afPremultiplied);
  EXPECT_EQ(PixelAt(rendered, 1, 1), PixelOf(clRed, 255));
  // Untouched pixels stay fully zero, which is transparent in the premultiplied format.
  EXPECT_EQ(PixelAt(rendered, 0, 0), (TPixel{0, 0, 0, 0}));
}

TEST(BitmapDrawing, DrawingRaisesTheBitmapsOnChange) {
  TBitmap b(2, 2, TPixelFormat::pf24bit);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Canvas().FillRect({0, 0, 1, 1});
  b.Canvas().IntersectClipRect({5, 5, 6, 6});
  // The clip rectangle lies outside the 2x2 bitmap, so nothing is drawn and no change is raised.
  b.Canvas().FillRect({0, 0, 1, 1});  // clipped away entirely: no change
  EXPECT_EQ(changes, 1);
}

TEST(BitmapDrawing, StreamsThroughTheBmpFormat) {
  TBitmap b(3, 2, TPixelFormat::pf24bit);
  b.Canvas().Brush().SetColor(RGB(1, 2, 3));
  b.Canvas().FillRect({0, 0, 3, 2});
  TMemoryStream stream;
  b.SaveToStream(stream);
  // The stream must be rewound to 0 after saving, or loading would start at its end.
  stream.SetPosition(0);
  TBitmap read;
  read.LoadFromStream(stream);
  EXPECT_EQ(read.Width(), 3);
  EXPECT_EQ(PixelAt(read, 2, 1), PixelOf(RGB(1, 2, 3)));

  // Starts with the BMP signature but is not a bitmap, so loading must fail and leave the previous
  // picture in place.
  TMemoryStream garbage(std::string_view("BMnot really a bitmap"));
  EXPECT_THROW(read.LoadFromStream(garbage), EInvalidGraphic);
  EXPECT_EQ(read.Width(), 3) << "left as it was";
}
