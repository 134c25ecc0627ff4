#pragma once
// Small classes with one published property of every kind, shared by the
// core's tests of properties and streaming.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Filer.h"

enum class TSampleShape { Circle, Square, Triangle };
PUBLISH_ENUM(TSampleShape, "Circle", "Square", "Triangle");
using TSampleShapes = TSet<TSampleShape>;

// A sub-object that records every setter call, so tests can see order.
class TSampleFont : public TPersistent {
  DECLARE_CLASS(TSampleFont, TPersistent)
  std::string Name() const { return FName; }
  void SetName(const std::string& V) { FName = V; Log.push_back("Name"); }
  int Size() const { return FSize; }
  void SetSize(int V) { FSize = V; Log.push_back("Size"); }
  void Assign(const TPersistent* Source) override;
  std::vector<std::string> Log;

 private:
  std::string FName = "Sans";
  int FSize = 10;
};

class TSampleContainer;

class TSampleComponent : public TComponent {
  DECLARE_CLASS(TSampleComponent, TComponent)
  explicit TSampleComponent(TComponent* AOwner);
  ~TSampleComponent() override;

  // How many sample components exist, so that tests can see leaks and
  // half-built forms.
  static inline int Live = 0;
  // When set, called with the component and "Caption", "Parent" or "Loaded"
  // as SetCaption, SetParentComponent and Loaded run, so that tests can see
  // the order of reading and the state at each step.
  static inline std::function<void(TSampleComponent&, std::string_view)> Trace;

  int Count() const { return FCount; }
  void SetCount(int V) { FCount = V; }
  int64_t Big() const { return FBig; }
  void SetBig(int64_t V) { FBig = V; }
  double Ratio() const { return FRatio; }
  void SetRatio(double V) { FRatio = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V) { FActive = V; }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& V) {
    FCaption = V;
    if (Trace) Trace(*this, "Caption");
  }
  TSampleShape Shape() const { return FShape; }
  void SetShape(TSampleShape V) { FShape = V; }
  TSampleShapes Shapes() const { return FShapes; }
  void SetShapes(TSampleShapes V) { FShapes = V; }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t V) { FColor = V; }
  TSampleFont* Font() const { return FFont; }
  void SetFont(TSampleFont* V) { FFont->Assign(V); }
  TSampleComponent* Buddy() const { return FBuddy; }
  void SetBuddy(TSampleComponent* V);
  int ReadOnlyValue() const { return 42; }

  TNotifyEvent OnClick;
  TEvent<void(TObject*, int)> OnValue;

  void DefineProperties(TFiler& Filer) override;
  std::vector<uint8_t> Blob;  // stored as the binary property "Data"
  int LoadedCalls = 0;
  bool WasLoadingWhenLoaded = false;
  void Loaded() override;

  // A sample component can be placed inside a TSampleContainer.
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() const override { return FParent != nullptr; }
  TSampleContainer* Parent() const { return FParent; }

  // Published methods, for event binding.
  void HandleClick(TObject* Sender) { ++Clicks; }
  void HandleValue(TObject* Sender, int V) { LastValue = V; }
  int Clicks = 0;
  int LastValue = 0;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int FCount = 0;
  int64_t FBig = 0;
  double FRatio = 0;
  bool FActive = false;
  std::string FCaption;
  TSampleShape FShape = TSampleShape::Circle;
  TSampleShapes FShapes;
  int32_t FColor = 0;
  TSampleFont* FFont;
  TSampleComponent* FBuddy = nullptr;
  TSampleContainer* FParent = nullptr;
  friend class TSampleContainer;
  void LeaveParent();
};

// An entry of TSampleContainer's Items collection.
class TSampleItem : public TCollectionItem {
  DECLARE_CLASS(TSampleItem, TCollectionItem)
  explicit TSampleItem(TCollection* ACollection) : TCollectionItem(ACollection) { ++Live; }
  ~TSampleItem() override { --Live; }
  static inline int Live = 0;

  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  int Value() const { return FValue; }
  void SetValue(int V) { FValue = V; }
  TSampleComponent* Target() const { return FTarget.Get(); }
  void SetTarget(TSampleComponent* V) { FTarget = V; }

 private:
  std::string FCaption;
  int FValue = 0;
  TObjectRef<TSampleComponent> FTarget;
};

// A component that can be the parent of others in a stored form, and that
// publishes a collection.
class TSampleContainer : public TSampleComponent {
  DECLARE_CLASS(TSampleContainer, TSampleComponent)
  explicit TSampleContainer(TComponent* AOwner);
  ~TSampleContainer() override;

  TCollection* Items() const { return FItems; }
  void SetItems(TCollection* V) { FItems->Assign(V); }

  // The components placed inside this one, in placing order.
  const std::vector<TSampleComponent*>& Children() const { return FChildren; }
  // Its children first, then (as the root) what it owns that has no parent.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 private:
  friend class TSampleComponent;
  TCollection* FItems;
  std::vector<TSampleComponent*> FChildren;
};

// Registers names for a few colours, as the graphics layer does for all of
// them (the core's tests do not link it).
void RegisterSampleColorIdents();
