#pragma once
// The display's resource database (the desktop's scale factor lives there),
// read from the X server and watched for changes.

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

// Has the window system tell the program when the display's resource
// database changes (the RESOURCE_MANAGER property of the first screen's
// root window, which desktops rewrite when the user picks another scale
// factor). The news arrives as events SDL passes on as they are (see
// SdlX11ResourcesChanged), so SDL must be told to pass those on. False when
// the window system is not X11.
bool SdlX11WatchResources(SDL_Window* Window);

// Whether Message, an event of the window system that SDL passed on, says
// that the display's resource database changed.
bool SdlX11ResourcesChanged(const SDL_SysWMmsg* Message);

// The resource database of the display of Window as text, as it is now.
// Xlib's own copy is the one read when the connection was opened; this one
// is read again on every call. Empty when there is none, or the window
// system is not X11.
std::string SdlX11Resources(SDL_Window* Window);
