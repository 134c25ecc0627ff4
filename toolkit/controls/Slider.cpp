#include "toolkit/controls/Slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"
#include "platform/ui/ApplicationHints.h"
#include "toolkit/controls/HintPopup.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/foundation/AlphaColor.h"
#include "toolkit/theme/DisabledColors.h"
#include "toolkit/theme/SliderLook.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXSlider::StaticClass() {
  // Position comes before the range, so a stored form sets it while the
  // range may still be the default one: it is only kept while reading and
  // brought inside the range once the form is loaded.
  static const TClassInfo info =
      TClassBuilder<FXSlider>("FXSlider")
          .Object("CustomColors", &FXSlider::CustomColors, &FXSlider::SetCustomColors)
          .Event("OnChange", &FXSlider::OnChange)
          .Boolean("AutomaticCursorPointer", &FXSlider::AutomaticCursorPointer, &FXSlider::SetAutomaticCursorPointer,
                   true)
          .Enum<FXOrientation>("Orientation", &FXSlider::Orientation, &FXSlider::SetOrientation,
                               FXOrientation::Horizontal)
          .Integer("SliderHeight", &FXSlider::SliderHeight, &FXSlider::SetSliderHeight, 6)
          .Integer("IconSize", &FXSlider::IconSize, &FXSlider::SetIconSize, 22)
          .Int64("Position", &FXSlider::Position, &FXSlider::SetPosition, 0)
          .Integer("SmallChange", &FXSlider::SmallChange, &FXSlider::SetSmallChange, 1)
          .Int64("Min", &FXSlider::Min, &FXSlider::SetMin, 0)
          .Int64("Max", &FXSlider::Max, &FXSlider::SetMax, 100)
          .Integer("TotalTicks", &FXSlider::TotalTicks, &FXSlider::SetTotalTicks, 0)
          .Boolean("AlwaysSnap", &FXSlider::AlwaysSnap, &FXSlider::SetAlwaysSnap, false)
          .Boolean("EnablePositionHint", &FXSlider::EnablePositionHint, &FXSlider::SetEnablePositionHint, true)
          .Event("OnHint", &FXSlider::OnHint)
          .Object("PaddingFill", &FXSlider::PaddingFill, &FXSlider::SetPaddingFill)
          .Set<FXFocusFlag>("FocusFlags", &FXSlider::FocusFlags, &FXSlider::SetFocusFlags, FXFocusFlags{})
          .Boolean("TabStop", &FXSlider::TabStop, &FXSlider::SetTabStop, true)
          .Build();
  return info;
}

namespace {

// The dot's size in percent of the thumb for each interaction state.
constexpr int RestFill = 50;
constexpr int HoverFill = 65;
constexpr int PressFill = 45;
// The dot moves this many percent per tick of its clock.
constexpr int FillStepSize = 2;
// A notch of the wheel, as the hosts count it.
constexpr int WheelNotch = 120;

uint32_t Opaque(TColor Color) { return FXAlphaColor::Make(Color, 255).ARGB(); }

}  // namespace

FXSlider::FXSlider(TComponent* AOwner)
    : FXWindowsControl(AOwner),
      FHint(std::make_unique<FXHintPopup>()),
      FFillTick(std::make_unique<TTimer>(nullptr)),
      FCustomColors(std::make_unique<FXCompleteColorSets>(this)),
      FDrawColors(std::make_unique<FXCompleteColorSet>()),
      FIconColors(std::make_unique<FXCompleteColorSet>()),
      FRestTimer(std::make_unique<TTimer>(nullptr)) {
  SetAutoFocusLine(true);
  SetShowHint(true);
  // The dot's clock runs only while the dot has somewhere to go.
  FFillTick->SetEnabled(false);
  FFillTick->SetInterval(1);
  FFillTick->SetOnTimer([this](TObject*) { FillStep(); });
  FRestTimer->SetEnabled(false);
  FRestTimer->SetOnTimer([this](TObject*) { RestingHintElapsed(); });
  SetDestinedFill();
  SetBounds(Left(), Top(), 225, 40);
  Relayout();
  UpdateColors();
}

FXSlider::~FXSlider() = default;

// ---- Properties ----------------------------------------------------------------------

