// The areas a form waits to compose: far-apart ones stay apart, ones that
// overlap or nearly touch become one, and too many become their bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "platform/ui/DirtyRegion.h"

namespace {

// Orders rectangles by Left, then Top, Right and Bottom, so a region's rects compare equal to an
// expected list whatever order the region keeps them in. The argument is a copy, which is sorted
// and returned.
std::vector<TRect> Sorted(std::vector<TRect> Rects) {
  std::sort(Rects.begin(), Rects.end(), [](const TRect& A, const TRect& B) {
    return std::tie(A.Left, A.Top, A.Right, A.Bottom) < std::tie(B.Left, B.Top, B.Right, B.Bottom);
  });
  return Rects;
}

// Thumb-sized rectangles (8 x 16) a step apart along the diagonal.
std::vector<TRect> Thumbs(int Count) {
  std::vector<TRect> out;
  // FromBounds takes a left, top, width and height, as the capped row's expected bounds show.
  // Thumb 2 is (80,80)-(88,96), and neighbours lie 32 apart across and 24 apart down.
  for (int i = 0; i < Count; ++i) out.push_back(TRect::FromBounds(40 * i, 40 * i, 8, 16));
  return out;
}

}  // namespace

// Each row feeds its rectangles to a fresh region in order. The merge-distance row shows that a
// gap of exactly MergeDistance keeps two rects apart, so only smaller gaps merge.
TEST(DirtyRegion, KeepsFarApartAreasApartAndMergesTheRest) {
  struct Row {
    const char* Name;
    std::vector<TRect> Added;
    std::vector<TRect> Expected;
  } rows[] = {
      {"one thumb", {{0, 0, 8, 16}}, {{0, 0, 8, 16}}},
      {"an empty rectangle adds nothing", {{5, 5, 5, 10}, {5, 5, 10, 5}}, {}},
      {"far apart stay two", {{0, 0, 8, 16}, {300, 200, 308, 216}}, {{0, 0, 8, 16}, {300, 200, 308, 216}}},
      {"overlapping become their union", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
      {"touching become one", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"a few pixels apart become one", {{0, 0, 10, 10}, {13, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"as far apart as the merge distance stay two",
       {{0, 0, 10, 10}, {10 + TDirtyRegion::MergeDistance, 0, 30, 10}},
       {{0, 0, 10, 10}, {10 + TDirtyRegion::MergeDistance, 0, 30, 10}}},
      {"inside another adds nothing", {{0, 0, 20, 20}, {5, 5, 8, 8}}, {{0, 0, 20, 20}}},
      {"around others takes them in", {{5, 5, 8, 8}, {12, 12, 15, 15}, {0, 0, 20, 20}}, {{0, 0, 20, 20}}},
      {"a union that reaches a third takes it in too",
       {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 20, 32, 30}, {8, 8, 12, 22}},
       {{0, 0, 40, 30}}},
      {"as many as the cap stay apart", Thumbs(TDirtyRegion::MaxRects), Thumbs(TDirtyRegion::MaxRects)},
      {"one past the cap become their bounds", Thumbs(TDirtyRegion::MaxRects + 1),
       {TRect::FromBounds(0, 0, 40 * TDirtyRegion::MaxRects + 8, 40 * TDirtyRegion::MaxRects + 16)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TDirtyRegion region;
    for (const TRect& r : row.Added) region.Add(r);
    EXPECT_EQ(Sorted(region.Rects()), Sorted(row.Expected));
    EXPECT_EQ(region.Empty(), row.Expected.empty());
  }
}

// Bounds is the union of all held rects: (0,0,8,16) and (100,50,108,66) give (0,0,108,66). After
// Take returns both, Bounds is a default TRect.
TEST(DirtyRegion, HandsItsAreasOverOnce) {
  TDirtyRegion region;
  region.Add({0, 0, 8, 16});
  region.Add({100, 50, 108, 66});
  EXPECT_EQ(region.Bounds(), (TRect{0, 0, 108, 66}));
  EXPECT_EQ(region.Take().size(), 2u);
  EXPECT_TRUE(region.Empty());
  EXPECT_EQ(region.Bounds(), TRect{});
}

// Scroll moves only what lies inside the area, clipped to it. (40,90,60,120) with DY -50 splits at
// the area's bottom of 100: the inner (40,90,60,100) moves to (40,40,60,50), and (40,100,60,120)
// stays.
TEST(DirtyRegion, AreasInsideAScrolledAreaMoveWithItsPixels) {
  const TRect area{0, 0, 100, 100};
  struct Row {
    const char* Name;
    TRect Added;
    int DX, DY;
    std::vector<TRect> Expected;
  } rows[] = {
      {"inside moves", {10, 40, 30, 50}, 0, -20, {{10, 20, 30, 30}}},
      {"outside stays", {150, 40, 170, 50}, 0, -20, {{150, 40, 170, 50}}},
      {"moved past the edge is dropped", {10, 5, 30, 15}, 0, -20, {}},
      {"partly moved past the edge keeps the rest", {10, 10, 30, 30}, 0, -20, {{10, 0, 30, 10}}},
      {"sideways", {10, 40, 30, 50}, 15, 0, {{25, 40, 45, 50}}},
      {"straddling the edge: the outer part stays, the inner part moves",
       {40, 90, 60, 120},
       0,
       -50,
       {{40, 40, 60, 50}, {40, 100, 60, 120}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TDirtyRegion region;
    region.Add(row.Added);
    region.Scroll(area, row.DX, row.DY);
    EXPECT_EQ(Sorted(region.Rects()), Sorted(row.Expected));
  }
}
