#pragma once
// THeadlessHost: a window host without a window system. Windows live in
// memory; tests script their input through THeadlessWindow and read what
// the forms presented. It has no events of its own: the message loop keeps
// its default event source.

#include <memory>
#include <vector>

#include "platform/ui/Host.h"

class THeadlessWindow;

class THeadlessHost : public IHost {
 public:
  // One monitor of 1280 x 800 pixels at 96 dpi, its work area the whole of it.
  THeadlessHost();
  ~THeadlessHost() override;

  const char* Name() const override { return "headless"; }
  std::unique_ptr<IHostWindow> CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) override;
  std::vector<TMonitor> Monitors() override { return FMonitors; }
  TPoint CursorPos() override { return FCursorPos; }
  // Off until a test turns it on, as on a desktop without a compositor.
  bool Compositing() override { return FCompositing; }
  void SetCompositing(bool Value) { FCompositing = Value; }
  IEventSource* EventSource() override { return nullptr; }

  // Replaces the monitor list (the first one marked primary is primary).
  void SetMonitors(std::vector<TMonitor> Monitors) { FMonitors = std::move(Monitors); }
  // Where the mouse pointer is on the screen; scripted mouse input moves it.
  void SetCursorPos(TPoint Value) { FCursorPos = Value; }

  // The windows that exist, in creation order.
  const std::vector<THeadlessWindow*>& Windows() const { return FWindows; }
  // The window holding the activation, if any.
  THeadlessWindow* ActiveWindow() const { return FActive; }

  // For THeadlessWindow.
  void Activate(THeadlessWindow* Window);
  void Deactivate(THeadlessWindow* Window);
  void Forget(THeadlessWindow* Window);

 private:
  std::vector<TMonitor> FMonitors;
  std::vector<THeadlessWindow*> FWindows;
  THeadlessWindow* FActive = nullptr;
  TPoint FCursorPos;
  bool FCompositing = false;
};

// The installed host when it is a headless one, else null.
THeadlessHost* HeadlessHost();
