#pragma once
// Many test streams played by one process of ours (stream-player) over
// one connection to the audio server, started by TAudioServer::PlayStreams.
// The player stops when this object is destroyed.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class TPlayingStreams {
 public:
  // Nothing playing.
  TPlayingStreams() = default;
  // Stops the player (see Stop).
  ~TPlayingStreams();
  TPlayingStreams(TPlayingStreams&& Other) noexcept;
  TPlayingStreams& operator=(TPlayingStreams&& Other) noexcept;
  TPlayingStreams(const TPlayingStreams&) = delete;
  TPlayingStreams& operator=(const TPlayingStreams&) = delete;

  // Starts a player with one stream per name in Names, each in Role, its
  // messages appended to LogPath, and waits up to Timeout until it reports
  // every stream playing. Gives "" then; otherwise stops the player and
  // tells what went wrong: whether it exited (and with which code) or did
  // not answer in time, and everything it printed.
  std::string Start(const std::vector<std::string>& Names, const std::string& Role, const std::string& LogPath,
                    std::chrono::milliseconds Timeout);

  // Whether every stream plays.
  bool Playing() const { return FPid > 0; }
  // The player's process id, which every stream names as its process; 0
  // when nothing plays.
  int Pid() const { return FPid; }
  // The streams' names and their sink input indexes on the server, in the
  // order they were asked for.
  const std::vector<std::string>& Names() const { return FNames; }
  const std::vector<uint32_t>& Indexes() const { return FIndexes; }

  // Ends the player and waits until it has exited. A player that had ended
  // before (its streams went away under the test) or that did not exit
  // cleanly fails the test with what it printed.
  void Stop();

 private:
  // The player's exit and what it printed, for a failure message.
  std::string Account(int ExitCode, const std::string& Output) const;

  int FPid = 0;
  std::string FLogPath;
  std::vector<std::string> FNames;
  std::vector<uint32_t> FIndexes;
};
