#pragma once
// A private audio server for tests that need a real one: started in its own
// directory with one null output ("speakers"), reachable through
// PULSE_SERVER for the test process and the tools it runs, and stopped by
// the process ids it was started with. Either kind of server that speaks the
// pulse protocol on desktops today: PulseAudio itself, or PipeWire with its
// pulse server. Also plays test streams and reads the server's state with
// pactl, so tests check the server, not our own view.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PipeWireServer.h"
#include "tests/support/PlayingStreams.h"
#include "tests/support/ServerConnection.h"

enum class TAudioServerKind { PulseAudio, PipeWire };

// Every kind, for tests that run against each: one instance per kind.
inline constexpr TAudioServerKind AudioServerKinds[] = {TAudioServerKind::PulseAudio, TAudioServerKind::PipeWire};

// "PulseAudio" or "PipeWire".
std::string AudioServerName(TAudioServerKind Kind);
// Names the instances of a test after their server (".../PulseAudio",
// ".../PipeWire"), for INSTANTIATE_TEST_SUITE_P.
std::string AudioServerTestName(const ::testing::TestParamInfo<TAudioServerKind>& Info);
// How test output shows the parameter.
void PrintTo(TAudioServerKind Kind, std::ostream* Out);

// A volume as the server reports it: one raw value per channel, where
// 65536 is 100 %.
struct TServerLevel {
  std::vector<uint32_t> Volume;
  bool Mute = false;

  uint32_t Loudest() const;
  // The loudest channel in percent, rounded as pactl rounds it.
  int Percent() const;
};

// One sink input as pactl lists it.
struct TServerSinkInput : TServerLevel {
  uint32_t Index = 0;
  uint32_t Sink = 0;
  std::string Client;  // application.name
  std::string Role;    // media.role
  uint32_t ProcessId = 0;
  bool Corked = false;

  // Whether it plays on an output with a volume. PipeWire's pulse server
  // lists a new stream for a moment before that: on no output, corked, or
  // at silence until its volume arrives.
  bool Playing() const;
};

// A playing test stream (a pacat process).
struct TServerStream {
  int Pid = 0;
  std::string Client;
};

class TAudioServer {
 public:
  // What this machine lacks to run a server of that kind for tests; empty
  // when nothing.
  static std::string MissingTools(TAudioServerKind Kind);

  // Prepares the directory and points PULSE_SERVER at its socket; the
  // server does not run yet.
  explicit TAudioServer(TAudioServerKind Kind = TAudioServerKind::PulseAudio);
  // Stops every stream and the server, removes the directory and restores
  // the environment, also when the test failed half-way.
  ~TAudioServer();
  TAudioServer(const TAudioServer&) = delete;
  TAudioServer& operator=(const TAudioServer&) = delete;

  TAudioServerKind Kind() const { return FKind; }

  // Starts the server (again, on the same socket and with the same stored
  // state) and waits until it answers with "speakers" as its default
  // output. A failure fails the test and gives false.
  bool Start();
  // Stops the server and waits until it has exited.
  void Stop();
  // Ends the server at once, as a crash would, and waits until it has
  // exited; Start brings it back with its stored state.
  void Kill();
  // Halts the server (SIGSTOP), so that it accepts connections and answers
  // nothing, as a hung server does; Thaw resumes it.
  void Freeze();
  void Thaw();
  bool Running() const { return FServerPid > 0; }

  // The directory that serves as the server's home.
  const std::string& Directory() const { return FDirectory; }
  // The address in PULSE_SERVER form, "unix:<directory>/native".
  std::string Address() const;

