#include "platform/host/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/Shell.h"
#include "platform/host/sdl/SdlInput.h"
#include "platform/host/sdl/SdlScreenCapture.h"
#include "platform/host/sdl/SdlX11.h"
#include "platform/host/sdl/XResourceDpi.h"

namespace {

class TSdlHost;

// SDL's event queue belongs to the process, so only one host may drain it.
std::atomic<bool> HostAlive{false};

// SDL's defaults suit full-screen games; a desktop program wants other ones.
// They are set at normal priority, so environment variables still win.
void SetHints() {
  // A program that sits on the desktop must not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL asks compositors to stop compositing normal windows, which would
  // make our translucent and fading windows opaque.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The message loop decides when the program ends, not the last window.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The click that activates a window also reaches the control under it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Frames are composed in memory; X11's shared-memory images put them on
  // the screen with one copy. SDL would otherwise route every frame through
  // an OpenGL texture, which costs a context per window and, without a GPU
  // (a virtual display), a software rasteriser.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

std::string SdlError() {
  const char* error = SDL_GetError();
  return error && *error ? error : "unknown reason";
}

// The resolution of a display in pixels per inch, as the screen reports it
// horizontally. 96 when the display does not say or says something no real
// screen has (virtual displays often report a size of zero millimetres).
int DisplayPixelsPerInch(int DisplayIndex) {
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (DisplayIndex < 0 || SDL_GetDisplayDPI(DisplayIndex, &diagonal, &horizontal, &vertical) != 0) return 96;
  const float dpi = horizontal > 0 ? horizontal : diagonal;
  if (!(dpi >= 48 && dpi <= 480)) return 96;
  return static_cast<int>(std::lround(dpi));
}

SDL_HitTestResult SdlHitTestResult(THitArea Area) {
  switch (Area) {
    case THitArea::Caption: return SDL_HITTEST_DRAGGABLE;
    case THitArea::Left: return SDL_HITTEST_RESIZE_LEFT;
    case THitArea::Right: return SDL_HITTEST_RESIZE_RIGHT;
    case THitArea::Top: return SDL_HITTEST_RESIZE_TOP;
    case THitArea::Bottom: return SDL_HITTEST_RESIZE_BOTTOM;
    case THitArea::TopLeft: return SDL_HITTEST_RESIZE_TOPLEFT;
    case THitArea::TopRight: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case THitArea::BottomLeft: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case THitArea::BottomRight: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case THitArea::Client: break;
  }
  return SDL_HITTEST_NORMAL;
}

// The message loop's view of SDL's event queue. Pump hands the queued events
// to their windows. On X11, Wait sleeps on the server connection and Wake
// counts up a counter of our own (see TSdlX11Waiter for why not SDL's wait).
// Elsewhere Wait sleeps in SDL until an event is queued, and Wake queues an
// event of our own type that Pump and Wait discard.
class TSdlEventSource final : public IEventSource {
 public:
  TSdlEventSource(TSdlHost& Host, Uint32 WakeType, SDL_Window* AnyWindow)
      : FHost(Host), FWakeType(WakeType), FX11(AnyWindow) {}

  bool Pump() override;
  void Wait(int64_t TimeoutMs) override;
  void Wake() override;

 private:
  void WaitInSdl(int64_t TimeoutMs);

  TSdlHost& FHost;
  const Uint32 FWakeType;
  TSdlX11Waiter FX11;
  // A Wake that no Wait has answered yet. It makes the next Wait return at
  // once even when Pump has already taken the wake event off the queue.
  std::atomic<bool> FSignalled{false};
  // A wake event is in the queue, so further Wakes need not add another:
  // a thread posting many calls must not fill SDL's queue.
  std::atomic<bool> FWakeQueued{false};
};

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
  int PixelsPerInch(int DisplayIndex) const {
    return FResourceDpi ? *FResourceDpi : DisplayPixelsPerInch(DisplayIndex);
  }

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

// ---------------------------------------------------------------------------
// Event source

bool TSdlEventSource::Pump() {
  if (FHost.InCallback()) return false;
  bool any = false;
  SDL_Event event;
  // SDL_PollEvent ends a pass at a marker it queues when it starts reading,
  // so events that handlers cause are left for the next pass. An exception
  // from a handler leaves the rest of the queue for the next pass as well.
  while (SDL_PollEvent(&event)) {
    if (event.type == FWakeType) continue;
    any = FHost.Dispatch(event) || any;
  }
  return any;
}

// Timeouts beyond what SDL and poll take are as good as none.
int ClampTimeout(int64_t TimeoutMs) {
  return TimeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(TimeoutMs, INT_MAX));
}

void TSdlEventSource::Wait(int64_t TimeoutMs) {
  if (FHost.InCallback()) return;
  if (!FX11.Usable()) {
    WaitInSdl(TimeoutMs);
    return;
  }
  if (FX11.TakeWake() || TimeoutMs == 0) return;
  // What the connection has buffered already would not wake the sleep, so
  // it is read first; whatever turns into events is left for Pump.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  FX11.Sleep(ClampTimeout(TimeoutMs));
  FX11.TakeWake();
}

void TSdlEventSource::WaitInSdl(int64_t TimeoutMs) {
  // Wake events already answered (or taken by Pump) must not end this wait.
  // The flag is cleared only after the flush: a Wake in between then finds
  // it set and skips its event, but its signal is seen just below.
  SDL_FlushEvent(FWakeType);
  FWakeQueued.store(false);
  if (FSignalled.exchange(false) || TimeoutMs == 0) return;
  // With no event to fill in, SDL only waits until one is queued and leaves
  // it there for Pump.
  SDL_WaitEventTimeout(nullptr, ClampTimeout(TimeoutMs));
  FSignalled.store(false);
}

void TSdlEventSource::Wake() {
  if (FX11.Usable()) {
    FX11.Wake();
    return;
  }
  FSignalled.store(true);
  if (FWakeQueued.exchange(true)) return;
  // SDL_PushEvent may be called from any thread, and it interrupts the
  // main thread's sleep in SDL_WaitEventTimeout.
  SDL_Event event{};
  event.type = FWakeType;
  if (SDL_PushEvent(&event) <= 0) FWakeQueued.store(false);
}

// ---------------------------------------------------------------------------
// Windows

TSdlWindow::TSdlWindow(TSdlHost& Host, IHostWindowEvents& Events, const THostWindowOptions& Options)
    : FHost(&Host), FEvents(Events), FPopup(Options.Popup), FDecorated(Options.Decorated && !Options.Popup) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!FDecorated) flags |= SDL_WINDOW_BORDERLESS;
  if (Options.Resizable && !FPopup) flags |= SDL_WINDOW_RESIZABLE;
  if (Options.AlwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // A popup menu is placed exactly where asked and the window manager never
  // gives it the focus: the window that opened it keeps the keyboard.
  if (FPopup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  if (!Options.ShowInTaskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
  const TRect& bounds = Options.Bounds;
  // A translucent window needs a visual with alpha, which SDL takes from a
  // hint read as the window is made; the hint is put back at once so that
  // only this window gets it.
  const std::string visual = Options.Translucent && Host.Compositing() ? Host.AlphaVisual() : std::string();
  std::optional<std::string> previousVisual;
  if (!visual.empty()) {
    if (const char* previous = SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID)) previousVisual = previous;
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
  }
  FWindow = SDL_CreateWindow(Options.Caption.c_str(), bounds.Left, bounds.Top, std::max(1, bounds.Width()),
                             std::max(1, bounds.Height()), flags);
  if (!visual.empty()) {
    if (previousVisual)
      SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, previousVisual->c_str());
    else
      SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  }
  if (!FWindow) throw Exception("Cannot create the window \"" + Options.Caption + "\": " + SdlError());
  // The window says whether it got the visual, not whether it asked for it.
  FTranslucent = !visual.empty() && SdlX11HasAlphaVisual(FWindow);
  FId = SDL_GetWindowID(FWindow);
  if (FDecorated) FPlacement = bounds.TopLeft();
  UpdateHitTest();
  FPixelsPerInch = Host.PixelsPerInch(SDL_GetWindowDisplayIndex(FWindow));
  Host.Register(this);
}

