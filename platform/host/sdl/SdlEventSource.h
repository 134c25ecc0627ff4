#pragma once
// The SDL window host's event source: what the message loop sleeps on and
// wakes through.

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/core/Application.h"
#include "platform/host/sdl/SdlX11Waiter.h"

class TSdlHost;

// The message loop's view of SDL's event queue. Pump hands the queued events
// to their windows. On X11, Wait sleeps on the server connection and Wake
// counts up a counter of our own (see TSdlX11Waiter for why not SDL's wait).
// Elsewhere Wait sleeps in SDL until an event is queued, and Wake queues an
// event of our own type that Pump and Wait discard.
class TSdlEventSource final : public IEventSource {
 public:
  TSdlEventSource(TSdlHost& Host, Uint32 WakeType, SDL_Window* AnyWindow)
      : FHost(Host), FWakeType(WakeType), FX11(AnyWindow) {}

  bool Pump() override;
  void Wait(int64_t TimeoutMs) override;
  void Wake() override;

 private:
  void WaitInSdl(int64_t TimeoutMs);

  TSdlHost& FHost;
  const Uint32 FWakeType;
  TSdlX11Waiter FX11;
  // A Wake that no Wait has answered yet. It makes the next Wait return at
  // once even when Pump has already taken the wake event off the queue.
  std::atomic<bool> FSignalled{false};
  // A wake event is in the queue, so further Wakes need not add another:
  // a thread posting many calls must not fill SDL's queue.
  std::atomic<bool> FWakeQueued{false};
};
