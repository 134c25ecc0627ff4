// The toolkit's button on the headless host: the colours of each kind and
// state, the cross-fade between them (stepped on a manual clock, pixels read
// back), Enter and Space, the toggle, the state text and icon with their
// duration, the drop-down, hyperlink and flat kinds, the layout of caption
// and icon, the repeat while held, and handlers that free the button.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Math.h"
#include "platform/core/Thread.h"
#include "platform/graphics/Canvas.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

constexpr TColor Red = 0x000000FF;
constexpr TColor Blue = 0x00FF0000;

// A button that records the drop-down step of its click.
class TDropDownProbe : public FXButton {
 public:
  using FXButton::FXButton;
  std::vector<TPoint> Opened;
  std::string* Journal = nullptr;

 protected:
  void DropDownMenu() override {
    Opened.push_back(DropDownPoint());
    if (Journal) *Journal += "menu ";
  }
};

class ButtonTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
    Form = MakeForm(300, 200);
    Button = MakeButton<FXButton>();
  }
  void TearDown() override {
    FinishFades();
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
  }

  template <class T>
  T* MakeButton() {
    auto* button = new T(Form);
    button->SetParent(Form);
    button->SetBounds(20, 20, 140, 35);
    return button;
  }

  // A fresh form and button for one row of a table.
  void Fresh() {
    FinishFades();
    Forms.clear();
    Form = MakeForm(300, 200);
    Button = MakeButton<FXButton>();
  }

  // Serves the fade's callbacks until it sleeps between two steps or has ended.
  void ServeStep() {
    ASSERT_TRUE(Application().ProcessUntil(
        [&] { return Clock.PendingSleepers() > 0 || TThread::ActiveCount() == 0; }, 5000))
        << "the fade neither slept nor ended";
  }
  // Wakes the sleeping fade for its next step.
  void WakeFade() {
    if (auto wake = Clock.NextWake()) Clock.Set(*wake);
  }
  void FinishFades() {
    while (TThread::ActiveCount() > 0) {
      ServeStep();
      WakeFade();
    }
    Application().ProcessMessages();
  }

  // A body pixel left of the caption, in form coordinates.
  TColor BodyPixel() {
    Application().ProcessMessages();
    return WindowOf(*Form).Pixel(Button->Left() + 5, Button->Top() + Button->Height() / 2);
  }
  TColor StateBack(FXControlState State) const { return Button->ButtonColors().GetColor(false, State); }

  // A square bitmap of one colour, for icons whose pixels are easy to find.
  static std::unique_ptr<FXIconSelect> SolidIcon(TColor Color) {
    TBitmap bitmap(16, 16);
    bitmap.Canvas().Brush().SetColor(Color);
    bitmap.Canvas().FillRect({0, 0, 16, 16});
    auto icon = std::make_unique<FXIconSelect>();
    icon->SetSelectBitmap(&bitmap);
    icon->SetIconType(FXIconType::BitMap);
    icon->SetEnabled(true);
    return icon;
  }
  TColor ImagePixel() {
    Application().ProcessMessages();
    const TRect& r = Button->ImageRect();
    return WindowOf(*Form).Pixel(Button->Left() + (r.Left + r.Right) / 2, Button->Top() + (r.Top + r.Bottom) / 2);
  }

  TManualClock Clock;
  TForm* Form = nullptr;
  FXButton* Button = nullptr;
};

// ---- Colours ------------------------------------------------------------------------

