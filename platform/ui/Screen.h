#pragma once
// TScreen: the program's view of the desktop: its forms, the monitors and
// their work areas, the installed fonts, the cursor override and the
// active form. Screen() is the one instance.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/ui/Host.h"
#include "platform/ui/Input.h"

class TCustomForm;
class TWinControl;

class TScreen : public TComponent {
  DECLARE_CLASS(TScreen, TComponent)

  explicit TScreen(TComponent* AOwner);

  // Every form that exists, in creation order.
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(static_cast<size_t>(Index)); }

  // The host's monitors, asked afresh each time.
  std::vector<TMonitor> Monitors() const;
  int MonitorCount() const { return static_cast<int>(Monitors().size()); }
  TMonitor PrimaryMonitor() const;
  // The monitor that shares the largest area with Rect, else the nearest
  // one, else the primary one.
  TMonitor MonitorFromRect(const TRect& Rect) const;
  TMonitor MonitorFromPoint(TPoint Point) const;
  // The primary monitor's work area and size.
  TRect WorkAreaRect() const { return PrimaryMonitor().WorkArea; }
  int Width() const { return PrimaryMonitor().Bounds.Width(); }
  int Height() const { return PrimaryMonitor().Bounds.Height(); }
  // The rectangle that covers every monitor.
  TRect DesktopRect() const;
  int PixelsPerInch() const { return PrimaryMonitor().PixelsPerInch; }
  // The mouse pointer in screen pixels.
  TPoint CursorPos() const;

  // The installed font families (InstalledFonts).
  const std::vector<std::string>& Fonts() const;

  // A pointer shape shown over every form (crDefault: each control's own).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The form whose window has the activation, and its active control.
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const;

  // Tells every form that the desktop's accent colour changed.
  void NotifyColorizationChanged();

  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

  // For forms: joining, leaving, getting the activation.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);
  void ActiveControlChanged(TCustomForm* Form);

 private:
  std::vector<TCustomForm*> FForms;
  TCursor FCursor = TCursor::crDefault;
  TCustomForm* FActiveForm = nullptr;
};

// The screen, created on first use and kept for the life of the process.
TScreen& Screen();
