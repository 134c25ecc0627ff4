// stream-churner: opens and ends many playback streams of one audio server
// client as a test tells it, line by line, for tests that need streams to
// come and go by the hundred without a process each.
//
// Commands arrive on descriptor 3, one per line; answers go to standard
// output, one line each:
//
//   connect                          -> "connected" | "failed <reason>"
//       (Re)connects to the server PULSE_SERVER names, after dropping any
//       earlier connection and its streams. A refused connection is tried
//       again for a few seconds: a server that was just started may not
//       listen yet.
//   open <id> <role> <corked> <name> (no answer)
//       Opens a stream that plays silence, named <name> (the rest of the
//       line, blanks included) as its application and media name, in the
//       media role <role>, started paused when <corked> is 1. <id> is the
//       test's own handle for it.
//   close <id>                       (no answer)
//       Ends that stream.
//   sync                             -> "synced <ready> <failed>" | "lost"
//       Waits until every stream opened so far is ready or has failed, and
//       tells how many play and how many failed since the last sync. "lost"
//       when the connection went away (every stream with it); a "connect"
//       starts afresh.
//
// Ends when the commands close. One connection for every stream is the
// point: a server takes a limited number of clients.

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/SilentPlayback.h"

namespace {

constexpr int CommandFd = 3;
// A server just started takes a moment before it listens.
constexpr int ConnectAttempts = 50;
constexpr useconds_t ConnectPause = 100 * 1000;

class TStreamChurner {
 public:
  TStreamChurner() {
    FLoop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(FLoop);
  }
  ~TStreamChurner() {
    pa_threaded_mainloop_lock(FLoop);
    Drop();
    pa_threaded_mainloop_unlock(FLoop);
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
  }
  TStreamChurner(const TStreamChurner&) = delete;
  TStreamChurner& operator=(const TStreamChurner&) = delete;

  // Handles one command line; gives the answer, empty for none.
  std::string Handle(const std::string& Line) {
    std::istringstream in(Line);
    std::string verb;
    in >> verb;
    if (verb == "connect") return Connect();
    if (verb == "open") {
      std::string id, role;
      int corked = 0;
      in >> id >> role >> corked;
      std::string name;
      std::getline(in >> std::ws, name);
      Locked([&] { Open(id, role, corked != 0, name); });
      return "";
    }
    if (verb == "close") {
      std::string id;
      in >> id;
      Locked([&] { Close(id); });
      return "";
    }
    if (verb == "sync") return Sync();
    return "failed unknown command " + verb;
  }

 private:
  struct TStream {
    TStreamChurner* Owner = nullptr;
    pa_stream* Stream = nullptr;
    bool Settled = false;  // ready or failed
  };

  template <class F>
  void Locked(F Do) {
    pa_threaded_mainloop_lock(FLoop);
    Do();
    pa_threaded_mainloop_unlock(FLoop);
  }

  std::string Connect() {
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
      pa_threaded_mainloop_lock(FLoop);
      Drop();
      FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Stream churner");
      pa_context_set_state_callback(FContext, OnContextState, this);
      if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) FLost = true;
      while (!FLost && pa_context_get_state(FContext) != PA_CONTEXT_READY) pa_threaded_mainloop_wait(FLoop);
      bool ready = !FLost;
      if (ready) {
        pa_operation* o = pa_context_get_server_info(FContext, OnServerInfo, this);
        while (o && pa_operation_get_state(o) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(FLoop);
        if (o) pa_operation_unref(o);
        ready = FHaveSpec && !FLost;
      }
      const std::string reason = FContext ? pa_strerror(pa_context_errno(FContext)) : "no context";
      pa_threaded_mainloop_unlock(FLoop);
      if (ready) return "connected";
      if (attempt + 1 == ConnectAttempts) return "failed " + reason;
      usleep(ConnectPause);
    }
    return "failed";
  }

