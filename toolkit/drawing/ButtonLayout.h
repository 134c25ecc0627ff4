#pragma once
// The button's layout, apart from the button: where its caption, its
// drop-down arrow, its icon and its text go inside its padded client area,
// from the measures of its text and the settings that place them. A pure
// function: the button measures, calls it and keeps the rectangles.

#include "platform/core/Types.h"
#include "toolkit/foundation/FXTypes.h"

struct FXButtonLayoutInput {
  TRect Client;        // the client area less the padding
  int TextHeight = 0;  // a line of the caption's font
  int TextWidth = 0;   // the caption's width; 0 when no text is shown
  double LineWidth = 0;
  int Margin = 0;
  double Scaling = 1;  // the product of the resolution changes so far
  bool Dropdown = false;
  bool HasIcon = false;  // the icon shown now
  double ImageScale = 1;
  FXDrawLayout ImageLayout = FXDrawLayout::Left;
  FXLayout Horizontal = FXLayout::Center;
  FXLayout Vertical = FXLayout::Center;
  bool WordWrap = false;
};

struct FXButtonLayout {
  TRect Draw;       // the padded client area
  TRect Caption;    // inside the outline, the margin and the gap
  TRect Indicator;  // the drop-down arrow's cell (empty for other kinds)
  TRect Image;      // the icon (empty without one)
  TRect Text;       // the caption's text
  FXTextFlags TextFlags;
};

// The caption lies inset by the line width (drawn or not), the margin and a
// gap of 5 (at 96 dpi, growing with the resolution); a drop-down's arrow
// cell (the text's height, at least 30) takes its right end. Without an
// icon the text fills the caption, centred across; with one, icon and text
// stand side by side or above each other as ImageLayout says, placed by the
// two layouts, the text giving way when the caption is too small for both.
FXButtonLayout LayOutButton(const FXButtonLayoutInput& In);
