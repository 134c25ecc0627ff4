#pragma once
// TWinControl: a control that holds other controls and can take the
// keyboard focus. It lays its children out (alignment, margins, anchors,
// constraints), keeps them in z-order and in tab order, and receives keys.

#include <functional>
#include <vector>

#include "platform/ui/Control.h"

class TWinControl : public TControl {
  DECLARE_CLASS(TWinControl, TControl)

  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Children in z-order: the first is at the bottom, painted first.
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
  // Whether Control is this control or lies anywhere inside it.
  bool ContainsControl(const TControl* Control) const;
  // The topmost visible child at P (own coordinates), enabled unless
  // AllowDisabled; with Deep the innermost control inside that child.
  // Null when no child is there.
  TControl* ControlAtPos(TPoint P, bool AllowDisabled = false, bool Deep = false) const;

  // Lays out the children now (unless alignment is disabled or the control
  // is loading, in which case it happens when that ends).
  void Realign();
  // Alignment waits while disabled; EnableAlign at the outermost level
  // realigns once.
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }

  // Whether the control, every parent up to its form and the form itself
  // are visible and enabled.
  virtual bool CanFocus() const;
  // Makes the control its form's active control (the one that gets the
  // keys). Ignored for a control that cannot be focused.
  void SetFocus();
  // The active control of an active form.
  bool Focused() const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // The place among the parent's windowed children when Tab moves the
  // focus; setting it renumbers the siblings. -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int Value);
  // This control's windowed children and theirs, in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // The control after (before) Current in the tab order of everything inside
  // this one, wrapping; one that can be focused and, with CheckTabStop, is a
  // tab stop; with CheckParent only siblings of Current. Null when none.
  TWinControl* FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  // Focuses FindNextControl's answer, if any.
  void SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop);

  // Whether the control has become part of a shown form (CreateWnd ran).
  bool HandleAllocated() const { return FHandleAllocated; }
  // Runs CreateWnd now for this control and its windowed children, once.
  void HandleNeeded();

  // Scrolls the content as a window system scrolls a window: the pixels
  // composed for Area (own coordinates) move by (DX, DY) on the form's
  // frame, and so does every child that Moves accepts (every child when
  // Moves is empty), without being composed again. Only the strip of Area
  // that the move uncovers is composed anew, with what the moved children
  // show outside Area and what lies over this control. The children are
  // aligned once, after all have moved.
  void ScrollWindow(int DX, int DY, const TRect& Area, const std::function<bool(const TControl&)>& Moves = {});

  // Paints the control and its children onto Canvas with the control's
  // top-left corner at (X, Y) of the canvas's coordinates, within the
  // canvas's clipping.
  void PaintTo(TCanvas& Canvas, int X, int Y);

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void Loaded() override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  friend class TControl;
  friend class TCustomForm;
  friend class TFormInput;

  // Lays out the children inside Rect (the client area after
  // AdjustClientRect): top and bottom ones first, then left and right, then
  // the client one; anchored ones keep their distances to the edges.
  virtual void AlignControls(TRect& Rect);
  // Lets a control align its children in another rectangle than its client
  // area (a scrolled one, say). The base leaves Rect as it is.
  virtual void AdjustClientRect(TRect& Rect);

  // The focus arrived (left). The bases raise OnEnter (OnExit).
  virtual void DoEnter();
  virtual void DoExit();
  // Keys of the focused control. The bases raise the events.
  virtual void KeyDown(TKey& Key, TShiftState Shift);
  virtual void KeyUp(TKey& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  // Asked before Tab, Shift+Tab, an arrow key, Enter or Escape is used by
  // the form (to move the focus, say): true keeps the key for the control,
  // whose KeyDown then gets it. The base keeps none.
  virtual bool WantsKey(TKey Key, TShiftState Shift);
  // A key the focused control did not keep, offered to every control of the
  // form until one uses it (true). The base offers it to the children.
  virtual bool DialogKey(TKey Key, TShiftState Shift);

  // Called once, when the control first becomes part of a shown form
  // (before its windowed children's).
  virtual void CreateWnd();

  // A child was added, removed, moved, resized, shown or hidden. The base
  // does nothing; a control whose own state follows where its children are
  // (a scrolling one) updates it here.
  virtual void ChildChanged(TControl* Child);
  // The part of the control (own coordinates) its children are painted in
  // and take the mouse in. The base gives the whole control; a control with
  // a frame or scroll bars of its own keeps its children inside them.
  virtual TRect ChildrenClipRect() const;

  // Fills the control with its colour unless it is opaque.
  void PaintControl(TCanvas& Canvas) override;
  void ChangeScale(int M, int D, bool IsDpiChange) override;

 private:
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void MoveControl(TControl* Control, bool ToFront);
  void DoAlign();
  // Paints this control and its children; Origin is where the control's
  // top-left corner lies on the canvas's target, Clip (target pixels) the
  // part of it that may be painted.
  void PaintTree(TCanvas& Canvas, TPoint Origin, const TRect& Clip);
  static void PaintOne(TControl& Control, TCanvas& Canvas, TPoint Origin, const TRect& Clip);

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;
  bool FTabStop = false;
  // The tab order asked for before the control had a parent.
  int FPendingTabOrder = -1;
  bool FHandleAllocated = false;
};
