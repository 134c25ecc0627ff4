#pragma once
// Streams that come and go by the hundred, all of one client: drives the
// stream-churner program (one connection to the test audio server) for
// soak tests. Opening and ending are sent without waiting; Sync waits until
// the server has answered for every stream.

#include <chrono>
#include <string>

#include "tests/support/CommandedChild.h"

class TStreamChurner {
 public:
  // What a Sync found.
  struct TSync {
    bool Answered = false;  // false: the churner did not answer in time or has ended
    bool Lost = false;      // the connection went away, every stream with it
    int Ready = 0;          // streams playing (or paused, as opened)
    int Failed = 0;         // streams that failed since the last sync
  };

  // Starts the churner (not connected yet); its messages go to LogPath.
  // False when it could not be started.
  bool Start(const std::string& LogPath);
  // Connects afresh to the server PULSE_SERVER names, dropping the streams
  // of an earlier connection; "" when connected, else why not.
  std::string Connect(std::chrono::milliseconds Timeout);
  // Opens stream Id (the caller's handle) named Name in Role, paused when
  // Corked. Name must not hold a line end.
  void Open(int Id, const std::string& Role, bool Corked, const std::string& Name);
  void Close(int Id);
  TSync Sync(std::chrono::milliseconds Timeout);
  // Ends the churner and its streams.
  void Stop();

 private:
  TCommandedChild FChild;
};
