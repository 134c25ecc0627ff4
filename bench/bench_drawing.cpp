// One call of each drawing helper the controls use on every repaint, on a
// control-sized buffer.

#include <benchmark/benchmark.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"
#include "toolkit/drawing/DrawingHelpers.h"

namespace {
// One shared 300 by 60 32-bit buffer, made on first use and reused by every benchmark, so no
// benchmark pays for its creation inside the timing, and each drawing lands on what the earlier
// ones left behind.
TBitmap& Buffer() {
  static TBitmap buffer(300, 60, TPixelFormat::pf32bit);
  return buffer;
}
}  // namespace

static void BM_GDIFillRect(benchmark::State& state) {
  for (auto _ : state) GDIFillRect(Buffer().Canvas(), {10, 10, 290, 50}, clBlue, 128);
}
BENCHMARK(BM_GDIFillRect);

static void BM_GDIRoundRect(benchmark::State& state) {
  // The brush and pen are made before the loop, so only the drawing is timed.
  TGPSolidBrush brush(0xFF3366CC);
  TGPPen pen(0xFF000000, 1.5f);
  for (auto _ : state) GDIRoundRect(Buffer().Canvas(), FXRoundRect(TRect{10, 10, 290, 50}, 8), &brush, &pen);
}
BENCHMARK(BM_GDIRoundRect);

static void BM_GDIEllipse(benchmark::State& state) {
  TGPSolidBrush brush(0xFF3366CC);
  // No pen is passed, so only the brush is given for the ellipse.
  for (auto _ : state) GDIEllipse(Buffer().Canvas(), {140, 20, 160, 40}, &brush, nullptr);
}
BENCHMARK(BM_GDIEllipse);

static void BM_DrawBitmapGDI(benchmark::State& state) {
  TBitmap image(64, 64, TPixelFormat::pf32bit);
  // The source image is marked premultiplied once, before the timed loop.
  image.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  for (auto _ : state) DrawBitmapGDI(Buffer().Canvas(), {10, 10, 50, 50}, image, 200, true, false);
}
BENCHMARK(BM_DrawBitmapGDI);

static void BM_DrawTextRect(benchmark::State& state) {
  TCanvas& canvas = Buffer().Canvas();
  // The clear brush is set once, before the loop, and it stays set on the shared buffer's canvas
  // after this benchmark ends.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  for (auto _ : state)
    DrawTextRect(canvas, {10, 10, 290, 50}, "Application name", {FXTextFlag::VerticalCenter}, 0);
}
BENCHMARK(BM_DrawTextRect);

BENCHMARK_MAIN();
