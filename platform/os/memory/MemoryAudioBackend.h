#pragma once
// An audio backend held in memory, for tests: one output device and its
// sessions, which tests set up and change, and fault injection (the N-th
// call of a chosen method fails with a chosen HRESULT).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/AudioBackend.h"

struct TMemorySession {
  // Default member initialisers let tests name only the fields they set.
  std::string DisplayName{};
  std::string IconPath{};
  std::string Identifier{};        // filled in when empty
  uint32_t ProcessId = 0;
  AudioSessionState State = AudioSessionStateActive;
  float Volume = 1.0f;
  bool Mute = false;
  bool SystemSounds = false;
  bool HasControl2 = true;         // QueryInterface for IAudioSessionControl2 succeeds
  bool HasSimpleVolume = true;     // QueryInterface for ISimpleAudioVolume succeeds
};

class TMemoryAudio : public IAudioBackend, public std::enable_shared_from_this<TMemoryAudio> {
 public:
  // The output device. Without one the enumerator answers E_NOTFOUND, and
  // objects of the device and its sessions that are still held fail with
  // AUDCLNT_E_DEVICE_INVALIDATED, as they would when the device is unplugged.
  bool HasDevice = true;
  // The identifier of the default output device. Changing it makes another
  // device the default; the device objects and endpoint volumes handed out
  // for the previous one then fail with AUDCLNT_E_DEVICE_INVALIDATED. The
  // level and mute state below, and the sessions, are those of the default
  // device, whichever it is.
  std::string DeviceId = "memory-output";
  float Volume = 0.5f;  // scalar 0..1
  bool Mute = false;
  uint32_t Channels = 2;

  // Appends a session (at the end of the service's order); returns its handle.
  int AddSession(TMemorySession Session);
  // Removes a session; objects that still refer to it fail with AUDCLNT_E_DEVICE_INVALIDATED.
  void RemoveSession(int Handle);
  // The session behind Handle; throws std::out_of_range once it is removed.
  // The reference stays valid until the session is removed.
  TMemorySession& Session(int Handle);
  // The session behind Handle, or nullptr once it is removed.
  TMemorySession* FindSession(int Handle);
  // Handles in the service's order.
  std::vector<int> Sessions() const;

  // The Nth call (1 = the next one) of Method, counted from now, fails with
  // Hr. Method names the interface and method, e.g.
  // "IAudioSessionEnumerator::GetCount" or "ISimpleAudioVolume::GetMasterVolume".
  // Methods inherited from IAudioSessionControl keep that interface's name;
  // QueryInterface is counted under the object's main interface (the
  // session's is "IAudioSessionControl::QueryInterface"), and creating an
  // enumerator under "IAudioBackend::CreateDeviceEnumerator".
  void FailCall(std::string_view Method, int Nth, HRESULT Hr);
  // Calls of Method so far.
  int CallCount(std::string_view Method) const;

  // The endpoint's decibels for a scalar level and back (60·log10 of the
  // level, as a cubic volume curve gives; -200 dB for silence).
  static float ScalarToDB(float Level);
  static float DBToScalar(float DB);

  HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** Enumerator) override;

  // For the backend's objects: counts the call and answers the injected
  // failure, if any (S_OK otherwise).
  HRESULT Enter(std::string_view Method);

 private:
  struct TFault {
    int AtCall;  // the call count at which the method fails
    HRESULT Hr;
  };
  // Held by pointer so that references from Session() survive AddSession.
  std::vector<std::pair<int, std::unique_ptr<TMemorySession>>> FSessions;
  int FNextHandle = 1;
  std::map<std::string, int, std::less<>> FCalls;
  std::map<std::string, std::vector<TFault>, std::less<>> FFaults;
};
