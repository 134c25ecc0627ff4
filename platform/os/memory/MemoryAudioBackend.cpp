/*
 * Serves the audio device interfaces from the state of one TMemoryAudio object and lets a test
 * count each method's calls and make chosen calls fail. Control runs from CreateDeviceEnumerator
 * to the device enumerator, then to the default output device, which activates an endpoint volume
 * or a session manager; the session manager hands out an enumerator of session controls. Every
 * object holds a shared pointer to the backend and reads or writes its fields directly, so a
 * change made through one object, or by the test, shows at once through all the others. Each
 * method first goes through Begin, which runs Enter to count the call and apply any fault that is
 * due. Device objects remember the device identifier they were made for and fail once it no longer
 * matches.
 */
#include "platform/os/memory/MemoryAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using TBackendRef = std::shared_ptr<TMemoryAudio>;

// How much one volume step moves the endpoint's level.
constexpr float VolumeStep = 0.02f;
// The decibels that stand for silence.
constexpr float SilenceDB = -200.0f;

// Opens every method: counts the call, answers an injected failure and checks
// the out parameter. The out value is cleared first so that a caller which
// ignores the result never reads an interface pointer it does not own.
template <class T>
HRESULT Begin(TMemoryAudio& Backend, std::string_view Method, T* Out) {
  // The out value is cleared before Enter runs, so an injected failure also leaves it as T{}.
  if (Out) *Out = T{};
  HRESULT hr = Backend.Enter(Method);
  if (FAILED(hr)) return hr;
  // A null out pointer has already been counted by Enter when it is refused, so such calls still
  // raise CallCount and can use up a planned fault.
  if (!Out) return RecordFailure(E_POINTER);
  return S_OK;
}

// For methods without an out parameter there is only the count and the fault check.
HRESULT Begin(TMemoryAudio& Backend, std::string_view Method) { return Backend.Enter(Method); }

// Both ends are accepted: 0.0 and 1.0 are valid levels.
bool ValidLevel(float Level) { return Level >= 0.0f && Level <= 1.0f; }  // false for NaN

// Objects of the device (the device itself, its endpoint volume and session
// manager) fail once the test takes the device away.
HRESULT DeviceAlive(const TMemoryAudio& Backend) {
  // Only the HasDevice flag is checked here, so the session manager and its sessions keep working
  // when the default device identifier changes.
  return Backend.HasDevice ? S_OK : RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
}

// The device itself and its endpoint volume also fail once another device
// has become the default output: the one they stood for has been unplugged.
HRESULT DeviceAlive(const TMemoryAudio& Backend, const std::string& DeviceId) {
  if (HRESULT hr = DeviceAlive(Backend); FAILED(hr)) return hr;
  // A device made while DeviceId was "A" fails once the test sets it to "B", even with HasDevice
  // still true; setting it back to "A" makes the old object work again, because this is a plain
  // comparison.
  return DeviceId == Backend.DeviceId ? S_OK : RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
}

// The master volume and mute it changes belong to the backend, so every endpoint volume object
// shares them.
class TEndpointVolume final : public IAudioEndpointVolume, public TComObject {
 public:
  TEndpointVolume(TBackendRef Backend, std::string DeviceId)
      : FBackend(std::move(Backend)), FDeviceId(std::move(DeviceId)) {}

