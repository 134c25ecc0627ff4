#include "platform/ui/ApplicationHints.h"

#include <algorithm>

#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/core/Timer.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"

namespace {

void Start(TTimer& Timer, int Ms) {
  Timer.SetEnabled(false);
  Timer.SetInterval(Ms);
  Timer.SetEnabled(true);
}

void Stop(TTimer& Timer) { Timer.SetEnabled(false); }

}  // namespace

TApplicationHints& ApplicationHints() {
  // Never destroyed, like the application: timers may still be registered
  // with the message loop while static objects go.
  static auto* hints = new TApplicationHints;
  return *hints;
}

TApplicationHints::TApplicationHints()
    : FPauseTimer(std::make_unique<TTimer>(nullptr)),
      FHideTimer(std::make_unique<TTimer>(nullptr)),
      FReshowTimer(std::make_unique<TTimer>(nullptr)) {
  for (TTimer* t : {FPauseTimer.get(), FHideTimer.get(), FReshowTimer.get()}) t->SetEnabled(false);
  FPauseTimer->SetOnTimer([this](TObject*) { PauseElapsed(); });
  FHideTimer->SetOnTimer([this](TObject*) { HideElapsed(); });
  FReshowTimer->SetOnTimer([this](TObject*) { ReshowElapsed(); });
}

TApplicationHints::~TApplicationHints() = default;

void TApplicationHints::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplicationHints::SetHintWindowClass(THintWindowClass Factory) {
  HideWindow();
  FWindow.reset();
  FWindowClass = std::move(Factory);
}

TControl* TApplicationHints::FindHintControl(TControl* Control) const {
  if (!FShowHint) return nullptr;
  // A control without a hint of its own shows its parent's, so that a label
  // on a panel explains the panel.
  for (TControl* c = Control; c; c = c->Parent())
    if (!c->Hint().empty()) return c->ShowHint() ? c : nullptr;
  return nullptr;
}

void TApplicationHints::MouseMoved(TControl* Control, TPoint ScreenPos) {
  FCursor = ScreenPos;
  // A hint shown by code stays where the code put it.
  if (FFromCode) return;
  TControl* target = FindHintControl(Control);
  if (FShown) {
    TControl* shown = FHintControl.Get();
    if (shown && target == shown && FCursorRect.Contains(shown->ScreenToClient(ScreenPos))) return;
    // The program's own hint window class may run code of its own on hiding.
    const TGuard guard(target);
    HideWindow();
    FShortPause = true;
    Track(guard.Gone() ? nullptr : target);
    return;
  }
  if (target != FHintControl.Get() || FHintControl.Expired()) Track(target);
}

void TApplicationHints::MouseLeft() {
  if (FFromCode) return;
  if (FShown) {
    HideWindow();
    FShortPause = true;
  }
  Track(nullptr);
}

void TApplicationHints::Track(TControl* Control) {
  FHintControl = Control;
  Stop(*FPauseTimer);
  if (Control) {
    const int pause = FShortPause ? FHintShortPause : FHintPause;
    if (pause <= 0) {
      PauseElapsed();
      return;
    }
    Start(*FPauseTimer, pause);
  } else if (FShortPause) {
    // Crossing a gap between two hinted controls keeps the short pause;
    // resting outside them for a whole pause ends it.
    if (FHintPause <= 0)
      FShortPause = false;
    else
      Start(*FPauseTimer, FHintPause);
  }
}

void TApplicationHints::PauseElapsed() {
  Stop(*FPauseTimer);
  TControl* control = FHintControl.Get();
  if (!control) {
    FShortPause = false;
    return;
  }
  Request(control);
}

void TApplicationHints::HideElapsed() {
  HideWindow();
  // The control stays tracked, so its hint does not come back until the
  // mouse has left it.
  FShortPause = false;
}

void TApplicationHints::ReshowElapsed() {
  TControl* control = FHintControl.Get();
  if (!FShown || FFromCode || !control) {
    Stop(*FReshowTimer);
    return;
  }
  Request(control);
}

