#pragma once
// TGraphicControl: a light control without children or focus that paints
// on its parent's surface (labels, images, icons).

#include "platform/ui/Control.h"

class TGraphicControl : public TControl {
  DECLARE_CLASS(TGraphicControl, TControl)

  explicit TGraphicControl(TComponent* AOwner);

  // Inside Paint: the parent's canvas with its origin moved to the control's
  // top-left corner and clipped to the control. Outside Paint it only
  // measures text.
  TCanvas& Canvas() { return ControlCanvas(); }

 protected:
  // Draws the control over whatever lies beneath it. The base draws nothing.
  virtual void Paint();

  void PaintControl(TCanvas& ACanvas) override;
};
