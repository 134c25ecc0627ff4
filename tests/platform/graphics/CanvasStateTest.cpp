// The canvas's clipping, origin, saved states, pixel copies and change
// notifications.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "platform/core/Properties.h"

using namespace gfxtest;

namespace {

// Fixture: an 8x6 24-bit bitmap painted white and a canvas with a black brush, so every pixel
// FillRect reaches stops matching white and counts toward InkBounds.
struct TWhiteCanvas {
  TBitmap Bitmap{8, 6, TPixelFormat::pf24bit};
  // This reference is bound after Bitmap is built because members initialise in declaration order;
  // declaring it first would bind it to a bitmap that does not yet exist.
  TCanvas& Canvas = Bitmap.Canvas();
  TWhiteCanvas() {
    // Fill writes the bitmap's memory directly rather than drawing through the canvas, so no clip,
    // origin or change event is involved before a case's setup runs.
    Fill(Bitmap, clWhite);
    Canvas.Brush().SetColor(clBlack);
  }
};

}  // namespace

TEST(CanvasState, ClipAndOriginPlaceAndLimitDrawing) {
  // Each case sets up a fresh canvas, checks the clip it reports, then fills {0, 0, 20, 20}, which
  // overshoots the 8x6 bitmap so that only the clip and the bitmap's edges limit the ink.
  struct Case {
    const char* name;
    void (*setup)(TCanvas&);
    TRect expectedInk;
    TRect expectedClip;  // in canvas coordinates
  } cases[] = {
      {"nothing set", [](TCanvas&) {}, {0, 0, 8, 6}, {0, 0, 8, 6}},
      {"negative origin",
       [](TCanvas& C) {
         // With origin (-2, -1), logical (x, y) lands on pixel (x - 2, y - 1), so the bitmap spans
         // logical {2, 1, 10, 7}; the fill from logical 0,0 still covers every pixel.
         C.SetOrigin({-2, -1});
       },
       {0, 0, 8, 6},
       {2, 1, 10, 7}},
      {"clipped",
       [](TCanvas& C) {
         C.IntersectClipRect({2, 1, 5, 3});
       },
       {2, 1, 5, 3},
       {2, 1, 5, 3}},
      {"clips intersect",
       [](TCanvas& C) {
         C.IntersectClipRect({2, 1, 5, 3});
         // Clips narrow each other: {2, 1, 5, 3} intersected with {4, 0, 8, 6} leaves {4, 1, 5,
         // 3}.
         C.IntersectClipRect({4, 0, 8, 6});
       },
       {4, 1, 5, 3},
       {4, 1, 5, 3}},
      {"origin moves drawing and the reported clip",
       [](TCanvas& C) {
         // Origin (3, 2) moves the fill's logical 0,0 to pixel 3,2, and the clip reported in
         // logical units is the bitmap shifted back, {-3, -2, 5, 4}.
         C.SetOrigin({3, 2});
       },
       {3, 2, 8, 6},
       {-3, -2, 5, 4}},
      {"clip given after the origin is in canvas coordinates",
       [](TCanvas& C) {
         C.SetOrigin({3, 2});
         // The clip is read in logical units after the origin moved, so {0, 0, 2, 2} covers pixels
         // {3, 2, 5, 4}, which is exactly where ink is expected.
         C.IntersectClipRect({0, 0, 2, 2});
       },
       {3, 2, 5, 4},
       {0, 0, 2, 2}},
      {"clip outside the target",
       [](TCanvas& C) {
         // A clip wholly outside the bitmap leaves an empty clip and no ink; both compare as a
         // default TRect.
         C.IntersectClipRect({20, 20, 30, 30});
       },
       {},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new fixture per case keeps one case's clip and origin from carrying into the next.
    TWhiteCanvas w;
    k.setup(w.Canvas);
    EXPECT_EQ(Show(w.Canvas.ClipRect()), Show(k.expectedClip));
    w.Canvas.FillRect({0, 0, 20, 20});
    EXPECT_EQ(Show(InkBounds(w.Bitmap, clWhite)), Show(k.expectedInk));
  }
}

TEST(CanvasState, RestoreStateBringsBackOriginAndClip) {
  TWhiteCanvas w;
  // This outer clip is set before the guard exists and must still be in force after the guard's
  // scope ends.
  w.Canvas.IntersectClipRect({0, 0, 6, 6});
  {
    // The guard captures the canvas state now; after the block the test expects origin 0,0 and the
    // outer clip back.
    TCanvasStateGuard guard(w.Canvas);
    w.Canvas.SetOrigin({1, 1});
    // At origin (1, 1) this clip covers pixel {1, 1, 2, 2}.
    w.Canvas.IntersectClipRect({0, 0, 1, 1});
    // SaveState pushes origin (1, 1); the following SetOrigin(4, 4) is undone by RestoreState, so
    // the fill below lands on pixel 1,1 again.
    w.Canvas.SaveState();
    w.Canvas.SetOrigin({4, 4});
    w.Canvas.RestoreState();
    w.Canvas.FillRect({0, 0, 8, 8});
    EXPECT_EQ(Show(InkBounds(w.Bitmap, clWhite)), Show({1, 1, 2, 2}));
  }
  EXPECT_EQ(w.Canvas.Origin(), (TPoint{0, 0}));
  EXPECT_EQ(Show(w.Canvas.ClipRect()), Show({0, 0, 6, 6}));
  w.Canvas.RestoreState();  // nothing saved: no effect
  EXPECT_EQ(Show(w.Canvas.ClipRect()), Show({0, 0, 6, 6}));
}

TEST(CanvasState, TextIsClippedToo) {
  TBitmap b(60, 30, TPixelFormat::pf24bit);
  Fill(b, clWhite);
  b.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
  b.Canvas().Font().SetColor(clBlack);
  b.Canvas().Font().SetHeight(-20);
  // The clip is a column 10 pixels wide, narrower than four 20-pixel capitals, so text must show
  // up but end by column 10.
  b.Canvas().IntersectClipRect({0, 0, 10, 30});
  b.Canvas().TextOut(2, 2, "WWWW");
  const TRect ink = InkBounds(b, clWhite);
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.Right, 10);
}

