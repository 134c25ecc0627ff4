/*
 * Exercises the toolkit's shape and bitmap drawing routines by painting onto small white bitmaps
 * and reading the pixels back. Each test makes its own canvas with WhiteCanvas and calls one
 * drawing function. It then checks single pixels, counts edge pixels that Partial calls partly
 * covered, or takes InkBounds against white, where an empty rectangle means nothing was drawn.
 * Rectangles are half-open, so a right or bottom of 50 leaves the last painted column at 49. The
 * brace-initialised TPixel expectations list blue, green, red, then alpha, as the blended red and
 * blue cases show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/CanvasTestSupport.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/RawImage.h"
#include "toolkit/drawing/BitmapDrawing.h"
#include "toolkit/drawing/ShapeDrawing.h"

using namespace gfxtest;

namespace {
// An opaque white canvas of the given size.
std::unique_ptr<TBitmap> WhiteCanvas(int W, int H, TPixelFormat Format = TPixelFormat::pf24bit) {
  // Filled with clWhite so that anything a test draws shows up as a difference from white.
  auto b = std::make_unique<TBitmap>(W, H, Format);
  Fill(*b, clWhite);
  return b;
}
// Exact comparison: any blend of ink and background, such as anti-aliasing leaves along an edge,
// counts as partial, and so would any other colour.
bool Partial(const TPixel& P, const TPixel& Ink, const TPixel& Background) {
  return !(P == Ink) && !(P == Background);
}
}  // namespace

TEST(ShapeDrawing, RoundedCornersFollowTheirOwnSizesAndZeroIsSquare) {
  auto canvas = WhiteCanvas(60, 50);
  // Starts with every corner at 0 and then rounds only the top-right (20) and bottom-left (10), so
  // the other two corners show whether a size of 0 stays square.
  FXRoundRect shape(TRect{10, 10, 50, 40}, 0);
  shape.RoundTR = 20;
  shape.RoundBL = 10;
  TGPSolidBrush red(0xFFFF0000);
  GDIRoundRect(canvas->Canvas(), shape, &red, nullptr);
  const TPixel ink = PixelOf(clRed), white = PixelOf(clWhite);
  EXPECT_EQ(PixelAt(*canvas, 10, 10), ink) << "top-left corner of size 0 is square";
  EXPECT_EQ(PixelAt(*canvas, 49, 39), ink) << "bottom-right corner of size 0 is square";
  EXPECT_EQ(PixelAt(*canvas, 49, 10), white) << "top-right corner of size 20 is cut";
  EXPECT_EQ(PixelAt(*canvas, 10, 39), white) << "bottom-left corner of size 10 is cut";
  EXPECT_EQ(PixelAt(*canvas, 30, 25), ink);
  EXPECT_EQ(PixelAt(*canvas, 9, 25), white) << "nothing outside the rectangle";
  // The size-20 arc is anti-aliased: some pixels along it are partly covered.
  int partial = 0;
  // Scans the 10 by 10 block x 40..49, y 10..19 that holds the top-right arc; a hard-edged corner
  // would leave only pure red or pure white there.
  for (int y = 10; y < 20; ++y)
    for (int x = 40; x < 50; ++x) partial += Partial(PixelAt(*canvas, x, y), ink, white);
  EXPECT_GT(partial, 3);
  // The bigger corner cuts deeper than the smaller one.
  EXPECT_EQ(PixelAt(*canvas, 47, 11), white);
  EXPECT_EQ(PixelAt(*canvas, 12, 37), ink);
}

TEST(ShapeDrawing, EllipseAndAFaintOutlineAreAntiAliased) {
  auto canvas = WhiteCanvas(44, 44);
  TGPSolidBrush blue(0xFF0000FF);
  // The ellipse is the circle of diameter 40 centred on (22, 22), so (3, 3) lies in the bounding
  // square's corner, outside it.
  GDIEllipse(canvas->Canvas(), {2, 2, 42, 42}, &blue, nullptr);
  const TPixel ink = PixelOf(clBlue), white = PixelOf(clWhite);
  EXPECT_EQ(PixelAt(*canvas, 22, 22), ink);
  EXPECT_EQ(PixelAt(*canvas, 3, 3), white);
  int partial = 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) partial += Partial(PixelAt(*canvas, x, y), ink, white);
  // A hard-edged circle would have no partial pixels at all; more than 20 along its rim shows that
  // the edge is smoothed.
  EXPECT_GT(partial, 20);

  // A 0.2-pixel pen leaves a faint line, not nothing, and touches only the edge.
  auto outline = WhiteCanvas(40, 30);
  TGPPen thin(0xFF000000, 0.2f);
  GDIRoundRect(outline->Canvas(), FXRoundRect(TRect{5, 5, 35, 25}, 6), nullptr, &thin);
  // (20, 5) is on the top edge, far from the size-6 corners, so the pen's coverage there is the
  // only ink.
  const TPixel faint = PixelAt(*outline, 20, 5);
  EXPECT_LT(faint.R, 255);
  EXPECT_GT(faint.R, 150) << "a fifth of a pixel covers little";
  EXPECT_EQ(PixelAt(*outline, 20, 15), white) << "no brush: the inside stays";
}

TEST(ShapeDrawing, NoBrushAndNoPenDrawNothing) {
  auto canvas = WhiteCanvas(20, 20);
  GDIRoundRect(canvas->Canvas(), FXRoundRect(TRect{2, 2, 18, 18}, 4), nullptr, nullptr);
  GDIEllipse(canvas->Canvas(), {2, 2, 18, 18}, nullptr, nullptr);
  // Both shapes must skip drawing entirely, so no pixel may differ from white.
  EXPECT_EQ(InkBounds(*canvas, clWhite), TRect{});
}

TEST(ShapeDrawing, ALayerIsBlendedByItsAlpha) {
  auto canvas = WhiteCanvas(20, 20);
  // Worked value: red at alpha 128 over white keeps red at 255 and brings blue and green to about
  // 255 * (255 - 128) / 255 = 127, within 1.
  GDIFillRect(canvas->Canvas(), {5, 5, 15, 15}, clRed, 128);
  EXPECT_TRUE(Near(PixelAt(*canvas, 10, 10), TPixel{127, 127, 255, 255}, 1)) << PixelAt(*canvas, 10, 10);
  // Columns 4 and 15 lie just outside the half-open span 5..14.
  EXPECT_EQ(PixelAt(*canvas, 4, 10), PixelOf(clWhite));
  EXPECT_EQ(PixelAt(*canvas, 15, 10), PixelOf(clWhite));
  // Drawn straight onto a transparent layer, the fill keeps its alpha.
  std::unique_ptr<TBitmap> layer = PrepareLayerBitmap(10, 10);
  GDIFillRect(layer->Canvas(), {0, 0, 10, 10}, clRed, 128, false);
  // The expected pixel is red premultiplied by its alpha: 255 * 128 / 255 = 128 in the red
  // channel, 0 in blue and green, alpha 128.
  EXPECT_TRUE(Near(PixelAt(*layer, 5, 5), TPixel{0, 0, 128, 128}, 1)) << PixelAt(*layer, 5, 5);
}

TEST(ShapeDrawing, BorderSitsWhereItsThicknessPutsIt) {
  // Thickness 0 must draw nothing; 1 to 3 check that the border grows inwards from the canvas
  // edge.
  for (uint8_t thickness : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(thickness));
    auto canvas = WhiteCanvas(20, 20);
    // With a clear brush only the border lines are painted, so the middle pixel stays white.
    canvas->Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    DrawBorderRect(canvas->Canvas(), {100, 100, 120, 120}, clBlack, thickness, 0);
    if (thickness == 0) {
      EXPECT_EQ(InkBounds(*canvas, clWhite), TRect{});
      continue;
    }
    // Drawn at the canvas's origin whatever the rectangle's position, its
    // outer edge on the canvas's edge, and the inside left alone.
    EXPECT_EQ(InkBounds(*canvas, clWhite), (TRect{0, 0, 20, 20}));
    EXPECT_EQ(PixelAt(*canvas, 0, 10), PixelOf(clBlack));
    EXPECT_EQ(PixelAt(*canvas, 19, 10), PixelOf(clBlack));
    // x = thickness is the first column past the border: for thickness 2, columns 0 and 1 are
    // black and column 2 is white.
    EXPECT_EQ(PixelAt(*canvas, thickness, 10), PixelOf(clWhite));
    EXPECT_EQ(PixelAt(*canvas, 10, 10), PixelOf(clWhite));
  }
}

TEST(BitmapDrawing, OpacityMixesWithTheBackground) {
  auto canvas = WhiteCanvas(20, 20);
  TBitmap blue(10, 10, TPixelFormat::pf24bit);
  Fill(blue, clBlue);
  DrawBitmapOpacity(canvas->Canvas(), {5, 5, 15, 15}, blue, 128, false);
  // Half opacity over white: blue stays 255 while green and red fall to about 127, within a
  // tolerance of 2.
  EXPECT_TRUE(Near(PixelAt(*canvas, 10, 10), TPixel{255, 127, 127, 255}, 2)) << PixelAt(*canvas, 10, 10);
  EXPECT_EQ(PixelAt(*canvas, 2, 2), PixelOf(clWhite));
}

TEST(BitmapDrawing, TiledEdgesSampleMirroredPixelsInsteadOfFading) {
  TBitmap small(4, 4, TPixelFormat::pf24bit);
  Fill(small, clWhite);
  // Stretches the 4x4 white bitmap tenfold over black and returns the corner and centre pixels;
  // only the corner can pick up the black beneath through edge filtering.
  auto edgeOf = [&](bool Tile) {
    TBitmap target(40, 40, TPixelFormat::pf24bit);
    Fill(target, clBlack);
    DrawBitmapGDI(target.Canvas(), {0, 0, 40, 40}, small, 255, false, Tile);
    return std::make_pair(PixelAt(target, 0, 0), PixelAt(target, 20, 20));
  };
  auto [tiledEdge, tiledMiddle] = edgeOf(true);
  EXPECT_EQ(tiledEdge, PixelOf(clWhite));
  EXPECT_EQ(tiledMiddle, PixelOf(clWhite));
  auto [plainEdge, plainMiddle] = edgeOf(false);
  EXPECT_EQ(plainMiddle, PixelOf(clWhite));
  EXPECT_LT(plainEdge.R, 255) << "without tiling the stretched edge fades into what lies beneath";
}

TEST(BitmapDrawing, PngAlphaIsPremultipliedOnRequest) {
  // One pixel of straight (200, 100, 50) at alpha 128, given premultiplied.
  TRawImage raw;
  raw.Width = 1;
  raw.Height = 1;
  raw.Pixels = {(128u << 24) | (100u << 16) | (50u << 8) | 25u};
  TPngImage png = TPngImage::FromRawImage(raw);
  // The straight colour is read back from the PNG rather than written out, so the expectations
  // hold whatever rounding the un-premultiplying gave.
  const TRgba straight = png.Pixel(0, 0);
  TBitmap pre, plain;
  // Converted twice from the same PNG: with true the bitmap is marked premultiplied, with false
  // its channels stay straight.
  PngToBitmap32(pre, &png, true);
  PngToBitmap32(plain, &png, false);
  EXPECT_EQ(pre.AlphaFormat(), TAlphaFormat::afPremultiplied);
  EXPECT_EQ(plain.AlphaFormat(), TAlphaFormat::afDefined);
  EXPECT_EQ(PixelAt(plain, 0, 0), (TPixel{straight.B, straight.G, straight.R, 128}));
  // Integer division truncates: a straight value of 200 would give 128 * 200 / 255 = 25600 / 255 =
  // 100.
  EXPECT_EQ(PixelAt(pre, 0, 0), (TPixel{128 * straight.B / 255, 128 * straight.G / 255, 128 * straight.R / 255, 128}));
  // No picture: an empty bitmap.
  PngToBitmap32(pre, nullptr, true);
  EXPECT_TRUE(pre.Empty());

  // Drawn through the generic path at half opacity, it lands on the canvas blended.
  auto canvas = WhiteCanvas(4, 4);
  DrawGraphicOpacity(canvas->Canvas(), {0, 0, 4, 4}, &png, 128);
  const TPixel p = PixelAt(*canvas, 2, 2);
  // Half opacity over white leaves the pixel short of white and keeps red above blue, as in the
  // straight colour.
  EXPECT_LT(p.R, 255);
  EXPECT_GT(p.R, p.B);
}

// Both filters average what a shrunk bitmap loses; the high-quality one is
// the bicubic filter, which keeps an enlarged edge sharper. Without a
// difference between them the image control's Smooth would do nothing.
TEST(BitmapDrawing, HighQualityPicksTheSharperFilter) {
  // The test images are black and white, so the red channel alone gives each pixel's lightness.
  auto row = [](const TBitmap& Bitmap, int Y) {
    std::vector<int> reds;
    for (int x = 0; x < Bitmap.Width(); ++x) reds.push_back(PixelAt(Bitmap, x, Y).R);
    return reds;
  };
  // Counts levels strictly between 16 and 239, that is, pixels near neither black nor white; a
  // sharper enlarged edge has fewer of them.
  auto greys = [](const std::vector<int>& Reds) {
    return std::count_if(Reds.begin(), Reds.end(), [](int R) { return R > 16 && R < 239; });
  };
  struct Case {
    const char* name;
    int sourceWidth, targetWidth;
  } cases[] = {
      {"enlarged four times", 4, 16},
      {"shrunk to a third", 30, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // White with one black column.
    TBitmap source(c.sourceWidth, 4, TPixelFormat::pf24bit);
    Fill(source, clWhite);
    // At three bytes per 24-bit pixel this blacks out column sourceWidth / 2 - 1: column 1 of 4,
    // or column 14 of 30.
    for (int y = 0; y < 4; ++y) std::fill_n(source.ScanLine(y) + 3 * (c.sourceWidth / 2 - 1), 3, 0);
    // Indexed by the bool: [0] holds the default filter's row, [1] the high-quality filter's row.
    std::vector<int> drawn[2];
    for (bool highQuality : {false, true}) {
      auto target = WhiteCanvas(c.targetWidth, 4);
      DrawBitmapGDI(target->Canvas(), {0, 0, c.targetWidth, 4}, source, 255, highQuality, false);
      drawn[highQuality] = row(*target, 2);
      const int darkest = *std::min_element(drawn[highQuality].begin(), drawn[highQuality].end());
      EXPECT_LT(darkest, 230) << "the line is still there";
      if (c.targetWidth < c.sourceWidth) {
        EXPECT_GT(darkest, 0) << "shrinking averages rather than picks";
      }
    }
    // The two filters must give different rows in both the enlarged and the shrunk case.
    EXPECT_NE(drawn[false], drawn[true]);
    if (c.targetWidth > c.sourceWidth) {
      // Only when enlarging is the high-quality row expected to have fewer grey transition pixels.
      EXPECT_LT(greys(drawn[true]), greys(drawn[false]));
    }
  }
}
