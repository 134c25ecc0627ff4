// The base classes of the toolkit's controls on the headless host: the
// interaction state from the mouse, buffered painting with transparency and
// opacity (pixels read back from the presented frame), the focus line, kept
// navigation keys, and handlers that free their control.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/ClassBuilder.h"
#include "platform/graphics/Canvas.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/framework/BufferGraphicControl.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/framework/GraphicControl.h"
#include "toolkit/framework/WindowsControl.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

// Both colours are only ever compared with read-back pixels through Near, so what matters is that
// they differ clearly from the white background and from each other.
constexpr TColor Paper = 0x00C08040;  // what the probe fills itself with
constexpr TColor Ink = 0x000000FF;    // the mark it draws in its top-left corner

// A themed windowed control that fills itself with Paper over its
// composed background (only where Cover says) and draws an Ink mark, and
// records what it is told.
class TWindowedProbe : public FXWindowsControl, public FXControl {
 public:
  // The bounds are set before the parent, so the control joins the form already at its rectangle.
  // The rectangle is left, top, right, bottom: {20, 20, 80, 80} gives a 60-pixel-wide buffer.
  TWindowedProbe(TWinControl* AParent, TRect Bounds) : FXWindowsControl(AParent) {
    SetBoundsRect(Bounds);
    SetParent(AParent);
  }
  // These FXControl overrides are minimal. The theme call is only counted and its UpdateChildren
  // flag is ignored, and the background is always Paper.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override { ++ThemeUpdates; }
  TColor Background() override { return Paper; }

  using FXWindowsControl::FHasEnteredTab;
  // This counts PaintBuffer calls. Showing a form renders an unspecified number of times, so the
  // tests compare differences taken before and after an action, never absolute values.
  int Renders = 0;
  int ThemeUpdates = 0;
  // This counts OpenPopupMenu calls; the mouse test expects exactly one, from the right-button
  // release.
  int Popups = 0;
  // This holds the space-separated names of each reported state change, for example "Hover Press".
  // The tests clear it before the step they check.
  std::string States;
  // This holds the decimal key code of each KeyDown, each followed by a space.
  std::string Keys;
  // The part filled with Paper (own coordinates); the rest shows the background.
  TRect Cover{0, 0, 10000, 10000};

 protected:
  // The order matters. PaintBackground first lays down the composed background, then Paper fills
  // Cover, then Ink marks a 4x4 square at the control's own origin. For a probe at 20,20 that mark
  // covers form pixels 20..23, which is why 21,21 reads as Ink.
  void PaintBuffer() override {
    ++Renders;
    // White is the probe's own colour. It shows wherever Cover leaves the background and nothing
    // lies beneath, and it is what opacity blends over.
    SetColor(0x00FFFFFF);
    PaintBackground();
    Buffer().Brush().SetColor(Paper);
    Buffer().FillRect(Cover);
    Buffer().Brush().SetColor(Ink);
    Buffer().FillRect({0, 0, 4, 4});
    // The base painting runs after the probe's own drawing.
    FXWindowsControl::PaintBuffer();
  }
  // The name is looked up by the enum's underlying value before the base handles the change, so
  // the log also holds changes that are only forced.
  void InteractionStateChanged(FXControlState AState) override {
    States += std::string(States.empty() ? "" : " ") + std::string(EnumInfo<FXControlState>().NameOf(static_cast<int>(AState)));
    FXWindowsControl::InteractionStateChanged(AState);
  }
  // The position is ignored; only the call is counted.
  void OpenPopupMenu(int X, int Y) override { ++Popups; }
  // The key is logged before the base sees it. KeptNavigationKeys therefore finds a code here
  // exactly when the key reached the control at all.
  void KeyDown(TKey& Key, TShiftState Shift) override {
    Keys += std::to_string(Key) + " ";
    FXWindowsControl::KeyDown(Key, Shift);
  }
};

// Each test starts with a new 200x120 form. Tests that loop over rows clear Forms and make a fresh
// form for each row.
class BaseControls : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Form = MakeForm(200, 120);
  }
  THeadlessWindow& Show() { return ThemedUITest::Show(Form); }
  // This reads a pixel of the presented frame in the form's coordinates.
  TColor PixelAt(int X, int Y) { return ThemedUITest::PixelAt(Form, X, Y); }

  TForm* Form = nullptr;
};

