#pragma once
// Colour arithmetic for the toolkit's painting: shifting, blending and
// rating colours. Results are plain RGB values.

#include <cstdint>

#include "platform/graphics/Color.h"

// Each channel of the resolved colour moved by Amount, kept within 0..255.
TColor ShiftColor(TColor Color, int Amount);
// (R + G + B) div 3 of the colour's own low three bytes (system colours are not resolved).
int ColorBrightness(TColor Color);
// The resolved colour's grey of the same average brightness.
TColor ColorToGrey(TColor Color);
// Dark grey text on a light colour (brightness above 150), light grey otherwise.
TColor ContrastTextColor(TColor Color);
// ColorA moved towards ColorB by Amount/255, per channel.
TColor BlendColors(TColor ColorA, TColor ColorB, uint8_t Amount);
