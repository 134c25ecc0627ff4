#pragma once
// FXRangeModel: a signed 64-bit position between a minimum and a maximum,
// the one writer of the slider's and the scroll bar's value. It compares a
// value asked for with the one held before it clamps (so a request past an
// end that clamps back is still a request the owner hears of), keeps a
// stored form's values as read until the form is loaded, and works out the
// position's share of the range and the value at a share, over the whole
// 64-bit range without overflow.

#include <cstdint>

class FXRangeModel {
 public:
  int64_t Min() const { return FMin; }
  int64_t Max() const { return FMax; }
  int64_t Position() const { return FPosition; }

  // The position's writer. A value equal to the one held changes nothing
  // and gives false. Otherwise it is stored, held within Min and Max unless
  // Reading (a stored form's range may not have been read yet), and gives
  // true: the owner tells of the change, also when the value clamped back
  // to the position held.
  bool Store(int64_t Value, bool Reading);
  // A new Min or Max; false when equal. Unless Reading, the position and
  // the other end follow it without any event: a Min above Max takes Max up,
  // a Max below Min takes Min down.
  bool SetMin(int64_t Value, bool Reading);
  bool SetMax(int64_t Value, bool Reading);
  // Once a stored form is read: a Max below Min is raised to Min, and the
  // position brought inside the range.
  void Loaded();

  // (Value - Min) / (Max - Min): 0 below Min and for an empty range; not
  // held at 1 above Max.
  double Percentage(int64_t Value) const;
  double Percentage() const { return Percentage(FPosition); }
  // The value at Fraction of the range: Min + Round(Fraction x (Max - Min)),
  // halves to even, not held within the range but within 64 bits.
  int64_t ValueAt(double Fraction) const;
  // The position moved by Steps x Step, held within 64 bits.
  int64_t Stepped(int64_t Steps, int64_t Step) const;

 private:
  int64_t FMin = 0;
  int64_t FMax = 100;
  int64_t FPosition = 0;
};
