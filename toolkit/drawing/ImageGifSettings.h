#pragma once
// TavrikImageGif: whether the image control animates a GIF picture, and
// how fast. The control listens to its changes.

#include "platform/core/Events.h"
#include "toolkit/foundation/AssignPersistent.h"

// The speed at which a GIF plays its frames by their own delays, in percent.
constexpr int DefaultGifAnimationSpeed = 100;

class TavrikImageGif : public TAssignPersistent {
  DECLARE_CLASS(TavrikImageGif, TAssignPersistent)

  // Not animating, at the default speed.
  explicit TavrikImageGif(TPersistent* AOwner = nullptr) : TAssignPersistent(AOwner) {}

  bool Enable() const { return FEnable; }
  void SetEnable(bool Value);
  // Percent of the frames' own pace: 200 plays twice as fast, 50 at half
  // speed; 0 or less holds the frame shown.
  int AnimationSpeed() const { return FSpeed; }
  void SetAnimationSpeed(int Value);

  // Raised after a setter changed a value (not published).
  TNotifyEvent OnChange;

 private:
  void Changed();

  bool FEnable = false;
  int FSpeed = DefaultGifAnimationSpeed;
};
