// The button's cross-fade between the colours of two states, stepped on the
// fixture's manual clock with the pixels read back after every step.

#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/controls/ButtonTestFixture.h"
#include "toolkit/drawing/ColorUtils.h"

namespace {

// Hovering starts a fade from None's background to Hover's; each step is served and painted, and
// its pixel is checked against the blend for the current position until the fade's thread ends.
TEST_F(ButtonTest, TheCrossFadeEndsOnTheNewStatesColours) {
  THeadlessWindow& window = Show(Form);
  const TColor none = StateBack(FXControlState::None), hover = StateBack(FXControlState::Hover);
  ASSERT_NE(none, hover);
  EXPECT_EQ(BodyPixel(), none);
  // Starts from a settled button, with no fade left over from showing it.
  FinishFades();

  window.MoveMouse(30, 30);
  EXPECT_TRUE(Button->AnimationRunning());
  // The first frame still shows the old state: the fade starts from it.
  Form->PaintPending();
  EXPECT_EQ(window.Pixel(25, 37), none);

  const TRect body = TRect::FromBounds(20, 20, 140, 35);
  std::vector<int> positions;
  // Records the position of every render made while the fade runs.
  Button->OnPaintBuffer = [&](TObject*) {
    if (Button->AnimationRunning()) positions.push_back(Button->AnimPos());
  };
  // The fade runs on its own thread; the loop lasts until that thread ends.
  while (TThread::ActiveCount() > 0) {
    ServeStep();
    Form->PaintPending();
    if (Button->AnimationRunning()) {
      // A tolerance of 1 leaves room for rounding in the blend.
      const TColor expected = BlendColors(none, hover, static_cast<uint8_t>(Button->AnimPos()));
      EXPECT_TRUE(Near(window.Pixel(25, 37), expected, 1)) << "at " << Button->AnimPos();
      for (const TRect& area : Form->LastComposed())
        EXPECT_EQ(area.Intersect(body), area) << "only the button's body is composed again";
    }
    WakeFade();
  }
  // Ten steps matching i * 255 / 10 truncated, for example 3 * 255 / 10 = 76; the last 255 appears
  // twice because one more render comes while the fade still counts as running.
  EXPECT_EQ(positions, (std::vector<int>{25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255}));
  EXPECT_FALSE(Button->AnimationRunning());
  EXPECT_EQ(BodyPixel(), hover);
}

TEST_F(ButtonTest, AStateChangeDuringAFadeBlendsTheNewPairWithoutANewFade) {
  THeadlessWindow& window = Show(Form);
  window.MoveMouse(30, 30);
  ServeStep();
  WakeFade();
  ServeStep();
  ASSERT_TRUE(Button->AnimationRunning());
  ASSERT_EQ(TThread::ActiveCount(), 1);
  window.Press(TMouseButton::mbLeft, 30, 30);
  EXPECT_EQ(TThread::ActiveCount(), 1) << "the running fade goes on";
  EXPECT_EQ(Button->PreviousInteractionState(), FXControlState::Hover);
  // The press keeps the position but blends Hover, now the previous state, with Press.
  const int position = Button->AnimPos();
  EXPECT_TRUE(Near(BodyPixel(), BlendColors(StateBack(FXControlState::Hover), StateBack(FXControlState::Press),
                                            static_cast<uint8_t>(position)),
                   1));
  FinishFades();
  EXPECT_EQ(BodyPixel(), StateBack(FXControlState::Press));
  window.Release(TMouseButton::mbLeft, 30, 30);
}

TEST_F(ButtonTest, WithoutAnimationTheNewColoursShowAtOnce) {
  Button->SetAnimation(false);
  THeadlessWindow& window = Show(Form);
  window.MoveMouse(30, 30);
  EXPECT_FALSE(Button->AnimationRunning());
  EXPECT_EQ(TThread::ActiveCount(), 0);
  EXPECT_EQ(BodyPixel(), StateBack(FXControlState::Hover));
}

TEST_F(ButtonTest, AButtonFreedDuringItsFadeGetsNoFurtherStep) {
  THeadlessWindow& window = Show(Form);
  window.MoveMouse(30, 30);
  ServeStep();
  ASSERT_TRUE(Button->AnimationRunning());
  // Freed while its fade thread still lives; the fade must then end without stepping it.
  delete Button;
  FinishFades();
  EXPECT_EQ(TThread::ActiveCount(), 0);
}

}  // namespace
