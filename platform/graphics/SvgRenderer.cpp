#include "platform/graphics/SvgRenderer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/SvgRenderProtocol.h"

extern char** environ;

using namespace pixbuf;
using Clock = std::chrono::steady_clock;

namespace {

// How an ended renderer went, for the message of a drawing it did not finish.
std::string HowItEnded(int Status) {
  if (WIFSIGNALED(Status)) {
    const int signal = WTERMSIG(Status);
    const char* name = sigabbrev_np(signal);
    return std::string("the SVG renderer stopped (signal ") + (name ? "SIG" + std::string(name) : std::to_string(signal)) +
           ")";
  }
  return "the SVG renderer stopped (exit code " + std::to_string(WEXITSTATUS(Status)) + ")";
}

// Collects the ended renderer Pid and gives how it ended. One that closed
// its socket but lingers is ended after a moment.
int Reap(pid_t Pid) {
  int status = 0;
  for (int tries = 0; tries < 200; ++tries) {
    const pid_t done = waitpid(Pid, &status, WNOHANG);
    if (done == Pid || (done < 0 && errno != EINTR)) return status;
    usleep(5000);
  }
  kill(Pid, SIGKILL);
  while (waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Why a drawing failed for a reason of the renderer, not of the document
// as such: the renderer is stopped and the next drawing starts another.
class ERendererGone : public std::runtime_error {
 public:
  ERendererGone(const std::string& Why, bool Idle) : std::runtime_error(Why), FIdle(Idle) {}
  // It had ended itself for being idle, before it took the request.
  bool Idle() const { return FIdle; }

 private:
  bool FIdle;
};

class TRenderer {
 public:
  TSvgDrawing Render(TBytes Document, const std::string& What, TRenderFit Fit, int Width, int Height) {
    std::lock_guard guard(FLock);
    const std::vector<uint8_t> request = EncodeRenderRequest(Fit, Width, Height, What, Document);
    // A renderer that ended itself for being idle just as the request went
    // out is not the document's fault: once more with a new one.
    for (int attempt = 1;; ++attempt) {
      try {
        return Exchange(request, Fit, Width, Height);
      } catch (const ERendererGone& e) {
        if (!(e.Idle() && attempt == 1)) throw EInvalidGraphic("The " + What + " cannot be drawn: " + e.what());
      }
    }
  }

  void SetSettings(const TSvgRendererSettings& Settings) {
    std::lock_guard guard(FLock);
    Stop();
    FSettings = Settings;
  }

 private:
  TSvgDrawing Exchange(const std::vector<uint8_t>& Request, TRenderFit Fit, int Width, int Height) {
    // One that died while idle (or was ended by someone else) is replaced
    // before it is given the request.
    if (FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == FPid) Forget();
    if (FPid <= 0) Start();
    const auto deadline = Clock::now() + FSettings.TimeLimit;
    TRenderAnswer answer;
    try {
      Send(Request, deadline);
      answer = ReadRenderAnswer([&](void* Buffer, size_t Size) { return Receive(Buffer, Size, deadline); }, Fit,
                                Width, Height);
    } catch (const ERenderProtocol& e) {
      throw Failed(std::string("the SVG renderer's answer is broken (") + e.what() + ")");
    } catch (const ERendererGone&) {
      throw;  // stopped already
    } catch (...) {
      // Out of memory for the pixels, say: the rest of the answer is
      // still on its way, so this renderer cannot be asked again.
      Stop();
      throw;
    }
    if (!answer.Drawn) throw EInvalidGraphic(answer.Refusal);
    return {std::move(answer.Drawn->Image), answer.Drawn->NaturalWidth, answer.Drawn->NaturalHeight};
  }

  void Start() {
    std::vector<std::string> command = FSettings.Command;
    if (command.empty()) command = {SvgRendererProgram()};
    if (command[0].empty()) throw ERendererGone("the SVG renderer is not installed", false);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      throw ERendererGone(std::string("cannot connect to the SVG renderer: ") + std::strerror(errno), false);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its end of the socket as its standard input and output; no other file
    // of ours. Its messages go where ours go.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Our blocked and ignored signals are not the renderer's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (rc != 0) {
      close(ends[0]);
      throw ERendererGone("cannot start the SVG renderer " + command[0] + ": " + std::strerror(rc), false);
    }
    // Ours never blocks: every wait is a poll with the drawing's deadline.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    FPid = pid;
    FSocket = ends[0];
  }

  // Waits until the socket is ready for Events or the deadline passed.
  void Wait(short Events, Clock::time_point Deadline) {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now()).count();
      if (left <= 0)
        throw Failed("the drawing took longer than " + std::to_string(FSettings.TimeLimit.count()) + " ms");
      pollfd fd{FSocket, Events, 0};
      const int n = poll(&fd, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
      if (n > 0) return;  // ready, or closed: the next call says which
      if (n < 0 && errno != EINTR) throw Failed(std::string("cannot wait for the SVG renderer: ") + std::strerror(errno));
    }
  }

  void Send(const std::vector<uint8_t>& Bytes, Clock::time_point Deadline) {
    size_t done = 0;
    while (done < Bytes.size()) {
      // Not a plain write: a renderer that died must not end us with SIGPIPE.
      const ssize_t n = send(FSocket, Bytes.data() + done, Bytes.size() - done, MSG_NOSIGNAL);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        Wait(POLLOUT, Deadline);
      } else if (n < 0 && errno != EINTR) {
        throw Ended();
      }
    }
  }

