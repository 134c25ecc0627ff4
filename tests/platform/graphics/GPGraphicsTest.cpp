// The 2-D graphics layer: anti-aliasing, pixel offsets, paths, pens,
// images over foreign memory, colour matrices and wrap modes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CanvasTestSupport.h"
#include "platform/graphics/GPGraphics.h"

using namespace gfxtest;

namespace {

// A transparent premultiplied bitmap: a pixel's alpha is its coverage.
struct TLayer {
  // The 32-bit premultiplied bitmap is expected to start fully transparent, so Alpha reads back
  // only what was drawn.
  TBitmap Bitmap;
  explicit TLayer(int W, int H) : Bitmap(W, H, TPixelFormat::pf32bit) {
    Bitmap.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  }
  int Alpha(int X, int Y) const { return PixelAt(Bitmap, X, Y).A; }
  // Pixels neither empty nor fully covered.
  int Partial() const {
    int n = 0;
    for (int y = 0; y < Bitmap.Height(); ++y)
      for (int x = 0; x < Bitmap.Width(); ++x) n += Alpha(x, y) > 0 && Alpha(x, y) < 255;
    return n;
  }
  std::vector<std::string> Covered() const {
    // Marks every pixel with any coverage, for comparing shapes between layers.
    return Mask(Bitmap, [](const TPixel& P) { return P.A > 0; });
  }
};

// Graphics colours are 32-bit ARGB with alpha in the top byte, as opaque red being 0xFFFF0000 in
// Clear further down shows.
constexpr uint32_t Black = 0xFF000000u;

// Four quarter arcs of diameter Corner traced clockwise: left to top, top to right, right to
// bottom, bottom to left; consecutive arcs are joined by straight lines. With Corner 0 each arc
// shrinks to its corner point, leaving the plain rectangle.
TGPGraphicsPath RoundedRect(float X, float Y, float W, float H, float Corner) {
  TGPGraphicsPath path;
  path.AddArc(X, Y, Corner, Corner, 180, 90);
  path.AddArc(X + W - Corner, Y, Corner, Corner, 270, 90);
  path.AddArc(X + W - Corner, Y + H - Corner, Corner, Corner, 0, 90);
  path.AddArc(X, Y + H - Corner, Corner, Corner, 90, 90);
  path.CloseFigure();
  return path;
}

}  // namespace

TEST(GPGraphics, AntiAliasedEllipseHasSoftEdgesAndASolidCentre) {
  struct Case {
    TSmoothingMode mode;
    bool soft;
  } cases[] = {{TSmoothingMode::AntiAlias, true},
               {TSmoothingMode::HighQuality, true},
               {TSmoothingMode::Default, false},
               {TSmoothingMode::HighSpeed, false},
               {TSmoothingMode::None, false}};
  // Only AntiAlias and HighQuality should leave partly covered edge pixels; the other modes give
  // hard edges.
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    TLayer layer(40, 40);
    TGPGraphics g(layer.Bitmap);
    g.SetSmoothingMode(k.mode);
    // The box runs from 4 to 36, centred on 20,20; pixel 5,5 is inside the box but beyond the
    // curve, and 3,20 lies left of the box.
    g.FillEllipse(TGPSolidBrush(Black), 4, 4, 32, 32);
    EXPECT_EQ(layer.Alpha(20, 20), 255);
    EXPECT_EQ(layer.Alpha(5, 5), 0) << "outside the ellipse, inside its box";
    EXPECT_EQ(layer.Alpha(3, 20), 0);
    if (k.soft)
      EXPECT_GT(layer.Partial(), 40);
    else
      EXPECT_EQ(layer.Partial(), 0);
  }
}

