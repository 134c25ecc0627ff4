/*
 * Keeps dirty rectangles apart by merging each new one with everything near it, repeatedly. Once
 * there are more than MaxRects, the lot collapses into one bounding rectangle.
 */
#include "platform/ui/DirtyRegion.h"

#include <algorithm>
#include <utility>

namespace {

TRect Union(const TRect& A, const TRect& B) {
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// Grows A by MergeDistance on each side and tests for overlap: A ending at x 10 and B starting at
// x 13 are near.
bool Near(const TRect& A, const TRect& B) {
  TRect grown = A;
  grown.Inflate(TDirtyRegion::MergeDistance, TDirtyRegion::MergeDistance);
  return !grown.Intersect(B).IsEmpty();
}

}  // namespace

void TDirtyRegion::Add(const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  TRect merged = Rect;
  // A merged rectangle may reach others the parts did not: go round until
  // nothing more joins.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = FRects.begin(); it != FRects.end();) {
      if (Near(*it, merged)) {
        merged = Union(merged, *it);
        it = FRects.erase(it);
        grew = true;
      } else {
        ++it;
      }
    }
  }
  FRects.push_back(merged);
  if (static_cast<int>(FRects.size()) > MaxRects) FRects = {Bounds()};
}

void TDirtyRegion::Scroll(const TRect& Area, int DX, int DY) {
  // Take empties the region first, so each rectangle is re-added through Add and merges anew.
  for (const TRect& r : Take()) {
    const TRect inside = r.Intersect(Area);
    if (inside.IsEmpty()) {
      Add(r);
      continue;
    }
    // What lies outside Area stays: up to four bands around the part inside.
    Add({r.Left, r.Top, r.Right, inside.Top});
    Add({r.Left, inside.Bottom, r.Right, r.Bottom});
    Add({r.Left, inside.Top, inside.Left, inside.Bottom});
    Add({inside.Right, inside.Top, r.Right, inside.Bottom});
    TRect moved = inside;
    moved.Offset(DX, DY);
    // The moved part is clipped to Area, so a part scrolled wholly out of Area adds nothing.
    Add(moved.Intersect(Area));
  }
}

TRect TDirtyRegion::Bounds() const {
  if (FRects.empty()) return {};
  TRect r = FRects.front();
  for (const TRect& each : FRects) r = Union(r, each);
  return r;
}

std::vector<TRect> TDirtyRegion::Take() { return std::exchange(FRects, {}); }
