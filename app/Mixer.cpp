#include "app/Mixer.h"

#include <cstdio>
#include <exception>

#include "audio/AudioCalls.h"
#include "platform/core/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Math.h"
#include "platform/os/Locale.h"
#include "platform/os/Processes.h"

namespace {
int64_t ToPosition(float Level) { return Round(static_cast<double>(Level) * VolumeScale); }

// Runs Step; a failing audio call in it is kept in First (the first one of a
// pass only) instead of ending the caller, so that one failing row does not
// leave the rows after it unserved.
template <class F>
void CarryOn(std::exception_ptr& First, F&& Step) {
  try {
    Step();
  } catch (const EOSError&) {
    if (!First) First = std::current_exception();
  }
}

void RaiseFirst(const std::exception_ptr& First) {
  if (First) std::rethrow_exception(First);
}
}  // namespace

const TClassInfo& TMixer::StaticClass() {
  static const TClassInfo info = TClassBuilder<TMixer>("TMixer").Build();
  return info;
}

TMixer::TMixer(IMixerRows& Rows) : FRows(Rows) {}

TMixer::~TMixer() = default;

void TMixer::FormCreate() {
  if (!FSystemAudioManager) FSystemAudioManager = std::make_unique<TSystemAudioManager>();
  Guarded([this] { CompleteUpdate(); });
}

void TMixer::UpdateDataTimer(TObject*) {
  if (!FRows.IsShowing()) return;
  Guarded([this] {
    if (!FSystemAudioManager) FSystemAudioManager = std::make_unique<TSystemAudioManager>();
    // Without a device at start-up, or after the service came back, the
    // master wrapper is empty: it looks for the device again. When the
    // default output changed, the application rows (which always list the
    // default device's sessions) move to the new device at once; the master
    // row moves with them, or it would set the level of an output that no
    // longer plays them. The wrapper rebinds itself, so that whoever holds it
    // keeps a working object.
    FSystemAudioManager->FollowDefaultDevice();
    if (FAudioLost) {
      // While the service stays away, a complete update would walk every
      // running process each tick only to show nothing: the master level
      // tells first whether the service answers again.
      FSystemAudioManager->Volume();
      // After an outage every row is named and given its icon anew at once,
      // not at the next periodic refresh.
      CompleteUpdate();
    } else {
      RelativeUpdate();
    }
  });
}

bool TMixer::ServiceAnswers() const {
  if (!FSystemAudioManager || !FSystemAudioManager->HasEndpoint()) return false;
  try {
    FSystemAudioManager->Volume();
    return true;
  } catch (const EOSError&) {
    return false;
  }
}

// An update that fails because the audio service is gone would otherwise
// raise on every tick, and each would show the same message every 500 ms.
// The loss is reported once; the timer keeps trying and the next update
// that succeeds ends the loss.
//
// A failure while the master level still answers is most often a stream
// that ended between the session list and the level reload, which the next
// tick sorts out; showing it would only flash a message. One that comes
// again at the next tick is lasting, and the window shows it as a status
// line: once, not at every tick, replaced when another message follows, and
// cleared by the first update that succeeds.
template <class F>
void TMixer::Guarded(F Update) {
  try {
    Update();
  } catch (const EOSError& e) {
    if (FAudioLost) return;
    if (ServiceAnswers()) {
      if (FFailedBefore && FStatus != e.Message()) {
        FStatus = e.Message();
        FRows.ShowStatus(FStatus);
      }
      FFailedBefore = true;
      return;
    }
    // The loss is reported on its own; a status from before it is stale.
    FAudioLost = true;
    FFailedBefore = false;
    ClearStatus();
    if (OnAudioLost)
      OnAudioLost(e.Message());
    else
      Application().HandleException(this);
    return;
  }
  FFailedBefore = false;
  ClearStatus();
  if (FAudioLost) {
    FAudioLost = false;
    if (OnAudioRestored) OnAudioRestored(this);
  }
}

void TMixer::ClearStatus() {
  if (FStatus.empty()) return;
  FStatus.clear();
  FRows.ClearStatus();
}

// The rows are named first and their levels loaded after; a row that fails
// to be named still gets its level, and the first failure is raised at the end.
void TMixer::CompleteUpdate() {
  LoadMixers();
  LoadAppList();
  std::exception_ptr failure;
  CarryOn(failure, [this] { UpdateVisualList(); });
  CarryOn(failure, [this] { LoadAudio(); });
  RaiseFirst(failure);
}

