// Costs of the drawing that every repaint of the mixer pays: one line of
// text, one anti-aliased rounded rectangle (a slider track or a button
// face), and one full-size 32-bit bitmap blended onto a window buffer. And
// what a row's icon costs when it is an SVG drawing: drawn by the SVG
// renderer process, against the same drawing made in this process, and the
// first drawing, which starts the renderer.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPGraphics.h"
#include "platform/graphics/SvgRenderer.h"
#include "platform/graphics/pixbuf/PixbufCodec.h"

namespace {

void BM_TextLine(benchmark::State& State) {
  TBitmap target(400, 40, TPixelFormat::pf32bit);
  TCanvas& canvas = target.Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().SetHeight(-15);
  for (auto _ : State) canvas.TextOut(8, 10, "Speakers (High Definition Audio Device)");
}
BENCHMARK(BM_TextLine);

void BM_TextWidth(benchmark::State& State) {
  TCanvas canvas;
  canvas.Font().SetHeight(-15);
  for (auto _ : State) benchmark::DoNotOptimize(canvas.TextWidth("System sounds"));
}
BENCHMARK(BM_TextWidth);

void BM_RoundedRectAntiAliased(benchmark::State& State) {
  TBitmap target(220, 60, TPixelFormat::pf32bit);
  target.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  TGPGraphics graphics(target);
  graphics.SetSmoothingMode(TSmoothingMode::AntiAlias);
  graphics.SetPixelOffsetMode(TPixelOffsetMode::HighQuality);
  const TGPSolidBrush brush(0xFF3A7BD5u);
  const float x = 10, y = 10, w = 200, h = 40, corner = 8;
  for (auto _ : State) {
    TGPGraphicsPath path;
    path.AddArc(x, y, corner, corner, 180, 90);
    path.AddArc(x + w - corner, y, corner, corner, 270, 90);
    path.AddArc(x + w - corner, y + h - corner, corner, corner, 0, 90);
    path.AddArc(x, y + h - corner, corner, corner, 90, 90);
    path.CloseFigure();
    graphics.FillPath(brush, path);
  }
}
BENCHMARK(BM_RoundedRectAntiAliased);

void BM_BitmapDraw32(benchmark::State& State) {
  TBitmap source(400, 300, TPixelFormat::pf32bit);
  source.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  for (int y = 0; y < source.Height(); ++y) {
    uint8_t* p = source.ScanLine(y);
    for (int x = 0; x < source.Width(); ++x, p += 4) p[0] = p[1] = p[2] = p[3] = static_cast<uint8_t>(x);
  }
  TBitmap target(400, 300, TPixelFormat::pf32bit);
  for (auto _ : State) target.Canvas().Draw(0, 0, source);
}
BENCHMARK(BM_BitmapDraw32);

// An application icon as icon themes draw them: a few shapes and a gradient.
const std::string IconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\"><defs><linearGradient id=\"g\">"
    "<stop offset=\"0\" stop-color=\"#3465a4\"/><stop offset=\"1\" stop-color=\"#729fcf\"/></linearGradient>"
    "</defs><rect x=\"4\" y=\"4\" width=\"40\" height=\"40\" rx=\"6\" fill=\"url(#g)\"/>"
    "<path d=\"M14 18h6l8-6v24l-8-6h-6z\" fill=\"#fff\"/><circle cx=\"36\" cy=\"24\" r=\"3\" fill=\"#fff\"/></svg>";

std::vector<uint8_t> IconBytes() { return {IconSvg.begin(), IconSvg.end()}; }

void BM_SvgIconInThisProcess(benchmark::State& State) {
  const std::vector<uint8_t> document = IconBytes();
  for (auto _ : State)
    benchmark::DoNotOptimize(pixbuf::Decode("svg", document, "icon image", 32, 32, pixbuf::TRenderFit::Within));
}
BENCHMARK(BM_SvgIconInThisProcess)->Unit(benchmark::kMicrosecond);

void BM_SvgIconByTheRenderer(benchmark::State& State) {
  const std::vector<uint8_t> document = IconBytes();
  for (auto _ : State) benchmark::DoNotOptimize(RenderSvg(document, "icon image", TSvgFit::Within, 32, 32));
}
BENCHMARK(BM_SvgIconByTheRenderer)->Unit(benchmark::kMicrosecond);

// Stopping the renderer first (setting the settings again) makes every
// drawing start one.
void BM_SvgIconStartingTheRenderer(benchmark::State& State) {
  const std::vector<uint8_t> document = IconBytes();
  for (auto _ : State) {
    SetSvgRendererSettings({});
    benchmark::DoNotOptimize(RenderSvg(document, "icon image", TSvgFit::Within, 32, 32));
  }
}
BENCHMARK(BM_SvgIconStartingTheRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
