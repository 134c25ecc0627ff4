#pragma once
// What the SDL host asks of X11 about its windows that SDL2 offers no call
// for: the window manager's hints (no focus on map, withdrawing), whether
// the screen is composited and has an alpha visual, and surviving errors
// about windows that vanished. Each does nothing (or says it cannot) when
// the window system is not X11.

#include <SDL.h>

#include <string>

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

// Makes errors about a window or drawable that no longer exists harmless.
// Requests about windows race with the window manager and other programs
// destroying theirs (SDL translates coordinates against the frame a window
// manager may just have dropped); Xlib's default answer to such an error is
// to end the program. Other errors go to the handler in place before.
void SdlX11SurviveVanishedWindows();
