// The mixer's window with 100 applications playing, on the headless host
// with the audio service in memory (the window's own work, without a
// server's round trips): the window made with its first complete update
// (100 rows created), a complete update with nothing changed, a relative
// update (the 500 ms tick) with nothing changed, and one frame of the
// window composed with its 100 rows.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/MainForm.h"
#include "platform/core/Application.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/os/Com.h"
#include "platform/os/RegistryStore.h"
#include "platform/os/memory/MemoryAudioBackend.h"
#include "platform/ui/ApplicationUI.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

constexpr uint32_t NoSuchProcess = 0x3FFFFFF0;

// The host, the settings in memory, the theme and 100 sessions.
class TSetting {
 public:
  explicit TSetting(int Sessions) : FPrevious(RegistryStore()) {
    SetHost(std::make_unique<THeadlessHost>());
    SetRegistryStore(TRegistryStore::InMemory());
    SetThemeManager(std::make_unique<FXThemeManager>());
    SetAudioBackend(Audio);
    CoInitialize(nullptr);
    for (int i = 0; i < Sessions; ++i) {
      TMemorySession s;
      s.DisplayName = "Application " + std::to_string(i + 1);
      s.Volume = static_cast<float>(i % 100) / 100.0f;
      s.ProcessId = NoSuchProcess;
      Audio->AddSession(s);
    }
  }
  ~TSetting() {
    FreeApplicationForms();
    Application().ProcessMessages();
    CoUninitialize();
    SetAudioBackend(nullptr);
    SetThemeManager(nullptr);
    SetRegistryStore(FPrevious);
    SetHost(nullptr);
  }
  TForm1* Open() {
    auto* form = NewForm<TForm1>(ApplicationComponent());
    form->Show();
    Application().ProcessMessages();
    return form;
  }

  std::shared_ptr<TMemoryAudio> Audio = std::make_shared<TMemoryAudio>();

 private:
  std::shared_ptr<TRegistryStore> FPrevious;
};

void BM_OpenWithRows(benchmark::State& state) {
  TSetting setting(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TForm1* form = setting.Open();
    benchmark::DoNotOptimize(form->MixerCount());
    state.PauseTiming();
    delete form;
    Application().ProcessMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWithRows)->Arg(3)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_CompleteUpdateCreating100Rows(benchmark::State& state) {
  TSetting setting(100);
  TForm1* form = setting.Open();
  for (auto _ : state) {
    state.PauseTiming();
    while (form->MixerCount() > 0) form->DeleteMixerRow();
    state.ResumeTiming();
    form->Mixer().CompleteUpdate();
  }
  state.counters["rows"] = form->MixerCount();
}
BENCHMARK(BM_CompleteUpdateCreating100Rows)->Unit(benchmark::kMillisecond);

void BM_TickWith100RowsNothingChanged(benchmark::State& state) {
  TSetting setting(100);
  TForm1* form = setting.Open();
  for (auto _ : state) {
    form->Mixer().RelativeUpdate();
    Application().ProcessMessages();
  }
}
BENCHMARK(BM_TickWith100RowsNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrameWith100Rows(benchmark::State& state) {
  TSetting setting(100);
  TForm1* form = setting.Open();
  for (auto _ : state) form->Repaint();
  state.counters["rows"] = form->MixerCount();
}
BENCHMARK(BM_ComposeFrameWith100Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