// --- Interaction state ---------------------------------------------------------------

TEST_F(BaseControls, TheInteractionStateFollowsTheMouse) {
  // Each step acts on the window, then checks both the resulting state and the exact log of
  // changes that step caused.
  struct Step {
    const char* Name;
    std::function<void(THeadlessWindow&)> Do;
    FXControlState State;
    const char* Changes;  // InteractionStateChanged calls of the step
  };
  // The right button never leaves Hover and logs nothing, but its release opens the popup hook.
  // Moving to 150,100 takes the mouse outside the probe's 20..80 square.
  const Step steps[] = {
      {"enter", [](THeadlessWindow& W) { W.MoveMouse(30, 30); }, FXControlState::Hover, "Hover"},
      {"move within: no change", [](THeadlessWindow& W) { W.MoveMouse(35, 35); }, FXControlState::Hover, ""},
      {"left press", [](THeadlessWindow& W) { W.Press(TMouseButton::mbLeft, 35, 35); }, FXControlState::Press,
       "Press"},
      {"left release", [](THeadlessWindow& W) { W.Release(TMouseButton::mbLeft, 35, 35); }, FXControlState::Hover,
       "Hover"},
      {"right press keeps hover", [](THeadlessWindow& W) { W.Press(TMouseButton::mbRight, 35, 35); },
       FXControlState::Hover, ""},
      {"right release: hover, no change", [](THeadlessWindow& W) { W.Release(TMouseButton::mbRight, 35, 35); },
       FXControlState::Hover, ""},
      {"leave", [](THeadlessWindow& W) { W.MoveMouse(150, 100); }, FXControlState::None, "None"},
  };
  auto* probe = new TWindowedProbe(Form, {20, 20, 80, 80});
  THeadlessWindow& window = Show();
  for (const Step& s : steps) {
    // Clearing the log per step makes Changes cover only that step.
    probe->States.clear();
    s.Do(window);
    EXPECT_EQ(probe->InteractionState(), s.State) << s.Name;
    EXPECT_EQ(probe->States, s.Changes) << s.Name;
  }
  EXPECT_EQ(probe->Popups, 1) << "a right-button release opens the popup menu hook";
  // After leaving, the previous state is the Hover the control had before going to None.
  EXPECT_EQ(probe->PreviousInteractionState(), FXControlState::Hover);
}

TEST_F(BaseControls, ADisabledControlKeepsItsState) {
  auto* probe = new TWindowedProbe(Form, {20, 20, 80, 80});
  probe->SetEnabled(false);
  THeadlessWindow& window = Show();
  window.MoveMouse(30, 30);
  window.Press(TMouseButton::mbLeft, 30, 30);
  EXPECT_EQ(probe->InteractionState(), FXControlState::None);
  EXPECT_EQ(probe->States, "");
  // The press ends while the control is still disabled, so re-enabling starts it from None, and
  // the next move gives Hover.
  window.Release(TMouseButton::mbLeft, 30, 30);
  probe->SetEnabled(true);
  window.MoveMouse(35, 35);
  EXPECT_EQ(probe->InteractionState(), FXControlState::Hover) << "enabled again, it follows the mouse";
}

// The second argument forces a report even when the state is unchanged. With the third argument
// false, PreviousInteractionState stays at Hover.
TEST_F(BaseControls, AForcedStateChangeIsReportedAndTheSavedPreviousStateKept) {
  auto* probe = new TWindowedProbe(Form, {20, 20, 80, 80});
  Show();
  probe->SetInteractionState(FXControlState::Hover);
  probe->States.clear();
  probe->SetInteractionState(FXControlState::Hover);
  EXPECT_EQ(probe->States, "") << "no change";
  probe->SetInteractionState(FXControlState::Hover, true);
  EXPECT_EQ(probe->States, "Hover") << "forced";
  probe->SetInteractionState(FXControlState::Press, false, false);
  EXPECT_EQ(probe->PreviousInteractionState(), FXControlState::Hover);
}

