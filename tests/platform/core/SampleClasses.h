#pragma once
// Small classes with one published property of every kind, shared by the
// core's tests of properties and streaming.

#include <string>
#include <vector>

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

class TSampleComponent : public TComponent {
  DECLARE_CLASS(TSampleComponent, TComponent)
  explicit TSampleComponent(TComponent* AOwner);
  ~TSampleComponent() override;

  int Count() const { return FCount; }
  void SetCount(int V) { FCount = V; }
  int64_t Big() const { return FBig; }
  void SetBig(int64_t V) { FBig = V; }
  double Ratio() const { return FRatio; }
  void SetRatio(double V) { FRatio = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V) { FActive = V; }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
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
};

// A component that can be the parent of others in a stored form.
class TSampleContainer : public TSampleComponent {
  DECLARE_CLASS(TSampleContainer, TSampleComponent)
  using TSampleComponent::TSampleComponent;
};
