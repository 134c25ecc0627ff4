#include "platform/host/sdl/SdlX11Waiter.h"

#if defined(__linux__)
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>

#include "platform/host/sdl/SdlX11Connection.h"

TSdlX11Waiter::TSdlX11Waiter(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
  if (Display* display = X11Display(Window)) {
    FConnection = ConnectionNumber(display);
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
#else
  (void)Window;
#endif
}

TSdlX11Waiter::~TSdlX11Waiter() {
#if defined(__linux__)
  if (FWake >= 0) close(FWake);
#endif
}

bool TSdlX11Waiter::TakeWake() {
#if defined(__linux__)
  uint64_t count = 0;
  return FWake >= 0 && read(FWake, &count, sizeof count) == sizeof count && count > 0;
#else
  return false;
#endif
}

void TSdlX11Waiter::Sleep(int TimeoutMs) {
#if defined(__linux__)
  if (!Usable()) return;
  pollfd fds[2] = {{FConnection, POLLIN, 0}, {FWake, POLLIN, 0}};
  // An interrupted sleep simply ends early; the loop looks and waits again.
  poll(fds, 2, TimeoutMs < 0 ? -1 : TimeoutMs);
#else
  (void)TimeoutMs;
#endif
}

void TSdlX11Waiter::Wake() {
#if defined(__linux__)
  if (FWake < 0) return;
  const uint64_t one = 1;
  // The counter only fails to take more when it is near overflowing, and
  // then a Wake is pending anyway.
  while (write(FWake, &one, sizeof one) < 0 && errno == EINTR) {
  }
#endif
}
