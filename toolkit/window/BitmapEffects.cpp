#include "toolkit/window/BitmapEffects.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/drawing/DrawingHelpers.h"

// How the blur is made fast without changing a single output byte.
//
// Every output channel is a sum, in double precision, of Weight(n) * byte for
// n = -HalfWidth..HalfWidth in that order, truncated to a byte. Such a product
// of a single-precision weight (24 significant bits) and a byte (8 bits) is
// exact in double precision, so it does not matter whether it is computed by
// a multiplication, read from a table or fused into the addition: the only
// roundings are those of the additions, and those happen in the same order
// as in the plain algorithm. What changes is everything around the sums:
//
// - A line is converted to doubles once, with HalfWidth pixels repeated
//   beyond each end, so that the inner loop never clamps an index.
// - A block of neighbouring channel values (16, 32 or 64, as many as eight
//   vector registers hold) is summed side by side. In a row those are
//   consecutive bytes, whose sources for tap n are again consecutive bytes
//   3 * n further on; in the vertical pass they are a block of byte columns,
//   converted together into a narrow strip that stays in the cache, instead
//   of one column at a time.
// - Rows, then column blocks, are split between threads. Each output byte is
//   computed by exactly one thread, from its own row or column block, so the
//   split cannot change the result.

namespace {

constexpr int kMaxTaps = 2 * FXBlurKernel::MaxHalfWidth + 1;

// Each thread gets at least this many multiply-adds per pass; for less work,
// starting a thread costs more than it saves.
constexpr double kWorkPerThread = 1 << 22;

// The kernel as the inner loops use it: the weights in the order they are
// added (Weights[k] belongs to tap k - HalfWidth), widened once.
struct TTaps {
  int HalfWidth = 0;
  int Count = 1;
  double Weights[kMaxTaps] = {};
};

TTaps MakeTaps(const FXBlurKernel& Kernel) {
  TTaps taps;
  taps.HalfWidth = std::min<int>(Kernel.HalfWidth, FXBlurKernel::MaxHalfWidth);
  taps.Count = 2 * taps.HalfWidth + 1;
  for (int k = 0; k < taps.Count; ++k) taps.Weights[k] = Kernel.Weight(k - taps.HalfWidth);
  return taps;
}

// A buffer of doubles whose used part starts on a cache line, so that
// vector loads from aligned positions never straddle two lines.
double* AlignedStart(std::vector<double>& Store, std::size_t Count) {
  constexpr std::size_t kLine = 64;
  Store.resize(Count + kLine / sizeof(double));
  const auto address = reinterpret_cast<std::uintptr_t>(Store.data());
  return Store.data() + (kLine - address % kLine) % kLine / sizeof(double);
}

#if defined(__GNUC__)
#define BLUR_INLINE inline __attribute__((always_inline))
typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V8 __attribute__((vector_size(64)));

// Sums[l] = the sum over k = 0..Taps.Count - 1, in that order, of
// Taps.Weights[k] * Src[l - k * Step], for Lanes lanes, in vectors of type V.
// Eight independent accumulators hide the latency of the additions.
template <class V, int Lanes>
BLUR_INLINE void SumBlock(const double* Src, std::ptrdiff_t Step, const TTaps& Taps, double* Sums) {
  constexpr int kWidth = sizeof(V) / sizeof(double);
  constexpr int kVectors = Lanes / kWidth;
  V acc[kVectors] = {};
  for (int k = 0; k < Taps.Count; ++k, Src -= Step) {
    // Subtracting zero changes no value, so this is a plain broadcast.
    const V w = Taps.Weights[k] - V{};
    for (int v = 0; v < kVectors; ++v) {
      V x;
      std::memcpy(&x, Src + kWidth * v, sizeof x);
      acc[v] += w * x;
    }
  }
  std::memcpy(Sums, acc, sizeof acc);
}
#else
#define BLUR_INLINE inline
struct V2 {};

template <class V, int Lanes>
BLUR_INLINE void SumBlock(const double* Src, std::ptrdiff_t Step, const TTaps& Taps, double* Sums) {
  for (int l = 0; l < Lanes; ++l) Sums[l] = 0;
  for (int k = 0; k < Taps.Count; ++k, Src -= Step)
    for (int l = 0; l < Lanes; ++l) Sums[l] += Taps.Weights[k] * Src[l];
}
#endif

// Blurs one row of Width pixels in place, Lanes bytes at a time. The row is
// converted into Store as doubles with HalfWidth pixels repeated beyond each
// end, plus room for the lanes of the last block that lie past the row.
template <class V, int Lanes>
BLUR_INLINE void BlurRowWith(uint8_t* Row, int Width, const TTaps& Taps, std::vector<double>& Store) {
  if (Width <= 0) return;
  const int half = Taps.HalfWidth;
  const std::size_t lanes = static_cast<std::size_t>(Width) * 3;
  double* const line = AlignedStart(Store, static_cast<std::size_t>(Width + 2 * half) * 3 + Lanes);
  double* out = line;
  for (int j = 0; j < half; ++j, out += 3) {
    out[0] = Row[0];
    out[1] = Row[1];
    out[2] = Row[2];
  }
  for (std::size_t p = 0; p < lanes; ++p) *out++ = Row[p];
  const uint8_t* last = Row + lanes - 3;
  for (int j = 0; j < half; ++j, out += 3) {
    out[0] = last[0];
    out[1] = last[1];
    out[2] = last[2];
  }
  // Lane p (pixel i, channel c) takes tap n from line position
  // p + 3 * (half - n), so the first tap (n = -half) is 6 * half further on.
  double sums[Lanes];
  for (std::size_t p = 0; p < lanes; p += Lanes) {
    SumBlock<V, Lanes>(line + p + 6 * half, 3, Taps, sums);
    const std::size_t n = std::min<std::size_t>(Lanes, lanes - p);
    for (std::size_t l = 0; l < n; ++l) Row[p + l] = static_cast<uint8_t>(ClampChannel(0, 255, sums[l]));
  }
}

// Blurs the byte columns [FirstLane, LastLane) of all rows vertically, a
// block of Lanes columns at a time. Each block is copied into a strip of
// Height + 2 * HalfWidth rows of Lanes doubles, the top and bottom rows
// repeated HalfWidth times; the strip's rows start on cache lines.
template <class V, int Lanes>
BLUR_INLINE void BlurColumnsWith(uint8_t* const* Rows, int Height, int FirstLane, int LastLane, const TTaps& Taps) {
  const int half = Taps.HalfWidth;
  std::vector<double> store;
  double* const strip = AlignedStart(store, static_cast<std::size_t>(Height + 2 * half) * Lanes);
  double sums[Lanes];
  for (int lane = FirstLane; lane < LastLane; lane += Lanes) {
    const int n = std::min(Lanes, LastLane - lane);
    double* out = strip;
    for (int r = 0; r < Height + 2 * half; ++r, out += Lanes) {
      const uint8_t* src = Rows[ClampIndex(0, Height - 1, r - half)] + lane;
      int l = 0;
      for (; l < n; ++l) out[l] = src[l];
      for (; l < Lanes; ++l) out[l] = 0;
    }
    // Output row y takes tap n from strip row y + half - n.
    for (int y = 0; y < Height; ++y) {
      SumBlock<V, Lanes>(strip + static_cast<std::size_t>(y + 2 * half) * Lanes, Lanes, Taps, sums);
      uint8_t* dst = Rows[y] + lane;
      for (int l = 0; l < n; ++l) dst[l] = static_cast<uint8_t>(ClampChannel(0, 255, sums[l]));
    }
  }
}

// One compiled version of both passes: for the portable instructions, and on
// x86-64 also for AVX2 with FMA and for AVX-512, chosen at run time. Fused
// multiply-adds give the same sums because the products are exact (see
// above). Each version sums as many lanes as eight accumulator registers hold.
struct TPasses {
  void (*Row)(uint8_t* Row, int Width, const TTaps& Taps, std::vector<double>& Store);
  void (*Columns)(uint8_t* const* Rows, int Height, int FirstLane, int LastLane, const TTaps& Taps);
  int BlockLanes;
};

void RowPortable(uint8_t* Row, int Width, const TTaps& Taps, std::vector<double>& Store) {
  BlurRowWith<V2, 16>(Row, Width, Taps, Store);
}
void ColumnsPortable(uint8_t* const* Rows, int Height, int FirstLane, int LastLane, const TTaps& Taps) {
  BlurColumnsWith<V2, 16>(Rows, Height, FirstLane, LastLane, Taps);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define BLUR_X86 1
#define BLUR_AVX2 __attribute__((target("avx2,fma")))
#define BLUR_AVX512 __attribute__((target("avx2,fma,avx512f,avx512bw,avx512dq,avx512vl")))

BLUR_AVX2 void RowAvx2(uint8_t* Row, int Width, const TTaps& Taps, std::vector<double>& Store) {
  BlurRowWith<V4, 32>(Row, Width, Taps, Store);
}
BLUR_AVX2 void ColumnsAvx2(uint8_t* const* Rows, int Height, int FirstLane, int LastLane, const TTaps& Taps) {
  BlurColumnsWith<V4, 32>(Rows, Height, FirstLane, LastLane, Taps);
}
BLUR_AVX512 void RowAvx512(uint8_t* Row, int Width, const TTaps& Taps, std::vector<double>& Store) {
  BlurRowWith<V8, 64>(Row, Width, Taps, Store);
}
BLUR_AVX512 void ColumnsAvx512(uint8_t* const* Rows, int Height, int FirstLane, int LastLane, const TTaps& Taps) {
  BlurColumnsWith<V8, 64>(Rows, Height, FirstLane, LastLane, Taps);
}
#endif

bool Supported(TBlurInstructions Set) {
  switch (Set) {
    case TBlurInstructions::Portable:
      return true;
#ifdef BLUR_X86
    case TBlurInstructions::AVX2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case TBlurInstructions::AVX512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
             Supported(TBlurInstructions::AVX2);
#endif
    default:
      return false;
  }
}

TPasses PassesFor(TBlurInstructions Set) {
  switch (Set) {
#ifdef BLUR_X86
    case TBlurInstructions::AVX2:
      return {RowAvx2, ColumnsAvx2, 32};
    case TBlurInstructions::AVX512:
      return {RowAvx512, ColumnsAvx512, 64};
#endif
    default:
      return {RowPortable, ColumnsPortable, 16};
  }
}

TBlurInstructions Best() {
  for (TBlurInstructions set : {TBlurInstructions::AVX512, TBlurInstructions::AVX2})
    if (Supported(set)) return set;
  return TBlurInstructions::Portable;
}

std::atomic<TBlurInstructions>& Selected() {
  static std::atomic<TBlurInstructions> selected{Best()};
  return selected;
}

void BlurRows(const TPasses& Passes, uint8_t* const* Rows, int First, int Last, int Width, const TTaps& Taps) {
  std::vector<double> store;
  for (int y = First; y < Last; ++y) Passes.Row(Rows[y], Width, Taps, store);
}

// Runs Body(begin, end) over Count items split into Parts contiguous ranges,
// all but the first on threads of their own. The first error raised by any
// part is raised again once all parts have finished.
template <class TBody>
void RunSplit(int Count, int Parts, const TBody& Body) {
  Parts = std::clamp(Parts, 1, std::max(Count, 1));
  auto begin = [&](int Part) { return static_cast<int>(static_cast<long long>(Count) * Part / Parts); };
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(Parts));
  auto run = [&](int Part) {
    try {
      Body(begin(Part), begin(Part + 1));
    } catch (...) {
      errors[static_cast<std::size_t>(Part)] = std::current_exception();
    }
  };
  // Everything that can fail is allocated before the first thread starts, so
  // that no started thread is left unjoined.
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(Parts));
  std::vector<char> onThread(static_cast<std::size_t>(Parts), 0);
  for (int part = 1; part < Parts; ++part) {
    try {
      threads.emplace_back(run, part);
      onThread[static_cast<std::size_t>(part)] = 1;
    } catch (...) {
      // No thread to be had: the calling thread does this part itself.
    }
  }
  for (int part = 0; part < Parts; ++part)
    if (!onThread[static_cast<std::size_t>(part)]) run(part);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

int AutomaticThreads(int Width, int Height, const TTaps& Taps) {
  const double work = 3.0 * Width * Height * Taps.Count;
  const int byWork = static_cast<int>(std::min(work / kWorkPerThread, 64.0));
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(std::min(byWork, cores), 1, 64);
}

// The Gaussian's formula divides by the radius; zero, negative and NaN radii
// have no blur to give and are refused before any pixel changes.
void CheckRadius(double Radius) {
  if (!(Radius > 0)) throw EBlurError("Blur radius must be a positive number of pixels");
}

}  // namespace

