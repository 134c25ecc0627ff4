#pragma once
// TTimer: calls OnTimer every Interval milliseconds of the application's
// clock, from the message loop on the main thread.

#include "platform/core/Component.h"
#include "platform/core/Events.h"

class TTimer : public TComponent {
  DECLARE_CLASS(TTimer, TComponent)

  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  // The timer runs while Enabled, Interval > 0 and OnTimer assigned. The
  // first tick is due one Interval after it starts running; later ticks
  // follow at whole Intervals, except that ticks the loop was too busy to
  // deliver are coalesced into one.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // The interval asked for, as stored. The loop keeps no timer shorter
  // than MinimumInterval: a window system's timers have such a floor, and
  // code written for one asks for 1 ms meaning "as often as the system
  // allows" (an animation of ten 1 ms steps is meant to be seen).
  int Interval() const { return FInterval; }
  static constexpr int MinimumInterval = 10;
  // The interval the loop keeps: Interval, but not below MinimumInterval.
  int EffectiveInterval() const { return FInterval < MinimumInterval ? MinimumInterval : FInterval; }
  // A new interval restarts a running timer from now.
  void SetInterval(int Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);
  // Whether the timer is running (registered with the loop).
  bool Running() const { return FRunning; }

  // A timer read from a stored form starts only once the whole form is read
  // (Loaded); while loading, the setters only store.
  void Loaded() override;

 protected:
  // Called by the loop at each tick; calls OnTimer.
  virtual void Timer();

 private:
  friend class TApplication;
  // Registers or unregisters with the loop to match the properties. Restart
  // re-arms a timer that was already running.
  void UpdateTimer(bool Restart);

  bool FEnabled = true;
  int FInterval = 1000;
  TNotifyEvent FOnTimer;
  bool FRunning = false;
};
