#pragma once
// TApplicationHints: the application's hints (tooltips). Forms report where
// the mouse is; when it has stayed on a control with a hint for HintPause,
// the control (DoHintShow) and OnShowHint may change or cancel the hint, and
// a hint window of the class set with SetHintWindowClass shows it.
// ApplicationHints() is the one instance.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/graphics/Color.h"
#include "platform/ui/ControlTypes.h"
#include "platform/ui/HintWindow.h"

class TControl;
class TTimer;

// Makes the application's hint window.
using THintWindowClass = std::function<std::unique_ptr<THintWindow>()>;
// Raised before a hint is shown: HintStr and HintInfo may be changed, and
// clearing CanShow shows nothing.
using TShowHintEvent = TEvent<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TApplicationHints {
 public:
  TApplicationHints();
  ~TApplicationHints();
  TApplicationHints(const TApplicationHints&) = delete;
  TApplicationHints& operator=(const TApplicationHints&) = delete;

  // The application-wide switch: off, no control shows its hint (code's
  // ActivateHint still works). Turning it off hides the hint shown.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // Milliseconds the mouse stays on a control before its hint shows.
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  // The pause instead when the mouse moves on from a control whose hint
  // was showing to another one with a hint.
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  // How long a hint stays up (THintInfo::HideTimeout starts with it).
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  // The hint window's background (THintInfo::HintColor starts with it).
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }

  // The class of the hint window: a function that makes one (nullptr:
  // THintWindow). A window of the former class is freed.
  void SetHintWindowClass(THintWindowClass Factory);
  template <class T>
  void SetHintWindowClass() {
    SetHintWindowClass([] { return std::unique_ptr<THintWindow>(NewForm<T>(nullptr)); });
  }

  // The hint window, once one has been needed.
  THintWindow* HintWindow() const { return FWindow.get(); }
  // Whether a hint is on the screen.
  bool HintShowing() const { return FShown; }
  // The control whose hint is shown or about to be.
  TControl* HintControl() const { return FHintControl.Get(); }

  // Shows Hint with the hint window's top-left corner at At (screen
  // pixels), whatever the mouse is over. It stays until CancelHint, a
  // press, a key, a change of the active form or HintHidePause.
  void ActivateHint(TPoint At, const std::string& Hint);
  // Hides the hint and forgets the control under the mouse: its hint comes
  // again only when the mouse moves (after a full HintPause).
  void CancelHint();

  TShowHintEvent OnShowHint;

  // For forms: the mouse moved to ScreenPos over Control (the innermost
  // control there, or the one holding the mouse capture), or it left the
  // form's window.
  void MouseMoved(TControl* Control, TPoint ScreenPos);
  void MouseLeft();
  // Ends any hint and frees the hint window; the settings stay.
  // FreeApplicationForms calls it.
  void Reset();

 private:
  TControl* FindHintControl(TControl* Control) const;
  void Track(TControl* Control);
  void PauseElapsed();
  void HideElapsed();
  void ReshowElapsed();
  void Request(TControl* Control);
  void ShowWindow(TPoint At, int MaxWidth, const std::string& Hint, TColor Color, int FlipY);
  void HideWindow();
  int CursorHeight() const;

  bool FShowHint = true;
  int FHintPause = 500;
  int FHintShortPause = 50;
  int FHintHidePause = 2500;
  TColor FHintColor = clInfoBk;
  THintWindowClass FWindowClass;
  std::unique_ptr<THintWindow> FWindow;

  TObjectRef<TControl> FHintControl;
  TPoint FCursor;
  // In the hint control's coordinates, from the request that showed it.
  TRect FCursorRect;
  bool FShown = false;
  bool FFromCode = false;
  // A hint was up when the mouse moved off its control: the next one comes
  // after the short pause.
  bool FShortPause = false;
  std::unique_ptr<TTimer> FPauseTimer;
  std::unique_ptr<TTimer> FHideTimer;
  std::unique_ptr<TTimer> FReshowTimer;
};

// The application's hints, created on first use and kept for the life of
// the process.
TApplicationHints& ApplicationHints();
