#pragma once
// The window host that opens real windows through SDL2: top-level windows,
// their input, cursors, opacity and hit testing for windows that draw their
// own title bar. Its event source is what the message loop sleeps on.

#include <memory>

#include "platform/ui/Host.h"

// Whether SDL can open a display here (an X11 or Wayland session it can
// reach). Cheap enough to call before deciding on a host.
bool SdlDisplayAvailable();

// Settles, first thing in a program's main and before any thread starts,
// what opening the display reads from the environment: Xlib's input method
// reads the locale's whole compose table when SDL opens the display (a
// quarter of a small window's start), and this program takes no typed text
// that composing would serve, so it is given an empty table; the programs it
// starts get the user's setting back. A table the user named is kept.
void PrepareSdlHost();

// A host on the display SDL opens. Raises Exception with SDL's reason when no
// display can be opened, or when another SDL host is still alive: SDL's event
// queue is process-wide, so two hosts would take each other's events.
std::unique_ptr<IHost> CreateSdlHost();