// SetBounds takes left, top, width, height, so the light control spans 10..50 and the buffered one
// 100..140. That puts 20,20 and 110,20 inside them and 190,110 outside both.
TEST_F(BaseControls, LightControlsFollowTheMouseToo) {
  struct TGraphicProbe : FXGraphicControl {
    using FXGraphicControl::FXGraphicControl;
    std::string Log;
  };
  auto* graphic = new TGraphicProbe(Form);
  graphic->SetBounds(10, 10, 40, 40);
  graphic->SetParent(Form);
  auto* buffered = new FXBufferGraphicControl(Form);
  buffered->SetBounds(100, 10, 40, 40);
  buffered->SetParent(Form);
  std::string events;
  buffered->OnMouseEnter = [&](TObject*) { events += "enter "; };
  buffered->OnMouseLeave = [&](TObject*) { events += "leave "; };
  THeadlessWindow& window = Show();

  window.MoveMouse(20, 20);
  EXPECT_EQ(graphic->InteractionState(), FXControlState::Hover);
  window.Press(TMouseButton::mbLeft, 20, 20);
  EXPECT_EQ(graphic->InteractionState(), FXControlState::Press);
  window.Release(TMouseButton::mbLeft, 20, 20);
  EXPECT_EQ(graphic->InteractionState(), FXControlState::Hover);

  window.MoveMouse(110, 20);
  EXPECT_EQ(graphic->InteractionState(), FXControlState::None);
  EXPECT_EQ(buffered->InteractionState(), FXControlState::Hover);
  window.MoveMouse(190, 110);
  EXPECT_EQ(buffered->InteractionState(), FXControlState::None);
  // One enter on arriving at 110,20 and one leave on moving to 190,110.
  EXPECT_EQ(events, "enter leave ") << "leaving raises the leave event, not the enter event";
}

// --- Buffered painting ---------------------------------------------------------------

TEST_F(BaseControls, AControlIsRenderedWhenInvalidatedAndOnlyWithAParent) {
  auto* probe = new TWindowedProbe(Form, {20, 20, 80, 80});
  Show();
  const int rendered = probe->Renders;
  EXPECT_GT(rendered, 0);
  // 80 - 20 = 60: the buffer matches the control's width.
  EXPECT_EQ(probe->BufferBitmap().Width(), 60);

  // Without a parent, Invalidate does not render.
  probe->SetParent(nullptr);
  probe->Invalidate();
  EXPECT_EQ(probe->Renders, rendered) << "without a parent the buffer keeps its last image";

  probe->SetParent(Form);
  // SetBounds here means width 70 and height 50, so both bitmaps are resized at once, before
  // anything renders again.
  probe->SetBounds(20, 20, 70, 50);
  EXPECT_EQ(probe->BufferBitmap().Width(), 70) << "resized before the next render";
  EXPECT_EQ(probe->BufferBitmap().Height(), 50);
  EXPECT_EQ(probe->BackgroundBitmap().Width(), 70);
  EXPECT_TRUE(Near(PixelAt(30, 30), Paper));
  EXPECT_TRUE(Near(PixelAt(21, 21), Ink));
}

