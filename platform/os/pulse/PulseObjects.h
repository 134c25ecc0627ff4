#pragma once
// The audio-interface objects of the pulse backend and what they share.
// Internal to the backend.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/os/AudioInterfaces.h"
#include "platform/os/pulse/PulseAudioBackend.h"
#include "platform/os/pulse/PulseConnection.h"

// Names and icons this program gave one session; the server keeps no such
// labels for other programs' streams.
struct TPulseSessionLabels {
  // What the session stands for, so that the labels go once it is gone.
  uint64_t Generation = 0;
  bool SystemSounds = false;
  uint32_t Index = 0;  // of the sink input
  std::optional<std::string> DisplayName;
  std::optional<std::string> IconPath;
};

// What every object handed out by one backend shares: the connection, and
// the labels this program gave sessions.
struct TPulseShared {
  explicit TPulseShared(const TPulseAudioOptions& Options)
      : Connection(Options.CallTimeoutMs, Options.UnannouncedChangeCheckMs,
                   Options.ClientName ? Options.ClientName : "", Options.Counters),
        FCounters(Options.Counters) {}

  // Brings the connection's mirror up to date (TPulseConnection::Refresh)
  // and forgets the labels of sessions that no longer exist, so that a
  // long-running mixer does not collect the labels of every stream it saw.
  TPulseStatus Refresh();
  // The labels of the session with instance identifier Instance, created
  // (empty, bound to what the session stands for) when there are none.
  TPulseSessionLabels& Labels(const std::string& Instance, uint64_t Generation, bool SystemSounds, uint32_t Index);
  // The labels of that session, or null.
  const TPulseSessionLabels* FindLabels(const std::string& Instance) const;

  TPulseConnection Connection;

 private:
  void PruneLabels();
  void CountLabels();

  TPulseAudioCounters* const FCounters;
  // Keyed by session instance identifier.
  std::map<std::string, TPulseSessionLabels> FLabels;
  uint64_t FPrunedAt = 0;  // the mirror version the labels were last pruned for
};

// The result for a call that could not be completed: Gone when the server is
// not there, AUDCLNT_E_SERVICE_NOT_RUNNING when it did not answer in time.
// Sets the last error.
HRESULT PulseStatusResult(TPulseStatus Status, HRESULT Gone);
// The result of a write to a device or session: S_OK, or, as
// PulseStatusResult gives it, AUDCLNT_E_DEVICE_INVALIDATED when the server
// declined it, which it does for a target that is gone.
HRESULT PulseWriteResult(TPulseStatus Status);
// Whether a level written to the server is acceptable: a finite 0.0 … 1.0.
bool PulseLevelValid(float Level);

// The output device for the sink named SinkName (one reference).
IMMDevice* CreatePulseDevice(std::shared_ptr<TPulseShared> Shared, std::string SinkName);
// The master volume of that sink (one reference).
IAudioEndpointVolume* CreatePulseEndpointVolume(std::shared_ptr<TPulseShared> Shared, std::string SinkName);
// The sessions playing on that sink (one reference).
IAudioSessionManager2* CreatePulseSessionManager(std::shared_ptr<TPulseShared> Shared, std::string SinkName);
