/*
 * Checks how TPanel paints its bevels, border, background and caption, where aligned children sit
 * inside its edges, and how a stored panel is read. The fixture makes a navy form with a 100 x 50
 * panel P at (10, 10); Shown shows the form once and pumps messages so pixels are read after
 * pending paints. Ink finds the bounding box of non-background pixels, letting the caption tests
 * compare where text landed without knowing the font. Each test sets P's properties and then reads
 * pixels or bounds.
 */
#include <gtest/gtest.h>

#include "platform/ui/Panel.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

constexpr TColor FormColour = clNavy;

// A shown navy form of 220 x 100 with a panel P at (10, 10)-(110, 60).
class PanelTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Form = MakeForm(220, 100);
    Form->SetColor(FormColour);
    P = new TPanel(Form);
    // SetBounds takes left, top, width and height, giving (10, 10)-(110, 60) on the form.
    P->SetBounds(10, 10, 100, 50);
    P->SetParent(Form);
  }

  // Can be called again after each change: it shows the form only the first time but always
  // processes messages, so the latest changes are painted before pixels are read.
  THeadlessWindow& Shown() {
    if (!Form->Visible()) Form->Show();
    Application().ProcessMessages();
    return WindowOf(*Form);
  }

  // The smallest rectangle (form pixels) holding every pixel of Area that
  // is not Background; empty when there is none.
  static TRect Ink(const THeadlessWindow& Window, const TRect& Area, TColor Background) {
    // Starts inverted, with right and bottom as its left and top, so the first hit shrinks it to
    // that pixel: a lone ink pixel at (20, 30) gives {20, 30, 21, 31}.
    TRect ink{Area.Right, Area.Bottom, Area.Left, Area.Top};
    for (int y = Area.Top; y < Area.Bottom; ++y)
      for (int x = Area.Left; x < Area.Right; ++x)
        if (Window.Pixel(x, y) != Background) {
          ink.Left = std::min(ink.Left, x);
          ink.Top = std::min(ink.Top, y);
          ink.Right = std::max(ink.Right, x + 1);
          ink.Bottom = std::max(ink.Bottom, y + 1);
        }
    // With no hit the rect stays inverted, counts as empty, and a plain empty TRect is returned.
    return ink.IsEmpty() ? TRect{} : ink;
  }

  TForm* Form = nullptr;
  TPanel* P = nullptr;
};

}  // namespace

// Layers go from the outside in: a raised outer bevel of 2 (light top and left, dark bottom and
// right), then 3 pixels of border in the panel colour at offsets 2..4, then a lowered inner bevel
// from offset 5 with the shades swapped. ParentBackground is off so border and inside show yellow
// rather than navy.
TEST_F(PanelTest, EdgesAndBorderArePaintedFromTheOutsideIn) {
  P->SetParentBackground(false);
  P->SetColor(clYellow);
  P->SetBevelOuter(TBevelCut::bvRaised);
  P->SetBevelInner(TBevelCut::bvLowered);
  P->SetBevelWidth(2);
  P->SetBorderWidth(3);
  THeadlessWindow& window = Shown();
  const TColor light = ColorToRGB(clBtnHighlight);
  const TColor dark = ColorToRGB(clBtnShadow);
  // Offsets from the panel's top-left corner at (10, 10), which is 100 x 50.
  struct Probe {
    const char* Where;
    TPoint At;
    TColor Expected;
  } probes[] = {
      {"outer edge, top", {50, 0}, light},
      {"outer edge, its second ring", {50, 1}, light},
      {"outer edge, left", {0, 25}, light},
      {"outer edge, bottom", {50, 49}, dark},
      {"outer edge, right", {99, 25}, dark},
      {"outer edge, right's second ring", {98, 25}, dark},
      {"border, top", {50, 2}, clYellow},
      {"border, its last pixel", {50, 4}, clYellow},
      {"inner edge, top (lowered)", {50, 5}, dark},
      {"inner edge, bottom (lowered)", {50, 44}, light},
      {"inner edge, left", {6, 25}, dark},
      {"inside", {50, 25}, clYellow},
      {"just outside the panel", {50, 50}, FormColour},
  };
  // Offsets are added to the panel's corner at (10, 10) to read form pixels.
  for (const Probe& p : probes) EXPECT_EQ(window.Pixel(10 + p.At.X, 10 + p.At.Y), p.Expected) << p.Where;
}