// Each row makes three changes (bounds, then opacity twice) and counts renders, first during the
// changes and then across the next paint of the window.
TEST_F(BaseControls, AControlNobodySeesYetRendersOnceWhenFirstPainted) {
  struct Row {
    const char* Name;
    bool Shown;    // the form shows before the control is set up
    bool Loading;  // the control is being read from a stored form
    bool InvalidatedAfterLoading;
    int RendersWhileSetting;  // after three changes
    int RendersByTheNextPaint;
  };
  const Row rows[] = {
      {"on a shown form: each change renders at once", true, false, false, 3, 0},
      {"while loading: nothing until the next paint, which renders once", true, true, false, 0, 1},
      {"loaded and invalidated: rendered then, not again by the paint", true, true, true, 0, 0},
      {"on a form not shown yet: nothing until it shows", false, false, false, 0, 1},
  };
  for (const Row& row : rows) {
    // A fresh form for each row keeps one row's renders out of the next row's counts.
    Forms.clear();
    Form = MakeForm(200, 120);
    if (row.Shown) Show();
    auto* probe = new TWindowedProbe(Form, {20, 20, 80, 80});
    // The loading flag is set by hand, and Loaded() below ends it.
    if (row.Loading) probe->IncludeState(TComponentStateFlag::csLoading);
    const int before = probe->Renders;
    probe->SetBounds(20, 20, 70, 70);
    probe->SetOpacity(200);
    probe->SetOpacity(255);
    EXPECT_EQ(probe->Renders - before, row.RendersWhileSetting) << row.Name;
    if (row.Loading) probe->Loaded();
    if (row.InvalidatedAfterLoading) {
      probe->Invalidate();
      EXPECT_EQ(probe->Renders - before, 1) << row.Name;
    }
    const int beforePaint = probe->Renders;
    if (row.Shown) {
      Form->Invalidate();  // a repaint of the window, which renders nothing itself
      Application().ProcessMessages();
    } else {
      Show();
    }
    EXPECT_EQ(probe->Renders - beforePaint, row.RendersByTheNextPaint) << row.Name;
    // Whatever path a row takes, the window ends showing the probe at its final 70-pixel size.
    EXPECT_TRUE(Near(PixelAt(40, 40), Paper)) << row.Name << ": the window shows the rendered control";
    EXPECT_EQ(probe->BufferBitmap().Width(), 70) << row.Name << ": rendered at its final size";
  }
}

TEST_F(BaseControls, OnlyTheControlsInSightRenderWhenTheWindowOpens) {
  auto* inSight = new TWindowedProbe(Form, {10, 10, 60, 60});
  // Its top at 300 lies below the 120-pixel client area until the height grows to 420.
  auto* below = new TWindowedProbe(Form, {10, 300, 60, 350});  // under the 120-pixel window
  Show();
  EXPECT_GE(inSight->Renders, 1);
  EXPECT_EQ(below->Renders, 0) << "out of sight, nothing to render for";
  Form->SetHeight(420);
  Application().ProcessMessages();
  EXPECT_EQ(below->Renders, 1) << "rendered once it comes into sight";
  EXPECT_TRUE(Near(PixelAt(30, 330), Paper));
}

// The part {10, 10, 26, 18} in the probe's coordinates moves by the probe's origin 20,20 to {30,
// 30, 46, 38} on the form. Only that rectangle is composed again.
TEST_F(BaseControls, APartOfAControlIsRenderedAndOnlyThatPartComposed) {
  auto* probe = new TWindowedProbe(Form, {20, 20, 180, 100});
  Show();
  const int renders = probe->Renders;
  // With an empty Cover, the next render shows the white background, and the Ink corner stays
  // outside the part.
  probe->Cover = {0, 0, 0, 0};  // the next render shows the white background
  probe->Invalidate(TRect{10, 10, 26, 18});
  Application().ProcessMessages();
  EXPECT_EQ(probe->Renders, renders + 1);
  const std::vector<TRect> composed = Form->LastComposed();
  ASSERT_EQ(composed.size(), 1u);
  EXPECT_EQ(composed[0], (TRect{30, 30, 46, 38})) << "the part, in the form's coordinates";
  EXPECT_TRUE(Near(PixelAt(35, 33), 0xFFFFFF)) << "inside the part: the new look";
  EXPECT_TRUE(Near(PixelAt(100, 60), Paper)) << "outside it: the old look, not composed again";
}

// The beneath control spans 10..110 and the upper one 60..160. The upper one's Cover covers form x
// 110..160, so at 80,60 it leaves its background over the control beneath, while 140,60 is its own
// Paper.
TEST_F(BaseControls, ATransparentControlShowsTheToolkitControlBeneathIt) {
  struct Row {
    const char* Name;
    bool Transparent;
    TColor Expected;  // in the overlap, where the upper control leaves its background
  };
  const Row rows[] = {
      {"transparent: the control beneath shows", true, Paper},
      {"opaque: its own colour", false, 0x00FFFFFF},
  };
  for (const Row& row : rows) {
    Forms.clear();
    Form = MakeForm(200, 120);
    new TWindowedProbe(Form, {10, 10, 110, 110});
    auto* above = new TWindowedProbe(Form, {60, 10, 160, 110});
    above->Cover = {50, 0, 100, 100};  // only its right half is paper
    above->SetTransparent(row.Transparent);
    Show();
    EXPECT_TRUE(Near(PixelAt(80, 60), row.Expected)) << row.Name << ": " << std::hex << PixelAt(80, 60);
    EXPECT_TRUE(Near(PixelAt(140, 60), Paper)) << row.Name;
  }
}

