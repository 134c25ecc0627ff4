#include "toolkit/controls/ScrollBar.h"

#include <algorithm>
#include <array>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPGraphics.h"
#include "platform/graphics/GPGraphicsPath.h"
#include "platform/graphics/GPSolidBrush.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/foundation/AlphaColor.h"
#include "toolkit/theme/DisabledColors.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXScrollbar::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXScrollbar>("FXScrollbar")
          .Object("CustomColors", &FXScrollbar::CustomColors, &FXScrollbar::SetCustomColors)
          .Event("OnChange", &FXScrollbar::OnChange)
          .Enum<FXOrientation>("Orientation", &FXScrollbar::Orientation, &FXScrollbar::SetOrientation,
                               FXOrientation::Vertical)
          .Int64("Position", &FXScrollbar::Position, &FXScrollbar::SetPosition, 0)
          .Integer("SmallChange", &FXScrollbar::SmallChange, &FXScrollbar::SetSmallChange, 1)
          .Int64("Min", &FXScrollbar::Min, &FXScrollbar::SetMin, 0)
          .Int64("Max", &FXScrollbar::Max, &FXScrollbar::SetMax, 100)
          .Boolean("Animation", &FXScrollbar::Animation, &FXScrollbar::SetAnimation, true)
          .Boolean("Minimised", &FXScrollbar::Minimised, &FXScrollbar::SetMinimised)
          .Integer("CustomScrollbarSize", &FXScrollbar::CustomScrollbarSize, &FXScrollbar::SetCustomScrollbarSize, 0)
          .Integer("PageSize", &FXScrollbar::PageSize, &FXScrollbar::SetPageSize, 1)
          .Boolean("EnableButtons", &FXScrollbar::EnableButtons, &FXScrollbar::SetEnableButtons, true)
          .Boolean("AutoMinimise", &FXScrollbar::AutoMinimise, &FXScrollbar::SetAutoMinimise, true)
          .Boolean("PreferLeftSide", &FXScrollbar::PreferLeftSide, &FXScrollbar::SetPreferLeftSide, false)
          .Object("PaddingFill", &FXScrollbar::PaddingFill, &FXScrollbar::SetPaddingFill)
          .Set<FXFocusFlag>("FocusFlags", &FXScrollbar::FocusFlags, &FXScrollbar::SetFocusFlags, FXFocusFlags{})
          .Boolean("TabStop", &FXScrollbar::TabStop, &FXScrollbar::SetTabStop, true)
          .Build();
  return info;
}

namespace {

// The look's fade: 17 steps of 15 out of 255, one every 10 ms.
constexpr int FadeInterval = 10;
constexpr int FadeStep = 15;
// A held arrow button steps at once, again after RepeatDelay, then every RepeatInterval.
constexpr int RepeatDelay = 500;
constexpr int RepeatInterval = 50;
// The thumb's length when nothing sets another.
constexpr int DefaultThumbLength = 40;

TRect Swapped(const TRect& R) { return {R.Top, R.Left, R.Bottom, R.Right}; }

}  // namespace

FXScrollbar::FXScrollbar(TComponent* AOwner)
    : FXWindowsControl(AOwner),
      FRepeater(std::make_unique<TTimer>(nullptr)),
      FAnim(std::make_unique<TTimer>(nullptr)),
      FCustomColors(std::make_unique<FXCompleteColorSets>(this)),
      FDrawColors(std::make_unique<FXCompleteColorSet>()) {
  SetAutoFocusLine(true);
  FRepeater->SetEnabled(false);
  FRepeater->SetInterval(RepeatDelay);
  FRepeater->SetOnTimer([this](TObject* Sender) { RepeatStep(Sender); });
  FAnim->SetEnabled(false);
  FAnim->SetInterval(FadeInterval);
  FAnim->SetOnTimer([this](TObject* Sender) { AnimationStep(Sender); });
  SetBounds(Left(), Top(), 12, 225);
  UpdateRects();
  UpdateColors();
}

