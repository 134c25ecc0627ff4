#pragma once
// The second kind of audio server the tests run against: a PipeWire sound
// server serving the pulse protocol (pipewire, its session manager
// wireplumber, and pipewire-pulse), with everything private to one
// directory: its own session bus, runtime folder, configuration and stored
// state. It has one null output named "speakers" and listens for pulse
// clients on a socket at a path of the caller's choice. Every process is
// stopped by the process id it was started with.

#include <chrono>
#include <string>
#include <vector>

class TPipeWireServer {
 public:
  // What this machine lacks to run it; empty when nothing.
  static std::string MissingTools();

  // The server's files go into Directory (which the caller owns and
  // removes), its pulse socket is Socket. Nothing runs yet.
  TPipeWireServer(std::string Directory, std::string Socket);
  // Stops whatever still runs.
  ~TPipeWireServer();
  TPipeWireServer(const TPipeWireServer&) = delete;
  TPipeWireServer& operator=(const TPipeWireServer&) = delete;

  // Starts the session bus and the three servers, in the order they need
  // each other. Gives "" once they all run (whether pulse clients are
  // served yet is for the caller to find out), else what went wrong.
  std::string Start();
  // Stops the processes, last started first, and waits until each exited.
  void Stop();
  // Ends the servers at once, as a crash would (the session bus is only
  // stopped), and waits until each has exited.
  void Kill();
  // Whether one of the processes has exited by itself; Which names it.
  bool Exited(std::string* Which = nullptr);

  // The process that serves pulse clients (0 when it does not run): the
  // one a test halts to stand for a hung server.
  int PulsePid() const { return FPulsePid; }
  // The end of each process's log, for a failure message.
  std::string LogTail() const;

 private:
  struct TProcess {
    std::string Name;
    int Pid = 0;
  };

  void WriteConfiguration() const;
  bool StartBus(std::string& Failure);
  // Starts Program with Environment (NAME=value added to ours), its
  // messages going to a log named after it.
  bool StartProcess(const std::string& Program, const std::vector<std::string>& Environment, std::string& Failure);
  std::vector<std::string> Environment() const;

  const std::string FDirectory;
  const std::string FSocket;
  std::string FBusAddress;
  // In the order they were started.
  std::vector<TProcess> FProcesses;
  int FPulsePid = 0;
};
