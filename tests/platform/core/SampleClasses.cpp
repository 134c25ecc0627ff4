/*
 * Builds the published class descriptions of the sample font, component, container and item, and
 * implements the component behaviour that the tests observe. Each StaticClass builds its
 * TClassInfo once, in a function-local static, and returns that same object on every later call. A
 * component and its TSampleContainer parent point at each other: the child's FParent and the
 * container's FChildren are changed together by SetParentComponent, LeaveParent and the
 * container's destructor. Buddy links are cleared through free notifications, and the static Trace
 * hook reports parenting and loading as they happen.
 */
#include "SampleClasses.h"

#include <algorithm>
#include <iterator>

#include "platform/core/ClassBuilder.h"
#include "platform/core/ColorIdents.h"
#include "platform/core/Stream.h"

const TClassInfo& TSampleFont::StaticClass() {
  // The trailing 10 given to Integer equals FSize's initial value in the header.
  static const TClassInfo info = TClassBuilder<TSampleFont>("TSampleFont")
                                     .String("Name", &TSampleFont::Name, &TSampleFont::SetName)
                                     .Integer("Size", &TSampleFont::Size, &TSampleFont::SetSize, 10)
                                     .Build();
  return info;
}

// Copies the fields directly rather than through SetName and SetSize, so an Assign adds nothing to
// Log; a null or non-font source is handed to the base class instead.
void TSampleFont::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TSampleFont*>(Source)) {
    FName = f->FName;
    FSize = f->FSize;
    return;
  }
  TPersistent::Assign(Source);
}

const TClassInfo& TSampleComponent::StaticClass() {
  // ReadOnlyValue is given a null setter, so it has no write path, and the events and the two
  // handler methods are registered by name so that a stored value such as HandleClick can be bound
  // to OnClick.
  static const TClassInfo info =
      TClassBuilder<TSampleComponent>("TSampleComponent")
          .Integer("Count", &TSampleComponent::Count, &TSampleComponent::SetCount, 0)
          .Int64("Big", &TSampleComponent::Big, &TSampleComponent::SetBig, 0)
          .Float("Ratio", &TSampleComponent::Ratio, &TSampleComponent::SetRatio)
          .Boolean("Active", &TSampleComponent::Active, &TSampleComponent::SetActive, false)
          .String("Caption", &TSampleComponent::Caption, &TSampleComponent::SetCaption)
          .Enum<TSampleShape>("Shape", &TSampleComponent::Shape, &TSampleComponent::SetShape, TSampleShape::Circle)
          .Set<TSampleShape>("Shapes", &TSampleComponent::Shapes, &TSampleComponent::SetShapes, TSampleShapes{})
          .Color("Color", &TSampleComponent::Color, &TSampleComponent::SetColor, 0)
          .Object("Font", &TSampleComponent::Font, &TSampleComponent::SetFont)
          .Component("Buddy", &TSampleComponent::Buddy, &TSampleComponent::SetBuddy)
          .Integer("ReadOnlyValue", &TSampleComponent::ReadOnlyValue, nullptr)
          .Event("OnClick", &TSampleComponent::OnClick)
          .Event("OnValue", &TSampleComponent::OnValue)
          .Method("HandleClick", &TSampleComponent::HandleClick)
          .Method("HandleValue", &TSampleComponent::HandleValue)
          .Build();
  return info;
}

const TClassInfo& TSampleContainer::StaticClass() {
  static const TClassInfo info = TClassBuilder<TSampleContainer>("TSampleContainer")
                                     .Object("Items", &TSampleContainer::Items, &TSampleContainer::SetItems)
                                     .Build();
  return info;
}

const TClassInfo& TSampleItem::StaticClass() {
  static const TClassInfo info = TClassBuilder<TSampleItem>("TSampleItem")
                                     .String("Caption", &TSampleItem::Caption, &TSampleItem::SetCaption)
                                     .Integer("Value", &TSampleItem::Value, &TSampleItem::SetValue, 0)
                                     .Component("Target", &TSampleItem::Target, &TSampleItem::SetTarget)
                                     .Build();
  return info;
}

