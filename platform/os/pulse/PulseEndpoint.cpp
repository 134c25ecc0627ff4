// The output device and its master volume: both are bound to the sink's
// name, not to the connection, so an object obtained before the server went
// away works again once a server with a sink of that name is back.

#include <algorithm>
#include <cmath>

#include "platform/os/pulse/PulseObjects.h"

namespace {

// Keeps only the shared state and the sink's name, and looks the sink up again on each call that
// needs it, so a device found before the server restarted answers again once a sink of that name
// reappears.
class TPulseDevice final : public IMMDevice, public TComObject {
 public:
  TPulseDevice(std::shared_ptr<TPulseShared> Shared, std::string SinkName)
      : FShared(std::move(Shared)), FSinkName(std::move(SinkName)) {}

  // Only IUnknown and IMMDevice are answered; the out pointer is cleared first so a failed query
  // leaves null.
  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return RecordFailure(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IMMDevice) return Answer<IMMDevice>(this, Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // Checks the requested interface before refreshing, so asking for an unsupported one never costs
  // a round trip to the server.
  HRESULT Activate(const TGUID& Iid, uint32_t, void*, void** Interface) override {
    if (!Interface) return RecordFailure(E_POINTER);
    *Interface = nullptr;
    const bool volume = Iid == IID_IAudioEndpointVolume, sessions = Iid == IID_IAudioSessionManager2;
    if (!volume && !sessions) return RecordFailure(E_NOINTERFACE);
    // An unreachable server gives AUDCLNT_E_DEVICE_INVALIDATED and a timeout gives
    // AUDCLNT_E_SERVICE_NOT_RUNNING, both through PulseStatusResult.
    const TPulseStatus status = FShared->Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, AUDCLNT_E_DEVICE_INVALIDATED);
    // Fails here rather than in the new object's first call when the sink has gone since the
    // device was found.
    if (!FShared->Connection.Mirror().FindSink(FSinkName)) return RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
    if (volume)
      *Interface = CreatePulseEndpointVolume(FShared, FSinkName);
    else
      *Interface = CreatePulseSessionManager(FShared, FSinkName);
    return S_OK;
  }

  // The sink's name doubles as the device identifier, so the same sink keeps the same identifier
  // across reconnects.
  HRESULT GetId(char** Id) override {
    if (!Id) return RecordFailure(E_POINTER);
    *Id = CoTaskStrDup(FSinkName);
    return S_OK;
  }

 private:
  std::shared_ptr<TPulseShared> FShared;
  const std::string FSinkName;
};

// Each method refreshes through Find, so reads report the server's current state and writes scale
// the sink's current channel volumes.
class TPulseEndpointVolume final : public IAudioEndpointVolume, public TComObject {
 public:
  TPulseEndpointVolume(std::shared_ptr<TPulseShared> Shared, std::string SinkName)
      : FShared(std::move(Shared)), FSinkName(std::move(SinkName)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return RecordFailure(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioEndpointVolume) return Answer<IAudioEndpointVolume>(this, Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // One channel per entry of the sink's volume.
  HRESULT GetChannelCount(uint32_t* Count) override {
    if (!Count) return RecordFailure(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *Count = static_cast<uint32_t>(sink->Volume.size());
    return S_OK;
  }

  // Decibels above 0 (amplification) are outside the range this interface
  // offers; −infinity is silence.
  HRESULT SetMasterVolumeLevel(float LevelDB, const TGUID*) override {
    // NaN is rejected on its own because NaN > 0 is false and would otherwise pass.
    if (std::isnan(LevelDB) || LevelDB > 0.0f) return RecordFailure(E_INVALIDARG);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    // PulseScaled sets the new level from the sink's present volume, keeping the balance between
    // its channels.
    return Write(*sink, PulseLevelFromDecibels(LevelDB));
  }

  HRESULT SetMasterVolumeLevelScalar(float Level, const TGUID*) override {
    if (!PulseLevelValid(Level)) return RecordFailure(E_INVALIDARG);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    return WriteScalar(*sink, Level);
  }

  HRESULT GetMasterVolumeLevel(float* LevelDB) override {
    if (!LevelDB) return RecordFailure(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *LevelDB = PulseDecibels(sink->Volume);
    return S_OK;
  }

  HRESULT GetMasterVolumeLevelScalar(float* Level) override {
    if (!Level) return RecordFailure(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *Level = PulseLevel(sink->Volume);
    return S_OK;
  }

  // Find runs first so a vanished sink reports AUDCLNT_E_DEVICE_INVALIDATED even before the server
  // declines the write.
  HRESULT SetMute(BOOL Mute, const TGUID*) override {
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    return PulseWriteResult(FShared->Connection.SetSinkMute(FSinkName, Mute != 0));
  }

  HRESULT GetMute(BOOL* Mute) override {
    if (!Mute) return RecordFailure(E_POINTER);
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    *Mute = sink->Mute ? 1 : 0;
    return S_OK;
  }

  // Steps move the scalar level, not decibels.
  HRESULT VolumeStepUp(const TGUID*) override { return Step(+PulseVolumeStep); }
  HRESULT VolumeStepDown(const TGUID*) override { return Step(-PulseVolumeStep); }

 private:
  // The sink as the server has it now.
  HRESULT Find(const TPulseSink** Sink) {
    // The pointer it yields points into the connection's mirror and holds only until the next
    // Refresh, so callers use it at once.
    const TPulseStatus status = FShared->Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, AUDCLNT_E_DEVICE_INVALIDATED);
    *Sink = FShared->Connection.Mirror().FindSink(FSinkName);
    return *Sink ? S_OK : RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
  }

  HRESULT Write(const TPulseSink& Sink, float Level) {
    return PulseWriteResult(FShared->Connection.SetSinkVolume(FSinkName, PulseScaled(Sink.Volume, Level)));
  }

  // A scalar level the same as the one GetMasterVolumeLevelScalar reports
  // leaves the sink alone. The scalar reads amplification above full scale
  // as 1.0, and a mixer writes back what its slider shows; without this,
  // that would quietly cut a sink another program set to 150 % to 100 %.
  HRESULT WriteScalar(const TPulseSink& Sink, float Level) {
    if (Level == PulseLevel(Sink.Volume)) return S_OK;
    return Write(Sink, Level);
  }

  // Goes through WriteScalar, so a sink at 150 % (read as 1.0) stepped up gives 1.0 again and is
  // left alone, and a sink at 0.0 stepped down stays untouched instead of being rewritten.
  HRESULT Step(float Delta) {
    const TPulseSink* sink = nullptr;
    if (HRESULT hr = Find(&sink); FAILED(hr)) return hr;
    // A step that would go past the ends is clamped: from 1.0 up, or from 0.0 down, the level
    // stays where it is and nothing is written.
    return WriteScalar(*sink, std::clamp(PulseLevel(sink->Volume) + Delta, 0.0f, 1.0f));
  }

  std::shared_ptr<TPulseShared> FShared;
  const std::string FSinkName;
};

}  // namespace

// The caller takes over the object's one reference; Activate hands it on through its Interface
// argument.
IMMDevice* CreatePulseDevice(std::shared_ptr<TPulseShared> Shared, std::string SinkName) {
  return new TPulseDevice(std::move(Shared), std::move(SinkName));
}

IAudioEndpointVolume* CreatePulseEndpointVolume(std::shared_ptr<TPulseShared> Shared, std::string SinkName) {
  return new TPulseEndpointVolume(std::move(Shared), std::move(SinkName));
}
