#pragma once
// Rounding as the program uses it everywhere: Round goes to the nearest
// integer with halves to the even neighbour, Trunc goes toward zero, and
// MulDiv scales pixels by a ratio.

#include <cmath>
#include <cstdint>
#include <limits>

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int64_t Round(double Value) {
  // std::nearbyint follows the current rounding mode; the program never
  // changes it from round-to-nearest-even, so say so explicitly instead.
  double r = std::floor(Value);
  double diff = Value - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int64_t>(r);
}

// Toward zero.
inline int64_t Trunc(double Value) { return static_cast<int64_t>(std::trunc(Value)); }

// Value * Numerator / Denominator with the product taken exactly and the
// quotient rounded to the nearest integer, halves away from zero (3 * 3 / 2
// -> 5, -3 * 3 / 2 -> -5). Every size, position, margin and distance that
// follows a change of resolution is scaled by it, so that one value scales
// to one result wherever it is kept. A zero Denominator leaves Value as it
// is (there is no ratio to apply); a result beyond int is held at its limit.
inline int MulDiv(int Value, int Numerator, int Denominator) {
  if (Denominator == 0) return Value;
  const int64_t product = int64_t{Value} * Numerator;
  const bool negative = (product < 0) != (Denominator < 0);
  // Magnitudes, so that the rounding is the same on both sides of zero.
  const uint64_t p = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const int64_t denominator = Denominator;
  const uint64_t d = denominator < 0 ? static_cast<uint64_t>(-denominator) : static_cast<uint64_t>(denominator);
  // Up when the remainder is at least half the denominator.
  const uint64_t q = p / d + (p % d >= d - p % d ? 1 : 0);
  constexpr uint64_t largest = std::numeric_limits<int>::max();
  if (negative) return q > largest + 1 ? std::numeric_limits<int>::min() : static_cast<int>(-static_cast<int64_t>(q));
  return q > largest ? std::numeric_limits<int>::max() : static_cast<int>(q);
}

// The three rules a pixel value scales by, each for its own channel:
// - MulDiv (above): the platform's bounds, margins and constraints, and a
//   value meant for 96 dpi drawn at a form's resolution;
// - RoundScaled: a toolkit control's own sizes, scaled by the ratio its
//   ScaleChanged is given (a slider's thumb and track, a button's margin, a
//   scroll bar's fixed thumb length): Round of the product, halves to even;
// - TruncScaled: a padding's sides: the product truncated toward zero.
// Both scaled forms take the ratio as the float the toolkit hands on and
// form the product from its exact value, and hold the result within int.
inline int RoundScaled(int Value, double Ratio) {
  const double product = Value * Ratio;
  if (!(product < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  if (!(product > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  return static_cast<int>(Round(product));
}

inline int TruncScaled(int Value, double Ratio) {
  const double product = Value * Ratio;
  if (!(product < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  if (!(product > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  return static_cast<int>(Trunc(product));
}
