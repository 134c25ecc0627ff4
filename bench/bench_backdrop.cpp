// Building the backdrop's shared desktop images for a full-HD desktop: how
// long until the images are in, how long the call that starts the build
// holds the main thread, and the longest the message loop went without a
// pass while the worker built them (a window keeps drawing frames as long
// as that stays well under a frame's 16 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/Application.h"
#include "platform/os/ScreenCapture.h"
#include "platform/os/memory/MemoryScreenCapture.h"
#include "toolkit/window/BlurImages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

std::shared_ptr<TMemoryScreenCapture> FullHdDesktop() {
  auto screen = std::make_shared<TMemoryScreenCapture>();
  screen->MonitorRects = {TRect{0, 0, 1920, 1080}};
  TRawImage background;
  background.Width = 1920;
  background.Height = 1080;
  background.Pixels.resize(1920 * 1080);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x)
      background.Pixels[static_cast<size_t>(y) * 1920 + x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
  screen->Background = background;
  screen->Screen = background;
  return screen;
}

void Build(benchmark::State& State, bool Wallpaper) {
  SetScreenCapture(FullHdDesktop());
  FXBlurImages& images = BlurImages();
  double held = 0, longestGap = 0, total = 0;
  for (auto _ : State) {
    images.Clear();
    const auto start = Clock::now();
    if (Wallpaper)
      images.BuildWallpaperImages();
    else
      images.BuildScreenshotImage();
    held += Ms(Clock::now() - start);
    // The message loop as a window runs it: a pass, then a short sleep.
    auto last = Clock::now();
    while (images.ImageBuilding()) {
      Application().ProcessMessages();
      const auto now = Clock::now();
      longestGap = std::max(longestGap, Ms(now - last));
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    total += Ms(Clock::now() - start);
    benchmark::DoNotOptimize(images.Image(Wallpaper ? FXBlurVersion::WallpaperBlurred : FXBlurVersion::Screenshot));
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["until_in_ms"] = total / n;
  State.counters["main_thread_held_ms"] = held / n;
  State.counters["longest_loop_gap_ms"] = longestGap;
  images.Clear();
  SetScreenCapture(nullptr);
}

void BM_BuildWallpaperImages1920x1080(benchmark::State& State) { Build(State, true); }
void BM_BuildScreenshotImage1920x1080(benchmark::State& State) { Build(State, false); }

BENCHMARK(BM_BuildWallpaperImages1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildScreenshotImage1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
