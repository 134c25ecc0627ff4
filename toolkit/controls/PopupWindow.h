#pragma once
// FXPopupWindow: the window one node of a popup menu shows its children
// in: borderless, always on top, never taking the activation, with
// translucent pixels where the desktop composites windows (so that its
// corners can be rounded). A backdrop control fills it; the node paints its
// items into the backdrop's buffer and takes the backdrop's mouse events.

#include <functional>

#include "platform/ui/CustomForm.h"

class FXBufferGraphicControl;
class FXColorSets;
class FXPopupCorners;

// What lies behind a popup window's items: a control made for Owner (the
// window), filling it, that the node paints into. Flat asks for the plain
// background; Colors are the menu's custom colours. The toolkit's window
// layer installs its frosted material here (it lies above this layer);
// without one, every popup has the plain theme background.
struct TPopupBackdropRequest {
  TComponent* Owner;
  bool Flat;
  const FXColorSets& Colors;
};
using TPopupBackdropFactory = std::function<FXBufferGraphicControl*(const TPopupBackdropRequest&)>;
void SetPopupBackdropFactory(TPopupBackdropFactory Factory);

class FXPopupWindow : public TCustomForm {
  DECLARE_CLASS(FXPopupWindow, TCustomForm)

  explicit FXPopupWindow(TComponent* AOwner);

  // Creates the control behind the items (see TPopupBackdropRequest) and
  // the corners over it; once, right after the window.
  void CreateBackdrop(bool Flat, const FXColorSets& Colors);
  // The control behind the items, filling the window, owned by it;
  // nullptr before CreateBackdrop.
  FXBufferGraphicControl* Backdrop() const { return FBackdrop; }
  // The size of the rounded corners' ellipse (0: square corners). They are
  // cut out of the window where its pixels can be translucent; elsewhere
  // the window is its plain rectangle.
  int CornerSize() const;
  void SetCornerSize(int Value);
  // Whether the corners are cut out now.
  bool RoundedCorners() const;

 private:
  FXBufferGraphicControl* FBackdrop = nullptr;
  FXPopupCorners* FCorners = nullptr;
};
