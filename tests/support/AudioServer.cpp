/*
 * Runs a private PulseAudio or PipeWire pulse server for tests and drives it with the pactl and
 * pacat tools. The constructor creates a temporary directory holding the socket, a runtime
 * directory, a client config and a silent sound, and points PULSE_SERVER and PULSE_CLIENTCONFIG at
 * it; the destructor restores both. Start spawns the chosen server and polls until its default
 * sink is "speakers". Players started through StartStream are recorded in FStreams so they can be
 * reaped, waited for, reported on and ended. SinkInputs parses pactl's listing into records that
 * the waits match against.
 */
#include "tests/support/AudioServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto ServerStartTimeout = 10s;
constexpr auto ToolTimeout = 10s;
// A hundred streams play within a second; a loaded machine may take many.
constexpr auto PlayersStartTimeout = 30s;

// strtoul reads leading decimal digits and stops at the first other character; text without digits
// gives 0.
uint32_t Number(const std::string& Text) {
  return static_cast<uint32_t>(std::strtoul(Text.c_str(), nullptr, 10));
}

// The raw channel values of a pactl "Volume:" line.
std::vector<uint32_t> ParseVolume(const std::string& Line) {
  // Each channel appears as "RAW / PCT%", and the raw number is captured: "front-left: 32768 /
  // 50% / -18.06 dB, front-right: 32768 /  50%" gives {32768, 32768}.
  static const std::regex value(R"((\d+) / +\d+%)");
  std::vector<uint32_t> volume;
  for (auto it = std::sregex_iterator(Line.begin(), Line.end(), value); it != std::sregex_iterator(); ++it)
    volume.push_back(Number((*it)[1]));
  return volume;
}

// The value of a pactl property line `key = "value"`.
std::string PropertyValue(const std::string& Line) {
  // The text between the first and the last quote; a line without two quotes gives an empty
  // string.
  const auto open = Line.find('"'), close = Line.rfind('"');
  return open != std::string::npos && close > open ? Line.substr(open + 1, close - open - 1) : "";
}

// Text with every line indented, to set a program's messages apart in a
// failure message.
std::string Indented(const std::string& Text) {
  std::string indented = "    ";
  for (char c : Text) {
    indented += c;
    // Every line gets four spaces, the first included, so a trailing newline leaves four spaces at
    // the end.
    if (c == '\n') indented += "    ";
  }
  return indented;
}

}  // namespace

uint32_t TServerLevel::Loudest() const {
  // Zero when there are no channels.
  uint32_t m = 0;
  for (uint32_t v : Volume) m = std::max(m, v);
  return m;
}

// Mute is not considered: a muted input with a sink, uncorked and with a volume above zero still
// counts as playing.
bool TServerSinkInput::Playing() const { return Sink != UINT32_MAX && !Corked && Loudest() > 0; }

// 65536 is taken as 100 percent: 32768 gives 50, and values above 65536 give more than 100.
int TServerLevel::Percent() const { return static_cast<int>(std::lround(Loudest() * 100.0 / 65536.0)); }

std::string AudioServerName(TAudioServerKind Kind) {
  return Kind == TAudioServerKind::PipeWire ? "PipeWire" : "PulseAudio";
}

std::string AudioServerTestName(const ::testing::TestParamInfo<TAudioServerKind>& Info) {
  return AudioServerName(Info.param);
}

void PrintTo(TAudioServerKind Kind, std::ostream* Out) { *Out << AudioServerName(Kind); }

std::string TAudioServer::MissingTools(TAudioServerKind Kind) {
  std::string missing;
  const char* server = Kind == TAudioServerKind::PipeWire ? "pipewire-pulse" : "pulseaudio";
  for (const char* tool : {server, "pactl", "pacat"})
    if (!OnPath(tool)) missing += missing.empty() ? tool : std::string(", ") + tool;
  if (Kind == TAudioServerKind::PipeWire) {
    const std::string others = TPipeWireServer::MissingTools();
    // The PipeWire list is appended only when it does not already name pipewire-pulse, so that
    // name is never given twice.
    if (!others.empty() && others.find(server) == std::string::npos)
      missing += missing.empty() ? others : ", " + others;
  }
  // An empty result means everything is present; otherwise the result is a skip message that lists
  // what is missing.
  if (missing.empty()) return "";
  return "no " + AudioServerName(Kind) + " server for tests on this machine (missing: " + missing +
         "; scripts/setup installs them)";
}

