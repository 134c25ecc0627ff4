#include "platform/os/pulse/PulseAudioBackend.h"

#include <cmath>

#include "platform/os/pulse/PulseObjects.h"

HRESULT PulseStatusResult(TPulseStatus Status, HRESULT Gone) {
  return RecordFailure(Status == TPulseStatus::TimedOut ? AUDCLNT_E_SERVICE_NOT_RUNNING : Gone);
}

HRESULT PulseWriteResult(TPulseStatus Status) {
  return Status == TPulseStatus::Ok ? S_OK : PulseStatusResult(Status, AUDCLNT_E_DEVICE_INVALIDATED);
}

bool PulseLevelValid(float Level) { return std::isfinite(Level) && Level >= 0.0f && Level <= 1.0f; }

TPulseStatus TPulseShared::Refresh() {
  const TPulseStatus status = Connection.Refresh();
  if (Connection.MirrorVersion() != FPrunedAt) {
    FPrunedAt = Connection.MirrorVersion();
    PruneLabels();
  }
  return status;
}

TPulseSessionLabels& TPulseShared::Labels(const std::string& Instance, uint64_t Generation, bool SystemSounds,
                                          uint32_t Index) {
  auto [it, added] = FLabels.try_emplace(Instance);
  if (added) {
    it->second.Generation = Generation;
    it->second.SystemSounds = SystemSounds;
    it->second.Index = Index;
    CountLabels();
  }
  return it->second;
}

const TPulseSessionLabels* TPulseShared::FindLabels(const std::string& Instance) const {
  auto it = FLabels.find(Instance);
  return it == FLabels.end() ? nullptr : &it->second;
}

// Labels of an earlier connection go with it: the new server's indexes
// start again and mean other streams. Within a connection a stream's index
// is never reused, so a stream missing from the mirror is gone for good.
// The system-sounds session stays for as long as the connection does.
void TPulseShared::PruneLabels() {
  const TPulseMirror& mirror = Connection.Mirror();
  const uint64_t generation = Connection.Generation();
  std::erase_if(FLabels, [&](const auto& Item) {
    const TPulseSessionLabels& labels = Item.second;
    return labels.Generation != generation || (!labels.SystemSounds && !mirror.FindSinkInput(labels.Index));
  });
  CountLabels();
}

void TPulseShared::CountLabels() {
  if (FCounters) FCounters->LabelledSessions = FLabels.size();
}

namespace {

class TPulseDeviceEnumerator final : public IMMDeviceEnumerator, public TComObject {
 public:
  explicit TPulseDeviceEnumerator(std::shared_ptr<TPulseShared> Shared) : FShared(std::move(Shared)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return RecordFailure(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IMMDeviceEnumerator) return Answer<IMMDeviceEnumerator>(this, Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // Every role gets the default sink: the server keeps one default for all
  // uses. Recording devices are not offered (the mixer controls output
  // only), so eCapture finds nothing, as on a machine without a microphone.
  HRESULT GetDefaultAudioEndpoint(EDataFlow DataFlow, ERole Role, IMMDevice** Endpoint) override {
    if (!Endpoint) return RecordFailure(E_POINTER);
    *Endpoint = nullptr;
    if (DataFlow != eRender && DataFlow != eCapture) return RecordFailure(E_INVALIDARG);
    if (Role != eConsole && Role != eMultimedia && Role != eCommunications) return RecordFailure(E_INVALIDARG);
    if (DataFlow == eCapture) return RecordFailure(E_NOTFOUND);
    TPulseConnection& connection = FShared->Connection;
    const TPulseStatus status = FShared->Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, E_NOTFOUND);
    const TPulseSink* sink = connection.Mirror().FindSink(connection.Mirror().DefaultSinkName);
    if (!sink) return RecordFailure(E_NOTFOUND);
    *Endpoint = CreatePulseDevice(FShared, sink->Name);
    return S_OK;
  }

 private:
  std::shared_ptr<TPulseShared> FShared;
};

class TPulseAudioBackend final : public IAudioBackend {
 public:
  explicit TPulseAudioBackend(const TPulseAudioOptions& Options)
      : FShared(std::make_shared<TPulseShared>(Options)) {}

  HRESULT CreateDeviceEnumerator(IMMDeviceEnumerator** Enumerator) override {
    if (!Enumerator) return RecordFailure(E_POINTER);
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
