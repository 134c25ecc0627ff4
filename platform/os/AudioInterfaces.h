#pragma once
// The audio services as the mixer uses them: a device enumerator gives the
// default output endpoint; the endpoint gives its master volume and its
// session manager; the session manager lists the sessions (one per
// application stream group) with their controls and volumes.
//
// All calls are synchronous, return HRESULTs and run on the main thread.
// Levels are scalars from 0.0 to 1.0; texts come back in task memory
// (release them with CoTaskMemFree). Context arguments are event-context
// identifiers and may be null.

#include <cstdint>

#include "platform/os/Com.h"

// The display name the audio service gives the session of the system's own
// sounds (event-role sounds).
inline constexpr const char* SystemSoundsDisplayName = "@%SystemRoot%\\System32\\AudioSrv.Dll,-202";

enum EDataFlow { eRender = 0, eCapture = 1, eAll = 2 };
enum ERole { eConsole = 0, eMultimedia = 1, eCommunications = 2 };
enum AudioSessionState {
  AudioSessionStateInactive = 0,
  AudioSessionStateActive = 1,
  AudioSessionStateExpired = 2,
};

inline constexpr TGUID CLSID_MMDeviceEnumerator = TGUID::FromString("{BCDE0395-E52F-467C-8E3D-C4579291692E}");
inline constexpr TGUID IID_IMMDeviceEnumerator = TGUID::FromString("{A95664D2-9614-4F35-A746-DE8DB63617E6}");
inline constexpr TGUID IID_IMMDevice = TGUID::FromString("{D666063F-1587-4E43-81F1-B948E807363F}");
inline constexpr TGUID IID_IAudioEndpointVolume = TGUID::FromString("{5CDF2C82-841E-4546-9722-0CF74078229A}");
inline constexpr TGUID IID_IAudioSessionManager2 = TGUID::FromString("{77AA99A0-1BD6-484F-8BC7-2C654C9A9B6F}");
inline constexpr TGUID IID_IAudioSessionEnumerator = TGUID::FromString("{E2F5BB11-0570-40CA-ACDD-3AA01277DEE8}");
inline constexpr TGUID IID_IAudioSessionControl = TGUID::FromString("{F4B1A599-7266-4319-A8CA-E70ACB11E8CD}");
inline constexpr TGUID IID_IAudioSessionControl2 = TGUID::FromString("{BFB7FF88-7239-4FC9-8FA2-07C950BE9C6D}");
inline constexpr TGUID IID_ISimpleAudioVolume = TGUID::FromString("{87CE5498-68D6-44E5-9215-6DA47EF883D8}");
static_assert(IID_ISimpleAudioVolume.D1 == 0x87CE5498 && IID_ISimpleAudioVolume.D4[7] == 0xD8);

class IMMDevice;
class IAudioSessionEnumerator;
class IAudioSessionControl;

class IMMDeviceEnumerator : public IUnknown {
 public:
  // E_NOTFOUND when there is no output device (or no audio server).
  virtual HRESULT GetDefaultAudioEndpoint(EDataFlow DataFlow, ERole Role, IMMDevice** Endpoint) = 0;

 protected:
  ~IMMDeviceEnumerator() = default;
};

class IMMDevice : public IUnknown {
 public:
  // Gives the interface Iid of the device (endpoint volume, session manager).
  virtual HRESULT Activate(const TGUID& Iid, uint32_t ClsContext, void* ActivationParams, void** Interface) = 0;
  // The device's identifier, in task memory.
  virtual HRESULT GetId(char** Id) = 0;

 protected:
  ~IMMDevice() = default;
};

class IAudioEndpointVolume : public IUnknown {
 public:
  virtual HRESULT GetChannelCount(uint32_t* Count) = 0;
  virtual HRESULT SetMasterVolumeLevel(float LevelDB, const TGUID* Context) = 0;
  virtual HRESULT SetMasterVolumeLevelScalar(float Level, const TGUID* Context) = 0;
  virtual HRESULT GetMasterVolumeLevel(float* LevelDB) = 0;
  virtual HRESULT GetMasterVolumeLevelScalar(float* Level) = 0;
  virtual HRESULT SetMute(BOOL Mute, const TGUID* Context) = 0;
  virtual HRESULT GetMute(BOOL* Mute) = 0;
  virtual HRESULT VolumeStepUp(const TGUID* Context) = 0;
  virtual HRESULT VolumeStepDown(const TGUID* Context) = 0;

 protected:
  ~IAudioEndpointVolume() = default;
};

class IAudioSessionManager2 : public IUnknown {
 public:
  virtual HRESULT GetSessionEnumerator(IAudioSessionEnumerator** Enumerator) = 0;

 protected:
  ~IAudioSessionManager2() = default;
};

// A snapshot of the device's sessions, in the service's order.
class IAudioSessionEnumerator : public IUnknown {
 public:
  virtual HRESULT GetCount(int* Count) = 0;
  virtual HRESULT GetSession(int Index, IAudioSessionControl** Session) = 0;

 protected:
  ~IAudioSessionEnumerator() = default;
};

class IAudioSessionControl : public IUnknown {
 public:
  virtual HRESULT GetState(AudioSessionState* State) = 0;
  // Empty text for a session that has no name of its own.
  virtual HRESULT GetDisplayName(char** Name) = 0;
  virtual HRESULT SetDisplayName(const char* Name, const TGUID* Context) = 0;
  virtual HRESULT GetIconPath(char** Path) = 0;
  virtual HRESULT SetIconPath(const char* Path, const TGUID* Context) = 0;

 protected:
  ~IAudioSessionControl() = default;
};

class IAudioSessionControl2 : public IAudioSessionControl {
 public:
  // Stays the same while the session exists.
  virtual HRESULT GetSessionIdentifier(char** Id) = 0;
  virtual HRESULT GetSessionInstanceIdentifier(char** Id) = 0;
  virtual HRESULT GetProcessId(uint32_t* ProcessId) = 0;
  // S_OK for the system-sounds session, S_FALSE for others.
  virtual HRESULT IsSystemSoundsSession() = 0;

 protected:
  ~IAudioSessionControl2() = default;
};

class ISimpleAudioVolume : public IUnknown {
 public:
  virtual HRESULT SetMasterVolume(float Level, const TGUID* Context) = 0;
  virtual HRESULT GetMasterVolume(float* Level) = 0;
  virtual HRESULT SetMute(BOOL Mute, const TGUID* Context) = 0;
  virtual HRESULT GetMute(BOOL* Mute) = 0;

 protected:
  ~ISimpleAudioVolume() = default;
};
