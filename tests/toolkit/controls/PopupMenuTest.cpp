// The popup menu on the headless host: the item tree and its stream, the
// layout, keyboard and mouse over its windows, closing on a press elsewhere
// or when the program loses the activation, and where the base controls and
// the drop-down button open it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Math.h"
#include "platform/core/Stream.h"
#include "platform/core/Thread.h"
#include "platform/ui/Input.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/foundation/IntAni.h"
#include "toolkit/framework/BufferGraphicControl.h"
#include "toolkit/framework/IconSelect.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

// Each test gets a new menu with no owner and instant animation, so an opening completes without
// waiting. The table tests call TearDown and SetUp for each row to start again from this state,
// which also forgets the owner form so a new one is made.
class PopupMenuTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    RegisterControlClasses();
    OwnerForm = nullptr;
    Log.clear();
    Menu = std::make_unique<FXPopupMenu>(nullptr);
    Menu->SetAnimationType(FXAnimateSelection::Instant);
  }
  void TearDown() override {
    // Other threads are finished before the menu is freed, and only then is the themed fixture
    // torn down.
    TThread::WaitForAll();
    Menu.reset();
    ThemedUITest::TearDown();
  }

  // Creates the item with Node as its owner and also adds it to Node's list, so it is both a
  // component and a shown entry. It returns the item for chaining.
  static FXPopupItem* Add(FXPopupContainer* Node, const std::string& Text) {
    auto* item = new FXPopupItem(Node);
    item->SetText(Text);
    Node->Items()->Add(item);
    return item;
  }
  // Records each click of an item, by its text.
  FXPopupItem* AddCommand(FXPopupContainer* Node, const std::string& Text) {
    FXPopupItem* item = Add(Node, Text);
    item->OnClick = [this, item](TObject*) { Log.push_back(item->Text()); };
    return item;
  }

  // The owner form, shown and active: where the keys are typed.
  TForm* Owner() {
    // The form is made on first use, so tests that never need keys or an owner have no form.
    if (!OwnerForm) {
      OwnerForm = MakeForm(300, 200);
      Show(OwnerForm);
    }
    return OwnerForm;
  }
  void Key(TKey K) { WindowOf(*Owner()).PressKey(K); }

  static THeadlessWindow& PopupWindowOf(const FXPopupComponent* Node) { return WindowOf(*Node->Window()); }
  // Moves the mouse to the middle of a child's row in its parent's window.
  static void HoverItem(const FXPopupComponent* Parent, const FXPopupContainer* Child) {
    // This is the middle of the child's row in the parent window's coordinates. For a first row of
    // {10, 5, 215, 40} it is (112, 22).
    const TRect b = Child->Bounds();
    PopupWindowOf(Parent).MoveMouse((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }

  std::unique_ptr<FXPopupMenu> Menu;
  TForm* OwnerForm = nullptr;
  std::vector<std::string> Log;
};

// ---- The item tree ----------------------------------------------------------

TEST_F(PopupMenuTest, ListEditsFreeOnlyWhatTheyAreAskedTo) {
  // A TObjectRef turns false once its item is freed, which the checks below rely on. The items sit
  // at indexes 0 to 4.
  std::vector<TObjectRef<FXPopupItem>> items;
  for (const char* t : {"A", "B", "C", "D", "E"}) items.emplace_back(Add(Menu.get(), t));
  FXPopupItems& list = *Menu->Items();
  EXPECT_EQ(list.IndexOf("C"), 2);
  EXPECT_EQ(list.IndexOf("c"), -1);
  EXPECT_EQ(items[3]->MenuIndex(), 3);

  // Freeing B moves C to index 1 and D's MenuIndex from 3 to 2.
  list.Delete(1, true);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_FALSE(items[1]);
  EXPECT_EQ(list[1]->Text(), "C");
  EXPECT_EQ(items[3]->MenuIndex(), 2);

  // Taken out of the list without freeing: it stays a component of the
  // menu, which frees it once when it goes.
  list.Delete(0, false);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(items[0]);

  // An index past the end changes nothing.
  list.Delete(7, true);
  EXPECT_EQ(list.Count(), 3);

  // An item freed by the program leaves its parent's list.
  delete items[4].Get();
  EXPECT_EQ(list.Count(), 2);

  // Freeing the menu frees C and D from its list and A as its component. B and E were already
  // freed, so only 0, 2 and 3 are checked.
  Menu.reset();
  for (int i : {0, 2, 3}) EXPECT_FALSE(items[static_cast<size_t>(i)]) << i;
}

TEST_F(PopupMenuTest, SeparatorAndRadioGroups) {
  FXPopupItem* plain = Add(Menu.get(), "Plain");
  plain->SetIsSeparator(false);
  EXPECT_EQ(plain->Text(), "Plain");
  plain->SetIsSeparator(true);
  EXPECT_TRUE(plain->IsSeparator());

  // Two radio groups split by a non-radio item.
  std::vector<FXPopupItem*> r;
  // R2 is not a radio item, so the groups are R0 with R1 and R3 with R4. Checking R4 unchecks R3
  // but leaves R0, and writing false to R1 clears R0 in its own group.
  for (int i = 0; i < 5; ++i) {
    r.push_back(Add(Menu.get(), "R" + std::to_string(i)));
    r.back()->SetRadioItem(i != 2);
  }
  r[0]->SetChecked(true);
  r[3]->SetChecked(true);
  r[4]->SetChecked(true);
  EXPECT_TRUE(r[0]->Checked()) << "another group";
  EXPECT_FALSE(r[3]->Checked());
  EXPECT_TRUE(r[4]->Checked());
  r[1]->SetChecked(false);
  EXPECT_FALSE(r[0]->Checked()) << "writing false also clears the group";
}

TEST_F(PopupMenuTest, StreamRoundTripKeepsTheWholeTree) {
  FXPopupItem* a = Add(Menu.get(), "Open");
  a->SetShortCut("Ctrl+O");
  a->SetIsDefault(true);
  a->SetHint("opens");
  Add(Menu.get(), "-");
  FXPopupItem* more = Add(Menu.get(), "More");
  FXPopupItem* deep = Add(more, "Deep");
  deep->SetAutoCheck(true);
  deep->SetChecked(true);
  Add(deep, "Deeper")->SetEnabled(false);
  FXPopupItem* hidden = Add(more, "Hidden");
  hidden->SetVisible(false);
  hidden->SetRadioItem(true);
  Menu->SetCloseOnExecute(false);
  Menu->SetAnimationType(FXAnimateSelection::Square);

  TMemoryStream first;
  // The tree, each item's settings and the menu's own settings all go into one stream.
  Menu->SaveToStream(first);
  first.SetPosition(0);
  FXPopupMenu copy(nullptr);
  copy.LoadFromStream(first);

  ASSERT_EQ(copy.GetMenuItemCount(), 3);
  EXPECT_EQ(copy.MenuItems(0)->Text(), "Open");
  EXPECT_EQ(copy.MenuItems(0)->ShortCut(), "Ctrl+O");
  EXPECT_TRUE(copy.MenuItems(0)->IsDefault());
  EXPECT_EQ(copy.MenuItems(0)->Hint(), "opens");
  EXPECT_TRUE(copy.MenuItems(1)->IsSeparator());
  FXPopupItem* copiedMore = copy.MenuItems(2);
  ASSERT_EQ(copiedMore->GetMenuItemCount(), 2);
  EXPECT_EQ(copiedMore->Owner(), &copy);
  FXPopupItem* copiedDeep = copiedMore->MenuItems(0);
  EXPECT_TRUE(copiedDeep->AutoCheck());
  EXPECT_TRUE(copiedDeep->Checked());
  EXPECT_EQ(copiedDeep->Owner(), copiedMore);
  ASSERT_EQ(copiedDeep->GetMenuItemCount(), 1);
  EXPECT_FALSE(copiedDeep->MenuItems(0)->Enabled());
  EXPECT_FALSE(copiedMore->MenuItems(1)->Visible());
  EXPECT_TRUE(copiedMore->MenuItems(1)->RadioItem());
  EXPECT_FALSE(copy.CloseOnExecute());
  EXPECT_EQ(copy.AnimationType(), FXAnimateSelection::Square);

  // Written again, the copy gives the same bytes.
  TMemoryStream second;
  copy.SaveToStream(second);
  // Equal bytes and equal text show the load neither dropped nor reordered anything the save
  // wrote.
  EXPECT_EQ(second.Bytes(), first.Bytes());
  EXPECT_EQ(WriteComponentToText(&copy), WriteComponentToText(Menu.get()));

  // Read again into the same menu, the children are replaced, not doubled.
  first.SetPosition(0);
  copy.LoadFromStream(first);
  EXPECT_EQ(copy.GetMenuItemCount(), 3);
}

// ---- Layout -----------------------------------------------------------------

TEST_F(PopupMenuTest, RowsSeparatorsAndWidthSizeTheWindow) {
  // Heights are 5 of padding above and below, 35 per shown row and 1 per separator. Four texts
  // with one separator give 5 + 105 + 1 + 5 = 116, and an empty menu gives 10.
  struct Row {
    const char* name;
    std::vector<std::string> texts;
    int height;
  };
  const Row rows[] = {
      {"three items", {"A", "B", "C"}, 5 + 3 * 35 + 5},
      {"with a separator", {"A", "-", "B", "C"}, 5 + 3 * 35 + 1 + 5},
      {"empty", {}, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FXPopupMenu menu(nullptr);
    menu.SetAnimationType(FXAnimateSelection::Instant);
    for (const std::string& t : row.texts) Add(&menu, t);
    menu.PopupAtPoint({40, 50});
    Application().ProcessMessages();
    ASSERT_TRUE(menu.MenuOpen());
    EXPECT_EQ(menu.Window()->Height(), row.height);
    EXPECT_EQ(menu.Window()->Width(), 215);
    EXPECT_EQ(menu.Window()->BoundsRect().TopLeft(), (TPoint{40, 50}));
    EXPECT_EQ(PopupWindowOf(&menu).Options().Popup, true);
    EXPECT_TRUE(PopupWindowOf(&menu).AlwaysOnTop());
    if (!row.texts.empty()) {
      // The first row starts 10 in and 5 down and runs to the window's right edge at 215.
      EXPECT_EQ(menu.MenuItems(0)->Bounds(), (TRect{10, 5, 215, 40}));
    }
  }
}

TEST_F(PopupMenuTest, ItemsChangedBetweenOpeningsSizeTheNextOpening) {
  // The window is kept between openings; a program that shows or adds items
  // before the next one must not get a window of the old height.
  struct Row {
    const char* name;
    FXAnimateSelection animation;
  };
  const Row rows[] = {{"instant", FXAnimateSelection::Instant}, {"linear", FXAnimateSelection::Linear}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    Menu->SetAnimationType(row.animation);
    Add(Menu.get(), "A");
    FXPopupItem* hidden = Add(Menu.get(), "B");
    hidden->SetVisible(false);
    Owner();
    Menu->PopupAtPoint({40, 50});
    TThread::WaitForAll();
    Application().ProcessMessages();
    // Only A is shown at the first opening: 5 + 35 + 5 = 45.
    ASSERT_EQ(Menu->Window()->Height(), 5 + 35 + 5);
    Key(VK_ESCAPE);
    ASSERT_FALSE(Menu->MenuOpen());

    hidden->SetVisible(true);
    Add(Menu.get(), "C");
    Menu->PopupAtPoint({40, 50});
    TThread::WaitForAll();
    Application().ProcessMessages();
    EXPECT_EQ(Menu->Window()->Height(), 5 + 3 * 35 + 5);
    // C is the third shown row, so its top is 5 + 2 * 35 = 75 and its bottom is 110.
    EXPECT_EQ(Menu->MenuItems(2)->Bounds(), (TRect{10, 75, 215, 110}));
  }
}

TEST_F(PopupMenuTest, TheLayoutFollowsTheResolutionOfTheMonitorItOpensOn) {
  struct Row {
    const char* name;
    int dpi;
  };
  const Row rows[] = {{"96 dpi", 96}, {"144 dpi", 144}, {"192 dpi", 192}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    TMonitor monitor;
    monitor.Bounds = monitor.WorkArea = {0, 0, 1920, 1200};
    monitor.PixelsPerInch = row.dpi;
    monitor.Primary = true;
    HostOf().SetMonitors({monitor});
    // Each length is scaled on its own before summing, as the window is checked. At 192 dpi,
    // padding 5 becomes 10 and a row of 35 becomes 70, so three rows give 10 + 210 + 10 = 230, and
    // the width 215 becomes 430.
    const auto scaled = [&](int Value) { return MulDiv(Value, row.dpi, 96); };
    Add(Menu.get(), "A");
    FXPopupItem* more = Add(Menu.get(), "More");
    Add(more, "Inner");
    Add(Menu.get(), "C");
    Menu->PopupAtPoint({40, 50});
    Application().ProcessMessages();
    ASSERT_TRUE(Menu->MenuOpen());
    EXPECT_EQ(Menu->Window()->PixelsPerInch(), row.dpi);
    EXPECT_EQ(Menu->Window()->Height(), scaled(5) + 3 * scaled(35) + scaled(5));
    EXPECT_EQ(Menu->Window()->Width(), scaled(215));
    EXPECT_EQ(Menu->Window()->BoundsRect().TopLeft(), (TPoint{40, 50})) << "it opens where asked, unscaled";
    EXPECT_EQ(Menu->MenuItems(1)->Bounds(),
              (TRect{scaled(10), scaled(5) + scaled(35), scaled(215), scaled(5) + 2 * scaled(35)}));
    // The sub-menu opens beside its row, overlapping the window as much at
    // every resolution.
    HoverItem(Menu.get(), more);
    Application().ProcessMessages();
    ASSERT_TRUE(more->MenuOpen());
    // The sub-menu overlaps its parent by the scaled 10, so at 192 dpi its left is 40 + 430 - 20 =
    // 450.
    EXPECT_EQ(more->Window()->Left(), 40 + scaled(215) - scaled(10));
    EXPECT_EQ(more->Window()->Height(), scaled(5) + scaled(35) + scaled(5));
  }
}

TEST_F(PopupMenuTest, AMenuKeptBetweenOpeningsFollowsANewResolution) {
  Add(Menu.get(), "A");
  Add(Menu.get(), "B");
  Menu->PopupAtPoint({40, 50});
  Application().ProcessMessages();
  ASSERT_EQ(Menu->Window()->Height(), 5 + 2 * 35 + 5);
  Menu->CloseMenu(false);
  // The desktop's scale factor changes while the menu is closed.
  PopupWindowOf(Menu.get()).ChangeDpi(192);
  Menu->PopupAtPoint({40, 50});
  Application().ProcessMessages();
  // At 192 dpi every length doubles: padding 10, rows 70 and width 430.
  EXPECT_EQ(Menu->Window()->Height(), 10 + 2 * 70 + 10);
  EXPECT_EQ(Menu->Window()->Width(), 430);
}

TEST_F(PopupMenuTest, ALongCaptionWidensTheWindow) {
  Add(Menu.get(), std::string(80, 'W'))->SetShortCut("Ctrl+Shift+W");
  Menu->PopupAtPoint({0, 0});
  Application().ProcessMessages();
  EXPECT_GT(Menu->Window()->Width(), 215);
  // The width is the menu's NormalWidth, which grows past the 215 default to fit the caption and
  // shortcut.
  EXPECT_EQ(Menu->Window()->Width(), Menu->NormalWidth());
}

// ---- Keyboard ---------------------------------------------------------------

// The menu: A, separator, B (disabled), C, D (D1, D2), E (hidden).
TEST_F(PopupMenuTest, KeyboardNavigation) {
  // The indexes are A 0, separator 1, B 2, C 3, D 4 and hidden E 5. The opening highlights A, so
  // one Down skips the separator and stops on disabled B at 2. Four Downs go 2, 3, 4 and then stay
  // at 4, since E is hidden. rootHover is read after the keys, so it stays on D while D's sub-menu
  // is open and after it closes.
  struct Row {
    const char* name;
    std::vector<TKey> keys;
    int rootHover;
    bool rootOpen;
    bool subOpen;
    std::vector<std::string> chosen;
  };
  const Row rows[] = {
      {"down passes the separator and stops on the disabled item", {VK_DOWN}, 2, true, false, {}},
      {"enter on the disabled item chooses nothing", {VK_DOWN, VK_RETURN}, 2, true, false, {}},
      {"down at the last shown item stays", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, 4, true, false, {}},
      {"up at the first item stays", {VK_UP}, 0, true, false, {}},
      {"up comes back over the separator", {VK_DOWN, VK_UP}, 0, true, false, {}},
      {"right opens the sub-menu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}, 4, true, true, {}},
      {"right on an item without children does nothing", {VK_RIGHT}, 0, true, false, {}},
      {"left closes the sub-menu only", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT}, 4, true, false, {}},
      {"left in the menu itself does nothing", {VK_LEFT}, 0, true, false, {}},
      {"escape closes one level", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE}, 4, true, false, {}},
      {"escape twice closes all", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}, 4, false, false, {}},
      {"enter chooses and closes", {VK_RETURN}, 0, false, false, {"A"}},
      {"space chooses too", {VK_DOWN, VK_DOWN, VK_SPACE}, 3, false, false, {"C"}},
      {"enter in the sub-menu chooses there",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN},
       4,
       false,
       false,
       {"D2"}},
      {"enter on an item with children does nothing", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 4, true, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    AddCommand(Menu.get(), "A");
    Add(Menu.get(), "-");
    AddCommand(Menu.get(), "B")->SetEnabled(false);
    AddCommand(Menu.get(), "C");
    FXPopupItem* d = Add(Menu.get(), "D");
    AddCommand(d, "D1");
    AddCommand(d, "D2");
    AddCommand(Menu.get(), "E")->SetVisible(false);
    Owner();
    Menu->PopupAtPoint({400, 100});
    // Keys are pressed on the owner form's window; the open menu takes them from there.
    for (TKey k : row.keys) Key(k);
    Application().ProcessMessages();
    EXPECT_EQ(Menu->HoverOver(), row.rootHover);
    EXPECT_EQ(Menu->MenuOpen(), row.rootOpen);
    EXPECT_EQ(d->MenuOpen(), row.subOpen);
    EXPECT_EQ(Log, row.chosen);
  }
}

