/*
 * Starts the stream player as a child process and reads its standard output through a pipe until a
 * ready line, then takes each stream's sink input index from its "stream N" lines. Only a
 * successful Start fills the pid, names and indexes. Stop, the destructor and move assignment end
 * the player with SIGTERM, then SIGKILL, and fail the test if it had already exited or did not
 * exit cleanly. Account turns an exit code, the printed output and the log file into a failure
 * message.
 */
#include "tests/support/PlayingStreams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "tests/support/ChildProcess.h"

// The build puts the player's path here, so that tests find the one built
// with them wherever the build directory is.
#ifndef MIXER_STREAM_PLAYER
#error "MIXER_STREAM_PLAYER must name the stream player program"
#endif

namespace {

using namespace std::chrono_literals;

// EndProcess can wait this long twice: once after SIGTERM and again after SIGKILL.
constexpr auto StopTimeout = 5s;

enum class TPlayerReport { Ready, Closed, TimedOut };

// Reads Fd until the player has reported every stream playing ("ready"),
// has closed its output (it is exiting) or Deadline passed. Everything read
// is appended to Output.
TPlayerReport ReadUntilReady(int Fd, std::chrono::steady_clock::time_point Deadline, std::string& Output) {
  char buffer[4096];
  for (;;) {
    // The ready line is the last the player writes, so it ends the output.
    const auto ready = Output.rfind("ready ");
    // "ready " must start a line and the output must end in a newline. A read that stops partway
    // through the ready line therefore keeps waiting: "stream 4\nready" is not enough, but "stream
    // 4\nready ...\n" is.
    if (ready != std::string::npos && (ready == 0 || Output[ready - 1] == '\n') && Output.back() == '\n')
      return TPlayerReport::Ready;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    pollfd p{Fd, POLLIN, 0};
    // The remaining time is checked before polling, so a passed deadline gives TimedOut even when
    // data is waiting.
    if (left.count() <= 0) return TPlayerReport::TimedOut;
    const int polled = poll(&p, 1, static_cast<int>(left.count()));
    // An interrupted poll is retried; the time left is recomputed at the top of the loop.
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) return TPlayerReport::TimedOut;
    if (polled < 0) return TPlayerReport::Closed;
    const ssize_t n = read(Fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes is end of file: the player closed its output.
    if (n <= 0) return TPlayerReport::Closed;
    Output.append(buffer, static_cast<size_t>(n));
  }
}

// Asks the player to stop, insists when it does not, and gives its exit code.
int EndProcess(int Pid) {
  kill(Pid, SIGTERM);
  int code = WaitExit(Pid, StopTimeout);
  // A negative code means it still ran after the timeout. It stays negative only if SIGKILL also
  // found no exit within the timeout.
  if (code < 0) {
    kill(Pid, SIGKILL);
    code = WaitExit(Pid, StopTimeout);
  }
  ExitedByItself(Pid);
  return code;
}

}  // namespace

TPlayingStreams::~TPlayingStreams() { Stop(); }

// Other's pid becomes 0, so its destructor stops nothing.
TPlayingStreams::TPlayingStreams(TPlayingStreams&& Other) noexcept
    : FPid(std::exchange(Other.FPid, 0)),
      FLogPath(std::move(Other.FLogPath)),
      FNames(std::move(Other.FNames)),
      FIndexes(std::move(Other.FIndexes)) {}

TPlayingStreams& TPlayingStreams::operator=(TPlayingStreams&& Other) noexcept {
  if (this != &Other) {
    // The player this object held is ended before it takes over Other's.
    Stop();
    FPid = std::exchange(Other.FPid, 0);
    FLogPath = std::move(Other.FLogPath);
    FNames = std::move(Other.FNames);
    FIndexes = std::move(Other.FIndexes);
  }
  return *this;
}

std::string TPlayingStreams::Start(const std::vector<std::string>& Names, const std::string& Role,
                                   const std::string& LogPath, std::chrono::milliseconds Timeout) {
  // Calling Start again ends any player this object already runs.
  Stop();
  FLogPath = LogPath;
  std::vector<std::string> args = {MIXER_STREAM_PLAYER, "--role=" + Role, "--"};
  args.insert(args.end(), Names.begin(), Names.end());

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::string("cannot create a pipe: ") + std::strerror(errno);
  const int pid = Spawn(args, ChildEnvironment({"LC_ALL=C"}), out[1], LogPath);
  // The parent's copy of the write end is closed, so the read sees end of file once the player
  // exits.
  close(out[1]);
  if (pid <= 0) {
    close(out[0]);
    return std::string("cannot start ") + MIXER_STREAM_PLAYER;
  }
  StopAtExit(pid);
  std::string output;
  const TPlayerReport report = ReadUntilReady(out[0], std::chrono::steady_clock::now() + Timeout, output);
  close(out[0]);
  if (report == TPlayerReport::TimedOut) {
    const int code = EndProcess(pid);
    return "it reported no ready streams within " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Timeout).count()) + " s and was stopped; " +
           Account(code, output);
  }
  if (report == TPlayerReport::Closed) {
    // The player is on its way out (a sanitised build checks for leaks
    // first, which takes a moment).
    int code = WaitExit(pid, StopTimeout);
    if (code < 0)
      code = EndProcess(pid);
    else
      ExitedByItself(pid);
    return Account(code, output);
  }

  std::vector<uint32_t> indexes;
  // The index is the number after "stream ", so "stream 12" gives 12; text that is not a number
  // gives 0.
  std::stringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("stream ", 0) == 0)
      indexes.push_back(static_cast<uint32_t>(std::strtoul(line.c_str() + 7, nullptr, 10)));
  if (indexes.size() != Names.size()) {
    const int code = EndProcess(pid);
    return "it reported " + std::to_string(indexes.size()) + " streams for " + std::to_string(Names.size()) +
           " names; " + Account(code, output);
  }
  // The fields are set only here, so Playing stays false after every failed start.
  FPid = pid;
  FNames = Names;
  FIndexes = std::move(indexes);
  return "";
}

void TPlayingStreams::Stop() {
  if (FPid <= 0) return;
  // The pid is cleared first, so a later Stop, such as the destructor's, does nothing.
  const int pid = std::exchange(FPid, 0);
  FNames.clear();
  FIndexes.clear();
  // A zero wait checks whether the player already exited without being asked.
  if (const int early = WaitExit(pid, 0ms); early >= 0) {
    ExitedByItself(pid);
    ADD_FAILURE() << "the stream player ended before it was stopped: " << Account(early, "");
    return;
  }
  if (const int code = EndProcess(pid); code != 0)
    ADD_FAILURE() << "the stream player did not stop cleanly: " << Account(code, "");
}

std::string TPlayingStreams::Account(int ExitCode, const std::string& Output) const {
  // Codes above 128 are read as a signal, so 137 reports signal 9.
  std::string account = ExitCode < 0    ? "the stream player was still running"
                        : ExitCode > 128 ? "the stream player was ended by signal " + std::to_string(ExitCode - 128)
                                         : "the stream player exited with code " + std::to_string(ExitCode);
  const std::string errors = ReadFile(FLogPath);
  account += Output.empty() ? "; it printed nothing" : "; it printed:\n" + Output;
  account += errors.empty() ? "\nand reported no errors" : "\nand reported:\n" + errors;
  return account;
}
