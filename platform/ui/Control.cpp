#include "platform/ui/Control.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/Margins.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/ui/WinControl.h"

const TClassInfo& TControl::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TControl>("TControl")
          .Integer("Left", &TControl::Left, &TControl::SetLeft)
          .Integer("Top", &TControl::Top, &TControl::SetTop)
          .Integer("Width", &TControl::Width, &TControl::SetWidth)
          .Integer("Height", &TControl::Height, &TControl::SetHeight)
          .Enum<TAlign>("Align", &TControl::Align, &TControl::SetAlign, TAlign::alNone)
          .Set<TAnchorKind>("Anchors", &TControl::Anchors, &TControl::SetAnchors,
                            TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop})
          .Object("Margins", &TControl::Margins, &TControl::SetMargins)
          .Boolean("AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins, false)
          .Object("Constraints", &TControl::Constraints, &TControl::SetConstraints)
          .Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true)
          .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
          .Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
          // The parent flags have no default so that they are always written:
          // they sort after Color, Font and ShowHint, whose setters clear them.
          .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
          .Object("Font", &TControl::Font, &TControl::SetFont)
          .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
          .Enum<TCursor>("Cursor", &TControl::Cursor, &TControl::SetCursor, TCursor::crDefault)
          .String("Hint", &TControl::Hint, &TControl::SetHint)
          .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
          .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
          .String("Caption", &TControl::Caption, &TControl::SetCaption)
          // The same string as Caption; storing both would repeat it.
          .String("Text", &TControl::Text, &TControl::SetText)
          .NotStored()
          .Event("OnClick", &TControl::OnClick)
          .Event("OnDblClick", &TControl::OnDblClick)
          .Event("OnMouseDown", &TControl::OnMouseDown)
          .Event("OnMouseMove", &TControl::OnMouseMove)
          .Event("OnMouseUp", &TControl::OnMouseUp)
          .Event("OnMouseWheel", &TControl::OnMouseWheel)
          .Event("OnMouseEnter", &TControl::OnMouseEnter)
          .Event("OnMouseLeave", &TControl::OnMouseLeave)
          .Event("OnResize", &TControl::OnResize)
          .Build();
  return info;
}

namespace {

// The form at the root of Control's parents, when the root is one: the form
// that composes the control and routes input to it.
TCustomForm* RootForm(const TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Control));
}

}  // namespace

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FMargins(std::make_unique<TMargins>(this)),
      FConstraints(std::make_unique<TSizeConstraints>(this)),
      FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject*) { HandleFontChange(); };
}

TControl::~TControl() {
  // What lay beneath the control shows again (a parent that goes too takes
  // the area with it).
  InvalidateArea(true);
  Destroying();
  NotifyFormRemoving();
  if (FParent) FParent->RemoveControl(this);
}

void TControl::NotifyFormRemoving() {
  if (TCustomForm* form = RootForm(this)) form->ControlRemoving(this);
}

// ---- Parent ------------------------------------------------------------------

void TControl::SetParent(TWinControl* Value) {
  if (Value == FParent) return;
  for (const TControl* c = Value; c; c = c->FParent)
    if (c == this) throw EInvalidOperation("A control cannot be placed inside itself");
  // Both parents' layouts and the new one's colour, font and window reach
  // handlers that may free this control.
  TGuard guard(this);
  if (FParent) {
    InvalidateArea();
    NotifyFormRemoving();
    FParent->RemoveControl(this);
    if (guard.Gone()) return;
  }
  if (!Value) return;
  Value->InsertControl(this);
  if (guard.Gone() || FParent != Value) return;
  if (FParentColor) ParentColorChanged();
  if (guard.Gone()) return;
  if (FParentFont) ParentFontChanged();
  if (guard.Gone()) return;
  if (FParentShowHint) ParentShowHintChanged();
  CaptureAnchors();
  if (auto* self = dynamic_cast<TWinControl*>(this); self && Value->HandleAllocated()) self->HandleNeeded();
  if (guard.Gone()) return;
  if (FAlign != TAlign::alNone) RequestAlign();
  if (guard.Gone()) return;
  InvalidateArea();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  auto* parent = dynamic_cast<TWinControl*>(Value);
  if (Value && !parent)
    throw EComponentError(std::string(Value->ClassName()) + " cannot hold controls such as " +
                          (Name().empty() ? std::string(ClassName()) : Name()));
  SetParent(parent);
}