TEST_F(PopupMenuTest, AnOpenMenuKeepsTheKeysFromTheForm) {
  AddCommand(Menu.get(), "A");
  auto* button = new FXButton(Owner());
  button->SetParent(Owner());
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  button->SetFocus();
  Menu->PopupAtPoint({10, 10});
  // The focused button would click on space, but while the menu is open the key chooses the
  // highlighted A.
  Key(VK_SPACE);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"A"}));
  // Closed, the form has its keys again.
  Key(VK_SPACE);
  EXPECT_EQ(clicks, 1);
}

// ---- Mouse ------------------------------------------------------------------

TEST_F(PopupMenuTest, HoverOpensASubMenuBesideTheItemAndAnotherItemClosesIt) {
  AddCommand(Menu.get(), "A");
  FXPopupItem* sub = Add(Menu.get(), "Sub");
  FXPopupItem* inner = Add(sub, "Inner");
  AddCommand(inner, "Innermost");
  AddCommand(sub, "Other");
  int hovers = 0;
  sub->OnHover = [&](TObject*) { ++hovers; };
  Owner();
  Menu->PopupAtPoint({100, 100});
  Application().ProcessMessages();

  HoverItem(Menu.get(), sub);
  // Hovering Sub fires its OnHover once and opens its window 10 pixels inside the menu's right
  // edge, level with its row. It also moves keyboard input to Sub.
  EXPECT_EQ(hovers, 1);
  ASSERT_TRUE(sub->MenuOpen());
  const TRect rootBounds = Menu->Window()->BoundsRect();
  EXPECT_EQ(sub->Window()->Left(), rootBounds.Right - 10);
  EXPECT_EQ(sub->Window()->Top(), rootBounds.Top + sub->Bounds().Top);
  EXPECT_EQ(Menu->KeyboardNode(), sub);

  // Two levels deep, then back to another item of the menu: every window
  // below the menu closes.
  HoverItem(sub, inner);
  ASSERT_TRUE(inner->MenuOpen());
  HoverItem(Menu.get(), Menu->MenuItems(0));
  EXPECT_FALSE(sub->MenuOpen());
  EXPECT_FALSE(inner->MenuOpen());
  // The menu's highlight moves to A at index 0, and keyboard input returns to the menu.
  EXPECT_EQ(Menu->HoverOver(), 0);
  EXPECT_EQ(Menu->KeyboardNode(), Menu.get());
}

