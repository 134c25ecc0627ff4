/*
 * Two disabled looks, both rewriting the given sets in place: one sinks the accent into a
 * lightened background, the other greys the colours.
 */
#include "toolkit/theme/DisabledColors.h"

#include "toolkit/drawing/ColorUtils.h"

void LightenWhenDisabled(FXCompleteColorSet& Colors) {
  Colors.SetAccent(ShiftColor(Colors.BackGround(), 20));
  Colors.SetBackGround(ShiftColor(Colors.BackGround(), 20));
}

void GreyWhenDisabled(FXCompleteColorSet& Colors, FXColorStateSet& States) {
  Colors.SetAccent(ColorToGrey(Colors.Accent()));
  States.SetBackgroundNone(ColorToGrey(States.BackgroundNone()));
  // This reads the body colour already greyed just above, so the caption blends towards the grey
  // body.
  States.SetForeGroundNone(BlendColors(States.BackgroundNone(), ColorToGrey(States.ForeGroundNone()), 100));
}
