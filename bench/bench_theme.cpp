// What following the desktop's theme costs: one tick of the theme
// manager's 100 ms monitor when nothing changed (the settings in memory, and
// over the user's settings file as a running program has them), one full
// settings update with 10 open windows, and the CPU a themed window uses in
// 10 s of doing nothing, in a real window on a private display with the
// desktop's settings service running on a private bus.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "examples/theme/ThemeSampleForm.h"
#include "platform/core/Application.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/os/Registry.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Form.h"
#include "support/Display.h"
#include "support/SessionBus.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

namespace fs = std::filesystem;

// A settings file with the values the manager reads, and a few hundred
// others, as a user's file might have.
std::string MakeSettingsFile() {
  const fs::path dir = fs::temp_directory_path() / ("bench-theme-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "user.reg").string();
  fs::remove(file);
  auto store = TRegistryStore::OverFile(file);
  TRegKeyRef key;
  store->OpenKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                 KEY_ALL_ACCESS, true, key);
  store->SetValue(key, "AppsUseLightTheme", TRegValue::DWord(1));
  for (int app = 0; app < 20; ++app) {
    store->OpenKey(HKEY_CURRENT_USER, "Software\\Vendor" + std::to_string(app) + "\\App", KEY_ALL_ACCESS, true, key);
    for (int v = 0; v < 15; ++v) store->SetValue(key, "Value" + std::to_string(v), TRegValue::Text("some text"));
  }
  return file;
}

void BM_MonitorTickNoChange(benchmark::State& state) {
  const bool overFile = state.range(0) == 1;
  auto previous = RegistryStore();
  SetRegistryStore(overFile ? TRegistryStore::OverFile(MakeSettingsFile()) : TRegistryStore::InMemory());
  {
    FXThemeManager manager;
    for (auto _ : state) manager.UpdateThemeInformation();
  }
  SetRegistryStore(previous);
  state.SetLabel(overFile ? "settings file" : "in memory");
}
BENCHMARK(BM_MonitorTickNoChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UpdateSettingsTenWindows(benchmark::State& state) {
  SetHost(std::make_unique<THeadlessHost>());
  auto previous = RegistryStore();
  SetRegistryStore(TRegistryStore::InMemory());
  SetThemeManager(std::make_unique<FXThemeManager>());
  std::vector<TThemeSampleForm*> forms;
  for (int i = 0; i < 10; ++i) {
    forms.push_back(NewForm<TThemeSampleForm>(ApplicationComponent()));
    forms.back()->Show();
  }
  Application().ProcessMessages();
  bool dark = false;
  for (auto _ : state) {
    // A real switch, so that every window recomputes and repaints.
    dark = !dark;
    ThemeManager().SetDarkTheme(dark);
    Application().ProcessMessages();
  }
  FreeApplicationForms();
  SetThemeManager(nullptr);
  SetRegistryStore(previous);
  Application().ProcessMessages();
  SetHost(nullptr);
}
BENCHMARK(BM_UpdateSettingsTenWindows)->Unit(benchmark::kMicrosecond);

double CpuMilliseconds() {
  rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& T) { return T.tv_sec * 1000.0 + T.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU used by the loop in Seconds of doing nothing.
double IdleCpu(int Seconds) {
  const double cpu = CpuMilliseconds();
  Application().ProcessUntil([] { return false; }, Seconds * 1000);
  return CpuMilliseconds() - cpu;
}

// A window shown and left alone for 10 s: a plain one first (the baseline),
// then the themed one, in the same session on the same display.
void MeasureIdleWindow() {
  if (!TDisplay::MissingTools(false).empty() || !TSessionBus::MissingTools(true).empty()) {
    std::printf("idle window: skipped (no display or settings service to run)\n");
    return;
  }
  auto previous = RegistryStore();
  SetRegistryStore(TRegistryStore::InMemory());
  {
    TSessionBus bus;
    if (!bus.Start() || !bus.StartPortal()) return;
    TDisplay display(false);
    if (!display.Start()) return;
    SetHost(CreateSdlHost());

    auto* plain = NewForm<TForm>(ApplicationComponent());
    plain->SetClientWidth(360);
    plain->SetClientHeight(180);
    plain->Show();
    Application().ProcessUntil([] { return false; }, 1000);  // shown and painted
    const double baseline = IdleCpu(10);
    FreeApplicationForms();

    InitializeTheme();
    NewForm<TThemeSampleForm>(ApplicationComponent())->Show();
    Application().ProcessUntil([] { return false; }, 1000);
    const double themed = IdleCpu(10);
    std::printf("idle window, 10 s: plain %.1f ms CPU, themed %.1f ms CPU (monitor every 100 ms, watcher "
                "thread waiting on the bus)\n",
                baseline, themed);
    FreeApplicationForms();
    FinalizeTheme();
    SetHost(nullptr);
  }
  SetRegistryStore(previous);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MeasureIdleWindow();
  return 0;
}