void FXSlider::SetOrientation(FXOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  if (Reading()) return;
  TGuard guard(this);
  SetBounds(Left(), Top(), Height(), Width());
  if (guard.Gone()) return;
  Relayout();
  Invalidate();
}

void FXSlider::SetSliderHeight(int Value) {
  if (Value == FSliderHeight) return;
  FSliderHeight = Value;
  Relayout();
  Invalidate();
}

void FXSlider::SetIconSize(int Value) {
  if (Value == FIconSize) return;
  FIconSize = Value;
  // The thumb's room along the track changed with it: the thumb is placed
  // again, or a larger one at Max would reach past the end.
  Relayout();
  Invalidate();
}

void FXSlider::SetSmallChange(int Value) {
  if (Value == FSmallChange || Value <= 0) return;
  FSmallChange = Value;
}

void FXSlider::SetMin(int64_t Value) {
  // The position and Max follow without OnChange; the relayout places the thumb.
  if (!FRange.SetMin(Value, Reading())) return;
  Relayout();
  Invalidate();
}

void FXSlider::SetMax(int64_t Value) {
  if (!FRange.SetMax(Value, Reading())) return;
  Relayout();
  Invalidate();
}

void FXSlider::SetTotalTicks(int Value) {
  if (Value == FTotalTicks || Value < 0) return;
  FTotalTicks = Value;
  Invalidate();
}

void FXSlider::UpdatePosition(int64_t Value, TChangeNotify Notify, bool Redraw) {
  // The range compares before it clamps: a request beyond an end is heard
  // even when it clamps back to the position held. Dragging past the end or
  // pressing "+" at Max raises OnChange again, and that is what lets the
  // mixer mute a row at 0 % again (or unmute one at 100 %) with a key. A
  // position read from a stored form is only kept: the range may not have
  // been read yet, and Loaded brings the position inside it.
  const bool reading = Reading();
  if (!FRange.Store(Value, reading) || reading) return;
  if (Redraw) {
    const TRect oldIcon = FIconRect, oldFull = FSliderFull;
    PlaceThumb();
    UpdateRects();
    TGuard guard(this);
    InvalidateThumbMove(oldIcon, oldFull);
    if (guard.Gone()) return;
  }
  if (Notify == TChangeNotify::cnSilent || HasState(TComponentStateFlag::csLoading)) return;
  // Last: the handler may free the slider.
  if (OnChange) OnChange(this);
}

// ---- Theme and geometry --------------------------------------------------------------

void FXSlider::UpdateTheme(bool UpdateChildren) {
  UpdateColors();
  // The padding re-themes its owner when it changes, and the thumb's room changes with it.
  Relayout();
  Invalidate();
}

void FXSlider::UpdateColors() {
  LoadSliderColors(*FDrawColors, *FIconColors, *FCustomColors,
                   GetParentBackgroundColor(ThemeManager().SystemColor()->BackGround()));
  // The filled part fades into the (lightened) background; the thumb stays.
  if (!Enabled()) LightenWhenDisabled(*FDrawColors);
}

int FXSlider::TrackLength() const { return Horizontal() ? FDrawRect.Width() : FDrawRect.Height(); }

int FXSlider::TrackStart() const { return Horizontal() ? FDrawRect.Left : FDrawRect.Top; }

void FXSlider::UpdateRects() {
  FDrawRect = GetClientRect();
  FIconRect = TRect::FromBounds(FDrawRect.Left, FDrawRect.Top, FIconSize, FIconSize);
  FSliderRect = FDrawRect;
  if (Horizontal()) {
    FSliderRect.Offset(0, (FSliderRect.Height() - FSliderHeight) / 2);
    FSliderRect.Bottom = FSliderRect.Top + FSliderHeight;
    FIconRect.Offset(FPositionDraw, (FDrawRect.Height() - FIconSize) / 2);
    FSliderFull = FSliderRect;
    FSliderFull.Right = FSliderFull.Left + FPositionDraw + FIconSize / 2;
  } else {
    FSliderRect.Offset((FSliderRect.Width() - FSliderHeight) / 2, 0);
    FSliderRect.Right = FSliderRect.Left + FSliderHeight;
    FIconRect.Offset((FDrawRect.Width() - FIconSize) / 2, FPositionDraw);
    FSliderFull = FSliderRect;
    FSliderFull.Bottom = FSliderFull.Top + FPositionDraw + FIconSize / 2;
  }
  FRoundness = FSliderHeight / 2;
}