FXBlurKernel BuildBlurKernel(double Radius, double MaxData, double Granularity) {
  CheckRadius(Radius);
  constexpr int kMax = FXBlurKernel::MaxHalfWidth;
  FXBlurKernel kernel;
  for (int j = -kMax; j <= kMax; ++j) {
    const double t = j / Radius;
    kernel.Weight(j) = static_cast<float>(std::exp(-t * t / 2));
  }
  double sum = 0;
  for (int j = -kMax; j <= kMax; ++j) sum += kernel.Weight(j);
  for (int j = -kMax; j <= kMax; ++j) kernel.Weight(j) = static_cast<float>(kernel.Weight(j) / sum);

  // Drop outer taps while together they stay below half a step of the data;
  // the tap that reaches that amount goes as well.
  const double delta = Granularity / (2 * MaxData);
  int half = kMax;
  double dropped = 0;
  while (dropped < delta && half > 1) {
    dropped += 2.0 * kernel.Weight(half);
    --half;
  }
  double kept = 0;
  for (int j = -half; j <= half; ++j) kept += kernel.Weight(j);
  for (int j = -half; j <= half; ++j) kernel.Weight(j) = static_cast<float>(kernel.Weight(j) / kept);
  // Truncating the sums would otherwise turn a uniform 200 into 199 whenever
  // the weights add up to a hair below one.
  kernel.Weight(0) = static_cast<float>(kernel.Weight(0) + 0.000001);
  kernel.HalfWidth = static_cast<uint8_t>(half);
  return kernel;
}

