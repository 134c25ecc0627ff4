/*
 * Runs a private D-Bus session for tests in a temporary folder. The constructor makes the folder;
 * Start runs dbus-daemon on a generated configuration, reads its address from a pipe and points
 * this process's environment at it, saving every variable it replaces. StartPortal or StartStandIn
 * then put a settings service on that bus and wait until it owns its name; both give false while
 * no bus runs, so Start comes first. Freeze, Thaw, StopService and StopBus imitate a hung or
 * vanished bus or service. The destructor stops everything, restores the environment and removes
 * the folder.
 */
#include "tests/support/SessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/Display.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* PortalProgram = "/usr/libexec/xdg-desktop-portal";
constexpr const char* BackendProgram = "/usr/libexec/xdg-desktop-portal-gtk";
constexpr const char* BackendName = "org.freedesktop.impl.portal.desktop.gtk";
constexpr auto BusStartTimeout = 10s;
constexpr auto ServiceStartTimeout = 15s;
constexpr auto ToolTimeout = 10s;
// The descriptor on which the bus daemon tells its address.
constexpr int AddressFd = 3;

}  // namespace

// Missing names are joined with commas. For example, a missing gdbus and Xvfb with RealPortal give
// "(missing: gdbus, Xvfb; …)".
std::string TSessionBus::MissingTools(bool RealPortal) {
  std::vector<std::string> missing;
  for (const char* tool : {"dbus-daemon", "gdbus", "gsettings"})
    if (!OnPath(tool)) missing.push_back(tool);
  if (RealPortal) {
    for (const char* program : {PortalProgram, BackendProgram})
      if (access(program, X_OK) != 0) missing.push_back(program);
    if (!OnPath("Xvfb")) missing.push_back("Xvfb");
  }
  if (missing.empty()) return "";
  std::string list;
  for (const auto& m : missing) list += list.empty() ? m : ", " + m;
  return "no private session bus for tests on this machine (missing: " + list + "; scripts/setup installs them)";
}

TSessionBus::TSessionBus() {
  // mkdtemp fills in the X's in place. On failure FDirectory stays empty, so Start refuses to run
  // and the destructor removes nothing.
  char pattern[] = "/tmp/mixer-bus-XXXXXX";
  if (!mkdtemp(pattern)) {
    ADD_FAILURE() << "cannot create a directory for the bus: " << std::strerror(errno);
    return;
  }
  FDirectory = pattern;
  for (const char* sub : {"/config", "/runtime", "/data"}) mkdir((FDirectory + sub).c_str(), 0700);
}

// Services and the display go first, while the bus is still there. The bus is resumed before it is
// terminated, because a stopped process handles no signal except SIGKILL until it is continued.
TSessionBus::~TSessionBus() {
  FStandIn.Kill();
  Terminate(FPortalPid);
  Terminate(FBackendPid);
  FDisplay.reset();
  Thaw();
  Terminate(FBusPid);
  // Restoring in reverse order matters when a variable was set twice: its earliest saved value,
  // the one from before any change, is applied last.
  for (auto it = FSavedEnvironment.rbegin(); it != FSavedEnvironment.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
  if (!FDirectory.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FDirectory, ignored);
  }
}

