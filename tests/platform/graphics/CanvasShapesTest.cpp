// The canvas's shapes cover exactly the pixels a pixel-exact drawing
// program covers: outlines inside the shape's box, right and bottom edges
// excluded, lines without their last pixel, nothing anti-aliased.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"

using namespace gfxtest;

namespace {

// Each test draws on small bitmaps filled with the background colour and compares what changed
// against what a pixel-exact drawing program would produce. The table-driven test starts every
// case from a fresh TShapeCanvas, runs one drawing call, then turns the bitmap into text with
// Picture and Joined, so a mismatch prints as two pictures. Ellipses and rounded rectangles are
// checked for properties instead: bounds, symmetry, contact with each side and a closed outline.
// The last test reads dash patterns along a rectangle's top edge.
constexpr TColor Background = clWhite;
constexpr TColor PenColor = clRed;
constexpr TColor BrushColor = clBlue;

// 'P' pen, 'B' brush, '.' background, '?' anything else (a blend).
std::vector<std::string> Picture(const TBitmap& Bitmap) {
  std::vector<std::string> rows;
  for (int y = 0; y < Bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < Bitmap.Width(); ++x) {
      const TPixel p = PixelAt(Bitmap, x, y);
      // The pen colour is tested first, then the brush, then the background, so if two of the
      // three colours were ever equal the later letter would never appear; '?' marks any other
      // value, which the symmetry test treats as a blended pixel.
      row += p == PixelOf(PenColor) ? 'P' : p == PixelOf(BrushColor) ? 'B' : p == PixelOf(Background) ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

std::string Joined(const std::vector<std::string>& Rows) {
  std::string s;
  // Every row ends in a newline, the last one included, to match the expected strings, which end
  // each row with "\n".
  for (const auto& r : Rows) s += r + "\n";
  return s;
}

// Canvas binds to the Bitmap member declared above it, so the bitmap already exists when the
// reference is taken. Because each case builds its own instance, pen width or style changes made
// by one case never reach the next.
struct TShapeCanvas {
  TBitmap Bitmap{10, 8, TPixelFormat::pf24bit};
  TCanvas& Canvas = Bitmap.Canvas();
  TShapeCanvas() {
    Fill(Bitmap, Background);
    Canvas.Pen().SetColor(PenColor);
    Canvas.Brush().SetColor(BrushColor);
  }
};

}  // namespace

TEST(CanvasShapes, CoverExactlyTheExpectedPixels) {
  struct Case {
    const char* name;
    std::function<void(TCanvas&)> draw;
    const char* expected;  // one row per line
  } cases[] = {
      {"FillRect uses the brush only",
       [](TCanvas& C) {
         // Right and bottom are excluded: {2, 1, 7, 4} covers columns 2 to 6 and rows 1 to 3,
         // which gives five columns and three rows of brush.
         C.FillRect({2, 1, 7, 4});
       },
       "..........\n"
       "..BBBBB...\n"
       "..BBBBB...\n"
       "..BBBBB...\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"FrameRect draws a 1-pixel border with the brush",
       [](TCanvas& C) {
         C.FrameRect({1, 1, 6, 5});
       },
       "..........\n"
       ".BBBBB....\n"
       ".B...B....\n"
       ".B...B....\n"
       ".BBBBB....\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"Rectangle: a 1-pixel pen on the border pixels, the brush inside",
       [](TCanvas& C) {
         // The border lies on columns 2 and 7 and rows 1 and 5, which leaves a 4 by 3 brush area
         // inside it.
         C.Rectangle({2, 1, 8, 6});
       },
       "..........\n"
       "..PPPPPP..\n"
       "..PBBBBP..\n"
       "..PBBBBP..\n"
       "..PBBBBP..\n"
       "..PPPPPP..\n"
       "..........\n"
       "..........\n"},
      {"Rectangle with its corners given in reverse", [](TCanvas& C) { C.Rectangle(8, 6, 2, 1); },
       "..........\n"
       "..PPPPPP..\n"
       "..PBBBBP..\n"
       "..PBBBBP..\n"
       "..PBBBBP..\n"
       "..PPPPPP..\n"
       "..........\n"
       "..........\n"},
      {"Rectangle with a 2-pixel pen stays inside the box",
       [](TCanvas& C) {
         // The pen grows inward: columns 1–2 and 6–7 and rows 1–2 and 5–6 are pen, so the brush
         // keeps only columns 3 to 5 of rows 3 and 4.
         C.Pen().SetWidth(2);
         C.Rectangle({1, 1, 8, 7});
       },
       "..........\n"
       ".PPPPPPP..\n"
       ".PPPPPPP..\n"
       ".PPBBBPP..\n"
       ".PPBBBPP..\n"
       ".PPPPPPP..\n"
       ".PPPPPPP..\n"
       "..........\n"},
      {"Rectangle with a clear brush is only an outline",
       [](TCanvas& C) {
         C.Brush().SetStyle(TBrushStyle::bsClear);
         C.Rectangle({0, 0, 4, 3});
       },
       "PPPP......\n"
       "P..P......\n"
       "PPPP......\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"Rectangle with a clear pen fills the whole box",
       [](TCanvas& C) {
         C.Pen().SetStyle(TPenStyle::psClear);
         C.Rectangle({0, 0, 4, 3});
       },
       "BBBB......\n"
       "BBBB......\n"
       "BBBB......\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"LineTo across leaves out the last pixel",
       [](TCanvas& C) {
         C.MoveTo(1, 2);
         // From x 1 to x 7 the line covers x 1 to 6; the end point is left out.
         C.LineTo(7, 2);
       },
       "..........\n"
       "..........\n"
       ".PPPPPP...\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"LineTo down and up again",
       [](TCanvas& C) {
         C.MoveTo(2, 1);
         C.LineTo(2, 5);
         // The first line covers y 1 to 4. The way back covers y 5 down to 2 and leaves out its
         // end at y 1, which the first line had already drawn.
         C.LineTo(2, 1);
       },
       "..........\n"
       "..P.......\n"
       "..P.......\n"
       "..P.......\n"
       "..P.......\n"
       "..P.......\n"
       "..........\n"
       "..........\n"},
      {"LineTo on a diagonal",
       [](TCanvas& C) {
         C.MoveTo(1, 1);
         C.LineTo(6, 6);
       },
       "..........\n"
       ".P........\n"
       "..P.......\n"
       "...P......\n"
       "....P.....\n"
       ".....P....\n"
       "..........\n"
       "..........\n"},
      {"LineTo on a shallow slope steps once in the middle",
       [](TCanvas& C) {
         C.MoveTo(0, 3);
         // With dx 8 and dy 1, x runs 0 to 7 and y moves from 3 to 4 at x 4, halfway along.
         C.LineTo(8, 4);
       },
       "..........\n"
       "..........\n"
       "..........\n"
       "PPPP......\n"
       "....PPPP..\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"Polygon outlines through its corner pixels and fills inside",
       [](TCanvas& C) {
         const TPoint square[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
         // The polygon closes itself, so the corners (6, 1) and (6, 5) are drawn even though a
         // single LineTo to either of them would leave that pixel out.
         C.Polygon(square);
       },
       "..........\n"
       ".PPPPPP...\n"
       ".PBBBBP...\n"
       ".PBBBBP...\n"
       ".PBBBBP...\n"
       ".PPPPPP...\n"
       "..........\n"
       "..........\n"},
      {"Polyline does not close the figure",
       [](TCanvas& C) {
         const TPoint corner[] = {{1, 1}, {5, 1}, {5, 4}};
         // The open end (5, 4) is not drawn, so the vertical stroke stops at row 3.
         C.Polyline(corner);
       },
       "..........\n"
       ".PPPPP....\n"
       ".....P....\n"
       ".....P....\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
      {"a pixel set by colour", [](TCanvas& C) { C.SetPixels(3, 2, PenColor); },
       "..........\n"
       "..........\n"
       "...P......\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"
       "..........\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TShapeCanvas s;
    k.draw(s.Canvas);
    EXPECT_EQ(Joined(Picture(s.Bitmap)), k.expected);
  }
}

// Ellipses and rounded rectangles have no single right raster, but they do
// have to be symmetric, reach the middle of each side of their box, stay
// inside it and leave its corners alone. A half-pixel slip in the geometry
// breaks the symmetry or the edge contact.
TEST(CanvasShapes, EllipsesAndRoundedRectanglesFitTheirBoxSymmetrically) {
  struct Case {
    const char* name;
    TRect box;
    std::function<void(TCanvas&, const TRect&)> draw;
  } cases[] = {
      {"ellipse, odd width", {1, 1, 12, 8}, [](TCanvas& C, const TRect& R) { C.Ellipse(R); }},
      {"ellipse, even size", {2, 0, 12, 10}, [](TCanvas& C, const TRect& R) { C.Ellipse(R); }},
      {"circle", {0, 0, 9, 9}, [](TCanvas& C, const TRect& R) { C.Ellipse(R); }},
      {"rounded rectangle", {1, 1, 13, 9}, [](TCanvas& C, const TRect& R) { C.RoundRect(R, 6, 4); }},
      {"rounded rectangle, round ends", {0, 1, 14, 7}, [](TCanvas& C, const TRect& R) { C.RoundRect(R, 6, 6); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A 16 by 12 bitmap is bigger than every box, so ink that falls outside a box has room to show
    // up in InkBounds.
    TBitmap bitmap(16, 12, TPixelFormat::pf32bit);
    Fill(bitmap, Background);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen().SetColor(PenColor);
    canvas.Brush().SetColor(BrushColor);
    k.draw(canvas, k.box);
    const TRect& r = k.box;

    EXPECT_EQ(Show(InkBounds(bitmap, Background)), Show(r)) << "touches all four sides, nothing outside";
    const std::vector<std::string> p = Picture(bitmap);
    std::string all;
    for (const auto& row : p) all += row;
    EXPECT_EQ(all.find('?'), std::string::npos) << "no blended pixels:\n" << Joined(p);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        // The mirror of x is taken inside the half-open box: for {1, 1, 12, 8}, x 1 maps to 1 + 12
        // - 1 - 1 = 11, the last column inside.
        const int mx = r.Left + r.Right - 1 - x, my = r.Top + r.Bottom - 1 - y;
        ASSERT_EQ(p[y][x], p[y][mx]) << "left-right symmetric at " << x << "," << y << "\n" << Joined(p);
        ASSERT_EQ(p[y][x], p[my][x]) << "top-bottom symmetric at " << x << "," << y << "\n" << Joined(p);
      }
    EXPECT_EQ(p[r.Top][r.Left], '.') << "corner untouched";
    // With an even width the integer middle is the right one of the two centre columns: for {2, 0,
    // 12, 10} it is (2 + 12) / 2 = 7, while the columns inside run from 2 to 11.
    EXPECT_EQ(p[r.Top][(r.Left + r.Right) / 2], 'P');
    EXPECT_EQ(p[(r.Top + r.Bottom) / 2][r.Left], 'P');
    EXPECT_EQ(p[(r.Top + r.Bottom) / 2][(r.Left + r.Right) / 2], 'B');
    // The outline is closed: walking in from any side meets the pen first.
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
      const size_t first = p[y].find_first_not_of('.');
      ASSERT_NE(first, std::string::npos);
      EXPECT_EQ(p[y][first], 'P') << "row " << y << "\n" << Joined(p);
    }
  }
}

TEST(CanvasShapes, DashedPenLeavesGapsAlongTheBorder) {
  TBitmap wide(60, 3, TPixelFormat::pf24bit);
  Fill(wide, Background);
  TCanvas& c = wide.Canvas();
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Pen().SetColor(PenColor);
  c.Pen().SetStyle(TPenStyle::psDot);
  // psDot begins at column 0 with three pen pixels followed by three gaps.
  c.Rectangle({0, 0, 60, 3});
  const std::string top = Mask(wide, PenColor)[0];
  EXPECT_EQ(top.substr(0, 12), "###...###...");
  c.Pen().SetStyle(TPenStyle::psDash);
  // The bitmap is filled again so the dots of the first rectangle cannot show through the gaps of
  // the dashed one.
  Fill(wide, Background);
  c.Rectangle({0, 0, 60, 3});
  // psDash gives 18 pen pixels and a 6-pixel gap, so the next dash starts at column 24.
  EXPECT_EQ(Mask(wide, PenColor)[0].substr(0, 26), std::string(18, '#') + std::string(6, '.') + "##");
}