// The font is created here and owned by the component; Live counts every constructed component,
// including containers.
TSampleComponent::TSampleComponent(TComponent* AOwner) : TComponent(AOwner), FFont(new TSampleFont) { ++Live; }

TSampleComponent::~TSampleComponent() {
  // Leaves the parent before anything is freed, so a container's FChildren never holds a destroyed
  // component.
  LeaveParent();
  delete FFont;
  --Live;
}

TComponent* TSampleComponent::GetParentComponent() const { return FParent; }

// Does nothing for an unplaced component; erase-remove takes out every entry equal to this from
// the parent's list.
void TSampleComponent::LeaveParent() {
  if (!FParent) return;
  auto& siblings = FParent->FChildren;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  FParent = nullptr;
}

void TSampleComponent::SetParentComponent(TComponent* Value) {
  // Only containers take children; anything else leaves the component unplaced.
  auto* parent = dynamic_cast<TSampleContainer*>(Value);
  // Setting the same parent again returns before LeaveParent and Trace, so FChildren gets no
  // duplicate entry and no extra trace is seen.
  if (parent == FParent) return;
  // The old parent must drop this component before the new one is recorded, or it would keep a
  // stale pointer in its list.
  LeaveParent();
  FParent = parent;
  if (FParent) FParent->FChildren.push_back(this);
  // Also traced when Value is not a container, since the component has then left any parent it
  // had.
  if (Trace) Trace(*this, "Parent");
}

TSampleContainer::TSampleContainer(TComponent* AOwner)
    : TSampleComponent(AOwner), FItems(TCollection::Of<TSampleItem>(this)) {}

TSampleContainer::~TSampleContainer() {
  // Children are not deleted here; clearing their FParent makes their later LeaveParent a no-op
  // instead of touching this freed container's list.
  for (TSampleComponent* child : FChildren) child->FParent = nullptr;
  delete FItems;
}

// Lists its placed children first, then whatever the base class adds for Root.
void TSampleContainer::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TSampleComponent* child : FChildren) Proc(child);
  TSampleComponent::GetChildren(Proc, Root);
}

void RegisterSampleColorIdents() {
  static const TIdentMapEntry names[] = {
      {0x0000FF, "clRed"},
      {static_cast<int32_t>(0xFF00000Fu), "clBtnFace"},
  };
  // The comma expression registers the names during the first call only; the static bool makes
  // later calls do nothing.
  static const bool registered = (RegisterColorIdents(names, std::size(names)), true);
  (void)registered;
}

void TSampleComponent::SetBuddy(TSampleComponent* V) {
  // The old buddy stops notifying this component before the link moves, so its later removal
  // cannot clear the new FBuddy.
  if (FBuddy) FBuddy->RemoveFreeNotification(this);
  FBuddy = V;
  if (FBuddy) FBuddy->FreeNotification(this);
}

void TSampleComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Runs after the base handling; clearing FBuddy when it is removed keeps Buddy() from returning
  // a dangling pointer.
  if (Operation == TOperation::opRemove && AComponent == FBuddy) FBuddy = nullptr;
}

void TSampleComponent::DefineProperties(TFiler& Filer) {
  // Writes Blob as the binary property "Data"; the last argument is true only when Blob holds
  // bytes.
  Filer.DefineBinaryProperty(
      "Data",
      [this](TStream& S) {
        // The reader takes the stream's whole Size as the length of the data, replacing whatever
        // Blob held before.
        Blob.resize(static_cast<size_t>(S.Size()));
        S.ReadBuffer(Blob.data(), Blob.size());
      },
      [this](TStream& S) { S.WriteBuffer(Blob.data(), Blob.size()); }, !Blob.empty());
}

void TSampleComponent::Loaded() {
  // Captured before TComponent::Loaded runs, so it shows the loading state as Loaded was entered.
  WasLoadingWhenLoaded = HasState(TComponentStateFlag::csLoading);
  ++LoadedCalls;
  if (Trace) Trace(*this, "Loaded");
  TComponent::Loaded();
}
