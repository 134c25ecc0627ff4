/*
 * Starts helper programs with posix_spawnp, each in a process group of its own with its standard
 * streams redirected, and waits for them with deadlines by polling waitpid. Pids handed to
 * StopAtExit go into one shared list, guarded by a lock, that an atexit handler ends. Kill,
 * Terminate and ExitedByItself take a pid back out of that list once it has been waited for.
 * RunTool builds on Spawn: it reads the child's output through a pipe until it closes or the
 * deadline passes, then collects the exit code and the standard error file.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

using namespace std::chrono_literals;

namespace {

// The pointers point into Texts, so Texts must outlive the result and must not grow meanwhile; the
// trailing null ends the argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& Texts) {
  std::vector<char*> p;
  for (auto& t : Texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// Pids that StopRunningAtExit still has to end; every access holds RunningLock.
std::mutex RunningLock;
std::vector<int> Running;

// Signals every process first and only then waits on each for up to 2 s, so they shut down side by
// side.
void StopRunningAtExit() {
  std::lock_guard lock(RunningLock);
  for (int pid : Running) kill(pid, SIGTERM);
  for (int pid : Running) WaitExit(pid, 2s);
  Running.clear();
}

}  // namespace

bool OnPath(const std::string& Tool) {
  const char* path = std::getenv("PATH");
  // When PATH is unset, only these two directories are searched.
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + Tool).c_str(), X_OK) == 0) return true;
  return false;
}

// An inherited entry is dropped when an override has the same name, e.g. override PULSE_SERVER=a
// replaces inherited PULSE_SERVER=b; overrides then follow in their own order.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& Overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& o : Overrides) replaced |= o.substr(0, o.find('=')) == name;
    if (!replaced) env.push_back(std::move(entry));
  }
  env.insert(env.end(), Overrides.begin(), Overrides.end());
  return env;
}

int Spawn(std::vector<std::string> Args, std::vector<std::string> Env, int OutFd, const std::string& ErrPath,
          int ExtraFd, int ExtraTarget) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (OutFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, OutFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (ExtraFd >= 0) posix_spawn_file_actions_adddup2(&actions, ExtraFd, ExtraTarget);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of 0 makes the child the leader of a new group whose id is its own pid.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  auto argv = Pointers(Args);
  auto envp = Pointers(Env);
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than setting errno; any failure gives pid 0.
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : 0;
}

int WaitExit(int Pid, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(Pid, &status, WNOHANG);
    // A signal death maps to 128 plus the signal, e.g. SIGKILL (9) gives 137; waitpid returning 0
    // means the process still runs.
    if (r == Pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 && errno != EINTR) return 0;  // not ours any more
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(2ms);
  }
}

void StopAtExit(int Pid) {
  // The static initializer registers the handler once, on the first call only.
  static const bool registered = std::atexit(StopRunningAtExit) == 0;
  (void)registered;
  std::lock_guard lock(RunningLock);
  Running.push_back(Pid);
}

void ExitedByItself(int Pid) {
  std::lock_guard lock(RunningLock);
  std::erase(Running, Pid);
}

void Kill(int Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGKILL);
  WaitExit(Pid, 5s);
  ExitedByItself(Pid);
}

void Terminate(int Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  // A process that ignores SIGTERM for 5 s is then sent SIGKILL.
  if (WaitExit(Pid, 5s) < 0) {
    kill(Pid, SIGKILL);
    WaitExit(Pid, 5s);
  }
  ExitedByItself(Pid);
}

TToolRun RunTool(const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                 const std::string& ErrPath, std::chrono::milliseconds Timeout) {
  TToolRun run;
  int out[2];
  // O_CLOEXEC keeps the read end out of the child, while the dup2 onto descriptor 1 still gives
  // the child the write end.
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  // Spawn appends to ErrPath, so removing it first leaves only this run's errors.
  unlink(ErrPath.c_str());
  const int pid = Spawn(Args, Env, out[1], ErrPath);
  // The parent closes its write end so that read sees end of file once the child exits.
  close(out[1]);
  if (pid <= 0) {
    close(out[0]);
    run.Errors = "cannot start " + Args[0];
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    // On timeout the child is killed, and its exit code is then most likely 137.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) {
      run.Errors = Args[0] + " did not finish in time";
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.Output.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  run.ExitCode = WaitExit(pid, 5s);
  // A timeout or start failure message takes precedence over what the tool wrote to standard
  // error.
  if (run.Errors.empty()) run.Errors = ReadFile(ErrPath);
  return run;
}

std::string OutputOrFailure(const std::vector<std::string>& Args, const TToolRun& Run) {
  if (Run.ExitCode == 0) return Run.Output;
  std::string command;
  for (const auto& a : Args) command += a + " ";
  ADD_FAILURE() << command << "failed (" << Run.ExitCode << "): " << Run.Errors;
  return "";
}

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Trim(const std::string& Text) {
  const auto b = Text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  // Example: "  ab \n" gives "ab"; text of only whitespace gives "".
  return Text.substr(b, Text.find_last_not_of(" \t\r\n") - b + 1);
}

std::string ReadLineFrom(int Fd, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  std::string line;
  char c;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{Fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) return line;
    // Reads one byte at a time so that nothing past the newline is consumed; a timeout or end of
    // file returns the partial line as is.
    const ssize_t n = read(Fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return line;
    line += c;
  }
}

std::string PrivateBusConfiguration(const std::string& Socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path=" +
         Socket +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

bool PollUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    // The predicate is checked before the deadline, so it runs at least once even with a zero
    // timeout.
    if (Predicate()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}
