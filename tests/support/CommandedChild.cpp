/*
 * Runs a helper child that reads newline-ended commands from a pipe on its descriptor 3 and
 * answers with lines on a pipe from its output. Start creates both pipes, spawns the child with
 * the command read end and the output write end, and keeps only the parent's ends. ReadLine keeps
 * unread bytes in FBuffer between calls, and Ask is Send followed by ReadLine. Finish closes the
 * commands and waits for the exit; Kill and the destructor terminate the process. A pid of 0 and
 * descriptors of -1 mean there is none.
 */
#include "tests/support/CommandedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/ChildProcess.h"

namespace {

// The descriptor on which the child reads its commands.
constexpr int CommandFd = 3;

}  // namespace

TCommandedChild::~TCommandedChild() { Kill(); }

bool TCommandedChild::Start(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                            const std::string& ErrPath) {
  int commands[2], output[2];
  if (pipe2(commands, O_CLOEXEC) != 0) return false;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(commands[0]);
    close(commands[1]);
    return false;
  }
  FPid = Spawn(Args, Env, output[1], ErrPath, commands[0], CommandFd);
  // With the parent's copies of these ends closed, a read of FOutput reaches end of file once the
  // child's end is closed.
  close(commands[0]);
  close(output[1]);
  FCommands = commands[1];
  FOutput = output[0];
  if (FPid <= 0) {
    FPid = 0;
    CloseCommands();
    close(FOutput);
    FOutput = -1;
    return false;
  }
  StopAtExit(FPid);
  // A child that ended must not end the test program when it is sent one
  // more command.
  signal(SIGPIPE, SIG_IGN);
  return true;
}

bool TCommandedChild::Send(const std::string& Line) {
  if (FCommands < 0) return false;
  const std::string text = Line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(FCommands, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> TCommandedChild::ReadLine(std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    // Buffered lines are returned before any polling, so a single read of "a\nb\n" answers two
    // calls.
    if (const auto end = FBuffer.find('\n'); end != std::string::npos) {
      std::string line = FBuffer.substr(0, end);
      FBuffer.erase(0, end + 1);
      return line;
    }
    if (FOutput < 0) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{FOutput, POLLIN, 0};
    // The time left is recomputed on each pass, so retries after EINTR or short reads still stop
    // at the one deadline.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) return std::nullopt;
    char buffer[512];
    const ssize_t n = read(FOutput, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // On end of file the output is closed but the loop goes on, so complete lines still in FBuffer
    // are returned before nullopt. An unfinished last line is never returned.
    if (n <= 0) {
      close(FOutput);
      FOutput = -1;
      continue;
    }
    FBuffer.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<std::string> TCommandedChild::Ask(const std::string& Line, std::chrono::milliseconds Timeout) {
  if (!Send(Line)) return std::nullopt;
  return ReadLine(Timeout);
}

void TCommandedChild::CloseCommands() {
  if (FCommands >= 0) close(FCommands);
  FCommands = -1;
}

int TCommandedChild::Finish(std::chrono::milliseconds Timeout) {
  CloseCommands();
  if (FPid <= 0) return -1;
  const int code = WaitExit(FPid, Timeout);
  // A negative code means the child did not end within Timeout, so it is killed and -1 is
  // returned.
  if (code < 0) {
    Kill();
    return -1;
  }
  ExitedByItself(FPid);
  FPid = 0;
  return code;
}

void TCommandedChild::Kill() {
  CloseCommands();
  if (FPid > 0) Terminate(FPid);
  FPid = 0;
  if (FOutput >= 0) close(FOutput);
  FOutput = -1;
}