// Keeps only the last 2000 bytes, so failure messages stay short however long the log grows.
std::string TSessionBus::LogTail(const std::string& File) const {
  std::string log = ReadFile(FDirectory + "/" + File);
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

void TSessionBus::SetEnvironment(const std::string& Name, const std::optional<std::string>& Value) {
  const char* old = std::getenv(Name.c_str());
  // Every call records the value it replaces, even for a variable already changed once; the
  // destructor's reverse pass relies on that.
  FSavedEnvironment.emplace_back(Name, old ? std::optional<std::string>(old) : std::nullopt);
  if (Value)
    setenv(Name.c_str(), Value->c_str(), 1);
  else
    unsetenv(Name.c_str());
}

std::vector<std::string> TSessionBus::Environment(const std::vector<std::string>& Overrides,
                                                  const std::vector<std::string>& Remove) const {
  std::vector<std::string> env = ChildEnvironment(Overrides);
  std::erase_if(env, [&](const std::string& Entry) {
    // An entry is matched by its name before the first '='; an entry with no '=' is compared
    // whole.
    return std::find(Remove.begin(), Remove.end(), Entry.substr(0, Entry.find('='))) != Remove.end();
  });
  return env;
}

bool TSessionBus::Start() {
  if (FDirectory.empty()) return false;
  // Calling Start again while the daemon runs changes nothing.
  if (FBusPid > 0) return true;
  const std::string config = FDirectory + "/bus.conf";
  // The temporary stream is flushed and closed at the end of this statement, before the daemon is
  // started to read the file.
  std::ofstream(config) << PrivateBusConfiguration(FDirectory + "/bus");
  int pipeFds[2];
  // O_CLOEXEC keeps both ends out of any other program this process starts.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot create a pipe: " << std::strerror(errno);
    return false;
  }
  FBusPid = Spawn({"dbus-daemon", "--config-file=" + config, "--nofork",
                   "--print-address=" + std::to_string(AddressFd)},
                  ChildEnvironment({}), -1, FDirectory + "/bus.log", pipeFds[1], AddressFd);
  // Once the parent closes its copy, the daemon holds the only write end. If the daemon dies, the
  // read sees end of file instead of waiting out BusStartTimeout.
  close(pipeFds[1]);
  if (FBusPid <= 0) {
    close(pipeFds[0]);
    FBusPid = 0;
    ADD_FAILURE() << "cannot start dbus-daemon";
    return false;
  }
  StopAtExit(FBusPid);
  FAddress = Trim(ReadLineFrom(pipeFds[0], BusStartTimeout));
  close(pipeFds[0]);
  if (FAddress.empty()) {
    ADD_FAILURE() << "dbus-daemon did not tell its address within " << BusStartTimeout.count() << " s:\n"
                  << LogTail("bus.log");
    return false;
  }
  // The settings service picks its desktop's backend by the desktop's
  // name, and the settings store keeps its values in a key file in the
  // private configuration folder (instead of the desktop's database
  // service), where the gsettings tool and the service both find it.
  SetEnvironment("DBUS_SESSION_BUS_ADDRESS", FAddress);
  SetEnvironment("HOME", FDirectory);
  SetEnvironment("XDG_CONFIG_HOME", FDirectory + "/config");
  SetEnvironment("XDG_RUNTIME_DIR", FDirectory + "/runtime");
  SetEnvironment("XDG_DATA_HOME", FDirectory + "/data");
  SetEnvironment("XDG_CURRENT_DESKTOP", "GNOME");
  SetEnvironment("GSETTINGS_BACKEND", "keyfile");
  return true;
}

