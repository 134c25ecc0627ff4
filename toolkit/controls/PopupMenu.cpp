#include "toolkit/controls/PopupMenu.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/ui/Screen.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/theme/ColorSets.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXPopupMenu::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXPopupMenu>("FXPopupMenu")
          .Object("CustomColors", &FXPopupMenu::CustomColors, &FXPopupMenu::SetCustomColors)
          .Boolean("FlatMenu", &FXPopupMenu::FlatMenu, &FXPopupMenu::SetFlatMenu, false)
          .Enum<FXAnimateSelection>("AnimationType", &FXPopupMenu::AnimationType, &FXPopupMenu::SetAnimationType,
                                    FXAnimateSelection::Linear)
          .Boolean("EnableBorder", &FXPopupMenu::EnableBorder, &FXPopupMenu::SetEnableBorder, true)
          .Boolean("EnableRadius", &FXPopupMenu::EnableRadius, &FXPopupMenu::SetEnableRadius, true)
          .Object("Items", &FXPopupMenu::Items, nullptr)
          .Event<void(TObject*)>("OnPopup", &FXPopupMenu::OnPopup)
          .Event<void(TObject*, bool&, TPoint)>("OnBeforePopup", &FXPopupMenu::OnBeforePopup)
          .Event<void(TObject*, FXPopupComponent*, int)>("OnItemClick", &FXPopupMenu::OnItemClick)
          .Boolean("CloseOnCheck", &FXPopupMenu::CloseOnCheck, &FXPopupMenu::SetCloseOnCheck, false)
          .Boolean("CloseOnExecute", &FXPopupMenu::CloseOnExecute, &FXPopupMenu::SetCloseOnExecute, true)
          .Boolean("CloseOnNoExecuteClick", &FXPopupMenu::CloseOnNoExecuteClick, &FXPopupMenu::SetCloseOnNoExecuteClick,
                   true)
          .Build();
  return info;
}

FXPopupMenu::FXPopupMenu(TComponent* AOwner) : FXPopupComponent(AOwner) {
  FAnimType = FXAnimateSelection::Linear;
  FParentMenu = this;
  UpdateTheme(false);
  // Decision of this program: a menu follows the theme whoever owns it. A
  // window passes the theme's changes on only to what it owns itself, and
  // a menu owned by a panel, a row or the program would otherwise keep the
  // colours of the theme it was first opened in.
  FollowTheme(this);
}

FXPopupMenu::~FXPopupMenu() {
  StopFollowingTheme(this);
  EndPopupSession(this);
}

void FXPopupMenu::Popup(int X, int Y) { PopupAtPoint({X, Y}); }

void FXPopupMenu::PopupAtCursor() { PopupAtPoint(Screen().CursorPos()); }

void FXPopupMenu::PopupAtPoint(const TPoint& Point) {
  bool canPopup = true;
  TGuard guard(this);
  if (OnBeforePopup) OnBeforePopup(this, canPopup, Point);
  if (guard.Gone() || !canPopup) return;
  // The menu holds the keyboard and closes on a press elsewhere; another
  // popup that was open closes now.
  BeginPopupSession(this);
  ShowAt(Point);
  if (guard.Gone()) return;
  if (OnPopup) OnPopup(this);
}

void FXPopupMenu::SetKeyboardNode(FXPopupComponent* Node) {
  if (Node == FKeyNode.Get()) return;
  FKeyNode = Node;
  if (Node) Node->WindowActivated();
}

void FXPopupMenu::NodeClosed(FXPopupComponent* Node) {
  if (Node == this) {
    // The menu's own window is gone: so is every sub-menu, and the menu
    // no longer holds the keyboard.
    FKeyNode = nullptr;
    EndPopupSession(this);
    CloseWindowsForward(false);
    return;
  }
  if (Node != FKeyNode.Get()) return;
  FXPopupComponent* parent = Node->ParentPopup();
  FKeyNode = parent && parent->MenuOpen() ? parent : nullptr;
}

bool FXPopupMenu::PopupOwnsForm(const TCustomForm* Form) const {
  // Any window of the tree: the menu's and its items' at any depth.
  std::function<bool(const FXPopupComponent&)> owns = [&](const FXPopupComponent& Node) {
    if (Node.Window() && Node.Window() == Form) return true;
    for (int i = 0; i < Node.GetMenuItemCount(); ++i)
      if (owns(*Node.GetMenuItem(i))) return true;
    return false;
  };
  return owns(*this);
}

bool FXPopupMenu::PopupKeyDown(TKey Key, TShiftState Shift) {
  FXPopupComponent* node = FKeyNode.Get();
  if (!node || !node->MenuOpen()) node = MenuOpen() ? this : nullptr;
  if (!node) return false;
  node->KeyDown(Key, Shift);
  return true;
}

void FXPopupMenu::PopupDismissed() { CloseWindowsForward(true); }
