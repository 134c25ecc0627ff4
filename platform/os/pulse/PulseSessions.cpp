// The sessions of an output device: one per sink input playing on its sink,
// in the server's order, after one system-sounds session standing for event
// sounds. Event-role streams themselves are not sessions of their own; the
// system-sounds session is their control.
//
// Servers keep the level of event sounds differently, and the session
// hides that. PulseAudio keeps an entry in its stream-restore database as
// soon as an event sound plays, has it follow the level of the one playing,
// and applies a written entry to the ones playing. PipeWire's pulse server
// reports an entry only once a client has written one, leaves it as written
// when a playing event sound is given another level (although the next one
// starts at that level), and gives a written entry only to event sounds
// that start later. So the session shows the event sounds playing when
// there are any and otherwise what the next one will get; it exists once
// either an entry or an event sound has been seen on the connection (and
// then stays, as PulseAudio's entry does); and it writes both the entry
// and the event sounds playing, together.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/os/pulse/PulseObjects.h"

namespace {

// Whether the system-sounds session exists: where the server keeps a
// stream-restore database, once it has an entry for event sounds or an
// event sound has played on this connection. Not for an event sound that
// is still waiting for its volume: the session could show it only as
// silent.
bool SystemSoundsExist(const TPulseMirror& Mirror) {
  if (!Mirror.StreamRestoreLoaded) return false;
  if (Mirror.EventEntry || Mirror.EventSoundsPlayed) return true;
  return std::any_of(Mirror.SinkInputs.begin(), Mirror.SinkInputs.end(),
                     [](const TPulseSinkInput& Input) { return IsEventSound(Input) && Input.Settled(); });
}

class TPulseSession final : public IAudioSessionControl2, public ISimpleAudioVolume, public TComObject {
 public:
  // A session bound to Input, by its index, on the current connection.
  static TPulseSession* ForStream(std::shared_ptr<TPulseShared> Shared, const TPulseSinkInput& Input) {
    const uint64_t generation = Shared->Connection.Generation();
    char id[64];
    std::snprintf(id, sizeof id, "sink-input:%u|", Input.Index);
    std::string identifier = id + Input.ProcessBinary + "|" + std::to_string(Input.ProcessId);
    return new TPulseSession(std::move(Shared), generation, false, Input.Index, identifier);
  }
  // The session for event sounds: their stream-restore entry and the event
  // sounds playing.
  static TPulseSession* ForSystemSounds(std::shared_ptr<TPulseShared> Shared) {
    const uint64_t generation = Shared->Connection.Generation();
    return new TPulseSession(std::move(Shared), generation, true, 0, "system-sounds");
  }

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return RecordFailure(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioSessionControl || Iid == IID_IAudioSessionControl2)
      return Answer<IAudioSessionControl2>(this, Object);
    if (Iid == IID_ISimpleAudioVolume) return Answer<ISimpleAudioVolume>(this, Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  // IAudioSessionControl

  HRESULT GetState(AudioSessionState* State) override {
    if (!State) return RecordFailure(E_POINTER);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    *State = !FSystemSounds && Input().Corked ? AudioSessionStateInactive : AudioSessionStateActive;
    return S_OK;
  }

  HRESULT GetDisplayName(char** Name) override {
    if (!Name) return RecordFailure(E_POINTER);
    *Name = nullptr;
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    if (const TPulseSessionLabels* labels = FShared->FindLabels(FInstanceIdentifier); labels && labels->DisplayName)
      *Name = CoTaskStrDup(*labels->DisplayName);
    else
      *Name = CoTaskStrDup(FSystemSounds ? SystemSoundsDisplayName : Input().ApplicationName);
    return S_OK;
  }

  // The server keeps no such label for another program's stream, so the
  // name (and the icon below) live in this program, for every object of
  // the session.
  HRESULT SetDisplayName(const char* Name, const TGUID*) override {
    if (!Name) return RecordFailure(E_POINTER);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    Labels().DisplayName = Name;
    return S_OK;
  }

  HRESULT GetIconPath(char** Path) override {
    if (!Path) return RecordFailure(E_POINTER);
    *Path = nullptr;
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    if (const TPulseSessionLabels* labels = FShared->FindLabels(FInstanceIdentifier); labels && labels->IconPath)
      *Path = CoTaskStrDup(*labels->IconPath);
    else
      *Path = CoTaskStrDup(FSystemSounds ? "" : Input().IconName);
    return S_OK;
  }

  HRESULT SetIconPath(const char* Path, const TGUID*) override {
    if (!Path) return RecordFailure(E_POINTER);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    Labels().IconPath = Path;
    return S_OK;
  }

  // IAudioSessionControl2

  HRESULT GetSessionIdentifier(char** Id) override { return GiveText(FIdentifier, Id); }
  HRESULT GetSessionInstanceIdentifier(char** Id) override { return GiveText(FInstanceIdentifier, Id); }

  HRESULT GetProcessId(uint32_t* ProcessId) override {
    if (!ProcessId) return RecordFailure(E_POINTER);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    *ProcessId = FSystemSounds ? 0 : Input().ProcessId;
    return S_OK;
  }

  HRESULT IsSystemSoundsSession() override {
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    return FSystemSounds ? S_OK : S_FALSE;
  }

  // ISimpleAudioVolume

  // A level the same as the one GetMasterVolume reports leaves the stream
  // (or the stored level) alone: amplification above full scale reads as
  // 1.0, and a mixer writing back what its slider shows must not cut a
  // stream another program set to 150 % to 100 %.
  HRESULT SetMasterVolume(float Level, const TGUID*) override {
    if (!PulseLevelValid(Level)) return RecordFailure(E_INVALIDARG);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    if (Level == CurrentLevel()) return S_OK;
    if (!FSystemSounds)
      return PulseWriteResult(FShared->Connection.SetSinkInputVolume(FIndex, PulseScaled(Input().Volume, Level)));
    return WriteEventSounds(Level, std::nullopt);
  }

  HRESULT GetMasterVolume(float* Level) override {
    if (!Level) return RecordFailure(E_POINTER);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    *Level = CurrentLevel();
    return S_OK;
  }

  HRESULT SetMute(BOOL Mute, const TGUID*) override {
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    if (!FSystemSounds) return PulseWriteResult(FShared->Connection.SetSinkInputMute(FIndex, Mute != 0));
    return WriteEventSounds(std::nullopt, Mute != 0);
  }

  HRESULT GetMute(BOOL* Mute) override {
    if (!Mute) return RecordFailure(E_POINTER);
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    *Mute = (FSystemSounds ? EventSoundsMuted() : Input().Mute) ? 1 : 0;
    return S_OK;
  }

 private:
  TPulseSession(std::shared_ptr<TPulseShared> Shared, uint64_t Generation, bool SystemSounds, uint32_t Index,
                std::string Identifier)
      : FShared(std::move(Shared)),
        FGeneration(Generation),
        FSystemSounds(SystemSounds),
        FIndex(Index),
        FIdentifier(Identifier),
        // The server reuses nothing within one connection, but a restarted
        // server counts its streams from the start again.
        FInstanceIdentifier(Identifier + "|connection:" + std::to_string(Generation)) {}

  // Brings the mirror up to date and checks that what this session stands
  // for still exists on the connection it was found on. After that, Input()
  // or Entry() may be used.
  HRESULT Resolve() {
    TPulseConnection& connection = FShared->Connection;
    const TPulseStatus status = FShared->Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, AUDCLNT_E_DEVICE_INVALIDATED);
    if (connection.Generation() != FGeneration) return RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
    const TPulseMirror& mirror = connection.Mirror();
    const bool exists = FSystemSounds ? SystemSoundsExist(mirror) : mirror.FindSinkInput(FIndex) != nullptr;
    return exists ? S_OK : RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);
  }

