#pragma once

#include <SDL.h>

#include <atomic>

// Sleeps until the X server has sent something, Wake is called or a timeout
// passes. SDL's own wait wakes itself by sending an X event to one of our
// windows over a second connection; the server may handle that after the
// window is gone, and the error ends the process. This waiter wakes through
// a counter of its own instead and needs no window.
//
// It also tells when SDL needs to read the connection at all. Reading it
// when nothing came is a failed system call or several per loop pass, and
// an idle window passes the loop ten times a second for its timers.
class TSdlX11Waiter {
 public:
  // Waits on the connection Window belongs to; not usable when Window is
  // not an X11 window.
  explicit TSdlX11Waiter(SDL_Window* Window);
  ~TSdlX11Waiter();
  TSdlX11Waiter(const TSdlX11Waiter&) = delete;
  TSdlX11Waiter& operator=(const TSdlX11Waiter&) = delete;

  bool Usable() const { return FConnection >= 0 && FWake >= 0; }
  // Whether SDL may find something when it reads the window system now:
  // the connection was readable when the last sleep ended (or the sleep was
  // cut short), the program has sent requests since SDL last read (their
  // replies can carry events along into Xlib's queue, where the
  // connection's readiness no longer shows them), or a signal came that SDL
  // turns into an event when it reads (an interrupt or a terminate request).
  bool NeedsPump() const;
  // Called just before SDL reads the connection: what came until now is
  // then SDL's, and only what comes after makes NeedsPump true again.
  void Pumping();
  // Consumes the Wakes that came since the last call; true when there was any.
  bool TakeWake();
  // Blocks until the connection can be read, a Wake comes, or TimeoutMs
  // passes (-1: no limit). Whatever was buffered already must have been
  // read (SDL_PumpEvents, when NeedsPump says so) just before: only new
  // data ends the sleep.
  void Sleep(int TimeoutMs);
  // Callable from any thread.
  void Wake();

 private:
  void* FDisplay = nullptr;  // Xlib's Display, kept untyped to keep X11's headers out of this one
  int FConnection = -1;
  int FWake = -1;
  // Until the first sleep says otherwise, anything may be waiting.
  bool FReadable = true;
  unsigned long FPumpedRequest = 0;
  // A Wake has written to the counter and no TakeWake has read it yet; lets
  // TakeWake skip the read when nothing was written.
  std::atomic<bool> FWakePending{false};
};
