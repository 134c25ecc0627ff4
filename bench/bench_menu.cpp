// Opening a popup menu of ten items, from the call to its window's first
// presented frame, on the headless host (the drawing work alone): the first
// opening makes the window (and takes the picture of the screen behind it),
// a later one shows the kept window again. Frosted (in a program with the
// toolkit's themed windows) and flat.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Thread.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/headless/HeadlessWindow.h"
#include "platform/os/RegistryStore.h"
#include "platform/os/ScreenCapture.h"
#include "platform/os/memory/MemoryScreenCapture.h"
#include "platform/ui/ApplicationUI.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/Form.h"

namespace {

struct TScene {
  TScene() : Previous(RegistryStore()) {
    SetHost(std::make_unique<THeadlessHost>());
    SetRegistryStore(TRegistryStore::InMemory());
    SetThemeManager(std::make_unique<FXThemeManager>());
    RegisterControlClasses();
    auto screen = std::make_shared<TMemoryScreenCapture>();
    screen->MonitorRects = {TRect{0, 0, 1920, 1080}};
    screen->Screen.Width = 1920;
    screen->Screen.Height = 1080;
    screen->Screen.Pixels.assign(1920 * 1080, 0xFF336699u);
    SetScreenCapture(screen);
    // A themed window: its menus are frosted.
    NewForm<FXForm>(ApplicationComponent());
  }
  ~TScene() {
    TThread::WaitForAll();
    BlurImages().Clear();
    FreeApplicationForms();
    Application().ProcessMessages();
    SetScreenCapture(nullptr);
    SetThemeManager(nullptr);
    SetRegistryStore(Previous);
    SetHost(nullptr);
  }
  std::shared_ptr<TRegistryStore> Previous;
};

std::unique_ptr<FXPopupMenu> TenItems(bool Flat) {
  auto menu = std::make_unique<FXPopupMenu>(nullptr);
  menu->SetFlatMenu(Flat);
  for (int i = 0; i < 10; ++i) {
    auto* item = new FXPopupItem(menu.get());
    item->SetText("Item " + std::to_string(i));
    menu->Items()->Add(item);
  }
  return menu;
}

// From the call to the first frame the menu's window presents.
void OpenToFirstFrame(FXPopupMenu& Menu) {
  Menu.PopupAtPoint({200, 200});
  for (;;) {
    auto* window = Menu.Window() ? dynamic_cast<THeadlessWindow*>(Menu.Window()->HostWindow()) : nullptr;
    if (window && window->PresentCount() > 0 && window->Visible()) break;
    Application().ProcessMessages();
  }
}

void Close(FXPopupMenu& Menu) {
  Menu.CloseMenu(false);
  TThread::WaitForAll();
  Application().ProcessMessages();
}

void BM_OpenMenuOf10Items_FirstTime(benchmark::State& State, bool Flat) {
  TScene scene;
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<FXPopupMenu> menu = TenItems(Flat);
    BlurImages().Clear();
    State.ResumeTiming();
    OpenToFirstFrame(*menu);
    State.PauseTiming();
    Close(*menu);
    menu.reset();
    State.ResumeTiming();
  }
}

void BM_OpenMenuOf10Items_Again(benchmark::State& State, bool Flat) {
  TScene scene;
  std::unique_ptr<FXPopupMenu> menu = TenItems(Flat);
  OpenToFirstFrame(*menu);
  Close(*menu);
  for (auto _ : State) {
    State.PauseTiming();
    auto* window = dynamic_cast<THeadlessWindow*>(menu->Window()->HostWindow());
    const int before = window ? window->PresentCount() : 0;
    State.ResumeTiming();
    menu->PopupAtPoint({200, 200});
    while (!window || window->PresentCount() == before) {
      Application().ProcessMessages();
      window = dynamic_cast<THeadlessWindow*>(menu->Window()->HostWindow());
    }
    State.PauseTiming();
    Close(*menu);
    State.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(BM_OpenMenuOf10Items_FirstTime, frosted, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenMenuOf10Items_FirstTime, flat, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenMenuOf10Items_Again, frosted, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenMenuOf10Items_Again, flat, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
