/*
 * Wraps one audio session of the default output device. ConnectMixer walks the session list with
 * the wrapper's predicate, keeps the first matching session control and takes its simple volume
 * interface. Every accessor then goes through Control or VolumeControl, which raise on an empty
 * wrapper, and through Check, which raises on a failed call.
 */
#include "audio/AppAudioManager.h"

#include "audio/AudioCalls.h"
#include "platform/core/ClassBuilder.h"
#include "platform/os/OSError.h"
#include "platform/os/Processes.h"

namespace {
void Check(HRESULT hr) { CheckAudioCall(hr); }

// Copies a text the service returned in task memory and releases it.
std::string TakeText(HRESULT hr, char* Text) {
  // The buffer is copied and freed before the result is checked, so a failing call that still
  // returned text does not leak it; a null buffer becomes an empty string.
  std::string s = Text ? Text : "";
  CoTaskMemFree(Text);
  Check(hr);
  return s;
}
}  // namespace

const TClassInfo& TAppAudioManager::StaticClass() {
  static const TClassInfo info = TClassBuilder<TAppAudioManager>("TAppAudioManager").Build();
  return info;
}

bool IsOwnProcessSession(IAudioSessionControl2* SessionControl2) {
  uint32_t pid = 0;
  // A null control or a failed process query counts as another process's session.
  return SessionControl2 && SUCCEEDED(SessionControl2->GetProcessId(&pid)) && pid == GetCurrentProcessId();
}

bool FindSessionControl(TComPtr<IAudioSessionControl2>& Found, TChannelTestProc Test) {
  TComScope com;
  Found.Reset();
  TComPtr<IAudioSessionEnumerator> sessions;
  if (FAILED(GetDefaultSessionEnumerator(sessions))) return false;
  int count = 0;
  if (FAILED(sessions->GetCount(&count))) return false;
  for (int i = 0; i < count; ++i) {
    TComPtr<IAudioSessionControl> control;
    // A session that cannot be opened or lacks the second control interface is skipped, and the
    // search goes on.
    if (FAILED(sessions->GetSession(i, control.Put()))) continue;
    if (FAILED(control->QueryInterface(IID_IAudioSessionControl2, Found.PutVoid()))) continue;
    // Without a predicate nothing matches, and the search ends with false.
    if (Test && Test(Found.Get())) return true;
  }
  // Drops whatever the last rejected session left in Found, so every false result comes with an
  // empty pointer.
  Found.Reset();
  return false;
}

TAppAudioManager::TAppAudioManager() : FTest(IsOwnProcessSession) {}

std::unique_ptr<TAppAudioManager> TAppAudioManager::CreateApp() {
  auto m = std::make_unique<TAppAudioManager>();
  m->ConnectMixer();
  return m;
}

std::unique_ptr<TAppAudioManager> TAppAudioManager::CreateApp(TChannelTestProc ChannelTest) {
  auto m = std::make_unique<TAppAudioManager>();
  // The predicate is set before ConnectMixer, which reads it.
  m->FTest = ChannelTest;
  m->ConnectMixer();
  return m;
}

void TAppAudioManager::ConnectMixer() {
  // A search that finds nothing, or the raise below, leaves the wrapper reporting not connected.
  FConnected = false;
  FSessionCtrl.Reset();
  // A failed search must not leave the previous session's volume control behind.
  FVolumeInt.Reset();
  if (!FindSessionControl(FSessionCtrl, FTest)) return;
  // The session control that was found stays set even when this raises.
  if (!LoadVolumeController()) RaiseOSError(static_cast<uint32_t>(E_NOINTERFACE));
  FConnected = true;
}

bool TAppAudioManager::LoadVolumeController() {
  FVolumeInt.Reset();
  return FSessionCtrl && SUCCEEDED(FSessionCtrl->QueryInterface(IID_ISimpleAudioVolume, FVolumeInt.PutVoid()));
}

// An empty wrapper fails its calls the way a vanished session does.
ISimpleAudioVolume* TAppAudioManager::VolumeControl() const {
  if (!FVolumeInt) RaiseOSError(static_cast<uint32_t>(AUDCLNT_E_DEVICE_INVALIDATED));
  return FVolumeInt.Get();
}

IAudioSessionControl2* TAppAudioManager::Control() const {
  if (!FSessionCtrl) RaiseOSError(static_cast<uint32_t>(AUDCLNT_E_DEVICE_INVALIDATED));
  return FSessionCtrl.Get();
}

float TAppAudioManager::Volume() const {
  float v = 0;
  Check(VolumeControl()->GetMasterVolume(&v));
  return v;
}

void TAppAudioManager::SetVolume(float Value) { Check(VolumeControl()->SetMasterVolume(Value, nullptr)); }

bool TAppAudioManager::Mute() const {
  BOOL m = 0;
  Check(VolumeControl()->GetMute(&m));
  return m != 0;
}

void TAppAudioManager::SetMute(bool Value) { Check(VolumeControl()->SetMute(Value ? 1 : 0, nullptr)); }

std::string TAppAudioManager::DisplayName() const {
  char* text = nullptr;
  HRESULT hr = Control()->GetDisplayName(&text);
  return TakeText(hr, text);
}

void TAppAudioManager::SetDisplayName(const std::string& Value) {
  Check(Control()->SetDisplayName(Value.c_str(), nullptr));
}

std::string TAppAudioManager::IconPath() const {
  char* text = nullptr;
  HRESULT hr = Control()->GetIconPath(&text);
  return TakeText(hr, text);
}

void TAppAudioManager::SetIconPath(const std::string& Value) { Check(Control()->SetIconPath(Value.c_str(), nullptr)); }

AudioSessionState TAppAudioManager::State() const {
  AudioSessionState s = AudioSessionStateInactive;
  Check(Control()->GetState(&s));
  return s;
}

uint32_t TAppAudioManager::ProcessID() const {
  uint32_t pid = 0;
  Check(Control()->GetProcessId(&pid));
  return pid;
}

std::string TAppAudioManager::SessionIdentifier() const {
  char* text = nullptr;
  HRESULT hr = Control()->GetSessionIdentifier(&text);
  return TakeText(hr, text);
}
