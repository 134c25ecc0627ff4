// The gallery of the toolkit's static controls in a real window, in the
// light and in the dark theme: each control's colours read off the screen.

#include <gtest/gtest.h>

#include <iostream>

#include "examples/gallery/GalleryForm.h"
#include "platform/core/Application.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "support/Display.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

class GalleryOnDisplay : public ::testing::Test {
 protected:
  // Skips when the display tools are missing, before anything is swapped. The registry store is
  // replaced by an in-memory one and the old one kept for TearDown. The display must be running
  // before the SDL host is set.
  void SetUp() override {
    if (std::string missing = TDisplay::MissingTools(false); !missing.empty()) GTEST_SKIP() << missing;
    PreviousStore = RegistryStore();
    SetRegistryStore(TRegistryStore::InMemory());
    Display = std::make_unique<TDisplay>(false);
    ASSERT_TRUE(Display->Start());
    SetHost(CreateSdlHost());
  }
  void TearDown() override {
    // A skipped SetUp saved no store and started no display, so there is nothing to undo.
    // Otherwise forms go before the theme manager and host they use.
    if (IsSkipped()) return;
    FreeApplicationForms();
    SetThemeManager(nullptr);
    SetHost(nullptr);
    Display.reset();
    SetRegistryStore(PreviousStore);
  }

  // Each channel must lie within Tolerance of the colour's channel. For example, with the default
  // 3 a pixel of (0xF5, 0xF3, 0xF1) matches 0xF3F3F3.
  static bool Is(const TRgba& P, TColor C, int Tolerance = 3) {
    return std::abs(P.R - GetRValue(C)) <= Tolerance && std::abs(P.G - GetGValue(C)) <= Tolerance &&
           std::abs(P.B - GetBValue(C)) <= Tolerance;
  }

  std::shared_ptr<TRegistryStore> PreviousStore;
  std::unique_ptr<TDisplay> Display;
};

TEST_F(GalleryOnDisplay, EveryControlTakesTheThemesColours) {
  struct Row {
    const char* Name;
    bool Dark;
    TColor Section, Content, Text;
  };
  const Row rows[] = {
      {"light", false, 0xF3F3F3, 0xFBFBFB, 0x1B1B1A},
      {"dark", true, 0x202020, 0x2B2B2B, 0xFFFFFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row starts from a fresh theme manager with no forms left from the previous row.
    FreeApplicationForms();
    SetThemeManager(std::make_unique<FXThemeManager>());
    ThemeManager().SetDarkThemeMode(row.Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
    auto* form = NewForm<TGalleryForm>(ApplicationComponent());
    form->SetLeft(20);
    form->SetTop(20);
    form->Show();
    std::optional<unsigned long> id;
    ASSERT_TRUE(Application().ProcessUntil(
        [&] {
          id = Display->FindWindow("Toolkit gallery");
          return id && Display->WindowViewable(*id);
        },
        5000));
    // A predicate that is never true just runs the message loop for 300 ms, so the shown window
    // has painted before the screenshot.
    Application().ProcessUntil([] { return false; }, 300);
    const auto client = Display->WindowGeometry(*id);
    ASSERT_TRUE(client);
    const TScreenshot shot = Display->Screenshot();
    // Maps client-area coordinates to screen pixels using the window's geometry.
    auto at = [&](int X, int Y) { return shot.Pixel(client->Left + X, client->Top + Y); };
    std::cout << "[ picture  ] " << row.Name << ": " << shot.Path() << "\n";

    EXPECT_TRUE(Is(at(250, 100), row.Section)) << "the section's panel";
    EXPECT_TRUE(Is(at(250, 280), row.Content)) << "the content panel";
    EXPECT_TRUE(Is(at(14, 60), ThemeManager().AccentColor())) << "the accent bar";
    // The text boxes and icon views draw in the theme's text colour and
    // show no box of their own.
    int ink = 0;
    // Anti-aliased text only partly matches, so pixels within 40 of the text colour are counted.
    // More than 40 in this 100 x 32 area means the title was drawn.
    for (int y = 8; y < 40; ++y)
      for (int x = 30; x < 130; ++x) ink += Is(at(x, y), row.Text, 40);
    EXPECT_GT(ink, 40) << "the title";
    int glyph = 0;
    for (int y = 30; y < 60; ++y)
      for (int x = 285; x < 315; ++x) glyph += Is(at(x, y), row.Text, 40);
    EXPECT_GT(glyph, 40) << "the speaker glyph";
    // A box drawn around the text boxes would cover this point with something other than the
    // section colour.
    EXPECT_TRUE(Is(at(240, 50), row.Section)) << "beside the text boxes: no box";
    // The picture with its dark band on the left, and mirrored below it.
    EXPECT_TRUE(Is(at(366, 150), RGB(30, 30, 30), 12)) << "band on the left";
    EXPECT_TRUE(Is(at(453, 205), RGB(30, 30, 30), 12)) << "mirrored: band on the right";
  }
}

}  // namespace
