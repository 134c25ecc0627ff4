/*
 * Checks TScrollBox: when its bars appear and how much client room they take, how its range
 * follows the children, and how ScrollBy, positions, the wheel and the bar's arrows, track and
 * thumb move the children. The fixture shows a form with a 100 x 80 silver box at (10, 10), and
 * Child adds probes that paint past their edges so clipping at the client area and under the bars
 * can be seen. BoxPixel processes messages before reading, so each read follows the latest scroll.
 * Most numbers come from a client area of 98 x 78, less 16 for each bar shown.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/ui/ScrollBox.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

constexpr TColor BoxColour = clSilver;

// A shown white form of 240 x 160 with a 100 x 80 scroll box at (10, 10).
// With its 1-pixel frame the box's client area starts at (1, 1) and is at
// most 98 x 78; bars are 16 pixels thick.
class ScrollBoxTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Build();
  }

  // A new form and box; the earlier ones stay until the test ends.
  void Build() {
    Form = MakeForm(240, 160);
    Box = new TScrollBox(Form);
    Box->SetBounds(10, 10, 100, 80);
    Box->SetColor(BoxColour);
    Box->SetParent(Form);
    Form->Show();
    Window = &WindowOf(*Form);
  }

  // A child of the box that paints itself (and 20 pixels beyond its edges,
  // which the box must clip) in Colour.
  TProbe* Child(TRect Bounds, TColor Colour = clRed, const char* Name = "Child") {
    auto* p = new TProbe(Box, &Journal, Name, Bounds);
    p->SetColor(Colour);
    p->Overdraw = Colour;
    p->LogMoves = false;
    return p;
  }

  // A pixel of the box, in the box's coordinates.
  TColor BoxPixel(int X, int Y) {
    // Scrolling and layout changes paint through the message loop, so messages are processed
    // before each read.
    Application().ProcessMessages();
    return Window->Pixel(10 + X, 10 + Y);
  }

  TForm* Form = nullptr;
  TScrollBox* Box = nullptr;
  THeadlessWindow* Window = nullptr;
};

}  // namespace

// Worked case: a child 90 wide and 200 tall needs the vertical bar, which leaves 98 - 16 = 82 of
// width, so the child's right edge at 91 overflows and the horizontal bar comes too, leaving {1,
// 1, 83, 63}. A bar set invisible is not shown and takes no room however far the child overflows.
TEST_F(ScrollBoxTest, BarsShowOnlyWhenTheChildrenOverflowAndTakeRoomFromTheClientArea) {
  struct Case {
    const char* Name;
    TSize Child;  // placed at (1, 1)
    bool HorzVisible, VertVisible;
    bool HorzShown, VertShown;
    TRect Client;
  } cases[] = {
      {"everything fits", {50, 50}, true, true, false, false, {1, 1, 99, 79}},
      {"fits exactly", {98, 78}, true, true, false, false, {1, 1, 99, 79}},
      {"too tall", {50, 200}, true, true, false, true, {1, 1, 83, 79}},
      {"too tall, and the vertical bar makes it too wide", {90, 200}, true, true, true, true, {1, 1, 83, 63}},
      {"too wide, and the horizontal bar makes it too tall", {150, 70}, true, true, true, true, {1, 1, 83, 63}},
      {"too wide and tall, vertical bar hidden", {150, 200}, true, false, true, false, {1, 1, 99, 63}},
      {"too wide and tall, both bars hidden", {150, 200}, false, false, false, false, {1, 1, 99, 79}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Box->HorzScrollBar()->SetVisible(c.HorzVisible);
    Box->VertScrollBar()->SetVisible(c.VertVisible);
    // FromBounds takes a width and height, so each child starts at (1, 1).
    TProbe* child = Child(TRect::FromBounds(1, 1, c.Child.cx, c.Child.cy));
    EXPECT_EQ(Box->HorzScrollBar()->IsScrollBarVisible(), c.HorzShown);
    EXPECT_EQ(Box->VertScrollBar()->IsScrollBarVisible(), c.VertShown);
    EXPECT_EQ(Box->ClientRect(), c.Client);
    // Where the vertical bar goes: the bar when shown, otherwise whatever
    // lies there, never the child painted over a bar.
    const TColor atBar = BoxPixel(91, 40);
    if (c.VertShown) {
      EXPECT_NE(atBar, clRed);
      EXPECT_NE(atBar, BoxColour);
    } else {
      EXPECT_EQ(atBar, c.Child.cx + 1 > 91 ? clRed : BoxColour);
    }
    // Deleting the only child removes the overflow, so both bars go before the next case.
    delete child;
    EXPECT_FALSE(Box->VertScrollBar()->IsScrollBarVisible()) << "the bars go with the child";
    EXPECT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());
  }

  Box->HorzScrollBar()->SetVisible(true);
  Box->VertScrollBar()->SetVisible(true);
  // Without the frame the client area starts at (0, 0), and a 200-tall child brings only the
  // vertical bar, leaving 100 - 16 = 84 by 80.
  Box->SetBorderStyle(TBorderStyle::bsNone);
  Child({0, 0, 50, 200});
  EXPECT_EQ(Box->ClientRect(), (TRect{0, 0, 84, 80})) << "without a frame only the bar takes room";
  EXPECT_EQ(BoxPixel(0, 0), clRed);
}

// The range is measured from the client edge at 1: the lowest child ends at 201 and the widest at
// 161, giving 200 and 160. The wide child brings the horizontal bar too, so the page is 78 - 16 =
// 62 and the furthest position 138.
TEST_F(ScrollBoxTest, TheRangeIsTheChildrensExtentFromTheClientEdgeWithWhatIsScrolledAway) {
  Child({1, 1, 41, 31});
  Child({20, 60, 30, 201}, clBlue, "Low");
  Child({70, 5, 161, 15}, clGreen, "Wide");
  EXPECT_EQ(Box->HorzScrollBar()->Range(), 160);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 200);
  Box->VertScrollBar()->SetPosition(30);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 200) << "scrolling does not change the range";
  EXPECT_EQ(Box->VertScrollBar()->MaxPosition(), 200 - 62);

  // A range set by hand replaces the children's extent; set back to 0 with AutoScroll off, nothing
  // gives a range, so the bar hides and the position drops to 0.
  Box->VertScrollBar()->SetRange(500);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 500) << "a range set by hand wins";
  Box->VertScrollBar()->SetRange(0);
  Box->SetAutoScroll(false);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 0) << "without AutoScroll the children give no range";
  EXPECT_FALSE(Box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(Box->VertScrollBar()->Position(), 0);
}

TEST_F(ScrollBoxTest, ScrollByMovesEveryChildAndWhatIsPainted) {
  TProbe* a = Child({1, 1, 41, 31});
  TProbe* b = Child({50, 40, 60, 50}, clBlue, "B");
  EXPECT_EQ(BoxPixel(5, 5), clRed);
  // ScrollBy moves the children directly, A from (1, 1) to (11, 21), without touching the bars'
  // positions, and A's old place is repainted in the box colour.
  Box->ScrollBy(10, 20);
  EXPECT_EQ(a->BoundsRect(), (TRect{11, 21, 51, 51}));
  EXPECT_EQ(b->BoundsRect(), (TRect{60, 60, 70, 70}));
  EXPECT_EQ(Box->VertScrollBar()->Position(), 0) << "ScrollBy leaves the positions alone";
  EXPECT_EQ(BoxPixel(5, 5), BoxColour);
  EXPECT_EQ(BoxPixel(30, 40), clRed);
  EXPECT_EQ(BoxPixel(65, 65), clBlue);

  // Partly scrolled out, A is cut at the client area: the frame stays.
  Box->ScrollBy(-30, -30);
  // After (-30, -30) A sits at (-19, -9)-(21, 21), partly outside the client area; its overdraw is
  // cut at the client edge, so the frame pixel at x 0 keeps its shadow colour.
  EXPECT_EQ(a->BoundsRect(), (TRect{-19, -9, 21, 21}));
  EXPECT_EQ(BoxPixel(0, 5), ColorToRGB(clBtnShadow)) << "the frame";
  EXPECT_EQ(BoxPixel(1, 1), clRed);
  EXPECT_EQ(BoxPixel(25, 5), BoxColour) << "A paints nothing past its own right edge";

  Box->VertScrollBar()->SetVisible(false);
  Box->HorzScrollBar()->SetVisible(false);
  // With no bar on show ScrollBy still moves the children, A's top from -9 to -4.
  Box->ScrollBy(0, 5);
  EXPECT_EQ(a->Top(), -4) << "ScrollBy works with the bars hidden";
}

TEST_F(ScrollBoxTest, PositionsMoveTheChildrenAndStayWithinTheRange) {
  // The child's width of 50 fits, so only the vertical bar shows, the page is 78 and a 200-tall
  // child allows positions 0..122, with the child's top at 1 minus the position.
  TProbe* tall = Child({1, 1, 51, 201});
  TControlScrollBar& v = *Box->VertScrollBar();
  v.SetPosition(50);
  EXPECT_EQ(tall->Top(), -49);
  v.SetPosition(1000);
  EXPECT_EQ(v.Position(), 122) << "range 200 less the client height 78";
  EXPECT_EQ(tall->Top(), -121);
  // A box 150 tall has a client height of 148, so the furthest position shrinks to 200 - 148 = 52
  // and the position is clamped to it.
  Box->SetHeight(150);
  EXPECT_EQ(v.Position(), 52) << "a taller box has less to scroll";
  EXPECT_EQ(tall->Top(), -51);
  Box->SetHeight(80);

  // Back at height 80, a 100-tall child gives a range of 100 and a furthest position of 22, so 52
  // is pulled back to 22; at 60 tall the child fits in 78, the bar hides and the position returns
  // to 0.
  tall->SetHeight(100);
  EXPECT_EQ(v.Position(), 22) << "a shrinking range pulls the position back";
  EXPECT_EQ(tall->Top(), -21);
  tall->SetHeight(60);
  EXPECT_FALSE(v.IsScrollBarVisible());
  EXPECT_EQ(v.Position(), 0);
  EXPECT_EQ(tall->Top(), 1);

  tall->SetHeight(200);
  TProbe* low = Child({1, 150, 21, 170}, clBlue, "Low");
  // Low ends at 170; scrolling it into view puts its bottom on the client bottom at 79, a position
  // of 170 - 79 = 91. For a child taller than the page, ScrollInView shows its top.
  Box->ScrollInView(low);
  EXPECT_EQ(low->BoundsRect().Bottom, 79) << "scrolled just far enough to show its bottom edge";
  EXPECT_EQ(v.Position(), 91);
  Box->ScrollInView(tall);
  EXPECT_EQ(tall->Top(), 1) << "back up to the top of a control taller than the client area";
}

// A notch is a delta of 120 and moves one Increment, negative deltas scrolling down; partial
// deltas add up, so three of -60 give 8, one notch's step and not 12. Steps clamp to 0..122, and
// with the bar hidden the box stays put and the form's OnMouseWheel gets the wheel.
TEST_F(ScrollBoxTest, TheWheelScrollsByIncrementWhenTheBarIsOnShow) {
  int formWheels = 0;
  Form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++formWheels; };
  TProbe* tall = Child({1, 1, 51, 201});
  struct Case {
    const char* Name;
    bool VertVisible;
    int Increment;
    std::vector<int> Deltas;
    int Position;
    int ReachesForm;
  } cases[] = {
      {"one notch down", true, 8, {-120}, 8, 0},
      {"two notches of a larger step", true, 25, {-240}, 50, 0},
      {"half notches add up", true, 8, {-60, -60, -60}, 8, 0},
      {"up at the top stays there", true, 8, {120}, 0, 0},
      {"past the end stops there", true, 100, {-240}, 122, 0},
      {"a hidden bar leaves the wheel to the parent", false, 8, {-120}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    formWheels = 0;
    Box->VertScrollBar()->SetVisible(c.VertVisible);
    Box->VertScrollBar()->SetIncrement(c.Increment);
    // Each case starts at the top with its own increment, so the cases do not depend on one
    // another.
    Box->VertScrollBar()->SetPosition(0);
    for (int delta : c.Deltas) Window->Wheel(delta, 30, 30);
    EXPECT_EQ(Box->VertScrollBar()->Position(), c.Position);
    EXPECT_EQ(tall->Top(), 1 - c.Position);
    EXPECT_EQ(formWheels, c.ReachesForm);
    Box->VertScrollBar()->SetVisible(true);
  }
}

TEST_F(ScrollBoxTest, TheBarsArrowsTrackAndThumbScroll) {
  // Only the vertical bar shows: x 83..99, arrows at y 1..17 and 63..79,
  // the track between. Range 200 over a page of 78 gives a thumb of 17 and
  // 29 pixels to move it in for positions 0..122. The child reaches under
  // the bar.
  Box->HorzScrollBar()->SetVisible(false);
  TProbe* tall = Child({1, 1, 96, 201});
  TControlScrollBar& v = *Box->VertScrollBar();
  ASSERT_TRUE(v.IsScrollBarVisible());
  ASSERT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());
  // Form x 101 is box x 91, inside the bar's span 83..99.
  const int x = 10 + 91;
  struct Step {
    const char* Name;
    int Y;  // in the box
    int Position;
  } steps[] = {
      {"the down arrow", 70, 8},
      {"the down arrow again", 70, 16},
      {"the up arrow", 5, 8},
      {"the track below the thumb", 60, 86},
      {"the track above the thumb", 18, 8},
  };
  // Each click starts from the previous step's position: the arrows go 0, 8, 16, 8 by the
  // increment of 8, then the track clicks reach 86 and return to 8.
  for (const Step& s : steps) {
    Window->Click(x, 10 + s.Y);
    EXPECT_EQ(v.Position(), s.Position) << s.Name;
  }
  EXPECT_EQ(tall->Top(), 1 - 8);
  // The child reaches under the bar at x 91, yet the presses went to the bar only.
  EXPECT_EQ(Journal.Take().find("Child:down"), std::string::npos) << "the child under the bar gets no press";

  // With tracking the position follows the thumb during the drag, 10 of 29 pixels giving 10 * 122
  // / 29 = 42; without it the position waits for the release. Either way a drag of 29 pixels ends
  // at 122, even with the mouse 40 pixels right of the bar.
  for (bool tracking : {false, true}) {
    SCOPED_TRACE(tracking ? "tracking" : "not tracking");
    v.SetPosition(0);
    v.SetTracking(tracking);
    // The thumb lies at 17..34; take it 3 pixels down and drag it to the end.
    Window->Press(TMouseButton::mbLeft, x, 10 + 20);
    Window->MoveMouse(x, 10 + 20 + 10);
    EXPECT_EQ(v.Position(), tracking ? 42 : 0) << "10 of 29 pixels";
    Window->MoveMouse(x + 40, 10 + 20 + 29);
    EXPECT_EQ(v.Position(), tracking ? 122 : 0) << "the mouse may leave the bar sideways";
    Window->Release(TMouseButton::mbLeft, x + 40, 10 + 20 + 29);
    EXPECT_EQ(v.Position(), 122);
    EXPECT_EQ(tall->Top(), 1 - 122);
  }
}

TEST_F(ScrollBoxTest, AThickerOrThinnerBarLaysTheAlignedChildrenOutAgain) {
  // The tall child brings the vertical bar; the one along the top stretches
  // to the client area's width, whatever the bar's thickness.
  Box->HorzScrollBar()->SetVisible(false);
  Child({1, 30, 21, 231}, clBlue, "Tall");
  TProbe* top = Child({0, 0, 10, 20});
  top->SetAlign(TAlign::alTop);
  ASSERT_TRUE(Box->VertScrollBar()->IsScrollBarVisible());
  // A 16-pixel bar leaves the client right edge at 99 - 16 = 83, so the top-aligned child spans
  // 1..83.
  EXPECT_EQ(top->BoundsRect(), (TRect{1, 1, 83, 21}));

  // A standalone bar copied from the box's and made 40 thick; once assigned to the box it leaves a
  // client right of 99 - 40 = 59, as sizes 30 and 10 leave 69 and 89.
  TControlScrollBar wide;
  wide.Assign(Box->VertScrollBar());
  wide.SetSize(40);
  struct Step {
    const char* Name;
    std::function<void()> Change;
    int Right;  // of the client area and of the child along the top
  } steps[] = {
      {"a thicker bar", [&] { Box->VertScrollBar()->SetSize(30); }, 69},
      {"a thinner bar", [&] { Box->VertScrollBar()->SetSize(10); }, 89},
      {"a bar assigned from another", [&] { Box->SetVertScrollBar(&wide); }, 59},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Change();
    EXPECT_EQ(Box->ClientRect().Right, s.Right);
    EXPECT_EQ(top->BoundsRect(), (TRect{1, 1, s.Right, 21}));
    // The child's last column is red and the next is the bar, so the child was laid out again
    // rather than painted under the bar.
    EXPECT_EQ(BoxPixel(s.Right - 1, 10), clRed);
    EXPECT_NE(BoxPixel(s.Right, 10), clRed) << "the bar, not the child";
  }
}

TEST_F(ScrollBoxTest, HugeStepsAndRangesStopAtTheEnds) {
  // The vertical bar as in TheBarsArrowsTrackAndThumbScroll: arrows at y
  // 1..17 and 63..79, x 83..99.
  Box->HorzScrollBar()->SetVisible(false);
  Child({1, 1, 96, 201});
  TControlScrollBar& v = *Box->VertScrollBar();
  const int x = 10 + 91;
  // With an increment of INT_MAX each arrow click or notch must stop at 0 or 122 and not step past
  // the ends.
  v.SetIncrement(INT_MAX);
  Window->Click(x, 10 + 70);
  EXPECT_EQ(v.Position(), 122) << "the down arrow";
  Window->Click(x, 10 + 70);
  EXPECT_EQ(v.Position(), 122) << "the down arrow at the end";
  Window->Wheel(120, 30, 30);
  EXPECT_EQ(v.Position(), 0) << "a notch up";
  Window->Wheel(-3 * 120, 30, 30);
  EXPECT_EQ(v.Position(), 122) << "three notches down";

  // With a range far beyond the pixels of the track, dragging the thumb
  // well past the track's end still reaches the end of the range.
  v.SetRange(2'000'000'000);
  v.SetPosition(0);
  // With 2,000,000,000 positions over 29 pixels of thumb travel, the mouse at y 410, far below the
  // track's end at 63, must still land exactly on MaxPosition.
  v.SetTracking(true);
  Window->Press(TMouseButton::mbLeft, x, 10 + 20);
  Window->MoveMouse(x, 10 + 400);
  EXPECT_EQ(v.Position(), v.MaxPosition());
  Window->Release(TMouseButton::mbLeft, x, 10 + 400);
  EXPECT_EQ(v.Position(), v.MaxPosition());
}

TEST_F(ScrollBoxTest, ThePositionIsClampedStoredAndFollowedByTheChildrenOnlyWhenItChanges) {
  struct Row {
    const char* Name;
    int From, To;  // the position before and the one set
    int Expected;  // the position after
  } rows[] = {
      {"within the range", 0, 50, 50},
      {"past the end stops at the end", 0, 1000, 122},
      {"below zero stops at zero", 50, -10, 0},
      {"no change", 50, 50, 50},
      {"past the end while at the end is no change", 122, 500, 122},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row gets a fresh form and box, so the position and paint count start from the row's own
    // From.
    Build();
    TProbe* tall = Child({1, 1, 51, 201});
    TControlScrollBar& v = *Box->VertScrollBar();
    v.SetPosition(row.From);
    // Processed before the count is taken so the first position's repaint is not counted as the
    // second's.
    Application().ProcessMessages();
    const int painted = Form->PaintCount();
    v.SetPosition(row.To);
    Application().ProcessMessages();
    EXPECT_EQ(v.Position(), row.Expected);
    EXPECT_EQ(tall->Top(), 1 - row.Expected) << "the child is where the position puts it";
    // A repaint is expected only when the clamped position differs from From: 122 set to 500
    // clamps back to 122 and paints nothing.
    EXPECT_EQ(Form->PaintCount(), painted + (row.Expected != row.From ? 1 : 0)) << "repainted only for a change";
  }
}

// Position 50 is read before Tall exists, when the box has no range yet; it is kept, and Tall's
// stored top of -49, already 1 - 50, is not moved again. Later positions move Tall from there: 0
// brings it to 1 and 20 to -19.
TEST_F(ScrollBoxTest, AStoredPositionComesWithChildrenStoredWhereItPutThem) {
  TForm* stored = NewForm<TForm>(nullptr,
                                 "object StoredForm: TForm\n"
                                 "  object Box: TScrollBox\n"
                                 "    Left = 10\n"
                                 "    Top = 10\n"
                                 "    Width = 100\n"
                                 "    Height = 80\n"
                                 "    VertScrollBar.Position = 50\n"
                                 "    object Tall: TPanel\n"
                                 "      Left = 1\n"
                                 "      Top = -49\n"
                                 "      Width = 50\n"
                                 "      Height = 200\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n");
  Forms.emplace_back(stored);
  auto* box = dynamic_cast<TScrollBox*>(stored->FindComponent("Box"));
  TControl* tall = dynamic_cast<TControl*>(stored->FindComponent("Tall"));
  ASSERT_TRUE(box && tall);
  TControlScrollBar& v = *box->VertScrollBar();
  EXPECT_EQ(v.Position(), 50) << "kept while loading, before the child made the range";
  EXPECT_EQ(tall->Top(), -49) << "and the child stays where it was stored";
  v.SetPosition(0);
  EXPECT_EQ(tall->Top(), 1) << "a later position moves the child from there";
  v.SetPosition(20);
  EXPECT_EQ(tall->Top(), -19);
}
