#include "platform/os/pulse/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/ext-stream-restore.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/subscribe.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "platform/os/linux/ProcFiles.h"
#include "platform/os/pulse/PulseAudioBackend.h"

static_assert(PulseNoSink == PA_INVALID_INDEX);

namespace {

// A refused connection is retried at most this often, so that a poll of the
// mixer against a dead server costs a failed connect() now and then and
// nothing in between.
constexpr std::chrono::milliseconds MinRetryDelay{250};
// A hung server costs a whole call timeout per attempt, during which the
// program waits. The pause after such an attempt starts at least as long as
// the timeout and doubles with every further one, up to this, so that a
// server that stays hung takes a small and shrinking share of the time.
constexpr std::chrono::seconds MaxRetryDelay{30};
// The property under which a server that checks its clients' credentials
// gives the process it found at the other end of the connection.
constexpr const char* VerifiedProcessIdProperty = "pipewire.sec.pid";

TPulseVolume FromCVolume(const pa_cvolume& Volume) {
  return TPulseVolume(Volume.values, Volume.values + std::min<unsigned>(Volume.channels, PA_CHANNELS_MAX));
}

pa_cvolume ToCVolume(const TPulseVolume& Volume) {
  pa_cvolume cv;
  pa_cvolume_init(&cv);
  cv.channels = static_cast<uint8_t>(std::min<size_t>(Volume.size(), PA_CHANNELS_MAX));
  std::copy_n(Volume.begin(), cv.channels, cv.values);
  return cv;
}

std::string Property(const pa_proplist* List, const char* Key) {
  const char* value = List ? pa_proplist_gets(List, Key) : nullptr;
  return value ? value : "";
}

uint32_t ProcessIdOf(const std::string& Text) {
  uint32_t pid = 0;
  auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), pid);
  return error == std::errc() && end == Text.data() + Text.size() ? pid : 0;
}

// The process of a stream, as TPulseSinkInput::ProcessId describes. A claimed
// identifier that names another program would let a client pass for that
// program (take its name and icon in the mixer, or have the mixer end it).
uint32_t StreamProcessId(const pa_proplist* List) {
  if (const uint32_t verified = ProcessIdOf(Property(List, VerifiedProcessIdProperty))) return verified;
  const uint32_t claimed = ProcessIdOf(Property(List, PA_PROP_APPLICATION_PROCESS_ID));
  if (claimed == 0) return 0;
  const std::string binary = Property(List, PA_PROP_APPLICATION_PROCESS_BINARY);
  if (!binary.empty()) return linux_os::ProcessRunsProgram(claimed, binary) ? claimed : 0;
  linux_os::TProcStat stat;
  return linux_os::ReadProcStat(claimed, stat) ? claimed : 0;
}

// What one refetch collects before it replaces the mirror.
struct TFetch {
  TPulseMirror Next;
  bool Failed = false;
  bool RestoreAnswered = false;
};

}  // namespace

// The libpulse callbacks. They only record what happened; the synchronous
// calls look at the records once the mainloop has dispatched them.
struct TPulseCallbacks {
  static void OnState(pa_context* Context, void* Data) {
    auto* self = static_cast<TPulseConnection*>(Data);
    switch (pa_context_get_state(Context)) {
      case PA_CONTEXT_READY: self->FReady = true; break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED: self->FBroken = true; break;
      default: break;
    }
  }