TAudioServer::TAudioServer(TAudioServerKind Kind) : FKind(Kind) {
  // mkdtemp fills in the Xs in place, so afterwards pattern holds the created path.
  char pattern[] = "/tmp/mixer-audio-XXXXXX";  // short: socket paths are limited to 107 bytes
  if (!mkdtemp(pattern)) {
    ADD_FAILURE() << "cannot create a directory for the audio server: " << std::strerror(errno);
    return;
  }
  FDirectory = pattern;
  mkdir((FDirectory + "/rt").c_str(), 0700);
  // chmod sets 0700 whatever the umask that mkdir applied.
  chmod((FDirectory + "/rt").c_str(), 0700);
  // Tools must never start a server of their own when ours is down.
  std::ofstream(FDirectory + "/client.conf") << "autospawn = no\n";
  // A twentieth of a second of silence for event sounds.
  std::ofstream(FDirectory + "/blip.raw", std::ios::binary) << std::string(44100 / 20 * 4, '\0');

  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"PULSE_SERVER", Address()}, {"PULSE_CLIENTCONFIG", FDirectory + "/client.conf"}}) {
    // Each old value is saved before it is overwritten, so the destructor can restore it, or unset
    // the variable when it was absent.
    const char* old = std::getenv(name.c_str());
    FSavedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
}

TAudioServer::~TAudioServer() {
  // Players still running are ended first; players already reaped are not signalled again.
  for (const auto& s : FStreams)
    if (s.ExitCode < 0) Terminate(s.Pid);
  FStreams.clear();
  Stop();
  for (const auto& [name, value] : FSavedEnvironment) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  // Empty when mkdtemp failed, in which case there is nothing to remove.
  if (!FDirectory.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FDirectory, ignored);
  }
}

std::string TAudioServer::Address() const { return "unix:" + FDirectory + "/native"; }

std::string TAudioServer::LogTail() const {
  if (FPipeWire) return FPipeWire->LogTail();
  std::string log = ReadFile(FDirectory + "/server.log");
  // Only the last 2000 bytes are kept.
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

bool TAudioServer::Start() {
  // A constructor that could not create its directory leaves no socket path to serve on.
  if (FDirectory.empty()) return false;
  if (Running()) return true;
  const std::string name = AudioServerName(FKind);
  FServerPid = FKind == TAudioServerKind::PipeWire ? StartPipeWire() : StartPulseAudio();
  if (FServerPid <= 0) {
    Stop();
    return false;
  }
  // PipeWire's pulse server answers before its session manager has chosen
  // the default output; tests begin once it has.
  const auto deadline = std::chrono::steady_clock::now() + ServerStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // A server that has died is reported with its log tail at once, instead of after the full ten
    // seconds.
    if (std::string which; ServerExited(which)) {
      ADD_FAILURE() << which << " exited at start:\n" << LogTail();
      Stop();
      return false;
    }
    const TToolRun run = Run({"pactl", "get-default-sink"});
    if (run.ExitCode == 0 && Trim(run.Output) == "speakers") return true;
    // pactl is polled every 10 ms, and Run itself retries each call when the connection is
    // refused.
    std::this_thread::sleep_for(10ms);
  }
  ADD_FAILURE() << name << " did not answer with \"speakers\" as its default output within "
                << ServerStartTimeout.count() << " s:\n"
                << LogTail();
  Stop();
  return false;
}

int TAudioServer::StartPulseAudio() {
  // -n skips the default script, so only the modules loaded here exist: a null sink named
  // speakers, the native protocol on the directory's socket without authentication, and stream
  // restore.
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
  // HOME and the XDG directories point into the test directory, and the server's output goes to
  // server.log, which LogTail reads.
  const int pid = Spawn(args, ChildEnvironment({"HOME=" + FDirectory, "XDG_RUNTIME_DIR=" + FDirectory + "/rt",
                                                "XDG_CONFIG_HOME=" + FDirectory + "/.config", "LC_ALL=C"}),
                        -1, FDirectory + "/server.log");
  if (pid <= 0) ADD_FAILURE() << "cannot start pulseaudio";
  // A failed spawn is returned as 0, which Start treats as failure.
  return pid > 0 ? pid : 0;
}

