#pragma once
// TDirtyRegion: the parts of a form waiting to be composed, as a few
// rectangles rather than one. Two animations at opposite corners repaint
// two small areas instead of everything between them; areas that overlap
// or nearly touch become one, and past a handful the lot becomes their
// bounding rectangle, where one pass costs less than many.

#include <vector>

#include "platform/core/Types.h"

class TDirtyRegion {
 public:
  // Rectangles less than this many pixels apart are merged: composing the
  // strip between them costs less than a pass of its own.
  static constexpr int MergeDistance = 4;
  // More rectangles than this are merged into their bounding rectangle.
  static constexpr int MaxRects = 8;

  // Adds Rect (an empty one is ignored), merging it with the rectangles it
  // overlaps or comes closer than MergeDistance to, and those with the result.
  void Add(const TRect& Rect);
  // The pixels of Area moved by (DX, DY): the parts of the region inside
  // Area move with them (what passes Area's edge is dropped), the parts
  // outside stay where they are.
  void Scroll(const TRect& Area, int DX, int DY);
  bool Empty() const { return FRects.empty(); }
  // The rectangles; no two overlap or come closer than MergeDistance.
  const std::vector<TRect>& Rects() const { return FRects; }
  // The rectangle that holds them all; empty when the region is.
  TRect Bounds() const;
  // Hands the rectangles over and leaves the region empty.
  std::vector<TRect> Take();
  void Clear() { FRects.clear(); }

 private:
  std::vector<TRect> FRects;
};
