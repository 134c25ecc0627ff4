/*
 * Registers the GIF settings' two published properties with their defaults, and makes each setter
 * store a new value and raise OnChange, skipping both when the value is unchanged.
 */
#include "toolkit/drawing/ImageGifSettings.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TavrikImageGif::StaticClass() {
  static const TClassInfo info = TClassBuilder<TavrikImageGif>("TavrikImageGif")
                                     .Boolean("Enable", &TavrikImageGif::Enable, &TavrikImageGif::SetEnable, false)
                                     .Integer("AnimationSpeed", &TavrikImageGif::AnimationSpeed,
                                              &TavrikImageGif::SetAnimationSpeed, DefaultGifAnimationSpeed)
                                     .Build();
  return info;
}

void TavrikImageGif::SetEnable(bool Value) {
  if (Value == FEnable) return;
  FEnable = Value;
  Changed();
}

void TavrikImageGif::SetAnimationSpeed(int Value) {
  if (Value == FSpeed) return;
  FSpeed = Value;
  Changed();
}

void TavrikImageGif::Changed() {
  // With no handler assigned, a change is stored and no one is told.
  if (OnChange) OnChange(this);
}
