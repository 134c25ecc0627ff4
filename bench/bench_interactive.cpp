// What a user's hand costs in the window of the mixer's size (an output
// section and a scroll box of twenty rows): one step of a slider drag, one
// wheel notch of the list, and the processor time of button cross-fades and
// of the idle window after them. Each figure comes with the area it
// repainted, next to the whole frame composed again as the baseline. On the
// headless host (the drawing work alone) and in a real window through SDL on
// a private display (input to presented frame).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

#include "examples/controls/ControlsSampleForm.h"
#include "platform/core/Application.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/headless/HeadlessWindow.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/CustomForm.h"
#include "support/CountingHost.h"
#include "support/Display.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

constexpr double FrameArea = 384.0 * 424.0;
const TShiftState LeftHeld{TShiftStateFlag::ssLeft};

// The theme and a store of settings in memory around a benchmark.
class TThemed {
 public:
  TThemed() : FPrevious(RegistryStore()) {
    SetRegistryStore(TRegistryStore::InMemory());
    SetThemeManager(std::make_unique<FXThemeManager>());
    UpdateHintWindowClass();
  }
  ~TThemed() {
    FreeApplicationForms();
    Application().ProcessMessages();
    SetThemeManager(nullptr);
    SetRegistryStore(FPrevious);
  }

 private:
  std::shared_ptr<TRegistryStore> FPrevious;
};

// The sample on the headless host.
struct THeadless {
  THeadless() {
    SetHost(std::make_unique<THeadlessHost>());
    Themed = std::make_unique<TThemed>();
    Form = NewForm<TControlsSampleForm>(ApplicationComponent());
    Form->Show();
    Application().ProcessMessages();
    Window = HeadlessHost()->Windows().front();
  }
  ~THeadless() {
    Themed.reset();
    SetHost(nullptr);
  }
  std::unique_ptr<TThemed> Themed;
  TControlsSampleForm* Form = nullptr;
  THeadlessWindow* Window = nullptr;
};

long long Area(const std::vector<TRect>& Rects) {
  long long area = 0;
  for (const TRect& r : Rects) area += static_cast<long long>(r.Width()) * r.Height();
  return area;
}

// A point of the list between the rows' sliders and their mute buttons:
// over a slider the wheel moves the slider instead of the list.
constexpr TPoint GapBesideTheSliders{305, 20};

// The point of a control's client area in the form's client pixels.
TPoint InForm(TControl* Control, TPoint Point) {
  return GetParentForm(Control)->ScreenToClient(Control->ClientToScreen(Point));
}

void BM_ComposeWholeFrame(benchmark::State& state) {
  THeadless h;
  for (auto _ : state) h.Form->Repaint();
  state.counters["area%"] = 100.0 * Area(h.Window->LastChanged()) / FrameArea;
}
BENCHMARK(BM_ComposeWholeFrame)->Unit(benchmark::kMicrosecond);

// The master slider held by its thumb and moved one step, back and forth
// along 200 pixels of its track.
void BM_SliderDragStep(benchmark::State& state) {
  THeadless h;
  FXSlider* slider = h.Form->Master();
  const TPoint thumb = InForm(slider, {(slider->IconRect().Left + slider->IconRect().Right) / 2, slider->Height() / 2});
  h.Window->MoveMouse(thumb.X, thumb.Y);
  h.Window->Press(TMouseButton::mbLeft, thumb.X, thumb.Y);
  Application().ProcessMessages();
  int x = 0, dx = 4;
  long long area = 0;
  for (auto _ : state) {
    x += dx;
    if (x <= -100 || x >= 100) dx = -dx;
    h.Window->MoveMouse(thumb.X + x, thumb.Y);
    Application().ProcessMessages();
    area += Area(h.Window->LastChanged());
  }
  h.Window->Release(TMouseButton::mbLeft, thumb.X + x, thumb.Y);
  state.counters["area%"] = 100.0 * area / state.iterations() / FrameArea;
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMicrosecond);