  static void OnEvent(pa_context*, pa_subscription_event_type_t Event, uint32_t, void* Data) {
    auto* self = static_cast<TPulseConnection*>(Data);
    self->FCoreDirty = true;
    // A module that comes or goes may be the stream-restore database.
    if ((Event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_MODULE) {
      self->FRestoreDirty = true;
      self->FRestoreSubscribed = false;
    }
  }

  static void OnRestoreChanged(pa_context*, void* Data) { static_cast<TPulseConnection*>(Data)->FRestoreDirty = true; }

  static void OnServerInfo(pa_context*, const pa_server_info* Info, void* Data) {
    auto* fetch = static_cast<TFetch*>(Data);
    if (!Info) {
      fetch->Failed = true;
      return;
    }
    fetch->Next.DefaultSinkName = Info->default_sink_name ? Info->default_sink_name : "";
    // PipeWire's pulse server names itself "PulseAudio (on PipeWire x.y.z)".
    // Nothing in the protocol tells how its database behaves; the name does.
    const std::string_view server = Info->server_name ? Info->server_name : "";
    fetch->Next.RestoreDatabaseLive = server.find("PipeWire") == std::string_view::npos;
  }

  static void OnSink(pa_context*, const pa_sink_info* Info, int Eol, void* Data) {
    auto* fetch = static_cast<TFetch*>(Data);
    if (Eol < 0) fetch->Failed = true;
    if (Eol != 0 || !Info) return;
    fetch->Next.Sinks.push_back({Info->index, Info->name ? Info->name : "", FromCVolume(Info->volume), Info->mute != 0});
  }

  static void OnSinkInput(pa_context*, const pa_sink_input_info* Info, int Eol, void* Data) {
    auto* fetch = static_cast<TFetch*>(Data);
    if (Eol < 0) fetch->Failed = true;
    if (Eol != 0 || !Info) return;
    TPulseSinkInput input;
    input.Index = Info->index;
    input.Sink = Info->sink;
    input.Volume = FromCVolume(Info->volume);
    if (Info->channel_map.channels == Info->volume.channels)
      input.ChannelMap.assign(Info->channel_map.map, Info->channel_map.map + Info->channel_map.channels);
    input.Mute = Info->mute != 0;
    input.Corked = Info->corked != 0;
    input.ApplicationName = Property(Info->proplist, PA_PROP_APPLICATION_NAME);
    input.IconName = Property(Info->proplist, PA_PROP_APPLICATION_ICON_NAME);
    input.ProcessBinary = Property(Info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    input.Role = Property(Info->proplist, PA_PROP_MEDIA_ROLE);
    input.ProcessId = StreamProcessId(Info->proplist);
    fetch->Next.SinkInputs.push_back(std::move(input));
  }

  static void OnRestoreEntry(pa_context*, const pa_ext_stream_restore_info* Info, int Eol, void* Data) {
    auto* fetch = static_cast<TFetch*>(Data);
    fetch->RestoreAnswered = true;
    // An error here means the server has no stream-restore database.
    if (Eol < 0) fetch->Next.StreamRestoreLoaded = false;
    if (Eol != 0 || !Info || !Info->name || EventRestoreEntryName != Info->name) return;
    TPulseRestoreEntry entry;
    entry.Device = Info->device ? Info->device : "";
    if (Info->volume.channels > 0 && Info->volume.channels == Info->channel_map.channels) {
      entry.Volume = FromCVolume(Info->volume);
      entry.ChannelMap.assign(Info->channel_map.map, Info->channel_map.map + Info->channel_map.channels);
    }
    entry.Mute = Info->mute != 0;
    fetch->Next.EventEntry = std::move(entry);
  }

  static void OnSuccess(pa_context*, int Success, void* Data) { *static_cast<int*>(Data) = Success; }
};

bool TPulseSinkInput::Settled() const {
  return std::any_of(Volume.begin(), Volume.end(), [](uint32_t V) { return V != 0; }) || Volume.empty() ||
         std::chrono::steady_clock::now() - Appeared >= PulseSettleTime;
}

const TPulseSink* TPulseMirror::FindSink(std::string_view Name) const {
  for (const auto& sink : Sinks)
    if (sink.Name == Name) return &sink;
  return nullptr;
}

const TPulseSinkInput* TPulseMirror::FindSinkInput(uint32_t Index) const {
  for (const auto& input : SinkInputs)
    if (input.Index == Index) return &input;
  return nullptr;
}

TPulseConnection::TPulseConnection(int CallTimeoutMs, int UnannouncedCheckMs, std::string ClientName,
                                   TPulseAudioCounters* Counters)
    : FCallTimeout(std::max(1, CallTimeoutMs)),
      FUnannouncedCheck(std::max(0, UnannouncedCheckMs)),
      FClientName(std::move(ClientName)),
      FCounters(Counters) {
  FLoop = pa_mainloop_new();
}

TPulseConnection::~TPulseConnection() {
  Drop();
  if (FLoop) pa_mainloop_free(FLoop);
}

void TPulseConnection::Count(uint64_t Requests) {
  if (!FCounters) return;
  FCounters->Requests += Requests;
  ++FCounters->RoundTrips;
}

bool TPulseConnection::AttemptDue() const { return !FNextAttempt || TClock::now() >= *FNextAttempt; }

TPulseStatus TPulseConnection::Failed(TPulseStatus Status) {
  Drop();
  if (Status == TPulseStatus::TimedOut) {
    const bool again = FLastFailure == TPulseStatus::TimedOut && FRetryDelay > TClock::duration::zero();
    FRetryDelay = again ? std::min<TClock::duration>(2 * FRetryDelay, MaxRetryDelay)
                        : std::max<TClock::duration>(MinRetryDelay, FCallTimeout);
  } else {
    FRetryDelay = MinRetryDelay;
  }
  FLastFailure = Status;
  // Counted from now, after the attempt: counted from its start, the delay
  // would already be over when an attempt that took the whole timeout ends.
  FNextAttempt = TClock::now() + FRetryDelay;
  return Status;
}

TPulseStatus TPulseConnection::RunUntil(const std::function<bool()>& Done) {
  const auto deadline = TClock::now() + FCallTimeout;
  while (!FBroken && !Done()) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - TClock::now());
    if (left.count() <= 0) return TPulseStatus::TimedOut;
    const int timeout = static_cast<int>(std::min<std::chrono::microseconds::rep>(left.count(), INT_MAX));
    if (pa_mainloop_prepare(FLoop, timeout) < 0 || pa_mainloop_poll(FLoop) < 0 || pa_mainloop_dispatch(FLoop) < 0)
      FBroken = true;
  }
  return FBroken ? TPulseStatus::Unreachable : TPulseStatus::Ok;
}

