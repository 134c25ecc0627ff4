// A popup menu in a program with the toolkit's themed windows lays its items
// over the frosted material: a blurred picture of the screen taken when its
// window is made, plain for a flat menu, in the menu's colours.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Thread.h"
#include "platform/os/ScreenCapture.h"
#include "platform/os/memory/MemoryScreenCapture.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/BlurMaterial.h"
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

}  // namespace
