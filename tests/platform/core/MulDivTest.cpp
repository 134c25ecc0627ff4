// Scaling by a ratio: the exact product, rounded to the nearest integer
// with halves away from zero, the same on both sides of zero, and defined
// at the edges (no ratio, results beyond int).

#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Math.h"

TEST(MulDiv, RoundsTheExactProductHalvesAwayFromZero) {
  struct Row {
    const char* Name;
    int Value, Numerator, Denominator;
    int Expected;
  } rows[] = {
      {"exact", 4, 144, 96, 6},
      {"a half goes up", 3, 144, 96, 5},
      {"another half goes up, not to even", 5, 144, 96, 8},
      {"three quarters go up", 3, 120, 96, 4},
      {"a quarter goes down", 1, 120, 96, 1},
      {"shrinking, a half goes up", 3, 96, 192, 2},
      {"a negative half goes away from zero", -3, 144, 96, -5},
      {"a negative quarter goes toward zero", -1, 120, 96, -1},
      {"a negative denominator turns the sign", 3, 144, -96, -5},
      {"both negative", -3, -144, 96, 5},
      {"zero", 0, 144, 96, 0},
      {"zero over a negative denominator", 0, 144, -96, 0},
      {"a product beyond 32 bits", 100000, 100000, 100000, 100000},
      {"the largest int, unchanged", INT_MAX, 96, 96, INT_MAX},
      {"the smallest int, unchanged", INT_MIN, 96, 96, INT_MIN},
      {"beyond int is held at the top", INT_MAX, 2, 1, INT_MAX},
      {"beyond int is held at the bottom", INT_MIN, 2, 1, INT_MIN},
      {"the smallest int as the denominator", INT_MIN, 1, INT_MIN, 1},
      {"no ratio to apply leaves the value", 7, 144, 0, 7},
  };
  for (const Row& row : rows)
    EXPECT_EQ(MulDiv(row.Value, row.Numerator, row.Denominator), row.Expected) << row.Name;
}

TEST(MulDiv, IsTheSameOnBothSidesOfZero) {
  for (int value = -50; value <= 50; ++value)
    for (int ppi : {96, 120, 144, 168, 192})
      EXPECT_EQ(MulDiv(-value, ppi, 96), -MulDiv(value, ppi, 96)) << value << " at " << ppi;
}
