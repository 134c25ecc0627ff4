#pragma once
// FXScrollBoxScrollBar: a scroll bar of the toolkit's scroll box. It works
// out its own range from the children of the box it lies on.

#include <cstdint>

#include "toolkit/controls/ScrollBar.h"

class FXScrollBoxScrollBar : public FXScrollbar {
  DECLARE_CLASS(FXScrollBoxScrollBar, FXScrollbar)

  explicit FXScrollBoxScrollBar(TComponent* AOwner);

  // Sets Max to how far the box's children reach beyond what it shows, and
  // shows the bar when there is anywhere to scroll. A position past the new
  // range comes back to its end at once, and the content with it. A bar
  // whose parent is not a scroll box is left as it is.
  void CalcAutoRange();

 protected:
  // Nothing in design mode, where the box shows the platform's own bars.
  void PaintBuffer() override;
};
