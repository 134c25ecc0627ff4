#include "platform/host/sdl/SdlEventSource.h"

#include <algorithm>
#include <climits>

#include "platform/host/sdl/SdlHostImpl.h"

namespace {

// Timeouts beyond what SDL and poll take are as good as none.
int ClampTimeout(int64_t TimeoutMs) {
  return TimeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(TimeoutMs, INT_MAX));
}

}  // namespace

bool TSdlEventSource::Pump() {
  if (FHost.InCallback()) return false;
  // Reading the window system when it sent nothing costs system calls for
  // nothing, on every pass of the loop (after every timer). Events already
  // in SDL's queue (pushed by SDL itself, or left by an earlier pass) are
  // handled all the same.
  if (FX11.Usable()) {
    if (!FX11.NeedsPump() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return false;
    FX11.Pumping();
  }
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

void TSdlEventSource::Wait(int64_t TimeoutMs) {
  if (FHost.InCallback()) return;
  if (!FX11.Usable()) {
    WaitInSdl(TimeoutMs);
    return;
  }
  if (FX11.TakeWake() || TimeoutMs == 0) return;
  // What the connection has buffered already would not wake the sleep, so
  // it is read first when anything can be there; whatever turns into
  // events is left for Pump.
  if (FX11.NeedsPump()) {
    FX11.Pumping();
    SDL_PumpEvents();
  }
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