void FXSlider::PlaceThumb() {
  // Held to the track: a position read from a stored form may lie far past
  // a range not yet read.
  const double percentage = std::clamp(GetPercentage(), 0.0, 1.0);
  FPositionDraw = static_cast<int>(Trunc((TrackLength() - FIconSize) * percentage));
}

void FXSlider::Relayout() {
  UpdateRects();
  PlaceThumb();
  UpdateRects();
}

TRect FXSlider::TrackUnderThumb(const TRect& Part) const {
  // Decision of this program: a thumb standing at an end of its travel
  // covers the track's end only up to its round edge, and the track's
  // square end would show beside it as a sliver. There the track is drawn
  // only up to the thumb's centre, where the thumb hides it whole;
  // elsewhere it is drawn as it lies.
  TRect r = Part;
  const int travel = TrackLength() - FIconSize;
  if (Horizontal()) {
    const int centre = (FIconRect.Left + FIconRect.Right) / 2;
    if (FPositionDraw <= 0) r.Left = std::max(r.Left, centre);
    if (FPositionDraw >= travel) r.Right = std::min(r.Right, centre);
  } else {
    const int centre = (FIconRect.Top + FIconRect.Bottom) / 2;
    if (FPositionDraw <= 0) r.Top = std::max(r.Top, centre);
    if (FPositionDraw >= travel) r.Bottom = std::min(r.Bottom, centre);
  }
  return r;
}

TRect FXSlider::ThumbArea(const TRect& Icon) const {
  // The smoothed edge of the thumb's outline may touch the pixels around it.
  TRect area = Icon;
  area.Inflate(1, 1);
  return area;
}

void FXSlider::InvalidateThumbMove(const TRect& OldIcon, const TRect& OldFull) {
  if (OldIcon == FIconRect && OldFull == FSliderFull) return;
  // The filled part changed between its old end and its new one. Its
  // rounded end is drawn anew, and a short filled part rounds its start as
  // well, so the stretch reaches a track's thickness past both ends.
  TRect strip = FSliderRect;
  if (Horizontal()) {
    const int from = std::min(OldFull.Right, FSliderFull.Right) - FSliderHeight;
    const int to = std::max(OldFull.Right, FSliderFull.Right) + FSliderHeight;
    strip.Left = std::max(strip.Left, from);
    strip.Right = std::min(strip.Right, to);
  } else {
    const int from = std::min(OldFull.Bottom, FSliderFull.Bottom) - FSliderHeight;
    const int to = std::max(OldFull.Bottom, FSliderFull.Bottom) + FSliderHeight;
    strip.Top = std::max(strip.Top, from);
    strip.Bottom = std::min(strip.Bottom, to);
  }
  strip.Inflate(1, 1);
  // One render, then only the changed parts go to the window.
  TGuard guard(this);
  RenderBuffer();
  if (guard.Gone()) return;
  FXCustomControl::Invalidate(ThumbArea(OldIcon));
  FXCustomControl::Invalidate(ThumbArea(FIconRect));
  if (!strip.IsEmpty()) FXCustomControl::Invalidate(strip);
}

// ---- Painting -------------------------------------------------------------------------

