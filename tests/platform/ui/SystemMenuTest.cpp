/*
 * Tests for a form's system menu: its usual items and when each is grayed, items inserted by
 * position, choosing items with the mouse or keys, opening by a right click on a custom title bar
 * or by Alt+Space, closing without a command, the popup's placement and colours, and a command
 * handler that frees the form. Each test starts from the fixture's form, which records every
 * system command it receives. ClickItem clicks inside the menu's own popup window, and Describe
 * turns the menu into strings. The probes log their events into Journal, which SetUp empties last,
 * so every test starts with an empty journal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/SystemMenu.h"
#include "platform/ui/SystemMenuPopup.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// A form that notes every system command it is sent, lets a test react to
// it, and then handles it as usual.
class TCommandForm : public TForm {
 public:
  explicit TCommandForm(TComponent* AOwner) : TForm(AOwner) {}
  // Every command in the order it arrived, recorded before OnCommand runs, so a command whose
  // handler frees the form is still recorded.
  std::vector<unsigned> Commands;
  std::function<void(unsigned)> OnCommand;

 protected:
  // Records the command, gives OnCommand a chance to react, then lets TForm handle it. Commands
  // sent by PerformSysCommand come through here as well as those chosen from the menu.
  void WMSysCommand(unsigned Command) override {
    Commands.push_back(Command);
    if (OnCommand) {
      // The token is taken before the handler runs. If the token has expired afterwards, the
      // method returns without touching this form again or calling the base handler.
      // ACommandMayFreeTheFormTheMenuBelongsTo relies on this.
      std::weak_ptr<const void> life = LifeToken();
      OnCommand(Command);
      if (life.expired()) return;
    }
    TForm::WMSysCommand(Command);
  }
};

// The command identifiers the mixer adds to its window menu.
constexpr unsigned OpenClassicMixer = 24;
constexpr unsigned VisitWebSite = 25;

// The mixer's window: 384 x 424 at (100, 100), sizeable, with the system
// menu as its only border icon, a custom title bar holding a probe at
// (150, 4)-(190, 28), and a focused probe "Edit" in its client area.
class SystemMenuTest : public UITest {
 protected:
  // The order matters. The panel must be the title bar's control before the bar is enabled. Window
  // can only be looked up once the form is shown. The journal is emptied last, so the events from
  // building and showing do not reach the tests.
  void SetUp() override {
    UITest::SetUp();
    Form = MakeCommandForm();
    Form->SetBorderIcons({TBorderIcon::biSystemMenu});
    Panel = new TTitleBarPanel(Form);
    Panel->SetParent(Form);
    (new TProbe(Panel, &Journal, "OnBar", {150, 4, 190, 28}))->LogMoves = false;
    Edit = new TProbe(Form, &Journal, "Edit", {10, 50, 110, 80});
    Edit->LogMoves = false;
    // Tab stop, so the Alt+Space test can focus Edit and see that the key reaches it once there is
    // no menu.
    Edit->SetTabStop(true);
    Form->CustomTitleBar()->SetControl(Panel);
    Form->CustomTitleBar()->SetEnabled(true);
    Form->Show();
    Window = &WindowOf(*Form);
    Journal.Take();
  }

  TCommandForm* MakeCommandForm() {
    // Forms owns the new form. The cast goes back to the type that was just created. The test that
    // frees a form from a handler takes its entry out of Forms again.
    Forms.push_back(std::unique_ptr<TForm>(NewForm<TCommandForm>(nullptr)));
    auto* form = static_cast<TCommandForm*>(Forms.back().get());
    // The tests that check popup positions add this origin (100, 100) to window coordinates.
    form->SetBounds(100, 100, 384, 424);
    form->SetCaption("Volume Mixer");
    return form;
  }

  // What the mixer does when it starts: two commands and a separator that
  // carries the first one's identifier, inserted by position.
  void AddMixerItems() {
    // Positions 6 to 8 come after the usual separator at 5, which pushes Close from 6 to 9. The
    // third item is a separator that still carries identifier 24.
    TSystemMenu* menu = Form->SystemMenu();
    menu->InsertItem(6, {}, OpenClassicMixer, "Open Classic Sound Mixer");
    menu->InsertItem(7, {}, VisitWebSite, "Visit the web site");
    menu->InsertItem(8, {TMenuItemFlag::mfSeparator}, OpenClassicMixer, "");
  }

  TSystemMenu* Menu() const { return Form->SystemMenu(); }
  TSystemMenuPopup* Popup() const { return Form->SystemMenu()->PopupForm(); }

  // Clicks the centre of the item's rectangle in the popup window's coordinates: a rectangle from
  // y 20 to y 40 is clicked at y 30. Processing messages afterwards lets the choice and the
  // closing take effect before the test checks.
  void ClickItem(int Index) {
    const TRect r = Popup()->ItemRect(Index);
    WindowOf(*Popup()).Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Application().ProcessMessages();
  }

  TCommandForm* Form = nullptr;
  TTitleBarPanel* Panel = nullptr;
  TProbe* Edit = nullptr;
  THeadlessWindow* Window = nullptr;
};

// The menu's items as "Text" or "-" for a separator, with the command
// identifier when it is not one of the usual ones.
std::vector<std::string> Describe(const TSystemMenu& Menu) {
  std::vector<std::string> out;
  for (int i = 0; i < Menu.ItemCount(); ++i) {
    const TSystemMenuItem item = Menu.Item(i);
    std::string s = item.IsSeparator() ? "-" : item.Text;
    // Only identifiers below 0xF000 are shown, so the SC_ commands and the plain separator (0)
    // print bare. The mixer's separator prints as "- #24".
    if (item.Command != 0 && item.Command < 0xF000) s += " #" + std::to_string(item.Command);
    out.push_back(s);
  }
  return out;
}

}  // namespace

TEST_F(SystemMenuTest, TheUsualItemsComeInTheUsualOrder) {
  struct Expected {
    unsigned Command;
    const char* Text;
    const char* ShortCut;
  } expected[] = {
      {SC_RESTORE, "Restore", ""},   {SC_MOVE, "Move", ""},         {SC_SIZE, "Size", ""},
      {SC_MINIMIZE, "Minimize", ""}, {SC_MAXIMIZE, "Maximize", ""}, {0, "", ""},
      {SC_CLOSE, "Close", "Alt+F4"},
  };
  // A new form has exactly seven items, with the usual separator at index 5.
  ASSERT_EQ(Menu()->ItemCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const TSystemMenuItem item = Menu()->Item(i);
    EXPECT_EQ(item.Command, expected[i].Command);
    EXPECT_EQ(item.Text, expected[i].Text);
    EXPECT_EQ(item.ShortCut, expected[i].ShortCut);
    EXPECT_EQ(item.IsSeparator(), i == 5);
  }
}

TEST_F(SystemMenuTest, TheUsualItemsAreGrayedAsTheFormsStateIconsAndBorderAllow) {
  using I = TBorderIcon;
  // Every case but one shows all three icons. The style and the window state decide the rest.
  const TBorderIcons all{I::biSystemMenu, I::biMinimize, I::biMaximize};
  struct Case {
    const char* Name;
    TFormBorderStyle Style;
    TBorderIcons Icons;
    TWindowState State;
    // One character per usual item, in menu order, skipping the separator at index 5.
    const char* Enabled;  // Restore, Move, Size, Minimize, Maximize, Close: + or -
  } cases[] = {
      {"a normal sizeable window", TFormBorderStyle::bsSizeable, all, TWindowState::wsNormal, "-+++++"},
      {"maximised", TFormBorderStyle::bsSizeable, all, TWindowState::wsMaximized, "+--+-+"},
      {"minimised", TFormBorderStyle::bsSizeable, all, TWindowState::wsMinimized, "++--++"},
      {"a single border", TFormBorderStyle::bsSingle, all, TWindowState::wsNormal, "-+-+++"},
      {"no minimise or maximise icon",
       TFormBorderStyle::bsSizeable,
       {I::biSystemMenu},
       TWindowState::wsNormal,
       "-++--+"},
      {"a dialog", TFormBorderStyle::bsDialog, all, TWindowState::wsNormal, "-+---+"},
      {"a sizeable tool window", TFormBorderStyle::bsSizeToolWin, all, TWindowState::wsNormal, "-++--+"},
  };
  // A single form is reused. Each case sets the style, the icons and the state, so no case depends
  // on the one before.
  TForm* form = MakeForm(200, 100);
  const int usual[] = {0, 1, 2, 3, 4, 6};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    form->SetBorderStyle(c.Style);
    form->SetBorderIcons(c.Icons);
    form->SetWindowState(c.State);
    std::string enabled;
    // For the maximised case this builds "+--+-+": Restore and Minimize can be chosen, Move, Size
    // and Maximize are grayed, and Close is always available.
    for (int i : usual) enabled += form->SystemMenu()->Item(i).CanChoose() ? '+' : '-';
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_FALSE(form->SystemMenu()->Item(5).CanChoose()) << "the separator";
  }
}

TEST_F(SystemMenuTest, ItemsInsertedByPositionKeepTheirPlaceAndIdentifiers) {
  AddMixerItems();
  EXPECT_EQ(Describe(*Menu()),
            (std::vector<std::string>{"Restore", "Move", "Size", "Minimize", "Maximize", "-",
                                      "Open Classic Sound Mixer #24", "Visit the web site #25", "- #24", "Close"}));
  const TSystemMenuItem separator = Menu()->Item(8);
  EXPECT_EQ(separator.Command, OpenClassicMixer) << "a separator keeps the identifier it was given";
  EXPECT_TRUE(separator.Text.empty());
  EXPECT_FALSE(separator.CanChoose());

  // The mixer items bring the menu to 10 items, and this insert makes 11. Position 99 is past the
  // end, so "Last" lands at index 11. Inserting at ItemCount (12) puts "After the last" at index
  // 12, for 13 items in all.
  Menu()->InsertItem(0, {TMenuItemFlag::mfChecked}, 30, "First");
  Menu()->InsertItem(99, {TMenuItemFlag::mfGrayed}, 31, "Last");
  Menu()->InsertItem(Menu()->ItemCount(), {}, 32, "After the last");
  EXPECT_EQ(Menu()->Item(0).Text, "First");
  EXPECT_TRUE(Menu()->Item(0).Flags.Contains(TMenuItemFlag::mfChecked));
  EXPECT_EQ(Menu()->Item(11).Text, "Last") << "a position past the end appends";
  EXPECT_FALSE(Menu()->Item(11).CanChoose());
  EXPECT_EQ(Menu()->Item(12).Text, "After the last");

  // Removing index 0 leaves 12 items, with Restore back at 0 and the mixer's item back at 6.
  Menu()->RemoveItem(0);
  EXPECT_EQ(Menu()->Item(0).Text, "Restore");
  EXPECT_EQ(Menu()->Item(6).Command, OpenClassicMixer);
  EXPECT_EQ(Menu()->ItemCount(), 12);
}

TEST_F(SystemMenuTest, ChoosingAnItemClosesTheMenuAndSendsItsIdentifierToTheForm) {
  AddMixerItems();
  struct Case {
    const char* Name;
    int Index;
    unsigned Command;
  } cases[] = {
      {"Open Classic Sound Mixer", 6, OpenClassicMixer},
      {"Visit the web site", 7, VisitWebSite},
      {"Move", 1, SC_MOVE},
  };
  // Choosing an item closes the menu, so each case opens it again and clears the commands first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->Commands.clear();
    Menu()->Popup({300, 300});
    ASSERT_TRUE(Menu()->IsOpen());
    ClickItem(c.Index);
    EXPECT_FALSE(Menu()->IsOpen());
    EXPECT_FALSE(WindowOf(*Popup()).Visible());
    EXPECT_EQ(Form->Commands, std::vector<unsigned>{c.Command});
  }

  Form->Commands.clear();
  // PerformSysCommand goes through WMSysCommand without the menu, and the form records the command
  // just the same.
  Form->PerformSysCommand(VisitWebSite);
  EXPECT_EQ(Form->Commands, std::vector<unsigned>{VisitWebSite}) << "code can send a command too";

  Menu()->Popup({300, 300});
  // Close is at index 9 once the mixer's three items are in.
  ClickItem(9);
  EXPECT_FALSE(Form->Visible()) << "Close closes the form";
}

TEST_F(SystemMenuTest, SeparatorsAndGrayedItemsCannotBeChosen) {
  AddMixerItems();
  Menu()->Popup({300, 300});
  struct Case {
    const char* Name;
    int Index;
  } cases[] = {
      {"the separator that carries identifier 24", 8},
      {"the usual separator", 5},
      {"Restore on a normal window", 0},
      {"Maximize without the icon", 4},
  };
  // The menu is opened once for all the cases. Every click must leave it open for the next case to
  // click on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickItem(c.Index);
    EXPECT_TRUE(Menu()->IsOpen()) << "the menu stays open";
    EXPECT_EQ(Popup()->Highlighted(), -1) << "nothing lights up under the mouse";
  }
  EXPECT_TRUE(Form->Commands.empty());
  // The click on Restore changed nothing, so the window is still normal.
  EXPECT_EQ(Form->WindowState(), TWindowState::wsNormal);
}

TEST_F(SystemMenuTest, TheArrowKeysSkipWhatCannotBeChosenAndEnterChooses) {
  AddMixerItems();
  Window->PressKey(VK_SPACE, {TShiftStateFlag::ssAlt});
  ASSERT_TRUE(Menu()->IsOpen());
  // On a normal window Restore is grayed, so the first item that can be chosen is Move, at index
  // 1.
  EXPECT_EQ(Popup()->Highlighted(), 1) << "the first item that can be chosen: Move";
  struct Step {
    TKey Key;
    int Highlighted;
  } steps[] = {
      {VK_DOWN, 2},                // Size
      {VK_DOWN, 6},                // past the grayed Minimize and Maximize and the separator
      {VK_DOWN, 7}, {VK_DOWN, 9},  // past the separator with identifier 24, to Close
      {VK_DOWN, 1},                // round to the top, past the grayed Restore
      {VK_UP, 9},   {VK_UP, 7},
  };
  for (const Step& s : steps) {
    Window->PressKey(s.Key);
    EXPECT_EQ(Popup()->Highlighted(), s.Highlighted) << "after " << (s.Key == VK_DOWN ? "Down" : "Up");
  }
  Window->PressKey(VK_RETURN);
  Application().ProcessMessages();
  EXPECT_FALSE(Menu()->IsOpen());
  EXPECT_EQ(Form->Commands, std::vector<unsigned>{VisitWebSite});
  // Both the arrow keys and Enter went to the menu, so Edit logged nothing.
  EXPECT_EQ(Journal.Take(), "") << "no key reached the form's controls while the menu was open";
}

TEST_F(SystemMenuTest, ARightClickOnTheBarsFreeAreaOpensTheMenuAtTheMouse) {
  struct Case {
    const char* Where;
    TPoint At;
    bool Opens;
  } cases[] = {
      {"the bar's free area", {60, 16}, true},
      {"the close button", {384 - 20, 16}, false},
      {"the control on the bar", {160, 16}, false},
      {"the client area", {200, 200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    Window->Click(c.At.X, c.At.Y, TMouseButton::mbRight);
    EXPECT_EQ(Menu()->IsOpen(), c.Opens);
    if (c.Opens) {
      // The popup opens at the click point in screen coordinates: (60, 16) becomes (160, 116).
      EXPECT_EQ(Popup()->BoundsRect().TopLeft(), (TPoint{100 + c.At.X, 100 + c.At.Y}));
    }
    // Closing after every case keeps the next case from starting with an open menu.
    Menu()->CloseUp();
  }
  Window->Click(60, 16);
  EXPECT_FALSE(Menu()->IsOpen()) << "the left button does not open it";

  Form->SetBorderIcons({});
  Window->Click(60, 16, TMouseButton::mbRight);
  EXPECT_FALSE(Menu()->IsOpen()) << "a form without the system menu icon has no menu";
}

TEST_F(SystemMenuTest, AltSpaceOpensTheMenuBelowTheCaptionsLeftEnd) {
  Edit->SetFocus();
  Journal.Take();
  Window->PressKey(VK_SPACE, {TShiftStateFlag::ssAlt});
  ASSERT_TRUE(Menu()->IsOpen());
  // The expected top is 32 pixels below the window's top, under the custom title bar.
  EXPECT_EQ(Popup()->BoundsRect().TopLeft(), (TPoint{100, 100 + 32})) << "below the custom title bar";
  Window->PressKey('A');
  Window->Type("a");
  EXPECT_EQ(Journal.Take(), "") << "the open menu keeps the keyboard";
  Window->PressKey(VK_ESCAPE);

  Form->CustomTitleBar()->SetEnabled(false);
  Window->PressKey(VK_SPACE, {TShiftStateFlag::ssAlt});
  ASSERT_TRUE(Menu()->IsOpen());
  EXPECT_EQ(Popup()->BoundsRect().TopLeft(), (TPoint{100, 100})) << "below the window system's caption";
  Window->PressKey(VK_ESCAPE);

  Form->SetBorderIcons({});
  Window->PressKey(VK_SPACE, {TShiftStateFlag::ssAlt});
  EXPECT_FALSE(Menu()->IsOpen());
  // Key 32 is the space key's code. It reaches the focused Edit once the form has no menu.
  EXPECT_EQ(Journal.Take(), "Edit:key32") << "without a menu the key goes to the control";
}

TEST_F(SystemMenuTest, EscapeAClickElsewhereOrLosingTheActivationClosesTheMenuWithoutACommand) {
  TForm* other = MakeForm(100, 100);
  other->SetLeft(600);
  other->Show();
  THeadlessWindow& otherWindow = WindowOf(*other);
  struct Case {
    const char* Name;
    std::function<void()> Close;
  } cases[] = {
      {"Escape", [&] { Window->PressKey(VK_ESCAPE); }},
      {"a click on the form", [&] { Window->Click(20, 60); }},
      {"a click on the title bar", [&] { Window->Click(60, 16); }},
      {"a click on another window", [&] { otherWindow.Click(50, 50); }},
      {"the form losing the activation", [&] { HostOf().Deactivate(Window); }},
      {"the form being hidden", [&] { Form->Hide(); }},
  };
  // Earlier cases hide or deactivate the form, so each case shows it, activates it and empties the
  // journal again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->Show();
    HostOf().Activate(Window);
    Journal.Take();
    Menu()->Popup({300, 300});
    ASSERT_TRUE(Menu()->IsOpen());
    c.Close();
    Application().ProcessMessages();
    EXPECT_FALSE(Menu()->IsOpen());
    EXPECT_FALSE(WindowOf(*Popup()).Visible());
    EXPECT_TRUE(Form->Commands.empty());
    // No probe logged a button press, so the click that closed the menu was not passed on.
    EXPECT_EQ(Journal.Take().find(":down"), std::string::npos) << "the press that closed the menu went no further";
  }
}

TEST_F(SystemMenuTest, TheMenuIsAPopupThatLeavesItsFormActiveAndStaysOnTheMonitor) {
  Menu()->Popup({300, 300});
  THeadlessWindow& popup = WindowOf(*Popup());
  EXPECT_TRUE(popup.Options().Popup);
  EXPECT_TRUE(Form->Active());
  EXPECT_EQ(HostOf().ActiveWindow(), Window);

  // Near the monitor's bottom-right corner the menu opens up and to the left.
  Menu()->Popup({1270, 790});
  const TRect r = Popup()->BoundsRect();
  EXPECT_EQ(r.Right, 1280);
  EXPECT_EQ(r.Bottom, 790);
}

TEST_F(SystemMenuTest, TheMenuDrawsItsItemsInTheMenuColours) {
  AddMixerItems();
  Window->PressKey(VK_SPACE, {TShiftStateFlag::ssAlt});
  Application().ProcessMessages();
  THeadlessWindow& popup = WindowOf(*Popup());
  // Samples 3 pixels in from the left, 4 above the middle, to read the item's background and not
  // its text.
  auto backOf = [&](int Index) {
    const TRect r = Popup()->ItemRect(Index);
    return popup.Pixel(r.Left + 3, (r.Top + r.Bottom) / 2 - 4);
  };
  // The darkest pixel of an item's text, by luminance.
  auto darkest = [&](int Index) {
    const TRect r = Popup()->ItemRect(Index);
    int least = 255;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left + 20; x < r.Right - 10; ++x) {
        const TColor c = popup.Pixel(x, y);
        least = std::min(least, (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000);
      }
    return least;
  };
  EXPECT_EQ(popup.Pixel(0, 0), ColorToRGB(clBtnShadow)) << "the frame";
  EXPECT_EQ(backOf(0), ColorToRGB(clMenu));
  // Alt+Space highlighted Move (index 1) when the menu opened.
  EXPECT_EQ(backOf(1), ColorToRGB(clHighlight)) << "the keyboard's highlight";
  const TRect separator = Popup()->ItemRect(8);
  EXPECT_EQ(popup.Pixel((separator.Left + separator.Right) / 2, (separator.Top + separator.Bottom) / 2),
            ColorToRGB(clBtnShadow));
  EXPECT_LT(darkest(2), 60) << "Size is written in the menu's text colour";
  EXPECT_GT(darkest(0), 90) << "the grayed Restore is written in grey";

  const TRect visit = Popup()->ItemRect(7);
  popup.MoveMouse(visit.Left + 30, (visit.Top + visit.Bottom) / 2);
  Application().ProcessMessages();
  EXPECT_EQ(Popup()->Highlighted(), 7);
  EXPECT_EQ(backOf(7), ColorToRGB(clHighlight)) << "the item under the mouse";
  // Once the mouse is over "Visit the web site", Move loses the highlight and shows the menu
  // colour again.
  EXPECT_EQ(backOf(1), ColorToRGB(clMenu));
  const TRect restore = Popup()->ItemRect(0);
  popup.MoveMouse(restore.Left + 30, (restore.Top + restore.Bottom) / 2);
  EXPECT_EQ(Popup()->Highlighted(), -1) << "a grayed item does not light up";
}

TEST_F(SystemMenuTest, ACommandMayFreeTheFormTheMenuBelongsTo) {
  TCommandForm* form = MakeCommandForm();
  // The vector gives up ownership before the entry is popped, so only the handler deletes the
  // form.
  Forms.back().release();  // the handler frees it
  Forms.pop_back();
  form->SystemMenu()->InsertItem(0, {}, OpenClassicMixer, "Free the form");
  form->OnCommand = [form](unsigned) { delete form; };
  form->Show();
  form->SystemMenu()->Popup({300, 300});
  // Counted after the menu has opened, so the count includes the popup's own form. That is why the
  // test expects 2 fewer forms.
  const int forms = Screen().FormCount();
  TSystemMenuPopup* popup = form->SystemMenu()->PopupForm();
  const TRect r = popup->ItemRect(0);
  WindowOf(*popup).Click(r.Left + 30, (r.Top + r.Bottom) / 2);
  Application().ProcessMessages();
  EXPECT_EQ(Screen().FormCount(), forms - 2) << "the form and its menu's window are gone";
}
