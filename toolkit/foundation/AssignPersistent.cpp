/*
 * Registers class information for TMPersistent and TAssignPersistent and implements
 * property-by-property assignment: Assign passes a TAssignPersistent source to
 * AssignPublishedProperties, which reads each non-event published property and writes it through
 * the destination's setter.
 */
#include "toolkit/foundation/AssignPersistent.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Properties.h"

const TClassInfo& TMPersistent::StaticClass() {
  static const TClassInfo info = TClassBuilder<TMPersistent>("TMPersistent").Build();
  return info;
}

const TClassInfo& TAssignPersistent::StaticClass() {
  static const TClassInfo info = TClassBuilder<TAssignPersistent>("TAssignPersistent").Build();
  return info;
}

void AssignPublishedProperties(TPersistent& Dest, const TPersistent& Source, bool OnlyShared) {
  for (const TPropInfo* p : Source.ClassType().Properties()) {
    if (p->Kind == TPropertyKind::Event) continue;
    if (OnlyShared && !HasPublishedProperty(&Dest, p->Name)) continue;
    SetPropValue(Dest, p->Name, GetPropValue(Source, *p));
  }
}

void TAssignPersistent::Assign(const TPersistent* Source) {
  // Any other source, including null, goes to TPersistent's Assign.
  if (auto* src = dynamic_cast<const TAssignPersistent*>(Source)) {
    AssignPublishedProperties(*this, *src, false);
    return;
  }
  TPersistent::Assign(Source);
}