void TControl::Loaded() { inherited::Loaded(); }

// ---- Bounds and layout -----------------------------------------------------------

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ALeft = std::clamp(ALeft, -MaxLayoutExtent, MaxLayoutExtent);
  ATop = std::clamp(ATop, -MaxLayoutExtent, MaxLayoutExtent);
  AWidth = std::clamp(FConstraints->ConstrainWidth(AWidth), 0, MaxLayoutExtent);
  AHeight = std::clamp(FConstraints->ConstrainHeight(AHeight), 0, MaxLayoutExtent);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
    if (!FLayoutSetting) CaptureAnchors();
    return;
  }
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  // A control carried along with its pixels shows where it goes already.
  const bool marks = !FCarried || resized;
  if (marks) InvalidateArea();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  const bool byHand = !FLayoutSetting;
  if (byHand) CaptureAnchors();
  if (marks) InvalidateArea();
  // The children's resize handlers, this control's own and the parent's
  // layout may each free the control.
  TGuard guard(this);
  if (resized) {
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
    if (guard.Gone()) return;
    if (!HasState(TComponentStateFlag::csLoading) && !HasState(TComponentStateFlag::csDestroying)) {
      Resize();
      if (guard.Gone()) return;
    }
  }
  if (byHand) RequestAlign();
  if (!guard.Gone() && FParent) FParent->ChildChanged(this);
}

void TControl::SetBoundsFromLayout(int ALeft, int ATop, int AWidth, int AHeight) {
  TGuard guard(this);
  FLayoutSetting = true;
  try {
    SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    if (!guard.Gone()) FLayoutSetting = false;
    throw;
  }
  if (!guard.Gone()) FLayoutSetting = false;
}

TRect TControl::GetClientRect() const { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientWidth(int Value) { SetWidth(FWidth + Value - ClientWidth()); }

void TControl::SetClientHeight(int Value) { SetHeight(FHeight + Value - ClientHeight()); }

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // The parent lays out again whichever way: a control that stops being
  // aligned gives its space back to the others.
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  CaptureAnchors();
}

void TControl::SetMargins(const TMargins* Value) { FMargins->Assign(Value); }

void TControl::SetAlignWithMargins(bool Value) {
  if (Value == FAlignWithMargins) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::SetConstraints(const TSizeConstraints* Value) { FConstraints->Assign(Value); }

void TControl::MarginsChanged() {
  if (FAlignWithMargins) RequestAlign();
}

void TControl::ConstraintsChanged() { SetBounds(FLeft, FTop, FWidth, FHeight); }

void TControl::RequestAlign() {
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

void TControl::CaptureAnchors() {
  FAnchorsCaptured = false;
  if (!FParent) return;
  const TRect client = FParent->ClientRect();
  // A parent that has no size yet gives no distances to keep; they are
  // taken when it first has one.
  if (client.Width() <= 0 || client.Height() <= 0) return;
  FAnchorRect = BoundsRect();
  FAnchorParentSize = {client.Width(), client.Height()};
  FAnchorsCaptured = true;
}

void TControl::ApplyAnchors() {
  if (!FAnchorsCaptured) {
    CaptureAnchors();
    return;
  }
  const TRect client = FParent->ClientRect();
  const int dx = client.Width() - FAnchorParentSize.cx;
  const int dy = client.Height() - FAnchorParentSize.cy;
  int left = FAnchorRect.Left;
  int top = FAnchorRect.Top;
  int width = FAnchorRect.Width();
  int height = FAnchorRect.Height();
  const bool l = FAnchors.Contains(TAnchorKind::akLeft);
  const bool r = FAnchors.Contains(TAnchorKind::akRight);
  const bool t = FAnchors.Contains(TAnchorKind::akTop);
  const bool b = FAnchors.Contains(TAnchorKind::akBottom);
  // Anchored to both edges the control stretches; to the far edge only it
  // moves; to neither it keeps its centre at the same place relative to the
  // middle of the parent.
  if (l && r)
    width += dx;
  else if (r)
    left += dx;
  else if (!l)
    left += dx / 2;
  if (t && b)
    height += dy;
  else if (b)
    top += dy;
  else if (!t)
    top += dy / 2;
  SetBoundsFromLayout(left, top, width, height);
}

// ---- Visibility, state and appearance ----------------------------------------------

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  TGuard guard(this);
  if (!Value) {
    InvalidateArea();
    // Hidden before the form lets go of it, so that no exit handler the
    // form runs can give it the focus back.
    FVisible = false;
    if (TCustomForm* form = RootForm(this)) {
      form->ControlStopsTakingInput(this);
      if (guard.Gone() || FVisible) return;
    }
  }
  FVisible = Value;
  if (Value) InvalidateArea();
  RequestAlign();
  if (guard.Gone()) return;
  VisibleChanged();
  if (!guard.Gone() && FParent) FParent->ChildChanged(this);
}

bool TControl::Showing() const {
  const TControl* c = this;
  for (; c; c = c->FParent) {
    if (!c->FVisible) return false;
    if (!c->FParent) break;
  }
  auto* form = dynamic_cast<const TCustomForm*>(c);
  return form && form->ShowingTopLevel();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  TGuard guard(this);
  FEnabled = Value;
  if (!Value) {
    if (TCustomForm* form = RootForm(this)) {
      form->ControlStopsTakingInput(this);
      if (guard.Gone()) return;
    }
  }
  ParentEnabledChanged();
}

void TControl::ParentEnabledChanged() {
  TGuard guard(this);
  EnabledChanged();
  if (guard.Gone()) return;
  // The children's effective state changed with this one's, unless they are
  // disabled themselves.
  ForEachChild([](TControl& Child) {
    if (Child.FEnabled) Child.ParentEnabledChanged();
  });
}

bool TControl::EffectiveEnabled() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor && !FParentColor) return;
  FParentColor = false;
  if (Value == FColor) return;
  FColor = Value;
  DoColorChange();
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent || FParent->FColor == FColor) return;
  FColor = FParent->FColor;
  DoColorChange();
}

