#pragma once
// The window host that opens real windows through SDL2: top-level windows,
// their input, cursors, opacity and hit testing for windows that draw their
// own title bar. Its event source is what the message loop sleeps on.

#include <memory>

#include "platform/ui/Host.h"

// Whether SDL can open a display here (an X11 or Wayland session it can
// reach). Cheap enough to call before deciding on a host.
bool SdlDisplayAvailable();

// A host on the display SDL opens. Raises Exception with SDL's reason when no
// display can be opened, or when another SDL host is still alive: SDL's event
// queue is process-wide, so two hosts would take each other's events.
std::unique_ptr<IHost> CreateSdlHost();
