/*
 * Holds a windowed control's children and runs every walk over them: layout by Align and anchors,
 * tab order and focus moves, dialog keys, handle creation, painting and scrolling. FControls is
 * the paint order, with later entries drawn over earlier ones and hit first, and FTabList is the
 * focus order; InsertControl and RemoveControl keep both in step. Layout goes through DoAlign,
 * which DisableAlign, EnableAlign and loading defer by setting FAlignPending. Resize, paint and
 * key handlers may free controls, so each walk holds a TGuard and stops or skips as soon as the
 * guard reports this control or a target gone.
 */
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Margins.h"
#include "platform/ui/SizeConstraints.h"

const TClassInfo& TWinControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<TWinControl>("TWinControl")
                                     .Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false)
                                     .Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
                                     .Event("OnEnter", &TWinControl::OnEnter)
                                     .Event("OnExit", &TWinControl::OnExit)
                                     .Event("OnKeyDown", &TWinControl::OnKeyDown)
                                     .Event("OnKeyUp", &TWinControl::OnKeyUp)
                                     .Event("OnKeyPress", &TWinControl::OnKeyPress)
                                     .Build();
  return info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  Destroying();
  // The form is told while this control is still whole, before any child is deleted.
  if (TCustomForm* form = GetParentForm(this)) form->ControlRemoving(this);
  // Children go with their parent, whoever owns them; each one takes itself
  // out of the list as it goes.
  while (!FControls.empty()) delete FControls.back();
}

// ---- Children ------------------------------------------------------------------

void TWinControl::InsertControl(TControl* Control) {
  FControls.push_back(Control);
  Control->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    FTabList.push_back(w);
    // A tab order set while the child had no parent was kept in FPendingTabOrder. It is reset to
    // -1 first, so that SetTabOrder, which now sees a parent, places the child in FTabList instead
    // of storing the value again.
    if (w->FPendingTabOrder >= 0) {
      const int order = w->FPendingTabOrder;
      w->FPendingTabOrder = -1;
      w->SetTabOrder(order);
    }
  }
  ChildChanged(Control);
}

void TWinControl::RemoveControl(TControl* Control) {
  std::erase(FControls, Control);
  if (auto* w = dynamic_cast<TWinControl*>(Control)) std::erase(FTabList, w);
  Control->FParent = nullptr;
  // Once this control is being destroyed there is no layout to keep up and no change to report.
  if (HasState(TComponentStateFlag::csDestroying)) return;
  // Only an aligned child held a place in the layout, so only its removal calls for a new pass;
  // ChildChanged is skipped if a handler freed this control.
  if (Control->Align() != TAlign::alNone) {
    // The others' resize handlers run in the new layout.
    TGuard guard(this);
    Realign();
    if (guard.Gone()) return;
  }
  ChildChanged(Control);
}

void TWinControl::MoveControl(TControl* Control, bool ToFront) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  // The end of FControls is the front: PaintTree draws it last, and ControlAtPos, which walks
  // backwards, finds it first.
  if (ToFront)
    FControls.push_back(Control);
  else
    FControls.insert(FControls.begin(), Control);
  Control->InvalidateArea();
  if (Control->Align() != TAlign::alNone) Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // Walks up from Control through its parents, so a control contains itself and null is contained
  // by nothing.
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool Deep) const {
  // P is in this control's coordinates; a point outside the area where children show returns null
  // before any child is tried.
  if (!ChildrenClipRect().Contains(P)) return nullptr;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!AllowDisabled && !c->Enabled())) continue;
    if (!c->BoundsRect().Contains(P)) continue;
    // With Deep, P is shifted by the child's Left and Top into the child's coordinates, and the
    // child itself is returned when none of its own children is hit.
    if (Deep)
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TControl* inner = w->ControlAtPos({P.X - c->Left(), P.Y - c->Top()}, AllowDisabled, true)) return inner;
    return c;
  }
  return nullptr;
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Only children owned by Root are reported.
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

// ---- Alignment ------------------------------------------------------------------

void TWinControl::Realign() { DoAlign(); }

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // An unbalanced call is ignored rather than taking the level below zero; the deferred pass runs
  // when the last level is released.
  if (FAlignLevel == 0) return;
  if (--FAlignLevel == 0 && FAlignPending) Realign();
}