FXScrollbar::~FXScrollbar() = default;

// ---- Values ------------------------------------------------------------------------

void FXScrollbar::UpdatePosition(int64_t Value, TChangeNotify Notify) {
  // The range compares before it clamps, as the slider's does: a request
  // beyond an end still raises OnChange when it clamps back to the position
  // held. A stored value is kept as read: Min and Max may follow it.
  const TRect before = FSliderRect;
  const bool reading = Reading();
  if (!FRange.Store(Value, reading) || reading) return;
  UpdateRects();
  if (FSliderRect != before) {
    // One render, then only the thumb's old and new places go to the window.
    // The render runs the owner's OnPaintBuffer, which may free the bar.
    TGuard guard(this);
    RenderBuffer();
    if (guard.Gone()) return;
    FXCustomControl::Invalidate(before);
    FXCustomControl::Invalidate(FSliderRect);
  }
  if (Notify == TChangeNotify::cnSilent || HasState(TComponentStateFlag::csLoading)) return;
  if (OnChange) OnChange(this);
}

void FXScrollbar::SetMin(int64_t Value) {
  if (!FRange.SetMin(Value, Reading())) return;
  UpdateRects();
  Invalidate();
}

void FXScrollbar::SetMax(int64_t Value) {
  if (!FRange.SetMax(Value, Reading())) return;
  UpdateRects();
  Invalidate();
}

void FXScrollbar::SetSmallChange(int Value) {
  if (Value == FSmallChange || Value <= 0) return;
  FSmallChange = Value;
}

void FXScrollbar::SetOrientation(FXOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  if (Reading()) return;
  TGuard guard(this);
  SetBounds(Left(), Top(), Height(), Width());
  if (guard.Gone()) return;
  UpdateRects();
  Invalidate();
}

void FXScrollbar::SetCustomScrollbarSize(int Value) {
  if (Value == FCustomScrollBarHeight) return;
  // Decision of this program: the length is measured along the bar, so a
  // horizontal bar takes a length up to its width. Held to its height (12
  // pixels), a horizontal bar would refuse every length a thumb could have.
  if (!Reading() && Value >= (Vertical() ? Height() : Width())) return;
  FCustomScrollBarHeight = Value;
  UpdateRects();
  Invalidate();
}

void FXScrollbar::SetPageSize(int Value) {
  if (Value == FPageSize || Value <= 0) return;
  FPageSize = Value;
  UpdateRects();
  Invalidate();
}

void FXScrollbar::SetEnableButtons(bool Value) {
  if (Value == FEnableButtons) return;
  FEnableButtons = Value;
  // The thumb's track grows or shrinks by the buttons.
  UpdateRects();
  Invalidate();
}

void FXScrollbar::Loaded() {
  FXWindowsControl::Loaded();
  // The range and the position came in any order; the position now lies
  // within the range, as it would have, had they been set by hand.
  FRange.Loaded();
  UpdateRects();
  UpdateColors();
  Invalidate();
}

// ---- Colours and geometry ------------------------------------------------------------

void FXScrollbar::UpdateTheme(bool UpdateChildren) {
  UpdateColors();
  UpdateRects();
  Invalidate();
}

void FXScrollbar::UpdateColors() {
  const bool dark = ThemeManager().DarkTheme();
  if (FCustomColors->Enabled()) {
    FDrawColors->SetBackGround(ThemeColor(*FCustomColors, FXColorKind::BackGround));
    FDrawColors->SetBackGroundInterior(ThemeColor(*FCustomColors, FXColorKind::BackGroundInterior));
    FDrawColors->SetAccent(ThemeColor(*FCustomColors, FXColorKind::Accent));
    // Decision of this program: the thumb takes the custom foreground too,
    // rather than whatever colour the theme left there last.
    FDrawColors->SetForeGround(ThemeColor(*FCustomColors, FXColorKind::Foreground));
  } else {
    FDrawColors->Assign(ThemeManager().SystemColor());
    FDrawColors->SetForeGround(ShiftColor(FDrawColors->BackGroundInterior(), dark ? 75 : -75));
    FDrawColors->SetBackGround(GetParentBackgroundColor(FDrawColors->BackGround()));
  }
  ApplyMinimised(FMinimised);
  if (!Enabled()) LightenWhenDisabled(*FDrawColors);
}

