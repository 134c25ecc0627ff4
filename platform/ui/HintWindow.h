#pragma once
// THintWindow: the small popup that shows a control's hint (a tooltip). It
// never takes the activation. Subclasses change its look by overriding
// Paint and CalcHintRect; the application makes its hint windows through
// the class set with SetHintWindowClass (ApplicationHints.h).

#include <string>

#include "platform/ui/CustomForm.h"

class THintWindow : public TCustomForm {
  DECLARE_CLASS(THintWindow, TCustomForm)

  // A hidden, borderless popup with the tooltip colours.
  explicit THintWindow(TComponent* AOwner);

  // The size (at the origin) the window needs for Hint, no wider than
  // MaxWidth: the text wrapped at word boundaries, with padding and frame.
  virtual TRect CalcHintRect(int MaxWidth, const std::string& Hint);
  // Shows Hint in the window placed at Rect (screen pixels), without
  // taking the activation; a shown window is moved and repainted.
  virtual void ActivateHint(const TRect& Rect, const std::string& Hint);
  // Hides the window.
  virtual void ReleaseHint();

  // Inside Paint: the window's frame, as for TCustomControl::Canvas.
  TCanvas& Canvas() { return ControlCanvas(); }

 protected:
  // Draws the whole window: the base fills it with Color, frames it and
  // draws the caption (the hint text) in the font's colour.
  virtual void Paint();
  // The space between the frame and the text, scaled with the window's
  // resolution.
  int PaddingX() const;
  int PaddingY() const;

  void PaintControl(TCanvas& ACanvas) override;
};