TEST(GPGraphics, RoundedPathWithZeroCornersIsAPlainRectangle) {
  TLayer path(30, 20), rect(30, 20), rounded(30, 20);
  {
    TGPGraphics g(path.Bitmap);
    g.SetSmoothingMode(TSmoothingMode::AntiAlias);
    g.FillPath(TGPSolidBrush(Black), RoundedRect(3, 2, 20, 12, 0));
  }
  {
    TGPGraphics g(rect.Bitmap);
    g.FillRectangle(TGPSolidBrush(Black), 3, 2, 20, 12);
  }
  EXPECT_EQ(path.Covered(), rect.Covered());
  EXPECT_EQ(path.Partial(), 0) << "whole-pixel edges stay crisp under anti-aliasing";
  // A rectangle at 3,2 sized 20 by 12 covers pixels {3, 2, 23, 14}.
  EXPECT_EQ(Show(CoverageBounds(path.Bitmap)), Show({3, 2, 23, 14}));

  TGPGraphics g(rounded.Bitmap);
  g.SetSmoothingMode(TSmoothingMode::AntiAlias);
  g.FillPath(TGPSolidBrush(Black), RoundedRect(3, 2, 20, 12, 8));
  // With 8-pixel corners the very corner pixel is cut away, while the middle of the top edge stays
  // fully covered.
  EXPECT_EQ(rounded.Alpha(3, 2), 0) << "the corner is cut";
  EXPECT_EQ(rounded.Alpha(13, 2), 255) << "the straight edge is not";
  EXPECT_GT(rounded.Partial(), 8);
}

