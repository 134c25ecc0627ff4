#pragma once
// FXPopupComponent: a node of a popup menu's tree that can show its
// children in a popup window of its own: the menu itself and every item
// with children. The window is created at the node's first opening and
// kept, hidden, for later ones. The node lays its children out and paints
// them into the window's backdrop, animates the window's opening, and
// follows the mouse and the keyboard over it.

#include <memory>

#include "platform/core/Object.h"
#include "platform/ui/ControlTypes.h"
#include "toolkit/controls/PopupContainer.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"

class FXBufferGraphicControl;
class FXColorSet;
class FXColorSets;
class FXPopupMenu;
class FXPopupWindow;
class TCanvas;
class TIntAni;

class FXPopupComponent : public FXPopupContainer, public FXControl {
  DECLARE_CLASS(FXPopupComponent, FXPopupContainer)

  // Border and rounded corners on, blur on. A node owned by a menu takes
  // the menu's animation and custom colours.
  explicit FXPopupComponent(TComponent* AOwner);
  ~FXPopupComponent() override;

  FXAnimateSelection AnimationType() const { return FAnimType; }
  void SetAnimationType(FXAnimateSelection Value) { FAnimType = Value; }
  // The designer's colours, used instead of the theme's while enabled; owned.
  FXColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXColorSets* Value);
  // The colours in force.
  const FXColorSet& DrawColors() const { return *FDrawColors; }
  // No blurred backdrop: the plain background.
  bool FlatMenu() const { return FFlatMenu; }
  void SetFlatMenu(bool Value) { FFlatMenu = Value; }
  // Rounded corners (and the outline).
  bool EnableRadius() const { return FEnableRadius; }
  void SetEnableRadius(bool Value) { FEnableRadius = Value; }
  // The accent outline.
  bool EnableBorder() const { return FEnableBorder; }
  void SetEnableBorder(bool Value) { FEnableBorder = Value; }

  // The node's window once created (null before the first opening and
  // after CloseMenu(true)), and whether it is shown.
  FXPopupWindow* Window() const { return FForm.get(); }
  bool MenuOpen() const;
  // The highlighted child, -1 for none.
  int HoverOver() const { return FHoverOver; }
  // The window's full size, as the last layout found it.
  int NormalWidth() const { return FNormalWidth; }
  int NormalHeight() const { return FNormalHeight; }
  // Where the window was last asked to open (screen pixels).
  TPoint DropPoint() const { return FDropPoint; }
  // The node whose window opened this one (null for the menu), and the menu.
  FXPopupComponent* ParentPopup() const { return FParentPopup.Get(); }
  FXPopupMenu* ParentMenu() const { return FParentMenu; }
  // The last opening animation, while the node keeps it.
  TIntAni* Animation() const { return FAnim.get(); }

  // With FreeMem the window is destroyed; otherwise a shown window is hidden.
  void CloseMenu(bool FreeMem);
  // Closes this node's window, then its parent's, and so on up to the menu.
  void CloseWindowsBackwards();
  // Closes this node's window when CloseSelf, then the open sub-menu below
  // it, and so on down the chain.
  void CloseWindowsForward(bool CloseSelf);

  // FXControl.
  bool IsContainer() override { return true; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override;

 protected:
  friend class FXPopupMenu;

  // Opens the node's window at Point (screen pixels).
  void ShowAt(TPoint Point);
  // Lays the children out and paints them into the backdrop's buffer.
  void PaintItems(TCanvas& Canvas, int Width);
  // A click (or Enter) on the child at Index.
  void ExecuteItem(int Index);
  // Opens the sub-menu of the child at Index, beside this window.
  void OpenSubmenu(int Index);
  // The node's window got the keyboard (the user is at it now): its open
  // sub-menus close.
  void WindowActivated();
  // A key typed while this node's window has the keyboard.
  void KeyDown(TKey Key, TShiftState Shift);

 private:
  void CreateWindow();
  // The backdrop's own colours follow the theme (its UpdateTheme).
  void RethemeBackdrop();
  void WindowShown();
  void FitToScreen();
  void StartOpenAnimation();
  void Repaint();
  // A length of the layout, given at 96 dpi, at the resolution of the
  // monitor the window is on.
  int Scaled(int Value) const;
  // The next child from Index in Direction the keyboard may highlight, or
  // Index when there is none.
  int NextSelectable(int Index, int Direction) const;
  FXPopupComponent* ChildNode(int Index) const;

  void BackdropMouseEnter();
  void BackdropMouseDown();
  void BackdropMouseMove(int X, int Y);
  void BackdropMouseUp();

  std::unique_ptr<TIntAni> FAnim;
  FXAnimateSelection FAnimType = FXAnimateSelection::Linear;
  TObjectRef<FXPopupComponent> FParentPopup;
  FXPopupMenu* FParentMenu = nullptr;
  int FNormalHeight = 0;
  int FNormalWidth = 0;
  TPoint FDropPoint;
  std::unique_ptr<FXPopupWindow> FForm;
  FXBufferGraphicControl* FGlassBlur = nullptr;
  // The theme changed while the window was hidden: the backdrop follows
  // when it opens next.
  bool FBackdropStale = false;
  std::unique_ptr<FXColorSets> FCustomColors;
  std::unique_ptr<FXColorSet> FDrawColors;
  int FHoverOver = 0;
  bool FItemPressed = false;
  // The mouse has moved over the window since it opened or the mouse entered it.
  bool FMouseSeen = false;
  bool FFlatMenu = false;
  bool FEnableRadius = true;
  bool FEnableBorder = true;
};
