#pragma once
// The few things the SDL host does with X11 directly because SDL2 offers no
// call for them, or none that is safe. Each does nothing (or reports that it
// cannot serve) when the window system is not X11.

#include <SDL.h>

#include <string>

#include "platform/core/Types.h"
#include "platform/graphics/RawImage.h"

// Asks the window manager not to give Window the focus when it is mapped
// next (NoFocus true), or lifts that request again. Window managers that
// follow the desktop conventions read it when they take the window on.
void SdlX11SetNoFocusOnMap(SDL_Window* Window, bool NoFocus);

// Takes Window off the screen and out of the window manager's hands, as a
// hide does, also when it is minimized (which SDL takes for hidden already).
// False when the window system is not X11.
bool SdlX11Withdraw(SDL_Window* Window);

// Whether a compositing manager runs on the screen of Window (any window of
// the connection): it owns that screen's _NET_WM_CM_Sn selection. False
// when the window system is not X11.
bool SdlX11Compositing(SDL_Window* Window);

// The identifier of a true-colour visual with an alpha channel (32 bits
// deep) on the screen of Window, written as SDL's visual hint takes it;
// empty when the screen has none or the window system is not X11.
std::string SdlX11AlphaVisual(SDL_Window* Window);

// Whether Window was made with a visual that has an alpha channel.
bool SdlX11HasAlphaVisual(SDL_Window* Window);

// Has the window system tell the program when the display's resource
// database changes (the RESOURCE_MANAGER property of the first screen's
// root window, which desktops rewrite when the user picks another scale
// factor). The news arrives as events SDL passes on as they are (see
// SdlX11ResourcesChanged), so SDL must be told to pass those on. False when
// the window system is not X11.
bool SdlX11WatchResources(SDL_Window* Window);

// Makes errors about a window or drawable that no longer exists harmless.
// Requests about windows race with the window manager and other programs
// destroying theirs (SDL translates coordinates against the frame a window
// manager may just have dropped); Xlib's default answer to such an error is
// to end the program. Other errors go to the handler in place before.
void SdlX11SurviveVanishedWindows();

// Whether Message, an event of the window system that SDL passed on, says
// that the display's resource database changed.
bool SdlX11ResourcesChanged(const SDL_SysWMmsg* Message);

// The resource database of the display of Window as text, as it is now.
// Xlib's own copy is the one read when the connection was opened; this one
// is read again on every call. Empty when there is none, or the window
// system is not X11.
std::string SdlX11Resources(SDL_Window* Window);

// The pixels of Area (root coordinates) of the screen Window is on, as the
// screen shows them, opaque; parts of Area beyond the screen are black.
// False when nothing can be read or the window system is not X11.
bool SdlX11CaptureScreen(SDL_Window* Window, const TRect& Area, TRawImage& Into);

// The desktop's background on the screen of Window: the viewable window of
// the desktop type when the desktop has one, else the picture the root
// window shows (the pixmap that the programs setting a wallpaper name in
// _XROOTPMAP_ID or ESETROOT_PMAP_ID). False when neither can be read.
bool SdlX11CaptureDesktopBackground(SDL_Window* Window, TRawImage& Into);

// Sleeps until the X server has sent something, Wake is called or a timeout
// passes. SDL's own wait wakes itself by sending an X event to one of our
// windows over a second connection; the server may handle that after the
// window is gone, and the error ends the process. This waiter wakes through
// a counter of its own instead and needs no window.
class TSdlX11Waiter {
 public:
  // Waits on the connection Window belongs to; not usable when Window is
  // not an X11 window.
  explicit TSdlX11Waiter(SDL_Window* Window);
  ~TSdlX11Waiter();
  TSdlX11Waiter(const TSdlX11Waiter&) = delete;
  TSdlX11Waiter& operator=(const TSdlX11Waiter&) = delete;

  bool Usable() const { return FConnection >= 0 && FWake >= 0; }
  // Consumes the Wakes that came since the last call; true when there was any.
  bool TakeWake();
  // Blocks until the connection can be read, a Wake comes, or TimeoutMs
  // passes (-1: no limit). Whatever was buffered already must have been
  // read (SDL_PumpEvents) just before: only new data ends the sleep.
  void Sleep(int TimeoutMs);
  // Callable from any thread.
  void Wake();

 private:
  int FConnection = -1;
  int FWake = -1;
};