TEST_F(BaseControls, TheControlAboveIsRenderedAgainWhenTheOneBeneathRepaints) {
  auto* beneath = new TWindowedProbe(Form, {10, 10, 110, 110});
  auto* above = new TWindowedProbe(Form, {60, 10, 160, 110});
  // This control spans y 112..118, just below the others' bottom edge at 110, so it overlaps
  // neither.
  auto* apart = new TWindowedProbe(Form, {10, 112, 30, 118});
  Show();
  const int aboveBefore = above->Renders, apartBefore = apart->Renders, beneathBefore = beneath->Renders;
  beneath->Invalidate();
  Application().ProcessMessages();
  EXPECT_GT(above->Renders, aboveBefore);
  EXPECT_EQ(apart->Renders, apartBefore) << "a control that does not overlap is left alone";
  above->Invalidate();
  Application().ProcessMessages();
  // The beneath control's one extra render comes from its own Invalidate, not from the one above.
  EXPECT_EQ(beneath->Renders, beneathBefore + 1) << "the one beneath is not rendered for the one above";
}

TEST_F(BaseControls, OverlappingControlsComeToRestAfterARepaint) {
  // The control beneath paints again when the area of the one above is
  // marked; that must not mark the one above once more, or the form paints
  // for ever.
  struct Row {
    const char* Name;
    std::function<TControl*(TForm*)> Beneath;
  };
  const Row rows[] = {
      {"a windowed control beneath", [](TForm* F) { return new TWindowedProbe(F, {10, 10, 110, 110}); }},
      {"a buffered light control beneath",
       [](TForm* F) {
         auto* light = new FXBufferGraphicControl(F);
         light->SetBounds(10, 10, 100, 100);
         light->SetParent(F);
         return light;
       }},
  };
  for (const Row& row : rows) {
    Forms.clear();
    Form = MakeForm(200, 120);
    TControl* beneath = row.Beneath(Form);
    auto* above = new TWindowedProbe(Form, {60, 10, 160, 110});
    Show();
    beneath->Invalidate();
    // Five rounds let the repaint settle. The next five must then paint and render nothing.
    for (int i = 0; i < 5; ++i) Application().ProcessMessages();
    const int paints = Form->PaintCount(), renders = above->Renders;
    for (int i = 0; i < 5; ++i) Application().ProcessMessages();
    EXPECT_EQ(Form->PaintCount(), paints) << row.Name << ": nothing changed, nothing to paint";
    EXPECT_EQ(above->Renders, renders) << row.Name;
  }

  // And the one above still shows the new look of the one beneath.
  Forms.clear();
  Form = MakeForm(200, 120);
  auto* beneath = new TWindowedProbe(Form, {10, 10, 110, 110});
  auto* above = new TWindowedProbe(Form, {60, 10, 160, 110});
  above->Cover = {50, 0, 100, 100};
  Show();
  EXPECT_TRUE(Near(PixelAt(80, 60), Paper));
  // The beneath control now renders all white. The pixel is checked with no message processing, so
  // invalidating the beneath control re-renders the one above at once.
  beneath->Cover = {};
  beneath->Invalidate();
  EXPECT_TRUE(Near(PixelAt(80, 60), 0x00FFFFFF)) << std::hex << PixelAt(80, 60);
}

// The throw leaves Invalidate, which shows that it renders immediately on a shown form. Each
// control must then still render.
TEST_F(BaseControls, ADrawingThatFailsLeavesTheControlAbleToRenderAgain) {
  auto* probe = new TWindowedProbe(Form, {10, 10, 60, 60});
  auto* light = new FXBufferGraphicControl(Form);
  light->SetBounds(100, 10, 40, 40);
  light->SetParent(Form);
  Show();
  int lightRenders = 0;
  bool fail = true;
  probe->OnPaintBuffer = [&](TObject*) {
    if (fail) throw std::runtime_error("drawing failed");
  };
  light->OnPaintBuffer = [&](TObject*) {
    ++lightRenders;
    if (fail) throw std::runtime_error("drawing failed");
  };
  EXPECT_THROW(probe->Invalidate(), std::runtime_error);
  EXPECT_THROW(light->Invalidate(), std::runtime_error);
  fail = false;
  const int renders = probe->Renders;
  probe->Invalidate();
  light->Invalidate();
  EXPECT_EQ(probe->Renders, renders + 1);
  // One failed render plus one successful render makes 2.
  EXPECT_EQ(lightRenders, 2);
}

