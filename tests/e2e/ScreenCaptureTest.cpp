// Capturing a real screen: a private display whose root window shows a
// colour or a wallpaper, read back through the SDL host's capture backend.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/sdl/SdlHost.h"
#include "platform/os/ScreenCapture.h"
#include "platform/ui/Host.h"
#include "support/Display.h"
#include "support/RootWallpaper.h"

namespace {

class ScreenCaptureOnDisplay : public TDisplayTest {
 protected:
  void SetUp() override {
    TDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetHost(CreateSdlHost());
    Started = true;
  }
  void TearDown() override {
    if (Started) SetHost(nullptr);
    TDisplayTest::TearDown();
  }
  bool Started = false;
};

TEST_F(ScreenCaptureOnDisplay, TheScreenIsReadAsItShows) {
  ASSERT_EQ(std::system("xsetroot -solid '#336699'"), 0);
  TRawImage image;
  ASSERT_TRUE(CaptureScreen(-2, image));
  const TRect desktop = VirtualDesktopRect();
  EXPECT_EQ(image.Width, desktop.Width());
  EXPECT_EQ(image.Height, desktop.Height());
  // Where no window is, the root window's colour. (The window manager's
  // own windows, if any, are at the top and left.)
  EXPECT_EQ(image.Pixel(image.Width - 5, image.Height - 5), 0xFF336699u);

  // An area reaching beyond the screen: what lies off it is black.
  TRawImage part;
  ASSERT_TRUE(ScreenCaptureBackend()->CaptureArea(
      TRect{desktop.Right - 10, desktop.Bottom - 10, desktop.Right + 10, desktop.Bottom + 10}, part));
  ASSERT_EQ(part.Width, 20);
  EXPECT_EQ(part.Pixel(5, 5), 0xFF336699u);
  EXPECT_EQ(part.Pixel(15, 15), 0xFF000000u);
}

TEST_F(ScreenCaptureOnDisplay, TheDesktopBackgroundIsTheWallpaperTheRootWindowShows) {
  TRawImage image;
  EXPECT_FALSE(CaptureDesktopBackground(image)) << "no wallpaper set yet";
  const TRect desktop = VirtualDesktopRect();
  TRootWallpaper wallpaper(Display->Name(), desktop.Width(), desktop.Height());
  ASSERT_TRUE(wallpaper.Ok());
  ASSERT_TRUE(CaptureDesktopBackground(image));
  ASSERT_EQ(image.Width, desktop.Width());
  ASSERT_EQ(image.Height, desktop.Height());
  for (const TPoint p : {TPoint{0, 0}, TPoint{300, 200}, TPoint{desktop.Width() - 1, desktop.Height() - 1}})
    EXPECT_EQ(image.Pixel(p.X, p.Y), 0xFF000000u | TRootWallpaper::ColourAt(p.X, p.Y)) << p.X << "," << p.Y;
}

TEST_F(ScreenCaptureOnDisplay, ADesktopWindowComesBeforeTheRootWindowsPicture) {
  TRootWallpaper wallpaper(Display->Name(), 200, 100);
  ASSERT_TRUE(wallpaper.Ok());
  TDesktopWindow desktop(Display->Name(), 0x2080C0);
  ASSERT_TRUE(desktop.Ok());
  // Once the window manager lists it among its windows.
  TRawImage image;
  ASSERT_TRUE(TDisplay::WaitUntil([&] { return CaptureDesktopBackground(image) && image.Width == VirtualDesktopRect().Width(); }))
      << "the desktop window was not taken";
  EXPECT_EQ(image.Height, VirtualDesktopRect().Height());
  EXPECT_EQ(image.Pixel(10, 10), 0xFF2080C0u) << "the desktop window's picture, not the root window's";
  EXPECT_EQ(image.Pixel(image.Width - 10, image.Height - 10), 0xFF2080C0u);
}

}  // namespace
