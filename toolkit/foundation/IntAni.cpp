#include "toolkit/foundation/IntAni.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Math.h"
#include "toolkit/foundation/IntAniCollection.h"

const TClassInfo& TIntAni::StaticClass() {
  static const TClassInfo info = TClassBuilder<TIntAni>("TIntAni").Build();
  return info;
}

TIntAni::TIntAni() { UpdateFunction(); }

TIntAni::TIntAni(bool FreeOnFinish, TAniKind AAniKind, TAniFunctionKind AAniFunctionKind, int AStartValue,
                 int ADeltaValue, TAniSyncProc ASyncProc, TAniDoneProc ADoneProc)
    : OnSync(std::move(ASyncProc)),
      OnDone(std::move(ADoneProc)),
      FAniKind(AAniKind),
      FAniFunctionKind(AAniFunctionKind),
      FStartValue(AStartValue),
      FDeltaValue(ADeltaValue) {
  SetFreeOnTerminate(FreeOnFinish);
  UpdateFunction();
}

TIntAni::~TIntAni() {
  // The base class would wait too, but only after this class's members,
  // which Execute uses, are gone. The animation does not look at Terminated,
  // so this waits for the whole run.
  TerminateAndWait();
}

TAniFunction TIntAni::FunctionFor(TAniKind AKind, TAniFunctionKind AFunctionKind) {
  using C = TIntAniCollection;
  using Fn = float (*)(float);
  // Rows in TAniFunctionKind order, columns in TAniKind order.
  static constexpr Fn table[][3] = {
      {C::Linear, C::Linear, C::Linear},
      {C::Quadratic_In, C::Quadratic_Out, C::Quadratic_InOut},
      {C::Cubic_In, C::Cubic_Out, C::Cubic_InOut},
      {C::Quartic_In, C::Quartic_Out, C::Quartic_InOut},
      {C::Quintic_In, C::Quintic_Out, C::Quintic_InOut},
      {C::Back_In, C::Back_Out, C::Back_InOut},
      {C::Bounce_In, C::Bounce_Out, C::Bounce_InOut},
      {C::Expo_In, C::Expo_Out, C::Expo_InOut},
      {C::Sine_In, C::Sine_Out, C::Sine_InOut},
      {C::Circle_In, C::Circle_Out, C::Circle_InOut},
  };
  const int kind = static_cast<int>(AKind);
  const int function = static_cast<int>(AFunctionKind);
  if (kind < 0 || kind >= EnumInfo<TAniKind>().Count()) return nullptr;
  if (function < 0 || function >= EnumInfo<TAniFunctionKind>().Count()) return nullptr;
  return table[function][kind];
}

bool TIntAni::UpdateFunction() {
  TAniFunction function = FunctionFor(FAniKind, FAniFunctionKind);
  if (!function) return false;
  AniFunction = std::move(function);
  return true;
}

void TIntAni::BindLifetime(TObject* Object) {
  if (Object) FBoundTo.push_back(Object->LifeToken());
}

bool TIntAni::BoundAlive() const {
  for (const auto& token : FBoundTo)
    if (token.expired()) return false;
  return true;
}

void TIntAni::Execute() {
  // Running ends when the body returns, however it returns.
  struct TBodyDone {
    std::atomic<bool>& Flag;
    ~TBodyDone() { Flag = true; }
  } bodyDone{FBodyDone};

  if (!UpdateFunction()) return;
  const int64_t duration = FDuration;
  const int64_t start = FStartValue;
  const int64_t delta = FDeltaValue;
  Sleep(FDelayStartTime);
  const int steps = FStep;
  const int64_t period = Round(static_cast<double>(duration) / steps);
  for (int i = 1; i <= steps; ++i) {
    // A zero duration has no progress to speak of: every step is the end.
    FPercent = duration == 0 ? 1.0 : static_cast<double>(i * period) / static_cast<double>(duration);
    const double eased = AniFunction(static_cast<float>(FPercent));
    CurrentValue = static_cast<int>(start + Round(eased * static_cast<double>(delta)));
    Synchronize([this] { SyncCurrentValue(); });
    Sleep(period);
  }
  Synchronize([this] { SyncCurrentValue(); });
  Synchronize([this] { SyncDone(); });
}

// A callback's exception is not caught here: the synchronised call raises
// it again in the animation's thread, where it leaves Execute and ends the
// animation quietly (the thread keeps it in FatalException). This is our
// decision: reporting it would put a message in front of the user at every
// remaining step of a fade, and a done callback after a failed step would
// tell the control that an animation it could not follow had finished.
void TIntAni::SyncCurrentValue() {
  if (OnSync && BoundAlive()) OnSync(CurrentValue);
}

void TIntAni::SyncDone() {
  if (OnDone && BoundAlive()) OnDone();
}
