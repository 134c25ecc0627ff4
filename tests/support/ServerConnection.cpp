/*
 * Keeps one PulseAudio client connection, with a main loop of its own, open across calls. Each
 * request goes over it only once it has settled. MoveSinkInput first calls Connect, which reuses a
 * ready context or builds a new one, waits for it to be ready and makes one server-info round
 * trip. Every reply is awaited by RunUntil, which drives the loop until a callback sets an int
 * flag, the context fails, or CallTimeout passes. Results come back as text, with "" meaning
 * success; a request that is never answered closes the connection, so the next call starts afresh.
 */
#include "tests/support/ServerConnection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

namespace {

using namespace std::chrono_literals;

constexpr auto CallTimeout = 5s;

// The flags follow one rule: 0 means still waiting, 1 means success and -1 means failure. RunUntil
// waits for any nonzero value.
void OnSuccess(pa_context*, int Success, void* Data) { *static_cast<int*>(Data) = Success ? 1 : -1; }

void OnServerInfo(pa_context*, const pa_server_info* Info, void* Data) { *static_cast<int*>(Data) = Info ? 1 : -1; }

}  // namespace

TServerConnection::~TServerConnection() { Close(); }

// The context is disconnected and released before the loop it was built on is freed. The pointers
// are reset to null, so a second call does nothing.
void TServerConnection::Close() {
  if (FContext) {
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
    FContext = nullptr;
  }
  if (FLoop) {
    pa_mainloop_free(FLoop);
    FLoop = nullptr;
  }
}

// Returns false as soon as the context leaves a good state, a loop step fails or the deadline
// passes; true only once *Done is nonzero.
bool TServerConnection::RunUntil(const int* Done) {
  const auto deadline = std::chrono::steady_clock::now() + CallTimeout;
  while (!*Done) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext)) || std::chrono::steady_clock::now() >= deadline)
      return false;
    // Wakes at least every 10 ms to look at the clock.
    if (pa_mainloop_prepare(FLoop, 10 * 1000) < 0 || pa_mainloop_poll(FLoop) < 0 || pa_mainloop_dispatch(FLoop) < 0)
      return false;
  }
  return true;
}

std::string TServerConnection::Connect() {
  // Only a ready context is reused; one in any other state is thrown away and rebuilt.
  if (FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY) return "";
  Close();
  FLoop = pa_mainloop_new();
  FContext = pa_context_new(pa_mainloop_get_api(FLoop), "Test controller");
  // PULSE_SERVER names the test server; never start one.
  if (!FContext || pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    Close();
    return "cannot connect to the audio server";
  }
  const auto deadline = std::chrono::steady_clock::now() + CallTimeout;
  while (pa_context_get_state(FContext) != PA_CONTEXT_READY) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext)) || std::chrono::steady_clock::now() >= deadline) {
      const std::string error = pa_strerror(pa_context_errno(FContext));
      Close();
      return "cannot connect to the audio server: " + error;
    }
    // Blocks until an event such as a state change arrives, then checks the state and the deadline
    // again.
    pa_mainloop_iterate(FLoop, 1, nullptr);
  }
  // One round trip first: the server settles the new client meanwhile.
  int answered = 0;
  // Dropping the operation's reference does not cancel it, so OnServerInfo still sets answered.
  if (pa_operation* op = pa_context_get_server_info(FContext, OnServerInfo, &answered)) pa_operation_unref(op);
  if (!RunUntil(&answered) || answered < 0) {
    Close();
    return "the audio server did not describe itself";
  }
  return "";
}

std::string TServerConnection::MoveSinkInput(uint32_t Index, const std::string& Sink) {
  if (std::string failure = Connect(); !failure.empty()) return failure;
  int taken = 0;
  pa_operation* op = pa_context_move_sink_input_by_name(FContext, Index, Sink.c_str(), OnSuccess, &taken);
  if (!op) return std::string("cannot ask for the move: ") + pa_strerror(pa_context_errno(FContext));
  const bool answered = RunUntil(&taken);
  // The callback writes into the local taken, so an unanswered operation is cancelled before this
  // function returns and that variable goes away.
  if (!answered) pa_operation_cancel(op);
  pa_operation_unref(op);
  if (!answered) {
    Close();
    return "the audio server did not answer the move";
  }
  // A taken of -1 means the server refused; the reason is read from the context's last error.
  return taken > 0 ? "" : std::string("the audio server refused the move: ") + pa_strerror(pa_context_errno(FContext));
}
