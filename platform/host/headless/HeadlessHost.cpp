#include "platform/host/headless/HeadlessHost.h"

#include <algorithm>

#include "platform/host/headless/HeadlessWindow.h"

THeadlessHost::THeadlessHost() {
  TMonitor monitor;
  monitor.Bounds = {0, 0, 1280, 800};
  monitor.WorkArea = monitor.Bounds;
  monitor.PixelsPerInch = 96;
  monitor.Primary = true;
  FMonitors.push_back(monitor);
}

THeadlessHost::~THeadlessHost() = default;

std::unique_ptr<IHostWindow> THeadlessHost::CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) {
  auto window = std::make_unique<THeadlessWindow>(*this, Events, Options);
  FWindows.push_back(window.get());
  return window;
}

void THeadlessHost::Activate(THeadlessWindow* Window) {
  if (Window == FActive) return;
  THeadlessWindow* old = FActive;
  FActive = Window;
  // As a window system does: the old window hears of its loss first. Its
  // handler may free the new window or activate another one.
  if (old) old->Deactivated();
  if (Window && FActive == Window) Window->Activated();
}

void THeadlessHost::Deactivate(THeadlessWindow* Window) {
  if (Window != FActive) return;
  FActive = nullptr;
  Window->Deactivated();
}

void THeadlessHost::Forget(THeadlessWindow* Window) {
  std::erase(FWindows, Window);
  if (FActive == Window) FActive = nullptr;
}

THeadlessHost* HeadlessHost() { return dynamic_cast<THeadlessHost*>(&Host()); }
