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
  if (FVertScrollBar->IsScrollBarVisible()) r.Right = std::max(r.Left, r.Right - FVertScrollBar->Size());
  if (FHorzScrollBar->IsScrollBarVisible()) r.Bottom = std::max(r.Top, r.Bottom - FHorzScrollBar->Size());
  return r;
}

TRect TScrollingWinControl::ChildrenClipRect() const { return GetClientRect(); }

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  Rect.Offset(-FScrolled.X, -FScrolled.Y);
}

TScrollingWinControl::TBarParts TScrollingWinControl::Parts(const TControlScrollBar& Bar) const {
  TBarParts p;
  const TRect frame = FrameRect();
  const bool horz = IsHorizontal(Bar);
  const int hs = FHorzScrollBar->IsScrollBarVisible() ? FHorzScrollBar->Size() : 0;
  const int vs = FVertScrollBar->IsScrollBarVisible() ? FVertScrollBar->Size() : 0;
  if (horz)
    p.Bar = {frame.Left, frame.Bottom - Bar.Size(), frame.Right - vs, frame.Bottom};
  else
    p.Bar = {frame.Right - Bar.Size(), frame.Top, frame.Right, frame.Bottom - hs};
  const int length = std::max(0, horz ? p.Bar.Width() : p.Bar.Height());
  const int button = std::min(Bar.ButtonSize() > 0 ? Bar.ButtonSize() : Bar.Size(), length / 2);
  const int track = length - 2 * button;
  const int page = horz ? ClientWidth() : ClientHeight();
  const int range = Bar.Range();
  int thumb = range > 0 ? static_cast<int>(int64_t{track} * page / range) : track;
  thumb = std::clamp(thumb, std::min(MinThumbLength, track), track);
  const int max = Bar.MaxPosition();
  const int shown = FDragBar == &Bar && !Bar.Tracking() ? FDragPosition : Bar.Position();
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
    FHorzScrollBar->SetAutoRange(0);
    FVertScrollBar->SetAutoRange(0);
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
      right = std::max(right, c->Left() + c->Width() + FScrolled.X - frame.Left);
    if (a != TAlign::alLeft && a != TAlign::alRight && a != TAlign::alClient && a != TAlign::alBottom)
      bottom = std::max(bottom, c->Top() + c->Height() + FScrolled.Y - frame.Top);
  }
  FHorzScrollBar->SetAutoRange(right);
  FVertScrollBar->SetAutoRange(bottom);
}

void TScrollingWinControl::CalcShown() {
  const TRect frame = FrameRect();
  TControlScrollBar& h = *FHorzScrollBar;
  TControlScrollBar& v = *FVertScrollBar;
  // Each bar takes room from the other's axis, so showing one may make the
  // other needed; two rounds settle it.
  bool showV = v.Visible() && v.Range() > frame.Height();
  bool showH = h.Visible() && h.Range() > frame.Width() - (showV ? v.Size() : 0);
  showV = v.Visible() && v.Range() > frame.Height() - (showH ? h.Size() : 0);
  showH = h.Visible() && h.Range() > frame.Width() - (showV ? v.Size() : 0);
  h.SetShown(showH);
  v.SetShown(showV);
}

