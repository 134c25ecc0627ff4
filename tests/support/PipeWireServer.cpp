#include "tests/support/PipeWireServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

constexpr auto StartTimeout = 10s;
// The descriptor on which the bus daemon tells its address.
constexpr int AddressFd = 3;

// The graph server: drivers for the clock, the null output the tests
// expect, and the modules the session manager and the pulse server rely on.
// No real-time scheduling (it would ask the system's real-time service),
// no devices of the machine, no X11 bell.
constexpr const char* GraphConfiguration = R"(context.properties = {
    core.daemon = true
    core.name = pipewire-0
    link.max-buffers = 16
    default.clock.min-quantum = 16
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-device-factory }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver
                 node.group = pipewire.dummy priority.driver = 20000 } }
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Freewheel-Driver
                 priority.driver = 19000 node.group = pipewire.freewheel node.freewheel = true } }
    { factory = adapter
        args = { factory.name = support.null-audio-sink node.name = speakers node.description = Speakers
                 media.class = Audio/Sink audio.position = [ FL FR ] object.linger = true
                 monitor.channel-volumes = true } }
]
)";

// The pulse server, listening at SOCKET (replaced below).
constexpr const char* PulseConfiguration = R"(context.properties = { }
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse args = { server.address = [ "unix:SOCKET" ] } }
]
)";

// The session manager's setup with the monitors of the machine's sound
// cards, cameras and Bluetooth devices left out; the rest (access, the
// default output, stored stream levels, linking streams) as shipped. A file
// here replaces the shipped one of the same name.
constexpr const char* SessionManagerMain = R"(load_module("metadata")
default_access.enable()
device_defaults.enable()
stream_defaults.enable()
load_script("intended-roles.lua")
load_script("suspend-node.lua")
)";

bool Write(const std::string& Path, const std::string& Text) {
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  std::ofstream file(Path);
  file << Text;
  return static_cast<bool>(file);
}