TEST_F(PopupMenuTest, ClickingAnItemClosesTheChainBeforeItsHandlersRun) {
  FXPopupItem* sub = Add(Menu.get(), "Sub");
  FXPopupItem* item = Add(sub, "Item");
  std::vector<std::string> seen;
  Menu->OnItemClick = [&](TObject* Sender, FXPopupComponent* Item, int Index) {
    seen.push_back("menu " + Item->Text() + " " + std::to_string(Index) + (Menu->MenuOpen() ? " open" : " closed"));
    EXPECT_EQ(Sender, Menu.get());
  };
  item->OnClick = [&](TObject*) { seen.push_back(std::string("item") + (sub->MenuOpen() ? " open" : " closed")); };
  Owner();
  Menu->PopupAtPoint({100, 100});
  HoverItem(Menu.get(), sub);
  HoverItem(sub, item);
  const TRect b = item->Bounds();
  PopupWindowOf(sub).Click(b.Left + 5, b.Top + 5);
  // Both handlers see the chain already closed. The menu's OnItemClick runs before the item's own
  // OnClick and gets the index Item has in Sub's list, which is 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"menu Item 0 closed", "item closed"}));
}

TEST_F(PopupMenuTest, WhichClicksCloseTheMenu) {
  struct Row {
    const char* name;
    bool withHandler, autoCheck, radio, checked;
    bool closeOnExecute, closeOnCheck;
    bool staysOpen, checkedAfter;
    int checkEvents;
  };
  // The click at (50, 20) below lands in the only row, {10, 5, 215, 40}. A check item toggles and
  // stays open unless CloseOnCheck is set. A click on an already checked radio item leaves it
  // checked and fires no OnCheck.
  const Row rows[] = {
      {"a command closes", true, false, false, false, true, false, false, false, 0},
      {"a command with CloseOnExecute off stays", true, false, false, false, false, false, true, false, 0},
      {"a check item stays and toggles", false, true, false, false, true, false, true, true, 1},
      {"a check item with CloseOnCheck closes", false, true, false, false, true, true, false, true, 1},
      {"a checked radio item stays checked, quietly", false, true, true, true, true, false, true, true, 0},
      {"an item without handler closes", false, false, false, false, true, false, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    FXPopupItem* item = Add(Menu.get(), "X");
    if (row.withHandler) item->OnClick = [](TObject*) {};
    item->SetAutoCheck(row.autoCheck);
    item->SetRadioItem(row.radio);
    item->SetChecked(row.checked);
    int checks = 0;
    // OnCheck is set after SetChecked above, so only checks caused by the click are counted.
    item->OnCheck = [&](TObject*) { ++checks; };
    Menu->SetCloseOnExecute(row.closeOnExecute);
    Menu->SetCloseOnCheck(row.closeOnCheck);
    Owner();
    Menu->PopupAtPoint({100, 100});
    HoverItem(Menu.get(), item);
    PopupWindowOf(Menu.get()).Click(50, 20);
    EXPECT_EQ(Menu->MenuOpen(), row.staysOpen);
    EXPECT_EQ(item->Checked(), row.checkedAfter);
    EXPECT_EQ(checks, row.checkEvents);
  }
}

TEST_F(PopupMenuTest, DisabledItemsAreNeitherHighlightedNorChosen) {
  AddCommand(Menu.get(), "A")->SetEnabled(false);
  Owner();
  Menu->PopupAtPoint({100, 100});
  HoverItem(Menu.get(), Menu->MenuItems(0));
  // -1 means no row is highlighted, so neither the click nor Enter has an item to choose.
  EXPECT_EQ(Menu->HoverOver(), -1);
  PopupWindowOf(Menu.get()).Click(50, 20);
  Key(VK_RETURN);
  EXPECT_TRUE(Log.empty());
}

// ---- Closing from outside ---------------------------------------------------

TEST_F(PopupMenuTest, APressOutsideClosesTheWholeTreeAndGoesNoFurther) {
  FXPopupItem* sub = Add(Menu.get(), "Sub");
  AddCommand(sub, "Inner");
  auto* button = new FXButton(Owner());
  button->SetParent(Owner());
  button->SetBounds(0, 0, 100, 40);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  Menu->PopupAtPoint({500, 100});
  HoverItem(Menu.get(), sub);
  ASSERT_TRUE(sub->MenuOpen());

  // A press inside a window of the menu is the menu's own.
  PopupWindowOf(sub).Press(TMouseButton::mbLeft, 100, 200);
  PopupWindowOf(sub).Release(TMouseButton::mbLeft, 100, 200);
  EXPECT_TRUE(Menu->MenuOpen());

  // A click on the owner closes every level and is used up by the closing. The button under it is
  // not clicked, and no popup session stays open.
  WindowOf(*Owner()).Click(20, 20);
  EXPECT_FALSE(Menu->MenuOpen());
  EXPECT_FALSE(sub->MenuOpen());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(OpenPopupSession(), nullptr);
  // The next click reaches the button as usual.
  WindowOf(*Owner()).Click(20, 20);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PopupMenuTest, TheOwnerLosingTheActivationClosesTheWholeTree) {
  FXPopupItem* sub = Add(Menu.get(), "Sub");
  AddCommand(sub, "Inner");
  Owner();
  Menu->PopupAtPoint({500, 100});
  HoverItem(Menu.get(), sub);
  ASSERT_TRUE(sub->MenuOpen());
  // The headless host takes the activation away from the owner's window.
  HostOf().Deactivate(&WindowOf(*Owner()));
  EXPECT_FALSE(Menu->MenuOpen());
  EXPECT_FALSE(sub->MenuOpen());
}

TEST_F(PopupMenuTest, OpeningAnotherMenuClosesTheFirst) {
  Add(Menu.get(), "A");
  FXPopupMenu other(nullptr);
  other.SetAnimationType(FXAnimateSelection::Instant);
  Add(&other, "B");
  Menu->PopupAtPoint({0, 0});
  // Only one menu is open at a time, so opening the second closes the first.
  other.PopupAtPoint({300, 0});
  EXPECT_FALSE(Menu->MenuOpen());
  EXPECT_TRUE(other.MenuOpen());
}

// ---- Opening ----------------------------------------------------------------

TEST_F(PopupMenuTest, OnBeforePopupMayRefuse) {
  // OnBeforePopup gets the asked point and can refuse by clearing CanPopup; then no window is made
  // and OnPopup never runs. Without the handler, PopupAtCursor opens at the cursor position.
  Add(Menu.get(), "A");
  int popups = 0;
  TPoint asked;
  Menu->OnPopup = [&](TObject*) { ++popups; };
  Menu->OnBeforePopup = [&](TObject*, bool& CanPopup, TPoint P) {
    asked = P;
    CanPopup = false;
  };
  Menu->Popup(12, 34);
  EXPECT_EQ(asked, (TPoint{12, 34}));
  EXPECT_EQ(Menu->Window(), nullptr);
  EXPECT_EQ(popups, 0);
  Menu->OnBeforePopup = nullptr;
  HostOf().SetCursorPos({70, 80});
  Menu->PopupAtCursor();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Menu->Window()->BoundsRect().TopLeft(), (TPoint{70, 80}));
}

