#pragma once
// Which audio service the device enumerator talks to. The real one (the
// desktop's audio server) unless a test selects another at start-up.

#include <memory>

#include "platform/os/AudioInterfaces.h"

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  // A new device enumerator (one reference, owned by the caller).
  virtual HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** Enumerator) = 0;
};

// The backend in use; created on first use (the audio server) unless one was set.
IAudioBackend& AudioBackend();
// Selects a backend (nullptr: back to the audio server). Main thread, before
// or between uses.
void SetAudioBackend(std::shared_ptr<IAudioBackend> Backend);
