#pragma once

#include <SDL.h>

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