  void Open(const std::string& Id, const std::string& Role, bool Corked, const std::string& Name) {
    if (!FContext || FLost || !FHaveSpec) {
      ++FFailed;
      return;
    }
    Close(Id);
    auto stream = std::make_unique<TStream>();
    stream->Owner = this;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, Name.c_str());
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, Name.c_str());
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, Role.c_str());
    stream->Stream = pa_stream_new_with_proplist(FContext, Name.c_str(), &FSpec, &FMap, properties);
    pa_proplist_free(properties);
    if (!stream->Stream) {
      ++FFailed;
      return;
    }
    const pa_buffer_attr buffer = SilenceBuffer(FSpec);
    pa_stream_set_state_callback(stream->Stream, OnStreamState, stream.get());
    pa_stream_set_write_callback(stream->Stream, WriteSilence, nullptr);
    pa_stream* created = stream->Stream;
    FStreams[Id] = std::move(stream);
    if (pa_stream_connect_playback(created, nullptr, &buffer, Corked ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS,
                                   nullptr, nullptr) < 0) {
      FStreams[Id]->Settled = true;
      ++FFailed;
    }
  }

  void Close(const std::string& Id) {
    auto it = FStreams.find(Id);
    if (it == FStreams.end()) return;
    Forget(*it->second);
    FStreams.erase(it);
  }

  std::string Sync() {
    pa_threaded_mainloop_lock(FLoop);
    while (!FLost && !AllSettled()) pa_threaded_mainloop_wait(FLoop);
    std::string answer;
    if (FLost || !FContext) {
      answer = "lost";
    } else {
      int ready = 0;
      for (const auto& [id, s] : FStreams)
        if (pa_stream_get_state(s->Stream) == PA_STREAM_READY) ++ready;
      answer = "synced " + std::to_string(ready) + " " + std::to_string(FFailed);
      FFailed = 0;
    }
    pa_threaded_mainloop_unlock(FLoop);
    return answer;
  }

  bool AllSettled() const {
    for (const auto& [id, s] : FStreams)
      if (!s->Settled) return false;
    return true;
  }

  // Callbacks must not reach a stream object that is going away.
  static void Forget(TStream& Stream) {
    pa_stream_set_state_callback(Stream.Stream, nullptr, nullptr);
    pa_stream_set_write_callback(Stream.Stream, nullptr, nullptr);
    if (pa_stream_get_state(Stream.Stream) != PA_STREAM_UNCONNECTED) pa_stream_disconnect(Stream.Stream);
    pa_stream_unref(Stream.Stream);
  }

  void Drop() {
    for (auto& [id, s] : FStreams) Forget(*s);
    FStreams.clear();
    if (FContext) {
      pa_context_set_state_callback(FContext, nullptr, nullptr);
      pa_context_disconnect(FContext);
      pa_context_unref(FContext);
      FContext = nullptr;
    }
    FLost = false;
    FHaveSpec = false;
    FFailed = 0;
  }

  static void OnContextState(pa_context* Context, void* Data) {
    auto* self = static_cast<TStreamChurner*>(Data);
    const pa_context_state_t state = pa_context_get_state(Context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) self->FLost = true;
    pa_threaded_mainloop_signal(self->FLoop, 0);
  }

  static void OnServerInfo(pa_context*, const pa_server_info* Info, void* Data) {
    auto* self = static_cast<TStreamChurner*>(Data);
    if (Info) {
      // The server's own format, so that it mixes without converting.
      self->FSpec = Info->sample_spec;
      self->FMap = Info->channel_map;
      self->FHaveSpec = true;
    }
    pa_threaded_mainloop_signal(self->FLoop, 0);
  }

  static void OnStreamState(pa_stream* Stream, void* Data) {
    auto* stream = static_cast<TStream*>(Data);
    switch (pa_stream_get_state(Stream)) {
      case PA_STREAM_READY: stream->Settled = true; break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        if (!stream->Settled) ++stream->Owner->FFailed;
        stream->Settled = true;
        break;
      default: break;
    }
    pa_threaded_mainloop_signal(stream->Owner->FLoop, 0);
  }

  pa_threaded_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  bool FLost = false;
  bool FHaveSpec = false;
  pa_sample_spec FSpec{};
  pa_channel_map FMap{};
  std::map<std::string, std::unique_ptr<TStream>> FStreams;
  int FFailed = 0;
};

// One line from the commands without its line end; false at their end.
bool ReadLine(std::string& Line) {
  Line.clear();
  char c;
  while (true) {
    const ssize_t n = read(CommandFd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !Line.empty();
    if (c == '\n') return true;
    Line += c;
  }
}

}  // namespace

int main() {
  // Nobody may be reading the answers any more when the test is done.
  signal(SIGPIPE, SIG_IGN);
  TStreamChurner churner;
  for (std::string line; ReadLine(line);) {
    const std::string answer = churner.Handle(line);
    if (answer.empty()) continue;
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}
