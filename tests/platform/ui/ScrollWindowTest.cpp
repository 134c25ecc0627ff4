// Scrolling a control's content by moving the pixels already composed: the
// frame that results must be the frame a full composition gives, while only
// the strip that came into view (and what the move could not carry) is
// composed again.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/ScrollBox.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A graphic control whose every row and every ten columns have a colour of
// their own, so that pixels moved to a wrong place show.
class TPattern : public TGraphicControl {
 public:
  TPattern(TWinControl* AParent, int Seed, TRect Bounds) : TGraphicControl(AParent), FSeed(Seed) {
    SetBoundsRect(Bounds);
    SetParent(AParent);
  }
  // Another pattern, marked for painting.
  void SetSeed(int Value) {
    FSeed = Value;
    Invalidate();
  }
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); x += 10) {
        Canvas().Brush().SetColor(RGB((FSeed * 40 + y * 7) % 256, (x * 3 + FSeed * 11) % 256, (y * 13) % 256));
        Canvas().FillRect({x, y, x + 10, y + 1});
      }
  }

 private:
  int FSeed;
};

class ScrollWindowTest : public UITest {
 protected:
  // A white form of 200 x 200 with a grey box B at (10, 10), 100 x 150,
  // holding ten patterned rows of 30 pixels (300 in all).
  void SetUp() override {
    UITest::SetUp();
    Build();
  }

  // A new form; the ones before stay until the test ends.
  void Build() {
    Rows.clear();
    Form = MakeForm(200, 200);
    Box = new TProbe(Form, nullptr, "B", TRect::FromBounds(10, 10, 100, 150));
    Box->SetColor(clGray);
    for (int i = 0; i < 10; ++i) Rows.push_back(new TPattern(Box, i, TRect::FromBounds(0, 30 * i, 100, 30)));
  }

  THeadlessWindow& Shown() {
    Form->Show();
    Application().ProcessMessages();
    return WindowOf(*Form);
  }

  static std::vector<uint32_t> Pixels(const THeadlessWindow& Window) {
    const TBitmap& frame = Window.Frame();
    std::vector<uint32_t> out;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) out.push_back(Window.Pixel(x, y));
    return out;
  }

  // The presented frame, then the frame a composition of the whole form gives.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> ScrolledAndComposed(THeadlessWindow& Window) {
    Application().ProcessMessages();
    std::vector<uint32_t> scrolled = Pixels(Window);
    Form->Invalidate();
    Application().ProcessMessages();
    return {scrolled, Pixels(Window)};
  }

  int RowPaints() const {
    int n = 0;
    for (const TPattern* row : Rows) n += row->Paints;
    return n;
  }

  TForm* Form = nullptr;
  TProbe* Box = nullptr;
  std::vector<TPattern*> Rows;
};

