/*
 * Builds the controls sample window and re-themes it. The constructor creates every control with
 * the form as owner, whatever its parent. The form's component list therefore covers the header's
 * slider and mute button, and each of the 20 rows' icon, name, slider and mute button. UpdateTheme
 * walks that list to re-theme them all. The helpers set up each slider, mute button and text box
 * the same way for the header and for the rows.
 */
#include "examples/controls/ControlsSampleForm.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Guard.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

constexpr const char* SpeakerGlyph = "\xEE\x9F\xB5";  // U+E7F5
constexpr const char* VolumeGlyph = "\xEE\x85\x9D";   // U+E15D
constexpr const char* MuteGlyph = "\xEE\x86\x98";     // U+E198
constexpr const char* AlbumGlyph = "\xEE\xA4\xBC";    // U+E93C

// The level in percent with one decimal, as the mixer shows it.
void PercentHint(FXSlider* Slider, std::string& Hint) {
  char text[32];
  // Position runs from 0 to 1,000,000, so dividing by 1000 and rounding gives tenths of a percent:
  // 123,456 becomes 123, then 12.3. "%g" drops a zero fraction, so 500,000 shows as "50".
  std::snprintf(text, sizeof text, "%g", std::nearbyint(static_cast<double>(Slider->Position()) / 1000.0) / 10.0);
  Hint = text;
}

FXSlider* AddSlider(TComponent* Owner, TWinControl* Parent, TRect Bounds, int64_t Position) {
  auto* slider = new FXSlider(Owner);
  slider->SetParent(Parent);
  slider->SetBoundsRect(Bounds);
  // On this scale one percent is 10,000, so the small change moves the level by 1%.
  slider->SetMax(1'000'000);
  slider->SetSmallChange(10'000);
  slider->SetPosition(Position);
  slider->OnHint = PercentHint;
  return slider;
}

FXButton* AddMute(TComponent* Owner, TWinControl* Parent, TRect Bounds) {
  auto* button = new FXButton(Owner);
  button->SetParent(Parent);
  button->SetBoundsRect(Bounds);
  button->SetButtonKind(FXButtonKind::Flat);
  button->SetText("");
  button->Image()->SetIconType(FXIconType::SegoeIcon);
  button->Image()->SetSelectSegoe(VolumeGlyph);
  button->Image()->SetEnabled(true);
  FXIconSelect muted;
  muted.SetIconType(FXIconType::SegoeIcon);
  muted.SetSelectSegoe(MuteGlyph);
  muted.SetEnabled(true);
  button->SetStateImage(&muted);
  button->SetStateDuration(0);
  button->SetAutoStateToggle(true);
  return button;
}

FXTextBox* AddText(TComponent* Owner, TWinControl* Parent, int X, int Y, const std::string& Text) {
  auto* box = new FXTextBox(Owner);
  box->SetParent(Parent);
  box->SetLeft(X);
  box->SetTop(Y);
  box->SetText(Text);
  return box;
}

}  // namespace

TControlsSampleForm::TControlsSampleForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Toolkit controls");
  SetClientWidth(384);
  SetClientHeight(424);

  auto* output = new FXPanel(this);
  output->SetParent(this);
  output->SetAlign(TAlign::alTop);
  output->SetHeight(120);
  AddText(this, output, 10, 4, "Output")->Font()->SetHeight(ThemeManager().LargeFontHeight());
  auto* speaker = new FXIconView(this);
  speaker->SetParent(output);
  speaker->SetBounds(10, 40, 40, 30);
  speaker->Image()->SetSelectSegoe(SpeakerGlyph);
  AddText(this, output, 60, 44, "Audio output");
  FMaster = AddSlider(this, output, {10, 78, 320, 108}, 500'000);
  FMute = AddMute(this, output, {334, 78, 374, 108});

  FList = new FXScrollBox(this);
  FList->SetParent(this);
  FList->SetAlign(TAlign::alClient);
  FList->SetBackgroundColor(FXBackgroundColor::Content);
  for (int i = 0; i < RowCount; ++i) {
    auto* row = new FXPanel(this);
    row->SetParent(FList);
    row->SetBackgroundColor(FXBackgroundColor::Content);
    row->SetBounds(0, i * RowHeight, 360, RowHeight);
    row->SetAlign(TAlign::alTop);
    auto* icon = new FXIconView(this);
    icon->SetParent(row);
    icon->SetBounds(10, 6, 40, 30);
    icon->Image()->SetSelectSegoe(AlbumGlyph);
    AddText(this, row, 60, 10, "Application " + std::to_string(i + 1));
    // Starting levels climb by 5% a row, from 50,000 for the first row to 1,000,000, the slider's
    // maximum, for the twentieth.
    FRowSliders.push_back(AddSlider(this, row, {10, 44, 300, 74}, 50'000 * (i + 1)));
    AddMute(this, row, {310, 44, 350, 74});
  }
  UpdateTheme(true);
}

void TControlsSampleForm::UpdateTheme(bool UpdateChildren) {
  SetColor(ThemeManager().SystemColor()->BackGround());
  if (!UpdateChildren) return;
  // References to the owned components are taken before any is re-themed, because a component's
  // UpdateTheme may free others; a freed one is passed over, and the guard stops the walk if the
  // form itself is freed. Children get false because the form already reaches every control it
  // owns, nested ones included.
  std::vector<TObjectRef<TComponent>> owned;
  for (int i = 0; i < ComponentCount(); ++i) owned.emplace_back(Components(i));
  TGuard guard(this);
  for (auto& ref : owned) {
    if (auto* themed = Supports<FXControl>(ref.Get())) themed->UpdateTheme(false);
    if (guard.Gone()) return;
  }
}
