// Start-up to the first presented frame of a window with 50 controls, and
// the cost of composing one frame: on the headless host (the drawing and
// composition work of the platform alone) and in a real window through SDL
// on a private display (what a user waits for).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "platform/core/Application.h"
#include "platform/graphics/Canvas.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/headless/HeadlessWindow.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/ScreenCapture.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "support/CountingHost.h"
#include "support/Display.h"
#include "toolkit/window/BlurImages.h"

namespace {
// A control that paints a filled, outlined box and a caption, like a typical
// row element.
class TBenchControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(0x00D0A060);
    c.Pen().SetColor(clBlack);
    c.Rectangle(ClientRect());
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(4, 4, "Control");
  }
};

// A 384 × 424 form with 10 panels of 4 controls each (50 controls).
TForm* BuildForm() {
  auto* form = NewForm<TForm>(nullptr);
  form->SetClientWidth(384);
  form->SetClientHeight(424);
  for (int row = 0; row < 10; ++row) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetAlign(TAlign::alTop);
    panel->SetHeight(40);
    for (int i = 0; i < 4; ++i) {
      auto* control = new TBenchControl(form);
      control->SetParent(panel);
      control->SetBounds(4 + i * 92, 4, 88, 32);
    }
  }
  return form;
}

THeadlessWindow* WindowOf(TForm*) {
  for (THeadlessWindow* w : HeadlessHost()->Windows())
    if (w->Visible()) return w;
  return nullptr;
}

// A private display (no window manager) with the SDL host on it, for the
// real-window figures; torn down after them.
struct TRealWindows {
  TDisplay Display{false};
  TCountingHost* Host = nullptr;
  bool Start() {
    if (!TDisplay::MissingTools(false).empty() || !Display.Start()) return false;
    auto host = std::make_unique<TCountingHost>(CreateSdlHost());
    Host = host.get();
    SetHost(std::move(host));
    return true;
  }
  ~TRealWindows() {
    if (Host) SetHost(nullptr);
  }
};
}  // namespace

static void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    TForm* form = BuildForm();
    form->Show();
    // The first paint pass is posted to the loop: run it.
    while (!WindowOf(form) || WindowOf(form)->PresentCount() == 0) Application().ProcessMessages();
    state.PauseTiming();
    delete form;
    Application().ProcessMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMicrosecond);

