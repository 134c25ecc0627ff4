#pragma once
// FXHintPopup: shows a text in the toolkit's tooltip window at a screen
// point whenever asked, apart from the platform's own hint timing, and can
// hide it again by itself after a set time. The slider shows its value
// with one while it changes.

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Types.h"

class FXCustomTooltip;
class TFont;
class TTimer;

class FXHintPopup : public TObject {
  DECLARE_CLASS(FXHintPopup, TObject)

  // Hidden, with the text "Hello World", a 1000 ms automatic hide and a
  // maximum text width of 200 pixels.
  FXHintPopup();
  ~FXHintPopup() override;

  // The tooltip window's font; callers change it through this reference.
  TFont* Font() const;
  // The text, the screen point, the hiding time and the layout take effect
  // at the next Show.
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  // Milliseconds from Show to the automatic hide.
  int Duration() const { return FDuration; }
  void SetDuration(int Value) { FDuration = Value; }
  // Screen pixels of the window's top-left corner, or of its centre with
  // CenterToPosition.
  TPoint Position() const { return FPosition; }
  void SetPosition(TPoint Value) { FPosition = Value; }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) { FMaxWidth = Value; }
  bool CenterToPosition() const { return FCenterToPosition; }
  void SetCenterToPosition(bool Value) { FCenterToPosition = Value; }
  // Whether the popup hides by itself. Switching it on while the popup is
  // shown starts the clock (a clock already running keeps its start).
  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value);
  bool IsVisible() const { return FIsVisible; }

  // Shows the text at Position in the current theme's tooltip colours; a
  // shown popup is moved and re-coloured without hiding first.
  void Show();
  // Position := Point, then Show.
  void ShowAtPoint(TPoint Point);
  // Hides the popup. A running clock is left to run out.
  void Hide();

  // The window that shows the text.
  FXCustomTooltip* HintWindow() const { return FHintClass.get(); }
  // Whether the automatic hide is counting.
  bool AutoHideRunning() const;

 private:
  void AutoHideStep();

  std::unique_ptr<FXCustomTooltip> FHintClass;
  std::unique_ptr<TTimer> FAutoHideTimer;
  bool FIsVisible = false;
  bool FCenterToPosition = false;
  std::string FText = "Hello World";
  TPoint FPosition;
  int FDuration = 1000;
  bool FAutoHide = true;
  int FMaxWidth = 200;
};
