#pragma once
// The audio-interface objects of the pulse backend and what they share.
// Internal to the backend.

#include <map>
#include <memory>
#include <string>

#include "platform/os/AudioInterfaces.h"
#include "platform/os/pulse/PulseConnection.h"

// What every object handed out by one backend shares: the connection, and
// the names and icons this program gave sessions (the server keeps no such
// labels for other programs' streams).
struct TPulseShared {
  TPulseShared(int CallTimeoutMs, std::string ClientName, TPulseAudioCounters* Counters)
      : Connection(CallTimeoutMs, std::move(ClientName), Counters) {}

  TPulseConnection Connection;
  // Keyed by session instance identifier.
  std::map<std::string, std::string> DisplayNames;
  std::map<std::string, std::string> IconPaths;
};

// Records Result as the thread's last error and returns it.
HRESULT PulseFailed(HRESULT Result);
// The result for a call that could not be completed: Gone when the server is
// not there, AUDCLNT_E_SERVICE_NOT_RUNNING when it did not answer in time.
// Sets the last error.
HRESULT PulseStatusResult(TPulseStatus Status, HRESULT Gone);
// Whether a level written to the server is acceptable: a finite 0.0 … 1.0.
bool PulseLevelValid(float Level);

// The output device for the sink named SinkName (one reference).
IMMDevice* CreatePulseDevice(std::shared_ptr<TPulseShared> Shared, std::string SinkName);
// The master volume of that sink (one reference).
IAudioEndpointVolume* CreatePulseEndpointVolume(std::shared_ptr<TPulseShared> Shared, std::string SinkName);
// The sessions playing on that sink (one reference).
IAudioSessionManager2* CreatePulseSessionManager(std::shared_ptr<TPulseShared> Shared, std::string SinkName);
