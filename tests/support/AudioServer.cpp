#include "tests/support/AudioServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto ServerStartTimeout = 10s;
constexpr auto ToolTimeout = 10s;

bool OnPath(const std::string& Tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + Tool).c_str(), X_OK) == 0) return true;
  return false;
}

// The environment for a child: ours, with Overrides (NAME=value) put in.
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

std::vector<char*> Pointers(std::vector<std::string>& Texts) {
  std::vector<char*> p;
  for (auto& t : Texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// Starts Args[0] from PATH with an argument vector (no shell); standard
// input is /dev/null, standard output goes to OutFd (or /dev/null when
// negative), standard error is appended to ErrPath. Gives the pid, or 0.
int Spawn(std::vector<std::string> Args, std::vector<std::string> Env, int OutFd, const std::string& ErrPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (OutFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, OutFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (OutFd >= 0) posix_spawn_file_actions_addclose(&actions, OutFd);
  // A fresh process group, so that a terminal's Ctrl+C reaches the test
  // program, which then cleans up, rather than the server directly.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  auto argv = Pointers(Args);
  auto envp = Pointers(Env);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? pid : 0;
}

// Waits up to Timeout for Pid to exit; its exit code, or -1 when it has not.
int WaitExit(int Pid, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(Pid, &status, WNOHANG);
    if (r == Pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 && errno != EINTR) return 0;  // not ours any more
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(2ms);
  }
}

// Ends a process this fixture started: asks, then insists.
void Terminate(int Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  if (WaitExit(Pid, 5s) >= 0) return;
  kill(Pid, SIGKILL);
  WaitExit(Pid, 5s);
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
  return Text.substr(b, Text.find_last_not_of(" \t\r\n") - b + 1);
}

uint32_t Number(const std::string& Text) {
  return static_cast<uint32_t>(std::strtoul(Text.c_str(), nullptr, 10));
}

// The raw channel values of a pactl "Volume:" line.
std::vector<uint32_t> ParseVolume(const std::string& Line) {
  static const std::regex value(R"((\d+) / +\d+%)");
  std::vector<uint32_t> volume;
  for (auto it = std::sregex_iterator(Line.begin(), Line.end(), value); it != std::sregex_iterator(); ++it)
    volume.push_back(Number((*it)[1]));
  return volume;
}

// The value of a pactl property line `key = "value"`.
std::string PropertyValue(const std::string& Line) {
  const auto open = Line.find('"'), close = Line.rfind('"');
  return open != std::string::npos && close > open ? Line.substr(open + 1, close - open - 1) : "";
}

}  // namespace

uint32_t TServerLevel::Loudest() const {
  uint32_t m = 0;
  for (uint32_t v : Volume) m = std::max(m, v);
  return m;
}

int TServerLevel::Percent() const { return static_cast<int>(std::lround(Loudest() * 100.0 / 65536.0)); }

std::string TAudioServer::MissingTools() {
  std::string missing;
  for (const char* tool : {"pulseaudio", "pactl", "pacat"})
    if (!OnPath(tool)) missing += missing.empty() ? tool : std::string(", ") + tool;
  return missing.empty() ? "" : "no audio server for tests on this machine (missing: " + missing +
                                    "; scripts/setup installs them)";
}

TAudioServer::TAudioServer() {
  char pattern[] = "/tmp/mixer-audio-XXXXXX";  // short: socket paths are limited to 107 bytes
  if (!mkdtemp(pattern)) {
    ADD_FAILURE() << "cannot create a directory for the audio server: " << std::strerror(errno);
    return;
  }
  FDirectory = pattern;
  mkdir((FDirectory + "/rt").c_str(), 0700);
  chmod((FDirectory + "/rt").c_str(), 0700);
  // Tools must never start a server of their own when ours is down.
  std::ofstream(FDirectory + "/client.conf") << "autospawn = no\n";
  // A twentieth of a second of silence for event sounds.
  std::ofstream(FDirectory + "/blip.raw", std::ios::binary) << std::string(44100 / 20 * 4, '\0');

  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"PULSE_SERVER", Address()}, {"PULSE_CLIENTCONFIG", FDirectory + "/client.conf"}}) {
    const char* old = std::getenv(name.c_str());
    FSavedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
}