void BlurLine(uint8_t* Line, int High, const FXBlurKernel& Kernel, std::vector<double>& Scratch) {
  PassesFor(Selected()).Row(Line, High + 1, MakeTaps(Kernel), Scratch);
}

TBlurInstructions BlurInstructions() { return Selected(); }

bool SetBlurInstructions(TBlurInstructions Value) {
  if (!Supported(Value)) return false;
  Selected() = Value;
  return true;
}

void GaussianBlur(TBitmap& Bitmap, double Radius) { GaussianBlur(Bitmap, Radius, 0); }

void GaussianBlur(TBitmap& Bitmap, double Radius, int Threads) {
  if (Bitmap.PixelFormat() != TPixelFormat::pf24bit) throw EBlurError("GaussianBlur only works for 24-bit bitmaps");
  const TTaps taps = MakeTaps(BuildBlurKernel(Radius, 255, 1));
  const int width = Bitmap.Width();
  const int height = Bitmap.Height();
  if (width <= 0 || height <= 0) return;
  std::vector<uint8_t*> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = Bitmap.ScanLine(y);
  const int parts = Threads > 0 ? Threads : AutomaticThreads(width, height, taps);
  const TPasses passes = PassesFor(Selected());

  RunSplit(height, parts, [&](int First, int Last) { BlurRows(passes, rows.data(), First, Last, width, taps); });
  // The vertical pass reads what the horizontal pass wrote; RunSplit has
  // joined every thread of the first pass before it returns.
  const int lanes = width * 3;
  const int blocks = (lanes + passes.BlockLanes - 1) / passes.BlockLanes;
  RunSplit(blocks, parts, [&](int First, int Last) {
    passes.Columns(rows.data(), height, First * passes.BlockLanes, std::min(Last * passes.BlockLanes, lanes), taps);
  });
}