TEST(CanvasState, CopyRectReplacesPixelsAndStretches) {
  TBitmap source(4, 2, TPixelFormat::pf32bit);
  // Premultiplied alpha: a pixel left at all-zero bytes is read as transparent black.
  source.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  // Left half opaque red, right half fully transparent.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // PixelAt reads bytes as blue, green, red, alpha, so byte 2 set to 255 with alpha 255 makes
      // columns 0 and 1 opaque red.
      uint8_t* p = source.ScanLine(y) + 4 * x;
      p[2] = 255, p[3] = 255;
    }
  source.Canvas().SetOrigin({1, 0});  // source coordinates are canvas coordinates

  TBitmap target(8, 2, TPixelFormat::pf32bit);
  target.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  Fill(target, clBlue);
  // Destination rectangle first, then source canvas and source rectangle. With the source origin
  // at (1, 0), source columns 0 and 1 map to pixel columns 1 and 2: red, then the right half.
  target.Canvas().CopyRect({0, 0, 2, 2}, source.Canvas(), {0, 0, 2, 2});
  EXPECT_EQ(PixelAt(target, 0, 0), PixelOf(clRed)) << "source pixel 1";
  // The source's transparent pixel replaces the blue underneath instead of letting it show
  // through.
  EXPECT_EQ(PixelAt(target, 1, 1), (TPixel{0, 0, 0, 0})) << "transparency copied, not blended";
  EXPECT_EQ(PixelAt(target, 2, 0), PixelOf(clBlue));

  // Doubled: 2 source pixels over 4 target pixels.
  source.Canvas().SetOrigin({0, 0});
  // Source columns 0 and 1 are both red, so stretching them over target columns 4 to 7 should make
  // all four red.
  target.Canvas().CopyRect({4, 0, 8, 2}, source.Canvas(), {0, 0, 2, 2});
  for (int x = 4; x < 8; ++x) EXPECT_EQ(PixelAt(target, x, 0), PixelOf(clRed)) << x;
}