void TMixer::RelativeUpdate() {
  LoadMixers();
  ++FUpdateCounter;
  std::exception_ptr failure;
  if (FUpdateCounter >= 4 || MixerCount() != static_cast<int>(FAppAudioManagers.size())) {
    FUpdateCounter = 0;
    LoadAppList();
    CarryOn(failure, [this] { UpdateVisualList(); });
  }
  CarryOn(failure, [this] { LoadAudio(); });
  RaiseFirst(failure);
}

void TMixer::LoadMixers() {
  TComScope com;
  TComPtr<IAudioSessionEnumerator> sessions;
  if (FAILED(GetDefaultSessionEnumerator(sessions))) return;
  int count = 0;
  if (FAILED(sessions->GetCount(&count)) || count < 0) return;

  FAppAudioManagers.clear();
  FAppAudioManagers.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TComPtr<IAudioSessionControl> control;
    if (FAILED(sessions->GetSession(i, control.Put()))) continue;
    TComPtr<IAudioSessionControl2> control2;
    if (FAILED(control->QueryInterface(IID_IAudioSessionControl2, control2.PutVoid()))) continue;
    auto manager2 = std::make_unique<TAppAudioManager>();
    manager2->SetSessionControl2(std::move(control2));
    manager2->LoadVolumeController();
    FAppAudioManagers[static_cast<size_t>(i)] = std::move(manager2);
  }
}

void TMixer::LoadAppList() {
  TProcessList fresh;
  GetProcessList(fresh);
  FProcessList = std::move(fresh);
}

void TMixer::UpdateVisualList() {
  int d = static_cast<int>(FAppAudioManagers.size()) - MixerCount();
  for (; d > 0; --d) FRows.AddMixerRow();
  for (; d < 0; ++d) FRows.DeleteMixerRow();
  // Rows that were removed start afresh if they are created again.
  if (FShown.size() > static_cast<size_t>(MixerCount()) + 1) FShown.resize(static_cast<size_t>(MixerCount()) + 1);

  // A row whose session fails to answer keeps what it showed; the rows
  // after it are still named.
  std::exception_ptr failure;
  for (int n = 1; n <= MixerCount(); ++n) {
    IMixerRow* row = FRows.Row(n);
    if (!row) continue;
    TAppAudioManager* m = Target(n);
    if (!m) {
      // A session whose control could not be had: nothing to name it by.
      row->SetNameText("Unknown device");
      row->SetIconGlyph(AppFallbackGlyph);
      continue;
    }
    CarryOn(failure, [&] {
      const std::string name = m->DisplayName();
      const bool systemSounds = name == SystemSoundsName;
      if (!name.empty())
        row->SetNameText(systemSounds ? "System Sounds" : name);
      else
        row->SetNameText(GetAppName(m->ProcessID()));
      if (!systemSounds)
        LoadAppIcon(m->ProcessID(), *row);
      else
        row->SetIconGlyph(SystemSoundsGlyph);
    });
  }
  RaiseFirst(failure);
}

// A changed position runs VolumeChange, which writes the level back, couples
// the mute state and reloads the rows again; that nesting ends once
// positions stop changing.
//
// A row showing a target for the first time (the window has just opened, the
// row is new, or the session list shifted so that the row now stands for
// another session) moves its slider without the level having changed.
// Coupling mute to that movement would unmute every muted application with a
// level above 0 just because the mixer was opened or another application
// went away. Such a first showing is therefore only shown.
//
// A row whose target fails to answer (its stream just ended, or the service
// refuses that one call) keeps what it showed, and the rows below it still
// follow their streams; the first failure is raised once every row is done.
void TMixer::LoadAudio() {
  std::exception_ptr failure;
  IMixerRow* master = FSystemAudioManager ? FRows.Row(0) : nullptr;
  if (master) {
    CarryOn(failure, [&] {
      ShowPosition(*master, "master:" + FSystemAudioManager->DeviceId(), ToPosition(FSystemAudioManager->Volume()));
      master->SetStateEnabled(FSystemAudioManager->Mute());
    });
  }
  for (int n = 1; n <= MixerCount(); ++n) {
    IMixerRow* row = FRows.Row(n);
    TAppAudioManager* m = Target(n);
    if (!row || !m) continue;
    CarryOn(failure, [&] {
      ShowPosition(*row, m->SessionIdentifier(), ToPosition(m->Volume()));
      row->SetStateEnabled(m->Mute());
    });
  }
  RaiseFirst(failure);
}

