#pragma once
// FXScrollbar: the toolkit's scroll bar. A buffered windowed control with a
// rounded track, a rounded thumb and two triangular arrow buttons, holding a
// 64-bit position between a minimum and a maximum. While the mouse is away
// it shows only a thin thumb against its far edge; when the mouse comes, it
// expands to the full thumb with arrows, and the track's colour fades
// between the two looks in 17 steps of 10 ms.

#include <cstdint>
#include <memory>

#include "platform/core/Events.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/framework/RangeModel.h"
#include "toolkit/framework/WindowsControl.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"

class TTimer;

class FXScrollbar : public FXWindowsControl, public FXControl {
  DECLARE_CLASS(FXScrollbar, FXWindowsControl)

  // A vertical bar, 12 pixels wide and 225 high, 0 to 100.
  explicit FXScrollbar(TComponent* AOwner);
  ~FXScrollbar() override;

  // The designer's colours, used instead of the theme's while enabled
  // (effective at the next UpdateTheme).
  FXCompleteColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXCompleteColorSets* Value) { FCustomColors->Assign(Value); }
  // The colours in force.
  const FXCompleteColorSet& DrawColors() const { return *FDrawColors; }

  FXOrientation Orientation() const { return FOrientation; }
  // A new orientation turns the bar: width and height change places.
  void SetOrientation(FXOrientation Value);

  int64_t Position() const { return FRange.Position(); }
  // The user or the program moves the bar: the value is kept within Min and
  // Max, and OnChange follows a change.
  void SetPosition(int64_t Value) { UpdatePosition(Value, TChangeNotify::cnNotify); }
  // Shows a position that changed elsewhere: no OnChange.
  void SetPositionSilently(int64_t Value) { UpdatePosition(Value, TChangeNotify::cnSilent); }
  int64_t Min() const { return FRange.Min(); }
  // Raises Position and Max to a new Min where they lie below it; no OnChange.
  void SetMin(int64_t Value);
  int64_t Max() const { return FRange.Max(); }
  // Lowers Position and Min to a new Max where they lie above it; no OnChange.
  void SetMax(int64_t Value);
  // The step of the arrow buttons and of the "+" and "-" keys; above 0.
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value);

  // Fixed thumb length in pixels along the bar; 0 or less: automatic. A
  // length not shorter than the bar is ignored.
  int CustomScrollbarSize() const { return FCustomScrollBarHeight; }
  void SetCustomScrollbarSize(int Value);
  // The visible amount in position units; above 1 it sets the automatic
  // thumb length (below 2 the thumb is 40 pixels long).
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  // Arrow buttons shown and active.
  bool EnableButtons() const { return FEnableButtons; }
  void SetEnableButtons(bool Value);
  // The change of look fades the track's colour.
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  // The thin look is in force.
  bool Minimised() const { return FMinimised; }
  void SetMinimised(bool Value) { FMinimised = Value; }
  // Collapse to the thin look when the mouse is away.
  bool AutoMinimise() const { return FAutoMinimise; }
  void SetAutoMinimise(bool Value) { FAutoMinimise = Value; }
  // The thin thumb lies against the left (top) edge instead of the right (bottom).
  bool PreferLeftSide() const { return FPreferLeftSide; }
  void SetPreferLeftSide(bool Value) { FPreferLeftSide = Value; }

  // How far Position lies from Min to Max (0 for an empty range or a
  // position below Min; not limited above).
  double GetPercentage() const { return FRange.Percentage(); }
  double GetPercentageCustom(int64_t Value) const { return FRange.Percentage(Value); }

  // The parts, in client coordinates: the whole bar, the thumb at full
  // thickness, and the two arrow buttons (squares of the bar's thickness).
  const TRect& DrawRect() const { return FDrawRect; }
  const TRect& SliderRect() const { return FSliderRect; }
  const TRect& Button1() const { return FButton1; }
  const TRect& Button2() const { return FButton2; }
  // The thumb as it is painted now (thin or full).
  TRect ThumbRect() const;
  // The track's colour now (it fades while the look changes).
  TColor TrackColor() const { return FBackgroundColor; }
  // The fade's progress, 0 to 255 (255: done).
  int AnimationProgress() const { return FAnimPos; }

  // FXControl.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

  void Loaded() override;

  // Raised by changes of Position.
  TNotifyEvent OnChange;

 protected:
  // The one writer of the position.
  void UpdatePosition(int64_t Value, TChangeNotify Notify);

  void PaintBuffer() override;
  void InteractionStateChanged(FXControlState AState) override;
  void ScaleChanged(float Scaling) override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyPress(char32_t& Key) override;

 private:
  bool Vertical() const { return FOrientation == FXOrientation::Vertical; }
  bool Designing() const { return HasState(TComponentStateFlag::csDesigning); }
  bool Reading() const { return HasState(TComponentStateFlag::csReading); }
  int Along(int X, int Y) const { return Vertical() ? Y : X; }
  void UpdateColors();
  void UpdateRects();
  // The look: thin (Value) or full; starts the fade when it changes.
  void ApplyMinimised(bool Value);
  void AnimationStep(TObject* Sender);
  // One step of a held arrow button.
  void RepeatStep(TObject* Sender);
  // Which arrow button the mouse is over (none while dragging).
  void UpdateContains(int X, int Y);
  // A drag: the thumb's centre under Along, the mouse's place along the bar.
  void DragTo(int Along);

  TRect FDrawRect;
  TRect FSliderRect;
  TRect FButton1;
  TRect FButton2;
  FXOrientation FOrientation = FXOrientation::Vertical;
  int FRoundness = 0;
  FXRangeModel FRange;
  int FSmallChange = 1;
  int FScrollBarHeight = 90;
  int FCustomScrollBarHeight = 0;
  int FPageSize = 1;
  int FSliderSpacing = 3;
  bool FEnableButtons = true;
  std::unique_ptr<TTimer> FRepeater;
  bool FAutoMinimise = true;
  TColor FBackgroundColor = 0;
  int FSliderSize = 0;
  bool FMinimised = false;
  bool FPreferLeftSide = false;
  bool FAnimation = true;
  int FAnimPos = 255;
  std::unique_ptr<TTimer> FAnim;
  bool FPressInitiated = false;
  std::unique_ptr<FXCompleteColorSets> FCustomColors;
  std::unique_ptr<FXCompleteColorSet> FDrawColors;
  bool Contains1 = false;
  bool Contains2 = false;

};
