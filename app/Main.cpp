// The program's entry point.
//
// The mixer's window comes with the toolkit; until then the program reads
// the audio state as the window will show it, prints it and exits.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Mixer.h"
#include "platform/core/Application.h"
#include "platform/core/Math.h"

namespace {
class TTextRow : public IMixerRow {
 public:
  explicit TTextRow(int Tag) : FTag(Tag) {}
  int Tag() const override { return FTag; }
  int64_t Position() const override { return FPosition; }
  void SetPosition(int64_t Value) override { FPosition = Value; }
  bool StateEnabled() const override { return FMuted; }
  void SetStateEnabled(bool Value) override { FMuted = Value; }
  std::string NameText() const override { return FName; }
  void SetNameText(const std::string& Value) override { FName = Value; }
  void SetIconPicture(std::shared_ptr<const TRawImage>) override {}
  void SetIconGlyph(char32_t) override {}

 private:
  int FTag;
  int64_t FPosition = 0;
  bool FMuted = false;
  std::string FName = "Application name";
};

class TTextRows : public IMixerRows {
 public:
  TTextRows() : FMaster(0) {}
  int MixerCount() const override { return static_cast<int>(FRows.size()); }
  void AddMixerRow() override { FRows.push_back(std::make_unique<TTextRow>(MixerCount() + 1)); }
  void DeleteMixerRow() override { FRows.pop_back(); }
  IMixerRow* Row(int Index) override {
    if (Index == 0) return &FMaster;
    return Index <= MixerCount() ? FRows[static_cast<size_t>(Index - 1)].get() : nullptr;
  }
  bool IsShowing() const override { return true; }

  void Print() {
    std::printf("Output\n");
    PrintRow("Audio output", FMaster);
    std::printf("Applications\n");
    if (FRows.empty()) std::printf("  (none playing)\n");
    for (const auto& r : FRows) PrintRow(r->NameText(), *r);
  }

 private:
  static void PrintRow(const std::string& Name, const TTextRow& Row) {
    std::printf("  %-32s %5s %%%s\n", Name.c_str(), TMixer::ShortIntValue(Row.Position()).c_str(),
                Row.StateEnabled() ? "  (muted)" : "");
  }
  TTextRow FMaster;
  std::vector<std::unique_ptr<TTextRow>> FRows;
};
}  // namespace

int main() {
  CoInitialize(nullptr);
  TTextRows rows;
  TMixer mixer(rows);
  std::string lost;
  mixer.OnAudioLost = [&](const std::string& Message) { lost = Message; };
  mixer.FormCreate();
  std::printf("Volume Mixer (the window comes with the toolkit; this is what it will show)\n\n");
  if (!lost.empty())
    std::printf("No audio output is available:\n  %s\n", lost.c_str());
  else
    rows.Print();
  CoUninitialize();
  return 0;
}
