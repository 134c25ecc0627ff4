/*
 * Both sets start as copies of the theme's current system colours. With enabled custom colours,
 * the track and thumb take those colours and return early; otherwise they are derived from the
 * surface and the system interior, shifted differently in dark and light themes.
 */
#include "toolkit/theme/SliderLook.h"

#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/theme/ThemeManager.h"

void LoadSliderColors(FXCompleteColorSet& Track, FXCompleteColorSet& Thumb, const FXCompleteColorSets& Custom,
                      TColor Surface) {
  const FXCompleteColorSet& system = *ThemeManager().SystemColor();
  Track.Assign(&system);
  Thumb.Assign(&system);
  if (Custom.Enabled()) {
    const TColor foreground = ThemeColor(Custom, FXColorKind::Foreground);
    const TColor accent = ThemeColor(Custom, FXColorKind::Accent);
    Track.SetBackGround(ThemeColor(Custom, FXColorKind::BackGround));
    Track.SetBackGroundInterior(ThemeColor(Custom, FXColorKind::BackGroundInterior));
    Thumb.SetBackGroundInterior(foreground);
    // The thumb's outline is its custom fill shifted 25 darker.
    Thumb.SetBackGround(ShiftColor(foreground, -25));
    Track.SetAccent(accent);
    Thumb.SetAccent(accent);
    return;
  }
  Track.SetBackGround(Surface);
  if (ThemeManager().DarkTheme()) {
    Track.SetBackGroundInterior(ShiftColor(system.BackGroundInterior(), 150));
    // This derives the thumb from the track interior set just above, so that line must come first.
    Thumb.SetBackGround(ShiftColor(Track.BackGroundInterior(), -150));
    Thumb.SetBackGroundInterior(ShiftColor(Track.BackGroundInterior(), -100));
  } else {
    Track.SetBackGroundInterior(ShiftColor(system.BackGroundInterior(), -100));
    // In the light theme the thumb follows the surface, not the interior.
    Thumb.SetBackGround(ShiftColor(Track.BackGround(), -25));
    Thumb.SetBackGroundInterior(ShiftColor(Track.BackGround(), -10));
  }
}
