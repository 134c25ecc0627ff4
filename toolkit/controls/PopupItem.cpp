/*
 * Registers the published properties, the defaults and the events of a popup menu entry, and works
 * out its position among its parent's children.
 */
#include "toolkit/controls/PopupItem.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/framework/IconSelect.h"

const TClassInfo& FXPopupItem::StaticClass() {
  using Notify = void(TObject*);
  // Items has no setter, so the existing owned list is filled in place. IsSeparator follows from
  // Text and MenuIndex from the position in the list, so both are NotStored. The Enabled and
  // Visible defaults of true match the constructor.
  static const TClassInfo info = TClassBuilder<FXPopupItem>("FXPopupItem")
                                     .String("Text", &FXPopupItem::Text, &FXPopupItem::SetText)
                                     .String("Hint", &FXPopupItem::Hint, &FXPopupItem::SetHint)
                                     .Object("Image", &FXPopupItem::Image, &FXPopupItem::SetImage)
                                     .String("Shortcut", &FXPopupItem::ShortCut, &FXPopupItem::SetShortCut)
                                     .Boolean("Enabled", &FXPopupItem::Enabled, &FXPopupItem::SetEnabled, true)
                                     .Boolean("Checked", &FXPopupItem::Checked, &FXPopupItem::SetChecked, false)
                                     .Boolean("AutoCheck", &FXPopupItem::AutoCheck, &FXPopupItem::SetAutoCheck, false)
                                     .Boolean("RadioItem", &FXPopupItem::RadioItem, &FXPopupItem::SetRadioItem, false)
                                     .Boolean("IsDefault", &FXPopupItem::IsDefault, &FXPopupItem::SetIsDefault, false)
                                     .Boolean("Visible", &FXPopupItem::Visible, &FXPopupItem::SetVisible, true)
                                     .Object("Items", &FXPopupItem::Items, nullptr)
                                     .Boolean("IsSeparator", &FXPopupItem::IsSeparator, &FXPopupItem::SetIsSeparator)
                                     .NotStored()
                                     .Integer("MenuIndex", &FXPopupItem::MenuIndex, nullptr)
                                     .NotStored()
                                     .Event<Notify>("OnClick", &FXPopupItem::OnClick)
                                     .Event<Notify>("OnHover", &FXPopupItem::OnHover)
                                     .Event<Notify>("OnCheck", &FXPopupItem::OnCheck)
                                     .Build();
  return info;
}

int FXPopupItem::MenuIndex() const {
  // An owner that is not a menu node fails the cast and gives -1. So does an item that was created
  // with a node as owner but never added to its list.
  auto* parent = dynamic_cast<FXPopupContainer*>(Owner());
  return parent ? parent->Items()->IndexOfItem(this) : -1;
}
