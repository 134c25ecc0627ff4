#include "platform/ui/ScrollingWinControl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Frame3D.h"

const TClassInfo& TScrollingWinControl::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TScrollingWinControl>("TScrollingWinControl")
          .Boolean("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll, true)
          .Object("HorzScrollBar", &TScrollingWinControl::HorzScrollBar, &TScrollingWinControl::SetHorzScrollBar)
          .Object("VertScrollBar", &TScrollingWinControl::VertScrollBar, &TScrollingWinControl::SetVertScrollBar)
          .Build();
  return info;
}

namespace {

// The shortest a thumb gets, so that it can still be taken with the mouse.
constexpr int MinThumbLength = 8;

// What Recalc found changed: nothing, only how the bars look (a range), or
// the layout too (a bar came or went, or a position moved).
enum TChange { NoChange = 0, LookChanged = 1, LayoutChanged = 2 };

bool IsHorizontal(const TControlScrollBar& Bar) { return Bar.Kind() == TScrollBarKind::sbHorizontal; }

// A small filled triangle pointing the way an arrow button scrolls.
void PaintArrow(TCanvas& Canvas, const TRect& Button, int DX, int DY) {
  const int s = std::max(2, std::min(Button.Width(), Button.Height()) / 4);
  const int cx = (Button.Left + Button.Right) / 2;
  const int cy = (Button.Top + Button.Bottom) / 2;
  std::array<TPoint, 3> points;
  if (DX == 0)
    points = {TPoint{cx - s, cy - DY * s / 2}, TPoint{cx + s, cy - DY * s / 2}, TPoint{cx, cy + DY * s / 2}};
  else
    points = {TPoint{cx - DX * s / 2, cy - s}, TPoint{cx - DX * s / 2, cy + s}, TPoint{cx + DX * s / 2, cy}};
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(clBtnText);
  Canvas.Pen().SetColor(clBtnText);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
  Canvas.Polygon(points);
}

void PaintRaised(TCanvas& Canvas, TRect Rect) {
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(Rect);
  Frame3D(Canvas, Rect, clBtnHighlight, clBtnShadow, 1);
}

}  // namespace

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, TScrollBarKind::sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, TScrollBarKind::sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() {
  // The children go after the bars; nothing they report must reach them.
  Destroying();
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (Value == FAutoScroll) return;
  FAutoScroll = Value;
  ScrollBarChanged();
}

// ---- Geometry --------------------------------------------------------------------

TRect TScrollingWinControl::FrameRect() const {
  TRect r{0, 0, Width(), Height()};
  const int frame = FrameWidth();
  r.Inflate(-frame, -frame);
  r.Right = std::max(r.Left, r.Right);
  r.Bottom = std::max(r.Top, r.Bottom);
  return r;
}

TRect TScrollingWinControl::GetClientRect() const {
  TRect r = FrameRect();
  if (FVertScrollBar->FShown) r.Right = std::max(r.Left, r.Right - FVertScrollBar->FSize);
  if (FHorzScrollBar->FShown) r.Bottom = std::max(r.Top, r.Bottom - FHorzScrollBar->FSize);
  return r;
}

TRect TScrollingWinControl::ChildrenClipRect() const { return GetClientRect(); }

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  Rect.Offset(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition);
}

TScrollingWinControl::TBarParts TScrollingWinControl::Parts(const TControlScrollBar& Bar) const {
  TBarParts p;
  const TRect frame = FrameRect();
  const bool horz = IsHorizontal(Bar);
  const int hs = FHorzScrollBar->FShown ? FHorzScrollBar->FSize : 0;
  const int vs = FVertScrollBar->FShown ? FVertScrollBar->FSize : 0;
  if (horz)
    p.Bar = {frame.Left, frame.Bottom - Bar.FSize, frame.Right - vs, frame.Bottom};
  else
    p.Bar = {frame.Right - Bar.FSize, frame.Top, frame.Right, frame.Bottom - hs};
  const int length = std::max(0, horz ? p.Bar.Width() : p.Bar.Height());
  const int button = std::min(Bar.FButtonSize > 0 ? Bar.FButtonSize : Bar.FSize, length / 2);
  const int track = length - 2 * button;
  const int page = horz ? ClientWidth() : ClientHeight();
  const int range = Bar.Range();
  int thumb = range > 0 ? static_cast<int>(int64_t{track} * page / range) : track;
  thumb = std::clamp(thumb, std::min(MinThumbLength, track), track);
  const int max = Bar.MaxPosition();
  const int shown = FDragBar == &Bar && !Bar.FTracking ? FDragPosition : Bar.FPosition;
  const int offset = max > 0 ? static_cast<int>(int64_t{track - thumb} * std::clamp(shown, 0, max) / max) : 0;
  auto span = [&](int From, int To) {
    return horz ? TRect{p.Bar.Left + From, p.Bar.Top, p.Bar.Left + To, p.Bar.Bottom}
                : TRect{p.Bar.Left, p.Bar.Top + From, p.Bar.Right, p.Bar.Top + To};
  };
  p.LineUp = span(0, button);
  p.LineDown = span(length - button, length);
  p.Track = span(button, length - button);
  p.Thumb = span(button + offset, button + offset + thumb);
  return p;
}

