#pragma once
// FXCustomTooltip: the toolkit's flat tooltip, which stands in for the
// platform's hint window: a borderless popup that never takes the
// activation, with a solid fill, a thin rounded outline and word-wrapped
// text in a small fixed font whose colour contrasts with the fill. Where
// the desktop composites windows it casts a soft shadow (it is a
// translucent window and paints the shadow around its body); elsewhere it
// is exactly its body. FXLightTooltip and FXDarkTooltip preset its colours
// from the theme.

#include <cstdint>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/HintWindow.h"

class FXCustomTooltip : public THintWindow {
  DECLARE_CLASS(FXCustomTooltip, THintWindow)

  // A hidden tooltip with a shadow, a 2-pixel outline, "Segoe UI" at 8
  // points, and black colours until they are set.
  explicit FXCustomTooltip(TComponent* AOwner);
  ~FXCustomTooltip() override;

  // Cast a shadow where the desktop composites windows. Taken into account
  // when the window opens.
  bool ShowShadow() const { return FShowShadow; }
  void SetShowShadow(bool Value);
  // The outline's width in pixels (0: no outline).
  uint8_t BorderThickness() const { return FBorderThickness; }
  void SetBorderThickness(uint8_t Value) { FBorderThickness = Value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { FBackColor = Value; }

  // The body's size for Hint: the text wrapped within MaxWidth, then the
  // margins and the outline on every side.
  TRect CalcHintRect(int MaxWidth, const std::string& Hint) override;
  // Shows Hint with the body at Rect (screen pixels); a shadow, when cast,
  // lies around it, so the window is larger by the shadow's room.
  void ActivateHint(const TRect& Rect, const std::string& Hint) override;

  // Whether the window casts its shadow (ShowShadow, in a translucent window).
  bool ShadowShown() const;
  // The room the shadow takes beyond each edge of the body; all 0 without one.
  TRect ShadowMargins() const;
  // Where the body lies in the window (client coordinates).
  TRect BodyRect() const;
  // The space between the outline and the text, at the window's resolution.
  int TextMarginX() const;
  int TextMarginY() const;

 protected:
  void Paint() override;

 private:
  // Writes the shadow's alpha around Body into Image (premultiplied black).
  void PaintShadow(TBitmap& Image, const TRect& Body) const;

  bool FShowShadow = true;
  uint8_t FBorderThickness = 2;
  TColor FBorderColor = 0;
  TColor FBackColor = 0;
};
