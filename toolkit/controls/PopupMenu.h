#pragma once
// FXPopupMenu: the toolkit's context and drop-down menu, the root of a tree
// of FXPopupItem. Code opens it with Popup, PopupAtCursor or PopupAtPoint;
// a base control opens its PopupMenu on a right-button release, and a
// drop-down button its DropDown below itself. While open it takes the
// keyboard, and a press elsewhere or the program losing the activation
// closes it with all its sub-menus.

#include "platform/core/Events.h"
#include "platform/ui/PopupSession.h"
#include "toolkit/controls/PopupComponent.h"
#include "toolkit/foundation/FXPopupTarget.h"

using TOnBeforePopup = TEvent<void(TObject* Sender, bool& CanPopup, TPoint Point)>;
using TOnItemClick = TEvent<void(TObject* Sender, FXPopupComponent* Item, int Index)>;

class FXPopupMenu : public FXPopupComponent, public FXPopupTarget, private IPopupSession {
  DECLARE_CLASS(FXPopupMenu, FXPopupComponent)

  // Linear opening, closing on a click of an item with a handler and of an
  // item without one, staying open when an item is checked.
  explicit FXPopupMenu(TComponent* AOwner);
  ~FXPopupMenu() override;

  // Which of the root's flags closes the menu after a click: of an item
  // with OnClick, of an AutoCheck item without it, of any other item.
  bool CloseOnExecute() const { return FCloseOnExecute; }
  void SetCloseOnExecute(bool Value) { FCloseOnExecute = Value; }
  bool CloseOnCheck() const { return FCloseOnCheck; }
  void SetCloseOnCheck(bool Value) { FCloseOnCheck = Value; }
  bool CloseOnNoExecuteClick() const { return FCloseOnNoExecuteClick; }
  void SetCloseOnNoExecuteClick(bool Value) { FCloseOnNoExecuteClick = Value; }

  // Opens the menu at (X, Y), at the mouse pointer, or at Point (screen
  // pixels); OnBeforePopup may refuse, OnPopup follows an opening.
  void Popup(int X, int Y);
  void PopupAtCursor();
  void PopupAtPoint(const TPoint& Point) override;

  // The node whose window has the keyboard: the one last opened or last
  // hovered. Null while the menu is closed.
  FXPopupComponent* KeyboardNode() const { return FKeyNode.Get(); }

  TNotifyEvent OnPopup;
  TOnBeforePopup OnBeforePopup;
  TOnItemClick OnItemClick;

 private:
  friend class FXPopupComponent;

  // Node's window took the keyboard, or (null) the menu closed.
  void SetKeyboardNode(FXPopupComponent* Node);
  // Node's window closed: the keyboard goes back to the window that opened
  // it, and the menu's session ends with the menu's own window.
  void NodeClosed(FXPopupComponent* Node);

  // IPopupSession.
  bool PopupOwnsForm(const TCustomForm* Form) const override;
  bool PopupKeyDown(TKey Key, TShiftState Shift) override;
  void PopupDismissed() override;

  bool FCloseOnCheck = false;
  bool FCloseOnExecute = true;
  bool FCloseOnNoExecuteClick = true;
  TObjectRef<FXPopupComponent> FKeyNode;
};