TEST_F(ScrollWindowTest, MovesThePixelsAndComposesOnlyWhatCameIntoView) {
  struct Row {
    const char* Name;
    int DX, DY;
    // What the pass after the scroll composes (form pixels); empty: not checked.
    std::vector<TRect> Composed;
  } rows[] = {
      {"up by a notch", 0, -20, {{10, 140, 110, 160}}},
      {"down a little", 0, 7, {{10, 10, 110, 17}}},
      {"left", -15, 0, {{95, 10, 110, 160}}},
      {"right and up at once", 5, -5, {}},
      {"farther than the box is high: all of it", 0, -200, {{10, 10, 110, 160}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Build();
    THeadlessWindow& window = Shown();
    Box->ScrollWindow(row.DX, row.DY, {0, 0, 100, 150});
    EXPECT_EQ(Rows[0]->Left(), row.DX);
    EXPECT_EQ(Rows[0]->Top(), row.DY);
    Application().ProcessMessages();
    if (!row.Composed.empty()) {
      EXPECT_EQ(Form->LastComposed(), row.Composed);
    }
    const auto [scrolled, composed] = ScrolledAndComposed(window);
    EXPECT_TRUE(scrolled == composed) << "the moved pixels differ from a full composition";
  }
}

TEST_F(ScrollWindowTest, OnlyTheRowsComingIntoViewPaintAgain) {
  Shown();
  const int before = RowPaints();
  Box->ScrollWindow(0, -20, {0, 0, 100, 150});
  Application().ProcessMessages();
  // Row 5, now at 130..160, is the one row in the strip 130..150.
  EXPECT_EQ(RowPaints() - before, 1);
}

TEST_F(ScrollWindowTest, AreasWaitingToBeComposedMoveWithThePixels) {
  THeadlessWindow& window = Shown();
  // Row 2 takes a new look but is not composed yet when the content moves.
  Rows[2]->SetSeed(77);
  Box->ScrollWindow(0, -25, {0, 0, 100, 150});
  const auto [scrolled, composed] = ScrolledAndComposed(window);
  EXPECT_TRUE(scrolled == composed);
}

TEST_F(ScrollWindowTest, WhatLiesOverTheBoxStaysAndIsNotSmearedAcrossIt) {
  auto* cover = new TProbe(Form, nullptr, "Cover", TRect::FromBounds(40, 60, 30, 20));
  cover->SetColor(clBlue);
  THeadlessWindow& window = Shown();
  Box->ScrollWindow(0, -20, {0, 0, 100, 150});
  const auto [scrolled, composed] = ScrolledAndComposed(window);
  EXPECT_TRUE(scrolled == composed);
  EXPECT_EQ(window.Pixel(50, 70), clBlue);
}

TEST_F(ScrollWindowTest, ChildrenLeftOutStayAndChildrenSeenOutsideTheAreaArePaintedThere) {
  // A control of the box's own that does not move (a bar, say), at its
  // right; the bottom 30 pixels of the box are left out of the area, so
  // the rows seen there did not come with the pixels.
  auto* kept = new TProbe(Box, nullptr, "Kept", TRect::FromBounds(90, 0, 10, 150));
  kept->SetColor(clLime);
  THeadlessWindow& window = Shown();
  Box->ScrollWindow(0, -20, {0, 0, 90, 120}, [&](const TControl& Child) { return &Child != kept; });
  EXPECT_EQ(kept->Top(), 0);
  EXPECT_EQ(Rows[1]->Top(), 10);
  const auto [scrolled, composed] = ScrolledAndComposed(window);
  EXPECT_TRUE(scrolled == composed);
  EXPECT_EQ(window.Pixel(105, 100), clLime);
  // Rows leave the part left out (to the box's grey), and come back into it.
  for (int dy : {-230, 80}) {
    SCOPED_TRACE(dy);
    Box->ScrollWindow(0, dy, {0, 0, 90, 120}, [&](const TControl& Child) { return &Child != kept; });
    const auto [moved, recomposed] = ScrolledAndComposed(window);
    EXPECT_TRUE(moved == recomposed);
  }
}

TEST_F(ScrollWindowTest, APartHiddenByAParentsFrameStaysHidden) {
  // The box lies in a scrolling parent whose frame and bars its children
  // never paint over: the box's pixels there are the parent's, and must
  // neither move into the box's content nor be replaced by it.
  struct Row {
    const char* Name;
    int DX, DY;
  } rows[] = {
      {"up", 0, -20},
      {"down", 0, 20},
      {"left", -15, 0},
      {"right", 15, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Rows.clear();
    Form = MakeForm(200, 200);
    auto* outer = new TScrollBox(Form);
    outer->SetBounds(10, 10, 120, 120);
    outer->SetColor(clYellow);
    outer->SetParent(Form);
    // Wider and taller than the parent: its bars show, and its frame and
    // bars cover the box's edges.
    Box = new TProbe(outer, nullptr, "B", TRect::FromBounds(0, 0, 100, 300));
    Box->SetColor(clGray);
    for (int i = 0; i < 10; ++i) Rows.push_back(new TPattern(Box, i, TRect::FromBounds(0, 30 * i, 100, 30)));
    THeadlessWindow& window = Shown();
    Box->ScrollWindow(row.DX, row.DY, {0, 0, 100, 300});
    const auto [scrolled, composed] = ScrolledAndComposed(window);
    EXPECT_TRUE(scrolled == composed) << "the moved pixels differ from a full composition";
  }
}

TEST_F(ScrollWindowTest, BeforeTheFirstFrameOrWhileHiddenTheChildrenSimplyMove) {
  // Not shown yet: nothing is composed, the children move all the same.
  Box->ScrollWindow(0, -40, {0, 0, 100, 150});
  EXPECT_EQ(Rows[0]->Top(), -40);
  THeadlessWindow& window = Shown();
  const auto [shown, composed] = ScrolledAndComposed(window);
  EXPECT_TRUE(shown == composed);

  Form->Hide();
  Box->ScrollWindow(0, 40, {0, 0, 100, 150});
  EXPECT_EQ(Rows[0]->Top(), 0);
  Form->Show();
  const auto [again, recomposed] = ScrolledAndComposed(window);
  EXPECT_TRUE(again == recomposed);
}

}  // namespace
