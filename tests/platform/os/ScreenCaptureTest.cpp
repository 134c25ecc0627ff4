// Capturing the screen through a backend in memory: which rectangle each
// monitor index stands for, the pixels of it, and what happens without a
// backend or with one that cannot read.

#include <gtest/gtest.h>

#include <memory>

#include "platform/os/ScreenCapture.h"
#include "platform/os/memory/MemoryScreenCapture.h"

namespace {

// Two monitors side by side, the second one left of the primary and lower:
// the virtual desktop starts at a negative x.
class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen = std::make_shared<TMemoryScreenCapture>();
    Screen->MonitorRects = {TRect{0, 0, 40, 30}, TRect{-20, 10, 0, 40}};
    Screen->Origin = {-20, 0};
    Screen->Screen.Width = 60;
    Screen->Screen.Height = 40;
    Screen->Screen.Pixels.resize(60 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) Screen->Screen.Pixels[y * 60 + x] = 0xFF000000u | (x << 8) | y;
    SetScreenCapture(Screen);
  }
  void TearDown() override { SetScreenCapture(nullptr); }
  // The test pattern's pixel at a screen point.
  static uint32_t PatternAt(int X, int Y) { return 0xFF000000u | ((X + 20) << 8) | Y; }

  std::shared_ptr<TMemoryScreenCapture> Screen;
};

TEST_F(ScreenCaptureTest, EachIndexCapturesItsRectangle) {
  struct Row {
    const char* Name;
    int Index;
    TRect Expected;
  };
  const Row rows[] = {
      {"the whole virtual desktop", -2, {-20, 0, 40, 40}},
      {"the primary monitor", -1, {0, 0, 40, 30}},
      {"the first monitor is the primary", 0, {0, 0, 40, 30}},
      {"the second monitor", 1, {-20, 10, 0, 40}},
      {"no such monitor", 2, {}},
      {"no such index", -3, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ScreenCaptureRect(row.Index), row.Expected) << row.Name;
    TRawImage image;
    const bool captured = CaptureScreen(row.Index, image);
    EXPECT_EQ(captured, !row.Expected.IsEmpty()) << row.Name;
    if (!captured) {
      EXPECT_TRUE(image.Empty()) << row.Name;
      continue;
    }
    ASSERT_EQ(image.Width, row.Expected.Width()) << row.Name;
    ASSERT_EQ(image.Height, row.Expected.Height()) << row.Name;
    EXPECT_EQ(image.Pixel(0, 0), PatternAt(row.Expected.Left, row.Expected.Top)) << row.Name;
    EXPECT_EQ(image.Pixel(image.Width - 1, image.Height - 1), PatternAt(row.Expected.Right - 1, row.Expected.Bottom - 1))
        << row.Name;
  }
  EXPECT_EQ(VirtualDesktopRect(), (TRect{-20, 0, 40, 40}));
}

TEST_F(ScreenCaptureTest, WithoutABackendOrAReadableScreenNothingIsCaptured) {
  TRawImage image;
  image.Width = image.Height = 1;
  image.Pixels = {1};

  // A backend whose reading fails half-way, with a size that does not match.
  class TBrokenCapture : public TMemoryScreenCapture {
   public:
    bool CaptureArea(const TRect&, TRawImage& Into) override {
      Into.Width = 10;
      Into.Height = 10;
      return true;
    }
  };
  auto broken = std::make_shared<TBrokenCapture>();
  broken->MonitorRects = {TRect{0, 0, 10, 10}};
  SetScreenCapture(broken);
  EXPECT_FALSE(CaptureScreen(-1, image)) << "a capture without its pixels is no capture";
  EXPECT_TRUE(image.Empty());

  SetScreenCapture(nullptr);
  EXPECT_FALSE(CaptureScreen(-2, image));
  EXPECT_TRUE(image.Empty());
  EXPECT_FALSE(CaptureDesktopBackground(image));
  EXPECT_TRUE(VirtualDesktopRect().IsEmpty());
}

TEST_F(ScreenCaptureTest, TheDesktopBackgroundIsWhatTheDesktopOffers) {
  TRawImage image;
  EXPECT_FALSE(CaptureDesktopBackground(image)) << "a desktop with no background of its own";
  EXPECT_TRUE(image.Empty());
  TRawImage wallpaper;
  wallpaper.Width = 2;
  wallpaper.Height = 1;
  wallpaper.Pixels = {0xFF112233u, 0xFF445566u};
  Screen->Background = wallpaper;
  ASSERT_TRUE(CaptureDesktopBackground(image));
  EXPECT_EQ(image.Pixels, wallpaper.Pixels);
}

}  // namespace