  // Plays silence without end as a stream of the client ClientName in Role;
  // Environment (NAME=value) is added to the player's environment.
  TServerStream PlayStream(const std::string& ClientName, const std::string& Role = "music",
                           const std::vector<std::string>& Environment = {});
  // Plays a short event-role sound that ends by itself (after the output's
  // latency, about two seconds on the null output).
  TServerStream PlayEventSound(const std::string& ClientName = "Bell");
  // Plays silence without end on one stream per name in Names, all in Role,
  // from one process over one connection (no limit on clients applies), and
  // waits until every stream plays. The streams end when the result goes,
  // which must be before the server stops. A failure fails the test with
  // what the player printed and the server's log, and gives streams that
  // are not Playing().
  TPlayingStreams PlayStreams(const std::vector<std::string>& Names, const std::string& Role = "music");
  // Waits until the server lists a playing sink input (see
  // TServerSinkInput::Playing) for each of Streams (by client name). When one
  // does not appear in time, or its player has exited, fails the test with
  // StreamReport() and gives false.
  bool WaitStreams(const std::vector<TServerStream>& Streams, std::chrono::milliseconds Timeout);
  // Which stream players run and which exited (with their exit codes and
  // messages), and the end of the server's log: what a test that misses a
  // stream shows.
  std::string StreamReport();
  // Ends a stream and waits until its process has exited.
  void StopStream(TServerStream& Stream);
  // Waits until a stream's process has exited by itself.
  bool WaitStreamEnd(TServerStream& Stream, std::chrono::milliseconds Timeout);

  // Runs pactl with Args and gives its standard output; a non-zero exit
  // fails the test (with pactl's message) and gives "".
  std::string Pactl(const std::vector<std::string>& Args);
  // The sink inputs in the server's order.
  std::vector<TServerSinkInput> SinkInputs();
  // The first sink input of the client ClientName.
  std::optional<TServerSinkInput> SinkInput(const std::string& ClientName);
  // Moves the first sink input of the client ClientName to the sink
  // SinkName, as a user would with another program, and waits until the
  // server shows it there (PipeWire's pulse server moves a stream a moment
  // after it answered). The move goes over a connection kept open, not
  // through pactl: see TServerConnection. A failure fails the test and
  // gives false.
  bool MoveStream(const std::string& ClientName, const std::string& SinkName);
  // The default sink's name, volume and mute.
  std::string DefaultSinkName();
  TServerLevel DefaultSink();

  // Polls Predicate every few milliseconds until it holds or Timeout passed.
  static bool WaitUntil(const std::function<bool()>& Predicate,
                        std::chrono::milliseconds Timeout = std::chrono::seconds(5));

 private:
  // A pacat process started for a stream, and how it ended once it has.
  struct TStreamProcess {
    int Pid = 0;
    std::string Client;
    std::string LogPath;
    int ExitCode = -1;  // -1 while it runs
  };

  TToolRun Run(const std::vector<std::string>& Args);
  std::string LogTail() const;
  // Starts the processes of the server; the pid of the one that serves
  // pulse clients, or 0 after a failure of the test.
  int StartPulseAudio();
  int StartPipeWire();
  // Whether the server (any of its processes) has exited; Which names it.
  bool ServerExited(std::string& Which);
  TServerStream StartStream(const std::vector<std::string>& Args, const std::string& ClientName,
                            const std::vector<std::string>& Environment);
  TStreamProcess* FindStream(int Pid);
  // Collects the exit of every stream process that has ended by itself.
  void ReapStreams();

  const TAudioServerKind FKind;
  std::string FDirectory;
  // The process that serves pulse clients: the one halted to stand for a
  // hung server.
  int FServerPid = 0;
  // The other processes of a PipeWire server.
  std::unique_ptr<TPipeWireServer> FPipeWire;
  // For the changes pactl cannot be trusted with.
  TServerConnection FConnection;
  bool FFrozen = false;
  std::vector<TStreamProcess> FStreams;
  int FLogCount = 0;
  std::vector<std::pair<std::string, std::optional<std::string>>> FSavedEnvironment;
};

// A test with its own audio server of the kind its parameter names,
// started before each test. Skips the test with a message when the machine
// has no such server to start.
class TAudioServerTest : public ::testing::TestWithParam<TAudioServerKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool OnPipeWire() const { return GetParam() == TAudioServerKind::PipeWire; }

  std::unique_ptr<TAudioServer> Server;
};