  // There is no device check here, so the query still succeeds after the device is gone.
  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioEndpointVolume::QueryInterface", Object); FAILED(hr)) return hr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioEndpointVolume)
      return Answer(static_cast<IAudioEndpointVolume*>(this), Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT GetChannelCount(uint32_t* Count) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::GetChannelCount", Count); FAILED(hr)) return hr;
    *Count = FBackend->Channels;
    return S_OK;
  }
  // Only NaN is refused; any other value is clamped by DBToScalar, so +6 dB sets 1.0 and -300 dB
  // sets 0.0.
  HRESULT SetMasterVolumeLevel(float LevelDB, const TGUID*) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::SetMasterVolumeLevel"); FAILED(hr)) return hr;
    if (std::isnan(LevelDB)) return RecordFailure(E_INVALIDARG);
    FBackend->Volume = TMemoryAudio::DBToScalar(LevelDB);
    return S_OK;
  }
  HRESULT SetMasterVolumeLevelScalar(float Level, const TGUID*) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::SetMasterVolumeLevelScalar"); FAILED(hr)) return hr;
    if (!ValidLevel(Level)) return RecordFailure(E_INVALIDARG);
    FBackend->Volume = Level;
    return S_OK;
  }
  HRESULT GetMasterVolumeLevel(float* LevelDB) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::GetMasterVolumeLevel", LevelDB); FAILED(hr)) return hr;
    *LevelDB = TMemoryAudio::ScalarToDB(FBackend->Volume);
    return S_OK;
  }
  HRESULT GetMasterVolumeLevelScalar(float* Level) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::GetMasterVolumeLevelScalar", Level); FAILED(hr)) return hr;
    *Level = FBackend->Volume;
    return S_OK;
  }
  // S_FALSE when the state was already as asked, as the real endpoint answers.
  HRESULT SetMute(BOOL Mute, const TGUID*) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::SetMute"); FAILED(hr)) return hr;
    const bool mute = Mute != 0;
    if (FBackend->Mute == mute) return S_FALSE;
    FBackend->Mute = mute;
    return S_OK;
  }
  HRESULT GetMute(BOOL* Mute) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::GetMute", Mute); FAILED(hr)) return hr;
    *Mute = FBackend->Mute ? 1 : 0;
    return S_OK;
  }
  HRESULT VolumeStepUp(const TGUID*) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::VolumeStepUp"); FAILED(hr)) return hr;
    // Clamped instead of refused: from 0.99 a step up gives 1.0, and from 0.01 a step down gives
    // 0.0.
    FBackend->Volume = std::clamp(FBackend->Volume + VolumeStep, 0.0f, 1.0f);
    return S_OK;
  }
  HRESULT VolumeStepDown(const TGUID*) override {
    if (HRESULT hr = Start("IAudioEndpointVolume::VolumeStepDown"); FAILED(hr)) return hr;
    FBackend->Volume = std::clamp(FBackend->Volume - VolumeStep, 0.0f, 1.0f);
    return S_OK;
  }

 private:
  // The count and any fault come before the device check, so a call on a removed device is still
  // counted and can use up a fault planned for it.
  template <class... TOut>
  HRESULT Start(std::string_view Method, TOut*... Out) {
    if (HRESULT hr = Begin(*FBackend, Method, Out...); FAILED(hr)) return hr;
    return DeviceAlive(*FBackend, FDeviceId);
  }

  TBackendRef FBackend;
  const std::string FDeviceId;
};