void TWinControl::Loaded() {
  inherited::Loaded();
  Realign();
}

void TWinControl::DoAlign() {
  // Deferred, not dropped: EnableAlign runs the pass once the level is back at zero, and Loaded
  // calls Realign again after loading.
  if (FAlignLevel > 0 || HasState(TComponentStateFlag::csLoading)) {
    FAlignPending = true;
    return;
  }
  // A child placed by this pass asks for another one; the pass in progress
  // already accounts for it.
  if (FAligning || HasState(TComponentStateFlag::csDestroying)) return;
  FAlignPending = false;
  FAligning = true;
  // The children's resize handlers run during the pass.
  const TGuard guard(this);
  // FAligning is cleared whether the pass ends or throws, but only while this control still
  // exists.
  try {
    TRect rect = GetClientRect();
    AdjustClientRect(rect);
    AlignControls(rect);
  } catch (...) {
    if (!guard.Gone()) FAligning = false;
    throw;
  }
  if (!guard.Gone()) FAligning = false;
}

void TWinControl::AdjustClientRect(TRect& Rect) {}

void TWinControl::AlignControls(TRect& Rect) {
  // Tops and bottoms take the full width first, then lefts and rights share the height that
  // remains, and client controls fill the rest. Each placed control shrinks Rect by its size plus
  // its margins.
  static constexpr TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                     TAlign::alClient};
  for (TAlign align : order) {
    // A copy, each child watched from the start: a child's resize handler
    // may add or free controls, this one included.
    std::vector<std::pair<TControl*, TGuard>> list;
    for (TControl* c : FControls)
      if (c->Visible() && c->Align() == align) list.emplace_back(c, TGuard(this, c));
    for (auto& [c, guard] : list) {
      if (guard.SenderGone()) return;
      if (guard.TargetGone() || c->Parent() != this) continue;
      int ml = 0, mt = 0, mr = 0, mb = 0;
      if (c->AlignWithMargins()) {
        ml = c->Margins()->Left();
        mt = c->Margins()->Top();
        mr = c->Margins()->Right();
        mb = c->Margins()->Bottom();
      }
      const TSizeConstraints& k = *c->Constraints();
      // False when a resize handler freed the control: it leaves its place
      // to the others.
      // The control and its guard are captured by name: clang 14 (the
      // fuzzing build) cannot capture structured bindings.
      auto place = [&, control = c, &liveness = guard](int L, int T, int W, int H) {
        control->SetBoundsFromLayout(L, T, W, H);
        return !liveness.Gone();
      };
      switch (align) {
        case TAlign::alTop:
          // For example, with Rect {0,0,300,200} and a top child 32 high with margins of 4 all
          // round, the child is placed at (4,4), 292 wide, and Rect.Top becomes 0+32+4+4 = 40. The
          // height read after placing is used, so a size change made by a resize handler counts.
          if (place(Rect.Left + ml, Rect.Top + mt, Rect.Width() - ml - mr, k.ConstrainHeight(c->Height())))
            Rect.Top += c->Height() + mt + mb;
          break;
        case TAlign::alBottom: {
          // The constrained height is computed first, because the child's top edge depends on it.
          const int h = k.ConstrainHeight(c->Height());
          if (place(Rect.Left + ml, Rect.Bottom - mb - h, Rect.Width() - ml - mr, h))
            Rect.Bottom -= c->Height() + mt + mb;
          break;
        }
        case TAlign::alLeft:
          if (place(Rect.Left + ml, Rect.Top + mt, k.ConstrainWidth(c->Width()), Rect.Height() - mt - mb))
            Rect.Left += c->Width() + ml + mr;
          break;
        case TAlign::alRight: {
          const int w = k.ConstrainWidth(c->Width());
          if (place(Rect.Right - mr - w, Rect.Top + mt, w, Rect.Height() - mt - mb))
            Rect.Right -= c->Width() + ml + mr;
          break;
        }
        // alClient takes what remains and does not shrink Rect, so several client controls
        // overlap.
        default:
          place(Rect.Left + ml, Rect.Top + mt, Rect.Width() - ml - mr, Rect.Height() - mt - mb);
          break;
      }
      // A handler freed this control during placement; Rect and the list belong to it, so the pass
      // ends here.
      if (guard.SenderGone()) return;
    }
  }
  // Controls that are not aligned keep their distances to the edges they
  // are anchored to.
  ForEachChild([](TControl& Child) {
    // Runs after every aligned child has been placed.
    if (Child.Align() == TAlign::alNone) Child.ApplyAnchors();
  });
}

