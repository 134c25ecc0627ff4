#include "platform/core/Timer.h"

#include "platform/core/Application.h"
#include "platform/core/ClassBuilder.h"

const TClassInfo& TTimer::StaticClass() {
  static const TClassInfo info = TClassBuilder<TTimer>("TTimer")
                                     .Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true)
                                     .Integer("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000)
                                     .Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer)
                                     .Build();
  return info;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  if (FRunning) Application().DisarmTimer(this);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer(false);
}

void TTimer::SetInterval(int Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer(true);
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer(false);
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer(true);
}

void TTimer::UpdateTimer(bool Restart) {
  // A timer being read from a stored form starts once the whole form is
  // there (Loaded), not as soon as its handler is bound.
  if (HasState(TComponentStateFlag::csLoading)) return;
  bool run = FEnabled && FInterval > 0 && FOnTimer;
  TApplication& app = Application();
  if (!run) {
    if (FRunning) app.DisarmTimer(this);
    FRunning = false;
  } else if (!FRunning || Restart) {
    app.ArmTimer(this, app.Clock().Now() + EffectiveInterval());
    FRunning = true;
  }
}

void TTimer::Timer() {
  // A copy, because the handler may free this timer and with it FOnTimer.
  TNotifyEvent handler = FOnTimer;
  if (handler) handler(this);
}