TEST_F(BaseControls, OpacityBlendsTheBufferOverTheBackground) {
  struct Row {
    const char* Name;
    int Opacity;
    TColor Expected;
  };
  // The background is the control's own colour (white) where nothing lies beneath.
  const Row rows[] = {
      {"opaque", 255, Paper},
      {"half", 128, RGB((0x40 + 0xFF + 1) / 2, (0x80 + 0xFF + 1) / 2, (0xC0 + 0xFF + 1) / 2)},
      {"invisible", 0, 0x00FFFFFF},
  };
  for (const Row& row : rows) {
    Forms.clear();
    Form = MakeForm(200, 120);
    auto* probe = new TWindowedProbe(Form, {20, 20, 80, 80});
    probe->SetOpacity(row.Opacity);
    Show();
    EXPECT_TRUE(Near(PixelAt(50, 50), row.Expected, 4)) << row.Name << ": " << std::hex << PixelAt(50, 50);
  }
}

// --- Focus line and keys ---------------------------------------------------------------

TEST_F(BaseControls, TheFocusLineShowsOnlyForFocusFromTheKeyboard) {
  // The first control holds focus, so Tab moves focus to the probe. Form pixel 80,60 lies on the
  // probe's left edge, where the focus line is drawn in the theme's foreground colour.
  auto* first = new TWindowedProbe(Form, {10, 10, 60, 60});
  auto* probe = new TWindowedProbe(Form, {80, 10, 180, 110});
  probe->SetAutoFocusLine(true);
  THeadlessWindow& window = Show();
  first->SetFocus();
  const TColor line = ThemeManager().SystemColor()->ForeGround();

  window.PressKey(VK_TAB);
  ASSERT_TRUE(probe->Focused());
  EXPECT_TRUE(probe->FocusLineVisible());
  EXPECT_TRUE(Near(PixelAt(80, 60), line, 8)) << "the line's left side: " << std::hex << PixelAt(80, 60);

  // A click both hides the line and redraws the edge as Paper. Focus gained by clicking never
  // shows the line.
  window.Click(130, 60);
  EXPECT_FALSE(probe->FocusLineVisible()) << "a press hides it";
  EXPECT_TRUE(Near(PixelAt(80, 60), Paper));

  first->SetFocus();
  window.Click(130, 60);
  EXPECT_TRUE(probe->Focused());
  EXPECT_FALSE(probe->FocusLineVisible()) << "focus from a press shows none";
}

// For each flag set, the key either stays with the probe, logged by KeyDown and keeping focus, or
// moves focus on to the second probe without reaching KeyDown.
TEST_F(BaseControls, KeptNavigationKeysReachTheControl) {
  struct Row {
    const char* Name;
    FXFocusFlags Flags;
    TKey Key;
    bool KeepsFocus;
  };
  const Row rows[] = {
      {"no flags: Right moves on", {}, VK_RIGHT, false},
      {"CatchRight keeps Right", {FXFocusFlag::CatchRight}, VK_RIGHT, true},
      {"CatchRight: Tab still moves on", {FXFocusFlag::CatchRight}, VK_TAB, false},
      {"CatchTab keeps Tab", {FXFocusFlag::CatchTab}, VK_TAB, true},
  };
  for (const Row& row : rows) {
    Forms.clear();
    Form = MakeForm(200, 120);
    auto* probe = new TWindowedProbe(Form, {10, 10, 60, 60});
    // This second probe gives focus somewhere to move to.
    new TWindowedProbe(Form, {80, 10, 130, 60});
    probe->SetFocusFlags(row.Flags);
    THeadlessWindow& window = Show();
    probe->SetFocus();
    window.PressKey(row.Key);
    EXPECT_EQ(probe->Focused(), row.KeepsFocus) << row.Name;
    EXPECT_EQ(probe->Keys.find(std::to_string(row.Key)) != std::string::npos, row.KeepsFocus) << row.Name;
  }
}

