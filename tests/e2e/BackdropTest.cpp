// The backdrop material on a real display: a wallpaper set on the root
// window, a window holding a material over its whole client area, and the
// screen read back where the window is.

#include <gtest/gtest.h>

#include <iostream>

#include "platform/core/Application.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Form.h"
#include "support/RootWallpaper.h"
#include "tests/e2e/ThemedDisplayTest.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/BlurMaterial.h"

namespace {

class BackdropOnDisplay : public ThemedDisplayTest {
 protected:
  void TearDown() override {
    BlurImages().Clear();
    ThemedDisplayTest::TearDown();
  }
};

TEST_F(BackdropOnDisplay, TheWindowShowsTheBlurredWallpaperBehindIt) {
  TRootWallpaper wallpaper(Display->Name(), 1280, 800);
  ASSERT_TRUE(wallpaper.Ok());
  auto* form = NewForm<TForm>(ApplicationComponent());
  form->SetCaption("Backdrop");
  form->SetBounds(200, 150, 320, 240);
  auto* material = new FXBlurMaterial(form);
  material->SetAlign(TAlign::alClient);
  material->SetEnableTinting(false);
  material->SetParent(form);
  form->Show();
  std::optional<unsigned long> id;
  ASSERT_TRUE(PumpUntil([&] {
    id = Display->FindWindow("Backdrop");
    return id && Display->WindowViewable(*id);
  }));
  // Where the window is now, after the window manager placed it.
  material->SyncroniseImage();
  ASSERT_TRUE(PumpUntil([&] { return BlurImages().HasImage(FXBlurVersion::WallpaperBlurred); }));
  material->SyncroniseImage();
  Pump(std::chrono::milliseconds(300));
  const TScreenshot shot = Display->Screenshot();
  std::cout << "[ picture  ] " << shot.Path() << "\n";

  // Inside the window: neither the wallpaper as it is nor one flat colour.
  std::vector<TPoint> points;
  for (int i = 0; i < 40; ++i) points.push_back(material->ClientToScreen({20 + i * 7, 30 + i * 4}));
  const TLookOverWallpaper look = LookOverWallpaper(shot, points, 6);
  EXPECT_GT(look.UnlikeWallpaper, 10) << "the wallpaper shows unblurred: " << shot.Path();
  EXPECT_FALSE(look.Flat) << "one flat colour, not the wallpaper: " << shot.Path();
}

}  // namespace