TAudioServer::~TAudioServer() {
  for (int pid : FStreams) Terminate(pid);
  FStreams.clear();
  Stop();
  for (const auto& [name, value] : FSavedEnvironment) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  if (!FDirectory.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FDirectory, ignored);
  }
}

std::string TAudioServer::Address() const { return "unix:" + FDirectory + "/native"; }

std::string TAudioServer::LogTail() const {
  std::string log = ReadFile(FDirectory + "/server.log");
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

bool TAudioServer::Start() {
  if (FDirectory.empty()) return false;
  if (Running()) return true;
  std::vector<std::string> args = {
      "pulseaudio",
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--system=false",
      "-L",
      "module-null-sink sink_name=speakers",
      "-L",
      "module-native-protocol-unix socket=" + FDirectory + "/native auth-anonymous=1",
      "-L",
      "module-stream-restore",
  };
  FServerPid = Spawn(args, ChildEnvironment({"HOME=" + FDirectory, "XDG_RUNTIME_DIR=" + FDirectory + "/rt",
                                             "XDG_CONFIG_HOME=" + FDirectory + "/.config", "LC_ALL=C"}),
                     -1, FDirectory + "/server.log");
  if (FServerPid <= 0) {
    ADD_FAILURE() << "cannot start pulseaudio";
    FServerPid = 0;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + ServerStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (WaitExit(FServerPid, 0ms) >= 0) {
      FServerPid = 0;
      ADD_FAILURE() << "pulseaudio exited at start:\n" << LogTail();
      return false;
    }
    if (Run({"pactl", "info"}).ExitCode == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  ADD_FAILURE() << "pulseaudio did not answer within " << ServerStartTimeout.count() << " s:\n" << LogTail();
  Stop();
  return false;
}

void TAudioServer::Stop() {
  if (!Running()) return;
  Thaw();  // a halted process would not act on SIGTERM
  Terminate(FServerPid);
  FServerPid = 0;
}

void TAudioServer::Freeze() {
  if (Running() && !FFrozen && kill(FServerPid, SIGSTOP) == 0) FFrozen = true;
}

void TAudioServer::Thaw() {
  if (Running() && FFrozen) kill(FServerPid, SIGCONT);
  FFrozen = false;
}

TServerStream TAudioServer::PlayStream(const std::string& ClientName, const std::string& Role,
                                       const std::vector<std::string>& Environment) {
  std::vector<std::string> overrides = {"LC_ALL=C"};
  overrides.insert(overrides.end(), Environment.begin(), Environment.end());
  const int pid = Spawn({"pacat", "--playback", "--raw", "--client-name=" + ClientName,
                         "--property=media.role=" + Role, "/dev/zero"},
                        ChildEnvironment(overrides), -1, FDirectory + "/streams.log");
  if (pid <= 0)
    ADD_FAILURE() << "cannot start pacat";
  else
    FStreams.push_back(pid);
  return {pid, ClientName};
}

TServerStream TAudioServer::PlayEventSound(const std::string& ClientName) {
  const int pid = Spawn({"pacat", "--playback", "--raw", "--client-name=" + ClientName, "--property=media.role=event",
                         FDirectory + "/blip.raw"},
                        ChildEnvironment({"LC_ALL=C"}), -1, FDirectory + "/streams.log");
  if (pid <= 0)
    ADD_FAILURE() << "cannot start pacat";
  else
    FStreams.push_back(pid);
  return {pid, ClientName};
}

void TAudioServer::StopStream(TServerStream& Stream) {
  auto it = std::find(FStreams.begin(), FStreams.end(), Stream.Pid);
  if (it == FStreams.end()) return;
  Terminate(Stream.Pid);
  FStreams.erase(it);
  Stream.Pid = 0;
}

bool TAudioServer::WaitStreamEnd(TServerStream& Stream, std::chrono::milliseconds Timeout) {
  auto it = std::find(FStreams.begin(), FStreams.end(), Stream.Pid);
  if (it == FStreams.end()) return true;
  if (WaitExit(Stream.Pid, Timeout) < 0) return false;
  FStreams.erase(it);
  Stream.Pid = 0;
  return true;
}

TAudioServer::TRun TAudioServer::Run(const std::vector<std::string>& Args) {
  TRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  const std::string errPath = FDirectory + "/tool.err";
  unlink(errPath.c_str());
  const int pid = Spawn(Args, ChildEnvironment({"LC_ALL=C"}), out[1], errPath);
  close(out[1]);
  if (pid <= 0) {
    close(out[0]);
    run.Errors = "cannot start " + Args[0];
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + ToolTimeout;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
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
  if (run.Errors.empty()) run.Errors = ReadFile(errPath);
  return run;
}

std::string TAudioServer::Pactl(const std::vector<std::string>& Args) {
  std::vector<std::string> args = {"pactl"};
  args.insert(args.end(), Args.begin(), Args.end());
  TRun run = Run(args);
  if (run.ExitCode != 0) {
    std::string command;
    for (const auto& a : args) command += a + " ";
    ADD_FAILURE() << command << "failed (" << run.ExitCode << "): " << run.Errors;
    return "";
  }
  return run.Output;
}

std::vector<TServerSinkInput> TAudioServer::SinkInputs() {
  std::vector<TServerSinkInput> inputs;
  std::stringstream lines(Pactl({"list", "sink-inputs"}));
  for (std::string raw; std::getline(lines, raw);) {
    const std::string line = Trim(raw);
    if (line.rfind("Sink Input #", 0) == 0) {
      inputs.emplace_back();
      inputs.back().Index = Number(line.substr(12));
      continue;
    }
    if (inputs.empty()) continue;
    TServerSinkInput& input = inputs.back();
    if (line.rfind("Sink: ", 0) == 0)
      input.Sink = Number(line.substr(6));
    else if (line.rfind("Corked: ", 0) == 0)
      input.Corked = line == "Corked: yes";
    else if (line.rfind("Mute: ", 0) == 0)
      input.Mute = line == "Mute: yes";
    else if (line.rfind("Volume: ", 0) == 0)
      input.Volume = ParseVolume(line);
    else if (line.rfind("application.name = ", 0) == 0)
      input.Client = PropertyValue(line);
    else if (line.rfind("media.role = ", 0) == 0)
      input.Role = PropertyValue(line);
    else if (line.rfind("application.process.id = ", 0) == 0)
      input.ProcessId = Number(PropertyValue(line));
  }
  return inputs;
}

std::optional<TServerSinkInput> TAudioServer::SinkInput(const std::string& ClientName) {
  for (auto& input : SinkInputs())
    if (input.Client == ClientName) return input;
  return std::nullopt;
}

std::string TAudioServer::DefaultSinkName() { return Trim(Pactl({"get-default-sink"})); }

TServerLevel TAudioServer::DefaultSink() {
  TServerLevel level;
  level.Volume = ParseVolume(Pactl({"get-sink-volume", "@DEFAULT_SINK@"}));
  level.Mute = Trim(Pactl({"get-sink-mute", "@DEFAULT_SINK@"})) == "Mute: yes";
  return level;
}

bool TAudioServer::WaitUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout) {
  const auto deadline = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    if (Predicate()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

void TAudioServerTest::SetUp() {
  if (std::string missing = TAudioServer::MissingTools(); !missing.empty()) GTEST_SKIP() << missing;
  Server = std::make_unique<TAudioServer>();
  ASSERT_TRUE(Server->Start());
}

void TAudioServerTest::TearDown() { Server.reset(); }