TSdlWindow::~TSdlWindow() {
  *FAlive = false;
  if (FHost) FHost->Unregister(this);
  Detach();
}

void TSdlWindow::Detach() {
  FHost = nullptr;
  if (!FWindow) return;
  if (FCaptured) SDL_CaptureMouse(SDL_FALSE);
  FCaptured = false;
  SDL_DestroyWindow(FWindow);
  FWindow = nullptr;
}

TRect TSdlWindow::Bounds() const {
  if (!FWindow) return {};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  SDL_GetWindowSize(FWindow, &w, &h);
  if (!FShown && FPlacement) {
    x = FPlacement->X;
    y = FPlacement->Y;
  }
  return TRect::FromBounds(x, y, w, h);
}

void TSdlWindow::SetBounds(const TRect& ClientBounds) {
  if (!FWindow) return;
  if (FPlacement) FPlacement = ClientBounds.TopLeft();
  SDL_SetWindowPosition(FWindow, ClientBounds.Left, ClientBounds.Top);
  SDL_SetWindowSize(FWindow, std::max(1, ClientBounds.Width()), std::max(1, ClientBounds.Height()));
}

void TSdlWindow::SetCaption(const std::string& Caption) {
  if (FWindow) SDL_SetWindowTitle(FWindow, Caption.c_str());
}

