#pragma once
// TAppAudioManager: one application audio session of the default output
// device: its level, mute state, name, icon path, state and process.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/os/AudioInterfaces.h"

// Picks a session out of the device's session list.
using TChannelTestProc = bool (*)(IAudioSessionControl2* SessionControl2);

// True for the session of the running program itself.
bool IsOwnProcessSession(IAudioSessionControl2* SessionControl2);

// The first session of the default multimedia output device that Test
// accepts, examined from index 0 up; false (and an empty Found) when none
// does or the device's session list cannot be had. Never raises.
bool FindSessionControl(TComPtr<IAudioSessionControl2>& Found, TChannelTestProc Test);

class TAppAudioManager : public TObject {
  DECLARE_CLASS(TAppAudioManager, TObject)

  // Empty: no session yet; the predicate is IsOwnProcessSession. No audio call.
  TAppAudioManager();

  // A wrapper connected (ConnectMixer) to the program's own session, or to
  // the first session ChannelTest accepts.
  static std::unique_ptr<TAppAudioManager> CreateApp();
  static std::unique_ptr<TAppAudioManager> CreateApp(TChannelTestProc ChannelTest);

  // Finds the session with the predicate and takes its volume control.
  // Raises EOSError when the session found has no volume control.
  void ConnectMixer();
  // Takes the session control's simple volume; false when it has none.
  bool LoadVolumeController();

  IAudioSessionControl2* SessionControl2() const { return FSessionCtrl.Get(); }
  void SetSessionControl2(TComPtr<IAudioSessionControl2> Value) { FSessionCtrl = std::move(Value); }
  ISimpleAudioVolume* SimpleAudioVolume() const { return FVolumeInt.Get(); }
  void SetSimpleAudioVolume(TComPtr<ISimpleAudioVolume> Value) { FVolumeInt = std::move(Value); }

  // Every accessor raises EOSError when its call fails.
  float Volume() const;
  void SetVolume(float Value);
  bool Mute() const;
  void SetMute(bool Value);
  // Empty for a session without a name of its own.
  std::string DisplayName() const;
  void SetDisplayName(const std::string& Value);
  std::string IconPath() const;
  void SetIconPath(const std::string& Value);
  bool Connected() const { return FConnected; }
  AudioSessionState State() const;
  uint32_t ProcessID() const;
  std::string SessionIdentifier() const;

 private:
  ISimpleAudioVolume* VolumeControl() const;
  IAudioSessionControl2* Control() const;

  TComPtr<ISimpleAudioVolume> FVolumeInt;
  TComPtr<IAudioSessionControl2> FSessionCtrl;
  TChannelTestProc FTest;
  bool FConnected = false;
};
