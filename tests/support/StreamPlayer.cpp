// stream-player: plays silence on many streams of one audio server
// client, for tests and benchmarks that need many sessions at once.
//
//   stream-player [--role=ROLE] [--] NAME...
//
// Connects once (to the server that PULSE_SERVER names) and opens one
// playback stream per NAME, each carrying NAME as its application name and
// ROLE ("music" unless given) as its media role, so that every stream is a
// session of its own with that name. Once every stream plays, prints one
// line "stream <sink input index> <name>" per stream in the order given,
// then "ready <count>", and keeps playing until SIGTERM or SIGINT.
//
// Exit codes: 0 when stopped by a signal, 1 for wrong arguments, 2 when the
// connection or a stream failed (the reason goes to standard error).
//
// One connection for all streams is the point: a server takes a limited
// number of clients (64 for some), and many clients connecting at the same
// moment overflow its listening socket's small backlog, so that some of
// them are turned away before the server ever sees them.

#include <pulse/pulseaudio.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SilentPlayback.h"

namespace {

// A server whose listening backlog is full refuses a connection outright;
// a moment later it has room again. So a refused connection is tried again
// a few times before the player gives up.
constexpr int ConnectAttempts = 20;
constexpr pa_usec_t ConnectPause = 100 * 1000;

constexpr int ExitStopped = 0;
constexpr int ExitUsage = 1;
constexpr int ExitFailed = 2;

class TStreamPlayer {
 public:
  TStreamPlayer(std::vector<std::string> Names, std::string Role)
      : FNames(std::move(Names)), FRole(std::move(Role)) {}
  TStreamPlayer(const TStreamPlayer&) = delete;
  TStreamPlayer& operator=(const TStreamPlayer&) = delete;

  // Plays until a signal stops it or something fails; gives the exit code.
  int Run() {
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop) return Failed("cannot create a main loop");
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(FLoop);
    // Signals are turned into main loop events, so that stopping happens
    // on the loop's thread like everything else.
    if (pa_signal_init(api) != 0) return Failed("cannot watch signals");
    pa_signal_new(SIGTERM, OnSignal, this);
    pa_signal_new(SIGINT, OnSignal, this);
    // Nobody may be reading the ready lines any more when the test is done.
    signal(SIGPIPE, SIG_IGN);

    pa_threaded_mainloop_lock(FLoop);
    if (pa_threaded_mainloop_start(FLoop) != 0) {
      pa_threaded_mainloop_unlock(FLoop);
      return Failed("cannot start the main loop");
    }
    Connect();
    while (FExitCode < 0) pa_threaded_mainloop_wait(FLoop);
    Disconnect();
    pa_threaded_mainloop_unlock(FLoop);
    pa_threaded_mainloop_stop(FLoop);
    pa_signal_done();
    pa_threaded_mainloop_free(FLoop);
    return FExitCode;
  }

 private:
  struct TStream {
    TStreamPlayer* Player = nullptr;
    std::string Name;
    pa_stream* Stream = nullptr;
    bool Ready = false;
  };

  // --- With the loop's lock held: on its thread, or in Run around it ---

