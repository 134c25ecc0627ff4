// The SVG renderer: draws the vector images the program reads (application
// icons, wallpapers, pictures in stored forms) in a process of its own. The
// system's SVG library ends the whole process on some hostile documents
// (text at a size it cannot lay out aborts it); here that ends only this
// process, and the program reports the picture as one it cannot draw.
//
// Started by the program with one end of a socket as its standard input
// and output; not meant to be run by hand.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/graphics/pixbuf/SvgRenderServer.h"

namespace {

// The largest picture the program takes (16384 pixels square) needs about
// 1 GiB for its pixels and as much again for the library's own copy; more
// than this is a document making the library run away.
constexpr rlim_t MaxAddressSpace = rlim_t{6} << 30;

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  auto idle = std::chrono::milliseconds(30000);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--idle-ms=")) {
      idle = std::chrono::milliseconds(std::strtol(argv[i] + 10, nullptr, 10));
    } else {
      std::fprintf(stderr, "svg-render: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  // A program that went away leaves a closed socket: writing to it must
  // fail rather than end this process by a signal in the middle of a write.
  signal(SIGPIPE, SIG_IGN);
  // The sanitizers reserve far more address space than they use.
  if (!Sanitized()) {
    const rlimit limit{MaxAddressSpace, MaxAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
  }
  const int code = pixbuf::ServeSvgRendering(STDIN_FILENO, STDOUT_FILENO, idle);
  // Ended without the exit handlers: the process holds nothing to save,
  // and what the system's libraries lost while drawing (Pango loses the
  // fonts it failed to make) goes back with the process instead of being
  // reported as this program's leak by a leak-checking build.
  std::fflush(stderr);
  _exit(code);
}
