#pragma once
// A connection of its own to the test audio server, kept open, for changes
// that a test makes as another program would and that pactl cannot be
// trusted with. PipeWire's pulse server sometimes drops a stream move that
// arrives in the first moments of a client's connection, although it
// answers success; pactl connects afresh for every command, while a move
// sent over a connection that has settled always takes.

#include <chrono>
#include <cstdint>
#include <string>

struct pa_mainloop;
struct pa_context;

class TServerConnection {
 public:
  TServerConnection() = default;
  ~TServerConnection();
  TServerConnection(const TServerConnection&) = delete;
  TServerConnection& operator=(const TServerConnection&) = delete;

  // Moves the sink input Index to the sink named Sink. Connects first when
  // there is no connection. Gives "" once the server took the move, else
  // what went wrong.
  std::string MoveSinkInput(uint32_t Index, const std::string& Sink);
  // Closes the connection (before the server goes away).
  void Close();

 private:
  std::string Connect();
  // Runs the main loop until *Done is set or the timeout passed.
  bool RunUntil(const int* Done);

  pa_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
};
