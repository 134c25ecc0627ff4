// The toolkit's window in a real window with a window manager: its own
// title bar is drawn in the window's background colour, and a switch to
// the dark theme fades the whole window, title bar included, to the dark
// background on the screen.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Application.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/TitleBar.h"
#include "support/Display.h"
#include "tests/e2e/ThemedDisplayTest.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/Form.h"

using namespace std::chrono_literals;

namespace {

class ThemedWindowOnDisplay : public ThemedDisplayTest {};

TEST_F(ThemedWindowOnDisplay, TheTitleBarHasTheWindowsBackgroundInLightAndThenInDark) {
  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceLight);
  auto* form = NewForm<FXForm>(ApplicationComponent());
  form->SetBounds(80, 80, 520, 240);
  form->SetCaption("Mixer e2e themed window");
  form->Show();
  std::optional<unsigned long> id;
  PumpUntil([&] {
    id = Display->FindWindow("Mixer e2e themed window");
    return id && Display->WindowViewable(*id);
  });
  ASSERT_TRUE(id);
  Pump(300ms);
  std::optional<TRect> client = Display->WindowGeometry(*id);
  ASSERT_TRUE(client);
  ASSERT_TRUE(form->CustomTitleBar()->Enabled());
  const int barY = client->Top + form->GetTitlebarHeight() / 2;
  // The bar's free area: right of the caption, left of the caption buttons.
  const int barX = client->Left + 300;
  const TColor light = ThemeManager().SystemColorSet()->LightBackGround();
  TScreenshot shot = Display->Screenshot();
  EXPECT_TRUE(Is(shot.Pixel(barX, barY), light)) << "the light title bar, " << shot.Path();
  EXPECT_TRUE(Is(shot.Pixel(client->Left + 180, client->Top + 150), light)) << "the light window";

  ThemeManager().SetDarkThemeMode(FXDarkSetting::ForceDark);
  const TColor dark = ThemeManager().SystemColorSet()->DarkBackGround();
  // The fade takes 200 ms; the screen follows with the next frames.
  bool turned = false;
  for (int attempt = 0; attempt < 15 && !turned; ++attempt) {
    Pump(200ms);
    shot = Display->Screenshot();
    turned = Is(shot.Pixel(barX, barY), dark) && Is(shot.Pixel(client->Left + 180, client->Top + 150), dark);
  }
  const TRgba bar = shot.Pixel(barX, barY), body = shot.Pixel(client->Left + 180, client->Top + 150);
  EXPECT_TRUE(turned) << "the window and its title bar did not turn dark: bar " << int(bar.R) << "," << int(bar.G)
                      << "," << int(bar.B) << " body " << int(body.R) << "," << int(body.G) << "," << int(body.B)
                      << " window " << std::hex << form->Color() << " expected " << dark;
}

}  // namespace
