#pragma once
// The button's colours for each kind, from the colours in force: its look,
// kept apart from its behaviour (the button holds input, state and the
// order of painting; what each kind looks like is decided here).

#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/ColorStateSet.h"
#include "toolkit/theme/CompleteColorSet.h"

// The scheme a kind is drawn with: a checked toggle as Accent, an unchecked
// one and a drop-down as Normal, every other kind as itself.
FXButtonKind ButtonScheme(FXButtonKind Kind, bool Checked);
// Whether the scheme draws no outline (Link and Flat).
bool BorderlessScheme(FXButtonKind Scheme);
// Fills States (background and text for rest, hover and press) for Scheme
// from the colours in force, D. The dark theme's Normal, Link and Flat
// schemes grow lighter on hover, the light theme's darker; Accent the other
// way round. The hovered text is the resting one.
void LoadButtonColors(FXColorStateSet& States, const FXCompleteColorSet& D, FXButtonKind Scheme, bool Dark);