int TAudioServer::StartPipeWire() {
  // The PipeWire helper is created once and reused by later starts; its pulse socket uses the same
  // path that Address gives.
  if (!FPipeWire) FPipeWire = std::make_unique<TPipeWireServer>(FDirectory, FDirectory + "/native");
  if (std::string failure = FPipeWire->Start(); !failure.empty()) {
    ADD_FAILURE() << "cannot start PipeWire: " << failure;
    return 0;
  }
  // The pulse front end's pid becomes FServerPid, which Freeze and Thaw signal.
  return FPipeWire->PulsePid();
}

bool TAudioServer::ServerExited(std::string& Which) {
  if (FPipeWire) return FPipeWire->Exited(&Which);
  // A zero timeout only checks; a negative result means the server is still running. Once the
  // process has exited, its pid is cleared so it is not waited for again.
  if (FServerPid <= 0 || WaitExit(FServerPid, 0ms) < 0) return false;
  FServerPid = 0;
  Which = "pulseaudio";
  return true;
}

void TAudioServer::Stop() {
  FConnection.Close();
  Thaw();  // a halted process would not act on SIGTERM
  if (FPipeWire)
    FPipeWire->Stop();
  else
    Terminate(FServerPid);
  FServerPid = 0;
}

void TAudioServer::Kill() {
  FConnection.Close();
  // The frozen flag is cleared without sending SIGCONT.
  FFrozen = false;
  if (FPipeWire)
    FPipeWire->Kill();
  else
    ::Kill(FServerPid);
  FServerPid = 0;
}

void TAudioServer::Freeze() {
  // A second Freeze sends no further SIGSTOP, and FFrozen is set only when kill succeeded.
  if (Running() && !FFrozen && kill(FServerPid, SIGSTOP) == 0) FFrozen = true;
}

void TAudioServer::Thaw() {
  if (Running() && FFrozen) kill(FServerPid, SIGCONT);
  // The flag is cleared even when the server is no longer running, so a later Freeze starts
  // afresh.
  FFrozen = false;
}

TServerStream TAudioServer::PlayStream(const std::string& ClientName, const std::string& Role,
                                       const std::vector<std::string>& Environment) {
  // pacat plays /dev/zero as raw data, a silence without end, so this player runs until it is
  // ended.
  return StartStream({"pacat", "--playback", "--raw", "--client-name=" + ClientName, "--property=media.role=" + Role,
                      "/dev/zero"},
                     ClientName, Environment);
}

TServerStream TAudioServer::PlayEventSound(const std::string& ClientName) {
  // This player plays the short silent file written by the constructor, so it ends by itself, and
  // WaitStreamEnd can wait for that.
  return StartStream({"pacat", "--playback", "--raw", "--client-name=" + ClientName, "--property=media.role=event",
                      FDirectory + "/blip.raw"},
                     ClientName, {});
}

TServerStream TAudioServer::StartStream(const std::vector<std::string>& Args, const std::string& ClientName,
                                        const std::vector<std::string>& Environment) {
  std::vector<std::string> overrides = {"LC_ALL=C"};
  overrides.insert(overrides.end(), Environment.begin(), Environment.end());
  // A log of its own for each player, so that a failure shows who said what.
  const std::string log = FDirectory + "/stream-" + std::to_string(++FLogCount) + ".log";
  // Only players that were spawned are tracked; a failed spawn is still returned with its pid of 0
  // or less.
  const int pid = Spawn(Args, ChildEnvironment(overrides), -1, log);
  if (pid <= 0)
    ADD_FAILURE() << "cannot start pacat";
  else
    FStreams.push_back({pid, ClientName, log});
  return {pid, ClientName};
}

TPlayingStreams TAudioServer::PlayStreams(const std::vector<std::string>& Names, const std::string& Role) {
  TPlayingStreams streams;
  if (Names.empty()) return streams;
  const std::string log = FDirectory + "/player-" + std::to_string(++FLogCount) + ".log";
  // All the names share one log, and these streams are not added to FStreams, so WaitStreams and
  // StreamReport do not see them.
  if (std::string failure = streams.Start(Names, Role, log, PlayersStartTimeout); !failure.empty())
    ADD_FAILURE() << "the " << Names.size() << " streams did not start: " << failure << "\nserver log (last part):\n"
                  << LogTail();
  return streams;
}