// ---- Ranges and bars ------------------------------------------------------------------

void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll) {
    FHorzScrollBar->FAutoRange = 0;
    FVertScrollBar->FAutoRange = 0;
    return;
  }
  const TRect frame = FrameRect();
  int right = 0;
  int bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (!c->Visible()) continue;
    // A child stretched along an axis by its alignment follows the client
    // area there and so gives no extent of its own.
    const TAlign a = c->Align();
    if (a != TAlign::alTop && a != TAlign::alBottom && a != TAlign::alClient && a != TAlign::alRight)
      right = std::max(right, c->Left() + c->Width() + FHorzScrollBar->FPosition - frame.Left);
    if (a != TAlign::alLeft && a != TAlign::alRight && a != TAlign::alClient && a != TAlign::alBottom)
      bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar->FPosition - frame.Top);
  }
  FHorzScrollBar->FAutoRange = right;
  FVertScrollBar->FAutoRange = bottom;
}

void TScrollingWinControl::CalcShown() {
  const TRect frame = FrameRect();
  TControlScrollBar& h = *FHorzScrollBar;
  TControlScrollBar& v = *FVertScrollBar;
  // Each bar takes room from the other's axis, so showing one may make the
  // other needed; two rounds settle it.
  bool showV = v.FVisible && v.Range() > frame.Height();
  bool showH = h.FVisible && h.Range() > frame.Width() - (showV ? v.FSize : 0);
  showV = v.FVisible && v.Range() > frame.Height() - (showH ? h.FSize : 0);
  showH = h.FVisible && h.Range() > frame.Width() - (showV ? v.FSize : 0);
  h.FShown = showH;
  v.FShown = showV;
}

void TScrollingWinControl::ClampPosition(TControlScrollBar& Bar) {
  const int max = Bar.MaxPosition();
  if (Bar.FPosition <= max) return;
  const int delta = Bar.FPosition - max;
  Bar.FPosition = max;
  if (IsHorizontal(Bar))
    MoveChildren(delta, 0);
  else
    MoveChildren(0, delta);
}

int TScrollingWinControl::Recalc() {
  TControlScrollBar& h = *FHorzScrollBar;
  TControlScrollBar& v = *FVertScrollBar;
  const std::array<int, 6> before{h.FShown, v.FShown, h.FPosition, v.FPosition, h.Range(), v.Range()};
  CalcAutoRange();
  CalcShown();
  ClampPosition(h);
  ClampPosition(v);
  const std::array<int, 6> after{h.FShown, v.FShown, h.FPosition, v.FPosition, h.Range(), v.Range()};
  if (before == after) return NoChange;
  const bool layout = !std::equal(before.begin(), before.begin() + 4, after.begin());
  return layout ? LayoutChanged : LookChanged;
}

void TScrollingWinControl::UpdateScrollBars() {
  if (FUpdating || FAligningChildren || FMovingChildren > 0 || HasState(TComponentStateFlag::csLoading) ||
      HasState(TComponentStateFlag::csDestroying))
    return;
  TGuard guard(this);
  FUpdating = true;
  int change;
  try {
    change = Recalc();
  } catch (...) {
    if (!guard.Gone()) FUpdating = false;
    throw;
  }
  if (guard.Gone()) return;
  FUpdating = false;
  if (change == NoChange) return;
  Invalidate();
  if (change == LayoutChanged) Realign();
}

void TScrollingWinControl::ScrollBarChanged(bool Resized) {
  if (HasState(TComponentStateFlag::csLoading)) return;
  TGuard guard(this);
  UpdateScrollBars();
  if (guard.Gone()) return;
  Invalidate();
  // A thicker or thinner bar changes the client area even when no bar came
  // or went and no position moved, so the aligned children follow it.
  if (Resized) Realign();
}