  bool Receive(void* Buffer, size_t Size, Clock::time_point Deadline) {
    auto* at = static_cast<uint8_t*>(Buffer);
    while (Size > 0) {
      const ssize_t n = recv(FSocket, at, Size, 0);
      if (n > 0) {
        at += n;
        Size -= static_cast<size_t>(n);
      } else if (n == 0) {
        throw Ended();
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        Wait(POLLIN, Deadline);
      } else if (errno != EINTR) {
        throw Ended();
      }
    }
    return true;
  }

  // The renderer closed its end: it ended, and how tells whose fault it was.
  ERendererGone Ended() {
    const pid_t pid = FPid;
    Forget();
    const int status = Reap(pid);
    const bool idle = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ERendererGone(HowItEnded(status), idle);
  }

  // A renderer that failed in another way is stopped, and is no renderer
  // that ended itself.
  ERendererGone Failed(const std::string& Why) {
    Stop();
    return ERendererGone(Why, false);
  }

  void Stop() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    Forget();
  }

  void Forget() {
    if (FSocket >= 0) close(FSocket);
    FSocket = -1;
    FPid = -1;
  }

  std::mutex FLock;
  TSvgRendererSettings FSettings;
  pid_t FPid = -1;
  int FSocket = -1;
};

// Never destroyed: pictures may be drawn while the program exits. The
// renderer sees its socket close when we end, and ends too.
TRenderer& Renderer() {
  static TRenderer* renderer = new TRenderer;
  return *renderer;
}

}  // namespace

TSvgDrawing RenderSvg(std::span<const uint8_t> Document, const std::string& What, TSvgFit Fit, int Width, int Height) {
  if (Fit == TSvgFit::Natural) Width = Height = 0;
  if (Width < 0 || Height < 0 || Width > MaxImageSide || Height > MaxImageSide || (Width == 0) != (Height == 0) ||
      (Fit != TSvgFit::Natural && Width == 0))
    throw EInvalidGraphicOperation("Cannot render an SVG image at " + std::to_string(Width) + "x" +
                                   std::to_string(Height));
  if (Document.size() > MaxImageFileBytes) throw EInvalidGraphic("The " + What + " file is too large");
  return Renderer().Render(Document, What, Fit == TSvgFit::Within ? TRenderFit::Within : TRenderFit::Exact, Width,
                           Height);
}

std::string SvgRendererProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = self.parent_path() / MIXER_SVG_RENDERER_FROM_BINDIR;
    if (access(installed.c_str(), X_OK) == 0) return installed.lexically_normal().string();
  }
  if (access(MIXER_SVG_RENDERER_BUILT, X_OK) == 0) return MIXER_SVG_RENDERER_BUILT;
  return "";
}

void SetSvgRendererSettings(const TSvgRendererSettings& Settings) { Renderer().SetSettings(Settings); }