// Stored forms may hold any double (found by fuzzing: the layout rounded
// them into integers beyond their range). Values beyond any screen are held
// at 2^20 pixels, and a value that is not a number counts as none.
TEST_F(ButtonTest, LineWidthAndImageScaleAreHeldWhereTheLayoutCanUseThem) {
  const struct {
    const char* Name;
    double Given;
    double Held;
  } rows[] = {
      {"ordinary", 2.5, 2.5},
      {"beyond any screen", 1e300, 1 << 20},
      {"infinite", HUGE_VAL, 1 << 20},
      {"negative infinity", -HUGE_VAL, -(1 << 20)},
      {"not a number", std::nan(""), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetLineWidth(row.Given);
    Button->SetImageScale(row.Given);
    EXPECT_EQ(Button->LineWidth(), row.Held);
    EXPECT_EQ(Button->ImageScale(), row.Held);
  }
}

TEST_F(ButtonTest, TheKindAndTheThemeChooseTheStateColours) {
  struct Row {
    const char* Name;
    FXButtonKind Kind;
    bool Checked, Dark, Enabled;
    TColor None, Hover, Press, Fore, ForePress;  // clNone: computed from the accent below
    double Border;
    TCursor Cursor;
  };
  // Light: background F3F3F3, text 1B1B1A, interior FBFBFB; dark: 202020, FFFFFF, 2B2B2B.
  const Row rows[] = {
      {"normal, light", FXButtonKind::Normal, false, false, true, 0xFFFFFF, 0xF5F5F5, 0xFFFFFF, 0x1B1B1A,
       BlendColors(0x1B1B1A, 0xFFFFFF, 100), 1, TCursor::crDefault},
      {"normal, dark: lighter on hover", FXButtonKind::Normal, false, true, true, 0x262626, 0x303030, 0x212121,
       0xFFFFFF, BlendColors(0xFFFFFF, 0x262626, 100), 1, TCursor::crDefault},
      {"drop-down: the normal scheme", FXButtonKind::Dropdown, false, false, true, 0xFFFFFF, 0xF5F5F5, 0xFFFFFF,
       0x1B1B1A, BlendColors(0x1B1B1A, 0xFFFFFF, 100), 1, TCursor::crDefault},
      {"unchecked toggle: the normal scheme", FXButtonKind::Toggle, false, true, true, 0x262626, 0x303030, 0x212121,
       0xFFFFFF, BlendColors(0xFFFFFF, 0x262626, 100), 1, TCursor::crDefault},
      {"link, light", FXButtonKind::Link, false, false, true, 0xF3F3F3, 0xE9E9E9, 0xF8F8F8, clNone, clNone, 0,
       TCursor::crHandPoint},
      {"flat, dark", FXButtonKind::Flat, false, true, true, 0x202020, 0x2A2A2A, 0x212121, 0xFFFFFF,
       BlendColors(0xFFFFFF, 0x202020, 100), 0, TCursor::crDefault},
      {"flat, light, disabled: grey body, faint grey text", FXButtonKind::Flat, false, false, false, 0xF3F3F3,
       0xE9E9E9, 0xFFFFFF, BlendColors(0xF3F3F3, ColorToGrey(0x1B1B1A), 100),
       BlendColors(0x1B1B1A, 0xF3F3F3, 100), 0, TCursor::crDefault},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    ThemeManager().SetDarkTheme(row.Dark);
    Button->UpdateTheme(false);
    Button->SetButtonKind(row.Kind);
    Button->SetChecked(row.Checked);
    Button->SetEnabled(row.Enabled);
    const TColor accent = ThemeManager().AccentColor();
    const FXColorStateSet& c = Button->ButtonColors();
    EXPECT_EQ(c.BackgroundNone(), row.None);
    EXPECT_EQ(c.BackgroundHover(), row.Hover);
    EXPECT_EQ(c.BackgroundPress(), row.Press);
    EXPECT_EQ(c.ForeGroundNone(), row.Fore == clNone ? accent : row.Fore);
    EXPECT_EQ(c.ForeGroundHover(), row.Enabled ? c.ForeGroundNone() : (row.Fore == clNone ? accent : 0x1B1B1A));
    EXPECT_EQ(c.ForeGroundPress(), row.ForePress == clNone ? ShiftColor(accent, 10) : row.ForePress);
    EXPECT_EQ(Button->BorderWidth(), row.Border);
    EXPECT_EQ(Button->Cursor(), row.Cursor);
  }
}

TEST_F(ButtonTest, TheAccentSchemeDarkensOnHoverInTheLightTheme) {
  struct Row {
    const char* Name;
    FXButtonKind Kind;
    bool Checked;
  };
  const Row rows[] = {{"accent", FXButtonKind::Accent, false}, {"checked toggle", FXButtonKind::Toggle, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetButtonKind(row.Kind);
    Button->SetChecked(row.Checked);
    const TColor accent = ThemeManager().AccentColor();
    const FXColorStateSet& c = Button->ButtonColors();
    EXPECT_EQ(c.BackgroundNone(), accent);
    EXPECT_EQ(c.BackgroundHover(), ShiftColor(accent, 10));
    EXPECT_EQ(c.BackgroundPress(), ShiftColor(accent, 15));
    EXPECT_EQ(c.ForeGroundNone(), 0xF3F3F3);
    EXPECT_EQ(c.ForeGroundPress(), BlendColors(0xF3F3F3, accent, 100));
  }
}

TEST_F(ButtonTest, ANormalButtonOnAGreyInteriorAndADisabledAccentButton) {
  Button->CustomColors()->SetLightBackGroundInterior(RGB(240, 240, 240));
  Button->CustomColors()->SetEnabled(true);
  EXPECT_EQ(Button->ButtonColors().BackgroundNone(), RGB(245, 245, 245));
  EXPECT_EQ(Button->ButtonColors().BackgroundHover(), RGB(235, 235, 235));
  EXPECT_EQ(Button->ButtonColors().BackgroundPress(), RGB(250, 250, 250));

  Fresh();
  Button->SetButtonKind(FXButtonKind::Accent);
  Button->SetEnabled(false);
  Show(Form);
  const TColor body = BodyPixel();
  EXPECT_EQ(GetRValue(body), GetGValue(body)) << "grey";
  EXPECT_EQ(GetGValue(body), GetBValue(body)) << "grey";
  EXPECT_TRUE(Near(body, ColorToGrey(ThemeManager().AccentColor()), 1));
  const TColor text = Button->ButtonColors().ForeGroundNone();
  EXPECT_EQ(text, BlendColors(body, ColorToGrey(0xF3F3F3), 100)) << "the caption faintly lighter than the body";
}

// ---- The cross-fade -----------------------------------------------------------------

TEST_F(ButtonTest, TheCrossFadeEndsOnTheNewStatesColours) {
  THeadlessWindow& window = Show(Form);
  const TColor none = StateBack(FXControlState::None), hover = StateBack(FXControlState::Hover);
  ASSERT_NE(none, hover);
  EXPECT_EQ(BodyPixel(), none);
  FinishFades();

  window.MoveMouse(30, 30);
  EXPECT_TRUE(Button->AnimationRunning());
  // The first frame still shows the old state: the fade starts from it.
  Form->PaintPending();
  EXPECT_EQ(window.Pixel(25, 37), none);

  const TRect body = TRect::FromBounds(20, 20, 140, 35);
  std::vector<int> positions;
  Button->OnPaintBuffer = [&](TObject*) {
    if (Button->AnimationRunning()) positions.push_back(Button->AnimPos());
  };
  while (TThread::ActiveCount() > 0) {
    ServeStep();
    Form->PaintPending();
    if (Button->AnimationRunning()) {
      const TColor expected = BlendColors(none, hover, static_cast<uint8_t>(Button->AnimPos()));
      EXPECT_TRUE(Near(window.Pixel(25, 37), expected, 1)) << "at " << Button->AnimPos();
      for (const TRect& area : Form->LastComposed())
        EXPECT_EQ(area.Intersect(body), area) << "only the button's body is composed again";
    }
    WakeFade();
  }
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
  delete Button;
  FinishFades();
  EXPECT_EQ(TThread::ActiveCount(), 0);
}

// ---- Keys and clicks ----------------------------------------------------------------

TEST_F(ButtonTest, SpaceAndEnterClickAFocusedButtonAndFadeFromThePressColours) {
  struct Row {
    const char* Name;
    TKey Key;
    bool KeyHandlerEatsIt;
    int Clicks;
  };
  const Row rows[] = {
      {"space", VK_SPACE, false, 1},
      {"enter", VK_RETURN, false, 1},
      {"another key: no click", 'A', false, 0},
      {"space taken by OnKeyDown: no click", VK_SPACE, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    int clicks = 0;
    Button->OnClick = [&](TObject*) {
      ++clicks;
      EXPECT_EQ(Button->InteractionState(), FXControlState::Press) << "clicked in the press state";
    };
    if (row.KeyHandlerEatsIt) Button->OnKeyDown = [](TObject*, TKey& Key, TShiftState) { Key = 0; };
    THeadlessWindow& window = Show(Form);
    Button->SetFocus();
    window.KeyDown(row.Key);
    EXPECT_EQ(clicks, row.Clicks);
    if (row.Clicks == 0) continue;
    EXPECT_EQ(Button->InteractionState(), FXControlState::None);
    EXPECT_EQ(Button->PreviousInteractionState(), FXControlState::Press);
    Form->PaintPending();
    EXPECT_EQ(window.Pixel(25, 37), StateBack(FXControlState::Press)) << "the fade starts at the press colours";
    FinishFades();
    EXPECT_EQ(BodyPixel(), StateBack(FXControlState::None));
    window.KeyUp(row.Key);
    EXPECT_EQ(clicks, 1) << "the release clicks no more";
  }
}

TEST_F(ButtonTest, EnterOnAFocusedButtonIsNotTheFormsDialogKey) {
  auto* other = MakeButton<FXButton>();
  other->SetTop(100);
  std::string journal;
  Button->OnClick = [&](TObject*) { journal += "first "; };
  other->OnClick = [&](TObject*) { journal += "second "; };
  THeadlessWindow& window = Show(Form);
  other->SetFocus();
  window.PressKey(VK_RETURN);
  window.PressKey(VK_TAB);
  EXPECT_EQ(journal, "second ");
}

TEST_F(ButtonTest, EveryQuickClickIsAClickOfItsOwn) {
  int clicks = 0;
  Button->OnClick = [&](TObject*) { ++clicks; };
  THeadlessWindow& window = Show(Form);
  window.Click(40, 30);
  window.DoubleClick(40, 30);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, AToggleFlipsCheckedOnAClickAndOnlyTheClickRaisesOnCheck) {
  struct Row {
    const char* Name;
    std::function<void(FXButton&, THeadlessWindow&)> Do;
    bool Checked;
    int Checks;
  };
  const Row rows[] = {
      {"a click checks", [](FXButton&, THeadlessWindow& W) { W.Click(40, 30); }, true, 1},
      {"a second click unchecks", [](FXButton&, THeadlessWindow& W) { W.Click(40, 30); W.Click(40, 30); }, false, 2},
      {"set by the program: no event", [](FXButton& B, THeadlessWindow&) { B.SetChecked(true); }, true, 0},
      {"no change: no event", [](FXButton& B, THeadlessWindow&) { B.SetChecked(false); }, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetAnimation(false);
    Button->SetButtonKind(FXButtonKind::Toggle);
    int checks = 0;
    Button->OnCheck = [&](TObject*) { ++checks; };
    THeadlessWindow& window = Show(Form);
    window.MoveMouse(250, 150);
    row.Do(*Button, window);
    window.MoveMouse(250, 150);
    EXPECT_EQ(Button->Checked(), row.Checked);
    EXPECT_EQ(checks, row.Checks);
    const TColor expected = row.Checked ? ThemeManager().AccentColor() : Button->ButtonColors().BackgroundNone();
    EXPECT_EQ(Button->ButtonColors().BackgroundNone(), expected);
    EXPECT_EQ(BodyPixel(), expected);
  }
}

TEST_F(ButtonTest, TheCheckedTagNamesTheCheckedToggleOnTheParent) {
  Button->SetTag(1);
  auto* second = MakeButton<FXButton>();
  second->SetTag(2);
  auto* third = MakeButton<FXButton>();
  third->SetTag(3);
  EXPECT_EQ(second->GetCheckedTag(), 2) << "none checked: its own";
  third->SetChecked(true);
  EXPECT_EQ(Button->GetCheckedTag(), 3);
  second->SetChecked(true);
  EXPECT_EQ(third->GetCheckedTag(), 2) << "the first checked one";
  FXButton loose(nullptr);
  loose.SetTag(7);
  EXPECT_EQ(loose.GetCheckedTag(), 7) << "no parent: its own";
}

TEST_F(ButtonTest, AClickWritesTheModalResultUnlessVetoed) {
  Button->SetModalResult(mrOk);
  Form->SetModalResult(mrNone);
  Button->OnBeforeModalResult = [](TObject*, bool& Send) { Send = false; };
  THeadlessWindow& window = Show(Form);
  window.Click(40, 30);
  EXPECT_EQ(Form->ModalResult(), mrNone) << "vetoed";
  Button->OnBeforeModalResult = nullptr;
  window.Click(40, 30);
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(ButtonTest, AHeldButtonRepeatsItsClick) {
  Button->SetRepeatWhenPressed(true);
  Button->SetAnimation(false);
  int clicks = 0;
  Button->OnClick = [&](TObject*) { ++clicks; };
  THeadlessWindow& window = Show(Form);
  window.MoveMouse(40, 30);
  window.Press(TMouseButton::mbLeft, 40, 30);
  Application().AdvanceTime(499);
  EXPECT_EQ(clicks, 0);
  Application().AdvanceTime(1);
  EXPECT_EQ(clicks, 1) << "after half a second";
  Application().AdvanceTime(100);
  EXPECT_EQ(clicks, 3) << "then every 50 ms";
  window.Release(TMouseButton::mbLeft, 40, 30);
  EXPECT_EQ(clicks, 4) << "and the release's own click";
  Application().AdvanceTime(1000);
  EXPECT_EQ(clicks, 4);

  // Held, but no longer in the Press state (set here directly): the next tick is the last.
  window.Press(TMouseButton::mbLeft, 40, 30);
  Application().AdvanceTime(500);
  EXPECT_EQ(clicks, 5);
  Button->SetInteractionState(FXControlState::Hover);
  Application().AdvanceTime(200);
  EXPECT_EQ(clicks, 6) << "the tick that finds it released is the last";
  window.Release(TMouseButton::mbLeft, 250, 150);
}

TEST_F(ButtonTest, AButtonHiddenWhileHeldRepeatsNoMore) {
  // Hiding the button (or what holds it) takes the mouse from it, and no
  // release reaches it: a click of a button no longer on the screen would
  // act for a user who can no longer see it.
  struct Row {
    const char* Name;
    int HeldMs;  // before it is hidden
    int Clicks;
  } rows[] = {
      {"before the first repeat", 200, 0},
      {"while repeating", 550, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetRepeatWhenPressed(true);
    Button->SetAnimation(false);
    int clicks = 0;
    Button->OnClick = [&](TObject*) { ++clicks; };
    THeadlessWindow& window = Show(Form);
    window.MoveMouse(40, 30);
    window.Press(TMouseButton::mbLeft, 40, 30);
    Application().AdvanceTime(row.HeldMs);
    Button->Hide();
    Application().AdvanceTime(1000);
    EXPECT_EQ(clicks, row.Clicks);
    window.Release(TMouseButton::mbLeft, 40, 30);
  }
}

// ---- State text and icon ------------------------------------------------------------

TEST_F(ButtonTest, TheStateTextAndIconStandInForTheirDuration) {
  struct Row {
    const char* Name;
    int Duration;
    int64_t Wait;
    bool StillOn;
  };
  const Row rows[] = {
      {"no duration: stays", 0, 60000, true},
      {"just before its second", 1000, 999, true},
      {"after its second", 1000, 1000, false},
      {"a short one", 100, 100, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetAnimation(false);
    const auto blue = SolidIcon(Blue), red = SolidIcon(Red);
    Button->SetImage(blue.get());
    Button->SetStateImage(red.get());
    Button->SetText("Mute");
    Button->SetStateText("Muted");
    Button->SetStateDuration(row.Duration);
    Show(Form);
    EXPECT_TRUE(Near(ImagePixel(), Blue));
    Button->SetStateEnabled(true);
    EXPECT_EQ(Button->CurrentText(), "Muted");
    EXPECT_TRUE(Near(ImagePixel(), Red)) << "the state icon";
    Application().AdvanceTime(row.Wait);
    EXPECT_EQ(Button->StateEnabled(), row.StillOn);
    EXPECT_EQ(Button->CurrentText(), row.StillOn ? "Muted" : "Mute");
    EXPECT_TRUE(Near(ImagePixel(), row.StillOn ? Red : Blue));
  }
}

TEST_F(ButtonTest, AStateIconOverAButtonWithoutAnIconGetsItsPlace) {
  const auto red = SolidIcon(Red);
  Button->SetStateImage(red.get());
  Button->SetAnimation(false);
  Show(Form);
  EXPECT_TRUE(Button->ImageRect().IsEmpty());
  Button->SetStateEnabled(true);
  ASSERT_FALSE(Button->ImageRect().IsEmpty());
  EXPECT_TRUE(Near(ImagePixel(), Red));
  EXPECT_GE(Button->TheTextRect().Left, Button->ImageRect().Right) << "the text beside it";
}

TEST_F(ButtonTest, AutoStateToggleFlipsOrShowsTheState) {
  struct Row {
    const char* Name;
    int Duration;
    int ClicksBeforeCheck;
    bool On;
  };
  const Row rows[] = {
      {"no duration: a click turns it on", 0, 1, true},
      {"no duration: a second click off", 0, 2, false},
      {"no duration: a third on again", 0, 3, true},
      {"with a duration: a second click keeps it on", 500, 2, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetAnimation(false);
    Button->SetAutoStateToggle(true);
    Button->SetStateDuration(row.Duration);
    THeadlessWindow& window = Show(Form);
    for (int i = 0; i < row.ClicksBeforeCheck; ++i) window.Click(40, 30);
    EXPECT_EQ(Button->StateEnabled(), row.On);
    if (row.Duration == 0) continue;
    Application().AdvanceTime(row.Duration);
    EXPECT_FALSE(Button->StateEnabled()) << "it clears itself";
  }
}

// ---- Kinds --------------------------------------------------------------------------

TEST_F(ButtonTest, TheDropDownKindDrawsItsArrowAndOpensItsMenuBelowItself) {
  Forms.clear();
  Form = MakeForm(300, 200);
  auto* button = MakeButton<TDropDownProbe>();
  button->SetAnimation(false);
  button->SetButtonKind(FXButtonKind::Dropdown);
  std::string journal;
  button->Journal = &journal;
  button->OnDropDown = [&](TObject*) { journal += "event "; };
  THeadlessWindow& window = Show(Form);
  EXPECT_EQ(button->CaptionRect().Left, 8);
  EXPECT_EQ(button->CaptionRect().Right, 97);
  EXPECT_EQ(button->IndicatorRect().Left, 102);
  EXPECT_EQ(button->IndicatorRect().Right, 132);

  // The arrow: caption-coloured pixels in the indicator's cell.
  const TColor fore = button->ButtonColors().ForeGroundNone();
  auto inkIn = [&](const TRect& Cell) {
    int ink = 0;
    for (int y = Cell.Top; y < Cell.Bottom; ++y)
      for (int x = Cell.Left; x < Cell.Right; ++x)
        if (Near(window.Pixel(20 + x, 20 + y), fore, 60)) ++ink;
    return ink;
  };
  Application().ProcessMessages();
  EXPECT_GT(inkIn(button->IndicatorRect()), 5);

  window.Click(40, 30);
  EXPECT_EQ(journal, "menu event ");
  ASSERT_EQ(button->Opened.size(), 1u);
  EXPECT_EQ(button->Opened[0], button->ClientToScreen({0, 35 + 5}));
}

TEST_F(ButtonTest, AHyperlinkOpensItsAddressAndTellsSo) {
  // A stand-in for the desktop's opener, found first on the PATH, that
  // writes down what it was asked to open.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("button-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path opened = dir / "opened";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".tmp' && mv '" << opened.string()
           << ".tmp' '" << opened.string() << "'\n";
  }
  ::chmod((dir / "xdg-open").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  struct Row {
    const char* Name;
    std::string Url;
    bool Opens;
  };
  const Row rows[] = {{"an address", "https://example.org/mixer", true}, {"no address", "", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    std::filesystem::remove(opened);
    Button->SetButtonKind(FXButtonKind::Link);
    Button->SetHyperLinkURL(row.Url);
    int told = 0;
    Button->OnOpenLink = [&](TObject*) { ++told; };
    THeadlessWindow& window = Show(Form);
    window.Click(40, 30);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(window.Cursor(), TCursor::crHandPoint);
    if (row.Opens) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!std::filesystem::exists(opened) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(opened);
      std::string got;
      std::getline(in, got);
      EXPECT_EQ(got, row.Url);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_FALSE(std::filesystem::exists(opened));
    }
  }
  ::setenv("PATH", oldPath.c_str(), 1);
  std::filesystem::remove_all(dir);
}

TEST_F(ButtonTest, OnlyTheOutlineDetailFramesAFlatButton) {
  struct Row {
    const char* Name;
    FXButtonKind Kind;
    FXDetailType Detail;
    bool Framed;
  };
  const Row rows[] = {
      {"normal: a one-pixel frame", FXButtonKind::Normal, FXDetailType::None, true},
      {"flat: none", FXButtonKind::Flat, FXDetailType::None, false},
      {"flat with an underline: none either", FXButtonKind::Flat, FXDetailType::Underline, false},
      {"flat with the outline detail", FXButtonKind::Flat, FXDetailType::Outline, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    ThemeManager().SetDarkTheme(true);
    Button->UpdateTheme(false);
    Button->SetAnimation(false);
    Button->SetButtonKind(row.Kind);
    Button->SetDetail(row.Detail);
    // No keyboard focus, whose line would cover the edge.
    Button->SetTabStop(false);
    THeadlessWindow& window = Show(Form);
    const TColor frame = Button->DrawColors().BackGroundInterior();
    const TColor fill = Button->ButtonColors().BackgroundNone();
    ASSERT_FALSE(Near(frame, fill, 2));
    // Down the middle of the left edge: the frame's pixels, then the fill.
    const int y = 20 + 17;
    // The one-pixel frame lies on the body's edge, one pixel in; the outline
    // detail's three pixels are centred on its edge three pixels in.
    const bool outline = row.Detail == FXDetailType::Outline;
    EXPECT_EQ(Near(window.Pixel(20 + (outline ? 2 : 1), y), frame, 2), row.Framed) << "at the edge";
    EXPECT_EQ(Near(window.Pixel(20 + 3, y), frame, 2), outline) << "three in";
    EXPECT_TRUE(Near(window.Pixel(20 + 5, y), fill, 2)) << "the fill inside";
  }
}

// ---- Layout -------------------------------------------------------------------------

TEST_F(ButtonTest, TheIconAndTheTextShareTheCaptionArea) {
  // A caption area of 100 x 40: the button is 16 wider and higher (inset 8 a side).
  TBitmap scratch(1, 1);
  scratch.Canvas().SetFont(Button->Font());
  const int th = scratch.Canvas().TextHeight("ABC...");
  struct Row {
    const char* Name;
    FXDrawLayout Layout;
    std::string Text;
    bool ShowText;
    bool WordWrap;
    std::function<void(const FXButton&, int TextWidth)> Check;
  };
  const Row rows[] = {
      {"icon alone, centred", FXDrawLayout::Left, "", false, true,
       [](const FXButton& B, int) {
         EXPECT_EQ(B.ImageRect().Left, 8 + 40);
         EXPECT_EQ(B.ImageRect().Width(), 20);
         EXPECT_EQ(B.ImageRect().Top, 8 + 10);
       }},
      {"icon left of the text, both centred", FXDrawLayout::Left, "Mute", true, true,
       [](const FXButton& B, int Tw) {
         const int x = 8 + static_cast<int>(Round((100 - Tw - 20) / 2.0));
         EXPECT_EQ(B.ImageRect().Left, x);
         EXPECT_EQ(B.TheTextRect().Left, x + 25);
         EXPECT_EQ(B.TheTextRect().Width(), Tw);
         EXPECT_TRUE(B.TextDrawFlags().Contains(FXTextFlag::VerticalCenter));
       }},
      {"icon right of the text", FXDrawLayout::Right, "Mute", true, true,
       [](const FXButton& B, int Tw) {
         EXPECT_EQ(B.ImageRect().Left, B.TheTextRect().Left + Tw + 5);
       }},
      {"a text too wide gets the rest and wraps", FXDrawLayout::Left, "Applications playing sound now", true, true,
       [](const FXButton& B, int) {
         EXPECT_EQ(B.ImageRect().Left, 8);
         EXPECT_EQ(B.TheTextRect().Width(), 100 - 20);
         EXPECT_TRUE(B.TextDrawFlags().Contains(FXTextFlag::WordWrap));
       }},
      {"without WordWrap it does not wrap", FXDrawLayout::Left, "Applications playing sound now", true, false,
       [](const FXButton& B, int) { EXPECT_FALSE(B.TextDrawFlags().Contains(FXTextFlag::WordWrap)); }},
      {"icon above the text", FXDrawLayout::Top, "Mute", true, true,
       [th](const FXButton& B, int) {
         EXPECT_EQ(B.ImageRect().Left, 8 + 40);
         EXPECT_EQ(B.TheTextRect().Top, B.ImageRect().Top + 20 + 5);
         EXPECT_EQ(B.TheTextRect().Height(), 40 - 20 < th ? 20 : th);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    const auto icon = SolidIcon(Red);
    Button->SetImage(icon.get());
    Button->SetImageScale(20.0 / th);
    Button->SetBounds(0, 0, 116, 56);
    Button->SetImageLayout(row.Layout);
    Button->SetText(row.Text);
    Button->SetShowText(row.ShowText);
    Button->SetWordWrap(row.WordWrap);
    ASSERT_EQ(Button->CaptionRect(), (TRect{8, 8, 108, 48}));
    row.Check(*Button, scratch.Canvas().TextWidth(row.Text));
  }
}

TEST_F(ButtonTest, ScalingScalesTheLineWidthAndMarginButNotTheIconRatio) {
  Button->SetMargin(3);
  Button->SetImageScale(1.25);
  Show(Form);
  WindowOf(*Form).ChangeDpi(144);
  EXPECT_EQ(Button->Margin(), 5) << "3 * 1.5, halves away from zero";
  EXPECT_DOUBLE_EQ(Button->LineWidth(), 4.5);
  EXPECT_DOUBLE_EQ(Button->ImageScale(), 1.25) << "the text height it multiplies grows already";
  EXPECT_DOUBLE_EQ(Button->BorderWidth(), 1.5);
  Button->UpdateTheme(false);
  EXPECT_DOUBLE_EQ(Button->BorderWidth(), 1.5) << "a theme update keeps the scaled outline";
}

// The window's mute buttons: a glyph in a 40 px square with the stored text
// "Button", which has no room at 96 dpi. At any other resolution it must
// have none either (the spaces around the caption grew with the line width
// and the font only, and a piece of the text showed at 192 dpi).
TEST_F(ButtonTest, AnIconButtonWithoutRoomForItsTextShowsNoneOfItAtAnyResolution) {
  struct Row {
    const char* Name;
    int Dpi;
  };
  const Row rows[] = {{"96 dpi", 96}, {"120 dpi", 120}, {"144 dpi", 144}, {"192 dpi", 192}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    const auto icon = SolidIcon(Red);
    Button->SetImage(icon.get());
    Button->SetImageScale(1.15);
    Button->SetLineWidth(3.0);
    Button->Font()->SetHeight(-16);
    Button->SetText("Button");
    Button->SetBounds(10, 40, 40, 40);
    Show(Form);
    WindowOf(*Form).ChangeDpi(row.Dpi);
    const auto scaled = [&](int Value) { return MulDiv(Value, row.Dpi, 96); };
    ASSERT_EQ(Button->Width(), scaled(40));
    EXPECT_LE(Button->TheTextRect().Width(), 0) << "text rectangle " << Button->TheTextRect().Left << ".."
                                                << Button->TheTextRect().Right;
    // The caption keeps its share of the button.
    EXPECT_NEAR(Button->CaptionRect().Width(), scaled(24), 1);
  }
}

// ---- Handlers that free the button --------------------------------------------------

TEST_F(ButtonTest, AHandlerMayFreeTheButton) {
  struct Row {
    const char* Name;
    FXButtonKind Kind;
    std::function<void(FXButton*, std::function<void()>)> Bind;
    std::function<void(THeadlessWindow&)> Do;
  };
  const auto click = [](THeadlessWindow& W) { W.Click(40, 30); };
  const Row rows[] = {
      {"OnClick from the mouse", FXButtonKind::Normal,
       [](FXButton* B, auto Free) { B->OnClick = [Free](TObject*) { Free(); }; }, click},
      {"OnClick from Space", FXButtonKind::Normal,
       [](FXButton* B, auto Free) { B->OnClick = [Free](TObject*) { Free(); }; },
       [](THeadlessWindow& W) { W.PressKey(VK_SPACE); }},
      {"OnCheck", FXButtonKind::Toggle, [](FXButton* B, auto Free) { B->OnCheck = [Free](TObject*) { Free(); }; },
       click},
      {"OnDropDown", FXButtonKind::Dropdown,
       [](FXButton* B, auto Free) { B->OnDropDown = [Free](TObject*) { Free(); }; }, click},
      {"OnOpenLink", FXButtonKind::Link, [](FXButton* B, auto Free) { B->OnOpenLink = [Free](TObject*) { Free(); }; },
       click},
      {"OnBeforeModalResult", FXButtonKind::Normal,
       [](FXButton* B, auto Free) { B->OnBeforeModalResult = [Free](TObject*, bool&) { Free(); }; }, click},
      {"OnClick from the repeat", FXButtonKind::Normal,
       [](FXButton* B, auto Free) {
         B->SetRepeatWhenPressed(true);
         B->OnClick = [Free](TObject*) { Free(); };
       },
       [](THeadlessWindow& W) {
         W.Press(TMouseButton::mbLeft, 40, 30);
         Application().AdvanceTime(500);
         W.Release(TMouseButton::mbLeft, 40, 30);
       }},
      // Every render runs OnPaintBuffer: the one a change of state, of
      // Checked or of the state text asks for may be the one that frees it.
      {"OnPaintBuffer as the mouse leaves", FXButtonKind::Normal,
       [](FXButton* B, auto Free) {
         B->OnPaintBuffer = [B, Free](TObject*) {
           if (B->InteractionState() == FXControlState::None) Free();
         };
       },
       [this](THeadlessWindow& W) {
         FinishFades();
         W.MoveMouse(250, 150);
       }},
      {"OnPaintBuffer as a click checks it", FXButtonKind::Toggle,
       [](FXButton* B, auto Free) {
         B->OnPaintBuffer = [B, Free](TObject*) {
           if (B->Checked()) Free();
         };
       },
       click},
      {"OnPaintBuffer as a click shows the state", FXButtonKind::Normal,
       [](FXButton* B, auto Free) {
         B->SetAutoStateToggle(true);
         B->OnPaintBuffer = [B, Free](TObject*) {
           if (B->StateEnabled()) Free();
         };
       },
       click},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetButtonKind(row.Kind);
    THeadlessWindow& window = Show(Form);
    Button->SetFocus();
    window.MoveMouse(40, 30);
    FXButton* button = Button;
    bool freed = false;
    row.Bind(button, [&] {
      if (freed) return;
      freed = true;
      delete button;
    });
    row.Do(window);
    FinishFades();
    EXPECT_TRUE(freed);
  }
}

}  // namespace
