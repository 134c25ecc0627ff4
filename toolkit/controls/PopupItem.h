#pragma once
// FXPopupItem: an entry of a popup menu at any depth: a command, a check or
// radio item, a separator ("-"), or, with children, a sub-menu.

#include "toolkit/controls/PopupComponent.h"

class FXPopupItem : public FXPopupComponent {
  DECLARE_CLASS(FXPopupItem, FXPopupComponent)

  explicit FXPopupItem(TComponent* AOwner) : FXPopupComponent(AOwner) {}

  // The item's position among its parent's children; -1 when its owner is
  // not a node of a menu.
  int MenuIndex() const;
};