void FXScrollbar::ApplyMinimised(bool Value) {
  const bool starts = Value != FMinimised && FAnimation && !Designing();
  if (starts) {
    FAnimPos = 0;
    FAnim->SetEnabled(true);
  }
  FMinimised = Value;
  FSliderSize = (Vertical() ? FSliderRect.Width() : FSliderRect.Height()) / 2;
  const TColor thin = FDrawColors->BackGround(), full = FDrawColors->BackGroundInterior();
  // Decision of this program: a fade starts from the look being left, so
  // that the first frame does not flash the look to come; while it runs,
  // the colour is the fade's.
  if (starts)
    FBackgroundColor = Value ? full : thin;
  else if (!FAnim->Enabled())
    FBackgroundColor = Value ? thin : full;
}

void FXScrollbar::AnimationStep(TObject* Sender) {
  FAnimPos = std::min(255, FAnimPos + FadeStep);
  const TColor thin = FDrawColors->BackGround(), full = FDrawColors->BackGroundInterior();
  FBackgroundColor = FMinimised ? BlendColors(full, thin, static_cast<uint8_t>(FAnimPos))
                                : BlendColors(thin, full, static_cast<uint8_t>(FAnimPos));
  if (FAnimPos >= 255) FAnim->SetEnabled(false);
  // The track is what fades.
  Invalidate(FDrawRect);
}

void FXScrollbar::UpdateRects() {
  // Described for a vertical bar; a horizontal one is worked out in swapped
  // coordinates and swapped back.
  const bool vertical = Vertical();
  const TRect client = GetClientRect();
  const TRect bar = vertical ? client : Swapped(client);
  const int t = bar.Width();
  const int length = bar.Height();
  const int s = FSliderSpacing;

  TRect button1 = TRect::FromBounds(bar.Left, bar.Top, t, t);
  TRect button2 = button1;
  button2.Offset(0, length - t);
  const int buttons = FEnableButtons ? 2 * t : 0;

  TRect slider = bar;
  slider.Inflate(-s, -s);
  const int track = slider.Height() - 2 * s - buttons;

  // Decision of this program: the thumb's length is worked out before it is
  // placed, and it never outgrows its track. Placed with the length of the
  // previous layout, a new PageSize or CustomScrollbarSize would be painted
  // with the old length by its own setter, and show only at some later,
  // unrelated layout; and a page larger than the range would make a thumb
  // longer than its track, drawn over the arrows and dragged backwards.
  int thumb;
  if (FCustomScrollBarHeight > 0)
    thumb = FCustomScrollBarHeight;
  else if (FPageSize < 2)
    thumb = DefaultThumbLength;
  else
    thumb = static_cast<int>(GetPercentageCustom(FPageSize) * track);
  FScrollBarHeight = std::max(0, std::min(thumb, track));

  slider.Bottom = slider.Top + FScrollBarHeight;
  slider.Offset(0, static_cast<int>(GetPercentage() * (track - FScrollBarHeight)) + buttons / 2);
  FRoundness = t / 2;

  FDrawRect = client;
  FSliderRect = vertical ? slider : Swapped(slider);
  FButton1 = vertical ? button1 : Swapped(button1);
  FButton2 = vertical ? button2 : Swapped(button2);

  // Any layout while the mouse is away collapses the bar at once.
  if (!Designing() && FAutoMinimise && InteractionState() == FXControlState::None && !FMinimised) FMinimised = true;
  ApplyMinimised(FMinimised);
}

