#pragma once
// FXPersistentColor: the base of every colour set. It knows the control
// that publishes it, asks that control to re-theme itself when a notifying
// property changes, and copies colours between sets by property name.

#include "platform/core/Persistent.h"

class FXPersistentColor : public TPersistent {
  DECLARE_CLASS(FXPersistentColor, TPersistent)

  // A free-standing set: no owner to notify.
  FXPersistentColor() = default;
  // A set published by AOwner. Only the back-reference is stored; the owner
  // still creates and frees the set itself.
  explicit FXPersistentColor(TPersistent* AOwner) : Owner(AOwner) {}

  TPersistent* GetOwner() const override { return Owner; }

  // From any colour set: every published property of Source except events,
  // in name order, is written through this set's setter of the same name;
  // names this set does not publish are skipped. So only the overlap of two
  // classes is copied, and an owned destination is notified once per
  // notifying property. From anything else: TPersistent's conversion error.
  void Assign(const TPersistent* Source) override;

  // The object to notify, normally the control that publishes the set;
  // nullptr for free-standing sets.
  TPersistent* Owner = nullptr;

 protected:
  // For a control's CustomColors: use these colours instead of the theme's.
  // Only the classes that publish Enabled make these two public.
  bool Enabled() const { return FEnable; }
  // Stores and notifies only when the value changes.
  void SetEnabled(bool Value);

  // Asks the owner to re-theme itself (UpdateTheme(true)) when it is a
  // themed control that is not being read from a stored form at the moment.
  void NotifyOwner();

  bool FEnable = false;
};
