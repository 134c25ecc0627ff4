#include "platform/host/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/host/sdl/SdlHostImpl.h"
#include "platform/host/sdl/SdlInput.h"
#include "platform/host/sdl/SdlX11Window.h"

namespace {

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

}  // namespace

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
  if (!FWindow) throw Exception("Cannot create the window \"" + Options.Caption + "\": " + TSdlHost::LastError());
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
  if (!surface) throw Exception("Cannot draw into the window: " + TSdlHost::LastError());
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
