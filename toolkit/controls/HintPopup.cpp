#include "toolkit/controls/HintPopup.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Screen.h"
#include "toolkit/controls/Tooltip.h"
#include "toolkit/controls/TooltipDark.h"
#include "toolkit/controls/TooltipLight.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXHintPopup::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXHintPopup>("FXHintPopup").Build();
  return info;
}

namespace {

// A hidden tooltip window of the toolkit (its own font, "Segoe UI" 8 pt).
std::unique_ptr<FXCustomTooltip> MakeTooltipWindow() {
  return std::unique_ptr<FXCustomTooltip>(NewForm<FXCustomTooltip>(nullptr));
}

// The light or dark tooltip's colours, as the theme is now.
void ApplyTooltipColors(FXCustomTooltip& Window) {
  if (ThemeManager().DarkTheme())
    FXDarkTooltip::ApplyColor(Window);
  else
    FXLightTooltip::ApplyColor(Window);
}

}  // namespace

FXHintPopup::FXHintPopup() : FHintClass(MakeTooltipWindow()), FAutoHideTimer(std::make_unique<TTimer>(nullptr)) {
  FAutoHideTimer->SetEnabled(false);
  FAutoHideTimer->SetInterval(FDuration);
  FAutoHideTimer->SetOnTimer([this](TObject*) { AutoHideStep(); });
}

FXHintPopup::~FXHintPopup() = default;

TFont* FXHintPopup::Font() const { return FHintClass->Font(); }

bool FXHintPopup::AutoHideRunning() const { return FAutoHideTimer->Running(); }

void FXHintPopup::SetAutoHide(bool Value) {
  FAutoHide = Value;
  // A clock already counting keeps its start; a stopped one starts now,
  // with the interval the last Show gave it.
  if (Value && FIsVisible) FAutoHideTimer->SetEnabled(true);
}

void FXHintPopup::Show() {
  FAutoHideTimer->SetEnabled(false);
  FAutoHideTimer->SetInterval(FDuration);
  if (FAutoHide) FAutoHideTimer->SetEnabled(true);
  // The theme may have changed since the last time.
  ApplyTooltipColors(*FHintClass);
  FIsVisible = true;
  TRect rect = FHintClass->CalcHintRect(FMaxWidth, FText);
  rect.Offset(FPosition.X, FPosition.Y);
  if (FCenterToPosition) rect.Offset(-(rect.Width() / 2), -(rect.Height() / 2));
  // Kept on the monitor the point lies on, as every hint is.
  const TRect work = Screen().MonitorFromPoint(FPosition).WorkArea;
  if (rect.Right > work.Right) rect.Offset(work.Right - rect.Right, 0);
  if (rect.Left < work.Left) rect.Offset(work.Left - rect.Left, 0);
  if (rect.Bottom > work.Bottom) rect.Offset(0, work.Bottom - rect.Bottom);
  if (rect.Top < work.Top) rect.Offset(0, work.Top - rect.Top);
  FHintClass->ActivateHint(rect, FText);
}

void FXHintPopup::ShowAtPoint(TPoint Point) {
  FPosition = Point;
  Show();
}

void FXHintPopup::Hide() {
  FIsVisible = false;
  FHintClass->ReleaseHint();
}

void FXHintPopup::AutoHideStep() {
  // A popup whose AutoHide was switched off after it was shown stays; the
  // clock stops either way and starts again only when asked.
  if (FAutoHide) Hide();
  FAutoHideTimer->SetEnabled(false);
}