static void BM_ComposeFrame(benchmark::State& state) {
  TForm* form = BuildForm();
  form->Show();
  Application().ProcessMessages();
  for (auto _ : state) form->Repaint();
  delete form;
  Application().ProcessMessages();
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

namespace {
// A slider thumb's worth of pixels (8 x 16) inside the first control of
// the first row, and inside the last control of the last row: what one
// step of an animation marks, and two animations at opposite corners.
constexpr TRect NearCorner = {20, 10, 28, 26};
constexpr TRect FarCorner = {340, 370, 348, 386};

// Marks the areas of the form as an animation step does, then paints.
void RepaintAreas(TForm* Form, std::initializer_list<TRect> Areas) {
  for (const TRect& area : Areas) Form->InvalidateRect(area);
  Form->PaintPending();
}
}  // namespace

static void BM_RepaintSmallArea(benchmark::State& state) {
  TForm* form = BuildForm();
  form->Show();
  Application().ProcessMessages();
  for (auto _ : state) RepaintAreas(form, {NearCorner});
  delete form;
  Application().ProcessMessages();
}
BENCHMARK(BM_RepaintSmallArea)->Unit(benchmark::kMicrosecond);

static void BM_RepaintTwoFarApartAreas(benchmark::State& state) {
  TForm* form = BuildForm();
  form->Show();
  Application().ProcessMessages();
  for (auto _ : state) RepaintAreas(form, {NearCorner, FarCorner});
  delete form;
  Application().ProcessMessages();
}
BENCHMARK(BM_RepaintTwoFarApartAreas)->Unit(benchmark::kMicrosecond);

namespace {
// Starts the display and the host; false, with the benchmark skipped, when
// this machine cannot.
bool Started(TRealWindows& Real, benchmark::State& State) {
  if (Real.Start()) return true;
  State.SkipWithError("no private display could be started");
  return false;
}

// A form of BuildForm's shown in a real window with its first frame
// presented; nullptr, with the benchmark skipped, when that cannot be.
TForm* ShownInARealWindow(TRealWindows& Real, benchmark::State& State) {
  if (!Started(Real, State)) return nullptr;
  TForm* form = BuildForm();
  form->Show();
  if (Application().ProcessUntil([&] { return Real.Host->Presented > 0; }, 5000)) return form;
  State.SkipWithError("the window presented no frame");
  delete form;
  return nullptr;
}
}  // namespace

static void BM_StartToFirstFrameInARealWindow(benchmark::State& state) {
  TRealWindows real;
  if (!Started(real, state)) return;
  for (auto _ : state) {
    const int before = real.Host->Presented;
    TForm* form = BuildForm();
    form->Show();
    Application().ProcessUntil([&] { return real.Host->Presented > before; }, 5000);
    state.PauseTiming();
    delete form;
    Application().ProcessMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrameInARealWindow)->Unit(benchmark::kMicrosecond)->Iterations(30);

static void BM_ComposeAndPresentInARealWindow(benchmark::State& state) {
  TRealWindows real;
  TForm* form = ShownInARealWindow(real, state);
  if (!form) return;
  for (auto _ : state) form->Repaint();
  delete form;
}
BENCHMARK(BM_ComposeAndPresentInARealWindow)->Unit(benchmark::kMicrosecond);

// What a hover or a moving slider costs: one control repainted.
static void BM_RepaintOneControlInARealWindow(benchmark::State& state) {
  TRealWindows real;
  TForm* form = ShownInARealWindow(real, state);
  if (!form) return;
  TControl* control = nullptr;
  for (int i = 0; i < form->ComponentCount() && !control; ++i)
    control = dynamic_cast<TBenchControl*>(form->Components(i));
  for (auto _ : state) control->Repaint();
  delete form;
}
BENCHMARK(BM_RepaintOneControlInARealWindow)->Unit(benchmark::kMicrosecond);

static void BM_RepaintSmallAreaInARealWindow(benchmark::State& state) {
  TRealWindows real;
  TForm* form = ShownInARealWindow(real, state);
  if (!form) return;
  for (auto _ : state) RepaintAreas(form, {NearCorner});
  delete form;
}
BENCHMARK(BM_RepaintSmallAreaInARealWindow)->Unit(benchmark::kMicrosecond);

static void BM_RepaintTwoFarApartAreasInARealWindow(benchmark::State& state) {
  TRealWindows real;
  TForm* form = ShownInARealWindow(real, state);
  if (!form) return;
  for (auto _ : state) RepaintAreas(form, {NearCorner, FarCorner});
  delete form;
}
BENCHMARK(BM_RepaintTwoFarApartAreasInARealWindow)->Unit(benchmark::kMicrosecond);

// Reading the screen of the private display (1280 x 800) for a frosted
// backdrop: the whole screen in one capture, against the backdrop's own
// reading, a band of the rows its reduced copy samples at a time, straight
// into that copy (the main thread's share of a screenshot image; the blur
// that follows runs on a worker).
static void BM_CaptureWholeScreenInARealWindow(benchmark::State& state) {
  TRealWindows real;
  TForm* form = ShownInARealWindow(real, state);
  if (!form) return;
  TRawImage image;
  for (auto _ : state) benchmark::DoNotOptimize(CaptureScreen(-2, image));
  delete form;
}
BENCHMARK(BM_CaptureWholeScreenInARealWindow)->Unit(benchmark::kMillisecond);

static void BM_ReadScreenForABackdropInARealWindow(benchmark::State& state) {
  TRealWindows real;
  TForm* form = ShownInARealWindow(real, state);
  if (!form) return;
  for (auto _ : state) {
    BlurImages().BuildScreenshotImage();
    state.PauseTiming();
    BlurImages().Clear();
    state.ResumeTiming();
  }
  delete form;
}
BENCHMARK(BM_ReadScreenForABackdropInARealWindow)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
