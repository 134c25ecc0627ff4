#pragma once
// TScrollBox: a box that holds controls larger than itself and scrolls
// them, with an optional 1-pixel frame.

#include "platform/ui/ScrollingWinControl.h"

class TScrollBox : public TScrollingWinControl {
  DECLARE_CLASS(TScrollBox, TScrollingWinControl)

  explicit TScrollBox(TComponent* AOwner);

  // bsSingle draws a frame inside the bounds; the client area is within it.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  int FrameWidth() const override { return FBorderStyle == TBorderStyle::bsSingle ? 1 : 0; }
  void PaintControl(TCanvas& Canvas) override;

 private:
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
};
