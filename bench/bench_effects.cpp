// What the backdrop's blurs cost on a full-HD bitmap, next to the plain
// algorithm that GaussianBlur must match byte for byte
// (tests/toolkit/window/ReferenceBlur.h). Each benchmark reports its own time
// per blur and, as counters, the reference's time and the speed-up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "toolkit/window/BitmapEffects.h"
#include "toolkit/window/ReferenceBlur.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::unique_ptr<TBitmap> Noise() {
  auto bitmap = std::make_unique<TBitmap>(kWidth, kHeight, TPixelFormat::pf24bit);
  std::mt19937 random(42);
  for (int y = 0; y < kHeight; ++y)
    for (int i = 0; i < bitmap->BytesPerScanLine(); ++i) bitmap->ScanLine(y)[i] = static_cast<uint8_t>(random());
  return bitmap;
}

template <class TWork>
double Milliseconds(const TWork& Work) {
  const auto start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The reference's time for one case, the best of three, measured on the first
// call only: the library calls each benchmark function several times while it
// settles the iteration count, and the reference takes a good part of a second.
std::map<std::string, double>& MeasuredReferences() {
  static std::map<std::string, double> measured;
  return measured;
}

template <class TBlur>
double ReferenceMilliseconds(const std::string& Case, const TBlur& Blur) {
  std::map<std::string, double>& measured = MeasuredReferences();
  auto found = measured.find(Case);
  if (found != measured.end()) return found->second;
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    auto bitmap = Noise();
    const double ms = Milliseconds([&] { Blur(*bitmap); });
    if (run == 0 || ms < best) best = ms;
  }
  return measured[Case] = best;
}

// Runs Blur once per iteration on the same bitmap (the cost does not depend
// on the content) and reports it against the reference.
template <class TBlur>
void Compare(benchmark::State& State, double ReferenceMs, const TBlur& Blur) {
  auto bitmap = Noise();
  double total = 0;
  for (auto _ : State) total += Milliseconds([&] { Blur(*bitmap); });
  const double ms = total / static_cast<double>(State.iterations());
  State.counters["ms"] = ms;
  State.counters["reference_ms"] = ReferenceMs;
  State.counters["speedup"] = ReferenceMs / ms;
}

}  // namespace

// Arguments: the radius, and the number of threads (0 = automatic).
static void BM_GaussianBlur(benchmark::State& state) {
  const double radius = static_cast<double>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const double reference = ReferenceMilliseconds(
      "gaussian" + std::to_string(state.range(0)), [&](TBitmap& B) { ReferenceBlur::GaussianBlur(B, radius); });
  Compare(state, reference, [&](TBitmap& B) { GaussianBlur(B, radius, threads); });
}
BENCHMARK(BM_GaussianBlur)
    ->ArgNames({"radius", "threads"})
    ->Args({3, 0})
    ->Args({8, 0})
    ->Args({3, 1})
    ->Args({8, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Radius 8 on one thread with each instruction set (0 portable, 1 AVX2,
// 2 AVX-512), to see what the vector width contributes.
static void BM_GaussianBlurInstructions(benchmark::State& state) {
  const auto set = static_cast<TBlurInstructions>(state.range(0));
  const TBlurInstructions chosen = BlurInstructions();
  if (!SetBlurInstructions(set)) {
    state.SkipWithError("this processor lacks these instructions");
    return;
  }
  const double reference =
      ReferenceMilliseconds("gaussian8", [](TBitmap& B) { ReferenceBlur::GaussianBlur(B, 8); });
  Compare(state, reference, [](TBitmap& B) { GaussianBlur(B, 8, 1); });
  SetBlurInstructions(chosen);
}
BENCHMARK(BM_GaussianBlurInstructions)
    ->ArgName("instructions")
    ->DenseRange(0, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The wallpaper's blur: a tenth of the size, radius 8, stretched back.
static void BM_FastBlurWallpaper(benchmark::State& state) {
  const double reference =
      ReferenceMilliseconds("fast", [](TBitmap& B) { ReferenceBlur::FastBlur(B, 10, false, 8); });
  Compare(state, reference, [](TBitmap& B) { FastBlur(B, 10, false, 8); });
}
BENCHMARK(BM_FastBlurWallpaper)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