TPulseStatus TPulseConnection::Connect() {
  if (!AttemptDue()) return FLastFailure;
  if (FCounters) ++FCounters->ConnectAttempts;
  if (!FLoop) return Failed(TPulseStatus::Unreachable);

  FContext = pa_context_new(pa_mainloop_get_api(FLoop), FClientName.c_str());
  if (!FContext) return Failed(TPulseStatus::Unreachable);
  FReady = FBroken = false;
  pa_context_set_state_callback(FContext, TPulseCallbacks::OnState, this);
  // The server is the one libpulse finds (PULSE_SERVER, then the user's
  // default); never start one ourselves, a mixer must not bring up a sound
  // server that the desktop does not run.
  TPulseStatus status = TPulseStatus::Unreachable;
  if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0)
    status = RunUntil([this] { return FReady; });
  if (status != TPulseStatus::Ok) return Failed(status);

  FNextAttempt.reset();
  ++FGeneration;
  FCoreDirty = FRestoreDirty = true;
  FRestoreSubscribed = false;
  pa_context_set_subscribe_callback(FContext, TPulseCallbacks::OnEvent, this);
  pa_ext_stream_restore_set_subscribe_cb(FContext, TPulseCallbacks::OnRestoreChanged, this);
  // The subscription goes out before the first fetch, and the server answers
  // in order, so no change between the two can be missed.
  const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                        PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_MODULE);
  if (pa_operation* op = pa_context_subscribe(FContext, mask, nullptr, nullptr)) pa_operation_unref(op);
  return TPulseStatus::Ok;
}

void TPulseConnection::Drop() {
  if (FContext) {
    pa_context_set_state_callback(FContext, nullptr, nullptr);
    pa_context_set_subscribe_callback(FContext, nullptr, nullptr);
    pa_ext_stream_restore_set_subscribe_cb(FContext, nullptr, nullptr);
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
    FContext = nullptr;
  }
  FReady = FBroken = false;
  FMirror = {};
  ++FMirrorVersion;
  FCoreDirty = FRestoreDirty = true;
  FRestoreSubscribed = false;
  FEventEntryRead.reset();
}

