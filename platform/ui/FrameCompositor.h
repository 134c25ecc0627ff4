#pragma once
// TFrameCompositor: a top-level form's frame and what is still to be drawn
// in it. It collects the areas marked for painting (TDirtyRegion keeps them
// apart), moves painted pixels within the frame when part of the window
// scrolls, and composes the marked areas into the frame through a drawing
// callback (the form paints its control tree there), then hands the frame
// to the window with the areas that changed. Where and when a pass runs is
// the form's business; the compositor only keeps the pixels.

#include <functional>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/DirtyRegion.h"

class TFrameCompositor {
 public:
  // Draws Area of the frame on Canvas (frame coordinates).
  using TPaintArea = std::function<void(TCanvas& Canvas, const TRect& Area)>;
  // Shows the frame's Areas in the window.
  using TPresent = std::function<void(const TBitmap& Frame, const std::vector<TRect>& Areas)>;

  // Marks Area (already within the frame) for the next pass.
  void Invalidate(const TRect& Area) { FDirty.Add(Area); }
  // Whether a pass has anything to compose or to present.
  bool HasWork() const { return !FDirty.Empty() || !FMoved.Empty(); }
  // Moves the composed pixels of Area (within a frame of Size) by (DX, DY):
  // what was waiting to be composed there moves with them, the strip the
  // move uncovers is marked, and the moved pixels go to the window with the
  // next pass without being composed again. Before a frame of this size was
  // composed, or for a move as long as the area, the area is marked instead.
  void Scroll(TSize Size, const TRect& Area, int DX, int DY);
  // One pass: the marked areas (all of a frame of a new size or format)
  // composed through Paint, then presented with the pixels moved since the
  // last pass. Translucent frames carry alpha.
  void Compose(TSize Size, bool Translucent, const TPaintArea& Paint, const TPresent& Present);
  // Whether a frame of Size has been composed, to show again as it is.
  bool Holds(TSize Size) const {
    return FPaintCount > 0 && FFrame.Width() == Size.cx && FFrame.Height() == Size.cy;
  }

  const TBitmap& Frame() const { return FFrame; }
  int PaintCount() const { return FPaintCount; }
  const std::vector<TRect>& LastComposed() const { return FLastComposed; }

 private:
  TBitmap FFrame;
  TDirtyRegion FDirty;
  // Areas of the frame whose pixels Scroll moved: presented, not composed.
  TDirtyRegion FMoved;
  std::vector<TRect> FLastComposed;
  int FPaintCount = 0;
};