TRect FXScrollbar::ThumbRect() const {
  TRect r = FSliderRect;
  if (!FMinimised) return r;
  // The thin thumb keeps the near edge, then moves to the far half.
  const int offset = FPreferLeftSide ? 0 : FSliderSize;
  if (Vertical()) {
    r.Right = r.Left + FSliderSize;
    r.Offset(offset, 0);
  } else {
    r.Bottom = r.Top + FSliderSize;
    r.Offset(0, offset);
  }
  return r;
}

// ---- Painting ------------------------------------------------------------------------

void FXScrollbar::PaintBuffer() {
  SetColor(FDrawColors->BackGround());
  PaintBackground();
  TCanvas& canvas = Buffer();

  const TGPSolidBrush track(FXAlphaColor::Make(FBackgroundColor, 255).ARGB());
  GDIRoundRect(canvas, FXRoundRect(FDrawRect, 2 * FRoundness), &track, nullptr);

  // A corner larger than the thumb is thick would turn the path inside out.
  const TRect thumb = ThumbRect();
  const int corner = std::min({FRoundness, thumb.Width(), thumb.Height()});
  const TGPSolidBrush ink(FXAlphaColor::Make(FDrawColors->ForeGround(), 255).ARGB());
  if (!thumb.IsEmpty()) GDIRoundRect(canvas, FXRoundRect(thumb, corner), &ink, nullptr);

  if (FEnableButtons && !FMinimised) {
    const int s = FSliderSpacing;
    const bool pressed = InteractionState() == FXControlState::Press;
    TGPGraphics graphics(canvas);
    graphics.SetSmoothingMode(TSmoothingMode::HighQuality);
    for (int which = 1; which <= 2; ++which) {
      const bool first = which == 1;
      // Worked out upright (the first button at the top) and turned for a
      // horizontal bar.
      TRect square = Vertical() ? (first ? FButton1 : FButton2) : Swapped(first ? FButton1 : FButton2);
      if (first)
        square.Top += s;
      else
        square.Bottom -= s;
      const int inset = pressed && (first ? Contains1 : Contains2) ? s : static_cast<int>(Round(s / 2.0));
      square.Inflate(-inset, -inset);
      if (square.IsEmpty()) continue;
      const float mid = (square.Left + square.Right) / 2.0f;
      const float apex = static_cast<float>(first ? square.Top : square.Bottom);
      const float base = static_cast<float>(first ? square.Bottom : square.Top);
      std::array<std::array<float, 2>, 3> points{{{mid, apex},
                                                  {static_cast<float>(square.Left), base},
                                                  {static_cast<float>(square.Right), base}}};
      if (!Vertical())
        for (auto& p : points) std::swap(p[0], p[1]);
      TGPGraphicsPath path(TGPFillMode::Alternate);
      path.AddLine(points[0][0], points[0][1], points[1][0], points[1][1]);
      path.AddLine(points[1][0], points[1][1], points[2][0], points[2][1]);
      path.CloseFigure();
      graphics.FillPath(ink, path);
    }
    canvas.Changed();
  }
  FXWindowsControl::PaintBuffer();
}

// ---- Interaction ---------------------------------------------------------------------

void FXScrollbar::InteractionStateChanged(FXControlState AState) {
  TGuard guard(this);
  FXWindowsControl::InteractionStateChanged(AState);
  if (guard.Gone()) return;
  // The mouse left the bar while no button held it, or was taken from it
  // (the bar or what holds it hidden, disabled or removed), when no release
  // will come: whatever a press started ends here, or it would go on
  // stepping unseen and drag the thumb at the next move over the bar.
  if (AState == FXControlState::None) {
    FPressInitiated = false;
    FRepeater->SetEnabled(false);
  }
  if (!Designing() && FAutoMinimise) {
    if (AState != FXControlState::None && FMinimised)
      ApplyMinimised(false);
    else if (AState == FXControlState::None && !FMinimised)
      ApplyMinimised(true);
  }
  UpdateRects();
  Invalidate();
}

