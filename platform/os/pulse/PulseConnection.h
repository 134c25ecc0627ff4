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
  uint32_t ProcessId = 0;       // application.process.id; 0 when missing or not a number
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
  // Waits until every operation given (null ones are skipped) has finished,
  // and releases them; on timeout or a lost connection it drops the
  // connection.
  TPulseStatus Wait(std::initializer_list<pa_operation*> Operations);
  TPulseStatus WaitSuccess(pa_operation* Operation);
  void Count(uint64_t Requests);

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

  // Throttles reconnecting, so that a dead server costs almost nothing per call.
  std::optional<TClock::time_point> FLastAttempt;
  TClock::duration FRetryDelay{};
  TPulseStatus FLastFailure = TPulseStatus::Unreachable;

  TPulseMirror FMirror;
  bool FCoreDirty = true;
  bool FRestoreDirty = true;
  bool FRestoreSubscribed = false;
};
