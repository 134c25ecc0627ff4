// The toolkit's scroll box with the mixer's list in it: rows of 83 pixels
// with 20 above each. Its ranges, the wheel's smooth steps, dragging its
// bar, the frame after every kind of scroll against a full composition, the
// strip a step repaints, and theme changes that reach the rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FormReader.h"
#include "platform/ui/Margins.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/ScrollBoxScrollBar.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

constexpr int RowHeight = 83;
constexpr int RowGap = 20;
// The box's bar column and what the vertical bar's range is measured against.
constexpr int BarWidth = 12;

// A row colour of its own for each index, so that pixels tell rows apart.
TColor RowColour(int Index) { return RGB(40 + 10 * Index, 200 - 5 * Index, 90 + 7 * Index); }

class ScrollBoxTest : public ThemedUITest {
 public:  // the steps of the tables below act on the fixture
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
    Build(20);
  }
  void TearDown() override {
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  // A fresh white form of 400 x 240 holding the mixer's box at (10, 10),
  // 364 x 207 (ScrollExtendY 0, ScrollSpeed 25, the content background),
  // with Count rows. Earlier forms go.
  void Build(int Count) {
    Forms.clear();
    Rows.clear();
    Form = MakeForm(400, 240);
    Box = new FXScrollBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 10, 364, 207);
    Box->SetBackgroundColor(FXBackgroundColor::Content);
    Box->SetScrollExtendY(0);
    Box->SetScrollSpeed(25);
    for (int i = 0; i < Count; ++i) AddRow();
  }

  // A row aligned to the top with 20 pixels above it, in a colour of its own.
  FXPanel* AddRow() {
    auto* row = new FXPanel(Form);
    row->CustomColors()->SetEnabled(true);
    row->CustomColors()->SetLightBackGround(RowColour(static_cast<int>(Rows.size())));
    row->UpdateTheme(false);
    row->SetHeight(RowHeight);
    row->SetAlignWithMargins(true);
    row->Margins()->SetMargins(0, RowGap, 0, 0);
    row->SetAlign(TAlign::alTop);
    row->SetParent(Box);
    Rows.push_back(row);
    return row;
  }

  FXScrollBoxScrollBar& V() { return *Box->ScrollBarVert(); }
  FXScrollBoxScrollBar& H() { return *Box->ScrollBarHorz(); }
  void Advance(int Ms) { Application().AdvanceTime(Ms); }
  // Runs the wheel's steps until they end.
  void Settle() {
    for (int i = 0; i < 1000 && Box->Scrolling(); ++i) Advance(10);
    Application().ProcessMessages();
  }
  // A notch towards the user over the box's middle (scrolls down).
  void Notch(THeadlessWindow& Window, int Count = 1, TShiftState Shift = {}) {
    for (int i = 0; i < Count; ++i) Window.Wheel(-120, 150, 100, Shift);
  }

  static std::vector<uint32_t> Pixels(const THeadlessWindow& Window) {
    std::vector<uint32_t> out;
    for (int y = 0; y < Window.Frame().Height(); ++y)
      for (int x = 0; x < Window.Frame().Width(); ++x) out.push_back(Window.Pixel(x, y));
    return out;
  }
  // Whether the frame on the screen is the one a composition of the whole form gives.
  bool FrameIsWhole(THeadlessWindow& Window) {
    Application().ProcessMessages();
    const std::vector<uint32_t> shown = Pixels(Window);
    Form->Invalidate();
    Application().ProcessMessages();
    return shown == Pixels(Window);
  }

  TManualClock Clock{1000};
  TForm* Form = nullptr;
  FXScrollBox* Box = nullptr;
  std::vector<FXPanel*> Rows;
};