void TSdlWindow::SetDecorated(bool Value) {
  if (!FWindow || FPopup || Value == FDecorated) return;
  FDecorated = Value;
  if (!Value) FPlacement.reset();
  SDL_SetWindowBordered(FWindow, Value ? SDL_TRUE : SDL_FALSE);
  UpdateHitTest();
}

void TSdlWindow::SetResizable(bool Value) {
  if (FWindow && !FPopup) SDL_SetWindowResizable(FWindow, Value ? SDL_TRUE : SDL_FALSE);
}

void TSdlWindow::SetMinimumSize(int Width, int Height) {
  if (FWindow) SDL_SetWindowMinimumSize(FWindow, std::max(1, Width), std::max(1, Height));
}

void TSdlWindow::SetAlwaysOnTop(bool Value) {
  if (FWindow) SDL_SetWindowAlwaysOnTop(FWindow, Value ? SDL_TRUE : SDL_FALSE);
}

void TSdlWindow::SetOpacity(uint8_t Alpha) {
  FOpacity = Alpha;
  ApplyOpacity();
}

void TSdlWindow::ApplyOpacity() {
  // Without a compositor the window stays opaque, and some window systems
  // refuse the value outright then. It is kept, and given again each time
  // the window is shown, for when a compositor runs.
  if (FWindow) SDL_SetWindowOpacity(FWindow, FOpacity / 255.0f);
}

void TSdlWindow::Show(bool Activate) {
  if (!FWindow) return;
  const bool wasShown = FShown;
  FShown = true;
  if (FOpacity != 255) ApplyOpacity();
  const std::optional<THostWindowState> state = std::exchange(FStateOnShow, std::nullopt);
  if (FPopup) {
    SDL_ShowWindow(FWindow);
  } else if (!wasShown && (!Activate || state == THostWindowState::Minimized)) {
    // The request holds only for this mapping; lifted again afterwards, it
    // does not stand in the way of a later Activate.
    SdlX11SetNoFocusOnMap(FWindow, true);
    SDL_ShowWindow(FWindow);
    SdlX11SetNoFocusOnMap(FWindow, false);
  } else {
    SDL_ShowWindow(FWindow);
    if (Activate) SDL_RaiseWindow(FWindow);
  }
  if (state) SetState(*state);
}

bool TSdlWindow::Place() {
  // A window manager puts a new window's frame where the client area was
  // asked to be, so the client area lands lower by the title bar; a stored
  // position would creep down each time the program starts. Once SDL has
  // read the frame's size (among the events that follow the mapping), the
  // window is moved so that the client area is where it was asked to be.
  // Only that offset is undone: a window the manager put elsewhere (one it
  // took on maximized, say) is placed once it is where the offset puts it.
  int top = 0, left = 0;
  if (!FPlacement || !FShown || SDL_GetWindowBordersSize(FWindow, &top, &left, nullptr, nullptr) != 0 || top <= 0)
    return false;
  const TPoint placement = *FPlacement;
  int x = 0, y = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  if (x == placement.X && y == placement.Y) {
    FPlacement.reset();
    return false;
  }
  if (x != placement.X + left || y != placement.Y + top) return false;
  FPlacement.reset();
  SDL_SetWindowPosition(FWindow, placement.X, placement.Y);
  // SDL records the new position at once and then drops the window
  // manager's confirmation as no change, so the form hears of it here; it
  // would otherwise keep the position with the offset and place its popups
  // (hints, tooltips) and screen coordinates off by the title bar.
  FEvents.HostMoved(placement.X, placement.Y);
  return true;
}

