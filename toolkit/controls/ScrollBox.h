#pragma once
// FXScrollBox: the toolkit's scrolling container. The platform's scroll box
// with two toolkit scroll bars in place of the platform's own: it lays its
// children out shifted by the bars' positions, moves the pixels already
// painted when it scrolls (so that only the strip that comes into view is
// painted), scrolls smoothly with the wheel, and passes theme changes on to
// its children.

#include <memory>

#include "platform/ui/ScrollBox.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"

class FXScrollBoxScrollBar;
class TTimer;

class FXScrollBox : public TScrollBox, public FXControl {
  DECLARE_CLASS(FXScrollBox, TScrollBox)

  // A box of 200 x 150 without a border, its bars hidden until the
  // children reach beyond it.
  explicit FXScrollBox(TComponent* AOwner);
  ~FXScrollBox() override;

  // The designer's colours, used instead of the theme's while enabled
  // (effective at the next theme update).
  FXCompleteColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXCompleteColorSets* Value) { FCustomColors->Assign(Value); }
  // The colours in force.
  const FXCompleteColorSet& DrawColors() const { return *FDrawColors; }

  // Which of the theme's backgrounds the box shows.
  FXBackgroundColor BackgroundColor() const { return FBackground; }
  void SetBackgroundColor(FXBackgroundColor Value);
  // Extra room to scroll past the last child, in pixels.
  int ScrollExtendX() const { return FExtendX; }
  void SetScrollExtendX(int Value);
  int ScrollExtendY() const { return FExtendY; }
  void SetScrollExtendY(int Value);
  // Whether each bar may show; off, the content still moves when the bar's
  // Position is set in code.
  bool ScrollbarEnableVertical() const { return FEnableVertical; }
  void SetScrollbarEnableVertical(bool Value) { FEnableVertical = Value; }
  bool ScrollbarEnableHorizontal() const { return FEnableHorizontal; }
  void SetScrollbarEnableHorizontal(bool Value) { FEnableHorizontal = Value; }
  // Pixels one notch of the wheel scrolls.
  int ScrollSpeed() const { return FScrollSpeed; }
  void SetScrollSpeed(int Value) { FScrollSpeed = Value; }
  // Whether the wheel scrolls in steps over time rather than at once.
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }

  // The box's own bars (Tag 0 and 1). Setting one copies the published
  // properties of the given bar into the box's own.
  FXScrollBoxScrollBar* ScrollBarVert() const { return FVertScroll; }
  void SetScrollBarVert(const FXScrollBoxScrollBar* Value);
  FXScrollBoxScrollBar* ScrollBarHorz() const { return FHorzScroll; }
  void SetScrollBarHorz(const FXScrollBoxScrollBar* Value);

  // The scroll offsets last applied to the content, in pixels.
  TPoint ContentOffset() const { return {FPosX, FPosY}; }
  // The part of the box the content shows in: the client area less the bars.
  TRect ContentArea() const;
  // Whether a wheel scroll is still running.
  bool Scrolling() const;

  // FXControl. The box passes theme changes on, as a panel does.
  bool IsContainer() override { return true; }
  // Takes the colours and places the bars; the bars take the box's colours
  // in any case, and with UpdateChildren every other themed child is
  // updated too, with the same flag.
  void UpdateTheme(bool UpdateChildren) override;
  // The colour the box shows: the background or the content background.
  TColor Background() override;

  void Loaded() override;

 protected:
  // Children are aligned in a rectangle shifted by the bars' positions and
  // as large as the content; the bars' room is kept free.
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TRect& Rect) override;
  void ChildChanged(TControl* Child) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  bool Designing() const { return HasState(TComponentStateFlag::csDesigning); }
  void UpdateColors();
  // The bars' ranges from the children.
  void UpdateRanges();
  // The vertical bar along the right edge, the horizontal one along the bottom.
  void PlaceScrollbars();
  // A bar's OnChange: the content follows its position.
  void ScrollbarChanged(TObject* Sender);
  // Moves the content (pixels and children, not the bars) by (DX, DY).
  void ScrollContent(int DX, int DY);
  void AnimationStep(TObject* Sender);

  std::unique_ptr<FXCompleteColorSets> FCustomColors;
  std::unique_ptr<FXCompleteColorSet> FDrawColors;
  int FScrollSpeed = 25;
  FXBackgroundColor FBackground = FXBackgroundColor::Background;
  FXScrollBoxScrollBar* FVertScroll = nullptr;
  FXScrollBoxScrollBar* FHorzScroll = nullptr;
  bool FEnableVertical = true;
  bool FEnableHorizontal = true;
  int FPosX = 0;
  int FPosY = 0;
  int FExtendX = 0;
  int FExtendY = 100;
  std::unique_ptr<TTimer> FAnim;
  int FAnimX = 0;
  int FAnimY = 0;
  bool FAnimation = true;

  // What the wheel turned beyond whole pixels, in 120ths of a pixel (a
  // notch is 120), kept until the wheel turns the other way.
  int FWheelRest = 0;
  // Set while the box moves its content or works out its ranges, when the
  // children's moves are its own doing.
  bool FScrollingContent = false;
  bool FUpdatingRanges = false;
  bool FAligningChildren = false;
};