// One wheel notch over the list, down then up, until the smooth scroll has
// come to rest: processor time per notch (the animation waits in between)
// and what it presented.
void BM_WheelStep(benchmark::State& state) {
  THeadless h;
  FXScrollBox* list = h.Form->List();
  const TPoint over = InForm(list, GapBesideTheSliders);
  bool down = true;
  int frames = 0;
  for (auto _ : state) {
    const int before = h.Window->PresentCount();
    h.Window->Wheel(down ? -120 : 120, over.X, over.Y);
    down = !down;
    Application().ProcessUntil([&] { return !list->Scrolling(); }, 2000);
    // The last step's frame is presented by the pass after it.
    Application().ProcessMessages();
    frames += h.Window->PresentCount() - before;
  }
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// ---- A real window -------------------------------------------------------------------------

struct TReal {
  TDisplay Display{false};
  TCountingHost* Host = nullptr;
  std::unique_ptr<TThemed> Themed;
  TControlsSampleForm* Form = nullptr;
  IHostWindowEvents* Events = nullptr;

  bool Start(benchmark::State* State) {
    if (!TDisplay::MissingTools(false).empty() || !Display.Start()) {
      if (State) State->SkipWithError("no private display could be started");
      return false;
    }
    auto host = std::make_unique<TCountingHost>(CreateSdlHost());
    Host = host.get();
    SetHost(std::move(host));
    Themed = std::make_unique<TThemed>();
    Form = NewForm<TControlsSampleForm>(ApplicationComponent());
    Form->Show();
    if (!Application().ProcessUntil([&] { return Host->Presented > 0; }, 5000)) {
      if (State) State->SkipWithError("the window presented no frame");
      return false;
    }
    Application().ProcessUntil([] { return false; }, 300);
    Events = Host->Windows().front();
    return true;
  }
  // Puts the display's own pointer where the fed input starts: while a
  // press captures the mouse the window system reports the pointer too,
  // and one resting elsewhere would pull a dragged thumb to its place.
  void RestPointerAt(TPoint InForm) {
    const TPoint screen = Form->ClientToScreen(InForm);
    Display.MoveMouse(screen.X, screen.Y);
    Application().ProcessUntil([] { return false; }, 100);
  }
  ~TReal() {
    Themed.reset();
    if (Host) SetHost(nullptr);
  }
  // Feeds the input and waits until the next frame is presented.
  template <typename Input>
  void ToNextFrame(Input&& Feed) {
    const int before = Host->Presented;
    Feed();
    Application().ProcessUntil([&] { return Host->Presented > before; }, 2000);
  }
};

void BM_ComposeWholeFrameInARealWindow(benchmark::State& state) {
  TReal r;
  if (!r.Start(&state)) return;
  for (auto _ : state) r.ToNextFrame([&] { r.Form->Repaint(); });
}
BENCHMARK(BM_ComposeWholeFrameInARealWindow)->Unit(benchmark::kMicrosecond);

void BM_SliderDragStepInARealWindow(benchmark::State& state) {
  TReal r;
  if (!r.Start(&state)) return;
  FXSlider* slider = r.Form->Master();
  const TPoint thumb = InForm(slider, {(slider->IconRect().Left + slider->IconRect().Right) / 2, slider->Height() / 2});
  r.RestPointerAt(thumb);
  r.Events->HostMouseMove(thumb.X, thumb.Y, {});
  r.Events->HostMouseDown(TMouseButton::mbLeft, thumb.X, thumb.Y, LeftHeld, 1);
  Application().ProcessUntil([] { return false; }, 100);
  int x = 0, dx = 4;
  const long long areaBefore = r.Host->PresentedArea;
  const int framesBefore = r.Host->Presented;
  for (auto _ : state) {
    x += dx;
    if (x <= -100 || x >= 100) dx = -dx;
    r.ToNextFrame([&] { r.Events->HostMouseMove(thumb.X + x, thumb.Y, LeftHeld); });
  }
  r.Events->HostMouseUp(TMouseButton::mbLeft, thumb.X + x, thumb.Y, {});
  const int frames = r.Host->Presented - framesBefore;
  state.counters["area%"] = frames ? 100.0 * (r.Host->PresentedArea - areaBefore) / frames / FrameArea : 0;
}
BENCHMARK(BM_SliderDragStepInARealWindow)->Unit(benchmark::kMicrosecond);

void BM_WheelStepInARealWindow(benchmark::State& state) {
  TReal r;
  if (!r.Start(&state)) return;
  FXScrollBox* list = r.Form->List();
  const TPoint over = InForm(list, GapBesideTheSliders);
  r.RestPointerAt(over);
  bool down = true;
  const long long areaBefore = r.Host->PresentedArea;
  const int framesBefore = r.Host->Presented;
  for (auto _ : state) {
    r.Events->HostMouseWheel(down ? -120 : 120, over.X, over.Y, {});
    down = !down;
    Application().ProcessUntil([&] { return !list->Scrolling(); }, 2000);
    Application().ProcessMessages();
  }
  const int frames = r.Host->Presented - framesBefore;
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
  state.counters["area%"] = frames ? 100.0 * (r.Host->PresentedArea - areaBefore) / frames / FrameArea : 0;
}
BENCHMARK(BM_WheelStepInARealWindow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

double CpuMilliseconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& T) { return T.tv_sec * 1000.0 + T.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Processor time of the window in a real session: idle before anything
// happened (the baseline), during 2 s of the pointer going on and off the
// mute button every 100 ms (each a cross-fade), and idle for 10 s after.
void MeasureFadesAndIdle() {
  TReal r;
  if (!r.Start(nullptr)) {
    std::printf("fades and idle: skipped (no display)\n");
    return;
  }
  auto idle = [&](int Ms) {
    const double cpu = CpuMilliseconds();
    const int frames = r.Host->Presented;
    Application().ProcessUntil([] { return false; }, Ms);
    return std::pair{CpuMilliseconds() - cpu, r.Host->Presented - frames};
  };
  const auto [baseline, baselineFrames] = idle(5000);

  const TPoint on = InForm(r.Form->Mute(), {r.Form->Mute()->Width() / 2, r.Form->Mute()->Height() / 2});
  const TPoint off{250, 20};  // the section's empty title line
  r.RestPointerAt(off);
  const double cpu = CpuMilliseconds();
  const int frames = r.Host->Presented;
  const long long area = r.Host->PresentedArea;
  for (int i = 0; i < 20; ++i) {
    const TPoint at = i % 2 ? off : on;
    r.Events->HostMouseMove(at.X, at.Y, {});
    Application().ProcessUntil([] { return false; }, 100);
  }
  const double fades = CpuMilliseconds() - cpu;
  const int fadeFrames = r.Host->Presented - frames;
  const double fadeArea = fadeFrames ? 100.0 * (r.Host->PresentedArea - area) / fadeFrames / FrameArea : 0;
  const auto [after, afterFrames] = idle(10000);

  std::printf("idle before, 5 s:        %7.1f ms CPU (%.2f %%), %d frames\n", baseline, baseline / 50.0,
              baselineFrames);
  std::printf("20 fades in 2 s:         %7.1f ms CPU (%.2f %%), %d frames of %.1f %% of the window each\n", fades,
              fades / 20.0, fadeFrames, fadeArea);
  std::printf("idle after, 10 s:        %7.1f ms CPU (%.2f %%), %d frames\n", after, after / 100.0, afterFrames);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MeasureFadesAndIdle();
  return 0;
}
