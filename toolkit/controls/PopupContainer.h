#pragma once
// FXPopupContainer: what every node of a popup menu's tree holds, the menu
// itself and each of its items at any depth: the caption, the check state,
// an icon, the shortcut text, the events and the node's children. It owns
// its icon, its child list and its children, and streams its children in
// the list's binary "Item" property.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Events.h"
#include "platform/core/Types.h"
#include "toolkit/foundation/FXComponent.h"

class FXIconSelect;
class FXPopupItem;
class FXPopupItems;
class TStream;

class FXPopupContainer : public FXComponent {
  DECLARE_CLASS(FXPopupContainer, FXComponent)

  // Enabled, visible and unchecked, with no children and no icon; the
  // caption is the component's name.
  explicit FXPopupContainer(TComponent* AOwner);
  // Frees the icon and every child once. A child freed on its own leaves
  // its parent's list first.
  ~FXPopupContainer() override;

  // The caption; "-" makes the item a separator.
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  // Stored for the program; the menu does not show it.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // A click toggles Checked.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool Checked() const { return FChecked; }
  // Stores the value; a radio item then unchecks the radio items next to
  // it (the run of adjacent radio items above and below), without events.
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // Drawn in bold.
  bool IsDefault() const { return FDefault; }
  void SetIsDefault(bool Value) { FDefault = Value; }
  // A member of the radio group formed by a run of adjacent radio items.
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value) { FRadioItem = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // The shortcut shown at the right; for display only.
  const std::string& ShortCut() const { return FShortCut; }
  void SetShortCut(const std::string& Value) { FShortCut = Value; }
  // The optional icon (shown when enabled); owned, never null.
  FXIconSelect* Image() const { return FImage.get(); }
  void SetImage(const FXIconSelect* Value);
  // The children; owned, never null.
  FXPopupItems* Items() const { return FItems.get(); }

  // Whether the caption makes this a separator. Writing true makes it one;
  // writing false changes nothing.
  bool IsSeparator() const { return FText == "-"; }
  void SetIsSeparator(bool Value);

  int GetMenuItemCount() const;
  FXPopupItem* GetMenuItem(int Index) const;
  FXPopupItem* MenuItems(int Index) const { return GetMenuItem(Index); }

  // Where the item lies in its parent's popup window, as the last layout
  // found it; empty when it takes no room.
  const TRect& Bounds() const { return FBounds; }

  // Writes the node as a complete component stream, its children included.
  void SaveToStream(TStream& AStream);
  // Reads a stream SaveToStream wrote into this node.
  void LoadFromStream(TStream& AStream);

  // The children travel in the child list's "Item" property, not as
  // components of their own: the node lists none.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override {}

  TNotifyEvent OnClick;
  TNotifyEvent OnHover;
  TNotifyEvent OnCheck;

 protected:
  friend class FXPopupComponent;
  friend class FXPopupItems;

  std::string FText;
  std::string FHint;
  bool FAutoCheck = false;
  bool FChecked = false;
  bool FEnabled = true;
  bool FDefault = false;
  bool FRadioItem = false;
  bool FVisible = true;
  std::unique_ptr<FXIconSelect> FImage;
  std::unique_ptr<FXPopupItems> FItems;
  std::string FShortCut;
  TRect FBounds;
};
