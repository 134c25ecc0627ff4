#pragma once
// Text in a rectangle with the toolkit's alignment and word-wrapping flags,
// and fitting an icon-font glyph into a box.

#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "toolkit/foundation/FXTypes.h"

class TCanvas;

// Draws Text into Rect (shrunk by Padding) as Flags say: on one line, or
// wrapped at spaces (WordWrap, or Auto when the text is wider than the
// rectangle) with each line aligned and the block placed vertically.
void DrawTextRect(TCanvas& Canvas, TRect Rect, const std::string& Text, FXTextFlags Flags, int Padding);
// Where DrawTextRect would put the text: the padded rectangle on one line;
// with wrapping, the block's top and bottom. An empty text gives the padded
// rectangle with no height.
TRect GetTextRect(TCanvas& Canvas, TRect Rect, const std::string& Text, FXTextFlags Flags, int Padding);
// Text broken into lines that fit Rect's width: breaks at spaces (each
// space stays at the end of its word) and at carriage returns. A word wider
// than the rectangle gets a line of its own.
std::vector<std::string> WrapTextLines(TCanvas& Canvas, const std::string& Text, const TRect& Rect);
// The height of a line of Text; for an empty text, that of "|".
int TextLineHeight(TCanvas& Canvas, const std::string& Text);
// Sets the canvas font to the largest character height (a negative font
// height) at which Text fits MaxWidth × MaxHeight, and returns it; 0 and
// the font unchanged for an empty text.
int FitFontHeight(TCanvas& Canvas, const std::string& Text, int MaxWidth, int MaxHeight);
