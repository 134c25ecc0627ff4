#pragma once
// TGuard: tells code that calls out (an event handler, a virtual method a
// program may override) whether the objects it works on survived the call.
// A handler may free its sender, or the control the code was about to
// touch next; the code checks once after each call and leaves at once:
//
//   TGuard guard(this);
//   if (OnChange) OnChange(this);
//   if (guard.Gone()) return;
//
// Main thread only, like the objects it watches.

#include <memory>

#include "platform/core/Object.h"

class TGuard {
 public:
  // Watches Sender and, when given, Target (either may be null: a null
  // object is never gone).
  explicit TGuard(const TObject* Sender, const TObject* Target = nullptr)
      : FSender(Watch(Sender)), FTarget(Watch(Target)), FWatchesSender(Sender), FWatchesTarget(Target) {}

  // Whether the sender or the target has been destroyed since the guard was made.
  bool Gone() const { return SenderGone() || TargetGone(); }
  bool SenderGone() const { return FWatchesSender && FSender.expired(); }
  bool TargetGone() const { return FWatchesTarget && FTarget.expired(); }

 private:
  static std::weak_ptr<const void> Watch(const TObject* Object) {
    return Object ? Object->LifeToken() : std::weak_ptr<const void>();
  }

  std::weak_ptr<const void> FSender;
  std::weak_ptr<const void> FTarget;
  bool FWatchesSender;
  bool FWatchesTarget;
};
