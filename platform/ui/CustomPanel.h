#pragma once
// TCustomPanel: a container that groups controls on a surface with 3-D
// edges and an optional caption. Controls aligned on it keep inside its
// edges and border.

#include "platform/ui/CustomControl.h"

class TCustomPanel : public TCustomControl {
  DECLARE_CLASS(TCustomPanel, TCustomControl)

  explicit TCustomPanel(TComponent* AOwner);

  // The caption is drawn inside the edges unless ShowCaption is off.
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);

  // From the outside in: the outer edge, BorderWidth pixels of the panel's
  // colour, the inner edge. Each edge is BevelWidth pixels wide unless bvNone.
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);

  // With FullRepaint the whole panel is painted again after a resize.
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  // With ParentBackground the panel's surface shows its parent's colour
  // rather than its own (a panel on such a panel looks further up).
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);

  // The colour the panel's surface is painted with.
  TColor BackgroundColor() const;

 protected:
  void Paint() override;
  // Shrinks Rect by both edges and the border.
  void AdjustClientRect(TRect& Rect) override;
  void Resize() override;
  void ChangeScale(int M, int D, bool IsDpiChange) override;

 private:
  void Changed();

  bool FShowCaption = true;
  TAlignment FAlignment = TAlignment::taCenter;
  TVerticalAlignment FVerticalAlignment = TVerticalAlignment::taVerticalCenter;
  TBevelCut FBevelOuter = TBevelCut::bvRaised;
  TBevelCut FBevelInner = TBevelCut::bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  bool FFullRepaint = true;
  bool FParentBackground = true;
};
