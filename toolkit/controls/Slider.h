#pragma once
// FXSlider: the toolkit's track bar. A thin rounded track, the part of it up
// to the value filled in the accent colour, and a round thumb whose inner
// dot grows under the mouse and shrinks while pressed. The value is a
// 64-bit Position between Min (left or top) and Max. The user drags or
// clicks, turns the wheel, or uses the arrow keys and "+" and "-"; while the
// value changes a hint popup above the thumb shows it, in a text the owner
// may rewrite through OnHint.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Events.h"
#include "platform/ui/ControlTypes.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/framework/RangeModel.h"
#include "toolkit/framework/WindowsControl.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"

class FXHintPopup;
class FXSlider;
class TTimer;

// Asks the owner for the hint text; Hint holds the position in decimal.
using FXSliderOnHint = TEvent<void(FXSlider* Sender, std::string& Hint)>;

class FXSlider : public FXWindowsControl, public FXControl {
  DECLARE_CLASS(FXSlider, FXWindowsControl)

  explicit FXSlider(TComponent* AOwner);
  ~FXSlider() override;

  // The designer's colours, used instead of the theme's while enabled.
  FXCompleteColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXCompleteColorSets* Value) { FCustomColors->Assign(Value); }
  // The track's colours and the thumb's colours in force.
  const FXCompleteColorSet& DrawColors() const { return *FDrawColors; }
  const FXCompleteColorSet& IconColors() const { return *FIconColors; }

  // The hand pointer over the thumb.
  bool AutomaticCursorPointer() const { return FAutomaticMouseCursor; }
  void SetAutomaticCursorPointer(bool Value) { FAutomaticMouseCursor = Value; }
  // Changing it at run time swaps the width and the height.
  FXOrientation Orientation() const { return FOrientation; }
  void SetOrientation(FXOrientation Value);
  // The track's thickness and the thumb's diameter, in pixels.
  int SliderHeight() const { return FSliderHeight; }
  void SetSliderHeight(int Value);
  int IconSize() const { return FIconSize; }
  void SetIconSize(int Value);

  int64_t Position() const { return FRange.Position(); }
  // The user or the program moves the slider: OnChange follows a change.
  void SetPosition(int64_t Value) { UpdatePosition(Value, TChangeNotify::cnNotify, true); }
  // Shows a position that changed elsewhere (the device's level): no OnChange.
  void SetPositionSilently(int64_t Value) { UpdatePosition(Value, TChangeNotify::cnSilent, true); }
  // The step of a key and of a notch of the wheel; 0 and less are ignored.
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value);
  // The range. Narrowing it moves Position inside without OnChange.
  int64_t Min() const { return FRange.Min(); }
  void SetMin(int64_t Value);
  int64_t Max() const { return FRange.Max(); }
  void SetMax(int64_t Value);
  // Pairs of tick marks at even steps along the track (0: none).
  int TotalTicks() const { return FTotalTicks; }
  void SetTotalTicks(int Value);
  // While dragging, the thumb sits at the value's place rather than under the mouse.
  bool AlwaysSnap() const { return FAlwaysSnap; }
  void SetAlwaysSnap(bool Value) { FAlwaysSnap = Value; }
  // Show the value in the hint popup while it changes.
  bool EnablePositionHint() const { return FEnablePositionHint; }
  void SetEnablePositionHint(bool Value) { FEnablePositionHint = Value; }

  // (Position - Min) / (Max - Min); 0 below Min or for an empty range.
  double GetPercentage() const { return FRange.Percentage(); }

  // The geometry (client coordinates): the padded client area, the thumb,
  // the whole track and its filled part, and the thumb's offset from the
  // start of the padded area.
  const TRect& DrawRect() const { return FDrawRect; }
  const TRect& IconRect() const { return FIconRect; }
  const TRect& SliderRect() const { return FSliderRect; }
  const TRect& SliderFull() const { return FSliderFull; }
  int PositionDraw() const { return FPositionDraw; }
  // The inner dot's size in percent of the thumb, now and where it is going.
  int CenterFill() const { return FCenterFill; }
  int DestinedFill() const { return FDestinedFill; }
  // The popup that shows the value.
  FXHintPopup* HintPopup() const { return FHint.get(); }

  TNotifyEvent OnChange;
  FXSliderOnHint OnHint;

  // FXControl.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

  void Loaded() override;

 protected:
  // The one writer of the position. Redraw moves the thumb to the value's
  // place; a drag places the thumb itself.
  void UpdatePosition(int64_t Value, TChangeNotify Notify, bool Redraw);

  void PaintBuffer() override;
  void ComponentCreated() override;
  void InteractionStateChanged(FXControlState AState) override;
  void HandleKeyDown(bool& CanHandle, TKey Key, TShiftState Shift) override;
  void ChangeScale(int M, int D, bool IsDpiChange) override;
  void ScaleChanged(float Scaling) override;
  void Resize() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool DoHintShow(THintInfo& Info) override;

 private:
  void UpdateColors();
  void UpdateRects();
  void PlaceThumb();
  // UpdateRects, PlaceThumb, UpdateRects: the thumb's place for a new
  // length or range.
  void Relayout();
  void ShowPositionHint();
  void SetDestinedFill();
  void FillStep();
  // The value under Q, the coordinate along the track.
  int64_t RequestedValue(int Q) const;
  // A press or a drag at (X, Y).
  void DragTo(int X, int Y);
  // Moves the position by Steps small changes (a key, the wheel) and shows
  // the value for a while.
  void StepBy(int64_t Steps);
  // Marks what a move of the thumb changed: where it was, where it is, and
  // the stretch of track between.
  void InvalidateThumbMove(const TRect& OldIcon, const TRect& OldFull);
  // The thumb with the pixels its smoothed edge may touch.
  TRect ThumbArea(const TRect& Icon) const;
  // Part of the track (the whole or its filled part) as it is painted:
  // with the thumb at an end, it stops under the thumb's centre.
  TRect TrackUnderThumb(const TRect& Part) const;
  // The length and start of the padded area along the track.
  int TrackLength() const;
  int TrackStart() const;
  bool Horizontal() const { return FOrientation == FXOrientation::Horizontal; }
  bool Reading() const { return HasState(TComponentStateFlag::csReading); }
  // The resting hint when the platform's hint request does not come (the
  // control has no Hint text of its own).
  void ArmRestingHint();
  void StopRestingHint();
  void RestingHintElapsed();

  TRect FDrawRect;
  TRect FIconRect;
  TRect FSliderRect;
  TRect FSliderFull;
  std::unique_ptr<FXHintPopup> FHint;
  bool FAutomaticMouseCursor = true;
  FXOrientation FOrientation = FXOrientation::Horizontal;
  int FSliderHeight = 6;
  int FIconSize = 22;
  int FRoundness = 3;
  FXRangeModel FRange;
  int FTotalTicks = 0;
  int FSmallChange = 1;
  bool FEnablePositionHint = true;
  bool FAlwaysSnap = false;
  int FPositionDraw = 0;
  std::unique_ptr<TTimer> FFillTick;
  int FCenterFill = 50;
  int FDestinedFill = 50;
  std::unique_ptr<FXCompleteColorSets> FCustomColors;
  std::unique_ptr<FXCompleteColorSet> FDrawColors;
  std::unique_ptr<FXCompleteColorSet> FIconColors;
  // Wheel turns smaller than a notch, kept until they add up to one.
  int FWheelRest = 0;
  std::unique_ptr<TTimer> FRestTimer;
  // The resting hint has been asked for since the mouse came (or pressed).
  bool FRestArmed = false;
};