TEST_F(PopupMenuTest, NearTheDesktopsEdgesTheMenuEndsAtTheCursor) {
  for (int i = 0; i < 3; ++i) Add(Menu.get(), "Item");
  // The desktop is 1280 x 800.
  HostOf().SetCursorPos({1250, 780});
  Menu->PopupAtPoint({1250, 780});
  // Three rows make a 215 by 115 window. At (1250, 780) it would pass the 1280 by 800 desktop to
  // the right and below, so it ends at the point instead: left 1035, top 665.
  EXPECT_EQ(Menu->Window()->BoundsRect(), TRect::FromBounds(1250 - 215, 780 - 115, 215, 115));
  Menu->CloseMenu(false);
  Menu->PopupAtPoint({-30, -20});
  // A point off the desktop's top-left corner is moved to (0, 0).
  EXPECT_EQ(Menu->Window()->BoundsRect().TopLeft(), (TPoint{0, 0}));
}

TEST_F(PopupMenuTest, TheLinearOpeningGrowsTheWindowAndUpwardsAboveTheCursor) {
  // The manual clock makes the animation step only when the test moves the time, so each frame is
  // checked without waiting on real time. It is removed at the end, before it goes out of scope.
  TManualClock clock;
  Application().SetClock(&clock);
  for (int i = 0; i < 3; ++i) Add(Menu.get(), "Item");
  Menu->SetAnimationType(FXAnimateSelection::Linear);
  HostOf().SetCursorPos({100, 780});
  Menu->PopupAtPoint({100, 780});
  // It starts at an eighth of its height, its bottom at the point.
  EXPECT_EQ(Menu->Window()->Height(), 115 / 8);
  // 115 / 8 is 14 in integer division. The window does not fit below 780 on an 800-high desktop,
  // so it grows upward from there.
  EXPECT_EQ(Menu->Window()->BoundsRect().Bottom, 780);
  ASSERT_NE(Menu->Animation(), nullptr);
  while (!Menu->Animation()->Finished()) {
    // Messages are run until the animation ends or a thread waits on the clock, and then the clock
    // jumps to the next wake. The 5000 bounds each wait.
    ASSERT_TRUE(
        Application().ProcessUntil([&] { return Menu->Animation()->Finished() || clock.PendingSleepers() > 0; }, 5000));
    if (clock.NextWake()) clock.Set(*clock.NextWake());
  }
  Application().ProcessMessages();
  EXPECT_EQ(Menu->Window()->Height(), 115);
  EXPECT_EQ(Menu->Window()->Top(), 780 - 115);
  TThread::WaitForAll();
  Application().SetClock(nullptr);
}

