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
  std::vector<int> ChannelMap;  // channel positions for Volume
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
  // When this connection first saw the stream.
  std::chrono::steady_clock::time_point Appeared{};

  // Whether the stream has its volume. PipeWire's pulse server lists a new
  // stream at silence for a moment, before it knows the volume the stream
  // gets (a change notice follows); shown in that moment, it would read as
  // muted by its level, and a mixer coupling mute to a level of zero would
  // mute it. A stream that stays silent is taken at its word after
  // PulseSettleTime.
  bool Settled() const;
};

// How long a new stream that is silent may still be waiting for its volume.
inline constexpr std::chrono::milliseconds PulseSettleTime{250};

// One entry of the server's stream-restore database.
struct TPulseRestoreEntry {
  std::string Device;             // empty: no device remembered
  TPulseVolume Volume;            // empty: no volume remembered
  std::vector<int> ChannelMap;    // channel positions for Volume
  bool Mute = false;

  bool operator==(const TPulseRestoreEntry&) const = default;
};

// The media role of event sounds (notifications, alerts).
inline constexpr std::string_view EventRole = "event";
// The sink of a stream not connected to an output (PipeWire's pulse server
// lists a new stream that way for a moment).
inline constexpr uint32_t PulseNoSink = UINT32_MAX;
// The name under which the stream-restore database keeps event sounds.
inline constexpr std::string_view EventRestoreEntryName = "sink-input-by-media-role:event";

// An event sound playing on an output (its volume may not be known yet).
inline bool IsEventSound(const TPulseSinkInput& Input) { return Input.Role == EventRole && Input.Sink != PulseNoSink; }

struct TPulseMirror {
  std::string DefaultSinkName;
  std::vector<TPulseSink> Sinks;
  // In the server's order.
  std::vector<TPulseSinkInput> SinkInputs;
  // Whether the server offers the stream-restore database.
  bool StreamRestoreLoaded = false;
  // The entry for event sounds, when the server keeps one. A server may
  // keep none although event sounds have played: PipeWire's pulse server
  // reports only entries that a client wrote, where PulseAudio makes one as
  // soon as an event sound plays.
  std::optional<TPulseRestoreEntry> EventEntry;
  // On a server whose database is not live (see RestoreDatabaseLive): the
  // level and mute that the server will give the next event sound, as far
  // as the streams tell it, when they tell it more recently than the entry
  // did. A new event sound starts at that level, and a level given to a
  // playing one becomes it; a write of the entry replaces it. Volume is
  // empty when nothing has been learnt since the entry last changed.
  TPulseRestoreEntry EventSoundsLast;
  // Whether an event sound with its volume (see TPulseSinkInput::Settled)
  // has played since this connection was made (it may have ended since).
  bool EventSoundsPlayed = false;
  // Whether the stream-restore database is the server's own live record:
  // it announces its changes, follows the level given to a playing event
  // sound, and applies a written entry to the event sounds playing
  // (PulseAudio). PipeWire's pulse server hands a written entry on to its
  // session manager, which keeps the level of event sounds itself: the
  // entry it reports changes only when a client writes it, a change is
  // never announced, and a write reaches only event sounds that start
  // later.
  bool RestoreDatabaseLive = true;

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
  // UnannouncedCheckMs: see TPulseAudioOptions::UnannouncedChangeCheckMs.
  TPulseConnection(int CallTimeoutMs, int UnannouncedCheckMs, std::string ClientName, TPulseAudioCounters* Counters);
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
  // A level or mute for one sink input, for writes sent together.
  struct TInputSetting {
    uint32_t Index = 0;
    std::optional<TPulseVolume> Volume;
    std::optional<bool> Mute;
  };
  // Replaces the stream-restore entry for event sounds (when Entry is
  // given) and sets the sink inputs in Inputs, all sent at once and answered
  // in one round trip. Once the server took them, the mirror holds the
  // entry as written until the database is read again: a server may answer
  // a read that follows at once with the entry it had before (PipeWire's
  // pulse server passes the entry on to its session manager and learns it
  // back a few milliseconds later), so the write itself leads to no read.
  TPulseStatus WriteEventSounds(const TPulseRestoreEntry* Entry, const std::vector<TInputSetting>& Inputs);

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
  TPulseStatus Wait(const std::vector<pa_operation*>& Operations);
  // Sends one write (Issue gives its operation, which reports into the
  // success flag it is handed) and waits for the server's answer; Declined
  // when the server refused it.
  TPulseStatus Write(const std::function<pa_operation*(int* Success)>& Issue);
  // Sends several writes at once (each Issue reports into its own success
  // flag) and waits for every answer in one round trip; Declined when the
  // server refused any.
  TPulseStatus WriteAll(const std::vector<std::function<pa_operation*(int* Success)>>& Issues);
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
  const std::chrono::milliseconds FUnannouncedCheck;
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
  // When the stream-restore database was last read.
  TClock::time_point FRestoreFetched{};
  // The entry for event sounds as the database was last read (not as this
  // program last wrote it), to tell when another program changed it.
  std::optional<TPulseRestoreEntry> FEventEntryRead;
};
