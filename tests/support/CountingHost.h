#pragma once
// A host that wraps another one and counts what its windows present: the
// frames and the pixels they said had changed. Benchmarks use it to time
// input to the next frame in a real window and to tell how much of the
// window each step repainted. It also keeps the event sinks of the windows
// it made, so that input can be fed to a form exactly as the host feeds it.

#include <memory>
#include <vector>

#include "platform/ui/Host.h"

class TCountingHost final : public IHost {
 public:
  explicit TCountingHost(std::unique_ptr<IHost> Inner);

  // Frames presented by all windows, and the area (in pixels) of the
  // rectangles they named as changed.
  int Presented = 0;
  long long PresentedArea = 0;

  // The event sinks of the windows made so far, in creation order; each is
  // valid while its window lives.
  const std::vector<IHostWindowEvents*>& Windows() const { return FWindows; }

  const char* Name() const override { return FInner->Name(); }
  std::unique_ptr<IHostWindow> CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) override;
  std::vector<TMonitor> Monitors() override { return FInner->Monitors(); }
  TPoint CursorPos() override { return FInner->CursorPos(); }
  bool Compositing() override { return FInner->Compositing(); }
  IEventSource* EventSource() override { return FInner->EventSource(); }

 private:
  std::unique_ptr<IHost> FInner;
  std::vector<IHostWindowEvents*> FWindows;
};
