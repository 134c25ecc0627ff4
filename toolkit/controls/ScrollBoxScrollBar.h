#pragma once
// FXScrollBoxScrollBar: a scroll bar of the toolkit's scroll box. It works
// out its own range from the children of the box it lies on, and pages by
// the part of the content the box shows.

#include <cstdint>

#include "toolkit/controls/ScrollBar.h"

class FXScrollBoxScrollBar : public FXScrollbar {
  DECLARE_CLASS(FXScrollBoxScrollBar, FXScrollbar)

  explicit FXScrollBoxScrollBar(TComponent* AOwner);

  // Sets Max to how far the box's children reach beyond what it shows, and
  // shows the bar when there is anywhere to scroll. A bar whose parent is
  // not a scroll box is left as it is.
  void CalcAutoRange();

 protected:
  // Nothing in design mode, where the box shows the platform's own bars.
  void PaintBuffer() override;
  // The part of the content the box shows.
  int64_t PageStep() const override;

 private:
  // What the box shows along the bar, in pixels, as last worked out.
  int FView = 0;
};
