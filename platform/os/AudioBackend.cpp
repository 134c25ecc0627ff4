/*
 * Keeps the process's one audio backend in a function-local static; AudioBackend creates the
 * audio-server backend lazily when none was set.
 */
#include "platform/os/AudioBackend.h"

#include "platform/os/pulse/PulseAudioBackend.h"

namespace {
std::shared_ptr<IAudioBackend>& Current() {
  static std::shared_ptr<IAudioBackend> backend;
  return backend;
}
}  // namespace

IAudioBackend& AudioBackend() {
  if (!Current()) Current() = CreatePulseAudioBackend();
  return *Current();
}

void SetAudioBackend(std::shared_ptr<IAudioBackend> Backend) { Current() = std::move(Backend); }