  const TPulseSinkInput& Input() const { return *FShared->Connection.Mirror().FindSinkInput(FIndex); }

  // The event sounds playing now, on any output: one setting covers them all.
  std::vector<const TPulseSinkInput*> EventSounds() const {
    std::vector<const TPulseSinkInput*> sounds;
    for (const TPulseSinkInput& input : FShared->Connection.Mirror().SinkInputs)
      if (IsEventSound(input) && input.Settled()) sounds.push_back(&input);
    return sounds;
  }

  // The volume of event sounds as this session shows it, with its channel
  // positions: that of the loudest event sound playing, else the level the
  // server keeps for the next one (empty when none is stored, which leaves
  // them at full level).
  std::pair<TPulseVolume, std::vector<int>> EventSoundsVolume() const {
    const TPulseSinkInput* loudest = nullptr;
    for (const TPulseSinkInput* sound : EventSounds())
      if (!loudest || PulseLoudest(sound->Volume) > PulseLoudest(loudest->Volume)) loudest = sound;
    if (loudest) return {loudest->Volume, loudest->ChannelMap};
    const TPulseRestoreEntry* stored = Stored();
    return stored ? std::pair{stored->Volume, stored->ChannelMap} : std::pair<TPulseVolume, std::vector<int>>{};
  }

