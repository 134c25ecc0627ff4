#include "platform/os/Shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/os/Com.h"
#include "platform/os/linux/ProcFiles.h"

extern char** environ;

using linux_os::ReadProcStat;
using linux_os::TProcStat;

namespace {

// The largest process identifier the kernel can hand out on any machine.
constexpr uint32_t MaxProcessId = 4194304;

// Releases the spawn attributes and file actions on every way out.
struct TSpawnSetup {
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  bool Ready = false;

  TSpawnSetup() {
    if (::posix_spawn_file_actions_init(&Actions) != 0) return;
    if (::posix_spawnattr_init(&Attributes) != 0) {
      ::posix_spawn_file_actions_destroy(&Actions);
      return;
    }
    Ready = true;
  }
  ~TSpawnSetup() {
    if (!Ready) return;
    ::posix_spawnattr_destroy(&Attributes);
    ::posix_spawn_file_actions_destroy(&Actions);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

std::function<bool(const std::string&, const std::vector<std::string>&)> SpawnObserver;

// The variables this process set for itself alone, which the programs it
// starts do not get.
std::mutex OwnLock;
std::vector<std::string> OwnVariables;

// The environment for a started program: ours without our own variables.
// The strings are the environment's own; the list lives for the spawn.
std::vector<char*> ChildEnvironment() {
  std::lock_guard lock(OwnLock);
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    bool own = false;
    for (const std::string& name : OwnVariables)
      if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') own = true;
    if (!own) env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

// Starts Program with Args and gives its process identifier, or -1 with the
// error number in LastError. The child gets the default disposition of every
// signal and an empty signal mask, because ignored signals and blocked masks
// would otherwise survive into a program that does not expect them.
pid_t Spawn(const std::string& Program, const std::vector<std::string>& Args, bool Quiet, bool OwnSession) {
  if (Program.empty()) {
    SetLastError(ENOENT);
    return -1;
  }
  if (SpawnObserver && !SpawnObserver(Program, Args)) {
    SetLastError(ECANCELED);
    return -1;
  }
  TSpawnSetup setup;
  if (!setup.Ready) {
    SetLastError(ENOMEM);
    return -1;
  }
  int rc = ::posix_spawn_file_actions_addopen(&setup.Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (rc == 0 && Quiet) {
    rc = ::posix_spawn_file_actions_addopen(&setup.Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = ::posix_spawn_file_actions_adddup2(&setup.Actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // Files, sockets and pipes of ours that were opened without close-on-exec
  // (by libraries we do not control) must not leak into the program.
  if (rc == 0) rc = ::posix_spawn_file_actions_addclosefrom_np(&setup.Actions, STDERR_FILENO + 1);

  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // A session of its own keeps a started program alive when the terminal we
  // were started from closes or sends an interrupt to our group.
  if (OwnSession) flags |= POSIX_SPAWN_SETSID;
  if (rc == 0) rc = ::posix_spawnattr_setsigmask(&setup.Attributes, &none);
  if (rc == 0) rc = ::posix_spawnattr_setsigdefault(&setup.Attributes, &all);
  if (rc == 0) rc = ::posix_spawnattr_setflags(&setup.Attributes, flags);

  std::vector<char*> argv;
  argv.reserve(Args.size() + 2);
  argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& arg : Args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  std::vector<char*> env = ChildEnvironment();
  pid_t pid = -1;
  if (rc == 0) rc = ::posix_spawnp(&pid, Program.c_str(), &setup.Actions, &setup.Attributes, argv.data(), env.data());
  if (rc != 0) {
    SetLastError(static_cast<uint32_t>(rc));
    return -1;
  }
  return pid;
}

// The process-descriptor calls, made directly: the C library of older
// systems has no wrappers for them. Without the numbers at build time they
// fail as an older kernel would.
int PidfdOpen(pid_t Pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

int PidfdSendSignal(int Pidfd, int Signal) {
#ifdef SYS_pidfd_send_signal
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, Pidfd, Signal, nullptr, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

int WaitFor(pid_t Pid) {
  int status = 0;
  while (::waitpid(Pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

// Collects a started program when it ends so that it does not linger as a
// zombie. A waiting thread per program waits for that program alone, which
// leaves the children that other parts of the program start to their own
// waits; the programs the mixer starts are few.
void CollectWhenDone(pid_t Pid) {
  try {
    std::thread([Pid] { WaitFor(Pid); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the program stays a zombie until we exit; it still runs.
  }
}

}  // namespace

void SetSpawnObserver(std::function<bool(const std::string&, const std::vector<std::string>&)> Observer) {
  SpawnObserver = std::move(Observer);
}

void SetOwnEnvironmentVariable(const std::string& Name, const std::string& Value) {
  if (Name.empty() || Name.find('=') != std::string::npos || std::getenv(Name.c_str())) return;
  std::lock_guard lock(OwnLock);
  if (::setenv(Name.c_str(), Value.c_str(), 1) == 0) OwnVariables.push_back(Name);
}

bool ShellRun(const std::string& Program, const std::vector<std::string>& Args, bool Show) {
  const pid_t pid = Spawn(Program, Args, !Show, true);
  if (pid < 0) return false;
  CollectWhenDone(pid);
  return true;
}

bool OpenURL(const std::string& Url) {
  if (Url.empty() || Url[0] == '-') {
    SetLastError(EINVAL);
    return false;
  }
  return ShellRun("xdg-open", {Url}, false);
}

bool KillProcessById(uint32_t Pid, bool Force, std::optional<uint64_t> StartTime) {
  // An identifier beyond the kernel's range could turn into a negative
  // number, and -1 means every process.
  if (Pid <= 1 || Pid > MaxProcessId || Pid == static_cast<uint32_t>(::getpid())) {
    SetLastError(EINVAL);
    return false;
  }
  const int signal = Force ? SIGKILL : SIGTERM;
  const pid_t pid = static_cast<pid_t>(Pid);
  // A process descriptor names one process for as long as it is open, even
  // when the process ends and its identifier is handed out again; checking
  // the start time after opening it makes sure it is the process the caller
  // means, not a newer one with the same identifier.
  const int pidfd = PidfdOpen(pid);
  if (pidfd < 0 && errno != ENOSYS) {
    SetLastError(static_cast<uint32_t>(errno));
    return false;
  }
  if (StartTime) {
    TProcStat stat;
    if (!ReadProcStat(Pid, stat) || static_cast<uint64_t>(stat.StartTime) != *StartTime) {
      if (pidfd >= 0) ::close(pidfd);
      SetLastError(ESRCH);
      return false;
    }
  }
  int rc = 0;
  if (pidfd >= 0) {
    rc = PidfdSendSignal(pidfd, signal);
    const int error = errno;
    ::close(pidfd);
    errno = error;
  } else {
    // Kernels without process descriptors (before 5.3): the identifier is
    // all there is, and the check above narrows the window in which it
    // could have been handed out again.
    rc = ::kill(pid, signal);
  }
  if (rc != 0) {
    SetLastError(static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}