void FXScrollbar::UpdateContains(int X, int Y) {
  const bool was1 = Contains1, was2 = Contains2;
  Contains1 = Contains2 = false;
  if (FEnableButtons && !FPressInitiated) {
    Contains1 = FButton1.Contains({X, Y});
    Contains2 = FButton2.Contains({X, Y});
  }
  // A held button shows its pressed look only while the mouse is over it.
  if (InteractionState() != FXControlState::Press || (was1 == Contains1 && was2 == Contains2)) return;
  // One render, then only the buttons that changed go to the window. The
  // render runs the owner's OnPaintBuffer, which may free the bar: the
  // callers check.
  TGuard guard(this);
  RenderBuffer();
  if (guard.Gone()) return;
  if (was1 != Contains1) FXCustomControl::Invalidate(FButton1);
  if (was2 != Contains2) FXCustomControl::Invalidate(FButton2);
}

void FXScrollbar::DragTo(int AlongBar) {
  if (Min() == Max()) {
    SetPosition(Min());
    return;
  }
  // The thumb's centre goes under the mouse, measured along the whole bar;
  // a drag past either end lies beyond the range, and the setter clamps.
  const int length = Vertical() ? FDrawRect.Height() : FDrawRect.Width();
  const int start = Vertical() ? FDrawRect.Top : FDrawRect.Left;
  const double room = length - FScrollBarHeight;
  if (room <= 0) return;
  SetPosition(FRange.ValueAt((AlongBar - start - FScrollBarHeight / 2.0) / room));
}

void FXScrollbar::RepeatStep(TObject* Sender) {
  FRepeater->SetInterval(RepeatInterval);
  if (Contains1)
    SetPosition(FRange.Stepped(-1, FSmallChange));
  else if (Contains2)
    SetPosition(FRange.Stepped(1, FSmallChange));
}

void FXScrollbar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  FXWindowsControl::MouseDown(Button, Shift, X, Y);
  // Decision of this program: only the left button scrolls. A drag begun by
  // another button would end only with a left release, so the thumb would
  // follow the mouse after the right button had long been let go.
  if (guard.Gone() || Button != TMouseButton::mbLeft) return;
  // The move's handling first, with the drag not yet begun: the press
  // itself moves nothing, and the first move takes the thumb to the mouse.
  MouseMove(Shift, X, Y);
  if (guard.Gone()) return;
  if (!FEnableButtons) return;
  if (!Contains1 && !Contains2) {
    FPressInitiated = true;
    return;
  }
  RepeatStep(FRepeater.get());
  if (guard.Gone()) return;
  FRepeater->SetInterval(RepeatDelay);
  FRepeater->SetEnabled(true);
}

void FXScrollbar::MouseMove(TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  FXWindowsControl::MouseMove(Shift, X, Y);
  if (guard.Gone()) return;
  UpdateContains(X, Y);
  if (guard.Gone()) return;
  if (FPressInitiated) DragTo(Along(X, Y));
}

void FXScrollbar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  FXWindowsControl::MouseUp(Button, Shift, X, Y);
  if (guard.Gone() || Button != TMouseButton::mbLeft) return;
  FPressInitiated = false;
  FRepeater->SetEnabled(false);
  if (FEnableButtons) Invalidate();
}

void FXScrollbar::KeyPress(char32_t& Key) {
  TGuard guard(this);
  FXWindowsControl::KeyPress(Key);
  if (guard.Gone()) return;
  if (Key == U'-')
    SetPosition(FRange.Stepped(-1, FSmallChange));
  else if (Key == U'+')
    SetPosition(FRange.Stepped(1, FSmallChange));
}

// ---- Size and scale ------------------------------------------------------------------

void FXScrollbar::Resize() {
  TGuard guard(this);
  FXWindowsControl::Resize();
  if (guard.Gone()) return;
  UpdateRects();
  Invalidate();
}

void FXScrollbar::ScaleChanged(float Scaling) {
  SetCustomScrollbarSize(RoundScaled(FCustomScrollBarHeight, Scaling));
  FXWindowsControl::ScaleChanged(Scaling);
}