// One session as the device's clients see it. The same object answers for
// the session control, its extended form and the session's volume, each
// reachable only when the test's session says it has that interface.
class TSessionControl final : public IAudioSessionControl2, public ISimpleAudioVolume, public TComObject {
 public:
  // The session is found again by its handle on every call, so a removal by the test shows up on
  // the next call.
  TSessionControl(TBackendRef Backend, int Handle) : FBackend(std::move(Backend)), FHandle(Handle) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioSessionControl::QueryInterface", Object); FAILED(hr)) return hr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioSessionControl)
      return Answer(static_cast<IAudioSessionControl*>(this), Object);
    // IUnknown and IAudioSessionControl are answered even after the session is removed; the other
    // two interfaces need the session to be live and to have them.
    if (!(Iid == IID_IAudioSessionControl2) && !(Iid == IID_ISimpleAudioVolume)) return RecordFailure(E_NOINTERFACE);
    TMemorySession* session = nullptr;
    if (HRESULT hr = Live(session); FAILED(hr)) return hr;
    if (Iid == IID_IAudioSessionControl2) {
      if (!session->HasControl2) return RecordFailure(E_NOINTERFACE);
      return Answer(static_cast<IAudioSessionControl2*>(this), Object);
    }
    if (!session->HasSimpleVolume) return RecordFailure(E_NOINTERFACE);
    return Answer(static_cast<ISimpleAudioVolume*>(this), Object);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // IAudioSessionControl
  HRESULT GetState(AudioSessionState* State) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl::GetState", s, State); FAILED(hr)) return hr;
    *State = s->State;
    return S_OK;
  }
  HRESULT GetDisplayName(char** Name) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl::GetDisplayName", s, Name); FAILED(hr)) return hr;
    *Name = CoTaskStrDup(s->DisplayName);
    return S_OK;
  }
  HRESULT SetDisplayName(const char* Name, const TGUID*) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl::SetDisplayName", s); FAILED(hr)) return hr;
    // The liveness check comes first, so on a removed session a null Name gives
    // AUDCLNT_E_DEVICE_INVALIDATED, not E_POINTER.
    if (!Name) return RecordFailure(E_POINTER);
    s->DisplayName = Name;
    return S_OK;
  }
  HRESULT GetIconPath(char** Path) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl::GetIconPath", s, Path); FAILED(hr)) return hr;
    *Path = CoTaskStrDup(s->IconPath);
    return S_OK;
  }
  HRESULT SetIconPath(const char* Path, const TGUID*) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl::SetIconPath", s); FAILED(hr)) return hr;
    if (!Path) return RecordFailure(E_POINTER);
    s->IconPath = Path;
    return S_OK;
  }

  // IAudioSessionControl2
  HRESULT GetSessionIdentifier(char** Id) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl2::GetSessionIdentifier", s, Id); FAILED(hr)) return hr;
    *Id = CoTaskStrDup(s->Identifier);
    return S_OK;
  }
  // The identifier names the session; the instance adds the handle, which no
  // other session of this backend ever gets.
  HRESULT GetSessionInstanceIdentifier(char** Id) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl2::GetSessionInstanceIdentifier", s, Id); FAILED(hr)) return hr;
    *Id = CoTaskStrDup(s->Identifier + "/instance-" + std::to_string(FHandle));
    return S_OK;
  }
  HRESULT GetProcessId(uint32_t* ProcessId) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl2::GetProcessId", s, ProcessId); FAILED(hr)) return hr;
    *ProcessId = s->ProcessId;
    return S_OK;
  }
  HRESULT IsSystemSoundsSession() override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("IAudioSessionControl2::IsSystemSoundsSession", s); FAILED(hr)) return hr;
    // The answer is S_OK or S_FALSE, never a failure, once the session is live.
    return s->SystemSounds ? S_OK : S_FALSE;
  }

  // ISimpleAudioVolume
  HRESULT SetMasterVolume(float Level, const TGUID*) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("ISimpleAudioVolume::SetMasterVolume", s); FAILED(hr)) return hr;
    if (!ValidLevel(Level)) return RecordFailure(E_INVALIDARG);
    s->Volume = Level;
    return S_OK;
  }
  HRESULT GetMasterVolume(float* Level) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("ISimpleAudioVolume::GetMasterVolume", s, Level); FAILED(hr)) return hr;
    *Level = s->Volume;
    return S_OK;
  }
  // Unlike the endpoint's SetMute, this always answers S_OK, even when nothing changes.
  HRESULT SetMute(BOOL Mute, const TGUID*) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("ISimpleAudioVolume::SetMute", s); FAILED(hr)) return hr;
    s->Mute = Mute != 0;
    return S_OK;
  }
  HRESULT GetMute(BOOL* Mute) override {
    TMemorySession* s = nullptr;
    if (HRESULT hr = Start("ISimpleAudioVolume::GetMute", s, Mute); FAILED(hr)) return hr;
    *Mute = s->Mute ? 1 : 0;
    return S_OK;
  }

 private:
  HRESULT Live(TMemorySession*& Session) {
    // A removed device and a removed session fail with the same code.
    Session = FBackend->HasDevice ? FBackend->FindSession(FHandle) : nullptr;
    return Session ? S_OK : RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
  }
  template <class... TOut>
  HRESULT Start(std::string_view Method, TMemorySession*& Session, TOut*... Out) {
    if (HRESULT hr = Begin(*FBackend, Method, Out...); FAILED(hr)) return hr;
    return Live(Session);
  }

  TBackendRef FBackend;
  int FHandle;
};

// Holds the controls made at enumeration time; it does not follow later additions.
class TSessionEnumerator final : public IAudioSessionEnumerator, public TComObject {
 public:
  TSessionEnumerator(TBackendRef Backend, std::vector<TComPtr<TSessionControl>> Sessions)
      : FBackend(std::move(Backend)), FSessions(std::move(Sessions)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioSessionEnumerator::QueryInterface", Object); FAILED(hr)) return hr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioSessionEnumerator)
      return Answer(static_cast<IAudioSessionEnumerator*>(this), Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // The snapshot stays as it was taken: removed sessions are still counted and
  // handed out, and their controls report the removal.
  HRESULT GetCount(int* Count) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioSessionEnumerator::GetCount", Count); FAILED(hr)) return hr;
    *Count = static_cast<int>(FSessions.size());
    return S_OK;
  }
  HRESULT GetSession(int Index, IAudioSessionControl** Session) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioSessionEnumerator::GetSession", Session); FAILED(hr)) return hr;
    // Index must lie in [0, count); anything else is E_INVALIDARG.
    if (Index < 0 || Index >= static_cast<int>(FSessions.size())) return RecordFailure(E_INVALIDARG);
    TSessionControl* control = FSessions[static_cast<size_t>(Index)].Get();
    // This reference is the caller's; the enumerator keeps its own through FSessions.
    control->AddRef();
    *Session = static_cast<IAudioSessionControl2*>(control);
    return S_OK;
  }

