/*
 * Implements the easing curves as stateless static functions: most widen the float progress to
 * double, apply a polynomial, overshoot, bounce, exponential, sine or circle formula, and narrow
 * the result back to float. The InOut variants that split (all but Sine) divide at p = 0.5, and
 * both halves give 0.5 there, so the curve has no jump at the midpoint.
 */
#include "toolkit/foundation/IntAniCollection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/ClassBuilder.h"

const TClassInfo& TIntAniCollection::StaticClass() {
  static const TClassInfo info = TClassBuilder<TIntAniCollection>("TIntAniCollection").Build();
  return info;
}

namespace {
constexpr double S = 1.70158;       // the Back overshoot
constexpr double S2 = S * 1.525;    // the same for InOut, whose halves are each half as long
// Equal to 2.75 squared, so the first arc K*p*p reaches exactly 1 at p = 1/2.75, where the second
// arc begins.
constexpr double K = 7.5625;        // the Bounce parabola's steepness
constexpr double Pi = std::numbers::pi;

// Only results are narrowed; Bounce_In and Bounce_InOut also narrow Bounce_Out's argument, which
// is a float.
float F(double Value) { return static_cast<float>(Value); }
// Without the clamp a negative argument would make std::sqrt return NaN.
double Root(double Value) { return std::sqrt(std::max(0.0, Value)); }
}  // namespace

float TIntAniCollection::Linear(float P) { return P; }

float TIntAniCollection::Quadratic_In(float P) {
  double p = P;
  return F(p * p);
}
float TIntAniCollection::Quadratic_Out(float P) {
  double q = 1.0 - P;
  return F(1.0 - q * q);
}
float TIntAniCollection::Quadratic_InOut(float P) {
  double p = P;
  if (p < 0.5) return F(2.0 * p * p);
  double a = p - 1.0;
  return F(1.0 - 2.0 * a * a);
}

float TIntAniCollection::Cubic_In(float P) {
  double p = P;
  return F(p * p * p);
}
float TIntAniCollection::Cubic_Out(float P) {
  double q = 1.0 - P;
  return F(1.0 - q * q * q);
}
float TIntAniCollection::Cubic_InOut(float P) {
  double p = P;
  if (p < 0.5) return F(4.0 * p * p * p);
  double a = p - 1.0;
  return F(4.0 * a * a * a + 1.0);
}

float TIntAniCollection::Quartic_In(float P) {
  double p = P;
  return F(p * p * p * p);
}
float TIntAniCollection::Quartic_Out(float P) {
  double q = 1.0 - P;
  return F(1.0 - q * q * q * q);
}
float TIntAniCollection::Quartic_InOut(float P) {
  double p = P;
  if (p < 0.5) return F(8.0 * p * p * p * p);
  double a = p - 1.0;
  return F(1.0 - 8.0 * a * a * a * a);
}

float TIntAniCollection::Quintic_In(float P) {
  double p = P;
  return F(p * p * p * p * p);
}
float TIntAniCollection::Quintic_Out(float P) {
  double q = 1.0 - P;
  return F(1.0 - q * q * q * q * q);
}
float TIntAniCollection::Quintic_InOut(float P) {
  double p = P;
  if (p < 0.5) return F(16.0 * p * p * p * p * p);
  double a = p - 1.0;
  return F(16.0 * a * a * a * a * a + 1.0);
}

float TIntAniCollection::Back_In(float P) {
  double p = P;
  // The bracket is negative while p < S/(S+1), about 0.63, which gives the dip below 0; at p = 1
  // it is 1, so the curve ends at 1.
  return F(p * p * ((S + 1.0) * p - S));
}
float TIntAniCollection::Back_Out(float P) {
  double a = P - 1.0;
  return F(a * a * ((S + 1.0) * a + S) + 1.0);
}
float TIntAniCollection::Back_InOut(float P) {
  double p = P;
  if (p < 0.5) {
    double a = 2.0 * p;
    return F(0.5 * a * a * ((S2 + 1.0) * a - S2));
  }
  double a = 2.0 * p - 2.0;
  return F(0.5 * a * a * ((S2 + 1.0) * a + S2) + 1.0);
}

float TIntAniCollection::Bounce_Out(float P) {
  double p = P;
  if (p < 1.0 / 2.75) return F(K * p * p);
  if (p < 2.0 / 2.75) {
    double a = p - 1.5 / 2.75;
    return F(K * a * a + 0.75);
  }
  // The last arc is tested before the third, so the fall-through below covers 2/2.75 <= p <
  // 2.5/2.75. At p = 1, a = 0.125/2.75 and K*a*a = 0.015625, giving exactly 1.
  if (p >= 2.5 / 2.75) {
    double a = p - 2.625 / 2.75;
    return F(K * a * a + 0.984375);
  }
  double a = p - 2.25 / 2.75;
  return F(K * a * a + 0.9375);
}
float TIntAniCollection::Bounce_In(float P) { return F(1.0 - Bounce_Out(F(1.0 - P))); }
float TIntAniCollection::Bounce_InOut(float P) {
  double p = P;
  // Example p = 0.25: Bounce_Out(0.5) uses the second arc and gives 0.765625, so the result is 0.5
  // * 0.234375 = 0.1171875.
  if (p < 0.5) return F(0.5 * (1.0 - Bounce_Out(F(1.0 - 2.0 * p))));
  return F(0.5 * (Bounce_Out(F(2.0 * p - 1.0)) + 1.0));
}

float TIntAniCollection::Expo_In(float P) { return F(std::pow(2.0, 10.0 * (P - 1.0))); }
float TIntAniCollection::Expo_Out(float P) { return F(1.0 - std::pow(2.0, -10.0 * P)); }
float TIntAniCollection::Expo_InOut(float P) {
  double p = P;
  if (p < 0.5) return F(0.5 * std::pow(2.0, 10.0 * (2.0 * p - 1.0)));
  return F(0.5 * (2.0 - std::pow(2.0, -10.0 * (2.0 * p - 1.0))));
}

float TIntAniCollection::Sine_In(float P) { return F(1.0 - std::cos(P * Pi / 2.0)); }
float TIntAniCollection::Sine_Out(float P) { return F(std::sin(P * Pi / 2.0)); }
// At P = 0.5, cos(pi/2) is 0, so the midpoint is 0.5 without a split.
float TIntAniCollection::Sine_InOut(float P) { return F(0.5 * (1.0 - std::cos(P * Pi))); }

float TIntAniCollection::Circle_In(float P) {
  double p = P;
  return F(1.0 - Root(1.0 - p * p));
}
float TIntAniCollection::Circle_Out(float P) {
  double a = P - 1.0;
  return F(Root(1.0 - a * a));
}
float TIntAniCollection::Circle_InOut(float P) {
  double p = P;
  if (p < 0.5) {
    double a = 2.0 * p;
    return F(0.5 * (1.0 - Root(1.0 - a * a)));
  }
  double a = 2.0 * p - 2.0;
  return F(0.5 * (Root(1.0 - a * a) + 1.0));
}