TAudioServer::TStreamProcess* TAudioServer::FindStream(int Pid) {
  for (auto& s : FStreams)
    if (s.Pid == Pid) return &s;
  return nullptr;
}

void TAudioServer::ReapStreams() {
  for (auto& s : FStreams)
    if (s.ExitCode < 0) s.ExitCode = WaitExit(s.Pid, 0ms);
}

bool TAudioServer::WaitStreams(const std::vector<TServerStream>& Streams, std::chrono::milliseconds Timeout) {
  std::string ended;
  // Each poll first looks for a listed player that has exited, which ends the wait with a reason,
  // then matches the expected clients against the sink inputs that are playing.
  const bool listed = PollUntil(
      [&] {
        // A player that has exited will bring no stream any more.
        ReapStreams();
        for (const auto& s : Streams)
          if (const TStreamProcess* p = FindStream(s.Pid); p && p->ExitCode >= 0) {
            ended = "the player of \"" + s.Client + "\" exited";
            return true;
          }
        // A multiset, so that streams sharing a client name each need a playing input: with inputs
        // {a, a} and streams {a, a, a}, the third lookup fails.
        std::multiset<std::string> clients;
        for (const auto& input : SinkInputs())
          if (input.Playing()) clients.insert(input.Client);
        for (const auto& s : Streams) {
          const auto it = clients.find(s.Client);
          if (it == clients.end()) return false;
          clients.erase(it);
        }
        return true;
      },
      Timeout);
  // A true result with a reason set means a player exited, and that is reported as a failure.
  if (listed && ended.empty()) return true;
  if (ended.empty())
    ended = "the streams did not all appear within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Timeout).count()) + " s";
  ADD_FAILURE() << ended << "\n" << StreamReport();
  return false;
}

std::string TAudioServer::StreamReport() {
  ReapStreams();
  std::string running, exited;
  int runningCount = 0;
  for (const auto& s : FStreams) {
    if (s.ExitCode < 0) {
      // Running names are joined with commas, as "a", "b".
      running += (runningCount++ ? ", \"" : "\"") + s.Client + "\"";
      continue;
    }
    exited += "  \"" + s.Client + "\" (pid " + std::to_string(s.Pid) + ") " +
              (s.ExitCode > 128 ? "was ended by signal " + std::to_string(s.ExitCode - 128)
                                : "exited with code " + std::to_string(s.ExitCode));
    const std::string errors = Trim(ReadFile(s.LogPath));
    exited += errors.empty() ? " saying nothing\n" : " saying:\n" + Indented(errors) + "\n";
  }
  std::string report = "stream players running: " + std::to_string(runningCount);
  if (runningCount) report += " (" + running + ")";
  report += "\nstream players exited: " + std::string(exited.empty() ? "none\n" : "\n" + exited);
  const TToolRun listed = Run({"pactl", "list", "short", "sink-inputs"});
  report += "sink inputs listed: " +
            (listed.ExitCode == 0 ? std::to_string(std::count(listed.Output.begin(), listed.Output.end(), '\n'))
                                  : "unknown (pactl: " + Trim(listed.Errors) + ")");
  report += "\nserver log (last part):\n" + LogTail();
  return report;
}

void TAudioServer::StopStream(TServerStream& Stream) {
  TStreamProcess* process = FindStream(Stream.Pid);
  if (!process) return;
  // A player already reaped is only forgotten, not signalled.
  if (process->ExitCode < 0) Terminate(Stream.Pid);
  std::erase_if(FStreams, [&](const TStreamProcess& s) { return s.Pid == Stream.Pid; });
  Stream.Pid = 0;
}

bool TAudioServer::WaitStreamEnd(TServerStream& Stream, std::chrono::milliseconds Timeout) {
  TStreamProcess* process = FindStream(Stream.Pid);
  if (!process) return true;
  // On timeout the player stays tracked and Stream keeps its pid, so the wait can be repeated.
  if (process->ExitCode < 0 && WaitExit(Stream.Pid, Timeout) < 0) return false;
  std::erase_if(FStreams, [&](const TStreamProcess& s) { return s.Pid == Stream.Pid; });
  Stream.Pid = 0;
  return true;
}