void TSdlWindow::Hide() {
  const bool wasShown = FShown;
  if (!FWindow || !wasShown) {
    FShown = false;
    return;
  }
  // A hidden window keeps its state and its place for the next Show.
  const THostWindowState state = State();
  if (state == THostWindowState::Minimized) FStateOnShow = state;
  if (FDecorated && state == THostWindowState::Normal) FPlacement = Bounds().TopLeft();
  FShown = false;
  // SDL takes a minimized window for hidden already and would leave it to
  // the window manager, which offers it to the user to be restored.
  if ((SDL_GetWindowFlags(FWindow) & SDL_WINDOW_SHOWN) || !SdlX11Withdraw(FWindow)) SDL_HideWindow(FWindow);
}

bool TSdlWindow::Visible() const { return FWindow && FShown; }

void TSdlWindow::Activate() {
  if (FWindow && !FPopup) SDL_RaiseWindow(FWindow);
}

bool TSdlWindow::Active() const { return FWindow && (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_INPUT_FOCUS); }

void TSdlWindow::SetState(THostWindowState State) {
  if (!FWindow) return;
  if (!FShown) {
    // The state the window is to have when shown. Only maximizing can be
    // done to a hidden window; SDL would show it to restore it.
    FReportedState = State;
    FStateOnShow.reset();
    const Uint32 flags = SDL_GetWindowFlags(FWindow);
    if (State == THostWindowState::Maximized)
      SDL_MaximizeWindow(FWindow);
    else if (State == THostWindowState::Minimized || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
      FStateOnShow = State;
    return;
  }
  switch (State) {
    case THostWindowState::Minimized: SDL_MinimizeWindow(FWindow); break;
    case THostWindowState::Maximized: SDL_MaximizeWindow(FWindow); break;
    case THostWindowState::Normal: SDL_RestoreWindow(FWindow); break;
  }
}

THostWindowState TSdlWindow::State() const {
  // X11 has one way to take a window off the screen, and SDL takes every
  // such window for minimized. A hidden window keeps the state it had.
  if (!FShown) return FReportedState;
  const Uint32 flags = FWindow ? SDL_GetWindowFlags(FWindow) : 0;
  if (flags & SDL_WINDOW_MINIMIZED) return THostWindowState::Minimized;
  if (flags & SDL_WINDOW_MAXIMIZED) return THostWindowState::Maximized;
  return THostWindowState::Normal;
}

void TSdlWindow::Present(const TBitmap& Frame, const std::vector<TRect>& Changed) {
  if (!FWindow || Frame.Width() <= 0 || Frame.Height() <= 0) return;
  // The window's surface is memory the window system shares with us (X11
  // shared-memory images where available); SDL remakes it after a resize.
  SDL_Surface* surface = SDL_GetWindowSurface(FWindow);
  if (!surface) throw Exception("Cannot draw into the window: " + SdlError());
  // A frame composed for the old size may arrive while the window is being
  // resized; the part both have in common is shown. A surface that has not
  // had a frame yet takes all of it, and otherwise only what changed goes
  // over and on to the screen.
  const TRect common{0, 0, std::min(Frame.Width(), surface->w), std::min(Frame.Height(), surface->h)};
  const bool fresh = surface != FPresentedSurface || surface->w != FPresentedWidth || surface->h != FPresentedHeight;
  std::vector<SDL_Rect> areas;
  auto add = [&](const TRect& Area) {
    if (!Area.IsEmpty()) areas.push_back({Area.Left, Area.Top, Area.Width(), Area.Height()});
  };
  if (fresh)
    add(common);
  else
    for (const TRect& changed : Changed) add(changed.Intersect(common));
  if (areas.empty()) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const Uint32 target = surface->format->format;
  const bool wide = Frame.BitsPerPixel() == 32;
  const int bytesPerPixel = wide ? 4 : 3;
  // Rows of blue, green, red and a fourth byte are what an X11 true-colour
  // window stores, so a 32-bit frame goes over row by row. Premultiplied
  // pixels shown without a compositor are exactly the frame over black.
  const bool rowCopy = wide && (target == SDL_PIXELFORMAT_RGB888 || target == SDL_PIXELFORMAT_ARGB8888) &&
                       SDL_BYTEORDER == SDL_LIL_ENDIAN;
  for (const SDL_Rect& area : areas) {
    const uint8_t* source = Frame.ScanLine(area.y) + static_cast<size_t>(area.x) * bytesPerPixel;
    uint8_t* destination = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(area.y) * surface->pitch +
                           static_cast<size_t>(area.x) * surface->format->BytesPerPixel;
    if (rowCopy) {
      for (int y = 0; y < area.h; ++y)
        std::memcpy(destination + static_cast<size_t>(y) * surface->pitch,
                    source + static_cast<ptrdiff_t>(y) * Frame.BytesPerScanLine(), static_cast<size_t>(area.w) * 4);
    } else {
      SDL_ConvertPixels(area.w, area.h, wide ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_BGR24, source,
                        Frame.BytesPerScanLine(), target, destination, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(FWindow, areas.data(), static_cast<int>(areas.size()));
  FPresentedSurface = surface;
  FPresentedWidth = surface->w;
  FPresentedHeight = surface->h;
}

void TSdlWindow::SetCursor(TCursor Cursor) {
  FCursor = Cursor;
  if (FWindow && SDL_GetMouseFocus() == FWindow) ApplyCursor();
}

void TSdlWindow::ApplyCursor() {
  // SDL has one cursor for all windows; each window's own is put in place
  // when the pointer enters it.
  if (FHost)
    if (SDL_Cursor* cursor = FHost->SystemCursor(FCursor)) SDL_SetCursor(cursor);
}

void TSdlWindow::SetMouseCapture(bool Value) {
  if (!FWindow || Value == FCaptured) return;
  // SDL captures the pointer by itself while a button is held over a
  // window; this extends that to captures the toolkit asks for. SDL
  // refuses while no window of ours has the keyboard, and then the
  // automatic capture is all there is.
  FCaptured = SDL_CaptureMouse(Value ? SDL_TRUE : SDL_FALSE) == 0 && Value;
}

void TSdlWindow::UpdateHitTest() {
  if (!FWindow) return;
  const bool own = !FDecorated && !FPopup;
  SDL_SetWindowHitTest(FWindow, own ? &TSdlWindow::HitTest : nullptr, own ? this : nullptr);
}

SDL_HitTestResult TSdlWindow::HitTest(SDL_Window*, const SDL_Point* Point, void* Data) {
  auto* self = static_cast<TSdlWindow*>(Data);
  if (!self->FHost) return SDL_HITTEST_NORMAL;
  // This runs inside SDL: nothing may unwind through it, and the handler
  // must not pump the queue SDL is filling.
  TSdlHost::TCallbackScope scope(*self->FHost);
  try {
    return SdlHitTestResult(self->FEvents.HostHitTest(Point->x, Point->y));
  } catch (...) {
    Application().HandleException(nullptr);
    return SDL_HITTEST_NORMAL;
  }
}

void TSdlWindow::CheckPixelsPerInch() {
  if (!FWindow || !FHost) return;
  const int dpi = FHost->PixelsPerInch(SDL_GetWindowDisplayIndex(FWindow));
  if (dpi == FPixelsPerInch) return;
  FPixelsPerInch = dpi;
  FEvents.HostDpiChanged(dpi);
}

void TSdlWindow::Handle(const SDL_Event& Event) {
  const TShiftState shift = FHost->Shift();
  switch (Event.type) {
    case SDL_WINDOWEVENT:
      HandleWindowEvent(Event.window);
      break;
    case SDL_MOUSEMOTION:
      FEvents.HostMouseMove(Event.motion.x, Event.motion.y, shift);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (auto button = SdlMouseButton(Event.button.button))
        FEvents.HostMouseDown(*button, Event.button.x, Event.button.y, shift, std::max<int>(1, Event.button.clicks));
      break;
    case SDL_MOUSEBUTTONUP:
      if (auto button = SdlMouseButton(Event.button.button))
        FEvents.HostMouseUp(*button, Event.button.x, Event.button.y, shift);
      break;
    case SDL_MOUSEWHEEL: {
      float notches = Event.wheel.preciseY;
      if (Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // Touchpads scroll in fractions of a notch; the toolkit counts 120 to
      // a notch, so fractions survive as smaller deltas.
      const int delta = static_cast<int>(std::lround(notches * 120.0f));
      if (delta != 0) FEvents.HostMouseWheel(delta, Event.wheel.mouseX, Event.wheel.mouseY, shift);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const TKey key = SdlKeyCode(Event.key.keysym)) {
        if (Event.type == SDL_KEYDOWN)
          FEvents.HostKeyDown(key, shift);
        else
          FEvents.HostKeyUp(key, shift);
      }
      break;
    case SDL_TEXTINPUT:
      FEvents.HostTextInput(Event.text.text);
      break;
    default:
      break;
  }
}

bool TSdlWindow::ReportState() {
  const THostWindowState state = State();
  if (state == FReportedState) return true;
  FReportedState = state;
  const std::shared_ptr<bool> alive = FAlive;
  FEvents.HostStateChanged(state);
  return *alive;
}

void TSdlWindow::HandleWindowEvent(const SDL_WindowEvent& Event) {
  // SDL reports a change of state only when the window system makes it: it
  // notes the state of SetState at once and stays silent when the window
  // system follows. The state is therefore compared on every window event,
  // and reported before the move or resize that comes with it, so that the
  // handler of the new size knows the new state already.
  if (!ReportState()) return;
  const std::shared_ptr<bool> alive = FAlive;
  const bool placed = Place();
  if (!*alive) return;
  switch (Event.event) {
    case SDL_WINDOWEVENT_EXPOSED: FEvents.HostExposed(); break;
    case SDL_WINDOWEVENT_MOVED:
      // The window manager giving a hidden window back at its frame's place
      // is no move of the client area, nor is the place the window is being
      // moved away from.
      if (!placed && (FShown || !FPlacement)) {
        // The event may have waited in the queue behind a move of ours
        // (Place): the window's position now is the one to tell.
        int x = 0, y = 0;
        SDL_GetWindowPosition(FWindow, &x, &y);
        FEvents.HostMoved(x, y);
      }
      break;
    // SDL reports every size change here, ours and the user's alike (and
    // the user's also as RESIZED just before, which would be a duplicate).
    case SDL_WINDOWEVENT_SIZE_CHANGED: FEvents.HostResized(Event.data1, Event.data2); break;
    case SDL_WINDOWEVENT_ENTER: ApplyCursor(); break;
    case SDL_WINDOWEVENT_LEAVE: FEvents.HostMouseLeave(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: FEvents.HostActivated(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: FEvents.HostActivated(false); break;
    case SDL_WINDOWEVENT_CLOSE: FEvents.HostCloseRequested(); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: CheckPixelsPerInch(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Host

TSdlHost::TSdlHost() {
  if (HostAlive.exchange(true))
    throw Exception("Another SDL window host is still in use; free it before creating a new one");
  SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = SdlError();
    SDL_Quit();
    HostAlive = false;
    throw Exception("Cannot open a display for the program's windows (" + reason +
                    "); is DISPLAY or WAYLAND_DISPLAY set to a running session?");
  }
  Uint32 wakeType = SDL_RegisterEvents(1);
  if (wakeType == static_cast<Uint32>(-1)) wakeType = SDL_USEREVENT;
  FWakeWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  FSource = std::make_unique<TSdlEventSource>(*this, wakeType, FWakeWindow);
  FModifiers = static_cast<Uint16>(SDL_GetModState());
  // The desktop announces a new scale factor by rewriting the X resources.
  // SDL passes the window system's events on only when asked to, and then
  // all of them; the watch starts before the first read so that a change in
  // between is not missed.
  if (SdlX11WatchResources(FWakeWindow)) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  ReadResources();
  SdlX11SurviveVanishedWindows();
  FScreenCapture = std::make_shared<TSdlScreenCapture>(FWakeWindow);
  SetScreenCapture(FScreenCapture);
}

TSdlHost::~TSdlHost() {
  // Captures end with the connection they read through.
  if (ScreenCaptureBackend() == FScreenCapture) SetScreenCapture(nullptr);
  // Windows whose owners still hold them become empty shells.
  const auto windows = FWindows;
  FWindows.clear();
  for (auto& [id, window] : windows) window->Detach();
  for (SDL_Cursor*& cursor : FCursors)
    if (cursor) SDL_FreeCursor(cursor);
  if (FWakeWindow) SDL_DestroyWindow(FWakeWindow);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  HostAlive = false;
}

std::unique_ptr<IHostWindow> TSdlHost::CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) {
  return std::make_unique<TSdlWindow>(*this, Events, Options);
}

std::vector<TMonitor> TSdlHost::Monitors() {
  std::vector<TMonitor> monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
    TMonitor monitor;
    monitor.Bounds = TRect::FromBounds(bounds.x, bounds.y, bounds.w, bounds.h);
    monitor.WorkArea = TRect::FromBounds(usable.x, usable.y, usable.w, usable.h);
    monitor.PixelsPerInch = PixelsPerInch(i);
    // SDL lists the primary display first.
    monitor.Primary = i == 0;
    monitors.push_back(monitor);
  }
  return monitors;
}

TPoint TSdlHost::CursorPos() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return {x, y};
}

SDL_Cursor* TSdlHost::SystemCursor(TCursor Cursor) {
  const SDL_SystemCursor id = SdlSystemCursor(Cursor);
  SDL_Cursor*& cursor = FCursors[id];
  if (!cursor) cursor = SDL_CreateSystemCursor(id);
  return cursor;
}

TSdlWindow* TSdlHost::Find(Uint32 Id) const {
  auto it = FWindows.find(Id);
  return it == FWindows.end() ? nullptr : it->second;
}

void TSdlHost::TrackInput(const SDL_Event& Event) {
  switch (Event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      FModifiers = Event.key.keysym.mod;
      break;
    case SDL_MOUSEMOTION:
      FButtons = Event.motion.state;
      break;
    case SDL_MOUSEBUTTONDOWN:
      FButtons |= SDL_BUTTON(Event.button.button);
      break;
    case SDL_MOUSEBUTTONUP:
      FButtons &= ~SDL_BUTTON(Event.button.button);
      break;
    case SDL_WINDOWEVENT:
      // Keys pressed or released while another program had the keyboard
      // leave no events of ours behind.
      if (Event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FModifiers = static_cast<Uint16>(SDL_GetModState());
      break;
    default:
      break;
  }
}

bool TSdlHost::ReadResources() {
  const std::optional<int> dpi = XftDpiFromResources(SdlX11Resources(FWakeWindow));
  if (dpi == FResourceDpi) return false;
  FResourceDpi = dpi;
  return true;
}

bool TSdlHost::CheckPixelsPerInch() {
  // A handler may free windows, so each is looked up again in turn.
  std::vector<Uint32> ids;
  for (const auto& [windowId, window] : FWindows) ids.push_back(windowId);
  for (Uint32 windowId : ids)
    if (TSdlWindow* window = Find(windowId)) window->CheckPixelsPerInch();
  return !ids.empty();
}

bool TSdlHost::Dispatch(const SDL_Event& Event) {
  TrackInput(Event);
  Uint32 id = 0;
  switch (Event.type) {
    case SDL_WINDOWEVENT: id = Event.window.windowID; break;
    case SDL_MOUSEMOTION: id = Event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = Event.button.windowID; break;
    case SDL_MOUSEWHEEL: id = Event.wheel.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = Event.key.windowID; break;
    case SDL_TEXTINPUT: id = Event.text.windowID; break;
    case SDL_QUIT:
      // SDL turns an interrupt or a request to terminate (Ctrl+C, a
      // session ending, kill) into this: the program ends as when its main
      // window closes, freeing its forms and saving what they save.
      Application().Terminate();
      return true;
    case SDL_DISPLAYEVENT:
      // A display came, went or turned: every window checks its resolution.
      return CheckPixelsPerInch();
    case SDL_SYSWMEVENT:
      // Every event of the window system comes this way as well; only a new
      // resource database matters here, and only when it names another
      // scale factor (desktops rewrite it for many other reasons).
      return SdlX11ResourcesChanged(Event.syswm.msg) && ReadResources() && CheckPixelsPerInch();
    default:
      return false;
  }
  // Events of a window freed since they were queued find nobody.
  TSdlWindow* window = Find(id);
  if (!window) return false;
  window->Handle(Event);
  return true;
}

}  // namespace

bool SdlDisplayAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  return true;
}

void PrepareSdlHost() { SetOwnEnvironmentVariable("XCOMPOSEFILE", "/dev/null"); }

std::unique_ptr<IHost> CreateSdlHost() { return std::make_unique<TSdlHost>(); }
