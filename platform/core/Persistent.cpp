/*
 * Gives TObject and TPersistent their class tables and the default copy protocol, in which Assign
 * hands the work to the source's AssignTo.
 */
#include "platform/core/Persistent.h"

#include <string>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info = TClassBuilder<TObject>("TObject").Build();
  return info;
}

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo info = TClassBuilder<TPersistent>("TPersistent").Build();
  return info;
}

// Succeeds only when a class overrides Assign or the source's class overrides AssignTo; a null
// Source always throws.
void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + std::string(ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EConvertError("Cannot assign a " + std::string(ClassName()) + " to a " + std::string(Dest->ClassName()));
}
