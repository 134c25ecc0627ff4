#pragma once
// TIntAni: animates one integer from a start value by a delta in a fixed
// number of steps over a duration, shaped by an easing function. It runs on
// its own thread and hands every value to the main thread, so its callbacks
// may touch controls directly.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Thread.h"
#include "platform/core/TypeInfo.h"

// Which end of the progress the easing shapes.
enum class TAniKind { akIn, akOut, akInOut };
PUBLISH_ENUM(TAniKind, "akIn", "akOut", "akInOut");

// The easing curve; see TIntAniCollection.
enum class TAniFunctionKind {
  afkLinear,
  afkQuadratic,
  afkCubic,
  afkQuartic,
  afkQuintic,
  afkBack,
  afkBounce,
  afkExpo,
  afkSine,
  afkCircle,
};
PUBLISH_ENUM(TAniFunctionKind, "afkLinear", "afkQuadratic", "afkCubic", "afkQuartic", "afkQuintic", "afkBack",
             "afkBounce", "afkExpo", "afkSine", "afkCircle");

// Called on the main thread with the value of each step.
using TAniSyncProc = std::function<void(int Value)>;
// Called on the main thread once, at the end.
using TAniDoneProc = std::function<void()>;
// An easing function: progress in, eased progress out.
using TAniFunction = std::function<float(float P)>;

class TIntAni : public TThread {
  DECLARE_CLASS(TIntAni, TThread)

  // Suspended, every property at its default, not freed when finished.
  TIntAni();
  // Suspended, 25 steps over 400 ms without delay, with the given curve,
  // values and callbacks; frees itself once finished when FreeOnFinish.
  TIntAni(bool FreeOnFinish, TAniKind AAniKind, TAniFunctionKind AAniFunctionKind, int AStartValue,
          int ADeltaValue, TAniSyncProc ASyncProc, TAniDoneProc ADoneProc);
  // Waits for a running animation to end, serving its callbacks when on the
  // main thread. Freeing it from its own callback would wait for itself:
  // use FreeOnFinish instead.
  ~TIntAni() override;

  // The easing function for a pair: Linear for afkLinear whatever the kind,
  // otherwise the TIntAniCollection function of that name. Empty for a pair
  // outside the enumerations.
  static TAniFunction FunctionFor(TAniKind AKind, TAniFunctionKind AFunctionKind);

  // The value of the last step. Written by the animation's thread; read it
  // in the callbacks, while that thread waits for them.
  int CurrentValue = 0;

  // Number of steps; 0 is taken as 1, which the timing needs.
  uint8_t Step() const { return FStep; }
  void SetStep(uint8_t Value) { FStep = Value == 0 ? 1 : Value; }
  // Total duration and the wait before the first step, in milliseconds.
  uint32_t Duration() const { return FDuration; }
  void SetDuration(uint32_t Value) { FDuration = Value; }
  uint32_t DelayStartTime() const { return FDelayStartTime; }
  void SetDelayStartTime(uint32_t Value) { FDelayStartTime = Value; }
  int StartValue() const { return FStartValue; }
  void SetStartValue(int Value) { FStartValue = Value; }
  int DeltaValue() const { return FDeltaValue; }
  void SetDeltaValue(int Value) { FDeltaValue = Value; }
  // StartValue + DeltaValue. Setting it stores the delta from the current
  // StartValue, so set StartValue first.
  int EndValue() const { return FStartValue + FDeltaValue; }
  void SetEndValue(int Value) { FDeltaValue = Value - FStartValue; }
  TAniKind AniKind() const { return FAniKind; }
  void SetAniKind(TAniKind Value) { FAniKind = Value; }
  TAniFunctionKind AniFunctionKind() const { return FAniFunctionKind; }
  void SetAniFunctionKind(TAniFunctionKind Value) { FAniFunctionKind = Value; }
  // The progress of the last step; at the end it is 1 only when Duration
  // is a multiple of Step (see Execute).
  double Percent() const { return FPercent; }
  // Started and its body has not yet returned.
  bool Running() const { return Started() && !FBodyDone.load(); }
  bool FreeOnFinish() const { return FreeOnTerminate(); }
  void SetFreeOnFinish(bool Value) { SetFreeOnTerminate(Value); }

  // An exception from either callback ends the animation then and there:
  // no further step and no OnDone; FatalException keeps its message.
  TAniSyncProc OnSync;
  TAniDoneProc OnDone;

  // Ties the callbacks to Object's lifetime: once Object is destroyed no
  // further OnSync or OnDone runs, though the animation still runs to its
  // end (and frees itself when FreeOnFinish). Main thread; may be called
  // for several objects.
  void BindLifetime(TObject* Object);

 protected:
  // Delay, then Step steps of T = Round(Duration / Step) ms each, handing
  // each value to OnSync; then the last value once more, and OnDone. Step i
  // has progress i * T / Duration, so the last one overshoots or falls short
  // of 1 by the rounding of T. The values are read once at the start; later
  // changes do not affect a running animation.
  void Execute() override;

 private:
  // Chooses AniFunction for the current pair; false (leaving it as it was)
  // for a pair outside the enumerations.
  bool UpdateFunction();
  // Run on the main thread.
  void SyncCurrentValue();
  void SyncDone();
  // No bound object has been destroyed. Main thread.
  bool BoundAlive() const;

  TAniFunction AniFunction;
  uint8_t FStep = 25;
  TAniKind FAniKind = TAniKind::akIn;
  TAniFunctionKind FAniFunctionKind = TAniFunctionKind::afkLinear;
  uint32_t FDelayStartTime = 0;
  uint32_t FDuration = 400;
  int FStartValue = 0;
  int FDeltaValue = 0;
  double FPercent = 0;
  std::atomic<bool> FBodyDone{false};
  std::vector<std::weak_ptr<const void>> FBoundTo;
};
