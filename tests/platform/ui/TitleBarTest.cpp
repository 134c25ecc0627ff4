/*
 * Tests of a form's custom title bar in a headless host. The fixture builds a form with a title
 * bar panel that holds a probe control and makes that panel the bar's control, but leaves the bar
 * disabled. Most tests then call EnableAndShow, which is what sets Window, and drive that window
 * with synthetic mouse input. They read back the window's frame, hit areas, pixels, window state
 * and the system commands that TCommandForm records. The last test reads a form from stored text,
 * which turns the bar on, and checks that the same properties are written back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/FormWriter.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "platform/ui/UIClasses.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A form that notes every system command it is sent before handling it
// as usual, as a program's form adding its own commands does.
class TCommandForm : public TForm {
 public:
  explicit TCommandForm(TComponent* AOwner) : TForm(AOwner) {}
  // Every command in the order received, including those the base handler then acts on; tests
  // clear it before each case so they compare only that case's commands.
  std::vector<unsigned> Commands;

 protected:
  // The command is recorded before the base handler runs, so it is kept even when that handler
  // then hides or closes the form.
  void WMSysCommand(unsigned Command) override {
    Commands.push_back(Command);
    TForm::WMSysCommand(Command);
  }
};

// A form of 400 x 300 at (100, 100) captioned "Volume Mixer", with a title
// bar panel holding a probe control at (150, 4)-(190, 28); the bar uses
// the panel but is not enabled yet.
class TitleBarTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // Forms owns the form so UITest::TearDown frees it; the static_cast holds because NewForm was
    // asked for a TCommandForm.
    Forms.push_back(std::unique_ptr<TForm>(NewForm<TCommandForm>(nullptr)));
    Form = static_cast<TCommandForm*>(Forms.back().get());
    Form->SetBounds(100, 100, 400, 300);
    Form->SetColor(clWhite);
    Form->SetCaption("Volume Mixer");
    // The form owns the panel and is its parent; the probe at (150, 4)-(190, 28) sits inside the
    // panel, giving the hit and click tests a control on the bar.
    Panel = new TTitleBarPanel(Form);
    Panel->SetParent(Form);
    OnBar = new TProbe(Panel, &Journal, "OnBar", {150, 4, 190, 28});
    // Moves over the probe would flood the journal; only its other events, such as dblclick, are
    // looked for.
    OnBar->LogMoves = false;
    Bar = Form->CustomTitleBar();
    // Setting the control does not enable the bar, so each test picks when to enable it and the
    // first test can still see the frame.
    Bar->SetControl(Panel);
  }

  // Window stays null until this runs; taking the journal drops the events of showing, so later
  // journal checks see only the test's own input.
  void EnableAndShow() {
    Bar->SetEnabled(true);
    Form->Show();
    Window = &WindowOf(*Form);
    Journal.Take();
  }

  // Integer midpoint of the button's rect; the button tests both click and sample the glyph colour
  // at this point.
  TPoint Centre(TCaptionButton Button) const {
    const TRect r = Bar->ButtonRect(Button);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  void ClickButton(TCaptionButton Button) {
    const TPoint p = Centre(Button);
    Window->Click(p.X, p.Y);
  }

  TCommandForm* Form = nullptr;
  TTitleBarPanel* Panel = nullptr;
  TProbe* OnBar = nullptr;
  TTitleBar* Bar = nullptr;
  THeadlessWindow* Window = nullptr;
};

// Distinct colours for every setting, so that a pixel tells which one was used.
void UseOwnColours(TTitleBar& Bar) {
  // The system-colour and system-button flags select the desktop's look, so both are cleared for
  // the values below to be used.
  Bar.SetSystemColors(false);
  Bar.SetSystemButtons(false);
  // The painting and hover tests compare pixels with these exact values, for the free area, the
  // button backgrounds and the glyphs in each state.
  Bar.SetBackgroundColor(0x403020);
  Bar.SetForegroundColor(0xD0E0F0);
  Bar.SetInactiveBackgroundColor(0x808080);
  Bar.SetInactiveForegroundColor(0x404040);
  Bar.SetButtonBackgroundColor(0x302010);
  Bar.SetButtonForegroundColor(0xE0E0E0);
  Bar.SetButtonHoverBackgroundColor(0x705030);
  Bar.SetButtonHoverForegroundColor(0x00FFFF);
  Bar.SetButtonPressedBackgroundColor(0x103050);
  Bar.SetButtonPressedForegroundColor(0xFF00FF);
  Bar.SetButtonInactiveBackgroundColor(0x606060);
  Bar.SetButtonInactiveForegroundColor(0x202020);
}

}  // namespace

TEST_F(TitleBarTest, TheBarTakesTheWindowSystemsFrameAwayWhileItIsInUse) {
  Form->Show();
  THeadlessWindow& window = WindowOf(*Form);
  EXPECT_TRUE(window.Decorated()) << "the bar is off by default";

  Bar->SetEnabled(true);
  EXPECT_FALSE(window.Decorated());
  EXPECT_EQ(Panel->BoundsRect(), (TRect{0, 0, 400, 32})) << "the panel runs along the top at the caption's height";

  Bar->SetSystemHeight(false);
  Bar->SetHeight(40);
  EXPECT_EQ(Panel->Height(), 40) << "without the system's height the bar's own applies";

  Bar->SetEnabled(false);
  EXPECT_TRUE(window.Decorated());

  Bar->SetEnabled(true);
  Bar->SetControl(nullptr);
  EXPECT_TRUE(window.Decorated()) << "enabled without a panel, the bar is not in use";
  Bar->SetControl(Panel);
  EXPECT_FALSE(window.Decorated());

  // Freeing the panel must clear the bar's reference to it, so that Control does not point at a
  // deleted object, and the bar drops out of use.
  delete Panel;
  EXPECT_EQ(Bar->Control(), nullptr);
  EXPECT_TRUE(window.Decorated()) << "freeing the panel gives the frame back";
}

TEST_F(TitleBarTest, AWindowOpenedWithTheBarOnHasNoFrameAndABorderlessOneGetsNoneBack) {
  // The style is set before showing, so the host window is created while the bar is already
  // enabled.
  Form->SetBorderStyle(TFormBorderStyle::bsNone);
  EnableAndShow();
  EXPECT_FALSE(Window->Options().Decorated) << "the window is created without a frame";
  Bar->SetEnabled(false);
  EXPECT_FALSE(Window->Decorated()) << "a form without a border never had a frame";
  // With the bar off, a border style that has a frame brings the frame back; the later bsSizeable
  // change with the bar on must not.
  Form->SetBorderStyle(TFormBorderStyle::bsSingle);
  EXPECT_TRUE(Window->Decorated());
  Bar->SetEnabled(true);
  Form->SetBorderStyle(TFormBorderStyle::bsSizeable);
  EXPECT_FALSE(Window->Decorated()) << "a new border style does not bring the frame back over the bar";
}

TEST_F(TitleBarTest, HitTestingTellsTheHostWhereToDragAndResize) {
  enum TKind { Sizeable, Single, Maximised };
  struct Point {
    const char* Where;
    int X, Y;  // negative: that far in from the right (bottom) edge
    // Indexed by TKind: sizeable, single border, maximised.
    THitArea Expected[3];
  } points[] = {
      {"the bar's free area", 60, 16, {THitArea::Caption, THitArea::Caption, THitArea::Caption}},
      {"the control on the bar", 160, 16, {THitArea::Client, THitArea::Client, THitArea::Client}},
      {"the close button", -20, 16, {THitArea::Client, THitArea::Client, THitArea::Client}},
      {"the maximise button", -66, 16, {THitArea::Client, THitArea::Client, THitArea::Client}},
      {"the minimise button", -112, 16, {THitArea::Client, THitArea::Client, THitArea::Client}},
      {"just left of the buttons", -140, 16, {THitArea::Caption, THitArea::Caption, THitArea::Caption}},
      {"below the bar", 200, 100, {THitArea::Client, THitArea::Client, THitArea::Client}},
      {"just inside the top band", 200, 5, {THitArea::Caption, THitArea::Caption, THitArea::Caption}},
      {"the top edge", 200, 2, {THitArea::Top, THitArea::Caption, THitArea::Caption}},
      {"the bottom edge", 200, -2, {THitArea::Bottom, THitArea::Client, THitArea::Client}},
      {"the left edge", 2, 150, {THitArea::Left, THitArea::Client, THitArea::Client}},
      {"the left edge beside the bar", 2, 20, {THitArea::Left, THitArea::Caption, THitArea::Caption}},
      {"the right edge", -2, 150, {THitArea::Right, THitArea::Client, THitArea::Client}},
      {"the top-left corner", 1, 1, {THitArea::TopLeft, THitArea::Caption, THitArea::Caption}},
      {"the top edge near the left corner", 12, 2, {THitArea::TopLeft, THitArea::Caption, THitArea::Caption}},
      {"the left edge near the top corner", 2, 12, {THitArea::TopLeft, THitArea::Caption, THitArea::Caption}},
      {"the top-right corner, over the close button", -1, 1, {THitArea::TopRight, THitArea::Client, THitArea::Client}},
      {"the bottom-left corner", 1, -1, {THitArea::BottomLeft, THitArea::Client, THitArea::Client}},
      {"the bottom-right corner", -1, -1, {THitArea::BottomRight, THitArea::Client, THitArea::Client}},
  };
  const char* kinds[] = {"sizeable", "single border", "maximised"};
  EnableAndShow();
  for (TKind kind : {Sizeable, Single, Maximised}) {
    SCOPED_TRACE(kinds[kind]);
    // Sizeable and maximised both use bsSizeable; the rows for single border and maximised expect
    // no resize edges, only Caption or Client.
    Form->SetBorderStyle(kind == Single ? TFormBorderStyle::bsSingle : TFormBorderStyle::bsSizeable);
    Form->SetWindowState(kind == Maximised ? TWindowState::wsMaximized : TWindowState::wsNormal);
    const int w = Form->ClientWidth(), h = Form->ClientHeight();
    // By these rows, the top resize band is under 5 pixels (y 2 is Top, y 5 is Caption) and a
    // corner reaches at least 12 pixels along each edge.
    for (const Point& p : points) {
      // Negative offsets count from the current client size; for example X -20 in the 400-wide
      // client is 380, inside the close button.
      const int x = p.X < 0 ? w + p.X : p.X;
      const int y = p.Y < 0 ? h + p.Y : p.Y;
      EXPECT_EQ(Form->HostHitTest(x, y), p.Expected[kind]) << p.Where << " at " << x << ", " << y;
    }
  }

  // Back to normal size, so (60, 16) and (2, 150) are the same points as in the sizeable rows.
  Form->SetWindowState(TWindowState::wsNormal);
  Panel->Hide();
  EXPECT_EQ(Form->HostHitTest(60, 16), THitArea::Client) << "a hidden bar is no caption";
  Panel->Show();
  Bar->SetEnabled(false);
  EXPECT_EQ(Form->HostHitTest(60, 16), THitArea::Client);
  EXPECT_EQ(Form->HostHitTest(2, 150), THitArea::Client) << "the window system's frame resizes, not the form";
}

TEST_F(TitleBarTest, TheCaptionButtonsFollowTheBorderIconsAndStyle) {
  using I = TBorderIcon;
  struct Case {
    const char* Name;
    TBorderIcons Icons;
    TFormBorderStyle Style;
    const char* Buttons;  // from the right: C close, X maximise, N minimise
  } cases[] = {
      {"all icons", {I::biSystemMenu, I::biMinimize, I::biMaximize}, TFormBorderStyle::bsSizeable, "CXN"},
      {"the system menu alone", {I::biSystemMenu}, TFormBorderStyle::bsSizeable, "C"},
      {"minimise without maximise", {I::biSystemMenu, I::biMinimize}, TFormBorderStyle::bsSingle, "CN"},
      {"no system menu", {I::biMinimize, I::biMaximize}, TFormBorderStyle::bsSizeable, ""},
      {"a dialog", {I::biSystemMenu, I::biMinimize, I::biMaximize}, TFormBorderStyle::bsDialog, "C"},
      {"a tool window", {I::biSystemMenu, I::biMinimize, I::biMaximize}, TFormBorderStyle::bsSizeToolWin, "C"},
  };
  EnableAndShow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBorderIcons(c.Icons);
    Form->SetBorderStyle(c.Style);
    std::string shown;
    // Buttons are walked from the right, starting at the client's right edge of 400, and each must
    // end where the one before it began.
    int right = 400;
    for (auto [button, letter] : {std::pair{TCaptionButton::cbClose, 'C'}, std::pair{TCaptionButton::cbMaximize, 'X'},
                                  std::pair{TCaptionButton::cbMinimize, 'N'}}) {
      const TRect r = Bar->ButtonRect(button);
      // An empty rect means these icons and this style have no such button; it adds no letter and
      // leaves right unchanged.
      if (r.IsEmpty()) continue;
      shown += letter;
      EXPECT_EQ(r.Right, right) << letter << " sits right against the button to its right";
      EXPECT_EQ(Form->HostHitTest((r.Left + r.Right) / 2, 16), THitArea::Client) << letter;
      right = r.Left;
    }
    EXPECT_EQ(shown, c.Buttons);
    // right is now the left edge of the leftmost button shown, or 400 when none is, and 20 pixels
    // left of it must be caption.
    EXPECT_EQ(Form->HostHitTest(right - 20, 16), THitArea::Caption) << "the free area starts left of the buttons";
  }
}

TEST_F(TitleBarTest, TheBarIsPaintedInItsColoursFollowingTheActivation) {
  struct Case {
    const char* Name;
    bool OwnColours;
    bool Active;
    TColor Background, ButtonBackground, Glyph;
  } cases[] = {
      {"own colours, active", true, true, 0x403020, 0x302010, 0xE0E0E0},
      {"own colours, inactive", true, false, 0x808080, 0x606060, 0x202020},
      {"system colours, active", false, true, clActiveCaption, clActiveCaption, clCaptionText},
      {"system colours, inactive", false, false, clInactiveCaption, clInactiveCaption, clInactiveCaptionText},
  };
  EnableAndShow();
  const TRect close = Bar->ButtonRect(TCaptionButton::cbClose);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.OwnColours)
      UseOwnColours(*Bar);
    else {
      Bar->SetSystemColors(true);
      Bar->SetSystemButtons(true);
    }
    // Activation goes through the host so that the form's Active follows; the ASSERT stops the
    // case, since every expected pixel depends on it.
    if (c.Active)
      HostOf().Activate(Window);
    else
      HostOf().Deactivate(Window);
    ASSERT_EQ(Form->Active(), c.Active);
    // Paints are posted, so messages are processed before any pixel is read.
    Application().ProcessMessages();
    // x 250 lies between the probe's right edge at 190 and the buttons; (250, 40) lies below the
    // 32-pixel bar, in the form's white.
    EXPECT_EQ(Window->Pixel(250, 3), ColorToRGB(c.Background)) << "the bar's free area";
    EXPECT_EQ(Window->Pixel(close.Left + 2, 2), ColorToRGB(c.ButtonBackground)) << "the close button";
    EXPECT_EQ(Window->Pixel(Centre(TCaptionButton::cbClose).X, 16), ColorToRGB(c.Glyph)) << "the cross's middle";
    EXPECT_EQ(Window->Pixel(250, 40), clWhite) << "the form below the bar";
  }
}

TEST_F(TitleBarTest, AButtonLightsUpUnderTheMouseAndLooksPressedOnlyWhileHeldOverIt) {
  UseOwnColours(*Bar);
  EnableAndShow();
  const TPoint min = Centre(TCaptionButton::cbMinimize);
  const TRect minRect = Bar->ButtonRect(TCaptionButton::cbMinimize);
  // Each look processes messages, then samples the button's background just inside its top-left
  // and its glyph at its centre.
  auto look = [&] {
    Application().ProcessMessages();
    return std::pair{Window->Pixel(minRect.Left + 2, 2), Window->Pixel(min.X, min.Y)};
  };
  // Pairs of button background and glyph colour, as set by UseOwnColours, for rest, hover and
  // pressed.
  const std::pair<TColor, TColor> rest{0x302010, 0xE0E0E0}, hover{0x705030, 0x00FFFF}, pressed{0x103050, 0xFF00FF};

  Window->MoveMouse(min.X, min.Y);
  EXPECT_EQ(look(), hover);
  EXPECT_EQ(Window->Pixel(Bar->ButtonRect(TCaptionButton::cbClose).Left + 2, 2), 0x302010) << "only that button";
  Window->Press(TMouseButton::mbLeft, min.X, min.Y);
  EXPECT_EQ(look(), pressed);
  // Held but moved off shows the rest look, not hover; moving back shows pressed again, so the
  // press is kept until release.
  Window->MoveMouse(60, 16);
  EXPECT_EQ(look(), rest) << "held but moved off";
  Window->MoveMouse(min.X, min.Y);
  EXPECT_EQ(look(), pressed) << "back over it";
  Window->MoveMouse(60, 16);
  // Released in the free area at (60, 16), so neither state nor command changes.
  Window->Release(TMouseButton::mbLeft, 60, 16);
  EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal) << "let go elsewhere: no command";
  EXPECT_TRUE(Form->Commands.empty());
  // Leaving the window clears the last hover.
  Window->LeaveWindow();
  EXPECT_EQ(look(), rest);

  // The desktop's own close button turns red under the mouse.
  Bar->SetSystemButtons(true);
  const TPoint close = Centre(TCaptionButton::cbClose);
  Window->MoveMouse(close.X, close.Y);
  Application().ProcessMessages();
  EXPECT_EQ(Window->Pixel(Bar->ButtonRect(TCaptionButton::cbClose).Left + 2, 2), RGB(232, 17, 35));
  EXPECT_EQ(Window->Pixel(close.X, close.Y), clWhite);
}

TEST_F(TitleBarTest, TheCaptionIsWrittenOnTheLeftUnlessHidden) {
  UseOwnColours(*Bar);
  EnableAndShow();
  auto inked = [&] {
    Application().ProcessMessages();
    int count = 0;
    // Counts pixels that differ from the active own background 0x403020, over the bar's 32 rows
    // and its first 140 columns, which end before the probe at x 150.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 140; ++x) count += Window->Pixel(x, y) != 0x403020;
    return count;
  };
  EXPECT_GT(inked(), 20);
  Bar->SetShowCaption(false);
  EXPECT_EQ(inked(), 0);
  Bar->SetShowCaption(true);
  // An empty caption writes nothing, so a count of 0 shows the bar was repainted after the caption
  // changed.
  Form->SetCaption("");
  EXPECT_EQ(inked(), 0) << "a new caption repaints the bar";
}

TEST_F(TitleBarTest, TheCaptionButtonsMinimiseMaximiseRestoreAndClose) {
  struct Case {
    const char* Name;
    TCaptionButton Button;
    TWindowState Before, After;
    unsigned Command;
  } cases[] = {
      {"minimise", TCaptionButton::cbMinimize, TWindowState::wsNormal, TWindowState::wsMinimized, SC_MINIMIZE},
      {"maximise", TCaptionButton::cbMaximize, TWindowState::wsNormal, TWindowState::wsMaximized, SC_MAXIMIZE},
      {"restore", TCaptionButton::cbMaximize, TWindowState::wsMaximized, TWindowState::wsNormal, SC_RESTORE},
  };
  EnableAndShow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The state is set directly before each click, so no case depends on the one before; the
    // restore case starts maximised, so the maximise button restores.
    Form->SetWindowState(c.Before);
    Form->Commands.clear();
    ClickButton(c.Button);
    EXPECT_EQ(Form->WindowState(), c.After);
    EXPECT_EQ(WindowOf(*Form).State(), static_cast<THostWindowState>(c.After)) << "the host window follows";
    EXPECT_EQ(Form->Commands, std::vector<unsigned>{c.Command}) << "the form's handler saw the command";
  }
  EXPECT_EQ(Form->ClientWidth(), 400) << "restored to its former size";

  Form->Commands.clear();
  bool allow = false;
  // The handler reads allow by reference, so the same handler first refuses the close and then
  // permits it.
  Form->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
  ClickButton(TCaptionButton::cbClose);
  EXPECT_TRUE(Form->Visible()) << "the veto keeps the form";
  allow = true;
  ClickButton(TCaptionButton::cbClose);
  EXPECT_FALSE(Form->Visible());
  // Both clicks reach WMSysCommand as SC_CLOSE; only the close query decides whether the form
  // hides.
  EXPECT_EQ(Form->Commands, (std::vector<unsigned>{SC_CLOSE, SC_CLOSE}));
}

TEST_F(TitleBarTest, PressingOneButtonAndReleasingOnAnotherDoesNothing) {
  EnableAndShow();
  const TPoint min = Centre(TCaptionButton::cbMinimize), close = Centre(TCaptionButton::cbClose);
  // The press starts on minimise; moving to close and releasing there must trigger neither button.
  Window->MoveMouse(min.X, min.Y);
  Window->Press(TMouseButton::mbLeft, min.X, min.Y);
  Window->MoveMouse(close.X, close.Y);
  Window->Release(TMouseButton::mbLeft, close.X, close.Y);
  EXPECT_TRUE(Form->Commands.empty());
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
}

TEST_F(TitleBarTest, ADoubleClickOnTheFreeAreaMaximisesAndRestoresASizeableForm) {
  using I = TBorderIcon;
  struct Case {
    const char* Name;
    TFormBorderStyle Style;
    TPoint At;
    TWindowState Before, After;
    // All three icons by default; only the last two cases override this.
    TBorderIcons Icons = {I::biSystemMenu, I::biMinimize, I::biMaximize};
  } cases[] = {
      {"maximises", TFormBorderStyle::bsSizeable, {60, 16}, TWindowState::wsNormal, TWindowState::wsMaximized},
      {"restores", TFormBorderStyle::bsSizeable, {60, 16}, TWindowState::wsMaximized, TWindowState::wsNormal},
      {"not a single border", TFormBorderStyle::bsSingle, {60, 16}, TWindowState::wsNormal, TWindowState::wsNormal},
      {"not on the control on the bar",
       TFormBorderStyle::bsSizeable,
       {160, 16},
       TWindowState::wsNormal,
       TWindowState::wsNormal},
      {"not below the bar", TFormBorderStyle::bsSizeable, {60, 100}, TWindowState::wsNormal, TWindowState::wsNormal},
      {"not without a maximise button",
       TFormBorderStyle::bsSizeable,
       {60, 16},
       TWindowState::wsNormal,
       TWindowState::wsNormal,
       {I::biSystemMenu, I::biMinimize}},
      {"restores without a maximise button",
       TFormBorderStyle::bsSizeable,
       {60, 16},
       TWindowState::wsMaximized,
       TWindowState::wsNormal,
       {I::biSystemMenu}},
  };
  EnableAndShow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetBorderIcons(c.Icons);
    Form->SetBorderStyle(c.Style);
    Form->SetWindowState(c.Before);
    Form->Commands.clear();
    // (160, 16) is on the probe and (60, 100) is below the bar; only the free area of a sizeable
    // form maximises, and restoring works even without a maximise icon.
    Window->DoubleClick(c.At.X, c.At.Y);
    EXPECT_EQ(Form->WindowState(), c.After);
    // A change of state must come as exactly one system command recorded by the form; no change,
    // no command.
    EXPECT_EQ(Form->Commands.size(), c.Before == c.After ? 0u : 1u) << "through the form's system commands";
  }
  // The journal is taken once, after all cases; the double click of the case at (160, 16) must
  // have reached the probe.
  EXPECT_NE(Journal.Take().find("OnBar:dblclick"), std::string::npos) << "the control on the bar got its double click";
}

TEST_F(UITest, AStoredFormSwitchesTheBarOnAndWritesItBack) {
  // The reader has to know both TForm and TTitleBarPanel to build the objects the text names.
  RegisterUIClasses();
  RegisterClasses<TTitleBarPanel>();
  // CustomTitleBar.Control names Bar1 before Bar1 itself is read, so the reference can only be
  // resolved once the whole form has been read.
  constexpr const char* layout = R"(object F: TForm
  ClientWidth = 400
  ClientHeight = 300
  CustomTitleBar.Enabled = True
  CustomTitleBar.Control = Bar1
  CustomTitleBar.SystemHeight = False
  CustomTitleBar.Height = 28
  CustomTitleBar.BackgroundColor = clNavy
  object Bar1: TTitleBarPanel
  end
end
)";
  Forms.push_back(std::unique_ptr<TForm>(NewForm<TForm>(nullptr, layout)));
  TForm* form = Forms.back().get();
  auto* panel = dynamic_cast<TTitleBarPanel*>(form->FindComponent("Bar1"));
  ASSERT_NE(panel, nullptr);
  TTitleBar* bar = form->CustomTitleBar();
  EXPECT_EQ(bar->Control(), panel) << "the reference to the panel is resolved after reading";
  EXPECT_TRUE(bar->InEffect());
  // The height is 28 because SystemHeight is False in the text, and the width is the stored
  // ClientWidth of 400.
  EXPECT_EQ(panel->BoundsRect(), (TRect{0, 0, 400, 28}));
  form->Show();
  EXPECT_FALSE(WindowOf(*form).Decorated());

  // Each non-default property that was read must be written back with its value; ShowCaption was
  // never set, so it must not appear.
  const std::string written = WriteComponentToText(form);
  for (const char* line :
       {"CustomTitleBar.Enabled = True", "CustomTitleBar.Control = Bar1", "CustomTitleBar.SystemHeight = False",
        "CustomTitleBar.Height = 28", "CustomTitleBar.BackgroundColor = clNavy"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  EXPECT_EQ(written.find("CustomTitleBar.ShowCaption"), std::string::npos) << "defaults are not written";
}
