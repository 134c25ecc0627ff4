#pragma once
// The slider's colours, its look kept apart from its behaviour: the track's
// set (its surface, the empty track, the filled part) and the thumb's (its
// fill, its outline, the inner dot).

#include "platform/graphics/Color.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"

// Track and Thumb from the theme's system colours, or from Custom when it
// is enabled; Surface is what the slider stands on (its parent's
// background) where the theme's colours are used.
void LoadSliderColors(FXCompleteColorSet& Track, FXCompleteColorSet& Thumb, const FXCompleteColorSets& Custom,
                      TColor Surface);
