#include "SampleClasses.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Stream.h"

const TClassInfo& TSampleFont::StaticClass() {
  static const TClassInfo info = TClassBuilder<TSampleFont>("TSampleFont")
                                     .String("Name", &TSampleFont::Name, &TSampleFont::SetName)
                                     .Integer("Size", &TSampleFont::Size, &TSampleFont::SetSize, 10)
                                     .Build();
  return info;
}

void TSampleFont::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TSampleFont*>(Source)) {
    FName = f->FName;
    FSize = f->FSize;
    return;
  }
  TPersistent::Assign(Source);
}

const TClassInfo& TSampleComponent::StaticClass() {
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
  static const TClassInfo info = TClassBuilder<TSampleContainer>("TSampleContainer").Build();
  return info;
}

TSampleComponent::TSampleComponent(TComponent* AOwner) : TComponent(AOwner), FFont(new TSampleFont) {}

TSampleComponent::~TSampleComponent() { delete FFont; }

void TSampleComponent::SetBuddy(TSampleComponent* V) {
  if (FBuddy) FBuddy->RemoveFreeNotification(this);
  FBuddy = V;
  if (FBuddy) FBuddy->FreeNotification(this);
}

void TSampleComponent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FBuddy) FBuddy = nullptr;
}

void TSampleComponent::DefineProperties(TFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Data",
      [this](TStream& S) {
        Blob.resize(static_cast<size_t>(S.Size()));
        S.ReadBuffer(Blob.data(), Blob.size());
      },
      [this](TStream& S) { S.WriteBuffer(Blob.data(), Blob.size()); }, !Blob.empty());
}

void TSampleComponent::Loaded() {
  WasLoadingWhenLoaded = HasState(TComponentStateFlag::csLoading);
  ++LoadedCalls;
  TComponent::Loaded();
}