// Whether a program accepts connections on the socket at Path. The file
// alone says nothing: a killed server leaves it behind, and a starting one
// has it a moment before it listens.
bool Listening(const std::string& Path) {
  sockaddr_un address{};
  if (Path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, Path.c_str(), Path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

std::string Tail(const std::string& Path) {
  std::string log = ReadFile(Path);
  return log.size() > 1500 ? log.substr(log.size() - 1500) : log;
}

}  // namespace

std::string TPipeWireServer::MissingTools() {
  std::string missing;
  for (const char* tool : {"pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon"})
    if (!OnPath(tool)) missing += missing.empty() ? tool : std::string(", ") + tool;
  return missing;
}

TPipeWireServer::TPipeWireServer(std::string Directory, std::string Socket)
    : FDirectory(std::move(Directory)), FSocket(std::move(Socket)) {}

TPipeWireServer::~TPipeWireServer() { Stop(); }

void TPipeWireServer::WriteConfiguration() const {
  Write(FDirectory + "/pipewire/pipewire.conf", GraphConfiguration);
  std::string pulse = PulseConfiguration;
  pulse.replace(pulse.find("SOCKET"), 6, FSocket);
  Write(FDirectory + "/pipewire/pipewire-pulse.conf", pulse);
  Write(FDirectory + "/.config/wireplumber/main.lua.d/90-enable-all.lua", SessionManagerMain);
  Write(FDirectory + "/.config/wireplumber/bluetooth.lua.d/90-enable-all.lua", "");
}

// Everything the servers keep or look for lives in the directory: runtime
// sockets, configuration, the session manager's stored levels and default
// output. Nothing reaches the user's session or its bus.
std::vector<std::string> TPipeWireServer::Environment() const {
  return {"HOME=" + FDirectory,
          "XDG_RUNTIME_DIR=" + FDirectory + "/rt",
          "PIPEWIRE_RUNTIME_DIR=" + FDirectory + "/rt",
          "PIPEWIRE_REMOTE=pipewire-0",
          "XDG_CONFIG_HOME=" + FDirectory + "/.config",
          "XDG_STATE_HOME=" + FDirectory + "/.local/state",
          "DBUS_SESSION_BUS_ADDRESS=" + FBusAddress,
          "LC_ALL=C"};
}

bool TPipeWireServer::StartBus(std::string& Failure) {
  const std::string config = FDirectory + "/bus.conf";
  Write(config, PrivateBusConfiguration(FDirectory + "/bus"));
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    Failure = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  const int pid = Spawn({"dbus-daemon", "--config-file=" + config, "--nofork",
                         "--print-address=" + std::to_string(AddressFd)},
                        ChildEnvironment({}), -1, FDirectory + "/bus.log", pipeFds[1], AddressFd);
  close(pipeFds[1]);
  if (pid <= 0) {
    close(pipeFds[0]);
    Failure = "cannot start dbus-daemon";
    return false;
  }
  FProcesses.push_back({"dbus-daemon", pid});
  FBusAddress = Trim(ReadLineFrom(pipeFds[0], StartTimeout));
  close(pipeFds[0]);
  if (FBusAddress.empty()) {
    Failure = "dbus-daemon told no address:\n" + Tail(FDirectory + "/bus.log");
    return false;
  }
  return true;
}

bool TPipeWireServer::StartProcess(const std::string& Program, const std::vector<std::string>& Environment,
                                   std::string& Failure) {
  std::vector<std::string> environment = this->Environment();
  environment.insert(environment.end(), Environment.begin(), Environment.end());
  const int pid = Spawn({Program}, ChildEnvironment(environment), -1, FDirectory + "/" + Program + ".log");
  if (pid <= 0) {
    Failure = "cannot start " + Program;
    return false;
  }
  FProcesses.push_back({Program, pid});
  if (Program == "pipewire-pulse") FPulsePid = pid;
  return true;
}

std::string TPipeWireServer::Start() {
  if (!FProcesses.empty()) return "";
  mkdir((FDirectory + "/rt").c_str(), 0700);
  WriteConfiguration();
  std::string failure;
  // A socket left by a killed graph server would let the others start
  // before the new one listens.
  const std::string graphSocket = FDirectory + "/rt/pipewire-0";
  unlink(graphSocket.c_str());
  // The graph server reads only the configuration written here, never the
  // machine's or the user's.
  const std::string ownConfiguration = "PIPEWIRE_CONFIG_DIR=" + FDirectory + "/pipewire";
  if (!StartBus(failure) || !StartProcess("pipewire", {ownConfiguration}, failure)) {
    Stop();
    return failure;
  }
  // The session manager and the pulse server connect to the graph server
  // once, at start.
  if (!PollUntil([&] { return Listening(graphSocket) || Exited(); }, StartTimeout) || Exited()) {
    failure = "pipewire did not listen on its socket:\n" + LogTail();
    Stop();
    return failure;
  }
  if (!StartProcess("wireplumber", {}, failure) || !StartProcess("pipewire-pulse", {ownConfiguration}, failure)) {
    Stop();
    return failure;
  }
  return "";
}

void TPipeWireServer::Stop() {
  for (auto it = FProcesses.rbegin(); it != FProcesses.rend(); ++it) Terminate(it->Pid);
  FProcesses.clear();
  FPulsePid = 0;
  FBusAddress.clear();
}

void TPipeWireServer::Kill() {
  for (auto it = FProcesses.rbegin(); it != FProcesses.rend(); ++it)
    if (it->Name == "dbus-daemon")
      Terminate(it->Pid);
    else
      ::Kill(it->Pid);
  FProcesses.clear();
  FPulsePid = 0;
  FBusAddress.clear();
}

bool TPipeWireServer::Exited(std::string* Which) {
  for (auto& p : FProcesses)
    if (p.Pid > 0 && WaitExit(p.Pid, 0ms) >= 0) {
      if (Which) *Which = p.Name;
      // Reaped: Stop must not signal that number again.
      p.Pid = 0;
      if (p.Name == "pipewire-pulse") FPulsePid = 0;
      return true;
    }
  return false;
}

std::string TPipeWireServer::LogTail() const {
  std::string tail;
  for (const char* log : {"pipewire", "wireplumber", "pipewire-pulse"}) {
    const std::string text = Trim(Tail(FDirectory + "/" + log + ".log"));
    if (!text.empty()) tail += std::string("[") + log + "]\n" + text + "\n";
  }
  return tail;
}
