#pragma once
// Small helpers shared by the audio wrappers and the mixer: checking a
// service call, balancing per-thread initialisation, and the first steps of
// the way to the default output device and its sessions.

#include "platform/os/AudioInterfaces.h"

// Raises EOSError with Result's code and text when Result is a failure.
void CheckAudioCall(HRESULT Result);

// Initialises the component services for the scope; nests and balances.
class TComScope {
 public:
  TComScope() { CoInitialize(nullptr); }
  ~TComScope() { CoUninitialize(); }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
};

// The default output device for Role, or the failing result.
HRESULT GetDefaultRenderDevice(ERole Role, TComPtr<IMMDevice>& Device);
// The session list of the default output device (multimedia role).
HRESULT GetDefaultSessionEnumerator(TComPtr<IAudioSessionEnumerator>& Sessions);