void FXSlider::PaintBuffer() {
  const FXCompleteColorSet& track = *FDrawColors;
  const FXCompleteColorSet& thumb = *FIconColors;
  SetColor(track.BackGround());
  PaintBackground();
  TCanvas& canvas = Buffer();
  canvas.Pen().SetStyle(TPenStyle::psClear);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(track.BackGroundInterior());
  const TRect whole = TrackUnderThumb(FSliderRect);
  if (!whole.IsEmpty()) canvas.RoundRect(whole, FRoundness, FRoundness);
  canvas.Brush().SetColor(track.Accent());
  const TRect full = TrackUnderThumb(FSliderFull);
  if (!full.IsEmpty()) canvas.RoundRect(full, FRoundness, FRoundness);

  if (FTotalTicks > 0) {
    // Pairs of short marks across the thumb's band, ending 3 pixels before
    // the track, at even steps of the thumb's travel.
    canvas.Brush().SetColor(track.BackGroundInterior());
    const int start = TrackStart();
    const int first = FIconRect.Width() / 2 + start;
    const int travel =
        Horizontal() ? FSliderRect.Width() - FIconRect.Width() : FSliderRect.Height() - FIconRect.Height();
    const int across = Horizontal() ? FIconRect.Height() : FIconRect.Width();
    const int tick = (across - FSliderHeight) / 2 - 3;
    for (int i = 0; i < FTotalTicks; ++i) {
      const int p =
          i == 0 ? first : first + static_cast<int>(Trunc(static_cast<double>(i) / (FTotalTicks - 1) * travel));
      if (Horizontal()) {
        canvas.RoundRect({p - 1, FIconRect.Top, p + 1, FIconRect.Top + tick}, 2, 2);
        canvas.RoundRect({p - 1, FIconRect.Bottom - tick, p + 1, FIconRect.Bottom}, 2, 2);
      } else {
        canvas.RoundRect({FIconRect.Left, p - 1, FIconRect.Left + tick, p + 1}, 2, 2);
        canvas.RoundRect({FIconRect.Right - tick, p - 1, FIconRect.Right, p + 1}, 2, 2);
      }
    }
  }

  const TGPSolidBrush fill(Opaque(thumb.BackGroundInterior()));
  const TGPPen outline(Opaque(thumb.BackGround()), 0.2f);
  GDIEllipse(canvas, FIconRect, &fill, &outline);
  const int dot = static_cast<int>(Trunc(FCenterFill / 100.0 * FIconSize));
  TRect dotRect = FIconRect;
  dotRect.Inflate(-(FIconSize - dot) / 2, -(FIconSize - dot) / 2);
  const TGPSolidBrush dotFill(Opaque(thumb.Accent()));
  GDIEllipse(canvas, dotRect, &dotFill, nullptr);

  FXWindowsControl::PaintBuffer();
}

// ---- The inner dot ---------------------------------------------------------------------

void FXSlider::SetDestinedFill() {
  switch (InteractionState()) {
    case FXControlState::None:
      FDestinedFill = RestFill;
      break;
    case FXControlState::Hover:
      FDestinedFill = HoverFill;
      break;
    case FXControlState::Press:
      FDestinedFill = PressFill;
      break;
  }
  if (FCenterFill != FDestinedFill) FFillTick->SetEnabled(true);
}

void FXSlider::FillStep() {
  if (FCenterFill < FDestinedFill)
    FCenterFill = std::min(FCenterFill + FillStepSize, FDestinedFill);
  else if (FCenterFill > FDestinedFill)
    FCenterFill = std::max(FCenterFill - FillStepSize, FDestinedFill);
  if (FCenterFill == FDestinedFill) FFillTick->SetEnabled(false);
  // Only the thumb shows the dot. The render may run the owner's
  // OnPaintBuffer, which may free the slider: nothing follows it.
  TGuard guard(this);
  RenderBuffer();
  if (guard.Gone()) return;
  FXCustomControl::Invalidate(ThumbArea(FIconRect));
}

void FXSlider::InteractionStateChanged(FXControlState AState) {
  // The state shows only in the dot, whose animation repaints the thumb;
  // the rest of the control stays as it is.
  UpdateRects();
  SetDestinedFill();
  if (AState != FXControlState::Press && FEnablePositionHint) FHint->SetAutoHide(true);
}

// ---- The position hint -----------------------------------------------------------------

void FXSlider::ShowPositionHint() {
  if (!FEnablePositionHint) return;
  std::string text = std::to_string(Position());
  if (OnHint) {
    TGuard guard(this);
    OnHint(this, text);
    if (guard.Gone()) return;
  }
  TPoint at{(FIconRect.Left + FIconRect.Right) / 2, (FIconRect.Top + FIconRect.Bottom) / 2};
  at = ClientToScreen(at);
  // Two thumbs away from the thumb, before it, so that the finger or the
  // pointer does not cover it.
  if (Horizontal())
    at.Y -= 2 * FIconSize;
  else
    at.X -= 2 * FIconSize;
  FHint->SetText(text);
  FHint->SetPosition(at);
  FHint->Font()->SetSize(11);
  FHint->SetCenterToPosition(true);
  FHint->SetDuration(1000);
  FHint->SetAutoHide(false);
  FHint->Show();
}