// --- Theme, scaling, handlers -----------------------------------------------------------

TEST_F(BaseControls, DisablingReThemesAndRendersTheControl) {
  auto* probe = new TWindowedProbe(Form, {10, 10, 60, 60});
  Show();
  const int renders = probe->Renders;
  // The change rethemes once and renders. Setting the same value again does neither.
  probe->SetEnabled(false);
  EXPECT_EQ(probe->ThemeUpdates, 1);
  EXPECT_GT(probe->Renders, renders);
  probe->SetEnabled(false);
  EXPECT_EQ(probe->ThemeUpdates, 1) << "no change";
}

TEST_F(BaseControls, ScalingScalesThePaddingAndTheFontOnce) {
  auto* probe = new TWindowedProbe(Form, {10, 10, 70, 70});
  probe->PaddingFill()->SetLeft(6);
  const int height = probe->Font()->Height();
  Show();
  // 144/96 is 1.5, so a left padding of 6 becomes 9. The client area starts at that padding, and
  // the font height is scaled once rather than compounded.
  Form->ScaleBy(144, 96);
  EXPECT_EQ(probe->PaddingFill()->Left(), 9);
  EXPECT_EQ(probe->Font()->Height(), height * 3 / 2);
  EXPECT_EQ(probe->ClientRect().Left, 9);
}

// Each row frees the probe inside one handler. The test passes if the event and any queued
// messages then finish without touching the freed control.
TEST_F(BaseControls, AHandlerThatFreesItsControlEndsTheEventQuietly) {
  struct Row {
    const char* Name;
    std::function<void(TWindowedProbe*, std::function<void()>)> Bind;
    std::function<void(THeadlessWindow&, TWindowedProbe*)> Do;
  };
  const Row rows[] = {
      {"mouse enter", [](TWindowedProbe* P, auto Free) { P->OnMouseEnter = [Free](TObject*) { Free(); }; },
       [](THeadlessWindow& W, TWindowedProbe*) { W.MoveMouse(30, 30); }},
      {"mouse down", [](TWindowedProbe* P, auto Free) { P->OnMouseDown = [Free](auto...) { Free(); }; },
       [](THeadlessWindow& W, TWindowedProbe*) { W.Click(30, 30); }},
      {"mouse up", [](TWindowedProbe* P, auto Free) { P->OnMouseUp = [Free](auto...) { Free(); }; },
       [](THeadlessWindow& W, TWindowedProbe*) { W.Click(30, 30); }},
      {"focus arrives", [](TWindowedProbe* P, auto Free) { P->OnEnter = [Free](TObject*) { Free(); }; },
       [](THeadlessWindow& W, TWindowedProbe*) { W.Click(30, 30); }},
      {"buffer painted", [](TWindowedProbe* P, auto Free) { P->OnPaintBuffer = [Free](TObject*) { Free(); }; },
       [](THeadlessWindow&, TWindowedProbe* P) { P->Invalidate(); }},
  };
  for (const Row& row : rows) {
    Forms.clear();
    Form = MakeForm(200, 120);
    auto* probe = new TWindowedProbe(Form, {10, 10, 60, 60});
    // The other probe takes focus first, so clicking the probe makes focus arrive there and fires
    // OnEnter.
    auto* other = new TWindowedProbe(Form, {100, 10, 150, 60});
    probe->SetAutoFocusLine(true);
    THeadlessWindow& window = Show();
    other->SetFocus();
    bool freed = false;
    // The freed flag stops a second handler in the same action, such as the up that follows a down
    // in one Click, from deleting the probe twice.
    row.Bind(probe, [&] {
      if (freed) return;
      freed = true;
      delete probe;
    });
    row.Do(window, probe);
    // This runs any messages the action queued, after the probe is gone.
    Application().ProcessMessages();
    EXPECT_TRUE(freed) << row.Name;
  }
}

}  // namespace