void TPulseConnection::DispatchPending() {
  // Never blocks: handles what has already arrived (change notices, a hang-up).
  // A failing iteration means the connection's socket or the loop itself is
  // in trouble; the next call starts again on a new connection.
  for (int i = 0; i < 64 && FContext && !FBroken; ++i) {
    const int dispatched = pa_mainloop_iterate(FLoop, 0, nullptr);
    if (dispatched < 0) FBroken = true;
    if (dispatched <= 0) break;
  }
}

TPulseStatus TPulseConnection::Wait(std::initializer_list<pa_operation*> Operations) {
  return Wait(std::vector<pa_operation*>(Operations));
}

TPulseStatus TPulseConnection::Wait(const std::vector<pa_operation*>& Operations) {
  const TPulseStatus status = RunUntil([&] {
    return std::none_of(Operations.begin(), Operations.end(),
                        [](pa_operation* op) { return op && pa_operation_get_state(op) == PA_OPERATION_RUNNING; });
  });
  for (pa_operation* op : Operations) {
    if (!op) continue;
    // A cancelled operation never calls back into the caller's records,
    // which live on its stack.
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    pa_operation_unref(op);
  }
  // Any request may be half answered now: start again on a new connection.
  if (status != TPulseStatus::Ok) return Failed(status);
  // The server answers again: the next failure starts over with the shortest pause.
  FRetryDelay = TClock::duration::zero();
  return status;
}

TPulseStatus TPulseConnection::Write(const std::function<pa_operation*(int* Success)>& Issue) {
  // Marked before waiting: even a failed write may have changed something.
  FCoreDirty = FRestoreDirty = true;
  return WriteAll({Issue});
}

TPulseStatus TPulseConnection::WriteAll(const std::vector<std::function<pa_operation*(int* Success)>>& Issues) {
  if (!FContext) return TPulseStatus::Unreachable;
  if (Issues.empty()) return TPulseStatus::Ok;
  Count(Issues.size());
  std::vector<int> success(Issues.size(), 0);
  std::vector<pa_operation*> operations;
  for (size_t i = 0; i < Issues.size(); ++i) operations.push_back(Issues[i](&success[i]));
  const bool issued = std::none_of(operations.begin(), operations.end(), [](pa_operation* op) { return !op; });
  const TPulseStatus status = Wait(operations);
  if (status != TPulseStatus::Ok) return status;
  const bool allTaken = issued && std::all_of(success.begin(), success.end(), [](int s) { return s != 0; });
  return allTaken ? TPulseStatus::Ok : TPulseStatus::Declined;
}

TPulseStatus TPulseConnection::Refresh() {
  if (FContext) DispatchPending();
  if (FContext && FBroken) {
    Drop();
    // The server went away; the first call afterwards may look for it at once.
    FNextAttempt.reset();
  }
  if (!FContext) {
    TPulseStatus status = Connect();
    if (status != TPulseStatus::Ok) return status;
  }
  // A database that changes unannounced is read again now and then, so that
  // a level another program stored shows after a while rather than with the
  // next change of anything. Sinks and streams need no such look: every
  // server announces their changes.
  const bool checkDue = FUnannouncedCheck.count() > 0 && TClock::now() - FRestoreFetched >= FUnannouncedCheck;
  if (!FMirror.RestoreDatabaseLive && checkDue) FRestoreDirty = true;
  if (!FCoreDirty && !FRestoreDirty) return TPulseStatus::Ok;
  return Fetch();
}

