#pragma once
// TSystemAudioManager: the master volume of the default audio output device:
// its level (scalar and in decibels), mute state and channel count.

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/os/AudioInterfaces.h"

// The endpoint volume of the default output device (console role), or an
// empty pointer when there is none. Never raises. Needs CoInitialize on the
// calling thread.
TComPtr<IAudioEndpointVolume> GetEndpointVolume();

class TSystemAudioManager : public TObject {
  DECLARE_CLASS(TSystemAudioManager, TObject)

  // Takes the default output device's endpoint volume; without a device the
  // wrapper stays empty (HasEndpoint is false) and raises on every call.
  TSystemAudioManager();

  // Binds the wrapper to the device that is the default output now, when
  // that is another one than it holds: the new default's endpoint, or none
  // when there is no device (or it has no endpoint). The object itself stays,
  // so whoever holds it keeps working with the new device. True when the
  // binding changed. Never raises.
  bool FollowDefaultDevice();

  // Every accessor raises EOSError when its call fails.
  float Volume() const;
  void SetVolume(float Value);
  float VolumeNonScalar() const;
  void SetVolumeNonScalar(float Value);
  bool Mute() const;
  void SetMute(bool Value);
  uint32_t Channels() const;
  void VolumeUp();
  void VolumeDown();

  bool HasEndpoint() const { return static_cast<bool>(FVolumeIntSys); }
  // The identifier of the device the wrapper holds; empty without one.
  const std::string& DeviceId() const { return FDeviceId; }

 private:
  IAudioEndpointVolume* Endpoint() const;

  TComPtr<IAudioEndpointVolume> FVolumeIntSys;
  std::string FDeviceId;
};
