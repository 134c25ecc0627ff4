#pragma once
// TMixer: the mixer's update logic. It keeps a table of audio sessions of
// the default output device, binds row n of the window to session n - 1
// (row 0 to the master volume), reloads levels and mute states on every
// tick of the 500 ms update timer, and adds, removes and renames rows as
// sessions come and go. Slider and mute-button changes go to the audio
// service at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MixerRows.h"
#include "app/Process.h"
#include "audio/AppAudioManager.h"
#include "audio/SystemAudioManager.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"

// The display name the audio service gives the system-sounds session.
inline constexpr const char* SystemSoundsName = SystemSoundsDisplayName;
// Icon-font glyphs: the system-sounds row, and the fallback for applications without an icon.
inline constexpr char32_t SystemSoundsGlyph = 0xE115;
inline constexpr char32_t AppFallbackGlyph = 0xE93C;
// Every volume slider runs from 0 to this.
inline constexpr int64_t VolumeScale = 1000000;

class TMixer : public TObject {
  DECLARE_CLASS(TMixer, TObject)

  explicit TMixer(IMixerRows& Rows);
  ~TMixer() override;

  // The audio part of the window's creation: the master-volume wrapper and a
  // complete update. A missing audio service is reported once (OnAudioLost).
  void FormCreate();
  // The 500 ms timer: a relative update while the window is shown. When
  // the audio service is lost it reports that once and keeps trying (without
  // a process snapshot per tick); once the service is back the rows follow
  // it again. A failure that lasts while the service answers is shown in
  // the window's status line (IMixerRows::ShowStatus) until it goes.
  void UpdateDataTimer(TObject* Sender);

  // LoadMixers, LoadAppList, UpdateVisualList, LoadAudio.
  void CompleteUpdate();
  // LoadMixers; every fourth time, or when the number of sessions and rows
  // differ, also LoadAppList and UpdateVisualList; then LoadAudio.
  void RelativeUpdate();
  // Adds or removes rows at the end to match the sessions, then names every
  // row and sets its icon.
  void UpdateVisualList();
  // Reloads every row's level and mute state from the audio service. A row
  // that fails keeps what it showed and the others are still reloaded; the
  // first failure (EOSError) is raised at the end.
  void LoadAudio();
  // Rebuilds the session table; keeps the previous one when the device's
  // session list cannot be had.
  void LoadMixers();
  // Takes a new process snapshot.
  void LoadAppList();

  // A row's level changed: write it, then couple the mute state (a level of
  // 0 mutes, a level above 0 unmutes).
  void VolumeChange(IMixerRow& Sender);
  // A mute button was clicked: toggle the mute state of its row's target.
  void MuteChange(IMixerRow& Sender);
  // The rows' context menu, an addition of this program to the window:
  // mutes every application row but Index (from the master row, Index 0,
  // every application) ...
  void MuteOtherApplications(int Index);
  // ... and sets row Index (0: the master row) to its full level, which
  // unmutes it as any level above 0 does. Failures show as the periodic
  // updates' do.
  void ResetToFullLevel(int Index);
  // The hint of a slider: the level in percent with at most one decimal.
  static std::string ShortIntValue(int64_t Position);

  // The name of an application that has none of its own: its description,
  // else its executable's file name, else "Unknown device".
  std::string GetAppName(uint32_t ProcessID) const;
  // Puts the application's icon, or the fallback glyph, into a row.
  void LoadAppIcon(uint32_t ProcessID, IMixerRow& Row) const;

  int UpdateCounter() const { return FUpdateCounter; }
  // Created by FormCreate and kept for the whole run: a new default output
  // rebinds it rather than replacing it.
  TSystemAudioManager* SystemAudioManager() const { return FSystemAudioManager.get(); }
  // One entry per session, in the service's order; nullptr where the
  // session's control could not be had.
  const std::vector<std::unique_ptr<TAppAudioManager>>& AppAudioManagers() const { return FAppAudioManagers; }
  const TProcessList& ProcessList() const { return FProcessList; }

  // The audio service could not be reached (raised once until it is back).
  TEvent<void(const std::string& Message)> OnAudioLost;
  // The audio service answers again after a loss.
  TNotifyEvent OnAudioRestored;
  bool AudioLost() const { return FAudioLost; }

 private:
  int MixerCount() const { return FRows.MixerCount(); }
  TAppAudioManager* Target(int Index) const;
  bool GetMuteAt(int Index);
  void SetMuteAt(bool Value, int Index);
  void SetVolumeAt(int Index, float Value);
  template <class F>
  void Guarded(F Update);
  // Whether the master level can be read, i.e. the audio service answers.
  bool ServiceAnswers() const;
  void ClearStatus();
  // Sets a row's position; the first time the row shows Identity the change
  // is only shown, not treated as a level change (see LoadAudio).
  void ShowPosition(IMixerRow& Row, const std::string& Identity, int64_t Position);

  IMixerRows& FRows;
  std::unique_ptr<TSystemAudioManager> FSystemAudioManager;
  std::vector<std::unique_ptr<TAppAudioManager>> FAppAudioManagers;
  TProcessList FProcessList;
  int32_t FUpdateCounter = 0;
  bool FAudioLost = false;
  // The last guarded update failed while the service answered.
  bool FFailedBefore = false;
  // The message the window's status line shows; empty when none.
  std::string FStatus;
  // Per row (index = tag): the identity of what the row last showed.
  std::vector<std::string> FShown;
  // The row whose position is being shown for the first time; its change
  // notification does nothing.
  int FQuietRow = -1;
};