TPulseStatus TPulseConnection::Fetch() {
  TFetch fetch;
  const bool core = FCoreDirty;
  // A server that does not announce changes to the database is asked
  // again whenever the streams are, at no cost in round trips.
  const bool restore = FRestoreDirty || (core && !FMirror.RestoreDatabaseLive);
  // Cleared before asking: a notice that arrives while we wait is about a
  // state newer than our answer and must lead to another fetch.
  FCoreDirty = FRestoreDirty = false;
  fetch.Next.EventSoundsPlayed = FMirror.EventSoundsPlayed;
  fetch.Next.EventSoundsLast = FMirror.EventSoundsLast;
  if (!core) {
    fetch.Next.RestoreDatabaseLive = FMirror.RestoreDatabaseLive;
    fetch.Next.DefaultSinkName = FMirror.DefaultSinkName;
    fetch.Next.Sinks = FMirror.Sinks;
    fetch.Next.SinkInputs = FMirror.SinkInputs;
  }
  if (restore) {
    fetch.Next.StreamRestoreLoaded = true;  // until the server says otherwise
  } else {
    fetch.Next.StreamRestoreLoaded = FMirror.StreamRestoreLoaded;
    fetch.Next.EventEntry = FMirror.EventEntry;
  }

  // Everything goes out at once and comes back in one round trip.
  pa_operation* subscribe = nullptr;
  pa_operation *server = nullptr, *sinks = nullptr, *inputs = nullptr, *entries = nullptr;
  uint64_t requests = 0;
  if (core) {
    server = pa_context_get_server_info(FContext, TPulseCallbacks::OnServerInfo, &fetch);
    sinks = pa_context_get_sink_info_list(FContext, TPulseCallbacks::OnSink, &fetch);
    inputs = pa_context_get_sink_input_info_list(FContext, TPulseCallbacks::OnSinkInput, &fetch);
    requests += 3;
  }
  int subscribed = 0;
  if (restore) {
    if (!FRestoreSubscribed) {
      subscribe = pa_ext_stream_restore_subscribe(FContext, 1, TPulseCallbacks::OnSuccess, &subscribed);
      ++requests;
    }
    entries = pa_ext_stream_restore_read(FContext, TPulseCallbacks::OnRestoreEntry, &fetch);
    ++requests;
  }
  Count(requests);
  const bool issued = (!core || (server && sinks && inputs)) && (!restore || entries);
  TPulseStatus status = Wait({subscribe, server, sinks, inputs, entries});
  if (status == TPulseStatus::Ok && (!issued || fetch.Failed || (restore && !fetch.RestoreAnswered)))
    status = TPulseStatus::Declined;
  if (status != TPulseStatus::Ok) {
    if (FContext) FCoreDirty = FRestoreDirty = true;
    return status;
  }
  if (subscribed) FRestoreSubscribed = true;
  if (restore) {
    // A stored entry that changed since the last reading was written by a
    // client, and is what the server gives event sounds from now on.
    if (fetch.Next.EventEntry != FEventEntryRead) fetch.Next.EventSoundsLast = {};
    FEventEntryRead = fetch.Next.EventEntry;
    FRestoreFetched = TClock::now();
  }
  if (core) {
    const auto now = TClock::now();
    const TPulseSinkInput* learnt = nullptr;
    for (TPulseSinkInput& input : fetch.Next.SinkInputs) {
      const TPulseSinkInput* known = FMirror.FindSinkInput(input.Index);
      input.Appeared = known ? known->Appeared : now;
      if (!IsEventSound(input) || !input.Settled()) continue;
      fetch.Next.EventSoundsPlayed = true;
      // An event sound seen with its volume for the first time started at
      // the level the server keeps for them; one whose level or mute
      // changed has set it.
      const bool news = !known || !IsEventSound(*known) || !known->Settled() || known->Volume != input.Volume ||
                        known->Mute != input.Mute;
      if (news && (!learnt || PulseLoudest(input.Volume) > PulseLoudest(learnt->Volume))) learnt = &input;
    }
    if (learnt && !fetch.Next.RestoreDatabaseLive)
      fetch.Next.EventSoundsLast = {"", learnt->Volume, learnt->ChannelMap, learnt->Mute};
  }
  FMirror = std::move(fetch.Next);
  if (core) ++FMirrorVersion;
  return TPulseStatus::Ok;
}

TPulseStatus TPulseConnection::SetSinkVolume(const std::string& Name, const TPulseVolume& Volume) {
  const pa_cvolume cv = ToCVolume(Volume);
  return Write([&](int* Success) {
    return pa_context_set_sink_volume_by_name(FContext, Name.c_str(), &cv, TPulseCallbacks::OnSuccess, Success);
  });
}