 private:
  TBackendRef FBackend;
  std::vector<TComPtr<TSessionControl>> FSessions;
};

class TSessionManager final : public IAudioSessionManager2, public TComObject {
 public:
  explicit TSessionManager(TBackendRef Backend) : FBackend(std::move(Backend)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioSessionManager2::QueryInterface", Object); FAILED(hr)) return hr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioSessionManager2)
      return Answer(static_cast<IAudioSessionManager2*>(this), Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT GetSessionEnumerator(IAudioSessionEnumerator** Enumerator) override {
    if (HRESULT hr = Begin(*FBackend, "IAudioSessionManager2::GetSessionEnumerator", Enumerator); FAILED(hr))
      return hr;
    // Only HasDevice is checked, so enumeration still works after another device becomes the
    // default.
    if (HRESULT hr = DeviceAlive(*FBackend); FAILED(hr)) return hr;
    std::vector<TComPtr<TSessionControl>> sessions;
    // Each enumeration makes new control objects, so two enumerations give different objects for
    // the same handle.
    for (int handle : FBackend->Sessions())
      sessions.push_back(TComPtr<TSessionControl>::Attach(new TSessionControl(FBackend, handle)));
    *Enumerator = new TSessionEnumerator(FBackend, std::move(sessions));
    return S_OK;
  }

 private:
  TBackendRef FBackend;
};

class TDevice final : public IMMDevice, public TComObject {
 public:
  // The identifier is taken from the backend at construction and never updated.
  explicit TDevice(TBackendRef Backend) : FBackend(std::move(Backend)), FDeviceId(FBackend->DeviceId) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (HRESULT hr = Begin(*FBackend, "IMMDevice::QueryInterface", Object); FAILED(hr)) return hr;
    if (Iid == IID_IUnknown || Iid == IID_IMMDevice) return Answer(static_cast<IMMDevice*>(this), Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT Activate(const TGUID& Iid, uint32_t, void*, void** Interface) override {
    if (HRESULT hr = Begin(*FBackend, "IMMDevice::Activate", Interface); FAILED(hr)) return hr;
    // The endpoint volume is given this device's identifier and so fails together with the device;
    // the session manager gets only the backend and checks only HasDevice.
    if (HRESULT hr = DeviceAlive(*FBackend, FDeviceId); FAILED(hr)) return hr;
    if (Iid == IID_IAudioEndpointVolume) {
      *Interface = static_cast<IAudioEndpointVolume*>(new TEndpointVolume(FBackend, FDeviceId));
      return S_OK;
    }
    if (Iid == IID_IAudioSessionManager2) {
      *Interface = static_cast<IAudioSessionManager2*>(new TSessionManager(FBackend));
      return S_OK;
    }
    return RecordFailure(E_NOINTERFACE);
  }
  HRESULT GetId(char** Id) override {
    if (HRESULT hr = Begin(*FBackend, "IMMDevice::GetId", Id); FAILED(hr)) return hr;
    if (HRESULT hr = DeviceAlive(*FBackend, FDeviceId); FAILED(hr)) return hr;
    *Id = CoTaskStrDup(FDeviceId);
    return S_OK;
  }

 private:
  TBackendRef FBackend;
  const std::string FDeviceId;
};

class TDeviceEnumerator final : public IMMDeviceEnumerator, public TComObject {
 public:
  explicit TDeviceEnumerator(TBackendRef Backend) : FBackend(std::move(Backend)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (HRESULT hr = Begin(*FBackend, "IMMDeviceEnumerator::QueryInterface", Object); FAILED(hr)) return hr;
    if (Iid == IID_IUnknown || Iid == IID_IMMDeviceEnumerator)
      return Answer(static_cast<IMMDeviceEnumerator*>(this), Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // The backend has one output device and nothing that records.
  HRESULT GetDefaultAudioEndpoint(EDataFlow DataFlow, ERole Role, IMMDevice** Endpoint) override {
    if (HRESULT hr = Begin(*FBackend, "IMMDeviceEnumerator::GetDefaultAudioEndpoint", Endpoint); FAILED(hr))
      return hr;
    // The arguments are checked before the device, so a bad flow or role is E_INVALIDARG even with
    // no device; eCapture passes this check but ends in E_NOTFOUND.
    if (DataFlow != eRender && DataFlow != eCapture) return RecordFailure(E_INVALIDARG);
    if (Role != eConsole && Role != eMultimedia && Role != eCommunications) return RecordFailure(E_INVALIDARG);
    if (DataFlow != eRender || !FBackend->HasDevice) return RecordFailure(E_NOTFOUND);
    *Endpoint = new TDevice(FBackend);
    return S_OK;
  }

 private:
  TBackendRef FBackend;
};

}  // namespace

// Handles come from a counter that only grows, so a removed session's handle is never given out
// again; an empty identifier becomes, for handle 4, "memory-session-4".
int TMemoryAudio::AddSession(TMemorySession Session) {
  const int handle = FNextHandle++;
  if (Session.Identifier.empty()) Session.Identifier = "memory-session-" + std::to_string(handle);
  // Each session sits behind a unique_ptr, so pointers from FindSession stay valid when the vector
  // grows.
  FSessions.emplace_back(handle, std::make_unique<TMemorySession>(std::move(Session)));
  return handle;
}

void TMemoryAudio::RemoveSession(int Handle) {
  // The session is destroyed here; controls that still hold its handle then find nothing and
  // report AUDCLNT_E_DEVICE_INVALIDATED.
  std::erase_if(FSessions, [Handle](const auto& Entry) { return Entry.first == Handle; });
}

TMemorySession* TMemoryAudio::FindSession(int Handle) {
  for (auto& [handle, session] : FSessions)
    if (handle == Handle) return session.get();
  return nullptr;
}

// Unlike FindSession, an unknown handle throws instead of giving nullptr.
TMemorySession& TMemoryAudio::Session(int Handle) {
  if (TMemorySession* session = FindSession(Handle)) return *session;
  throw std::out_of_range("No memory audio session with handle " + std::to_string(Handle));
}

// The handles come out in the order the sessions were added.
std::vector<int> TMemoryAudio::Sessions() const {
  std::vector<int> handles;
  handles.reserve(FSessions.size());
  for (const auto& entry : FSessions) handles.push_back(entry.first);
  return handles;
}

// Nth counts from the calls made so far: with three calls already made and Nth = 2, the fault
// comes on the fifth call.
void TMemoryAudio::FailCall(std::string_view Method, int Nth, HRESULT Hr) {
  if (Nth < 1) return;
  FFaults[std::string(Method)].push_back({CallCount(Method) + Nth, Hr});
}

int TMemoryAudio::CallCount(std::string_view Method) const {
  auto it = FCalls.find(Method);
  return it == FCalls.end() ? 0 : it->second;
}

// The count goes up before the fault check, so failed calls are counted too, and each fault is
// used only once and then erased.
HRESULT TMemoryAudio::Enter(std::string_view Method) {
  auto calls = FCalls.find(Method);
  if (calls == FCalls.end()) calls = FCalls.emplace(std::string(Method), 0).first;
  const int count = ++calls->second;
  auto faults = FFaults.find(Method);
  if (faults == FFaults.end()) return S_OK;
  auto& list = faults->second;
  auto due = std::find_if(list.begin(), list.end(), [count](const TFault& F) { return F.AtCall == count; });
  if (due == list.end()) return S_OK;
  const HRESULT hr = due->Hr;
  list.erase(due);
  return RecordFailure(hr);
}

float TMemoryAudio::ScalarToDB(float Level) {
  // Zero, negative and NaN levels all give SilenceDB.
  if (!(Level > 0.0f)) return SilenceDB;  // also NaN
  // 60 dB per factor of ten: 0.1 gives -60 dB, 0.001 gives -180 dB, and levels above 1.0 give 0
  // dB.
  return std::max(SilenceDB, 60.0f * std::log10(std::min(Level, 1.0f)));
}

float TMemoryAudio::DBToScalar(float DB) {
  // The inverse of ScalarToDB: -60 dB gives 0.1, while SilenceDB, anything below it and NaN give
  // 0.0.
  if (!(DB > SilenceDB)) return 0.0f;
  return std::clamp(std::pow(10.0f, DB / 60.0f), 0.0f, 1.0f);
}

HRESULT TMemoryAudio::CreateDeviceEnumerator(IMMDeviceEnumerator** Enumerator) {
  if (HRESULT hr = Begin(*this, "IAudioBackend::CreateDeviceEnumerator", Enumerator); FAILED(hr)) return hr;
  // The enumerator and everything it hands out keep the backend alive, so
  // the backend must itself be held by a shared pointer.
  TBackendRef self = weak_from_this().lock();
  // Without a shared pointer already owning the backend the lock is empty, and the call fails with
  // E_FAIL.
  if (!self) return RecordFailure(E_FAIL);
  *Enumerator = new TDeviceEnumerator(std::move(self));
  return S_OK;
}