TSize FastBlurReducedSize(int Width, int Height, int Downscale) {
  const int factor = std::max(Downscale, 1);
  // The copy keeps at least 4 x 4 pixels, so that a small bitmap blurred with
  // a large factor still keeps something of its layout.
  return {std::max(Width / factor, 4), std::max(Height / factor, 4)};
}

void StretchBlurred(TCanvas& Canvas, const TRect& Rect, TBitmap& Reduced) {
  DrawBitmapGDI(Canvas, Rect, Reduced, 255, false, true);
}

void FastBlur(TBitmap& Bitmap, int Downscale, bool GDIDownscale, double Radius) {
  CheckRadius(Radius);
  if (Bitmap.Empty()) return;
  const TSize size = FastBlurReducedSize(Bitmap.Width(), Bitmap.Height(), Downscale);
  TBitmap small(size.cx, size.cy, TPixelFormat::pf24bit);
  const TRect smallRect{0, 0, small.Width(), small.Height()};
  if (GDIDownscale)
    DrawBitmapGDI(small.Canvas(), smallRect, Bitmap, 255, false, true);
  else
    small.Canvas().StretchDraw(smallRect, Bitmap);
  GaussianBlur(small, Radius);
  StretchBlurred(Bitmap.Canvas(), TRect{0, 0, Bitmap.Width(), Bitmap.Height()}, small);
}
