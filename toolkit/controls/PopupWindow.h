#pragma once
// FXPopupWindow: the window one node of a popup menu shows its children
// in: borderless, always on top, never taking the activation, with
// translucent pixels where the desktop composites windows (so that its
// corners can be rounded). A backdrop control fills it; the node paints its
// items into the backdrop's buffer and takes the backdrop's mouse events.

#include "platform/ui/CustomForm.h"

class FXBufferGraphicControl;
class FXPopupCorners;

class FXPopupWindow : public TCustomForm {
  DECLARE_CLASS(FXPopupWindow, TCustomForm)

  explicit FXPopupWindow(TComponent* AOwner);

  // The control behind the items, filling the window; created with the
  // window and owned by it.
  FXBufferGraphicControl* Backdrop() const { return FBackdrop; }
  // The size of the rounded corners' ellipse (0: square corners). They are
  // cut out of the window where its pixels can be translucent; elsewhere
  // the window is its plain rectangle.
  int CornerSize() const;
  void SetCornerSize(int Value);
  // Whether the corners are cut out now.
  bool RoundedCorners() const;

 private:
  // Creates the backdrop: the plain theme background. This is the one place
  // that decides what lies behind the items; the frosted material of the
  // desktop takes its place here.
  FXBufferGraphicControl* CreateBackdrop();

  FXBufferGraphicControl* FBackdrop = nullptr;
  FXPopupCorners* FCorners = nullptr;
};
