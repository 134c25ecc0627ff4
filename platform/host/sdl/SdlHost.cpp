#include "platform/host/sdl/SdlHost.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/host/sdl/SdlHostImpl.h"
#include "platform/host/sdl/SdlX11Resources.h"
#include "platform/host/sdl/SdlX11Window.h"
#include "platform/host/sdl/XResourceDpi.h"
#include "platform/os/Shell.h"

namespace {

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

}  // namespace

int TSdlHost::PixelsPerInch(int DisplayIndex) const {
  return FResourceDpi ? *FResourceDpi : DisplayPixelsPerInch(DisplayIndex);
}

std::string TSdlHost::LastError() {
  const char* error = SDL_GetError();
  return error && *error ? error : "unknown reason";
}

TSdlHost::TSdlHost() {
  if (HostAlive.exchange(true))
    throw Exception("Another SDL window host is still in use; free it before creating a new one");
  SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = LastError();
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
  // The source hands the signals it watched back to SDL, which takes its
  // handlers away when it quits.
  FSource.reset();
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