void TControl::DoColorChange() {
  TGuard guard(this);
  ColorChanged();
  if (guard.Gone()) return;
  ForEachChild([](TControl& Child) { Child.ParentColorChanged(); });
}

void TControl::SetFont(const TFont* Value) { FFont->Assign(Value); }

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // The font's change reaches FontChanged, which a control may override.
  TGuard guard(this);
  FUpdatingParentFont = true;
  try {
    // Same resolution first, so that Assign copies the height rather than
    // converting the point size between resolutions.
    FFont->SetPixelsPerInch(FParent->FFont->PixelsPerInch());
    if (!guard.Gone()) FFont->Assign(FParent->FFont.get());
  } catch (...) {
    if (!guard.Gone()) FUpdatingParentFont = false;
    throw;
  }
  if (!guard.Gone()) FUpdatingParentFont = false;
}

void TControl::HandleFontChange() {
  // A change that does not come from the parent makes the font the control's own.
  if (!FUpdatingParentFont) FParentFont = false;
  TGuard guard(this);
  FontChanged();
  if (guard.Gone()) return;
  ForEachChild([](TControl& Child) { Child.ParentFontChanged(); });
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  if (TCustomForm* form = RootForm(this)) form->UpdateCursor();
}

void TControl::SetShowHint(bool Value) {
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  ForEachChild([](TControl& Child) { Child.ParentShowHintChanged(); });
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  FShowHint = FParent->FShowHint;
  ForEachChild([](TControl& Child) { Child.ParentShowHintChanged(); });
}

void TControl::ForEachChild(const std::function<void(TControl&)>& Proc) {
  auto* self = dynamic_cast<TWinControl*>(this);
  if (!self) return;
  // A snapshot, each child watched from the start: what Proc runs for one
  // child may free or move others, or this control.
  std::vector<std::pair<TControl*, TGuard>> children;
  children.reserve(self->FControls.size());
  for (TControl* c : self->FControls) children.emplace_back(c, TGuard(this, c));
  for (auto& [child, guard] : children) {
    if (guard.SenderGone()) return;
    if (guard.TargetGone() || child->FParent != this) continue;
    Proc(*child);
  }
}

void TControl::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  TextChanged();
}

void TControl::EnabledChanged() { Invalidate(); }
void TControl::VisibleChanged() {}
void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }
void TControl::TextChanged() { Invalidate(); }

// ---- Coordinates and z-order -------------------------------------------------------

TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) const {
  TPoint o = ClientOrigin();
  return {Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
  TPoint o = ClientOrigin();
  return {Point.X - o.X, Point.Y - o.Y};
}

TPoint TControl::ClientToParent(TPoint Point, const TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  for (const TControl* c = this; c; c = c->FParent) {
    if (c == AParent) return Point;
    Point.X += c->FLeft;
    Point.Y += c->FTop;
  }
  throw EInvalidOperation((Name().empty() ? std::string(ClassName()) : Name()) + " does not lie inside that control");
}

TPoint TControl::ParentToClient(TPoint Point, const TWinControl* AParent) const {
  TPoint zero = ClientToParent({0, 0}, AParent);
  return {Point.X - zero.X, Point.Y - zero.Y};
}

void TControl::BringToFront() {
  if (FParent) FParent->MoveControl(this, true);
}

void TControl::SendToBack() {
  if (FParent) FParent->MoveControl(this, false);
}

// ---- Painting ---------------------------------------------------------------

void TControl::Invalidate() { InvalidateArea(); }

void TControl::Invalidate(const TRect& Rect) { InvalidatePart(Rect.Intersect({0, 0, FWidth, FHeight})); }

void TControl::InvalidatePart(TRect Area, bool Departing) {
  if (Area.IsEmpty() || !FVisible || (HasState(TComponentStateFlag::csDestroying) && !Departing)) return;
  // The area in the coordinates of the form at the root, clipped by every
  // parent on the way; nothing if one of them is hidden.
  TRect area = Area;
  const TControl* c = this;
  while (c->FParent) {
    area.Offset(c->FLeft, c->FTop);
    c = c->FParent;
    if (!c->FVisible || c->HasState(TComponentStateFlag::csDestroying)) return;
    area = area.Intersect({0, 0, c->FWidth, c->FHeight});
    if (area.IsEmpty()) return;
  }
  if (auto* form = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) form->InvalidateRect(area);
}

void TControl::Update() {
  if (TCustomForm* form = RootForm(this)) form->PaintPending();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::PaintControl(TCanvas& Canvas) {}

TCanvas& TControl::ControlCanvas() {
  if (FPaintCanvas) return *FPaintCanvas;
  if (!FMeasureCanvas) FMeasureCanvas = std::make_unique<TCanvas>();
  FMeasureCanvas->SetFont(FFont.get());
  return *FMeasureCanvas;
}

// ---- Scaling ----------------------------------------------------------------

void TControl::ScaleBy(int M, int D) { ChangeScale(M, D, false); }

void TControl::ChangeScale(int M, int D, bool IsDpiChange) {
  if (M == D || D == 0) return;
  // The bounds before scaling: the scaled constraints may already move a
  // control held at one of its limits, which must not be scaled twice.
  const int oldLeft = FLeft, oldTop = FTop, oldWidth = FWidth, oldHeight = FHeight;
  // The constraints', margins' and font's change handlers may free the control.
  TGuard guard(this);
  FConstraints->ScaleBy(M, D);
  if (guard.Gone()) return;
  FMargins->SetMargins(MulDiv(FMargins->Left(), M, D), MulDiv(FMargins->Top(), M, D), MulDiv(FMargins->Right(), M, D),
                       MulDiv(FMargins->Bottom(), M, D));
  if (guard.Gone()) return;
  // A font taken from the parent is scaled with the parent's.
  if (!FParentFont) {
    if (IsDpiChange) FFont->SetPixelsPerInch(MulDiv(FFont->PixelsPerInch(), M, D));
    if (guard.Gone()) return;
    FFont->SetHeight(MulDiv(FFont->Height(), M, D));
    if (guard.Gone()) return;
  }
  // A control without a parent (a form on the screen) keeps its place and
  // only changes size.
  if (!FParent) {
    SetBounds(oldLeft, oldTop, MulDiv(oldWidth, M, D), MulDiv(oldHeight, M, D));
    return;
  }
  // Scaling the edges rather than the size keeps neighbours that touch
  // touching after rounding.
  const int left = MulDiv(oldLeft, M, D);
  const int top = MulDiv(oldTop, M, D);
  SetBounds(left, top, MulDiv(oldLeft + oldWidth, M, D) - left, MulDiv(oldTop + oldHeight, M, D) - top);
}

// ---- Input hooks -------------------------------------------------------------

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

bool TControl::DoHintShow(THintInfo& Info) { return true; }

void TControl::Resize() {
  if (OnResize) OnResize(this);
}
