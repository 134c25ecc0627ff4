#pragma once
// FXControl: the theme-update interface that every themed control and
// window implements. The theme manager, colour sets and paddings reach a
// control of any class through it.

#include "platform/graphics/Color.h"

class FXControl {
 public:
  // The interface identifier, for hosts that expose the interface by GUID.
  static constexpr const char* IID = "{5098EF5C-0451-490D-A0B2-24C414F21A24}";

  // True for objects that pass a theme update on to their children (the
  // window, the panel, the popup component); false for all others.
  virtual bool IsContainer() = 0;
  // Recomputes colours (and fonts) from the theme or the custom colours,
  // then repaints; a container with UpdateChildren also updates its children.
  virtual void UpdateTheme(bool UpdateChildren) = 0;
  // The colour painted behind the object's children.
  virtual TColor Background() = 0;

 protected:
  // Controls live as long as their component does; the interface never frees them.
  ~FXControl() = default;
};