// ---- Focus and tab order ----------------------------------------------------------

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // Every control from this one up to and including the form must be visible and enabled; a
  // control with no parent form can never take focus.
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
    if (c == form) break;
  }
  return true;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) form->FocusControl(this);
}

bool TWinControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  // The form itself must be active as well; being its ActiveControl is not enough.
  return form && form->Active() && form->ActiveControl() == this;
}

void TWinControl::SetTabStop(bool Value) { FTabStop = Value; }

int TWinControl::TabOrder() const {
  // Without a parent, the pending order is reported (-1 when none is set); with a parent, the
  // index in the parent's FTabList, or -1 when the control is absent from it.
  if (!Parent()) return FPendingTabOrder;
  const auto& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) {
    FPendingTabOrder = Value;
    return;
  }
  auto& list = Parent()->FTabList;
  std::erase(list, this);
  // Out of range (including -1) means last.
  if (Value < 0 || Value > static_cast<int>(list.size())) Value = static_cast<int>(list.size());
  list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Depth first: each control is followed by its own tab list, so a container's children come
  // right after it.
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  auto it = std::find(list.begin(), list.end(), Current);
  // Without a current control the first step lands on the first (last) one.
  int start = it != list.end() ? static_cast<int>(it - list.begin()) : (GoForward ? n - 1 : 0);
  for (int step = 1; step <= n; ++step) {
    // The backward index is kept non-negative: with n = 4 and start = 0, step 1 gives
    // ((0-1)%4+4)%4 = 3. After n steps every entry has been tried once.
    const int i = GoForward ? (start + step) % n : ((start - step) % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == Current) continue;
    // CheckParent keeps the search among Current's siblings; it has no effect when Current is
    // null.
    if (CheckParent && Current && c->Parent() != Current->Parent()) continue;
    if (CheckTabStop && !c->TabStop()) continue;
    if (!c->CanFocus()) continue;
    return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  // Nothing moves when no control qualifies; the search is not limited to Current's siblings.
  if (TWinControl* next = FindNextControl(Current, GoForward, CheckTabStop, false)) next->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- Keys --------------------------------------------------------------------

void TWinControl::KeyDown(TKey& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(TKey& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::WantsKey(TKey Key, TShiftState Shift) { return false; }

bool TWinControl::DialogKey(TKey Key, TShiftState Shift) {
  // A child's handler may free its siblings (or this control): each is
  // asked only while it is still here.
  std::vector<std::pair<TWinControl*, TGuard>> children;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible() && w->Enabled())
      children.emplace_back(w, TGuard(this, w));
  for (auto& [w, guard] : children) {
    // If a child's handler freed this control, the key is reported as handled, so the caller
    // touches nothing more; a child that was freed or moved out of this control is skipped.
    if (guard.SenderGone()) return true;
    if (!guard.TargetGone() && ContainsControl(w) && w->DialogKey(Key, Shift)) return true;
  }
  return false;
}

// ---- Handle -------------------------------------------------------------------

void TWinControl::HandleNeeded() {
  if (FHandleAllocated) return;
  // The flag is set before CreateWnd, so a nested call made during it returns at once; children
  // get their handles only after this one.
  FHandleAllocated = true;
  TGuard guard(this);
  CreateWnd();
  if (guard.Gone()) return;
  ForEachChild([](TControl& Child) {
    if (auto* w = dynamic_cast<TWinControl*>(&Child)) w->HandleNeeded();
  });
}

void TWinControl::CreateWnd() {}

void TWinControl::ChildChanged(TControl* Child) {}

TRect TWinControl::ChildrenClipRect() const { return {0, 0, Width(), Height()}; }

// ---- Painting -------------------------------------------------------------------

void TWinControl::PaintControl(TCanvas& Canvas) {
  // An opaque control paints all of its area itself, so no background fill is made.
  if (ControlStyle().Contains(TControlStyleFlag::csOpaque)) return;
  Canvas.Brush().SetColor(Color());
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.FillRect({0, 0, Width(), Height()});
}

void TWinControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  // X and Y are relative to the canvas's current origin, and the existing clip, moved into the
  // same space, limits the paint to where this control lands.
  const TPoint origin = Canvas.Origin();
  const TPoint at{origin.X + X, origin.Y + Y};
  TRect clip = Canvas.ClipRect();
  clip.Offset(origin.X, origin.Y);
  PaintTree(Canvas, at, clip.Intersect(TRect::FromBounds(at.X, at.Y, Width(), Height())));
}

void TWinControl::PaintOne(TControl& Control, TCanvas& Canvas, TPoint Origin, const TRect& Clip) {
  // The guard restores the canvas after this control, so the origin and narrowed clip set here do
  // not reach the next control. local is Clip moved into the control's own coordinates.
  TCanvasStateGuard canvasState(Canvas);
  Canvas.SetOrigin(Origin);
  TRect local = Clip;
  local.Offset(-Origin.X, -Origin.Y);
  Canvas.IntersectClipRect(local);
  // Every control starts from the same drawing tools, whatever the one
  // painted before it left behind.
  Canvas.SetFont(Control.Font());
  Canvas.Brush().SetColor(Control.Color());
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Pen().SetColor(clBlack);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  // FPaintCanvas points at the canvas only while PaintControl runs; it is cleared afterwards, even
  // on a throw, unless the control was freed.
  Control.FPaintCanvas = &Canvas;
  TGuard guard(&Control);
  try {
    Control.PaintControl(Canvas);
  } catch (...) {
    if (!guard.Gone()) Control.FPaintCanvas = nullptr;
    throw;
  }
  if (!guard.Gone()) Control.FPaintCanvas = nullptr;
}

void TWinControl::PaintTree(TCanvas& Canvas, TPoint Origin, const TRect& Clip) {
  if (Clip.IsEmpty()) return;
  // A paint handler that frees controls ends the pass for whatever it took.
  TGuard guard(this);
  PaintOne(*this, Canvas, Origin, Clip);
  if (guard.Gone()) return;
  TRect childClip = ChildrenClipRect();
  childClip.Offset(Origin.X, Origin.Y);
  childClip = childClip.Intersect(Clip);
  // Indexed rather than iterated, because a handler may add children. Later children paint over
  // earlier ones, and a windowed child paints its own subtree within its visible part.
  for (size_t i = 0; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (!c->Visible()) continue;
    const TRect bounds = TRect::FromBounds(Origin.X + c->Left(), Origin.Y + c->Top(), c->Width(), c->Height());
    const TRect visible = bounds.Intersect(childClip);
    if (visible.IsEmpty()) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      w->PaintTree(Canvas, bounds.TopLeft(), visible);
    else
      PaintOne(*c, Canvas, bounds.TopLeft(), visible);
    if (guard.Gone()) return;
  }
}

// ---- Scrolling ------------------------------------------------------------------

namespace {

// The parts of Rect outside Area: up to four bands.
std::vector<TRect> Outside(const TRect& Rect, const TRect& Area) {
  // For example, Rect {0,0,100,100} and Area {20,20,50,50} give top {0,0,100,20}, bottom
  // {0,50,100,100}, left {0,20,20,50} and right {50,20,100,50}; when Area covers Rect, all four
  // bands are empty and none is returned.
  const TRect inside = Rect.Intersect(Area);
  if (inside.IsEmpty()) return {Rect};
  std::vector<TRect> bands{{Rect.Left, Rect.Top, Rect.Right, inside.Top},
                           {Rect.Left, inside.Bottom, Rect.Right, Rect.Bottom},
                           {Rect.Left, inside.Top, inside.Left, inside.Bottom},
                           {inside.Right, inside.Top, Rect.Right, inside.Bottom}};
  std::erase_if(bands, [](const TRect& R) { return R.IsEmpty(); });
  return bands;
}

}  // namespace

// Moves the children by DX and DY (only those Moves accepts, or all of them when Moves is empty).
// When this control shows on a form, the form shifts the pixels already drawn in Area instead of
// repainting them.
void TWinControl::ScrollWindow(int DX, int DY, const TRect& Area,
                               const std::function<bool(const TControl&)>& Moves) {
  if (DX == 0 && DY == 0) return;
  const TRect area = Area.Intersect({0, 0, Width(), Height()});
  // Where Area shows on the form at the root, clipped by every parent on
  // the way, and which controls lie over it there.
  TCustomForm* form = nullptr;
  TRect shown = area;
  std::vector<TRect> over;
  if (Showing() && !shown.IsEmpty()) {
    const TControl* c = this;
    TPoint origin{0, 0};
    // origin is this control's top-left in the root's coordinates: the sum of Left and Top for
    // this control and for each parent below the root.
    for (const TControl* p = this; p->Parent(); p = p->Parent()) {
      origin.X += p->Left();
      origin.Y += p->Top();
    }
    shown.Offset(origin.X, origin.Y);
    TPoint at = origin;
    // Walking up, at is moved to each parent's origin, so that the parent's child clip and the
    // rectangles of c's later siblings are expressed in root coordinates.
    while (c->Parent()) {
      const TWinControl* parent = c->Parent();
      at.X -= c->Left();
      at.Y -= c->Top();
      // Only the part where the parent shows its children: its frame and
      // bars cover the rest, and those pixels are the parent's.
      TRect clip = parent->ChildrenClipRect();
      clip.Offset(at.X, at.Y);
      shown = shown.Intersect(clip);
      // The siblings after c are painted over it.
      const auto& siblings = parent->FControls;
      auto it = std::find(siblings.begin(), siblings.end(), c);
      if (it != siblings.end()) ++it;
      for (; it != siblings.end(); ++it)
        if ((*it)->Visible())
          over.push_back(TRect::FromBounds(at.X + (*it)->Left(), at.Y + (*it)->Top(), (*it)->Width(), (*it)->Height()));
      c = parent;
    }
    // form stays null when the root is not a form, and then no pixels are carried.
    form = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
  }
  const bool carry = form && !shown.IsEmpty();
  if (carry) {
    form->ScrollFrame(shown, DX, DY);
    // What lies over this control did not move: where it is, and where its
    // pixels went, is composed anew.
    for (const TRect& r : over) {
      const TRect covered = r.Intersect(shown);
      if (covered.IsEmpty()) continue;
      TRect moved = covered;
      moved.Offset(DX, DY);
      form->InvalidateRect(covered);
      form->InvalidateRect(moved.Intersect(shown));
    }
  }
  const TGuard guard(this);
  // Children are moved with alignment held, so at most one layout pass follows, at EnableAlign.
  DisableAlign();
  try {
    ForEachChild([&](TControl& Child) {
      if (Moves && !Moves(Child)) return;
      const TRect before = Child.BoundsRect();
      const TGuard moving(this, &Child);
      // FCarried is true only while SetBounds runs for a move whose pixels the form has already
      // shifted. It is reset afterwards, or on a throw unless the child was freed.
      Child.FCarried = carry;
      try {
        Child.SetBounds(Child.Left() + DX, Child.Top() + DY, Child.Width(), Child.Height());
      } catch (...) {
        if (!moving.TargetGone()) Child.FCarried = false;
        throw;
      }
      if (moving.TargetGone()) return;
      Child.FCarried = false;
      // With no pixels carried, nothing more is needed; if this control was freed, the child's
      // step ends here.
      if (!carry || moving.SenderGone()) return;
      // Only what the child shows inside Area came along with the pixels.
      const TRect own{0, 0, Width(), Height()};
      for (const TRect& r : Outside(before, area)) InvalidatePart(r.Intersect(own));
      for (const TRect& r : Outside(Child.BoundsRect(), area)) InvalidatePart(r.Intersect(own));
    });
  } catch (...) {
    if (!guard.Gone()) EnableAlign();
    throw;
  }
  if (!guard.Gone()) EnableAlign();
}

// ---- Scaling -------------------------------------------------------------------

void TWinControl::ChangeScale(int M, int D, bool IsDpiChange) {
  // M == D means no change in scale, and D == 0 gives no usable ratio.
  if (M == D || D == 0) return;
  // One layout pass at the end, with every size already scaled, instead of
  // one per child on the way.
  TGuard guard(this);
  DisableAlign();
  try {
    inherited::ChangeScale(M, D, IsDpiChange);
    // Children are scaled only if scaling this control left it in existence.
    if (!guard.Gone()) ForEachChild([&](TControl& Child) { Child.ChangeScale(M, D, IsDpiChange); });
  } catch (...) {
    if (!guard.Gone()) EnableAlign();
    throw;
  }
  if (!guard.Gone()) EnableAlign();
}
