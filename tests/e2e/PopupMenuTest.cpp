// The popup menu on a real display: a wallpaper set on the root window by
// the test, a themed window whose button has a menu; a right click opens
// it over the blurred wallpaper with the accent outline, hovering an item
// with children opens its sub-menu, and choosing an item runs its handler.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/ui/ApplicationUI.h"
#include "support/RootWallpaper.h"
#include "tests/e2e/ThemedDisplayTest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/Form.h"

using namespace std::chrono_literals;

namespace {

class PopupMenuOnDisplay : public ThemedDisplayTest {
 protected:
  void TearDown() override {
    Menu = nullptr;
    FreeApplicationForms();
    BlurImages().Clear();
    ThemedDisplayTest::TearDown();
  }
  FXPopupItem* Add(FXPopupContainer* Node, const std::string& Text) {
    auto* item = new FXPopupItem(Node);
    item->SetText(Text);
    item->OnClick = [this, Text](TObject*) { Chosen.push_back(Text); };
    Node->Items()->Add(item);
    return item;
  }
  // The screen point of the middle of a node's child row.
  static TPoint RowCentre(FXPopupComponent* Node, FXPopupContainer* Child) {
    const TRect b = Child->Bounds();
    return Node->Window()->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }

  FXPopupMenu* Menu = nullptr;
  std::vector<std::string> Chosen;
};

TEST_F(PopupMenuOnDisplay, ARightClickOpensAFrostedMenuWhoseItemsWork) {
  TRootWallpaper wallpaper(Display->Name(), 1280, 800);
  ASSERT_TRUE(wallpaper.Ok());
  RegisterControlClasses();
  auto* form = NewForm<FXForm>(ApplicationComponent());
  form->SetCaption("Menu owner");
  form->SetBounds(80, 80, 300, 200);
  auto* button = new FXButton(form);
  button->SetBounds(20, 20, 120, 40);
  button->SetParent(form);
  Menu = new FXPopupMenu(form);
  Add(Menu, "Alpha");
  FXPopupItem* more = Add(Menu, "More");
  FXPopupItem* child = Add(more, "Inner");
  for (int i = 0; i < 4; ++i) Add(Menu, "Item " + std::to_string(i));
  button->SetPopupMenu(Menu);
  form->Show();
  std::optional<unsigned long> id;
  ASSERT_TRUE(PumpUntil([&] {
    id = Display->FindWindow("Menu owner");
    return id && Display->WindowViewable(*id);
  }));
  Pump(300ms);

  const TPoint at = button->ClientToScreen({60, 20});
  Display->MoveMouse(at.X, at.Y);
  Display->Click(3);
  ASSERT_TRUE(PumpUntil([&] { return Menu->MenuOpen() && Menu->Window() && Menu->Window()->Visible(); }))
      << "the right click opened no menu";
  // The blurred picture of the screen arrives from its worker, then the
  // opening animation ends.
  ASSERT_TRUE(PumpUntil([] { return BlurImages().HasImage(FXBlurVersion::Screenshot); }));
  const TRect window = Menu->Window()->BoundsRect();
  EXPECT_LE(std::abs(window.Left - at.X), 2) << "the menu opens at the mouse";
  EXPECT_LE(std::abs(window.Top - at.Y), 2);

  // Between the rows' texts, where only the backdrop shows: neither the
  // wallpaper as it is nor one flat colour. The screen is looked at again
  // until the opening animation and the repaint with the picture are over,
  // however slow the machine (a sanitizer build is many times slower).
  std::vector<TPoint> points;
  for (int i = 0; i < 30; ++i) points.push_back({window.Left + 160 + (i % 5) * 8, window.Top + 8 + (i / 5) * 35});
  TScreenshot shot;
  TLookOverWallpaper look;
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  do {
    Pump(400ms);
    shot = Display->Screenshot();
    look = LookOverWallpaper(shot, points, 9);
  } while ((look.Flat || look.UnlikeWallpaper <= 20) && std::chrono::steady_clock::now() < giveUp);
  std::cout << "[ picture  ] " << shot.Path() << "\n";
  EXPECT_GT(look.UnlikeWallpaper, 20) << "the wallpaper shows through unblurred";
  EXPECT_FALSE(look.Flat) << "a flat fill, not the frosted desktop";
  // The accent outline along the left edge.
  const TColor accent = ThemeManager().AccentColor();
  bool outline = false;
  for (int dx = 0; dx < 3 && !outline; ++dx)
    outline = Is(shot.Pixel(window.Left + dx, window.Top + window.Height() / 2), accent, 40);
  EXPECT_TRUE(outline) << "no accent outline at the menu's left edge";

  // Hovering the item with children opens its sub-menu.
  const TPoint overMore = RowCentre(Menu, more);
  Display->MoveMouse(overMore.X, overMore.Y);
  ASSERT_TRUE(PumpUntil([&] { return more->MenuOpen() && more->Window() && more->Window()->Visible(); }))
      << "hovering gave no sub-menu";
  Pump(500ms);
  // Choosing in the sub-menu runs the item's handler and closes the menu.
  const TPoint overInner = RowCentre(more, child);
  Display->MoveMouse(overInner.X, overInner.Y);
  Pump(200ms);
  Display->Click();
  ASSERT_TRUE(PumpUntil([&] { return !Chosen.empty(); })) << "the item's handler did not run";
  EXPECT_EQ(Chosen, std::vector<std::string>{"Inner"});
  EXPECT_TRUE(PumpUntil([&] { return !Menu->MenuOpen(); }));
}

}  // namespace
