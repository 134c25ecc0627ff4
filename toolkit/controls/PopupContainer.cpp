/*
 * Implements the node shared by a popup menu and its items. The constructor builds the owned icon
 * and child list. The destructor takes the node out of its owning node's child list before freeing
 * its own children. SetChecked keeps a run of radio items exclusive by walking the parent's list.
 * Saving and loading go through the platform's component writer and reader, and FXPopupItems
 * stores the children inside that stream.
 */
#include "toolkit/controls/PopupContainer.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/framework/IconSelect.h"

const TClassInfo& FXPopupContainer::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPopupContainer>("FXPopupContainer").Build();
  return info;
}

FXPopupContainer::FXPopupContainer(TComponent* AOwner)
    : FXComponent(AOwner), FImage(std::make_unique<FXIconSelect>(this)), FItems(std::make_unique<FXPopupItems>(this)) {
  // FRadioItem is still false here, so this only stores false and never looks at siblings.
  SetChecked(false);
  FText = Name();
}

FXPopupContainer::~FXPopupContainer() {
  // A child freed by the program leaves its parent's list, so that the
  // parent never frees it a second time.
  if (auto* parent = dynamic_cast<FXPopupContainer*>(Owner())) {
    std::vector<FXPopupItem*>& siblings = parent->FItems->FItems;
    std::erase_if(siblings, [this](FXPopupItem* Item) { return static_cast<FXPopupContainer*>(Item) == this; });
  }
  // This node has already left its parent's list, so each child freed here finds only this node's
  // list, which Clear empties first.
  FItems->Clear(true);
}

void FXPopupContainer::SetImage(const FXIconSelect* Value) { FImage->Assign(Value); }

void FXPopupContainer::SetIsSeparator(bool Value) {
  if (Value) FText = "-";
}

void FXPopupContainer::SetChecked(bool Value) {
  FChecked = Value;
  auto* parent = dynamic_cast<FXPopupContainer*>(Owner());
  if (!FRadioItem || !parent) return;
  // The radio group is the run of adjacent radio items around this one;
  // the others in it are unchecked, quietly.
  const std::vector<FXPopupItem*>& siblings = parent->FItems->FItems;
  const auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [this](FXPopupItem* Item) { return static_cast<FXPopupContainer*>(Item) == this; });
  if (found == siblings.end()) return;
  // Example: siblings [A radio, B plain, C radio (this), D radio, E plain, F radio]; at is 2, the
  // upward walk stops at B, D is unchecked, and the walk stops at E, so A and F keep their state.
  // This runs for false as well as true, and no OnCheck fires.
  const int at = static_cast<int>(found - siblings.begin());
  for (int i = at - 1; i >= 0 && siblings[static_cast<size_t>(i)]->FRadioItem; --i)
    siblings[static_cast<size_t>(i)]->FChecked = false;
  for (size_t i = static_cast<size_t>(at) + 1; i < siblings.size() && siblings[i]->FRadioItem; ++i)
    siblings[i]->FChecked = false;
}

int FXPopupContainer::GetMenuItemCount() const { return FItems->Count(); }

// Out of range gives nullptr, as FXPopupItems::Item does.
FXPopupItem* FXPopupContainer::GetMenuItem(int Index) const { return FItems->Item(Index); }

// Children are not written as components of their own; they go inside the child list's "Item"
// property.
void FXPopupContainer::SaveToStream(TStream& AStream) { WriteComponent(AStream, this); }

void FXPopupContainer::LoadFromStream(TStream& AStream) { ReadComponent(AStream, this); }
