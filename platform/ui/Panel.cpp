/*
 * Registers TPanel's class information once, on first request.
 */
#include "platform/ui/Panel.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TPanel::StaticClass() {
  static const TClassInfo info = TClassBuilder<TPanel>("TPanel").Build();
  return info;
}