void FXSlider::ArmRestingHint() {
  // A control with a Hint text gets the platform's hint request
  // (DoHintShow); the platform asks for none without one, so the slider
  // keeps the same pause itself. Like the platform's, the pause runs from
  // the first move after the mouse came or pressed, and the hint comes once.
  if (FRestArmed || !Hint().empty() || !ShowHint() || !FEnablePositionHint || !ApplicationHints().ShowHint()) return;
  FRestArmed = true;
  FRestTimer->SetInterval(std::max(1, ApplicationHints().HintPause()));
  FRestTimer->SetEnabled(true);
}

void FXSlider::StopRestingHint() {
  FRestArmed = false;
  FRestTimer->SetEnabled(false);
}

void FXSlider::RestingHintElapsed() {
  FRestTimer->SetEnabled(false);
  if (InteractionState() == FXControlState::Press) return;
  TGuard guard(this);
  ShowPositionHint();
  if (guard.Gone()) return;
  FHint->SetAutoHide(true);
}

bool FXSlider::DoHintShow(THintInfo& Info) {
  TGuard guard(this);
  ShowPositionHint();
  if (guard.Gone()) return false;
  FHint->SetAutoHide(true);
  return FXWindowsControl::DoHintShow(Info);
}

// ---- Mouse -------------------------------------------------------------------------------

int64_t FXSlider::RequestedValue(int Q) const {
  const int room = TrackLength() - FIconSize;
  const int offset = Q - TrackStart() - FIconSize / 2;
  // A thumb that fills the whole track leaves no room to move in: either half picks an end.
  if (room <= 0 && Min() != Max()) return offset > 0 ? Max() : Min();
  return FRange.ValueAt(room > 0 ? static_cast<double>(offset) / room : 0.0);
}

void FXSlider::DragTo(int X, int Y) {
  const int q = Horizontal() ? X : Y;
  const TRect oldIcon = FIconRect, oldFull = FSliderFull;
  TGuard guard(this);
  UpdatePosition(RequestedValue(q), TChangeNotify::cnNotify, false);
  if (guard.Gone()) return;
  if (FAlwaysSnap)
    PlaceThumb();
  else
    // The thumb follows the mouse, and the value is read from where it is.
    FPositionDraw = std::clamp(q - FIconSize / 2 - TrackStart(), 0, std::max(0, TrackLength() - FIconSize));
  UpdateRects();
  InvalidateThumbMove(oldIcon, oldFull);
  if (guard.Gone()) return;
  // After the thumb has moved, so that the hint stands over its new place.
  ShowPositionHint();
}

void FXSlider::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press ends the wait for the resting hint, as it ends the platform's.
  StopRestingHint();
  TGuard guard(this);
  FXWindowsControl::MouseDown(Button, Shift, X, Y);
  if (guard.Gone()) return;
  SetDestinedFill();
  // A press anywhere on the control jumps the thumb there and starts a drag.
  if (InteractionState() == FXControlState::Press) DragTo(X, Y);
}

void FXSlider::MouseMove(TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  FXWindowsControl::MouseMove(Shift, X, Y);
  if (guard.Gone()) return;
  if (InteractionState() == FXControlState::None) {
    const bool inBand =
        Horizontal() ? FIconRect.Top < Y && Y < FIconRect.Bottom : FIconRect.Left < X && X < FIconRect.Right;
    if (inBand) {
      SetInteractionState(FXControlState::Hover);
      if (guard.Gone()) return;
    }
    SetDestinedFill();
  }
  if (FAutomaticMouseCursor) SetCursor(FIconRect.Contains({X, Y}) ? TCursor::crHandPoint : TCursor::crDefault);
  if (InteractionState() == FXControlState::Press)
    DragTo(X, Y);
  else
    ArmRestingHint();
}

void FXSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    SetDestinedFill();
    if (FHint->IsVisible()) {
      FHint->SetAutoHide(true);
      FHint->SetDuration(100);
    }
  }
  TGuard guard(this);
  FXWindowsControl::MouseUp(Button, Shift, X, Y);
  if (guard.Gone()) return;
  // The thumb snaps from under the mouse to the value's place.
  const TRect oldIcon = FIconRect, oldFull = FSliderFull;
  PlaceThumb();
  UpdateRects();
  InvalidateThumbMove(oldIcon, oldFull);
  if (guard.Gone()) return;
  ShowPositionHint();
}

