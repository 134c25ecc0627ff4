/*
 * Registers TForm with the class system, adding no published properties of its own.
 */
#include "platform/ui/Form.h"

#include "platform/core/ClassBuilder.h"

const TClassInfo& TForm::StaticClass() {
  static const TClassInfo info = TClassBuilder<TForm>("TForm").Build();
  return info;
}