// Inset is the outer bevel's width unless it is bvNone, plus the border, plus the inner bevel's
// width: 1 for one raised edge of 1, 2 + 2 for two edges of 2, 3 + 2 for a bvSpace edge of 3 and a
// border of 2, 2 + 3 + 2 for two edges and a border of 3.
TEST_F(PanelTest, AlignedChildrenSitInsideTheEdgesAndTheBorder) {
  auto* client = new TProbe(P, nullptr, "Client", {0, 0, 10, 10});
  client->SetAlign(TAlign::alClient);
  auto* top = new TProbe(P, nullptr, "Top", {0, 0, 10, 8});
  top->SetAlign(TAlign::alTop);
  struct Case {
    TBevelCut Outer;
    TBevelCut Inner;
    int BevelWidth;
    int BorderWidth;
    int Inset;
  } cases[] = {
      {TBevelCut::bvNone, TBevelCut::bvNone, 1, 0, 0},      {TBevelCut::bvRaised, TBevelCut::bvNone, 1, 0, 1},
      {TBevelCut::bvRaised, TBevelCut::bvLowered, 2, 0, 4}, {TBevelCut::bvSpace, TBevelCut::bvNone, 3, 2, 5},
      {TBevelCut::bvLowered, TBevelCut::bvRaised, 2, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inset " << c.Inset);
    P->SetBevelOuter(c.Outer);
    P->SetBevelInner(c.Inner);
    P->SetBevelWidth(c.BevelWidth);
    P->SetBorderWidth(c.BorderWidth);
    // The top child keeps its height of 8 across the inner width; the client child takes what is
    // left below it.
    EXPECT_EQ(top->BoundsRect(), (TRect{c.Inset, c.Inset, 100 - c.Inset, c.Inset + 8}));
    EXPECT_EQ(client->BoundsRect(), (TRect{c.Inset, c.Inset + 8, 100 - c.Inset, 50 - c.Inset}));
    EXPECT_EQ(P->ClientRect(), (TRect{0, 0, 100, 50})) << "the edges are inside the client area";
  }
  // Resized to 120 x 70 with the last inset of 7 still set, the client child spans 7..113 across
  // and 15..63 down, 15 being 7 plus the top child's 8.
  P->SetBounds(10, 10, 120, 70);
  EXPECT_EQ(client->BoundsRect(), (TRect{7, 15, 113, 63})) << "a resize keeps them inside";
}

// Inner at (10, 10) inside P covers (20, 20)-(50, 50) on the form, so onP lies on P outside Inner
// and onInner on Inner; with ParentBackground on, Inner shows the form's colour through both
// panels.
TEST_F(PanelTest, WithParentBackgroundTheSurfaceShowsTheParentsColour) {
  P->SetColor(clYellow);
  P->SetBevelOuter(TBevelCut::bvNone);
  auto* inner = new TPanel(P);
  inner->SetBounds(10, 10, 30, 30);
  inner->SetParent(P);
  inner->SetColor(clLime);
  inner->SetBevelOuter(TBevelCut::bvNone);
  THeadlessWindow& window = Shown();
  const TPoint onP{15, 15};
  const TPoint onInner{35, 35};
  EXPECT_TRUE(P->ParentBackground()) << "on by default";
  EXPECT_EQ(window.Pixel(onP.X, onP.Y), FormColour);
  EXPECT_EQ(window.Pixel(onInner.X, onInner.Y), FormColour) << "a panel on such a panel looks further up";

  Form->SetColor(clMaroon);
  EXPECT_EQ(Shown().Pixel(onInner.X, onInner.Y), clMaroon) << "it follows the parent's colour as it changes";

  P->SetParentBackground(false);
  // Called to process the pending paint before pixels are read through window.
  Shown();
  EXPECT_EQ(window.Pixel(onP.X, onP.Y), clYellow);
  // Now that P paints its own yellow, Inner, still on ParentBackground, shows P's yellow instead
  // of the form's colour.
  EXPECT_EQ(window.Pixel(onInner.X, onInner.Y), clYellow);
  inner->SetParentBackground(false);
  Shown();
  EXPECT_EQ(window.Pixel(onInner.X, onInner.Y), clLime);
}

TEST_F(PanelTest, TheCaptionIsPlacedByItsAlignments) {
  P->SetBounds(10, 10, 200, 80);
  P->SetParentBackground(false);
  P->SetColor(clWhite);
  P->SetBevelOuter(TBevelCut::bvNone);
  P->Font()->SetColor(clBlack);
  P->SetCaption("Caption");
  const TRect panel{10, 10, 210, 90};
  THeadlessWindow& window = Shown();

  // The panel spans (10, 10)-(210, 90), centred at (110, 50); the default caption's ink must
  // centre within 2 pixels across and 3 down.
  const TRect centred = Ink(window, panel, clWhite);
  ASSERT_FALSE(centred.IsEmpty()) << "the caption is drawn by default";
  EXPECT_NEAR((centred.Left + centred.Right) / 2.0, 110, 2);
  EXPECT_NEAR((centred.Top + centred.Bottom) / 2.0, 50, 3);

  struct Case {
    TAlignment Across;
    TVerticalAlignment Down;
    const char* Where;
  } cases[] = {
      {TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop, "top left"},
      {TAlignment::taRightJustify, TVerticalAlignment::taAlignBottom, "bottom right"},
      {TAlignment::taCenter, TVerticalAlignment::taAlignBottom, "bottom centre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    P->SetAlignment(c.Across);
    P->SetVerticalAlignment(c.Down);
    const TRect ink = Ink(Shown(), panel, clWhite);
    ASSERT_FALSE(ink.IsEmpty());
    // Alignment only moves the text, so the ink keeps its width; left or right alignment leaves
    // under 6 pixels to that edge, top or bottom under 8.
    EXPECT_EQ(ink.Width(), centred.Width()) << "the same text, only moved";
    if (c.Across == TAlignment::taLeftJustify) {
      EXPECT_LT(ink.Left - panel.Left, 6);
    } else if (c.Across == TAlignment::taRightJustify) {
      EXPECT_LT(panel.Right - ink.Right, 6);
    } else {
      EXPECT_EQ(ink.Left, centred.Left);
    }
    if (c.Down == TVerticalAlignment::taAlignTop) {
      EXPECT_LT(ink.Top - panel.Top, 8);
    } else {
      EXPECT_LT(panel.Bottom - ink.Bottom, 8);
    }
  }

  P->SetShowCaption(false);
  EXPECT_TRUE(Ink(Shown(), panel, clWhite).IsEmpty()) << "ShowCaption off draws no caption";
}

TEST_F(PanelTest, StoredPanelsAreReadWithTheirEdges) {
  TForm* stored = NewForm<TForm>(nullptr,
                                 "object StoredForm: TForm\n"
                                 "  object Panel1: TPanel\n"
                                 "    Left = 4\n"
                                 "    Top = 4\n"
                                 "    Width = 60\n"
                                 "    Height = 40\n"
                                 "    BevelInner = bvLowered\n"
                                 "    BorderWidth = 2\n"
                                 "    ParentBackground = False\n"
                                 "    object Inner: TPanel\n"
                                 "      Align = alClient\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n");
  Forms.emplace_back(stored);
  auto* panel = dynamic_cast<TPanel*>(stored->FindComponent("Panel1"));
  auto* inner = dynamic_cast<TPanel*>(stored->FindComponent("Inner"));
  ASSERT_TRUE(panel && inner);
  EXPECT_EQ(panel->BevelInner(), TBevelCut::bvLowered);
  EXPECT_EQ(panel->BevelOuter(), TBevelCut::bvRaised) << "unstored properties keep their defaults";
  EXPECT_FALSE(panel->ParentBackground());
  // The stored panel is 60 x 40 with a lowered inner edge, the default raised outer edge and a
  // border of 2; the expected inset of 4 leaves one pixel for each edge.
  EXPECT_EQ(inner->BoundsRect(), (TRect{4, 4, 56, 36}));
}
