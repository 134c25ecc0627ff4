#pragma once
// A top-level window of the SDL window host: its SDL window, what the form
// asks of it, and the window system's events for it handed to the form.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Host.h"

class TSdlHost;

class TSdlWindow final : public IHostWindow {
 public:
  TSdlWindow(TSdlHost& Host, IHostWindowEvents& Events, const THostWindowOptions& Options);
  ~TSdlWindow() override;
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  TRect Bounds() const override;
  void SetBounds(const TRect& ClientBounds) override;
  void SetCaption(const std::string& Caption) override;
  void SetDecorated(bool Value) override;
  void SetResizable(bool Value) override;
  void SetMinimumSize(int Width, int Height) override;
  void SetAlwaysOnTop(bool Value) override;
  void SetOpacity(uint8_t Alpha) override;
  void Show(bool Activate) override;
  void Hide() override;
  bool Visible() const override;
  void Activate() override;
  bool Active() const override;
  void SetState(THostWindowState State) override;
  THostWindowState State() const override;
  void Present(const TBitmap& Frame, const std::vector<TRect>& Changed) override;
  void SetCursor(TCursor Cursor) override;
  void SetMouseCapture(bool Value) override;
  int PixelsPerInch() const override { return FPixelsPerInch; }
  bool Translucent() const override { return FTranslucent; }

  Uint32 Id() const { return FId; }
  // Hands one of this window's events to its events. The handler may
  // destroy this window: nothing touches it after the handler returns.
  void Handle(const SDL_Event& Event);
  // Reads the resolution the window is to have again (see
  // TSdlHost::PixelsPerInch) and reports a change. May destroy this window,
  // as Handle may.
  void CheckPixelsPerInch();
  // The host goes away first: the SDL window goes with it, and this object
  // stays as an empty shell until its owner frees it.
  void Detach();

 private:
  static SDL_HitTestResult HitTest(SDL_Window* Window, const SDL_Point* Point, void* Data);
  void UpdateHitTest();
  void ApplyCursor();
  void ApplyOpacity();
  // Whether it moved the window (and told the form where to).
  bool Place();
  void HandleWindowEvent(const SDL_WindowEvent& Event);
  // Reports a state other than the one last reported; false when the
  // handler freed the window.
  bool ReportState();

  TSdlHost* FHost;
  IHostWindowEvents& FEvents;
  SDL_Window* FWindow = nullptr;
  Uint32 FId = 0;
  bool FPopup = false;
  bool FDecorated = true;
  bool FTranslucent = false;
  bool FCaptured = false;
  // Shown by Show and not hidden since. SDL's own flag also drops while the
  // window is minimized, because X11 unmaps minimized windows; a minimized
  // window is still a visible one to its form.
  bool FShown = false;
  uint8_t FOpacity = 255;
  TCursor FCursor = TCursor::crDefault;
  int FPixelsPerInch = 96;
  THostWindowState FReportedState = THostWindowState::Normal;
  // A state asked for while the window was hidden that only a shown window
  // can take: the window manager minimizes only windows it manages, and
  // SDL restores a window by showing it.
  std::optional<THostWindowState> FStateOnShow;
  // Where the client area of a framed window is to be until the window
  // manager's frame is known (see Place). A hidden window has no frame: the
  // window manager leaves it where the frame was.
  std::optional<TPoint> FPlacement;
  // The window surface the last frame went to. SDL makes a new one when
  // the window's size changes, and a new one holds nothing presented yet.
  SDL_Surface* FPresentedSurface = nullptr;
  int FPresentedWidth = 0;
  int FPresentedHeight = 0;
  // Cleared when the window is freed, so that code that called a handler
  // can tell whether it may still touch the window.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