TEST(CanvasState, PixelsReadsStoredColoursWithinTheTarget) {
  TWhiteCanvas w;
  w.Canvas.SetPixels(2, 3, RGB(1, 2, 3));
  EXPECT_EQ(w.Canvas.Pixels(2, 3), RGB(1, 2, 3));
  // From now on logical 0,0 is pixel 2,3, where the colour was just stored.
  w.Canvas.SetOrigin({2, 3});
  EXPECT_EQ(w.Canvas.Pixels(0, 0), RGB(1, 2, 3));
  // Logical x -3 is pixel -1 and logical x 6 is pixel 8; both fall outside the 8-wide bitmap and
  // read as clNone.
  EXPECT_EQ(w.Canvas.Pixels(-3, 0), clNone);
  EXPECT_EQ(w.Canvas.Pixels(6, 0), clNone);
  // Logical (0, 1) under origin (2, 3) is pixel (2, 4), which PixelAt checks directly.
  w.Canvas.SetPixels(0, 1, clSilver);
  EXPECT_EQ(PixelAt(w.Bitmap, 2, 4), PixelOf(clSilver));

  // System colours are resolved before drawing.
  w.Canvas.SetPixels(1, 1, clWindowText);
  // Reading back gives the resolved RGB value of clWindowText, not the system colour constant.
  EXPECT_EQ(w.Canvas.Pixels(1, 1), ColorToRGB(clWindowText));
}

TEST(CanvasState, ChangeEventsSurroundEveryDrawingOperation) {
  TWhiteCanvas w;
  std::vector<std::string> log;
  // Both handlers record into one log so their order around each operation can be checked.
  w.Canvas.OnChanging = [&](TObject*) { log.push_back("changing"); };
  w.Canvas.OnChange = [&](TObject*) { log.push_back("change"); };
  w.Canvas.FillRect({0, 0, 1, 1});
  w.Canvas.TextOut(0, 0, "a");
  // Neither MoveTo nor TextWidth draws, so only FillRect and TextOut should leave a
  // changing/change pair each.
  w.Canvas.MoveTo(4, 4);  // not drawing
  w.Canvas.TextWidth("abc");
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "change", "changing", "change"}));
}

TEST(CanvasState, CanvasWithoutTargetMeasuresAndIgnoresDrawing) {
  TCanvas canvas;
  canvas.Font().SetHeight(-16);
  // Measuring works on a canvas without a bitmap once a font height is set; even an empty string
  // has a positive line height.
  EXPECT_GT(canvas.TextWidth("Volume"), 0);
  EXPECT_GT(canvas.TextHeight(""), 0);
  int changes = 0;
  canvas.OnChange = [&](TObject*) { ++changes; };
  // Drawing with no target neither paints nor fires OnChange, so the counter must stay 0.
  canvas.Rectangle({0, 0, 5, 5});
  canvas.TextOut(0, 0, "x");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(canvas.Pixels(0, 0), clNone);
  EXPECT_TRUE(canvas.ClipRect().IsEmpty());
}

TEST(CanvasState, PenBrushAndFontArePublishedSubObjects) {
  TCanvas canvas;
  // Sub-object properties are set by name and value strings: enum names as written, and a set as a
  // bracketed list.
  SetPropValue(canvas.Pen(), "Style", "psDot");
  SetPropValue(canvas.Brush(), "Style", "bsClear");
  SetPropValue(canvas.Font(), "Style", "[fsBold, fsItalic]");
  EXPECT_EQ(canvas.Pen().Style(), TPenStyle::psDot);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
  EXPECT_EQ(canvas.Font().Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  // The published Pen property hands back the canvas's own pen object, not a copy.
  EXPECT_EQ(GetPropValue(canvas, "Pen").AsObject(), &canvas.Pen());

  TPen pen;
  pen.SetWidth(3);
  // SetPen copies the given pen's settings: width 3 arrives, but the canvas keeps its own pen
  // object.
  canvas.SetPen(&pen);
  EXPECT_EQ(canvas.Pen().Width(), 3);
  EXPECT_NE(&canvas.Pen(), &pen) << "assigned, not shared";
  // A colour given to a clear brush makes it solid again.
  canvas.Brush().SetColor(clRed);
  EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsSolid);
}
