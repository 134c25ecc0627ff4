#pragma once
// FXPopupTarget: what the base controls know of the popup menu they may be
// given. The menu itself lives in a higher layer; a control only holds a
// reference to a component that implements this interface and asks it to
// open at a point of the screen.

#include "platform/core/Types.h"

class FXPopupTarget {
 public:
  // Opens the menu with its top-left corner at Point (screen pixels),
  // unless its handlers refuse.
  virtual void PopupAtPoint(const TPoint& Point) = 0;

 protected:
  // Menus live as long as their component does; the interface never frees them.
  ~FXPopupTarget() = default;
};
