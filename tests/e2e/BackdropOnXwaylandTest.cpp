// A frosted menu where the screen cannot be read back: a rootless Xwayland
// (served by a compositor without a screen), whose root window answers a
// read with an error, as a Wayland desktop runs a program on X. The menu is
// opened by the test program itself (input faked into such a server does
// not arrive reliably); what its backdrop draws is read from the backdrop.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/Application.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/os/DesktopPlaces.h"
#include "platform/ui/ApplicationUI.h"
#include "tests/e2e/ThemedDisplayTest.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/BlurMaterial.h"
#include "toolkit/window/Form.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class BackdropOnRootlessXwayland : public ThemedDisplayTest {
 protected:
  BackdropOnRootlessXwayland() { Server = TDisplayServer::RootlessXwayland; }
  void TearDown() override {
    Menu.reset();
    FreeApplicationForms();
    BlurImages().Clear();
    SetDesktopPlacesSource(nullptr);
    ThemedDisplayTest::TearDown();
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }
  // The wallpaper the desktop names: red, brighter to the right, as a file.
  std::string WriteWallpaper() {
    Dir = fs::temp_directory_path() / ("xwayland-backdrop-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    TBitmap picture(320, 200, TPixelFormat::pf24bit);
    for (int x = 0; x < 320; ++x) {
      picture.Canvas().Brush().SetColor(static_cast<TColor>(0x80 + x * 0x7F / 319));  // red only
      picture.Canvas().FillRect(TRect{x, 0, x + 1, 200});
    }
    TMemoryStream bmp;
    picture.SaveToStream(bmp);
    const fs::path file = Dir / "wallpaper.bmp";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.Bytes().data()), static_cast<std::streamsize>(bmp.Bytes().size()));
    return file.string();
  }

  std::unique_ptr<FXPopupMenu> Menu;
  fs::path Dir;
};

TEST_F(BackdropOnRootlessXwayland, AMenuShowsTheBlurredWallpaperOrItsTintedColourNeverBlack) {
  struct Row {
    const char* Name;
    bool Wallpaper;
  };
  const Row rows[] = {
      {"a wallpaper: the blurred wallpaper, tinted", true},
      {"no wallpaper: the tinted plain colour", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TearDown();
    SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    const std::string wallpaper = row.Wallpaper ? WriteWallpaper() : std::string();
    SetDesktopPlacesSource([wallpaper] { return TDesktopPlaces{"/tmp", "tester", wallpaper}; });
    RegisterControlClasses();
    // A themed window: its menus are frosted.
    auto* form = NewForm<FXForm>(ApplicationComponent());
    form->SetCaption("Menu owner");
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    Pump(300ms);
    Menu = std::make_unique<FXPopupMenu>(nullptr);
    for (const char* text : {"Alpha", "Beta", "Gamma"}) {
      auto* item = new FXPopupItem(Menu.get());
      item->SetText(text);
      Menu->Items()->Add(item);
    }
    Menu->PopupAtPoint({200, 200});
    ASSERT_TRUE(PumpUntil([&] { return Menu->MenuOpen() && Menu->Window() && Menu->Window()->Visible(); }));
    ASSERT_TRUE(PumpUntil([] { return !BlurImages().ImageBuilding(); }));
    EXPECT_TRUE(BlurImages().ScreenUnreadable()) << "the root window of a rootless Xwayland has nothing to read";
    Pump(500ms);
    auto* material = dynamic_cast<FXBlurMaterial*>(Menu->Window()->Backdrop());
    ASSERT_TRUE(material);
    // At the right end of each row, away from the texts: red shows through
    // the light tint over the wallpaper (green and blue drop), the menu's
    // own light colour without one; never anything dark.
    for (int y : {12, 45, 80}) {
      const TColor c = material->Buffer().Pixels(material->Width() - 12, y);
      SCOPED_TRACE("row at " + std::to_string(y));
      EXPECT_GT(GetRValue(c), 150);
      EXPECT_GT(GetGValue(c), 120) << "nothing dark";
      if (row.Wallpaper)
        EXPECT_LT(GetGValue(c), GetRValue(c) - 30) << "the wallpaper's red under the tint";
      else
        EXPECT_GE(GetGValue(c), GetRValue(c) - 30) << "the plain colour";
    }
    // The program carries on: the menu closes, and opens again after the
    // screenshot's age would have it read again.
    Menu->CloseMenu(false);
    Pump(2100ms);
    Menu->PopupAtPoint({220, 220});
    ASSERT_TRUE(PumpUntil([&] { return Menu->MenuOpen() && Menu->Window()->Visible(); }));
    ASSERT_TRUE(PumpUntil([] { return !BlurImages().ImageBuilding(); }));
    EXPECT_EQ(BlurImages().HasImage(FXBlurVersion::Screenshot), row.Wallpaper);
    Menu->CloseMenu(false);
    Pump(200ms);
  }
}

}  // namespace
