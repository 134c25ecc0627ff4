#include "toolkit/theme/PersistentColor.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Component.h"
#include "toolkit/foundation/AssignPersistent.h"
#include "toolkit/foundation/FXControl.h"

const TClassInfo& FXPersistentColor::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPersistentColor>("FXPersistentColor").Build();
  return info;
}

void FXPersistentColor::Assign(const TPersistent* Source) {
  if (auto* source = dynamic_cast<const FXPersistentColor*>(Source)) {
    // Sets of different classes share only some names (a complete set has an
    // interior colour a plain one lacks), so the copy takes the overlap.
    AssignPublishedProperties(*this, *source, true);
    return;
  }
  TPersistent::Assign(Source);
}

void FXPersistentColor::SetEnabled(bool Value) {
  if (FEnable == Value) return;
  FEnable = Value;
  NotifyOwner();
}

void FXPersistentColor::NotifyOwner() {
  // While the owner's properties are read from a form, it re-themes itself
  // once loading ends; notifying now would work on half-read colours.
  if (auto* control = Supports<FXControl>(Owner)) {
    auto* component = dynamic_cast<TComponent*>(Owner);
    if (!component || !component->HasState(TComponentStateFlag::csReading)) control->UpdateTheme(true);
  }
}