// ---- Pixels -----------------------------------------------------------------

TEST_F(PopupMenuTest, RoundedCornersAndOutlineWhereTheDesktopComposites) {
  struct Row {
    const char* name;
    bool compositing;
    bool radius;
    bool cornerSeeThrough;
  };
  const Row rows[] = {
      {"composited, rounded", true, true, true},
      {"composited, square corners asked", true, false, false},
      {"not composited: the plain rectangle", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    HostOf().SetCompositing(row.compositing);
    Add(Menu.get(), "A");
    Menu->SetEnableRadius(row.radius);
    Menu->PopupAtPoint({10, 10});
    Application().ProcessMessages();
    THeadlessWindow& w = PopupWindowOf(Menu.get());
    // Alpha at (0, 0) is zero only where the corner is rounded away. Point (107, 22), inside the
    // first row, is fully opaque in every case.
    EXPECT_EQ(w.Alpha(0, 0) == 0, row.cornerSeeThrough);
    EXPECT_EQ(w.Alpha(107, 22), 255);
    // The accent outline runs along the left edge, where rounded.
    if (row.radius) {
      EXPECT_FALSE(Near(w.Pixel(0, 22), ThemeManager().SystemColor()->BackGroundInterior(), 10));
    }
    // Near the bottom edge the window shows the theme's interior background in every row.
    EXPECT_TRUE(Near(w.Pixel(100, w.Frame().Height() - 3), ThemeManager().SystemColor()->BackGroundInterior(), 3));
  }
}

TEST_F(PopupMenuTest, TheHighlightShowsUnderTheHoveredItem) {
  Add(Menu.get(), "A");
  Add(Menu.get(), "B");
  Owner();
  Menu->PopupAtPoint({10, 10});
  Application().ProcessMessages();
  THeadlessWindow& w = PopupWindowOf(Menu.get());
  const TColor back = ThemeManager().SystemColor()->BackGroundInterior();
  // The highlight starts on the first item.
  EXPECT_FALSE(Near(w.Pixel(200, 22), back, 2));
  EXPECT_TRUE(Near(w.Pixel(200, 57), back, 2));
  w.MoveMouse(100, 57);
  Application().ProcessMessages();
  EXPECT_TRUE(Near(w.Pixel(200, 22), back, 2));
  EXPECT_FALSE(Near(w.Pixel(200, 57), back, 2));
}

// ---- The attachment ---------------------------------------------------------

TEST_F(PopupMenuTest, ARightButtonReleaseOpensTheControlsMenuAtTheMouse) {
  Add(Menu.get(), "A");
  TForm* form = Owner();  // at (100, 100)
  auto* button = new FXButton(form);
  button->SetParent(form);
  button->SetBounds(20, 30, 100, 40);
  auto* icon = new FXIconView(form);
  icon->SetParent(form);
  icon->SetBounds(150, 30, 40, 40);
  Application().ProcessMessages();

  button->SetPopupMenu(Menu.get());
  icon->SetPopupMenu(Menu.get());
  EXPECT_EQ(button->PopupMenu(), Menu.get());

  // Form point (25, 35) on the button opens the menu at screen (125, 135). That is the form's
  // origin plus the mouse position, not the button's corner.
  WindowOf(*form).Click(25, 35, TMouseButton::mbRight);
  ASSERT_TRUE(Menu->MenuOpen());
  EXPECT_EQ(Menu->Window()->BoundsRect().TopLeft(), (TPoint{125, 135}));
  Menu->CloseMenu(false);

  WindowOf(*form).Click(160, 50, TMouseButton::mbRight);
  ASSERT_TRUE(Menu->MenuOpen());
  // The icon view at form point (160, 50) gives screen (260, 150).
  EXPECT_EQ(Menu->Window()->BoundsRect().TopLeft(), (TPoint{260, 150}));
  Menu->CloseMenu(false);

  // A left click opens nothing; nor does a control without a menu, nor
  // one given a component that is not a menu.
  WindowOf(*form).Click(25, 35);
  EXPECT_FALSE(Menu->MenuOpen());
  button->SetPopupMenu(nullptr);
  WindowOf(*form).Click(25, 35, TMouseButton::mbRight);
  EXPECT_FALSE(Menu->MenuOpen());
  button->SetPopupMenu(icon);
  // A component that is not a menu is refused, and the attachment is cleared.
  EXPECT_EQ(button->PopupMenu(), nullptr);

  // A menu freed is forgotten.
  Menu.reset();
  EXPECT_EQ(icon->PopupMenu(), nullptr);
  // The icon view no longer holds the freed menu, so this right-click runs with no menu to open.
  WindowOf(*form).Click(160, 50, TMouseButton::mbRight);
}

TEST_F(PopupMenuTest, ADropDownButtonOpensItsMenuFivePixelsBelowItself) {
  Add(Menu.get(), "A");
  TForm* form = Owner();
  auto* button = new FXButton(form);
  button->SetParent(form);
  button->SetBounds(20, 30, 100, 40);
  button->SetButtonKind(FXButtonKind::Dropdown);
  // Whether the menu was open when OnDropDown ran.
  std::vector<bool> openAtDropDown;
  button->OnDropDown = [&](TObject*) { openAtDropDown.push_back(Menu->MenuOpen()); };
  button->Click();
  EXPECT_EQ(openAtDropDown, (std::vector<bool>{false})) << "no menu given";
  button->SetDropDown(Menu.get());
  button->Click();
  // With a menu given, OnDropDown runs after the menu has opened.
  EXPECT_EQ(openAtDropDown, (std::vector<bool>{false, true}));
  ASSERT_TRUE(Menu->MenuOpen());
  // The button is at form (20, 30) and 40 high, and the form is at (100, 100). That gives left 100
  // + 20 = 120 and top 100 + 30 + 40 + 5 = 175.
  EXPECT_EQ(Menu->Window()->BoundsRect().TopLeft(), (TPoint{120, 175}));
}

}  // namespace