void FXSlider::MouseLeave() {
  StopRestingHint();
  FXWindowsControl::MouseLeave();
}

bool FXSlider::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TGuard guard(this);
  if (FXWindowsControl::DoMouseWheel(Shift, WheelDelta, MousePos) || guard.Gone()) return true;
  // Fine-grained wheels report fractions of a notch; they add up until the
  // wheel turns the other way.
  if ((FWheelRest < 0) != (WheelDelta < 0)) FWheelRest = 0;
  FWheelRest += WheelDelta;
  const int notches = FWheelRest / WheelNotch;
  FWheelRest -= notches * WheelNotch;
  // Turning the wheel up moves a horizontal slider towards Max and a
  // vertical one upwards, the way its Up arrow key does.
  if (notches != 0) StepBy(Horizontal() ? notches : -notches);
  return true;
}

// ---- Keys --------------------------------------------------------------------------------

void FXSlider::HandleKeyDown(bool& CanHandle, TKey Key, TShiftState Shift) {
  FXWindowsControl::HandleKeyDown(CanHandle, Key, Shift);
  // The arrows along the track move the slider, not the focus.
  if (Horizontal() ? Key == VK_LEFT || Key == VK_RIGHT : Key == VK_UP || Key == VK_DOWN) CanHandle = false;
}

void FXSlider::KeyDown(TKey& Key, TShiftState Shift) {
  TGuard guard(this);
  FXWindowsControl::KeyDown(Key, Shift);
  if (guard.Gone() || Key == 0) return;
  // The arrow towards Min acts as "-", the one towards Max as "+".
  char32_t ch = 0;
  if (Horizontal())
    ch = Key == VK_LEFT ? U'-' : Key == VK_RIGHT ? U'+' : 0;
  else
    ch = Key == VK_UP ? U'-' : Key == VK_DOWN ? U'+' : 0;
  if (ch != 0) KeyPress(ch);
}

void FXSlider::KeyPress(char32_t& Key) {
  TGuard guard(this);
  FXWindowsControl::KeyPress(Key);
  if (guard.Gone()) return;
  if (Key == U'-')
    StepBy(-1);
  else if (Key == U'+' || Key == U'=')
    StepBy(1);
}

void FXSlider::StepBy(int64_t Steps) {
  TGuard guard(this);
  SetPosition(FRange.Stepped(Steps, FSmallChange));
  if (guard.Gone()) return;
  ShowPositionHint();
  if (guard.Gone()) return;
  FHint->SetAutoHide(true);
}

// ---- Size, scale, loading ----------------------------------------------------------------

void FXSlider::Resize() {
  // The geometry first, so that the base's one render draws the thumb where it now goes.
  Relayout();
  FXWindowsControl::Resize();
}

void FXSlider::ChangeScale(int M, int D, bool IsDpiChange) {
  // Scaled before the bounds, so that the resize places the thumb with its
  // new size; by the same ratio the base hands to ScaleChanged, and by
  // Round of the product (halves to even), the rule of the toolkit's own
  // sizes (the bounds keep the platform's MulDiv).
  if (D != 0 && M != D) {
    const double ratio = static_cast<float>(M) / static_cast<float>(D);
    FSliderHeight = RoundScaled(FSliderHeight, ratio);
    FIconSize = RoundScaled(FIconSize, ratio);
  }
  FXWindowsControl::ChangeScale(M, D, IsDpiChange);
}

void FXSlider::ScaleChanged(float Scaling) {
  FXWindowsControl::ScaleChanged(Scaling);
  // The padding has been scaled.
  Relayout();
}

void FXSlider::ComponentCreated() {
  FXWindowsControl::ComponentCreated();
  // A slider made before it had a parent takes its parent's surface once
  // it is shown on it.
  UpdateColors();
  Relayout();
}

void FXSlider::Loaded() {
  FXWindowsControl::Loaded();
  // The values read in any order now make a range with the position inside it.
  FRange.Loaded();
  UpdateColors();
  Relayout();
  Invalidate();
}