bool TSessionBus::HasOwner(const std::string& Name) {
  const TToolRun run = RunTool({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", Name},
                               ChildEnvironment({}), FDirectory + "/gdbus.err", ToolTimeout);
  // A call that fails, or whose output lacks "true", counts as no owner.
  return run.ExitCode == 0 && run.Output.find("true") != std::string::npos;
}

bool TSessionBus::WaitForOwner(const std::string& Name, int Pid, const std::string& Log) {
  const auto deadline = std::chrono::steady_clock::now() + ServiceStartTimeout;
  // Polls every 20 ms. The 0 ms WaitExit checks whether the program has already ended without
  // waiting, so a program that crashes at start fails the test at once, with its log, instead of
  // only after ServiceStartTimeout.
  while (std::chrono::steady_clock::now() < deadline) {
    if (HasOwner(Name)) return true;
    if (WaitExit(Pid, 0ms) >= 0) {
      ExitedByItself(Pid);
      ADD_FAILURE() << Name << ": its program exited at start:\n" << LogTail(Log);
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  ADD_FAILURE() << Name << " did not appear on the bus within " << ServiceStartTimeout.count() << " s:\n"
                << LogTail(Log);
  return false;
}

bool TSessionBus::StartPortal() {
  if (FBusPid <= 0) return false;
  FDisplay = std::make_unique<TDisplay>(false);
  if (!FDisplay->Start()) return false;
  // The backend first: the service looks for it when it starts and does not
  // look again. No accessibility bus: there is none on this private bus.
  FBackendPid = Spawn({BackendProgram}, ChildEnvironment({"NO_AT_BRIDGE=1", "GTK_A11Y=none"}), -1,
                      FDirectory + "/backend.log");
  if (FBackendPid <= 0) {
    FBackendPid = 0;
    ADD_FAILURE() << "cannot start " << BackendProgram;
    return false;
  }
  StopAtExit(FBackendPid);
  if (!WaitForOwner(BackendName, FBackendPid, "backend.log")) return false;
  FPortalPid = Spawn({PortalProgram}, ChildEnvironment({}), -1, FDirectory + "/portal.log");
  if (FPortalPid <= 0) {
    FPortalPid = 0;
    ADD_FAILURE() << "cannot start " << PortalProgram;
    return false;
  }
  StopAtExit(FPortalPid);
  return WaitForOwner(PortalName, FPortalPid, "portal.log");
}

bool TSessionBus::StartStandIn(const TStandInOptions& Options) {
  if (FBusPid <= 0) return false;
  // --no-read-one is passed when ReadOnly is set.
  std::vector<std::string> args = {MIXER_PORTAL_STAND_IN, "--log", FDirectory + "/stand-in-calls.log"};
  if (Options.ReadOnly) args.push_back("--no-read-one");
  if (Options.Hang) args.push_back("--hang");
  // Each setting becomes its own pair of arguments; for example, ("color-scheme", "uint32 1")
  // becomes "--set" "color-scheme=uint32 1".
  for (const auto& [key, value] : Options.Initial) args.insert(args.end(), {"--set", key + "=" + value});
  if (!FStandIn.Start(args, ChildEnvironment({}), FDirectory + "/stand-in.log")) {
    ADD_FAILURE() << "cannot start " << MIXER_PORTAL_STAND_IN;
    return false;
  }
  const auto line = FStandIn.ReadLine(ServiceStartTimeout);
  // Both a missing line and any text other than "ready" count as a failed start, and the child is
  // killed.
  if (line != "ready") {
    ADD_FAILURE() << "the stand-in service did not start: \"" << line.value_or("") << "\"\n"
                  << LogTail("stand-in.log");
    FStandIn.Kill();
    return false;
  }
  return true;
}

void TSessionBus::StandIn(const std::string& Command) {
  const auto answer = FStandIn.Ask(Command, ToolTimeout);
  EXPECT_EQ(answer, "ok") << "stand-in command: " << Command << "\n" << LogTail("stand-in.log");
}

std::string TSessionBus::StandInCalls() const { return ReadFile(FDirectory + "/stand-in-calls.log"); }

void TSessionBus::StopService() {
  FStandIn.Kill();
  Terminate(FPortalPid);
  FPortalPid = 0;
  EXPECT_TRUE(PollUntil([&] { return !HasOwner(PortalName); }, ToolTimeout))
      << PortalName << " kept its owner after its program ended";
}

// Resumed first for the same reason as in the destructor.
void TSessionBus::StopBus() {
  Thaw();
  Terminate(FBusPid);
  FBusPid = 0;
}

void TSessionBus::Freeze() {
  // FFrozen keeps a repeated Freeze or Thaw from sending its signal twice, and neither does
  // anything while no bus runs.
  if (FBusPid <= 0 || FFrozen) return;
  kill(FBusPid, SIGSTOP);
  FFrozen = true;
}

void TSessionBus::Thaw() {
  if (FBusPid <= 0 || !FFrozen) return;
  kill(FBusPid, SIGCONT);
  FFrozen = false;
}

void TSessionBus::SetColorScheme(const std::string& Value) {
  const std::vector<std::string> args = {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", Value};
  // Because Start set GSETTINGS_BACKEND and XDG_CONFIG_HOME, the value lands in the private key
  // file.
  OutputOrFailure(args, RunTool(args, ChildEnvironment({}), FDirectory + "/gsettings.err", ToolTimeout));
}
