#include "toolkit/framework/RangeModel.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t Lowest = std::numeric_limits<int64_t>::min();
constexpr int64_t Highest = std::numeric_limits<int64_t>::max();

// B - A for B >= A, which a signed 64-bit value cannot hold for the widest ranges.
uint64_t Span(int64_t A, int64_t B) { return static_cast<uint64_t>(B) - static_cast<uint64_t>(A); }

// The nearest integer, halves to the even neighbour, for values beyond a double's exact range.
long double RoundHalfEven(long double Value) {
  long double r = std::floor(Value);
  const long double rest = Value - r;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
  return r;
}

// Value held within the 64-bit range.
int64_t Saturated(long double Value) {
  if (Value <= static_cast<long double>(Lowest)) return Lowest;
  if (Value >= static_cast<long double>(Highest)) return Highest;
  return static_cast<int64_t>(Value);
}

int64_t Within(int64_t Value, int64_t Min, int64_t Max) { return Value < Min ? Min : Value > Max ? Max : Value; }

}  // namespace

bool FXRangeModel::Store(int64_t Value, bool Reading) {
  if (Value == FPosition) return false;
  FPosition = Reading ? Value : Within(Value, FMin, FMax);
  return true;
}

bool FXRangeModel::SetMin(int64_t Value, bool Reading) {
  if (Value == FMin) return false;
  FMin = Value;
  if (!Reading) {
    if (FPosition < FMin) FPosition = FMin;
    if (FMax < FMin) FMax = FMin;
  }
  return true;
}

bool FXRangeModel::SetMax(int64_t Value, bool Reading) {
  if (Value == FMax) return false;
  FMax = Value;
  if (!Reading) {
    if (FPosition > FMax) FPosition = FMax;
    // The slider's design takes Min down with a Max below it; the scroll
    // bar's leaves it open, and a decision of this program does the same
    // there, as a Min above Max takes Max up, so that Min <= Position <= Max.
    if (FMin > FMax) FMin = FMax;
  }
  return true;
}

void FXRangeModel::Loaded() {
  if (FMax < FMin) FMax = FMin;
  FPosition = Within(FPosition, FMin, FMax);
}

double FXRangeModel::Percentage(int64_t Value) const {
  if (Value < FMin || FMax <= FMin) return 0.0;
  // Both spans are exact as unsigned values; their quotient in extended precision.
  return static_cast<double>(static_cast<long double>(Span(FMin, Value)) / static_cast<long double>(Span(FMin, FMax)));
}

int64_t FXRangeModel::ValueAt(double Fraction) const {
  if (FMax == FMin) return FMin;
  const long double span = static_cast<long double>(FMax) - static_cast<long double>(FMin);
  return Saturated(static_cast<long double>(FMin) + RoundHalfEven(static_cast<long double>(Fraction) * span));
}

int64_t FXRangeModel::Stepped(int64_t Steps, int64_t Step) const {
  return Saturated(static_cast<long double>(FPosition) + static_cast<long double>(Steps) * static_cast<long double>(Step));
}