void TApplicationHints::Request(TControl* Control) {
  if (!FShowHint || Control->Hint().empty() || !Control->ShowHint()) {
    HideWindow();
    return;
  }
  const TMonitor monitor = Screen().MonitorFromPoint(FCursor);
  THintInfo info;
  info.HintControl = Control;
  info.HintPos = {FCursor.X, FCursor.Y + CursorHeight()};
  info.HintMaxWidth = monitor.WorkArea.Width();
  info.HintColor = FHintColor;
  info.HintStr = Control->Hint();
  info.CursorPos = Control->ScreenToClient(FCursor);
  info.CursorRect = {0, 0, Control->Width(), Control->Height()};
  info.HideTimeout = FHintHidePause;
  const TGuard guard(Control);
  bool canShow = Control->DoHintShow(info);
  if (canShow && !guard.Gone() && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  // A handler may have freed the control or moved the mouse's state on.
  if (guard.Gone() || FHintControl.Get() != Control) return;
  if (!canShow || info.HintStr.empty()) {
    HideWindow();
    return;
  }
  FCursorRect = info.CursorRect;
  ShowWindow(info.HintPos, info.HintMaxWidth, info.HintStr, info.HintColor, FCursor.Y);
  FShown = true;
  FFromCode = false;
  if (info.HideTimeout > 0)
    Start(*FHideTimer, info.HideTimeout);
  else
    Stop(*FHideTimer);
  if (info.ReshowTimeout > 0)
    Start(*FReshowTimer, info.ReshowTimeout);
  else
    Stop(*FReshowTimer);
}

void TApplicationHints::ActivateHint(TPoint At, const std::string& Hint) {
  CancelHint();
  if (Hint.empty()) return;
  ShowWindow(At, Screen().MonitorFromPoint(At).WorkArea.Width(), Hint, FHintColor, At.Y);
  FShown = true;
  FFromCode = true;
  if (FHintHidePause > 0) Start(*FHideTimer, FHintHidePause);
}

void TApplicationHints::CancelHint() {
  HideWindow();
  Stop(*FPauseTimer);
  FHintControl = nullptr;
  FShortPause = false;
}

void TApplicationHints::Reset() {
  CancelHint();
  FWindow.reset();
}

void TApplicationHints::ShowWindow(TPoint At, int MaxWidth, const std::string& Hint, TColor Color, int FlipY) {
  if (!FWindow) FWindow = FWindowClass ? FWindowClass() : std::unique_ptr<THintWindow>(NewForm<THintWindow>(nullptr));
  FWindow->SetColor(Color);
  TRect rect = FWindow->CalcHintRect(MaxWidth, Hint);
  rect.Offset(At.X, At.Y);
  // Kept on the monitor: moved left of its right edge, and above FlipY
  // (the pointer) when there is no room below.
  const TRect work = Screen().MonitorFromPoint(At).WorkArea;
  if (rect.Right > work.Right) rect.Offset(work.Right - rect.Right, 0);
  if (rect.Left < work.Left) rect.Offset(work.Left - rect.Left, 0);
  if (rect.Bottom > work.Bottom) rect.Offset(0, std::min(work.Bottom, FlipY) - rect.Bottom);
  if (rect.Top < work.Top) rect.Offset(0, work.Top - rect.Top);
  FWindow->ActivateHint(rect, Hint);
}

void TApplicationHints::HideWindow() {
  Stop(*FHideTimer);
  Stop(*FReshowTimer);
  const bool shown = FShown;
  FShown = false;
  FFromCode = false;
  if (shown && FWindow) FWindow->ReleaseHint();
}

int TApplicationHints::CursorHeight() const {
  // Below the pointer's usual 16-pixel shape with a little room, at the
  // monitor's resolution.
  return MulDiv(20, Screen().MonitorFromPoint(FCursor).PixelsPerInch, 96);
}