TEST(GPGraphics, ArcAnglesRunClockwiseOnScreenAsDirections) {
  struct Case {
    const char* name;
    float x, y, w, h, start, sweep;
    TGPPointF first, last;
  } cases[] = {
      {"quarter from the right to the bottom", 0, 0, 20, 20, 0, 90, {20, 10}, {10, 20}},
      {"backwards sweep goes to the top", 0, 0, 20, 20, 0, -90, {20, 10}, {10, 0}},
      {"ellipse: 45 degrees is a direction, not a parameter",
       0,
       0,
       40,
       20,
       45,
       0,
       {28.944f, 18.944f},
       {28.944f, 18.944f}},
      {"full turn ends where it began", 0, 0, 30, 10, 90, 360, {15, 10}, {15, 10}},
      {"zero-sized box is its point", 7, 9, 0, 0, 180, 90, {7, 9}, {7, 9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TGPGraphicsPath p;
    p.AddArc(k.x, k.y, k.w, k.h, k.start, k.sweep);
    const auto& cmds = p.Commands();
    ASSERT_FALSE(cmds.empty());
    ASSERT_EQ(cmds.front().Kind, TGPGraphicsPath::TCommand::TKind::Move);
    const TGPPointF first = cmds.front().P[0];
    const auto& l = cmds.back();
    // A curve command's end point is its third point; other commands end at their only point.
    const TGPPointF last = l.Kind == TGPGraphicsPath::TCommand::TKind::Curve ? l.P[2] : l.P[0];
    EXPECT_NEAR(first.X, k.first.X, 1e-3);
    EXPECT_NEAR(first.Y, k.first.Y, 1e-3);
    EXPECT_NEAR(last.X, k.last.X, 1e-3);
    EXPECT_NEAR(last.Y, k.last.Y, 1e-3);
  }
  // Consecutive additions join into one outline with a line between.
  TGPGraphicsPath joined;
  // The second arc starts away from where the first ended, and the path is expected to join them
  // with one line rather than begin a new figure.
  joined.AddArc(0, 0, 10, 10, 180, 90);
  joined.AddArc(20, 0, 10, 10, 270, 90);
  int moves = 0, lines = 0;
  for (const auto& c : joined.Commands()) {
    moves += c.Kind == TGPGraphicsPath::TCommand::TKind::Move;
    lines += c.Kind == TGPGraphicsPath::TCommand::TKind::Line;
  }
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(lines, 1);
}

TEST(GPGraphics, FillModeDecidesWhetherNestedFiguresLeaveAHole) {
  // The outer and inner rectangles both cover the centre; the test expects Alternate to leave it
  // empty and Winding to fill it.
  for (TGPFillMode mode : {TGPFillMode::Alternate, TGPFillMode::Winding}) {
    TLayer layer(20, 20);
    TGPGraphicsPath p(mode);
    p.AddRectangle(0, 0, 20, 20);
    p.AddRectangle(5, 5, 10, 10);
    TGPGraphics(layer.Bitmap).FillPath(TGPSolidBrush(Black), p);
    EXPECT_EQ(layer.Alpha(10, 10), mode == TGPFillMode::Winding ? 255 : 0);
    EXPECT_EQ(layer.Alpha(2, 2), 255);
  }
}

TEST(GPGraphics, PixelOffsetModeDecidesWhereOnePixelLinesFall) {
  struct Case {
    TPixelOffsetMode mode;
    bool crisp;
  } cases[] = {{TPixelOffsetMode::Default, true},
               {TPixelOffsetMode::HighSpeed, true},
               {TPixelOffsetMode::None, true},
               {TPixelOffsetMode::Half, false},
               {TPixelOffsetMode::HighQuality, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    TLayer layer(12, 12);
    TGPGraphics g(layer.Bitmap);
    g.SetSmoothingMode(TSmoothingMode::AntiAlias);
    g.SetPixelOffsetMode(k.mode);
    // A 1-pixel pen on the rectangle at 2,2 sized 6: in crisp modes its sides land on pixel
    // columns 2 and 8; in the half-pixel modes the side at x = 2 splits across columns 1 and 2,
    // each about half covered.
    g.DrawRectangle(TGPPen(Black, 1), 2, 2, 6, 6);
    // Whole-number fills are crisp in every mode.
    g.FillRectangle(TGPSolidBrush(Black), 10, 10, 2, 2);
    EXPECT_EQ(layer.Alpha(10, 10), 255);
    EXPECT_EQ(layer.Alpha(9, 10), 0);
    if (k.crisp) {
      EXPECT_EQ(layer.Partial(), 0);
      EXPECT_EQ(layer.Alpha(2, 5), 255);
      EXPECT_EQ(layer.Alpha(8, 5), 255);
      EXPECT_EQ(layer.Alpha(3, 5), 0);
    } else {
      EXPECT_GT(layer.Partial(), 0) << "lines on pixel edges straddle two pixels";
      EXPECT_NEAR(layer.Alpha(1, 5), 128, 2);
      EXPECT_NEAR(layer.Alpha(2, 5), 128, 2);
    }
  }
}

TEST(GPGraphics, ThinPensLeaveFaintInkAndNeverNothing) {
  TLayer aa(20, 10), aliased(20, 10);
  {
    TGPGraphics g(aa.Bitmap);
    g.SetSmoothingMode(TSmoothingMode::AntiAlias);
    // A 0.2-pixel line along y = 5 should cover about a fifth of each pixel it crosses (near 51 of
    // 255), hence the 20 to 90 range, and nothing in the rows above and below.
    g.DrawLine(TGPPen(Black, 0.2f), 2, 5, 18, 5);
  }
  const int a = aa.Alpha(10, 5);
  EXPECT_GT(a, 20);
  EXPECT_LT(a, 90) << "a fifth of a pixel, give or take";
  EXPECT_EQ(aa.Alpha(10, 4), 0);
  EXPECT_EQ(aa.Alpha(10, 6), 0);
  {
    TGPGraphics g(aliased.Bitmap);
    g.DrawLine(TGPPen(Black, 0.2f), 2, 5, 18, 5);
    // Without anti-aliasing both the 0.2 pen and the 0 pen are drawn as fully covered 1-pixel
    // lines.
    g.DrawLine(TGPPen(Black, 0.0f), 2, 8, 18, 8);
  }
  EXPECT_EQ(aliased.Alpha(10, 5), 255) << "without anti-aliasing, a thin pen is one pixel";
  EXPECT_EQ(aliased.Alpha(10, 8), 255) << "a width of 0 is the thinnest visible line";
  EXPECT_EQ(aliased.Alpha(10, 4), 0);
}

TEST(GPGraphics, DrawsImagesFromForeignMemoryInEveryLayoutAndDirection) {
  // Three one-pixel rows: red, green, blue with alpha 128 (straight or
  // premultiplied per layout), laid out downwards or upwards in memory.
  struct Case {
    const char* name;
    TGPPixelFormat format;
    bool upwards;
    TPixel row0, row2;  // as drawn onto a transparent premultiplied layer
  } cases[] = {
      {"24-bit", TGPPixelFormat::Format24bppRGB, false, {0, 0, 200, 255}, {200, 0, 0, 255}},
      {"24-bit upwards", TGPPixelFormat::Format24bppRGB, true, {0, 0, 200, 255}, {200, 0, 0, 255}},
      {"32-bit opaque", TGPPixelFormat::Format32bppRGB, false, {0, 0, 200, 255}, {200, 0, 0, 255}},
      {"32-bit opaque upwards", TGPPixelFormat::Format32bppRGB, true, {0, 0, 200, 255}, {200, 0, 0, 255}},
      {"straight alpha", TGPPixelFormat::Format32bppARGB, false, {0, 0, 100, 128}, {100, 0, 0, 128}},
      {"straight alpha upwards", TGPPixelFormat::Format32bppARGB, true, {0, 0, 100, 128}, {100, 0, 0, 128}},
      {"premultiplied", TGPPixelFormat::Format32bppPARGB, false, {0, 0, 100, 128}, {100, 0, 0, 128}},
      {"premultiplied upwards", TGPPixelFormat::Format32bppPARGB, true, {0, 0, 100, 128}, {100, 0, 0, 128}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const bool is24 = k.format == TGPPixelFormat::Format24bppRGB;
    const int bpp = is24 ? 3 : 4, stride = 4;  // one pixel per row, rows padded to 4 bytes
    const bool premultiplied = k.format == TGPPixelFormat::Format32bppPARGB;
    std::vector<uint8_t> memory(3 * stride, 0);
    for (int row = 0; row < 3; ++row) {
      // Upwards layouts store row 0 in the last 4-byte slot.
      const int slot = k.upwards ? 2 - row : row;
      uint8_t* p = memory.data() + slot * stride;
      // Premultiplied 100 at alpha 128 matches straight 200 at alpha 128, since 200 * 128 / 255 is
      // about 100, so both alpha layouts should draw the same.
      const int value = premultiplied ? 100 : 200;
      p[2 - row] = static_cast<uint8_t>(value);  // row 0 red, row 1 green, row 2 blue
      if (bpp == 4) p[3] = 128;
    }
    // For upwards layouts the first scan line is the last slot and the stride is negative, so row
    // y sits at scan0 - 4 * y.
    uint8_t* scan0 = memory.data() + (k.upwards ? 2 * stride : 0);
    TGPBitmap image(1, 3, k.upwards ? -stride : stride, k.format, scan0);
    ASSERT_EQ(image.Width(), 1);
    ASSERT_EQ(image.Height(), 3);
    TLayer layer(1, 3);
    TGPGraphics(layer.Bitmap).DrawImage(image, 0, 0, 1, 3);
    EXPECT_TRUE(Near(PixelAt(layer.Bitmap, 0, 0), k.row0, 1)) << PixelAt(layer.Bitmap, 0, 0);
    EXPECT_TRUE(Near(PixelAt(layer.Bitmap, 0, 2), k.row2, 1)) << PixelAt(layer.Bitmap, 0, 2);
    // The middle row's value is compared with the red value of row 0, as all three rows store the
    // same number.
    EXPECT_EQ(PixelAt(layer.Bitmap, 0, 1).G, k.row0.R) << "green in the middle";
  }
}

TEST(GPGraphics, ColourMatrixScalesAlphaOrTransformsEveryPixel) {
  TBitmap red(4, 4, TPixelFormat::pf24bit);
  Fill(red, clRed);
  TGPBitmap image(red);

  TLayer half(4, 4);
  TGPImageAttributes opacity;
  // A pure opacity matrix is expected to reduce to a single alpha factor.
  opacity.SetColorMatrix(TGPColorMatrix::Opacity(0.5f));
  ASSERT_TRUE(opacity.AlphaFactor().has_value()) << "the cheap path";
  TGPGraphics(half.Bitmap).DrawImage(image, {0, 0, 4, 4}, 0, 0, 4, 4, TGPUnit::Pixel, &opacity);
  // Opaque red at half opacity over transparent premultiplied pixels gives red 128 at alpha 128.
  EXPECT_TRUE(Near(PixelAt(half.Bitmap, 2, 2), (TPixel{0, 0, 128, 128}), 1)) << PixelAt(half.Bitmap, 2, 2);

  // Red becomes blue, green gains a quarter, alpha is kept.
  TGPColorMatrix swap{};
  swap.m[0][2] = 1;
  swap.m[1][1] = 1;
  swap.m[2][0] = 1;
  swap.m[3][3] = 1;
  // Rows are input red, green, blue, alpha and a constant; columns are output channels. Red 255
  // goes to blue, and green gains 0.25 * 255, about 64.
  swap.m[4][1] = 0.25f;
  TGPImageAttributes general;
  general.SetColorMatrix(swap);
  // A matrix that moves channels has no single alpha factor.
  EXPECT_FALSE(general.AlphaFactor().has_value());
  TLayer swapped(4, 4);
  TGPGraphics(swapped.Bitmap).DrawImage(image, {0, 0, 4, 4}, 0, 0, 4, 4, TGPUnit::Pixel, &general);
  EXPECT_TRUE(Near(PixelAt(swapped.Bitmap, 1, 1), (TPixel{255, 64, 0, 255}), 1)) << PixelAt(swapped.Bitmap, 1, 1);
}

TEST(GPGraphics, TileFlipXYStretchesWithoutAFringe) {
  std::vector<uint32_t> pixels(4, 0xFF808080u);  // 2x2 opaque grey, premultiplied
  TGPBitmap image(2, 2, 8, TGPPixelFormat::Format32bppPARGB, reinterpret_cast<uint8_t*>(pixels.data()));
  auto stretch = [&](const TGPImageAttributes* Attributes, TLayer& Layer) {
    TGPGraphics g(Layer.Bitmap);
    g.SetInterpolationMode(TInterpolationMode::HighQualityBilinear);
    // The 2x2 image is stretched 25 times onto 50x50 with bilinear filtering, so edge pixels also
    // sample beyond the image.
    g.DrawImage(image, {0, 0, 50, 50}, 0, 0, 2, 2, TGPUnit::Pixel, Attributes);
  };
  TLayer plain(50, 50), mirrored(50, 50);
  stretch(nullptr, plain);
  TGPImageAttributes flip;
  flip.SetWrapMode(TWrapMode::TileFlipXY);
  stretch(&flip, mirrored);
  for (TPoint p : {TPoint{0, 0}, TPoint{49, 0}, TPoint{0, 25}, TPoint{49, 49}, TPoint{25, 49}}) {
    SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
    // With TileFlipXY the samples beyond the edge mirror the image, so edges stay opaque grey,
    // while the plain draw blends with transparency there.
    EXPECT_EQ(PixelAt(mirrored.Bitmap, p.X, p.Y), (TPixel{128, 128, 128, 255}));
    EXPECT_LT(PixelAt(plain.Bitmap, p.X, p.Y).A, 255) << "transparent outside the image fades the edge";
  }
  // The centre samples only the image, so the plain draw is opaque there too.
  EXPECT_EQ(PixelAt(plain.Bitmap, 25, 25), (TPixel{128, 128, 128, 255}));
}

TEST(GPGraphics, InterpolationModeChoosesBetweenPickingAndBlending) {
  std::vector<uint32_t> pixels = {0xFF000000u, 0xFFFFFFFFu};  // black, white
  TGPBitmap image(2, 1, 8, TGPPixelFormat::Format32bppRGB, reinterpret_cast<uint8_t*>(pixels.data()));
  auto row = [&](TInterpolationMode Mode) {
    TLayer layer(8, 1);
    TGPGraphics g(layer.Bitmap);
    g.SetInterpolationMode(Mode);
    g.DrawImage(image, 0, 0, 8, 1);
    std::vector<int> r;
    for (int x = 0; x < 8; ++x) r.push_back(PixelAt(layer.Bitmap, x, 0).R);
    return r;
  };
  // Stretching 2 pixels to 8, nearest neighbour gives four copies of each.
  EXPECT_EQ(row(TInterpolationMode::NearestNeighbor), (std::vector<int>{0, 0, 0, 0, 255, 255, 255, 255}));
  const std::vector<int> blended = row(TInterpolationMode::Bilinear);
  // Bilinear blends across the seam: pixel 4 is no longer pure black, pixel 3 no longer pure
  // white, and values rise from 3 to 4.
  EXPECT_GT(blended[4], 0);
  EXPECT_LT(blended[3], 255);
  EXPECT_GT(blended[4], blended[3]);
}

TEST(GPGraphics, OnACanvasStartsAtItsOriginWithinItsClipAndLeavesItsStateAlone) {
  TBitmap b(40, 30, TPixelFormat::pf24bit);
  Fill(b, clWhite);
  TCanvas& canvas = b.Canvas();
  canvas.SetOrigin({10, 5});
  canvas.IntersectClipRect({0, 0, 8, 6});
  int changes = 0;
  canvas.OnChange = [&](TObject*) { ++changes; };
  {
    // The graphics object starts at the canvas origin (10, 5) inside its clip {0, 0, 8, 6}, so the
    // oversized fill is cut to pixels {10, 5, 18, 11}.
    TGPGraphics g(canvas);
    g.FillRectangle(TGPSolidBrush(Black), -5, -5, 100, 100);
    // Translating and clipping the graphics object before it goes out of scope must not change the
    // canvas's origin or clip.
    g.TranslateTransform(2, 2);
    g.SetClip({0, 0, 1, 1});
  }
  EXPECT_EQ(Show(InkBounds(b, clWhite)), Show({10, 5, 18, 11}));
  // The whole block is expected to fire OnChange exactly once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(canvas.Origin(), (TPoint{10, 5}));
  EXPECT_EQ(Show(canvas.ClipRect()), Show({0, 0, 8, 6}));

  // Its own translation and clip: the clip stays put on the target.
  Fill(b, clWhite);
  canvas.SetOrigin({0, 0});
  canvas.RestoreState();
  // A second canvas over the same bitmap, starting with no origin shift and no clip.
  TCanvas fresh(b);
  TGPGraphics g(fresh);
  // The clip is set before the translation, so it stays at {0, 0, 10, 10} on the target while the
  // fill moves to 5,5, leaving ink {5, 5, 10, 10}.
  g.SetClip({0, 0, 10, 10});
  g.TranslateTransform(5, 5);
  g.FillRectangle(TGPSolidBrush(Black), 0, 0, 20, 20);
  EXPECT_EQ(Show(InkBounds(b, clWhite)), Show({5, 5, 10, 10}));
  // With the clip and transform reset, Clear reaches every pixel up to the far corner at 39,29.
  g.ResetClip();
  g.ResetTransform();
  g.Clear(0xFFFF0000u);  // opaque red everywhere
  EXPECT_EQ(PixelAt(b, 39, 29), PixelOf(clRed));
}
