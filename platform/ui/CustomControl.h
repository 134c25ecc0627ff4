#pragma once
// TCustomControl: a windowed control that draws itself: it overrides Paint
// and draws on Canvas.

#include "platform/ui/WinControl.h"

class TCustomControl : public TWinControl {
  DECLARE_CLASS(TCustomControl, TWinControl)

  explicit TCustomControl(TComponent* AOwner);

  // Inside Paint: the form's frame with its origin at the control's top-left
  // corner and clipped to the control's visible part, with the control's
  // font and a brush of its colour. Outside Paint it only measures text.
  TCanvas& Canvas() { return ControlCanvas(); }

 protected:
  // Draws the control; its background has already been filled with Color
  // unless the control is opaque. The base draws nothing.
  virtual void Paint();

  void PaintControl(TCanvas& ACanvas) override;
};
