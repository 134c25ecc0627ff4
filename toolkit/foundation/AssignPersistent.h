#pragma once
// TAssignPersistent: a sub-object whose Assign copies every published
// property (except events) by name, in name order, through the setters.

#include "toolkit/foundation/MPersistent.h"

class TAssignPersistent : public TMPersistent {
  DECLARE_CLASS(TAssignPersistent, TMPersistent)

  using TMPersistent::TMPersistent;
  // From another TAssignPersistent: every published property of Source
  // except events, sorted by name, written under the same name. Both sides
  // are expected to be of the same class. Anything else: TPersistent's Assign.
  void Assign(const TPersistent* Source) override;
};

// Copies Source's published properties (except events) into Dest in name
// order through Dest's setters. With OnlyShared, names Dest does not publish
// are skipped; without it such a name raises EPropertyError.
void AssignPublishedProperties(TPersistent& Dest, const TPersistent& Source, bool OnlyShared);
