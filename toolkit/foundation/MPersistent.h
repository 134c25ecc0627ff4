#pragma once
// TMPersistent: a persistent sub-object that knows the object it belongs to
// (normally the control that publishes it), for change notifications.

#include "platform/core/Persistent.h"

class TMPersistent : public TPersistent {
  DECLARE_CLASS(TMPersistent, TPersistent)

  explicit TMPersistent(TPersistent* AOwner = nullptr) : Owner(AOwner) {}
  TPersistent* GetOwner() const override { return Owner; }

  // A plain back-reference; the owner creates and frees this object.
  TPersistent* Owner;
};