  void Connect() {
    // A retry that comes due while the player stops has nothing to do.
    if (FExitCode >= 0) return;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Stream player");
    FContext = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(FLoop), nullptr, properties);
    pa_proplist_free(properties);
    if (!FContext) return Fail("cannot create a connection");
    ++FAttempts;
    pa_context_set_state_callback(FContext, OnContextState, this);
    if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) ConnectionFailed();
  }

  void ConnectionFailed() {
    const int error = pa_context_errno(FContext);
    // Only a connection that never came up is tried again: once streams
    // existed, the test relies on them, and their loss must show.
    if (!FConnected && error == PA_ERR_CONNECTIONREFUSED && FAttempts < ConnectAttempts) {
      DropContext();
      pa_mainloop_api* api = pa_threaded_mainloop_get_api(FLoop);
      timeval when;
      pa_timeval_add(pa_gettimeofday(&when), ConnectPause);
      api->time_new(api, &when, OnRetry, this);
      return;
    }
    Fail(std::string(FConnected ? "lost the connection: " : "cannot connect: ") + pa_strerror(error));
  }

  // The server's own sample format, so that it mixes the streams without
  // converting them.
  void CreateStreams(const pa_sample_spec& Spec, const pa_channel_map& Map) {
    const pa_buffer_attr buffer = SilenceBuffer(Spec);
    FStreams.reserve(FNames.size());
    for (const std::string& name : FNames) {
      auto stream = std::make_unique<TStream>();
      stream->Player = this;
      stream->Name = name;
      pa_proplist* properties = pa_proplist_new();
      // The stream's own properties take precedence over the client's, so
      // each stream is named for itself.
      pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name.c_str());
      pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, name.c_str());
      pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, FRole.c_str());
      stream->Stream = pa_stream_new_with_proplist(FContext, name.c_str(), &Spec, &Map, properties);
      pa_proplist_free(properties);
      if (!stream->Stream) return Fail("cannot create the stream \"" + name + "\": " + Error());
      pa_stream_set_state_callback(stream->Stream, OnStreamState, stream.get());
      pa_stream_set_write_callback(stream->Stream, WriteSilence, stream.get());
      pa_stream* created = stream->Stream;
      FStreams.push_back(std::move(stream));
      if (pa_stream_connect_playback(created, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
        return Fail("cannot play the stream \"" + name + "\": " + Error());
    }
  }

  void StreamReady(TStream& Stream) {
    Stream.Ready = true;
    if (++FReadyCount < FStreams.size()) return;
    // Every stream plays: tell which sink input each one is.
    for (const auto& s : FStreams) std::printf("stream %u %s\n", pa_stream_get_index(s->Stream), s->Name.c_str());
    std::printf("ready %zu\n", FStreams.size());
    std::fflush(stdout);
  }

  void Disconnect() {
    for (auto& s : FStreams) {
      // Callbacks must not reach a stream object that is going away.
      pa_stream_set_state_callback(s->Stream, nullptr, nullptr);
      pa_stream_set_write_callback(s->Stream, nullptr, nullptr);
      if (pa_stream_get_state(s->Stream) != PA_STREAM_UNCONNECTED) pa_stream_disconnect(s->Stream);
      pa_stream_unref(s->Stream);
    }
    FStreams.clear();
    DropContext();
  }

  void DropContext() {
    if (!FContext) return;
    pa_context_set_state_callback(FContext, nullptr, nullptr);
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
    FContext = nullptr;
  }

  std::string Error() const { return pa_strerror(pa_context_errno(FContext)); }

  // Ends the wait in Run with ExitCode, unless an earlier end was set.
  void Finish(int ExitCode) {
    if (FExitCode < 0) FExitCode = ExitCode;
    pa_threaded_mainloop_signal(FLoop, 0);
  }

  // Ends the player for the reason Message. Only the first reason is told:
  // a lost connection ends every stream after it.
  void Fail(const std::string& Message) {
    if (FExitCode < 0) Failed(Message);
    Finish(ExitFailed);
  }

  static int Failed(const std::string& Message) {
    std::fprintf(stderr, "stream-player: %s\n", Message.c_str());
    return ExitFailed;
  }

  // --- Callbacks ---

  static void OnContextState(pa_context* Context, void* Data) {
    auto* self = static_cast<TStreamPlayer*>(Data);
    switch (pa_context_get_state(Context)) {
      case PA_CONTEXT_READY:
        self->FConnected = true;
        if (pa_operation* o = pa_context_get_server_info(Context, OnServerInfo, self))
          pa_operation_unref(o);
        else
          self->Fail("cannot ask the server for its format: " + self->Error());
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED: self->ConnectionFailed(); break;
      default: break;
    }
  }

  static void OnServerInfo(pa_context*, const pa_server_info* Info, void* Data) {
    auto* self = static_cast<TStreamPlayer*>(Data);
    if (!Info) return self->Fail("the server does not describe itself: " + self->Error());
    self->CreateStreams(Info->sample_spec, Info->channel_map);
  }

  static void OnRetry(pa_mainloop_api* Api, pa_time_event* Event, const timeval*, void* Data) {
    Api->time_free(Event);
    static_cast<TStreamPlayer*>(Data)->Connect();
  }

  static void OnStreamState(pa_stream* Stream, void* Data) {
    auto* stream = static_cast<TStream*>(Data);
    switch (pa_stream_get_state(Stream)) {
      case PA_STREAM_READY:
        if (!stream->Ready) stream->Player->StreamReady(*stream);
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        stream->Player->Fail("the stream \"" + stream->Name + "\" ended: " + stream->Player->Error());
        break;
      default: break;
    }
  }

  static void OnSignal(pa_mainloop_api*, pa_signal_event*, int, void* Data) {
    static_cast<TStreamPlayer*>(Data)->Finish(ExitStopped);
  }

  const std::vector<std::string> FNames;
  const std::string FRole;
  pa_threaded_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  std::vector<std::unique_ptr<TStream>> FStreams;
  size_t FReadyCount = 0;
  int FAttempts = 0;
  bool FConnected = false;
  int FExitCode = -1;
};

}  // namespace

int main(int argc, char** argv) {
  std::string role = "music";
  std::vector<std::string> names;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--")
      options = false;
    else if (options && arg.rfind("--role=", 0) == 0)
      role = arg.substr(7);
    else if (options && arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "stream-player: unknown option %s\n", arg.c_str());
      return ExitUsage;
    } else
      names.push_back(arg);
  }
  if (names.empty() || role.empty()) {
    std::fprintf(stderr, "usage: stream-player [--role=ROLE] [--] NAME...\n");
    return ExitUsage;
  }
  return TStreamPlayer(std::move(names), std::move(role)).Run();
}
