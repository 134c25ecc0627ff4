#pragma once
// How a disabled control looks, by the two rules its controls follow: the
// track controls (slider, scroll bar) fade their filled part into a
// background made 20 lighter, and the button turns grey.

#include "toolkit/theme/ColorStateSet.h"
#include "toolkit/theme/CompleteColorSet.h"

// Accent := background + 20, then background := background + 20
// (ShiftColor): a filled part that cannot be told from its lightened
// surface. The thumb's own colours stay.
void LightenWhenDisabled(FXCompleteColorSet& Colors);

// Accent := its grey; the resting body := its grey; the resting caption := a
// grey 100/255 of the way from the body towards the text's grey.
void GreyWhenDisabled(FXCompleteColorSet& Colors, FXColorStateSet& States);