  // Muted when every event sound playing is; else as stored.
  bool EventSoundsMuted() const {
    const auto sounds = EventSounds();
    if (!sounds.empty())
      return std::all_of(sounds.begin(), sounds.end(), [](const TPulseSinkInput* sound) { return sound->Mute; });
    const TPulseRestoreEntry* stored = Stored();
    return stored && stored->Mute;
  }

  // What the server gives the next event sound: the stored entry, unless
  // the streams told something newer on a server whose entry does not
  // follow them (see TPulseMirror::EventSoundsLast). Null when nothing.
  const TPulseRestoreEntry* Stored() const {
    const TPulseMirror& mirror = FShared->Connection.Mirror();
    if (!mirror.EventSoundsLast.Volume.empty()) return &mirror.EventSoundsLast;
    return mirror.EventEntry ? &*mirror.EventEntry : nullptr;
  }

  // The level as GetMasterVolume reports it.
  float CurrentLevel() const {
    if (!FSystemSounds) return PulseLevel(Input().Volume);
    const TPulseVolume volume = EventSoundsVolume().first;
    return volume.empty() ? 1.0f : PulseLevel(volume);
  }

  TPulseSessionLabels& Labels() { return FShared->Labels(FInstanceIdentifier, FGeneration, FSystemSounds, FIndex); }

  HRESULT GiveText(const std::string& Text, char** Out) {
    if (!Out) return RecordFailure(E_POINTER);
    *Out = nullptr;
    if (HRESULT hr = Resolve(); FAILED(hr)) return hr;
    *Out = CoTaskStrDup(Text);
    return S_OK;
  }

  // Sets the level or the mute of event sounds, in one round trip: the
  // stored entry for those to come (where the server offers one) and every
  // event sound playing now, each keeping its balance. The entry is
  // rewritten whole, its volume and mute as the session shows them apart
  // from what is being set, its device as it was.
  HRESULT WriteEventSounds(std::optional<float> Level, std::optional<bool> Mute) {
    const TPulseMirror& mirror = FShared->Connection.Mirror();
    TPulseRestoreEntry entry;
    if (mirror.EventEntry) entry.Device = mirror.EventEntry->Device;
    std::tie(entry.Volume, entry.ChannelMap) = EventSoundsVolume();
    if (Level) {
      entry.Volume = PulseScaled(entry.Volume, *Level);
      if (entry.ChannelMap.size() != entry.Volume.size()) entry.ChannelMap.clear();
    }
    entry.Mute = Mute.value_or(EventSoundsMuted());
    std::vector<TPulseConnection::TInputSetting> inputs;
    for (const TPulseSinkInput* sound : EventSounds()) {
      TPulseConnection::TInputSetting& setting = inputs.emplace_back();
      setting.Index = sound->Index;
      if (Level) setting.Volume = PulseScaled(sound->Volume, *Level);
      setting.Mute = Mute;
    }
    return PulseWriteResult(
        FShared->Connection.WriteEventSounds(mirror.StreamRestoreLoaded ? &entry : nullptr, inputs));
  }

