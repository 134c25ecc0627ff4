/*
 * Implements the component owner tree and the two-way free-notification links. An owner holds its
 * children in FComponents and deletes them when destroyed. The mirrored FFreeNotifies lists let a
 * component learn, through Notification with opRemove, that a component it refers to is going
 * away. Destruction runs once through BeforeDestruction: mark the subtree csDestroying, unlink and
 * notify peers, delete the children, then leave the owner.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info = TClassBuilder<TComponent>("TComponent")
                                     .String("Name", &TComponent::Name, &TComponent::SetName)
                                     .NotStored()
                                     .Int64("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
                                     .Build();
  return info;
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() { BeforeDestruction(); }

void TComponent::BeforeDestruction() {
  // FDestroyed makes any later call do nothing, for example the destructor's call after an earlier
  // explicit one.
  if (FDestroyed) return;
  FDestroyed = true;
  Destroying();
  // Tell everyone who holds a reference to us, and drop our links to them.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& theirs = other->FFreeNotifies;
    // Our entry is erased from the peer's list before its Notification runs, and ours was already
    // popped, so the RemoveFreeNotification inside that call has nothing left to unlink.
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // An empty name never matches, so any number of unnamed children can coexist.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  // Uniqueness is checked only among the owner's components, ignoring case. A rename that changes
  // only case finds this same component and is allowed.
  if (FOwner && !NewName.empty()) {
    TComponent* other = FOwner->FindComponent(NewName);
    if (other && other != this) throw EComponentError("A component named " + NewName + " already exists");
  }
  FName = NewName;
}

void TComponent::SetDesigning(bool Value) {
  if (Value)
    FComponentState.Include(TComponentStateFlag::csDesigning);
  else
    FComponentState.Exclude(TComponentStateFlag::csDesigning);
  // Recurses so that the whole owned subtree ends up in the same designing state.
  for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (!AComponent->FName.empty()) {
    TComponent* other = FindComponent(AComponent->FName);
    // The clash is checked before detaching from the old owner, so a rejected insert leaves the
    // component where it was.
    if (other) throw EComponentError("A component named " + AComponent->FName + " already exists");
  }
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (HasState(TComponentStateFlag::csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // The owner is notified while the component is still in FComponents and its FOwner is still set.
  Notification(AComponent, TOperation::opRemove);
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Detach first so that the child's own destructor does not search for
    // itself in our list, and so that a throwing destructor cannot loop.
    FComponents.pop_back();
    c->FOwner = nullptr;
    Notification(c, TOperation::opRemove);
    delete c;
  }
}

void TComponent::Destroying() {
  // The flag stops the walk at a subtree that is already marked.
  if (HasState(TComponentStateFlag::csDestroying)) return;
  FComponentState.Include(TComponentStateFlag::csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& theirs = AComponent->FFreeNotifies;
  // Links are kept both ways and without duplicates, so destroying either side reaches the other.
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  auto& theirs = AComponent->FFreeNotifies;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Loaded() { FComponentState.Exclude(TComponentStateFlag::csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Only the root that was asked for yields children, and only those for which HasParent is false.
  if (Root != this) return;
  for (TComponent* c : FComponents)
    if (!c->HasParent()) Proc(c);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Walk by index from the end, re-checking the bound: a handler may free
  // owned components while we are here.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    // If a handler freed several children, i can exceed the new count; such an index is skipped
    // rather than read.
    if (i >= ComponentCount()) continue;
    TComponent* c = FComponents[static_cast<size_t>(i)];
    // The change is passed down to every owned component except the one it concerns.
    if (c != AComponent) c->Notification(AComponent, Operation);
  }
}
