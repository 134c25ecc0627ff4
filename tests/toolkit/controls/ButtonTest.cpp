// The toolkit's button on the headless host: the colours of each kind and
// state, Enter and Space, the toggle, the repeat while held, the state text
// and icon with their duration, and the drop-down, hyperlink and flat kinds.
// The cross-fade, the layout and handlers that free the button have files
// of their own.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/controls/ButtonTestFixture.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

// A button that records the drop-down step of its click.
class TDropDownProbe : public FXButton {
 public:
  using FXButton::FXButton;
  // Every screen point handed to the drop-down step, one entry per opening, in call order.
  std::vector<TPoint> Opened;
  // Optional; when set, each opening appends "menu " so a test can check the step's order against
  // the OnDropDown event. Left null, nothing is written.
  std::string* Journal = nullptr;

 protected:
  // Replaces the menu with a record of DropDownPoint(). The journal test expects "menu event ", so
  // this step runs before OnDropDown is raised.
  void DropDownMenu() override {
    Opened.push_back(DropDownPoint());
    if (Journal) *Journal += "menu ";
  }
};

// ---- Colours ------------------------------------------------------------------------

TEST_F(ButtonTest, TheKindAndTheThemeChooseTheStateColours) {
  // One expected scheme. Fore is the caption colour in the None state, and ForePress is the
  // caption colour while pressed. clNone in either means "derive from the theme's accent at check
  // time", because the accent is read from the theme rather than written into the table.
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
  // Each row gets a new form and button, sets the theme and pushes it into the button, and only
  // then sets kind, checked and enabled, so the colours are computed for that theme.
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
    // Only the link row uses clNone here: its caption takes the accent colour.
    EXPECT_EQ(c.ForeGroundNone(), row.Fore == clNone ? accent : row.Fore);
    // An enabled button keeps its None caption on hover. A disabled one expects the accent for a
    // clNone row, otherwise the light text colour 1B1B1A.
    EXPECT_EQ(c.ForeGroundHover(), row.Enabled ? c.ForeGroundNone() : (row.Fore == clNone ? accent : 0x1B1B1A));
    // For the link row the pressed caption is the accent shifted by 10.
    EXPECT_EQ(c.ForeGroundPress(), row.ForePress == clNone ? ShiftColor(accent, 10) : row.ForePress);
    // The kinds that use the normal scheme (normal, drop-down, unchecked toggle) expect a 1-pixel
    // border; link and flat expect none.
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
  // A checked toggle is expected to take exactly the accent kind's scheme.
  const Row rows[] = {{"accent", FXButtonKind::Accent, false}, {"checked toggle", FXButtonKind::Toggle, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Fresh();
    Button->SetButtonKind(row.Kind);
    Button->SetChecked(row.Checked);
    const TColor accent = ThemeManager().AccentColor();
    const FXColorStateSet& c = Button->ButtonColors();
    EXPECT_EQ(c.BackgroundNone(), accent);
    // Hover shifts the accent by 10 and press by 15, both measured from the accent itself and not
    // one from the other.
    EXPECT_EQ(c.BackgroundHover(), ShiftColor(accent, 10));
    EXPECT_EQ(c.BackgroundPress(), ShiftColor(accent, 15));
    EXPECT_EQ(c.ForeGroundNone(), 0xF3F3F3);
    // The pressed caption blends the caption colour with the accent at weight 100.
    EXPECT_EQ(c.ForeGroundPress(), BlendColors(0xF3F3F3, accent, 100));
  }
}

TEST_F(ButtonTest, ANormalButtonOnAGreyInteriorAndADisabledAccentButton) {
  // The custom interior is expected to matter only once the custom colours are enabled on the next
  // line.
  Button->CustomColors()->SetLightBackGroundInterior(RGB(240, 240, 240));
  Button->CustomColors()->SetEnabled(true);
  // Worked from the 240 grey interior: None is 245 (+5), Hover 235 (−5) and Press 250 (+10).
  EXPECT_EQ(Button->ButtonColors().BackgroundNone(), RGB(245, 245, 245));
  EXPECT_EQ(Button->ButtonColors().BackgroundHover(), RGB(235, 235, 235));
  EXPECT_EQ(Button->ButtonColors().BackgroundPress(), RGB(250, 250, 250));

  // The disabled-accent half starts from a new button, so the custom colours above play no part.
  Fresh();
  Button->SetButtonKind(FXButtonKind::Accent);
  Button->SetEnabled(false);
  // The form is shown so that BodyPixel reads what was painted, not a computed colour.
  Show(Form);
  const TColor body = BodyPixel();
  EXPECT_EQ(GetRValue(body), GetGValue(body)) << "grey";
  EXPECT_EQ(GetGValue(body), GetBValue(body)) << "grey";
  // The body is the accent turned grey, within 1 per channel.
  EXPECT_TRUE(Near(body, ColorToGrey(ThemeManager().AccentColor()), 1));
  const TColor text = Button->ButtonColors().ForeGroundNone();
  // The disabled caption blends the painted body with the greyed light caption.
  EXPECT_EQ(text, BlendColors(body, ColorToGrey(0xF3F3F3), 100)) << "the caption faintly lighter than the body";
}

// ---- Keys and clicks ----------------------------------------------------------------

TEST_F(ButtonTest, SpaceAndEnterClickAFocusedButtonAndFadeFromThePressColours) {
  struct Row {
    const char* Name;
    TKey Key;
    bool KeyHandlerEatsIt;
    // The number of OnClick calls expected after the key goes down.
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
    // The assertion inside the handler proves that a key drives the same Press state as the mouse
    // while the click is raised.
    Button->OnClick = [&](TObject*) {
      ++clicks;
      EXPECT_EQ(Button->InteractionState(), FXControlState::Press) << "clicked in the press state";
    };
    // Setting the key to 0 consumes it, so the button never sees the keystroke.
    if (row.KeyHandlerEatsIt) Button->OnKeyDown = [](TObject*, TKey& Key, TShiftState) { Key = 0; };
    THeadlessWindow& window = Show(Form);
    // Keys go to the focused control. Without focus no row would click.
    Button->SetFocus();
    // Only the key-down is sent here. The click must already have happened before the release
    // further down.
    window.KeyDown(row.Key);
    EXPECT_EQ(clicks, row.Clicks);
    // A row without a click has no fade to check.
    if (row.Clicks == 0) continue;
    EXPECT_EQ(Button->InteractionState(), FXControlState::None);
    // The previous state is where the cross-fade starts, so it must still read Press after the
    // click.
    EXPECT_EQ(Button->PreviousInteractionState(), FXControlState::Press);
    Form->PaintPending();
    // (25, 37) in form coordinates is 5 pixels into the button at 20 and half its 35-pixel height
    // below its top at 20, the same spot BodyPixel reads.
    EXPECT_EQ(window.Pixel(25, 37), StateBack(FXControlState::Press)) << "the fade starts at the press colours";
    // Steps the fade to its end through the manual clock; until then the body would still be
    // between the two colours.
    FinishFades();
    EXPECT_EQ(BodyPixel(), StateBack(FXControlState::None));
    window.KeyUp(row.Key);
    EXPECT_EQ(clicks, 1) << "the release clicks no more";
  }
}

TEST_F(ButtonTest, EnterOnAFocusedButtonIsNotTheFormsDialogKey) {
  // A second button, 100 pixels down. It takes the focus, so Enter must click only it.
  auto* other = MakeButton<FXButton>();
  other->SetTop(100);
  std::string journal;
  Button->OnClick = [&](TObject*) { journal += "first "; };
  other->OnClick = [&](TObject*) { journal += "second "; };
  THeadlessWindow& window = Show(Form);
  other->SetFocus();
  window.PressKey(VK_RETURN);
  // Tab after Enter must not click either button.
  window.PressKey(VK_TAB);
  EXPECT_EQ(journal, "second ");
}

TEST_F(ButtonTest, EveryQuickClickIsAClickOfItsOwn) {
  int clicks = 0;
  Button->OnClick = [&](TObject*) { ++clicks; };
  THeadlessWindow& window = Show(Form);
  // A single click plus a double click give three presses. The double click's second press must
  // count as a click of its own, not be swallowed.
  window.Click(40, 30);
  window.DoubleClick(40, 30);
  EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, AToggleFlipsCheckedOnAClickAndOnlyTheClickRaisesOnCheck) {
  struct Row {
    const char* Name;
    // The action taken on a shown toggle. Checks is the number of OnCheck events expected from it.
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
    // With animation off, the body pixel shows the final colour at once instead of mid-fade.
    Button->SetAnimation(false);
    Button->SetButtonKind(FXButtonKind::Toggle);
    int checks = 0;
    Button->OnCheck = [&](TObject*) { ++checks; };
    THeadlessWindow& window = Show(Form);
    // (250, 150) lies outside the button's 20..160 by 20..55 bounds, so the body is painted in the
    // None state and not Hover. The move is repeated after the action for the same reason.
    window.MoveMouse(250, 150);
    row.Do(*Button, window);
    window.MoveMouse(250, 150);
    EXPECT_EQ(Button->Checked(), row.Checked);
    EXPECT_EQ(checks, row.Checks);
    // A checked toggle's None background is the accent. For unchecked rows the value is read from
    // the button, so only the painted pixel is compared against it.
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
  // No sibling is checked, so the button answers its own tag.
  EXPECT_EQ(second->GetCheckedTag(), 2) << "none checked: its own";
  third->SetChecked(true);
  EXPECT_EQ(Button->GetCheckedTag(), 3);
  second->SetChecked(true);
  // With both the second and third button checked, the answer is 2, the one made earlier on the
  // parent.
  EXPECT_EQ(third->GetCheckedTag(), 2) << "the first checked one";
  // A button without a parent still answers, with its own tag.
  FXButton loose(nullptr);
  loose.SetTag(7);
  EXPECT_EQ(loose.GetCheckedTag(), 7) << "no parent: its own";
}

TEST_F(ButtonTest, AClickWritesTheModalResultUnlessVetoed) {
  Button->SetModalResult(mrOk);
  Form->SetModalResult(mrNone);
  // Clearing Send vetoes the modal result for this click only.
  Button->OnBeforeModalResult = [](TObject*, bool& Send) { Send = false; };
  THeadlessWindow& window = Show(Form);
  window.Click(40, 30);
  EXPECT_EQ(Form->ModalResult(), mrNone) << "vetoed";
  // Without the handler, nothing vetoes, and the click writes mrOk to the form.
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
  // Timeline from the press: at 499 ms there is no click; at 500 ms comes the first repeat.
  Application().AdvanceTime(499);
  EXPECT_EQ(clicks, 0);
  Application().AdvanceTime(1);
  EXPECT_EQ(clicks, 1) << "after half a second";
  // 100 ms more gives two repeats at 50-ms intervals: 1 + 2 = 3.
  Application().AdvanceTime(100);
  EXPECT_EQ(clicks, 3) << "then every 50 ms";
  window.Release(TMouseButton::mbLeft, 40, 30);
  // The release adds the ordinary click (4). After it, no timer runs on, as the following 1000 ms
  // shows.
  EXPECT_EQ(clicks, 4) << "and the release's own click";
  Application().AdvanceTime(1000);
  EXPECT_EQ(clicks, 4);

  // Held, but no longer in the Press state (set here directly): the next tick is the last.
  window.Press(TMouseButton::mbLeft, 40, 30);
  Application().AdvanceTime(500);
  // The second hold repeats once at 500 ms, bringing the count to 5.
  EXPECT_EQ(clicks, 5);
  Button->SetInteractionState(FXControlState::Hover);
  // A repeat every 50 ms would add four clicks in 200 ms. Only one comes: the tick that finds the
  // state no longer Press still clicks, then stops.
  Application().AdvanceTime(200);
  EXPECT_EQ(clicks, 6) << "the tick that finds it released is the last";
  // The release happens outside the button, away from where a click would land.
  window.Release(TMouseButton::mbLeft, 250, 150);
}

TEST_F(ButtonTest, AButtonHiddenWhileHeldRepeatsNoMore) {
  // Hiding the button (or what holds it) takes the mouse from it, and no
  // release reaches it: a click of a button no longer on the screen would
  // act for a user who can no longer see it.
  struct Row {
    const char* Name;
    // Counted from the press. Repeats come at 500 ms and every 50 ms after that, so 550 ms yields
    // the 500 and 550 ticks, that is 2 clicks.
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
    // A full second after hiding must add no repeats.
    Application().AdvanceTime(1000);
    EXPECT_EQ(clicks, row.Clicks);
    window.Release(TMouseButton::mbLeft, 40, 30);
  }
}

// ---- State text and icon ------------------------------------------------------------

TEST_F(ButtonTest, TheStateTextAndIconStandInForTheirDuration) {
  struct Row {
    const char* Name;
    // Zero means the state text and icon stay until turned off.
    int Duration;
    // Clock time advanced after the state is turned on. It runs out exactly at Duration: 999 of
    // 1000 keeps it, and 1000 clears it.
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
    // Solid 16×16 icons, so the colour at the image's centre tells which icon is drawn.
    const auto blue = SolidIcon(Blue), red = SolidIcon(Red);
    Button->SetImage(blue.get());
    Button->SetStateImage(red.get());
    Button->SetText("Mute");
    Button->SetStateText("Muted");
    Button->SetStateDuration(row.Duration);
    Show(Form);
    EXPECT_TRUE(Near(ImagePixel(), Blue));
    // Turning the state on swaps the text and the icon together.
    Button->SetStateEnabled(true);
    EXPECT_EQ(Button->CurrentText(), "Muted");
    EXPECT_TRUE(Near(ImagePixel(), Red)) << "the state icon";
    Application().AdvanceTime(row.Wait);
    // When the time runs out, the state itself turns off, not just what is drawn.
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
  // With only a state icon and the state off, no room is kept for an image.
  EXPECT_TRUE(Button->ImageRect().IsEmpty());
  Button->SetStateEnabled(true);
  ASSERT_FALSE(Button->ImageRect().IsEmpty());
  EXPECT_TRUE(Near(ImagePixel(), Red));
  // The room made for the state icon pushes the text to its right.
  EXPECT_GE(Button->TheTextRect().Left, Button->ImageRect().Right) << "the text beside it";
}

TEST_F(ButtonTest, AutoStateToggleFlipsOrShowsTheState) {
  struct Row {
    const char* Name;
    int Duration;
    // Clicks made before the check, all at the same clock time.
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
    // With no duration, each click flips the state. With a duration, a click only turns it on, and
    // time turns it off.
    Button->SetAutoStateToggle(true);
    Button->SetStateDuration(row.Duration);
    THeadlessWindow& window = Show(Form);
    for (int i = 0; i < row.ClicksBeforeCheck; ++i) window.Click(40, 30);
    EXPECT_EQ(Button->StateEnabled(), row.On);
    if (row.Duration == 0) continue;
    // The clicks happened without the clock moving, so Duration ms after them the state must
    // clear.
    Application().AdvanceTime(row.Duration);
    EXPECT_FALSE(Button->StateEnabled()) << "it clears itself";
  }
}

// ---- Kinds --------------------------------------------------------------------------

TEST_F(ButtonTest, TheDropDownKindDrawsItsArrowAndOpensItsMenuBelowItself) {
  // The form is rebuilt by hand because this test needs the probe subclass; Fresh only makes plain
  // FXButtons, and the fixture's Button is not used below.
  Forms.clear();
  Form = MakeForm(300, 200);
  auto* button = MakeButton<TDropDownProbe>();
  button->SetAnimation(false);
  button->SetButtonKind(FXButtonKind::Dropdown);
  std::string journal;
  button->Journal = &journal;
  button->OnDropDown = [&](TObject*) { journal += "event "; };
  THeadlessWindow& window = Show(Form);
  // In a 140-wide button: caption 8..97, a 5-pixel gap, then a 30-wide indicator cell at 102..132
  // that ends 8 pixels from the right edge.
  EXPECT_EQ(button->CaptionRect().Left, 8);
  EXPECT_EQ(button->CaptionRect().Right, 97);
  EXPECT_EQ(button->IndicatorRect().Left, 102);
  EXPECT_EQ(button->IndicatorRect().Right, 132);

  // The arrow: caption-coloured pixels in the indicator's cell.
  const TColor fore = button->ButtonColors().ForeGroundNone();
  // Counts pixels in a cell, given in button coordinates and shifted by the button's (20, 20)
  // place, that lie within 60 of the caption colour.
  auto inkIn = [&](const TRect& Cell) {
    int ink = 0;
    for (int y = Cell.Top; y < Cell.Bottom; ++y)
      for (int x = Cell.Left; x < Cell.Right; ++x)
        if (Near(window.Pixel(20 + x, 20 + y), fore, 60)) ++ink;
    return ink;
  };
  // Paints before pixels are read.
  Application().ProcessMessages();
  EXPECT_GT(inkIn(button->IndicatorRect()), 5);

  window.Click(40, 30);
  EXPECT_EQ(journal, "menu event ");
  ASSERT_EQ(button->Opened.size(), 1u);
  // The menu point is the button's client (0, 40): its 35-pixel bottom plus 5, turned into screen
  // coordinates.
  EXPECT_EQ(button->Opened[0], button->ClientToScreen({0, 35 + 5}));
}

TEST_F(ButtonTest, AHyperlinkOpensItsAddressAndTellsSo) {
  // A stand-in for the desktop's opener, found first on the PATH, that
  // writes down what it was asked to open.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("button-test-" + std::to_string(::getpid()));
  // The process id in the directory name keeps test runs that share the temp directory apart.
  std::filesystem::create_directories(dir);
  const std::filesystem::path opened = dir / "opened";
  {
    std::ofstream script(dir / "xdg-open");
    // The script writes to a .tmp file and then renames it, so the file only appears complete and
    // the poll below never reads half a line.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".tmp' && mv '" << opened.string()
           << ".tmp' '" << opened.string() << "'\n";
  }
  ::chmod((dir / "xdg-open").c_str(), 0755);
  // PATH is saved so it can be restored at the end. The script's directory is put before it so
  // this xdg-open is found first.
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
    // Cleared for each row, so a file left by an earlier row proves nothing.
    std::filesystem::remove(opened);
    Button->SetButtonKind(FXButtonKind::Link);
    Button->SetHyperLinkURL(row.Url);
    int told = 0;
    Button->OnOpenLink = [&](TObject*) { ++told; };
    THeadlessWindow& window = Show(Form);
    window.Click(40, 30);
    // OnOpenLink is raised once per click even when there is no address.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(window.Cursor(), TCursor::crHandPoint);
    if (row.Opens) {
      // The opener may finish after Click returns, so the file is polled for up to 10 seconds.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!std::filesystem::exists(opened) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(opened);
      std::string got;
      std::getline(in, got);
      EXPECT_EQ(got, row.Url);
    } else {
      // With no address, 100 ms gives an opener started by mistake time to write before the
      // absence is checked.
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
    // The frame is drawn in the interior colour. The assertion makes sure it differs enough from
    // the fill for the pixel checks to tell them apart.
    const TColor frame = Button->DrawColors().BackGroundInterior();
    const TColor fill = Button->ButtonColors().BackgroundNone();
    ASSERT_FALSE(Near(frame, fill, 2));
    // Down the middle of the left edge: the frame's pixels, then the fill.
    const int y = 20 + 17;
    // The one-pixel frame lies on the body's edge, one pixel in; the outline
    // detail's three pixels are centred on its edge three pixels in.
    const bool outline = row.Detail == FXDetailType::Outline;
    // Form x 21 (one in) for the plain frame, x 22 for the outline. Flat rows without the outline
    // detail must show fill there.
    EXPECT_EQ(Near(window.Pixel(20 + (outline ? 2 : 1), y), frame, 2), row.Framed) << "at the edge";
    // Form x 23 is frame-coloured only under the outline detail's three pixels.
    EXPECT_EQ(Near(window.Pixel(20 + 3, y), frame, 2), outline) << "three in";
    // Form x 25 is past any frame and must be the fill.
    EXPECT_TRUE(Near(window.Pixel(20 + 5, y), fill, 2)) << "the fill inside";
  }
}

}  // namespace