TEST_F(ScrollBoxTest, TheBarsRangeIsHowFarTheRowsReachBeyondTheBox) {
  struct Row {
    const char* Name;
    int Rows;
    std::function<void(FXScrollBox&)> Set;
    int64_t Max;
    bool Shown;
  } rows[] = {
      {"one row fits", 1, nullptr, 0, false},
      {"two rows reach 206 of the 195 shown", 2, nullptr, 11, true},
      {"twenty rows", 20, nullptr, 20 * (RowGap + RowHeight) - 195, true},
      {"extra room after the last row", 2, [](FXScrollBox& b) { b.SetScrollExtendY(100); }, 111, true},
      {"the vertical bar switched off never shows", 20, [](FXScrollBox& b) {
         b.SetScrollbarEnableVertical(false);
         b.Realign();
       },
       20 * (RowGap + RowHeight) - 195, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build(row.Rows);
    if (row.Set) row.Set(*Box);
    Show(Form);
    EXPECT_EQ(V().Max(), row.Max);
    EXPECT_EQ(V().Visible(), row.Shown);
    EXPECT_FALSE(H().Visible()) << "nothing is wider than the box";
    EXPECT_EQ(V().BoundsRect(), (TRect{364 - BarWidth, 0, 364, 207})) << "along the right edge";
    EXPECT_EQ(Rows[0]->Width(), 364 - (row.Shown ? BarWidth : 0)) << "rows leave the bar its column";
    EXPECT_EQ(Rows[0]->Top(), RowGap);
  }

  // Switched off, the content still follows the bar's position.
  Box->SetScrollbarEnableVertical(false);
  Box->Realign();
  V().SetPosition(100);
  EXPECT_EQ(Rows[0]->Top(), RowGap - 100);
}

// Whenever the box or its rows change size, a position past the new range
// comes back to its end at once, and the rows with it: a list that fits
// shows from its top, and a bar with nothing to scroll hides.
TEST_F(ScrollBoxTest, ThePositionComesInsideANewRangeAtOnce) {
  const int span = RowGap + RowHeight;
  struct Row {
    const char* Name;
    int Rows;
    bool AtEnd;  // scrolled to the end first, else 40 down
    std::function<void(ScrollBoxTest&)> Change;
    int64_t Position, Max;
    bool Shown;
  } rows[] = {
      {"rows removed at the end: the position follows the new end", 20, true,
       [](ScrollBoxTest& T) {
         for (int i = 0; i < 5; ++i) delete T.Rows[19 - i];
         T.Rows.resize(15);
       },
       15 * span - 195, 15 * span - 195, true},
      {"the box tall enough for every row: from the top, no bar", 2, true,
       [](ScrollBoxTest& T) { T.Box->SetHeight(230); }, 0, 0, false},
      {"the box taller, not enough for every row: the new end", 20, true,
       [](ScrollBoxTest& T) { T.Box->SetHeight(230 + 100); }, 20 * span - (330 - BarWidth),
       20 * span - (330 - BarWidth), true},
      {"the box taller, the position within the new range: it stays", 20, false,
       [](ScrollBoxTest& T) { T.Box->SetHeight(330); }, 40, 20 * span - (330 - BarWidth), true},
      {"rows removed until they fit: from the top, no bar", 3, true,
       [](ScrollBoxTest& T) {
         delete T.Rows[2];
         delete T.Rows[1];
         T.Rows.resize(1);
       },
       0, 0, false},
      {"no change of size: nothing moves", 20, false, [](ScrollBoxTest& T) { T.Box->Realign(); }, 40,
       20 * span - 195, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build(row.Rows);
    THeadlessWindow& window = Show(Form);
    V().SetPosition(row.AtEnd ? V().Max() : 40);
    int changes = 0;
    const TNotifyEvent scroll = V().OnChange;
    V().OnChange = [&](TObject* Sender) {
      ++changes;
      scroll(Sender);
    };
    row.Change(*this);
    Application().ProcessMessages();
    EXPECT_EQ(V().Position(), row.Position);
    EXPECT_EQ(V().Max(), row.Max);
    EXPECT_EQ(V().Visible(), row.Shown);
    EXPECT_EQ(Box->ContentOffset().Y, row.Position) << "the content follows the position";
    EXPECT_EQ(Rows[0]->Top(), RowGap - static_cast<int>(row.Position));
    for (FXPanel* r : Rows) EXPECT_EQ(r->Width(), 364 - (row.Shown ? BarWidth : 0)) << "every row the same width";
    EXPECT_TRUE(FrameIsWhole(window));
  }
}

TEST_F(ScrollBoxTest, TheWheelScrollsInStepsOf20) {
  struct Row {
    const char* Name;
    int Speed;
    int64_t Start;
    int Delta;
    std::vector<int64_t> Ticks;  // the position after each 10 ms tick
  } rows[] = {
      {"a notch of 25: 20, then the 5 left in the same tick", 25, 0, -120, {25, 25}},
      {"a notch of 60", 60, 0, -120, {20, 60, 60}},
      {"away from the user", 25, 100, 120, {75, 75}},
      {"at the top, away from the user: nothing", 25, 0, 120, {0, 0}},
      {"a half notch scrolls half as far", 26, 0, -60, {13, 13}},
      // Less than a step to go is gone in one move: a step of 20 there
      // would run into the end, which clears what was left to scroll.
      {"a half notch near the top stops short of it", 26, 15, 60, {2, 2}},
      {"a half notch near the end stops short of it", 26, 1850, -60, {1863, 1863}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build(20);
    Box->SetScrollSpeed(row.Speed);
    V().SetPosition(row.Start);
    THeadlessWindow& window = Show(Form);
    window.Wheel(row.Delta, 150, 100);
    EXPECT_EQ(V().Position(), row.Start) << "nothing before the first tick";
    std::vector<int64_t> ticks;
    for (size_t i = 0; i < row.Ticks.size(); ++i) {
      Advance(10);
      ticks.push_back(V().Position());
    }
    EXPECT_EQ(ticks, row.Ticks);
    EXPECT_FALSE(Box->Scrolling());
    EXPECT_EQ(Rows[0]->Top(), RowGap - static_cast<int>(V().Position()));
    EXPECT_EQ(Box->ContentOffset().Y, V().Position());
  }
}

TEST_F(ScrollBoxTest, FastNotchesAddUpAndTheWheelReachesTheLastRow) {
  THeadlessWindow& window = Show(Form);
  Notch(window, 3);
  Advance(10);
  EXPECT_EQ(V().Position(), 20) << "three notches, one step of 20 a tick";
  Advance(10);
  EXPECT_EQ(V().Position(), 40);
  Settle();
  EXPECT_EQ(V().Position(), 75);

  Notch(window, 100);
  Settle();
  EXPECT_EQ(V().Position(), V().Max());
  FXPanel* last = Rows.back();
  EXPECT_EQ(last->Top() + last->Height(), 195) << "the last row ends where the view does";
  EXPECT_TRUE(Near(PixelAt(Form, 10 + 100, 10 + 190), RowColour(19)));
  EXPECT_TRUE(FrameIsWhole(window));

  Notch(window, 1);
  Settle();
  EXPECT_EQ(V().Position(), V().Max()) << "past the end nothing moves";
}

TEST_F(ScrollBoxTest, EachWheelStepRepaintsTheStripThatComesIntoViewAndTheBar) {
  THeadlessWindow& window = Show(Form);
  window.Wheel(-120 * 2, 150, 100);
  Advance(10);
  Application().ProcessMessages();
  int64_t area = 0;
  for (const TRect& r : Form->LastComposed()) area += int64_t{r.Width()} * r.Height();
  // The strip of 20 pixels across the content, and the bar's column.
  const int64_t strip = int64_t{364 - BarWidth} * 20;
  const int64_t bar = int64_t{BarWidth} * 207;
  EXPECT_GT(area, 0);
  EXPECT_LE(area, strip + bar) << "not the whole box (" << 364 * 207 << ")";
  bool stripComposed = false;
  for (const TRect& r : Form->LastComposed())
    stripComposed |= r.Intersect({10, 217 - 20, 10 + 364 - BarWidth, 217}) == TRect{10, 197, 362, 217};
  EXPECT_TRUE(stripComposed);
  Settle();
  EXPECT_TRUE(FrameIsWhole(window));
}

TEST_F(ScrollBoxTest, DraggingTheBarScrollsToTheLastRow) {
  THeadlessWindow& window = Show(Form);
  const int x = 10 + 364 - 6;
  window.MoveMouse(x, 40);
  Advance(200);
  EXPECT_FALSE(V().Minimised()) << "the bar expands under the mouse";
  // The thumb at the top lies at 15..55 of the bar.
  window.Press(TMouseButton::mbLeft, x, 10 + 35);
  window.MoveMouse(x, 10 + 120);
  EXPECT_GT(V().Position(), 0);
  EXPECT_EQ(Rows[0]->Top(), RowGap - static_cast<int>(V().Position())) << "the content follows the thumb";
  EXPECT_TRUE(FrameIsWhole(window));
  window.MoveMouse(x, 10 + 225);
  window.Release(TMouseButton::mbLeft, x, 10 + 225);
  EXPECT_EQ(V().Position(), V().Max());
  EXPECT_EQ(Rows.back()->Top() + RowHeight, 195);
  EXPECT_TRUE(Near(PixelAt(Form, 10 + 100, 10 + 190), RowColour(19)));
  EXPECT_TRUE(FrameIsWhole(window));
  window.MoveMouse(395, 235);
  Advance(200);
  EXPECT_TRUE(V().Minimised()) << "and collapses when the mouse leaves";
}

TEST_F(ScrollBoxTest, ShiftAndOtherModifiersPickTheAxis) {
  struct Row {
    const char* Name;
    bool Wide;  // a row wider than the box brings the horizontal bar
    TShiftState Shift;
    int64_t Vertical, Horizontal;
  } rows[] = {
      {"no modifier: down", true, {}, 25, 0},
      {"Shift: sideways", true, {TShiftStateFlag::ssShift}, 0, 25},
      {"Shift without a horizontal bar: down", false, {TShiftStateFlag::ssShift}, 25, 0},
      {"Ctrl: nothing", true, {TShiftStateFlag::ssCtrl}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build(20);
    if (row.Wide) {
      auto* wide = new FXPanel(Form);
      wide->SetBounds(0, 0, 600, 30);
      wide->SetParent(Box);
    }
    THeadlessWindow& window = Show(Form);
    EXPECT_EQ(H().Visible(), row.Wide);
    Notch(window, 1, row.Shift);
    Settle();
    EXPECT_EQ(V().Position(), row.Vertical);
    EXPECT_EQ(H().Position(), row.Horizontal);
    EXPECT_EQ(Box->ContentOffset(), (TPoint{static_cast<int>(row.Horizontal), static_cast<int>(row.Vertical)}));
    EXPECT_TRUE(FrameIsWhole(window));
  }
}

TEST_F(ScrollBoxTest, WithoutAnimationANotchScrollsAtOnce) {
  Box->SetAnimation(false);
  THeadlessWindow& window = Show(Form);
  Notch(window);
  EXPECT_EQ(V().Position(), 25);
  EXPECT_FALSE(Box->Scrolling());
  EXPECT_TRUE(FrameIsWhole(window));
}

TEST_F(ScrollBoxTest, ARemainderOfOneAxisIsNotAppliedByALaterTurnOfTheOther) {
  auto* wide = new FXPanel(Form);
  wide->SetBounds(0, 0, 600, 30);
  wide->SetParent(Box);
  THeadlessWindow& window = Show(Form);
  Notch(window);
  Settle();
  ASSERT_EQ(V().Position(), 25);
  Notch(window, 1, {TShiftStateFlag::ssShift});
  Settle();
  EXPECT_EQ(V().Position(), 25);
  EXPECT_EQ(H().Position(), 25);
}

TEST_F(ScrollBoxTest, AThemeChangeReachesTheRowsAndWhatIsInThem) {
  Build(3);
  auto* text = new FXTextBox(Form);
  text->SetParent(Rows[0]);
  // Rows that follow the theme, inside a panel as the main window has it.
  auto* outer = new FXPanel(Form);
  outer->SetParent(Form);
  outer->SetBounds(0, 0, 400, 240);
  Box->SetParent(outer);
  for (FXPanel* row : Rows) row->CustomColors()->SetEnabled(false);
  outer->UpdateTheme(true);
  Show(Form);
  EXPECT_TRUE(Near(PixelAt(Form, 10 + 300, 10 + 60), 0xF3F3F3));

  ThemeManager().SetDarkTheme(true);
  Box->UpdateTheme(false);
  EXPECT_EQ(Rows[0]->Background(), 0xF3F3F3) << "without UpdateChildren the rows are not told";
  EXPECT_EQ(V().DrawColors().BackGroundInterior(), 0x2B2B2B) << "the bars always are";
  outer->UpdateTheme(true);
  EXPECT_EQ(Box->Background(), 0x2B2B2B);
  for (FXPanel* row : Rows) EXPECT_EQ(row->Background(), 0x202020);
  EXPECT_EQ(text->Background(), 0x202020) << "and what the rows hold";
  EXPECT_TRUE(Near(PixelAt(Form, 10 + 300, 10 + 60), 0x202020));
  EXPECT_TRUE(Near(PixelAt(Form, 10 + 300, 10 + 10), 0x2B2B2B)) << "the gap above a row is the box";
}

TEST_F(ScrollBoxTest, TheBarsStayOverRowsAddedLater) {
  Show(Form);
  FXPanel* late = AddRow();
  const int count = Box->ControlCount();
  EXPECT_EQ(Box->Controls(count - 1), &V());
  EXPECT_EQ(Box->Controls(count - 2), &H());
  EXPECT_NE(late->Parent(), nullptr);
  EXPECT_EQ(V().Max(), 21 * (RowGap + RowHeight) - 195) << "the range follows the new row";
}

TEST_F(ScrollBoxTest, AStoredBoxKeepsItsScrollSettings) {
  Build(0);
  Box->SetName("Box");
  ReadComponentFromText(
      "object Box: FXScrollBox\n"
      "  ScrollSpeed = 10\n"
      "  ScrollExtendY = 40\n"
      "  BackgroundColor = Background\n"
      "  ScrollBarVert.EnableButtons = False\n"
      "end\n",
      Box);
  EXPECT_EQ(Box->ScrollSpeed(), 10);
  EXPECT_EQ(Box->ScrollExtendY(), 40);
  EXPECT_EQ(Box->BackgroundColor(), FXBackgroundColor::Background);
  EXPECT_FALSE(V().EnableButtons());

  FXScrollBox fresh(nullptr);
  EXPECT_EQ(fresh.ScrollSpeed(), 25);
  EXPECT_EQ(fresh.ScrollExtendY(), 100);
  EXPECT_EQ(fresh.BorderStyle(), TBorderStyle::bsNone);
}

TEST_F(ScrollBoxTest, AWheelHandlerMayFreeTheBox) {
  THeadlessWindow& window = Show(Form);
  Box->OnMouseWheel = [this](TObject* Sender, TShiftState, int, TPoint, bool&) {
    Box = nullptr;
    delete Sender;
  };
  Notch(window);
  EXPECT_EQ(Box, nullptr);
  Advance(100);
}

}  // namespace
