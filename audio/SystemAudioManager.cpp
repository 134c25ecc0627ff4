/*
 * Wraps the endpoint volume of the default console output device. FollowDefaultDevice binds the
 * wrapper and records the device identifier, so an unchanged default's endpoint is not activated
 * again. Every accessor goes through Endpoint, which raises on an empty wrapper, and through
 * Check, which raises on a failed call.
 */
#include "audio/SystemAudioManager.h"

#include "audio/AudioCalls.h"
#include "platform/core/ClassBuilder.h"
#include "platform/os/OSError.h"

namespace {
void Check(HRESULT hr) { CheckAudioCall(hr); }
}  // namespace

const TClassInfo& TSystemAudioManager::StaticClass() {
  static const TClassInfo info = TClassBuilder<TSystemAudioManager>("TSystemAudioManager").Build();
  return info;
}

namespace {
TComPtr<IAudioEndpointVolume> EndpointVolumeOf(IMMDevice* Device) {
  TComPtr<IAudioEndpointVolume> volume;
  // A null device and a failed activation both give an empty pointer.
  if (!Device || FAILED(Device->Activate(IID_IAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, volume.PutVoid())))
    return {};
  return volume;
}
}  // namespace

TComPtr<IAudioEndpointVolume> GetEndpointVolume() {
  TComPtr<IMMDevice> device;
  // The console role is used here, while the session list comes from the multimedia role's default
  // device.
  if (FAILED(GetDefaultRenderDevice(eConsole, device))) return {};
  return EndpointVolumeOf(device.Get());
}

TSystemAudioManager::TSystemAudioManager() { FollowDefaultDevice(); }

bool TSystemAudioManager::FollowDefaultDevice() {
  TComScope com;
  TComPtr<IMMDevice> device;
  if (FAILED(GetDefaultRenderDevice(eConsole, device))) {
    // With no default device, an empty wrapper reports no change, and a bound one is emptied and
    // reports one.
    if (!FVolumeIntSys) return false;
    FVolumeIntSys.Reset();
    FDeviceId.clear();
    return true;
  }
  std::string id;
  char* text = nullptr;
  if (SUCCEEDED(device->GetId(&text)) && text) id = text;
  // The text is freed whether or not GetId succeeded.
  CoTaskMemFree(text);
  // While the wrapper is still bound to the same device, nothing is reopened and false is
  // returned.
  if (FVolumeIntSys && id == FDeviceId) return false;
  TComPtr<IAudioEndpointVolume> volume = EndpointVolumeOf(device.Get());
  // A new default without an endpoint changes nothing for an empty wrapper, but a bound one is
  // emptied and its identifier cleared below.
  if (!volume && !FVolumeIntSys) return false;
  FVolumeIntSys = std::move(volume);
  FDeviceId = FVolumeIntSys ? id : std::string();
  return true;
}

IAudioEndpointVolume* TSystemAudioManager::Endpoint() const {
  // Without a device every call fails the way a vanished device does.
  if (!FVolumeIntSys) RaiseOSError(static_cast<uint32_t>(E_NOTFOUND));
  return FVolumeIntSys.Get();
}

float TSystemAudioManager::Volume() const {
  float v = 0;
  Check(Endpoint()->GetMasterVolumeLevelScalar(&v));
  return v;
}

void TSystemAudioManager::SetVolume(float Value) { Check(Endpoint()->SetMasterVolumeLevelScalar(Value, nullptr)); }

float TSystemAudioManager::VolumeNonScalar() const {
  float v = 0;
  Check(Endpoint()->GetMasterVolumeLevel(&v));
  return v;
}

void TSystemAudioManager::SetVolumeNonScalar(float Value) { Check(Endpoint()->SetMasterVolumeLevel(Value, nullptr)); }

bool TSystemAudioManager::Mute() const {
  BOOL m = 0;
  Check(Endpoint()->GetMute(&m));
  return m != 0;
}

void TSystemAudioManager::SetMute(bool Value) { Check(Endpoint()->SetMute(Value ? 1 : 0, nullptr)); }

uint32_t TSystemAudioManager::Channels() const {
  uint32_t n = 0;
  Check(Endpoint()->GetChannelCount(&n));
  return n;
}

void TSystemAudioManager::VolumeUp() { Check(Endpoint()->VolumeStepUp(nullptr)); }

void TSystemAudioManager::VolumeDown() { Check(Endpoint()->VolumeStepDown(nullptr)); }
