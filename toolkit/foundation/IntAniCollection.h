#pragma once
// TIntAniCollection: the easing functions that shape an animation's
// progress. Each takes the progress (0 at the start, 1 at the end) and
// returns the eased progress; arithmetic is done in double precision.

#include "platform/core/Object.h"

class TIntAniCollection : public TObject {
  DECLARE_CLASS(TIntAniCollection, TObject)

  static float Linear(float P);

  static float Quadratic_In(float P);
  static float Quadratic_Out(float P);
  static float Quadratic_InOut(float P);

  static float Cubic_In(float P);
  static float Cubic_Out(float P);
  static float Cubic_InOut(float P);

  static float Quartic_In(float P);
  static float Quartic_Out(float P);
  static float Quartic_InOut(float P);

  static float Quintic_In(float P);
  static float Quintic_Out(float P);
  static float Quintic_InOut(float P);

  // Overshoots: dips below 0 at the start (In) or rises above 1 at the end (Out).
  static float Back_In(float P);
  static float Back_Out(float P);
  static float Back_InOut(float P);

  static float Bounce_In(float P);
  static float Bounce_Out(float P);
  static float Bounce_InOut(float P);

  // Not pinned at the ends: Expo_In(0) is 2^-10 and Expo_Out(1) is 1 - 2^-10.
  static float Expo_In(float P);
  static float Expo_Out(float P);
  static float Expo_InOut(float P);

  static float Sine_In(float P);
  static float Sine_Out(float P);
  static float Sine_InOut(float P);

  // A rounded step period can carry the progress beyond 1, where the square
  // root's argument may turn negative; it is taken as 0 there, which
  // continues each curve without a jump (Circle_In stays at 1).
  static float Circle_In(float P);
  static float Circle_Out(float P);
  static float Circle_InOut(float P);
};
