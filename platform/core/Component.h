#pragma once
// TComponent: a named object in an ownership tree. An owner frees the
// components it owns; components that refer to others without owning them
// are told when those are freed (FreeNotification / Notification).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Persistent.h"
#include "platform/core/TypeInfo.h"

enum class TComponentStateFlag {
  csLoading,     // created by the form reader; cleared by Loaded
  csReading,     // its properties are being read from a stored form now
  csWriting,     // it is being written to a stored form now
  csDestroying,  // it is being destroyed
  csDesigning,   // it is shown in a form designer: animations and the like are off
};
PUBLISH_ENUM(TComponentStateFlag, "csLoading", "csReading", "csWriting", "csDestroying", "csDesigning");
using TComponentState = TSet<TComponentStateFlag>;

enum class TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  DECLARE_CLASS(TComponent, TPersistent)

  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  // Owned components in the order they were inserted (normally creation order).
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
  // Position in the owner's component list; -1 without an owner.
  int ComponentIndex() const;
  // The owned component with that name (case-insensitive); nullptr when none.
  TComponent* FindComponent(std::string_view AName) const;

  const std::string& Name() const { return FName; }
  // Empty, or a valid identifier unique among the owner's components;
  // raises EComponentError otherwise.
  virtual void SetName(const std::string& NewName);
  int64_t Tag() const { return FTag; }
  void SetTag(int64_t Value) { FTag = Value; }

  TComponentState ComponentState() const { return FComponentState; }
  bool HasState(TComponentStateFlag Flag) const { return FComponentState.Contains(Flag); }
  // Marks this component and everything it owns as shown in a designer.
  void SetDesigning(bool Value);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, last first.
  void DestroyComponents();
  // Sets csDestroying here and on every owned component. Safe to call more than once.
  void Destroying();

  // Asks to be told (Notification with opRemove) when AComponent is freed.
  // Works both ways: AComponent is also told when this one is freed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called once a stored form has been read completely; clears csLoading.
  virtual void Loaded();
  // The components that a stored form writes as children of this one.
  // The base lists the owned components when this is the root being written.
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);
  // The stored form's parent of this component (a control's parent); the
  // reader sets it before the component's properties are read.
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* Value) {}
  virtual bool HasParent() const { return false; }

  // For the form reader and writer only.
  void IncludeState(TComponentStateFlag Flag) { FComponentState.Include(Flag); }
  void ExcludeState(TComponentStateFlag Flag) { FComponentState.Exclude(Flag); }

 protected:
  // AComponent was inserted into or is being removed from the ownership tree
  // or a free-notification link. The base passes the news to every owned
  // component, so that references anywhere under the same owner are cleared.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void BeforeDestruction();

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::string FName;
  int64_t FTag = 0;
  TComponentState FComponentState;
  bool FDestroyed = false;
};
