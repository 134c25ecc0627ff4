#include "platform/host/sdl/SdlX11Waiter.h"

#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>

#include "platform/host/sdl/SdlX11Connection.h"

namespace {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
// SDL answers an interrupt or a terminate request only when it reads its
// events next: its handler sets a flag that the next read turns into a quit
// event. A loop that reads only when the connection has data would then
// leave the signal unanswered, so a handler of ours runs after SDL's, notes
// the signal and wakes the sleep. SDL puts its handler back from inside it
// (plain signal()), so ours puts itself back in turn.
std::atomic<bool> SignalCame{false};
std::atomic<int> SignalWakeFd{-1};
constexpr int WatchedSignals[] = {SIGINT, SIGTERM};
struct sigaction Previous[2];

void OnSignal(int Signal) {
  const int saved = errno;
  for (size_t i = 0; i < 2; ++i) {
    if (WatchedSignals[i] != Signal) continue;
    const struct sigaction& before = Previous[i];
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN)
      before.sa_handler(Signal);
    struct sigaction self {};
    self.sa_handler = OnSignal;
    sigemptyset(&self.sa_mask);
    sigaction(Signal, &self, nullptr);
  }
  SignalCame.store(true);
  const int fd = SignalWakeFd.load();
  const uint64_t one = 1;
  if (fd >= 0) (void)!write(fd, &one, sizeof one);
  errno = saved;
}

// Only SDL's own handlers are followed: a handler the program installed
// itself, or a signal left at its default (SDL told not to handle them),
// stays as it was.
void WatchSignals(int WakeFd) {
  SignalWakeFd.store(WakeFd);
  for (size_t i = 0; i < 2; ++i) {
    struct sigaction current {};
    if (sigaction(WatchedSignals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN ||
        current.sa_handler == OnSignal)
      continue;
    Previous[i] = current;
    struct sigaction self {};
    self.sa_handler = OnSignal;
    sigemptyset(&self.sa_mask);
    sigaction(WatchedSignals[i], &self, nullptr);
  }
}

void UnwatchSignals() {
  SignalWakeFd.store(-1);
  for (size_t i = 0; i < 2; ++i) {
    struct sigaction current {};
    if (sigaction(WatchedSignals[i], nullptr, &current) == 0 && current.sa_handler == OnSignal &&
        !(current.sa_flags & SA_SIGINFO))
      sigaction(WatchedSignals[i], &Previous[i], nullptr);
    Previous[i] = {};
  }
}
#endif

}  // namespace

TSdlX11Waiter::TSdlX11Waiter(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
  if (Display* display = X11Display(Window)) {
    FDisplay = display;
    FConnection = ConnectionNumber(display);
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FWake >= 0) WatchSignals(FWake);
  }
#else
  (void)Window;
#endif
}

TSdlX11Waiter::~TSdlX11Waiter() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
  if (FWake >= 0) UnwatchSignals();
#endif
#if defined(__linux__)
  if (FWake >= 0) close(FWake);
#endif
}

bool TSdlX11Waiter::NeedsPump() const {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
  if (!Usable()) return true;
  // The number the next request will get counts every request sent through
  // Xlib, SDL's and ours alike, without talking to the server.
  return FReadable || SignalCame.load() || XNextRequest(static_cast<Display*>(FDisplay)) != FPumpedRequest;
#else
  return true;
#endif
}

void TSdlX11Waiter::Pumping() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
  if (!Usable()) return;
  FReadable = false;
  SignalCame.store(false);
  FPumpedRequest = XNextRequest(static_cast<Display*>(FDisplay));
#endif
}

bool TSdlX11Waiter::TakeWake() {
#if defined(__linux__)
  if (FWake < 0 || !FWakePending.exchange(false)) return false;
  // The Wake that set the flag may not have written yet; its write then
  // ends the next sleep at once, which reads it there.
  uint64_t count = 0;
  (void)!read(FWake, &count, sizeof count);
  return true;
#else
  return false;
#endif
}

void TSdlX11Waiter::Sleep(int TimeoutMs) {
#if defined(__linux__)
  if (!Usable()) return;
  pollfd fds[2] = {{FConnection, POLLIN, 0}, {FWake, POLLIN, 0}};
  // An interrupted sleep simply ends early; the loop looks and waits again,
  // and SDL reads then, in case the interruption was a signal it answers.
  const int ready = poll(fds, 2, TimeoutMs < 0 ? -1 : TimeoutMs);
  if (ready < 0) {
    FReadable = true;
    return;
  }
  if (fds[0].revents) FReadable = true;
  if (fds[1].revents) {
    // The counter is emptied here, whoever wrote it (a Wake or a signal).
    uint64_t count = 0;
    (void)!read(FWake, &count, sizeof count);
    FWakePending.store(false);
  }
#else
  (void)TimeoutMs;
#endif
}

void TSdlX11Waiter::Wake() {
#if defined(__linux__)
  if (FWake < 0) return;
  FWakePending.store(true);
  const uint64_t one = 1;
  // The counter only fails to take more when it is near overflowing, and
  // then a Wake is pending anyway.
  while (write(FWake, &one, sizeof one) < 0 && errno == EINTR) {
  }
#endif
}
