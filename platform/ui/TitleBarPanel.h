#pragma once
// TTitleBarPanel: the control a form's custom title bar is drawn in. It sits
// at the top of the form; other controls may be placed on it, and the form's
// TTitleBar draws the caption and the caption buttons around them.

#include "platform/ui/CustomControl.h"

class TTitleBar;

class TTitleBarPanel : public TCustomControl {
  DECLARE_CLASS(TTitleBarPanel, TCustomControl)

  // Aligned to the top of its parent, 32 pixels high.
  explicit TTitleBarPanel(TComponent* AOwner);
  ~TTitleBarPanel() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;

 private:
  // The title bar of the panel's form when it uses this panel; null otherwise.
  TTitleBar* Bar() const;
};