TPulseStatus TPulseConnection::SetSinkMute(const std::string& Name, bool Mute) {
  return Write([&](int* Success) {
    return pa_context_set_sink_mute_by_name(FContext, Name.c_str(), Mute, TPulseCallbacks::OnSuccess, Success);
  });
}

TPulseStatus TPulseConnection::SetSinkInputVolume(uint32_t Index, const TPulseVolume& Volume) {
  const pa_cvolume cv = ToCVolume(Volume);
  return Write([&](int* Success) {
    return pa_context_set_sink_input_volume(FContext, Index, &cv, TPulseCallbacks::OnSuccess, Success);
  });
}

TPulseStatus TPulseConnection::SetSinkInputMute(uint32_t Index, bool Mute) {
  return Write([&](int* Success) {
    return pa_context_set_sink_input_mute(FContext, Index, Mute, TPulseCallbacks::OnSuccess, Success);
  });
}

TPulseStatus TPulseConnection::WriteEventSounds(const TPulseRestoreEntry* Entry,
                                                const std::vector<TInputSetting>& Inputs) {
  const std::string name(EventRestoreEntryName);
  pa_ext_stream_restore_info info;
  std::memset(&info, 0, sizeof info);
  if (Entry) {
    info.name = name.c_str();
    pa_channel_map_init(&info.channel_map);
    pa_cvolume_init(&info.volume);
    if (!Entry->Volume.empty()) {
      info.volume = ToCVolume(Entry->Volume);
      if (Entry->ChannelMap.size() == Entry->Volume.size()) {
        info.channel_map.channels = info.volume.channels;
        for (unsigned i = 0; i < info.volume.channels; ++i)
          info.channel_map.map[i] = static_cast<pa_channel_position_t>(Entry->ChannelMap[i]);
      } else {
        // A volume without positions: the server's default layout for that many channels.
        pa_channel_map_init_auto(&info.channel_map, info.volume.channels, PA_CHANNEL_MAP_DEFAULT);
      }
    }
    info.device = Entry->Device.empty() ? nullptr : Entry->Device.c_str();
    info.mute = Entry->Mute;
  }

  std::vector<pa_cvolume> volumes;
  volumes.reserve(Inputs.size());
  std::vector<std::function<pa_operation*(int* Success)>> issues;
  if (Entry)
    issues.push_back([&](int* Success) {
      // Applied at once to the streams it covers, where the server does so.
      return pa_ext_stream_restore_write(FContext, PA_UPDATE_REPLACE, &info, 1, 1, TPulseCallbacks::OnSuccess,
                                         Success);
    });
  for (const TInputSetting& input : Inputs) {
    const uint32_t index = input.Index;
    if (input.Volume) {
      const pa_cvolume* cv = &volumes.emplace_back(ToCVolume(*input.Volume));
      issues.push_back([this, index, cv](int* Success) {
        return pa_context_set_sink_input_volume(FContext, index, cv, TPulseCallbacks::OnSuccess, Success);
      });
    }
    if (input.Mute) {
      const bool mute = *input.Mute;
      issues.push_back([this, index, mute](int* Success) {
        return pa_context_set_sink_input_mute(FContext, index, mute, TPulseCallbacks::OnSuccess, Success);
      });
    }
  }
  // The streams are refetched after the write; the database is not: the
  // mirror takes the entry as written (see the header), and a server that
  // announces its changes will say so if anything else came of it.
  if (!Inputs.empty()) FCoreDirty = true;
  const TPulseStatus status = WriteAll(issues);
  if (status == TPulseStatus::Ok && Entry) {
    FMirror.EventEntry = *Entry;
    // Until the server reports the entry back, what it gives the next event
    // sound is what was written.
    if (!FMirror.RestoreDatabaseLive) FMirror.EventSoundsLast = *Entry;
  } else if (status != TPulseStatus::Ok && FContext) {
    // Some of it may have been taken: read it all again.
    FCoreDirty = FRestoreDirty = true;
  }
  return status;
}