int TScrollingWinControl::Recalc() {
  TControlScrollBar& h = *FHorzScrollBar;
  TControlScrollBar& v = *FVertScrollBar;
  auto state = [&] {
    return std::array<int, 6>{h.IsScrollBarVisible(), v.IsScrollBarVisible(), h.Position(), v.Position(), h.Range(),
                              v.Range()};
  };
  const std::array<int, 6> before = state();
  CalcAutoRange();
  CalcShown();
  // A range or a client area that shrank takes the positions back, and the
  // children with them.
  h.ClampPosition();
  v.ClampPosition();
  FollowPositions();
  const std::array<int, 6> after = state();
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
  if (HasState(TComponentStateFlag::csLoading) || FScaling > 0) return;
  TGuard guard(this);
  FollowPositions();
  if (guard.Gone()) return;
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

void TScrollingWinControl::FollowPositions() {
  const TPoint to{FHorzScrollBar->Position(), FVertScrollBar->Position()};
  const int dx = FScrolled.X - to.X;
  const int dy = FScrolled.Y - to.Y;
  if (dx == 0 && dy == 0) return;
  // Recorded first: the children's layout, which runs as they move, places
  // the aligned ones by it.
  FScrolled = to;
  TGuard guard(this);
  MoveChildren(dx, dy);
  if (!guard.Gone()) Invalidate();
}

void TScrollingWinControl::Loaded() {
  // Stored positions came with children stored where they put them.
  FScrolled = {FHorzScrollBar->Position(), FVertScrollBar->Position()};
  inherited::Loaded();
}

void TScrollingWinControl::StepPosition(TControlScrollBar& Bar, int64_t Delta) {
  // In 64 bits: a large Increment must not wrap past the ends.
  Bar.SetPosition(static_cast<int>(std::clamp<int64_t>(Bar.Position() + Delta, 0, Bar.MaxPosition())));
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
  const bool vertical = FVertScrollBar->IsScrollBarVisible();
  const bool horizontal = FHorzScrollBar->IsScrollBarVisible();
  if (vertical) PaintBar(Canvas, *FVertScrollBar);
  if (horizontal) PaintBar(Canvas, *FHorzScrollBar);
  if (vertical && horizontal) {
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
    if (!bar->IsScrollBarVisible()) continue;
    const TBarParts p = Parts(*bar);
    if (!p.Bar.Contains({X, Y})) continue;
    const bool horz = IsHorizontal(*bar);
    const int along = horz ? X : Y;
    const int page = std::max(1, horz ? ClientWidth() : ClientHeight());
    if (p.LineUp.Contains({X, Y})) {
      StepPosition(*bar, -int64_t{bar->Increment()});
    } else if (p.LineDown.Contains({X, Y})) {
      StepPosition(*bar, bar->Increment());
    } else if (p.Thumb.Contains({X, Y})) {
      FDragBar = bar;
      FDragGrab = along - (horz ? p.Thumb.Left : p.Thumb.Top);
      FDragPosition = bar->Position();
    } else if (p.Track.Contains({X, Y})) {
      // A click on the track pages toward the click.
      const int thumbStart = horz ? p.Thumb.Left : p.Thumb.Top;
      StepPosition(*bar, along < thumbStart ? -page : page);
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
  if (bar.Tracking()) {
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
    if (!bar.Tracking()) bar.SetPosition(FDragPosition);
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
  if (!bar.IsScrollBarVisible()) return false;
  // Fine-grained wheels report fractions of a notch; they add up, until
  // the wheel turns the other way.
  if ((FWheelDelta < 0) != (WheelDelta < 0)) FWheelDelta = 0;
  FWheelDelta += WheelDelta;
  const int notches = FWheelDelta / 120;
  FWheelDelta -= notches * 120;
  if (notches != 0) StepPosition(bar, -int64_t{notches} * bar.Increment());
  return true;
}

// ---- Scaling -------------------------------------------------------------------------

void TScrollingWinControl::ChangeScale(int M, int D, bool IsDpiChange) {
  if (M == D || D == 0) return;
  // The children scale their own places; the bars' scaled positions follow
  // them without moving anything, and the bars are worked out once the
  // children are in their new places.
  ++FScaling;
  FHorzScrollBar->ScaleBy(M, D);
  FVertScrollBar->ScaleBy(M, D);
  FScrolled = {FHorzScrollBar->Position(), FVertScrollBar->Position()};
  TGuard guard(this);
  try {
    inherited::ChangeScale(M, D, IsDpiChange);
  } catch (...) {
    if (!guard.Gone()) --FScaling;
    throw;
  }
  if (guard.Gone()) return;
  --FScaling;
  UpdateScrollBars();
}