TToolRun TAudioServer::Run(const std::vector<std::string>& Args) {
  // A busy server's queue of connections waiting to be accepted is short
  // (five); a tool that finds it full is refused before it has done
  // anything, so it is simply run again a little later.
  for (int attempt = 1;; ++attempt) {
    TToolRun run = RunTool(Args, ChildEnvironment({"LC_ALL=C"}), FDirectory + "/tool.err", ToolTimeout);
    // Only "Connection refused" is retried, a text that LC_ALL=C keeps untranslated. After 20
    // attempts, with 1.9 s of sleeps in between, the last result is returned whatever it is.
    if (run.ExitCode == 0 || attempt == 20 || run.Errors.find("Connection refused") == std::string::npos) return run;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string TAudioServer::Pactl(const std::vector<std::string>& Args) {
  std::vector<std::string> args = {"pactl"};
  args.insert(args.end(), Args.begin(), Args.end());
  return OutputOrFailure(args, Run(args));
}

std::vector<TServerSinkInput> TAudioServer::SinkInputs() {
  std::vector<TServerSinkInput> inputs;
  std::stringstream lines(Pactl({"list", "sink-inputs"}));
  // Lines are trimmed first, so pactl's indented property lines match the prefixes below.
  for (std::string raw; std::getline(lines, raw);) {
    const std::string line = Trim(raw);
    if (line.rfind("Sink Input #", 0) == 0) {
      inputs.emplace_back();
      // 12 is the length of "Sink Input #".
      inputs.back().Index = Number(line.substr(12));
      continue;
    }
    // Lines before the first header are skipped, and each later line fills in the most recent
    // input.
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

bool TAudioServer::MoveStream(const std::string& ClientName, const std::string& SinkName) {
  std::optional<uint32_t> sink;
  std::stringstream sinks(Pactl({"list", "short", "sinks"}));
  for (std::string line; std::getline(sinks, line);) {
    std::stringstream fields(line);
    std::string index, name;
    // The short listing is tab-separated, index first and name second; a name listed twice keeps
    // the last index.
    if (std::getline(fields, index, '\t') && std::getline(fields, name, '\t') && name == SinkName) sink = Number(index);
  }
  const auto input = SinkInput(ClientName);
  if (!sink || !input) {
    ADD_FAILURE() << "no sink \"" << SinkName << "\" or no stream of \"" << ClientName << "\" to move";
    return false;
  }
  if (std::string failure = FConnection.MoveSinkInput(input->Index, SinkName); !failure.empty()) {
    ADD_FAILURE() << "moving the stream of \"" << ClientName << "\": " << failure;
    return false;
  }
  // The move goes through FConnection, then the listing is polled for up to five seconds until the
  // input's sink index matches.
  const bool moved = PollUntil(
      [&] {
        const auto now = SinkInput(ClientName);
        return now && now->Sink == *sink;
      },
      5s);
  if (!moved)
    ADD_FAILURE() << "the stream of \"" << ClientName << "\" did not move to \"" << SinkName << "\"\n" << LogTail();
  return moved;
}

std::string TAudioServer::DefaultSinkName() { return Trim(Pactl({"get-default-sink"})); }

TServerLevel TAudioServer::DefaultSink() {
  TServerLevel level;
  level.Volume = ParseVolume(Pactl({"get-sink-volume", "@DEFAULT_SINK@"}));
  // Mute is true only when the trimmed output is exactly "Mute: yes".
  level.Mute = Trim(Pactl({"get-sink-mute", "@DEFAULT_SINK@"})) == "Mute: yes";
  return level;
}

bool TAudioServer::WaitUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout) {
  return PollUntil(Predicate, Timeout);
}

void TAudioServerTest::SetUp() {
  // Missing tools skip the test rather than fail it, while a server that does not start fails it
  // at setup.
  if (std::string missing = TAudioServer::MissingTools(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
  Server = std::make_unique<TAudioServer>(GetParam());
  ASSERT_TRUE(Server->Start());
}

// Resetting runs the destructor, which ends the players and the server and restores the
// environment.
void TAudioServerTest::TearDown() { Server.reset(); }