void TMixer::ShowPosition(IMixerRow& Row, const std::string& Identity, int64_t Position) {
  const size_t tag = static_cast<size_t>(Row.Tag());
  if (FShown.size() <= tag) FShown.resize(tag + 1);
  if (FShown[tag] == Identity) {
    Row.SetPosition(Position);
    return;
  }
  FShown[tag] = Identity;
  const int outer = FQuietRow;
  FQuietRow = Row.Tag();
  try {
    Row.SetPosition(Position);
  } catch (...) {
    FQuietRow = outer;
    throw;
  }
  FQuietRow = outer;
}

TAppAudioManager* TMixer::Target(int Index) const {
  if (Index < 1 || Index > static_cast<int>(FAppAudioManagers.size())) return nullptr;
  return FAppAudioManagers[static_cast<size_t>(Index - 1)].get();
}

bool TMixer::GetMuteAt(int Index) {
  if (Index == 0) return FSystemAudioManager && FSystemAudioManager->Mute();
  TAppAudioManager* m = Target(Index);
  return m && m->Mute();
}

void TMixer::SetMuteAt(bool Value, int Index) {
  if (Index == 0) {
    if (FSystemAudioManager) FSystemAudioManager->SetMute(Value);
  }
  else if (TAppAudioManager* m = Target(Index))
    m->SetMute(Value);
  LoadAudio();
}

void TMixer::SetVolumeAt(int Index, float Value) {
  if (Index == 0) {
    if (FSystemAudioManager) FSystemAudioManager->SetVolume(Value);
  }
  else if (TAppAudioManager* m = Target(Index))
    m->SetVolume(Value);
  LoadAudio();
}

void TMixer::VolumeChange(IMixerRow& Sender) {
  const int tag = Sender.Tag();
  if (tag == FQuietRow) return;
  // Computed in double and stored as the service's 32-bit level.
  SetVolumeAt(tag, static_cast<float>(static_cast<double>(Sender.Position()) / VolumeScale));
  const bool muted = GetMuteAt(tag);
  const int64_t position = Sender.Position();
  if ((muted && position > 0) || (!muted && position == 0)) SetMuteAt(!muted, tag);
}

void TMixer::MuteChange(IMixerRow& Sender) { SetMuteAt(!Sender.StateEnabled(), Sender.Tag()); }

void TMixer::MuteOtherApplications(int Index) {
  Guarded([this, Index] {
    std::exception_ptr failure;
    for (int n = 1; n <= MixerCount(); ++n)
      if (n != Index)
        if (TAppAudioManager* m = Target(n)) CarryOn(failure, [&] { m->SetMute(true); });
    CarryOn(failure, [this] { LoadAudio(); });
    RaiseFirst(failure);
  });
}

void TMixer::ResetToFullLevel(int Index) {
  Guarded([this, Index] {
    SetVolumeAt(Index, 1.0f);
    if (GetMuteAt(Index)) SetMuteAt(false, Index);
  });
}

std::string TMixer::ShortIntValue(int64_t Position) {
  const int64_t k = Round(static_cast<double>(Position) / 1000.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", static_cast<double>(k) / 10.0);
  std::string text = buf;
  const char separator = DecimalSeparator();
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

std::string TMixer::GetAppName(uint32_t ProcessID) const {
  std::string result;
  for (const TProcess& p : FProcessList) {
    if (p.PID != ProcessID) continue;
    if (FileExists(p.FileName)) {
      try {
        result = GetFileDescription(p.FileName);
      } catch (...) {
        // A name lookup never reaches the user; the file name follows.
      }
    }
    if (result.empty()) result = p.Module;
  }
  return result.empty() ? "Unknown device" : result;
}

void TMixer::LoadAppIcon(uint32_t ProcessID, IMixerRow& Row) const {
  bool found = false;
  for (const TProcess& p : FProcessList) {
    if (p.PID != ProcessID || !FileExists(p.FileName)) continue;
    try {
      std::unique_ptr<TRawImage> icon = p.GetIcon();
      if (icon) {
        Row.SetIconPicture(std::shared_ptr<const TRawImage>(std::move(icon)));
        found = true;
      }
    } catch (...) {
      // A failed icon leaves the glyph.
    }
  }
  if (!found) Row.SetIconGlyph(AppFallbackGlyph);
}
