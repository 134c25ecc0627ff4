#pragma once
// The backend's one connection to the audio server and its mirror of the
// server's state. Internal to the pulse backend; its users see no libpulse
// types.
//
// Every call is synchronous and bounded by the call timeout. The mirror is
// refetched only after the server announced a change (or this program
// wrote one), so polling many sessions' levels costs almost nothing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/pulse/PulseVolume.h"

struct pa_mainloop;
struct pa_context;
struct pa_operation;
struct TPulseAudioCounters;

struct TPulseSink {
  uint32_t Index = 0;
  std::string Name;
  TPulseVolume Volume;
  bool Mute = false;
};

struct TPulseSinkInput {
  uint32_t Index = 0;
  uint32_t Sink = 0;
  TPulseVolume Volume;
  bool Mute = false;
  bool Corked = false;
  std::string ApplicationName;  // application.name
  std::string IconName;         // application.icon_name
  std::string ProcessBinary;    // application.process.binary
  std::string Role;             // media.role
  // The process playing the stream: the one the server vouches for when it
  // tells (pipewire.sec.pid), otherwise application.process.id once checked
  // against the running processes. A client may put any number there, so a
  // claim is believed only when that process exists and, when the client
  // also named its program (application.process.binary), runs that program.
  // 0 when unknown.
  uint32_t ProcessId = 0;
};

// One entry of the server's stream-restore database.
struct TPulseRestoreEntry {
  std::string Device;             // empty: no device remembered
  TPulseVolume Volume;            // empty: no volume remembered
  std::vector<int> ChannelMap;    // channel positions for Volume
  bool Mute = false;
};

// The name under which the stream-restore database keeps event sounds.
inline constexpr std::string_view EventRestoreEntryName = "sink-input-by-media-role:event";

struct TPulseMirror {
  std::string DefaultSinkName;
  std::vector<TPulseSink> Sinks;
  // In the server's order.
  std::vector<TPulseSinkInput> SinkInputs;
  // Whether the server offers the stream-restore database.
  bool StreamRestoreLoaded = false;
  std::optional<TPulseRestoreEntry> EventEntry;

  const TPulseSink* FindSink(std::string_view Name) const;
  const TPulseSinkInput* FindSinkInput(uint32_t Index) const;
};

enum class TPulseStatus {
  Ok,
  Unreachable,  // no server, or it went away
  TimedOut,     // the server did not answer in time; the connection was dropped
  Declined,     // the server answered with an error (the target is gone, for instance)
};

class TPulseConnection {
 public:
  TPulseConnection(int CallTimeoutMs, std::string ClientName, TPulseAudioCounters* Counters);
  ~TPulseConnection();
  TPulseConnection(const TPulseConnection&) = delete;
  TPulseConnection& operator=(const TPulseConnection&) = delete;

  // Brings the mirror up to date: connects when there is no connection,
  // dispatches the notices that have arrived without waiting, and refetches
  // what they say has changed.
  TPulseStatus Refresh();
  // Valid after Refresh returned Ok.
  const TPulseMirror& Mirror() const { return FMirror; }
  // Counts connections made; objects bound to server-side indexes compare it
  // to tell that their index may now mean something else.
  uint64_t Generation() const { return FGeneration; }
  // Changes whenever the mirror's sinks and sink inputs were replaced (or
  // cleared), so that what is kept beside them can be brought in line.
  uint64_t MirrorVersion() const { return FMirrorVersion; }

  // Writes; each marks the mirror for refetching.
  TPulseStatus SetSinkVolume(const std::string& Name, const TPulseVolume& Volume);
  TPulseStatus SetSinkMute(const std::string& Name, bool Mute);
  TPulseStatus SetSinkInputVolume(uint32_t Index, const TPulseVolume& Volume);
  TPulseStatus SetSinkInputMute(uint32_t Index, bool Mute);
  // Replaces the entry and applies it to the streams it covers at once.
  TPulseStatus WriteRestoreEntry(std::string_view Name, const TPulseRestoreEntry& Entry);

 private:
  using TClock = std::chrono::steady_clock;

  TPulseStatus Connect();
  void Drop();
  void DispatchPending();
  TPulseStatus Fetch();
  // Runs the mainloop until Done holds, for at most the call timeout. Ok when
  // it held, TimedOut, or Unreachable when the connection broke.
  TPulseStatus RunUntil(const std::function<bool()>& Done);
  // Waits until every operation given (null ones are skipped) has finished,
  // and releases them; on timeout or a lost connection it drops the
  // connection.
  TPulseStatus Wait(std::initializer_list<pa_operation*> Operations);
  // Sends one write (Issue gives its operation, which reports into the
  // success flag it is handed) and waits for the server's answer; Declined
  // when the server refused it.
  TPulseStatus Write(const std::function<pa_operation*(int* Success)>& Issue);
  void Count(uint64_t Requests);

  // The one place that decides when the server may be tried again: whether
  // an attempt is due now, and, after a connection attempt or a call failed
  // with Status, dropping the connection and setting the time of the next
  // attempt. Gives Status back.
  bool AttemptDue() const;
  TPulseStatus Failed(TPulseStatus Status);

  // The libpulse callbacks, which reach the members above.
  friend struct TPulseCallbacks;

  const std::chrono::milliseconds FCallTimeout;
  const std::string FClientName;
  TPulseAudioCounters* const FCounters;

  pa_mainloop* FLoop = nullptr;
  pa_context* FContext = nullptr;
  bool FReady = false;
  bool FBroken = false;
  uint64_t FGeneration = 0;

  // Throttles reconnecting, so that a dead or hung server costs almost
  // nothing per call. The delay grows while attempts keep timing out.
  std::optional<TClock::time_point> FNextAttempt;
  TClock::duration FRetryDelay{};
  TPulseStatus FLastFailure = TPulseStatus::Unreachable;

  uint64_t FMirrorVersion = 0;
  TPulseMirror FMirror;
  bool FCoreDirty = true;
  bool FRestoreDirty = true;
  bool FRestoreSubscribed = false;
};
