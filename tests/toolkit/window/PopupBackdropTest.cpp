// A popup menu in a program with the toolkit's themed windows lays its items
// over the frosted material: a blurred picture of the screen taken when its
// window is made, plain for a flat menu, in the menu's colours.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Thread.h"
#include "platform/os/ScreenCapture.h"
#include "platform/os/memory/MemoryScreenCapture.h"
#include "platform/ui/Panel.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/BlurMaterial.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/Form.h"

namespace {

class PopupBackdropTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    RegisterControlClasses();
    BlurImages().Clear();
    Screen = std::make_shared<TMemoryScreenCapture>();
    Screen->MonitorRects = {TRect{0, 0, 800, 600}};
    Screen->Screen.Width = 800;
    Screen->Screen.Height = 600;
    Screen->Screen.Pixels.assign(800 * 600, 0xFF3060A0u);
    SetScreenCapture(Screen);
  }
  void TearDown() override {
    TThread::WaitForAll();
    BlurImages().Clear();
    SetScreenCapture(nullptr);
    SetPopupBackdropFactory(nullptr);
    ThemedUITest::TearDown();
  }
  // A menu of two items, opened at (100, 100).
  std::unique_ptr<FXPopupMenu> OpenMenu(bool Flat) {
    auto menu = std::make_unique<FXPopupMenu>(nullptr);
    menu->SetAnimationType(FXAnimateSelection::Instant);
    menu->SetFlatMenu(Flat);
    menu->CustomColors()->SetEnabled(true);
    menu->CustomColors()->SetLightBackGround(0x00E0F0FF);
    for (const char* text : {"One", "Two"}) {
      auto* item = new FXPopupItem(menu.get());
      item->SetText(text);
      menu->Items()->Add(item);
    }
    menu->PopupAtPoint({100, 100});
    Application().ProcessMessages();
    return menu;
  }
  std::shared_ptr<TMemoryScreenCapture> Screen;
};

TEST_F(PopupBackdropTest, AMenuInAProgramWithThemedWindowsIsFrosted) {
  struct Row {
    const char* Name;
    bool ThemedWindow;  // a themed window was made first
    bool Flat;
    bool Material;
    FXBlurVersion Version;
  };
  const Row rows[] = {
      {"with a themed window: the blurred screen", true, false, true, FXBlurVersion::Screenshot},
      {"a flat menu: the material without a picture", true, true, true, FXBlurVersion::None},
      {"without a themed window: the plain background", false, false, false, FXBlurVersion::None},
  };
  for (const Row& row : rows) {
    TearDown();
    SetUp();
    if (row.ThemedWindow) NewForm<FXForm>(ApplicationComponent());
    const int captures = Screen->Captures;
    std::unique_ptr<FXPopupMenu> menu = OpenMenu(row.Flat);
    ASSERT_TRUE(menu->Window()) << row.Name;
    auto* material = dynamic_cast<FXBlurMaterial*>(menu->Window()->Backdrop());
    ASSERT_EQ(material != nullptr, row.Material) << row.Name;
    if (!material) continue;
    EXPECT_EQ(material->Version(), row.Version) << row.Name;
    EXPECT_TRUE(material->CustomColors()->Enabled()) << row.Name << ": the menu's colours";
    EXPECT_EQ(material->CustomColors()->LightBackGround(), static_cast<TColor>(0x00E0F0FF)) << row.Name;
    EXPECT_EQ(Screen->Captures > captures, row.Version == FXBlurVersion::Screenshot)
        << row.Name << ": the screen is taken when the window is made";
    BlurImages().WaitForBuilds();
    Application().ProcessMessages();
  }
}

// Every menu follows the theme, whoever owns it: one owned by a control
// (not by the window, which passes the theme's changes on only to what it
// owns), and one owned by nothing. Its frosted backdrop takes the new tint
// too: at once when the menu is open, when it opens next when it is not.
TEST_F(PopupBackdropTest, AMenuFollowsTheThemeWhoeverOwnsIt) {
  struct Row {
    const char* Name;
    bool OwnedByAControl;
    bool OpenWhileItChanges;
  };
  const Row rows[] = {
      {"owned by a control, closed while the theme changes", true, false},
      {"owned by a control, open while the theme changes", true, true},
      {"owned by nothing, closed while the theme changes", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TearDown();
    SetUp();
    ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
    auto* window = NewForm<FXForm>(ApplicationComponent());
    auto* panel = new TPanel(window);
    panel->SetParent(window);
    auto* menu = new FXPopupMenu(row.OwnedByAControl ? static_cast<TComponent*>(panel) : nullptr);
    std::unique_ptr<FXPopupMenu> unowned(row.OwnedByAControl ? nullptr : menu);
    menu->SetAnimationType(FXAnimateSelection::Instant);
    for (const char* text : {"One", "Two"}) {
      auto* item = new FXPopupItem(menu);
      item->SetText(text);
      menu->Items()->Add(item);
    }
    // A point of the second item's row away from its text, where the
    // backdrop shows.
    auto shade = [&] {
      const TColor c = WindowOf(*menu->Window()).Pixel(200, 57);
      return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
    };
    menu->PopupAtPoint({100, 100});
    BlurImages().WaitForBuilds();
    Application().ProcessMessages();
    EXPECT_GT(shade(), 170) << "light";
    if (!row.OpenWhileItChanges) menu->CloseMenu(false);
    ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
    if (!row.OpenWhileItChanges) menu->PopupAtPoint({100, 100});
    BlurImages().WaitForBuilds();
    Application().ProcessMessages();
    auto* material = dynamic_cast<FXBlurMaterial*>(menu->Window()->Backdrop());
    ASSERT_TRUE(material);
    EXPECT_EQ(material->DrawColors().BackGround(), static_cast<TColor>(0)) << "the dark tint";
    EXPECT_LT(shade(), 100) << "dark";
    menu->CloseMenu(false);
    TThread::WaitForAll();
    ThemeManager().SetDarkThemeMode(FXDarkSetting::Auto);
  }
}

}  // namespace