  std::shared_ptr<TPulseShared> FShared;
  const uint64_t FGeneration;
  const bool FSystemSounds;
  const uint32_t FIndex;
  const std::string FIdentifier;
  const std::string FInstanceIdentifier;
};

class TPulseSessionEnumerator final : public IAudioSessionEnumerator, public TComObject {
 public:
  explicit TPulseSessionEnumerator(std::vector<TComPtr<IAudioSessionControl2>> Sessions)
      : FSessions(std::move(Sessions)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return RecordFailure(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioSessionEnumerator) return Answer<IAudioSessionEnumerator>(this, Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT GetCount(int* Count) override {
    if (!Count) return RecordFailure(E_POINTER);
    *Count = static_cast<int>(FSessions.size());
    return S_OK;
  }

  HRESULT GetSession(int Index, IAudioSessionControl** Session) override {
    if (!Session) return RecordFailure(E_POINTER);
    *Session = nullptr;
    if (Index < 0 || Index >= static_cast<int>(FSessions.size())) return RecordFailure(E_INVALIDARG);
    *Session = FSessions[Index].Get();
    (*Session)->AddRef();
    return S_OK;
  }

 private:
  std::vector<TComPtr<IAudioSessionControl2>> FSessions;
};

class TPulseSessionManager final : public IAudioSessionManager2, public TComObject {
 public:
  TPulseSessionManager(std::shared_ptr<TPulseShared> Shared, std::string SinkName)
      : FShared(std::move(Shared)), FSinkName(std::move(SinkName)) {}

  HRESULT QueryInterface(const TGUID& Iid, void** Object) override {
    if (!Object) return RecordFailure(E_POINTER);
    *Object = nullptr;
    if (Iid == IID_IUnknown || Iid == IID_IAudioSessionManager2) return Answer<IAudioSessionManager2>(this, Object);
    return RecordFailure(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return DoAddRef(); }
  uint32_t Release() override { return DoRelease(); }

  HRESULT GetSessionEnumerator(IAudioSessionEnumerator** Enumerator) override {
    if (!Enumerator) return RecordFailure(E_POINTER);
    *Enumerator = nullptr;
    TPulseConnection& connection = FShared->Connection;
    const TPulseStatus status = FShared->Refresh();
    if (status != TPulseStatus::Ok) return PulseStatusResult(status, AUDCLNT_E_DEVICE_INVALIDATED);
    const TPulseMirror& mirror = connection.Mirror();
    const TPulseSink* sink = mirror.FindSink(FSinkName);
    if (!sink) return RecordFailure(AUDCLNT_E_DEVICE_INVALIDATED);

    std::vector<TComPtr<IAudioSessionControl2>> sessions;
    // The level of event sounds is one setting for all devices, so every
    // device lists it.
    if (SystemSoundsExist(mirror))
      sessions.push_back(TComPtr<IAudioSessionControl2>::Attach(TPulseSession::ForSystemSounds(FShared)));
    for (const TPulseSinkInput& input : mirror.SinkInputs)
      if (input.Sink == sink->Index && input.Role != EventRole && input.Settled())
        sessions.push_back(TComPtr<IAudioSessionControl2>::Attach(TPulseSession::ForStream(FShared, input)));
    *Enumerator = new TPulseSessionEnumerator(std::move(sessions));
    return S_OK;
  }

 private:
  std::shared_ptr<TPulseShared> FShared;
  const std::string FSinkName;
};

}  // namespace

IAudioSessionManager2* CreatePulseSessionManager(std::shared_ptr<TPulseShared> Shared, std::string SinkName) {
  return new TPulseSessionManager(std::move(Shared), std::move(SinkName));
}
