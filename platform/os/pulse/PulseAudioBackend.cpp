#include "platform/os/pulse/PulseAudioBackend.h"

#include <cmath>

#include "platform/os/pulse/PulseObjects.h"

HRESULT PulseFailed(HRESULT Result) {
  SetLastError(static_cast<uint32_t>(Result));
  return Result;
}

HRESULT PulseStatusResult(TPulseStatus Status, HRESULT Gone) {
  return PulseFailed(Status == TPulseStatus::TimedOut ? AUDCLNT_E_SERVICE_NOT_RUNNING : Gone);
}

bool PulseLevelValid(float Level) { return std::isfinite(Level) && Level >= 0.0f && Level <= 1.0f; }

namespace {

class TPulseDeviceEnumerator final : public IMMDeviceEnumerator, public TComObject {
 public:
  explicit TPulseDeviceEnumerator(std::shared_ptr<TPulseShared> Shared) : FShared(std::move(Shared)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return PulseFailed(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IMMDeviceEnumerator) return Answer<IMMDeviceEnumerator>(this, Object);
    return PulseFailed(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // Every role gets the default sink: the server keeps one default for all
  // uses. Recording devices are not offered (the mixer controls output
  // only), so eCapture finds nothing, as on a machine without a microphone.
  HRESULT GetDefaultAudioEndpoint(EDataFlow DataFlow, ERole Role, IMMDevice** Endpoint) override {
    if (!Endpoint) return PulseFailed(E_POINTER);
    *Endpoint = nullptr;
    if (DataFlow != eRender && DataFlow != eCapture) return PulseFailed(E_INVALIDARG);
    if (Role != eConsole && Role != eMultimedia && Role != eCommunications) return PulseFailed(E_INVALIDARG);
    if (DataFlow == eCapture) return PulseFailed(E_NOTFOUND);
    TPulseConnection& connection = FShared->Connection;
    const TPulseStatus status = connection.Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, E_NOTFOUND);
    const TPulseSink* sink = connection.Mirror().FindSink(connection.Mirror().DefaultSinkName);
    if (!sink) return PulseFailed(E_NOTFOUND);
    *Endpoint = CreatePulseDevice(FShared, sink->Name);
    return S_OK;
  }

 private:
  std::shared_ptr<TPulseShared> FShared;
};

class TPulseAudioBackend final : public IAudioBackend {
 public:
  explicit TPulseAudioBackend(const TPulseAudioOptions& Options)
      : FShared(std::make_shared<TPulseShared>(Options.CallTimeoutMs, Options.ClientName ? Options.ClientName : "",
                                               Options.Counters)) {}

  HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** Enumerator) override {
    if (!Enumerator) return PulseFailed(E_POINTER);
    *Enumerator = new TPulseDeviceEnumerator(FShared);
    return S_OK;
  }

 private:
  std::shared_ptr<TPulseShared> FShared;
};

}  // namespace

std::shared_ptr<IAudioBackend> CreatePulseAudioBackend(const TPulseAudioOptions& Options) {
  return std::make_shared<TPulseAudioBackend>(Options);
}