void TScrollingWinControl::AlignControls(TRect& Rect) {
  // Inside UpdateScrollBars the bars are being worked out already.
  if (FUpdating) {
    inherited::AlignControls(Rect);
    return;
  }
  TGuard guard(this);
  FAligningChildren = true;
  try {
    // Laying the children out may bring a bar or take one away, which
    // changes the client area; a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
      inherited::AlignControls(Rect);
      if (guard.Gone()) return;
      const int change = Recalc();
      if (guard.Gone()) return;
      if (change != NoChange) Invalidate();
      if (change != LayoutChanged) break;
      Rect = GetClientRect();
      AdjustClientRect(Rect);
    }
  } catch (...) {
    if (!guard.Gone()) FAligningChildren = false;
    throw;
  }
  FAligningChildren = false;
}

void TScrollingWinControl::ChildChanged(TControl* Child) { UpdateScrollBars(); }

// ---- Scrolling ----------------------------------------------------------------------

void TScrollingWinControl::MoveChildren(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  TGuard guard(this);
  // One layout pass at the end for the aligned children, which follow the
  // positions through AdjustClientRect.
  ++FMovingChildren;
  DisableAlign();
  try {
    ForEachChild([&](TControl& Child) {
      Child.SetBounds(Child.Left() + DX, Child.Top() + DY, Child.Width(), Child.Height());
    });
  } catch (...) {
    if (!guard.Gone()) {
      --FMovingChildren;
      EnableAlign();
    }
    throw;
  }
  if (guard.Gone()) return;
  --FMovingChildren;
  EnableAlign();
}

void TScrollingWinControl::ScrollBy(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  TGuard guard(this);
  MoveChildren(DX, DY);
  if (guard.Gone()) return;
  Invalidate();
  UpdateScrollBars();
}

void TScrollingWinControl::SetScrollPosition(TControlScrollBar& Bar, int Value) {
  // A stored position goes with children stored where it put them.
  if (HasState(TComponentStateFlag::csLoading)) {
    Bar.FPosition = std::max(0, Value);
    return;
  }
  Value = std::clamp(Value, 0, Bar.MaxPosition());
  if (Value == Bar.FPosition) return;
  const int delta = Bar.FPosition - Value;
  Bar.FPosition = Value;
  TGuard guard(this);
  if (IsHorizontal(Bar))
    MoveChildren(delta, 0);
  else
    MoveChildren(0, delta);
  if (!guard.Gone()) Invalidate();
}

void TScrollingWinControl::StepPosition(TControlScrollBar& Bar, int64_t Delta) {
  // In 64 bits: a large Increment must not wrap past the ends.
  Bar.SetPosition(static_cast<int>(std::clamp<int64_t>(Bar.FPosition + Delta, 0, Bar.MaxPosition())));
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || AControl == this || !ContainsControl(AControl)) return;
  const TPoint at = AControl->ClientToParent({0, 0}, this);
  const TRect rect = TRect::FromBounds(at.X, at.Y, AControl->Width(), AControl->Height());
  const TRect client = GetClientRect();
  auto bring = [](TControlScrollBar& Bar, int Low, int High, int ClientLow, int ClientHigh) {
    // Scrolling forward stops with the near edge at the client's edge when
    // the control is larger than the client area.
    if (Low < ClientLow)
      Bar.SetPosition(Bar.Position() - (ClientLow - Low));
    else if (High > ClientHigh)
      Bar.SetPosition(Bar.Position() + std::min(High - ClientHigh, Low - ClientLow));
  };
  TGuard guard(this);
  bring(*FHorzScrollBar, rect.Left, rect.Right, client.Left, client.Right);
  if (guard.Gone()) return;
  bring(*FVertScrollBar, rect.Top, rect.Bottom, client.Top, client.Bottom);
}

// ---- Painting ------------------------------------------------------------------------

void TScrollingWinControl::PaintControl(TCanvas& Canvas) {
  inherited::PaintControl(Canvas);
  if (FVertScrollBar->FShown) PaintBar(Canvas, *FVertScrollBar);
  if (FHorzScrollBar->FShown) PaintBar(Canvas, *FHorzScrollBar);
  if (FVertScrollBar->FShown && FHorzScrollBar->FShown) {
    const TRect v = Parts(*FVertScrollBar).Bar;
    const TRect h = Parts(*FHorzScrollBar).Bar;
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect({v.Left, h.Top, v.Right, h.Bottom});
  }
}

