#pragma once
// Rounding as the program uses it everywhere: Round goes to the nearest
// integer with halves to the even neighbour, Trunc goes toward zero.

#include <cmath>
#include <cstdint>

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
