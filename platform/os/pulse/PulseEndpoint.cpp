// The output device and its master volume: both are bound to the sink's
// name, not to the connection, so an object obtained before the server went
// away works again once a server with a sink of that name is back.

#include <algorithm>
#include <cmath>

#include "platform/os/pulse/PulseObjects.h"

namespace {

class TPulseDevice final : public IMMDevice, public TComObject {
 public:
  TPulseDevice(std::shared_ptr<TPulseShared> Shared, std::string SinkName)
      : FShared(std::move(Shared)), FSinkName(std::move(SinkName)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return PulseFailed(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IMMDevice) return Answer<IMMDevice>(this, Object);
    return PulseFailed(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT Activate(const TGUID& Iid, uint32_t, void*, void** Interface) override {
    if (!Interface) return PulseFailed(E_POINTER);
    *Interface = nullptr;
    const bool volume = Iid == IID_IAudioEndpointVolume, sessions = Iid == IID_IAudioSessionManager2;
    if (!volume && !sessions) return PulseFailed(E_NOINTERFACE);
    const TPulseStatus status = FShared->Connection.Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, AUDCLNT_E_DEVICE_INVALIDATED);
    if (!FShared->Connection.Mirror().FindSink(FSinkName)) return PulseFailed(AUDCLNT_E_DEVICE_INVALIDATED);
    if (volume)
      *Interface = CreatePulseEndpointVolume(FShared, FSinkName);
    else
      *Interface = CreatePulseSessionManager(FShared, FSinkName);
    return S_OK;
  }

  HRESULT GetId(char** Id) override {
    if (!Id) return PulseFailed(E_POINTER);
    *Id = CoTaskStrDup(FSinkName);
    return S_OK;
  }

 private:
  std::shared_ptr<TPulseShared> FShared;
  const std::string FSinkName;
};

class TPulseEndpointVolume final : public IAudioEndpointVolume, public TComObject {
 public:
  TPulseEndpointVolume(std::shared_ptr<TPulseShared> Shared, std::string SinkName)
      : FShared(std::move(Shared)), FSinkName(std::move(SinkName)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return PulseFailed(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioEndpointVolume) return Answer<IAudioEndpointVolume>(this, Object);
    return PulseFailed(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT GetChannelCount(uint32_t* Count) override {
    if (!Count) return PulseFailed(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *Count = static_cast<uint32_t>(sink->Volume.size());
    return S_OK;
  }

  // Decibels above 0 (amplification) are outside the range this interface
  // offers; −infinity is silence.
  HRESULT SetMasterVolumeLevel(float LevelDB, const TGUID*) override {
    if (std::isnan(LevelDB) || LevelDB > 0.0f) return PulseFailed(E_INVALIDARG);
    return Write(PulseLevelFromDecibels(LevelDB));
  }

  HRESULT SetMasterVolumeLevelScalar(float Level, const TGUID*) override {
    if (!PulseLevelValid(Level)) return PulseFailed(E_INVALIDARG);
    return Write(Level);
  }

  HRESULT GetMasterVolumeLevel(float* LevelDB) override {
    if (!LevelDB) return PulseFailed(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *LevelDB = PulseDecibels(sink->Volume);
    return S_OK;
  }

  HRESULT GetMasterVolumeLevelScalar(float* Level) override {
    if (!Level) return PulseFailed(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *Level = PulseLevel(sink->Volume);
    return S_OK;
  }

  HRESULT SetMute(BOOL Mute, const TGUID*) override {
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    return Result(FShared->Connection.SetSinkMute(FSinkName, Mute != 0));
  }

  HRESULT GetMute(BOOL* Mute) override {
    if (!Mute) return PulseFailed(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *Mute = sink->Mute ? 1 : 0;
    return S_OK;
  }

  HRESULT VolumeStepUp(const TGUID*) override { return Step(+PulseVolumeStep); }
  HRESULT VolumeStepDown(const TGUID*) override { return Step(-PulseVolumeStep); }

 private:
  // The sink as the server has it now.
  HRESULT Find(const TPulseSink** Sink) {
    const TPulseStatus status = FShared->Connection.Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, AUDCLNT_E_DEVICE_INVALIDATED);
    *Sink = FShared->Connection.Mirror().FindSink(FSinkName);
    return *Sink ? S_OK : PulseFailed(AUDCLNT_E_DEVICE_INVALIDATED);
  }

  HRESULT Write(float Level) {
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    return Result(FShared->Connection.SetSinkVolume(FSinkName, PulseScaled(sink->Volume, Level)));
  }

  HRESULT Step(float Delta) {
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    return Write(std::clamp(PulseLevel(sink->Volume) + Delta, 0.0f, 1.0f));
  }

  // A write the server declined was for a sink that is gone.
  static HRESULT Result(TPulseStatus Status) {
    return Status == TPulseStatus::Ok ? S_OK : PulseStatusResult(Status, AUDCLNT_E_DEVICE_INVALIDATED);
  }

  std::shared_ptr<TPulseShared> FShared;
  const std::string FSinkName;
};

}  // namespace

IMMDevice* CreatePulseDevice(std::shared_ptr<TPulseShared> Shared, std::string SinkName) {
  return new TPulseDevice(std::move(Shared), std::move(SinkName));
}

IAudioEndpointVolume* CreatePulseEndpointVolume(std::shared_ptr<TPulseShared> Shared, std::string SinkName) {
  return new TPulseEndpointVolume(std::move(Shared), std::move(SinkName));
}
