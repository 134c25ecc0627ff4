#pragma once
// Mixer rows held in memory, for tests of the update logic: each row keeps
// its position, mute state, name and icon, and raises the change
// notifications the window's controls would.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MixerRows.h"

class THeadlessRow : public IMixerRow {
 public:
  THeadlessRow(int Tag, std::function<void(IMixerRow&)>* OnChange) : FTag(Tag), FOnChange(OnChange) {}
  int Tag() const override { return FTag; }
  int64_t Position() const override { return FPosition; }
  void SetPosition(int64_t Value) override {
    if (Value == FPosition) return;
    FPosition = Value;
    ++PositionChanges;
    if (*FOnChange) (*FOnChange)(*this);
  }
  bool StateEnabled() const override { return FState; }
  void SetStateEnabled(bool Value) override { FState = Value; }
  std::string NameText() const override { return FName; }
  void SetNameText(const std::string& Value) override { FName = Value; }
  void SetIconPicture(std::shared_ptr<const TRawImage> Picture) override {
    Picture_ = std::move(Picture);
    Glyph = 0;
  }
  void SetIconGlyph(char32_t Value) override {
    Glyph = Value;
    Picture_.reset();
  }

  std::shared_ptr<const TRawImage> Picture_;
  char32_t Glyph = 0;
  int PositionChanges = 0;

 private:
  int FTag;
  std::function<void(IMixerRow&)>* FOnChange;
  int64_t FPosition = 0;
  bool FState = false;
  std::string FName = "Application name";
};

class THeadlessRows : public IMixerRows {
 public:
  THeadlessRows() : FMaster(0, &OnVolumeChange) {}
  int MixerCount() const override { return static_cast<int>(FRows.size()); }
  void AddMixerRow() override {
    FRows.push_back(std::make_unique<THeadlessRow>(MixerCount() + 1, &OnVolumeChange));
    ++Added;
  }
  void DeleteMixerRow() override {
    FRows.pop_back();
    ++Deleted;
  }
  IMixerRow* Row(int Index) override { return Get(Index); }
  bool IsShowing() const override { return Showing; }
  void ShowStatus(const std::string& Message) override {
    Status = Message;
    StatusShown.push_back(Message);
  }
  void ClearStatus() override {
    Status.clear();
    ++StatusCleared;
  }

  THeadlessRow* Get(int Index) {
    if (Index == 0) return &FMaster;
    if (Index < 1 || Index > MixerCount()) return nullptr;
    return FRows[static_cast<size_t>(Index - 1)].get();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& r : FRows) out.push_back(r->NameText());
    return out;
  }

  // Wired to the mixer's VolumeChange by the test.
  std::function<void(IMixerRow&)> OnVolumeChange;
  bool Showing = true;
  // The status line: what it shows now, every message shown, in order, and
  // how often it was cleared.
  std::string Status;
  std::vector<std::string> StatusShown;
  int StatusCleared = 0;
  int Added = 0;
  int Deleted = 0;

 private:
  THeadlessRow FMaster;
  std::vector<std::unique_ptr<THeadlessRow>> FRows;
};
