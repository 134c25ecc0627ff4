#pragma once
// The window host on the display SDL opens (see SdlHost.h for how programs
// make one): its windows, its event source, the input state as of the
// event being handled, and the desktop's scale factor. Shared by the
// host's units; nothing outside platform/host/sdl includes it.

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/sdl/SdlEventSource.h"
#include "platform/host/sdl/SdlInput.h"
#include "platform/host/sdl/SdlScreenCapture.h"
#include "platform/host/sdl/SdlWindow.h"
#include "platform/host/sdl/SdlX11Window.h"
#include "platform/ui/Host.h"

class TSdlHost final : public IHost {
 public:
  TSdlHost();
  ~TSdlHost() override;
  TSdlHost(const TSdlHost&) = delete;
  TSdlHost& operator=(const TSdlHost&) = delete;

  const char* Name() const override { return "sdl"; }
  std::unique_ptr<IHostWindow> CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) override;
  std::vector<TMonitor> Monitors() override;
  TPoint CursorPos() override;
  IEventSource* EventSource() override { return FSource.get(); }
  bool Compositing() override { return SdlX11Compositing(FWakeWindow); }
  // A visual with alpha for translucent windows; empty when there is none.
  std::string AlphaVisual() const { return SdlX11AlphaVisual(FWakeWindow); }
  // The resolution windows on display DisplayIndex are drawn at: the
  // desktop's scale factor from the X resources when they name one (it is
  // the user's choice and holds for every screen), otherwise what the
  // display reports of itself.
  int PixelsPerInch(int DisplayIndex) const;
  // SDL's message for the call that failed last.
  static std::string LastError();

  void Register(TSdlWindow* Window) { FWindows[Window->Id()] = Window; }
  void Unregister(TSdlWindow* Window) { FWindows.erase(Window->Id()); }
  // Hands an event to the window it is for; false when it was for nobody.
  bool Dispatch(const SDL_Event& Event);
  SDL_Cursor* SystemCursor(TCursor Cursor);

  // The modifiers and mouse buttons as of the event being handled. SDL's
  // own state is already that after the last queued event, so the host
  // follows the events as it hands them out.
  TShiftState Shift() const { return SdlShiftState(FModifiers, FButtons); }

  // SDL calls the hit test while it reads the window system's events,
  // inside Pump or Wait. The handler must not pump again from there.
  bool InCallback() const { return FCallbackDepth > 0; }
  struct TCallbackScope {
    explicit TCallbackScope(TSdlHost& Host) : FHost(Host) { ++FHost.FCallbackDepth; }
    ~TCallbackScope() { --FHost.FCallbackDepth; }
    TSdlHost& FHost;
  };

 private:
  TSdlWindow* Find(Uint32 Id) const;
  void TrackInput(const SDL_Event& Event);
  // Reads the scale factor from the X resources again; whether it changed.
  bool ReadResources();
  // Has every window check its resolution; whether there was any window.
  bool CheckPixelsPerInch();

  std::unique_ptr<TSdlEventSource> FSource;
  std::unordered_map<Uint32, TSdlWindow*> FWindows;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> FCursors{};
  // A window that is never shown. It tells which X11 connection to sleep
  // on; where SDL's own wait is used, it keeps that wait a real sleep (SDL
  // wakes itself through a window, and without one polls every millisecond).
  SDL_Window* FWakeWindow = nullptr;
  std::shared_ptr<TSdlScreenCapture> FScreenCapture;
  Uint16 FModifiers = 0;
  Uint32 FButtons = 0;
  int FCallbackDepth = 0;
  // Xft.dpi as the X resources give it now; none when they do not, or say
  // something no screen has.
  std::optional<int> FResourceDpi;
};
