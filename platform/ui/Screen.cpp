/*
 * Implements the process-wide screen object. Monitor queries ask the host afresh on every call,
 * and PrimaryMonitor, MonitorFromRect and DesktopRect work out their answers from that list. Forms
 * join and leave through AddForm and RemoveForm, and that list is what cursor updates and
 * colorization notices walk. The active form is tracked here, and the change events fire only when
 * it really changes.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Fonts.h"
#include "platform/ui/CustomForm.h"

const TClassInfo& TScreen::StaticClass() {
  static const TClassInfo info = TClassBuilder<TScreen>("TScreen").Build();
  return info;
}

TScreen& Screen() {
  // Never destroyed: forms leave it from their destructors, which may run
  // while static objects are being destroyed.
  static auto* screen = new TScreen(nullptr);
  return *screen;
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

std::vector<TMonitor> TScreen::Monitors() const { return Host().Monitors(); }

TMonitor TScreen::PrimaryMonitor() const {
  std::vector<TMonitor> monitors = Monitors();
  // The first monitor flagged Primary wins; failing that, the first one the host listed.
  for (const TMonitor& m : monitors)
    if (m.Primary) return m;
  if (!monitors.empty()) return monitors.front();
  // A host that reports no monitor still gets a usable answer.
  TMonitor fallback;
  fallback.Bounds = fallback.WorkArea = TRect{0, 0, 1280, 800};
  fallback.Primary = true;
  return fallback;
}

TMonitor TScreen::MonitorFromRect(const TRect& Rect) const {
  std::vector<TMonitor> monitors = Monitors();
  const TMonitor* best = nullptr;
  long long bestArea = 0;
  for (const TMonitor& m : monitors) {
    TRect common = m.Bounds.Intersect(Rect);
    long long area = static_cast<long long>(common.Width()) * common.Height();
    // Only a strictly larger area replaces best, so on a tie the monitor listed first is kept.
    if (area > bestArea) {
      bestArea = area;
      best = &m;
    }
  }
  if (best) return *best;
  // No overlap: the monitor whose edge is nearest to the rectangle's centre.
  const TPoint centre{(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2};
  long long bestDistance = LLONG_MAX;
  for (const TMonitor& m : monitors) {
    // Horizontal distance from the centre to the monitor's nearest column, 0 when inside its span:
    // for Bounds Left 0, Right 1920 and centre.X 2000 it is max(-2000, 0, 2000 - 1919) = 81.
    // Squared distances are compared, so no root is needed.
    long long dx = std::max({m.Bounds.Left - centre.X, 0, centre.X - (m.Bounds.Right - 1)});
    long long dy = std::max({m.Bounds.Top - centre.Y, 0, centre.Y - (m.Bounds.Bottom - 1)});
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = &m;
    }
  }
  // best is still null here only when the host listed no monitor.
  return best ? *best : PrimaryMonitor();
}

TMonitor TScreen::MonitorFromPoint(TPoint Point) const {
  // A 1 by 1 rectangle at the point, so the monitor containing it wins by area.
  return MonitorFromRect(TRect::FromBounds(Point.X, Point.Y, 1, 1));
}

TRect TScreen::DesktopRect() const {
  std::vector<TMonitor> monitors = Monitors();
  if (monitors.empty()) return PrimaryMonitor().Bounds;
  TRect r = monitors.front().Bounds;
  for (const TMonitor& m : monitors) {
    r.Left = std::min(r.Left, m.Bounds.Left);
    r.Top = std::min(r.Top, m.Bounds.Top);
    r.Right = std::max(r.Right, m.Bounds.Right);
    r.Bottom = std::max(r.Bottom, m.Bounds.Bottom);
  }
  return r;
}

TPoint TScreen::CursorPos() const { return Host().CursorPos(); }

const std::vector<std::string>& TScreen::Fonts() const { return InstalledFonts(); }

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  // Forms refresh their pointer only when the override actually changes.
  for (TCustomForm* form : FForms) form->UpdateCursor();
}

TWinControl* TScreen::ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

void TScreen::NotifyColorizationChanged() {
  // A handler may create or free forms; walk a copy and skip the ones gone.
  std::vector<std::pair<TCustomForm*, TGuard>> forms;
  for (TCustomForm* form : FForms) forms.emplace_back(form, TGuard(form));
  for (auto& [form, guard] : forms)
    if (!guard.Gone()) form->ColorizationChanged();
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Removes every entry equal to Form; if it was active, OnActiveFormChange fires with no active
  // form.
  std::erase(FForms, Form);
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    if (OnActiveFormChange) OnActiveFormChange(this);
  }
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (Form == FActiveForm) return;
  FActiveForm = Form;
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::ActiveControlChanged(TCustomForm* Form) {
  // Only the active form's control changes are reported.
  if (Form == FActiveForm && OnActiveControlChange) OnActiveControlChange(this);
}
