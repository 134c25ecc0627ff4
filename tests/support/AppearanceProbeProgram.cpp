// Runs the desktop appearance watcher in a process of its own, for tests
// whose conditions are process-wide (no session bus at all, the settings
// store the process opened first, what ends up on standard error). Prints
//   start MS READING      once Start returned, MS its duration
//   change READING        for every OnChange
//   stopped MS            once the watcher was destroyed, MS its duration
// where READING is "SCHEME ACCENT SOURCE" as TAppearanceProbe reads it.
// Ends, destroying the watcher first, when descriptor 3 is closed.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/core/Application.h"
#include "platform/os/DesktopAppearance.h"

namespace {

constexpr int CommandFd = 3;

std::string Text(const TDesktopAppearance& Reading) {
  std::string text;
  switch (Reading.ColorScheme) {
    case TColorSchemePreference::NoPreference:
      text = "none";
      break;
    case TColorSchemePreference::PreferDark:
      text = "dark";
      break;
    case TColorSchemePreference::PreferLight:
      text = "light";
      break;
  }
  char accent[16] = "-";
  if (Reading.Accent) std::snprintf(accent, sizeof accent, "%06x", static_cast<unsigned>(*Reading.Accent));
  text += std::string(" ") + accent + " ";
  switch (Reading.Source) {
    case TAppearanceSource::None:
      return text + "none";
    case TAppearanceSource::Portal:
      return text + "portal";
    case TAppearanceSource::GSettings:
      return text + "gsettings";
  }
  return text;
}

double Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

}  // namespace

int main() {
  // The end of the commands ends the program, through its message loop.
  std::thread commands([] {
    char buffer[64];
    while (read(CommandFd, buffer, sizeof buffer) > 0) {
    }
    // Posted rather than called, so that it also ends a loop that has not
    // started yet (Run clears an earlier Terminate).
    Application().Post([] { Application().Terminate(); });
  });
  auto begin = std::chrono::steady_clock::now();
  auto watcher = TDesktopAppearanceWatcher::Start([](const TDesktopAppearance& Reading) {
    std::printf("change %s\n", Text(Reading).c_str());
    std::fflush(stdout);
  });
  std::printf("start %.1f %s\n", Since(begin), Text(watcher->Current()).c_str());
  std::fflush(stdout);
  Application().Run();
  begin = std::chrono::steady_clock::now();
  watcher.reset();
  std::printf("stopped %.1f\n", Since(begin));
  std::fflush(stdout);
  commands.join();
  return 0;
}
