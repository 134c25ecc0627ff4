/*
 * Turns failing HRESULTs into EOSError and walks from the device enumerator to the default render
 * endpoint, then to its session manager's session list.
 */
#include "audio/AudioCalls.h"

#include "platform/os/OSError.h"

void CheckAudioCall(HRESULT Result) {
  if (FAILED(Result)) RaiseOSError(static_cast<uint32_t>(Result));
}

// Each step returns the first failing HRESULT to the caller instead of raising, so callers choose
// whether a missing device is an error.
HRESULT GetDefaultRenderDevice(ERole Role, TComPtr<IMMDevice>& Device) {
  TComPtr<IMMDeviceEnumerator> enumerator;
  HRESULT hr = CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER, IID_IMMDeviceEnumerator,
                                enumerator.PutVoid());
  if (FAILED(hr)) return hr;
  return enumerator->GetDefaultAudioEndpoint(eRender, Role, Device.Put());
}

HRESULT GetDefaultSessionEnumerator(TComPtr<IAudioSessionEnumerator>& Sessions) {
  TComPtr<IMMDevice> device;
  HRESULT hr = GetDefaultRenderDevice(eMultimedia, device);
  if (FAILED(hr)) return hr;
  TComPtr<IAudioSessionManager2> manager;
  hr = device->Activate(IID_IAudioSessionManager2, CLSCTX_INPROC_SERVER, nullptr, manager.PutVoid());
  if (FAILED(hr)) return hr;
  return manager->GetSessionEnumerator(Sessions.Put());
}
