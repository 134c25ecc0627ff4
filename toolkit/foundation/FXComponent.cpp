/*
 * Registers FXComponent's class information once, on the first call, under its own name.
 */
#include "toolkit/foundation/FXComponent.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& FXComponent::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXComponent>("FXComponent").Build();
  return info;
}