void TScrollingWinControl::PaintBar(TCanvas& Canvas, const TControlScrollBar& Bar) {
  const TBarParts p = Parts(Bar);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(clScrollBar);
  Canvas.FillRect(p.Track);
  const bool horz = IsHorizontal(Bar);
  PaintRaised(Canvas, p.LineUp);
  PaintArrow(Canvas, p.LineUp, horz ? -1 : 0, horz ? 0 : -1);
  PaintRaised(Canvas, p.LineDown);
  PaintArrow(Canvas, p.LineDown, horz ? 1 : 0, horz ? 0 : 1);
  if (!p.Thumb.IsEmpty()) PaintRaised(Canvas, p.Thumb);
}

// ---- Mouse ---------------------------------------------------------------------------

void TScrollingWinControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (guard.Gone() || Button != TMouseButton::mbLeft) return;
  for (TControlScrollBar* bar : {FVertScrollBar.get(), FHorzScrollBar.get()}) {
    if (!bar->FShown) continue;
    const TBarParts p = Parts(*bar);
    if (!p.Bar.Contains({X, Y})) continue;
    const bool horz = IsHorizontal(*bar);
    const int along = horz ? X : Y;
    const int page = std::max(1, horz ? ClientWidth() : ClientHeight());
    if (p.LineUp.Contains({X, Y})) {
      StepPosition(*bar, -int64_t{bar->FIncrement});
    } else if (p.LineDown.Contains({X, Y})) {
      StepPosition(*bar, bar->FIncrement);
    } else if (p.Thumb.Contains({X, Y})) {
      FDragBar = bar;
      FDragGrab = along - (horz ? p.Thumb.Left : p.Thumb.Top);
      FDragPosition = bar->FPosition;
    } else if (p.Track.Contains({X, Y})) {
      // A click on the track pages toward the click.
      const int thumbStart = horz ? p.Thumb.Left : p.Thumb.Top;
      bar->SetPosition(bar->FPosition + (along < thumbStart ? -page : page));
    }
    return;
  }
}

void TScrollingWinControl::MouseMove(TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseMove(Shift, X, Y);
  if (guard.Gone() || !FDragBar) return;
  TControlScrollBar& bar = *FDragBar;
  const TBarParts p = Parts(bar);
  const bool horz = IsHorizontal(bar);
  const int trackStart = horz ? p.Track.Left : p.Track.Top;
  const int free = (horz ? p.Track.Width() - p.Thumb.Width() : p.Track.Height() - p.Thumb.Height());
  const int thumbStart = (horz ? X : Y) - FDragGrab - trackStart;
  const int max = bar.MaxPosition();
  // The thumb's place along the free part of the track, scaled to the range.
  const int position = free > 0 ? std::clamp(MulDiv(thumbStart, max, free), 0, max) : 0;
  if (bar.FTracking) {
    bar.SetPosition(position);
  } else if (position != FDragPosition) {
    FDragPosition = position;
    Invalidate();
  }
}

void TScrollingWinControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragBar && Button == TMouseButton::mbLeft) {
    TControlScrollBar& bar = *FDragBar;
    FDragBar = nullptr;
    // Moving the children may run their parent's layout and its handlers.
    TGuard guard(this);
    if (!bar.FTracking) bar.SetPosition(FDragPosition);
    if (guard.Gone()) return;
    Invalidate();
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TGuard guard(this);
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos) || guard.Gone()) return true;
  TControlScrollBar& bar = Shift.Contains(TShiftStateFlag::ssShift) ? *FHorzScrollBar : *FVertScrollBar;
  // Without a bar on show the wheel goes on to the parent.
  if (!bar.FShown) return false;
  // Fine-grained wheels report fractions of a notch; they add up, until
  // the wheel turns the other way.
  if ((FWheelDelta < 0) != (WheelDelta < 0)) FWheelDelta = 0;
  FWheelDelta += WheelDelta;
  const int notches = FWheelDelta / 120;
  FWheelDelta -= notches * 120;
  if (notches != 0) StepPosition(bar, -int64_t{notches} * bar.FIncrement);
  return true;
}

// ---- Scaling -------------------------------------------------------------------------

void TScrollingWinControl::ChangeScale(int M, int D, bool IsDpiChange) {
  if (M != D && D != 0)
    for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
      // The children scale their own places; the positions follow them
      // without moving anything.
      bar->FSize = std::max(1, MulDiv(bar->FSize, M, D));
      bar->FButtonSize = MulDiv(bar->FButtonSize, M, D);
      bar->FIncrement = std::max(1, MulDiv(bar->FIncrement, M, D));
      bar->FRange = MulDiv(bar->FRange, M, D);
      bar->FPosition = MulDiv(bar->FPosition, M, D);
    }
  inherited::ChangeScale(M, D, IsDpiChange);
}
