/*
 * Checks how a shown form composes its control tree into a headless window: children in z order,
 * each clipped to its own bounds and its parents', graphic controls drawn onto their parent, and
 * invalidations gathered into one compose per pass of the message loop. The fixture builds a form
 * with four probes that paint past their edges in their own colour, so a clip that fails shows up
 * as a stray colour at a probed pixel. Tests read pixels through THeadlessWindow and count
 * composes with PaintCount, while LastComposed and LastChanged give the areas of the latest pass.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/graphics/PngImage.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A white form of 100 x 60 with A (red) under B (blue), both drawing 20
// pixels past their edges, and a panel P (green) whose child C (yellow)
// sticks out of it.
class PaintTest : public UITest {
 protected:
  // Build leaves the form hidden; tests show it when they need pixels, and
  // AHiddenFormDoesNotCompose needs it to start hidden.
  void SetUp() override {
    UITest::SetUp();
    Build();
  }

  // A new form with its probes; the earlier ones stay until the test ends.
  void Build() {
    Form = MakeForm(100, 60);
    A = Probe(Form, "A", {10, 10, 40, 30}, clRed);
    B = Probe(Form, "B", {30, 20, 60, 50}, clBlue);
    P = Probe(Form, "P", {70, 10, 90, 30}, clLime);
    // C's bounds are in P's coordinates, so it spans (80, 20)-(110, 50) on the form, but P ends at
    // (90, 30) and only (80, 20)-(90, 30) of C can show.
    C = Probe(P, "C", {10, 10, 40, 40}, clYellow);
  }

  // Overdraw matches the fill colour, so anything a probe paints beyond its edges reads as the
  // probe's own colour wherever a clip fails.
  TProbe* Probe(TWinControl* Parent, const char* Name, TRect Bounds, TColor Colour) {
    auto* p = new TProbe(Parent, nullptr, Name, Bounds);
    p->SetColor(Colour);
    p->Overdraw = Colour;
    return p;
  }

  TForm* Form = nullptr;
  TProbe *A, *B, *P, *C;
};

}  // namespace

// Rects are left, top, right, bottom with right and bottom exclusive: B ends at x 60, so (60, 45)
// is already white, and (9, 15) just left of A shows A's overdraw was cut.
TEST_F(PaintTest, ChildrenPaintInZOrderClippedToThemselvesAndTheirParents) {
  Form->Show();
  THeadlessWindow& window = WindowOf(*Form);
  struct Probe {
    const char* Where;
    TPoint At;
    TColor Expected;
  } probes[] = {
      {"the form around them", {2, 2}, clWhite},
      {"A alone", {15, 15}, clRed},
      {"B over A", {35, 25}, clBlue},
      {"B alone", {55, 45}, clBlue},
      {"just outside A, where it overdraws", {9, 15}, clWhite},
      {"just outside B", {60, 45}, clWhite},
      {"P", {75, 15}, clLime},
      {"C inside P", {85, 25}, clYellow},
      {"C outside P", {85, 35}, clWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(window.Pixel(p.At.X, p.At.Y), p.Expected) << p.Where;

  // Bringing to front and hiding only mark areas; the pixels change once ProcessMessages runs the
  // compose.
  A->BringToFront();
  Application().ProcessMessages();
  EXPECT_EQ(window.Pixel(35, 25), clRed) << "A is on top now";
  P->Hide();
  Application().ProcessMessages();
  EXPECT_EQ(window.Pixel(85, 25), clWhite) << "a hidden panel hides its children";
}

// G at (2, 2)-(6, 6) inside P at (70, 10) covers (72, 12)-(76, 16) on the form; (76, 13) and (71,
// 13) are the first pixels past its right and left edges and show P's lime.
TEST_F(PaintTest, AGraphicControlPaintsOnItsParentAtItsPlace) {
  auto* g = new TGraphicProbe(P, nullptr, "G", {2, 2, 6, 6});
  g->SetColor(clBlack);
  Form->Show();
  THeadlessWindow& window = WindowOf(*Form);
  EXPECT_EQ(window.Pixel(73, 13), clBlack);
  EXPECT_EQ(window.Pixel(76, 13), clLime);
  EXPECT_EQ(window.Pixel(71, 13), clLime);
}

// Show composes once; twelve invalidations and a colour change only mark areas, the next
// ProcessMessages composes them in one pass, and a second pass finds nothing left.
TEST_F(PaintTest, ManyInvalidationsCostOneCompose) {
  Form->Show();
  THeadlessWindow& window = WindowOf(*Form);
  const int shown = Form->PaintCount();
  EXPECT_EQ(shown, 1);
  for (int i = 0; i < 3; ++i)
    for (TProbe* p : {A, B, P, C}) p->Invalidate();
  A->SetColor(clGreen);
  A->Overdraw = clGreen;
  EXPECT_EQ(Form->PaintCount(), shown) << "painting waits for the message loop";
  EXPECT_EQ(window.Pixel(15, 15), clRed);
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), shown + 1);
  EXPECT_EQ(window.Pixel(15, 15), clGreen);
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), shown + 1) << "nothing more to paint";

  B->SetColor(clBlack);
  B->Overdraw = clBlack;
  // Repaint composes at once and reports only B's bounds (30, 20)-(60, 50) as changed, though B's
  // black overdraw reaches 20 pixels further.
  B->Repaint();
  EXPECT_EQ(Form->PaintCount(), shown + 2) << "Repaint paints at once";
  EXPECT_EQ(window.Pixel(55, 45), clBlack);
  EXPECT_EQ(window.LastChanged(), std::vector<TRect>{B->BoundsRect()})
      << "only the control's area is said to have changed";
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), shown + 2) << "and leaves nothing for the loop";
}

// Invalidating before the first Show and after Hide composes nothing; the one compose counted is
// the one Show makes.
TEST_F(PaintTest, AHiddenFormDoesNotCompose) {
  A->Invalidate();
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), 0);
  Form->Show();
  Form->Hide();
  A->Invalidate();
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), 1);
}

// P is 20 x 20, so drawn at (5, 5) it fills bitmap pixels 5..24; C starts 10 pixels into P and is
// cut at P's edge, so (20, 20) is yellow and (26, 26) keeps the black fill.
TEST_F(PaintTest, PaintToDrawsTheControlTreeOnAnyCanvas) {
  TBitmap bitmap(40, 40);
  bitmap.Canvas().Brush().SetColor(clBlack);
  bitmap.Canvas().FillRect({0, 0, 40, 40});
  P->PaintTo(bitmap.Canvas(), 5, 5);
  EXPECT_EQ(ColorToRGB(bitmap.Canvas().Pixels(6, 6)), clLime);
  EXPECT_EQ(ColorToRGB(bitmap.Canvas().Pixels(20, 20)), clYellow);
  EXPECT_EQ(ColorToRGB(bitmap.Canvas().Pixels(26, 26)), clBlack) << "nothing past the panel";
}

TEST_F(PaintTest, AScreenshotIsThePresentedFrameAsPng) {
  Form->Show();
  const std::string path = ::testing::TempDir() + "ui-screenshot.png";
  ASSERT_TRUE(WindowOf(*Form).SaveScreenshot(path));
  TPngImage png;
  png.LoadFromFile(path);
  // Removed before the size assertions, so a failing ASSERT, which leaves the test, still leaves
  // no file behind.
  std::remove(path.c_str());
  ASSERT_EQ(png.Width(), 100);
  ASSERT_EQ(png.Height(), 60);
  TRgba pixel = png.Pixel(35, 25);
  EXPECT_EQ(pixel.R, 0);
  EXPECT_EQ(pixel.B, 255);
  EXPECT_EQ(pixel.A, 255);
}

TEST_F(PaintTest, AFreedControlLeavesNothingBehindOnTheForm) {
  Form->Show();
  THeadlessWindow& window = WindowOf(*Form);
  delete B;
  Application().ProcessMessages();
  EXPECT_EQ(window.Pixel(35, 25), clRed) << "A shows again where B lay over it";
  EXPECT_EQ(window.Pixel(55, 45), clWhite);
  delete P;  // and C with it
  Application().ProcessMessages();
  EXPECT_EQ(window.Pixel(75, 15), clWhite);
  EXPECT_EQ(window.Pixel(85, 25), clWhite);
}

namespace {

// Sums the areas without merging overlaps; two 8 x 16 rects give 2 * 128 = 256.
int Pixels(const std::vector<TRect>& Rects) {
  int n = 0;
  for (const TRect& r : Rects) n += r.Width() * r.Height();
  return n;
}

}  // namespace

// Parts map from control to form coordinates and are cut to the control and its parents. For A at
// (10, 10), {20, 0, 40, 8} maps to (30, 10)-(50, 18) and is cut at A's right edge 40, while {40,
// 0, 50, 10} starts on that edge and leaves nothing. For C at (80, 20), {5, 5, 20, 20} maps to
// (85, 25)-(100, 40) and is cut at P's corner (90, 30).
TEST_F(PaintTest, APartOfAControlIsComposedAndPresentedAloneClippedToTheControlAndItsParents) {
  struct Row {
    const char* Name;
    char Control;  // A or C
    bool Hidden;
    TRect Part;                   // in the control's coordinates
    std::vector<TRect> Composed;  // in the form's
  } rows[] = {
      {"a thumb inside the control", 'A', false, {4, 2, 12, 18}, {{14, 12, 22, 28}}},
      {"partly past its edge", 'A', false, {20, 0, 40, 8}, {{30, 10, 40, 18}}},
      {"wholly outside it", 'A', false, {40, 0, 50, 10}, {}},
      {"past its parent's edge", 'C', false, {5, 5, 20, 20}, {{85, 25, 90, 30}}},
      {"on a hidden control", 'A', true, {0, 0, 8, 8}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();  // a fresh form for each row
    Form->Show();
    THeadlessWindow& window = WindowOf(*Form);
    TProbe* target = row.Control == 'A' ? A : C;
    if (row.Hidden) {
      target->Hide();
      Application().ProcessMessages();
    }
    // What the control paints from now on, without marking anything itself.
    target->Overdraw = clBlack;
    // Counted after Show and any Hide are processed, so only the compose the invalidation causes
    // is measured.
    const int painted = Form->PaintCount();
    target->Invalidate(row.Part);
    Application().ProcessMessages();
    if (row.Composed.empty()) {
      EXPECT_EQ(Form->PaintCount(), painted) << "nothing to compose";
      continue;
    }
    EXPECT_EQ(Form->PaintCount(), painted + 1);
    EXPECT_EQ(Form->LastComposed(), row.Composed);
    EXPECT_EQ(window.LastChanged(), row.Composed) << "the same areas are presented";
    const TRect area = row.Composed.front();
    EXPECT_EQ(window.Pixel(area.Left, area.Top), clBlack);
    EXPECT_EQ(window.Pixel(area.Right - 1, area.Bottom - 1), clBlack);
    EXPECT_NE(window.Pixel(area.Left - 1, area.Top), clBlack) << "nothing left of the part was painted again";
    EXPECT_NE(window.Pixel(area.Left, area.Bottom), clBlack) << "nor below it";
  }
}

// Near at (10, 10) and Far at (250, 150) each get an 8 x 16 part, (10, 10)-(18, 26) and (280,
// 170)-(288, 186); one pass composes both as separate areas, 256 pixels in all rather than one
// rectangle spanning the form.
TEST_F(UITest, TwoFarApartPartsAreComposedAsTwoSmallAreas) {
  TForm* form = MakeForm(300, 200);
  auto* near = new TProbe(form, nullptr, "Near", {10, 10, 50, 50});
  auto* far = new TProbe(form, nullptr, "Far", {250, 150, 290, 190});
  for (TProbe* p : {near, far}) p->Overdraw = clRed;
  form->Show();
  THeadlessWindow& window = WindowOf(*form);
  // Switched to blue after the first compose without marking, so only the invalidated parts turn
  // blue and the rest of each control stays red.
  for (TProbe* p : {near, far}) p->Overdraw = clBlue;
  const int painted = form->PaintCount();
  // A thumb's step in each, as two animations at opposite corners make.
  near->Invalidate({0, 0, 8, 16});
  far->Invalidate({30, 20, 38, 36});
  Application().ProcessMessages();
  EXPECT_EQ(form->PaintCount(), painted + 1) << "one pass for both";
  const std::vector<TRect> expected{{10, 10, 18, 26}, {280, 170, 288, 186}};
  EXPECT_EQ(form->LastComposed(), expected);
  EXPECT_EQ(window.LastChanged(), expected);
  EXPECT_EQ(Pixels(form->LastComposed()), 2 * 8 * 16) << "not the window between them";
  EXPECT_EQ(window.Pixel(10, 10), clBlue);
  EXPECT_EQ(window.Pixel(287, 185), clBlue);
  EXPECT_EQ(window.Pixel(30, 30), clRed) << "the rest of each control stays as it was";
  EXPECT_EQ(window.Pixel(260, 160), clRed);
}
