#include "toolkit/drawing/ButtonLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

FXButtonLayout LayOutButton(const FXButtonLayoutInput& In) {
  FXButtonLayout out;
  const int th = In.TextHeight;
  int tw = In.TextWidth;

  out.Draw = In.Client;
  // The space around the caption and between its parts, at 96 dpi 5 px,
  // grows with the resolution like everything else; left at 5 px, an icon
  // button too small for its text at 96 dpi would find room for a clipped
  // piece of it at 192.
  const int gap = static_cast<int>(Round(5 * In.Scaling));
  // The line width counts whether or not an outline is drawn.
  const int inset = static_cast<int>(Round(In.LineWidth)) + In.Margin + gap;
  out.Caption = out.Draw;
  out.Caption.Inflate(-inset, -inset);
  out.Indicator = {};
  if (In.Dropdown) {
    const int cell = std::max(th, static_cast<int>(Round(30 * In.Scaling)));
    out.Indicator = out.Caption;
    out.Indicator.Left = out.Caption.Right - cell;
    out.Caption.Right -= cell + gap;
  }

  const auto horizontalFlag = [&In] {
    return In.Horizontal == FXLayout::Beginning ? FXTextFlag::Left
           : In.Horizontal == FXLayout::Center  ? FXTextFlag::Center
                                               : FXTextFlag::Right;
  };

  if (!In.HasIcon) {
    out.Image = {};
    out.Text = out.Caption;
    out.TextFlags = FXTextFlags{FXTextFlag::WordWrap, FXTextFlag::VerticalCenter, horizontalFlag()};
    return out;
  }

  out.TextFlags = In.WordWrap ? FXTextFlags{FXTextFlag::WordWrap} : FXTextFlags{};
  const int s = static_cast<int>(Round(th * In.ImageScale));
  const int w = out.Caption.Width(), h = out.Caption.Height();
  const int l = out.Caption.Left, t = out.Caption.Top;
  out.Image = out.Caption;
  out.Text = out.Caption;

  if (In.ImageLayout == FXDrawLayout::Left || In.ImageLayout == FXDrawLayout::Right) {
    out.TextFlags.Include(FXTextFlag::Left);
    int x;
    if (w - s < tw) {
      // The text gets what the icon leaves.
      x = l;
      tw = w - s;
    } else {
      x = In.Horizontal == FXLayout::Beginning ? l
          : In.Horizontal == FXLayout::Center  ? l + static_cast<int>(Round((w - tw - s) / 2.0))
                                              : l + w - tw - s;
    }
    if (In.ImageLayout == FXDrawLayout::Left) {
      out.Image.Left = x;
      out.Text.Left = x + s + gap;
    } else {
      out.Text.Left = x;
      out.Image.Left = x + tw + gap;
    }
    out.Image.Right = out.Image.Left + s;
    out.Text.Right = out.Text.Left + tw;
    // The text keeps the caption's height and is placed in it by its flag.
    out.Image.Bottom = out.Image.Top + s;
    switch (In.Vertical) {
      case FXLayout::Beginning: out.TextFlags.Include(FXTextFlag::Top); break;
      case FXLayout::Center:
        out.TextFlags.Include(FXTextFlag::VerticalCenter);
        out.Image.Offset(0, (h - s) / 2);
        break;
      case FXLayout::Ending:
        out.TextFlags.Include(FXTextFlag::Bottom);
        out.Image.Offset(0, h - s);
        break;
    }
    return out;
  }

  // The icon above or below the text.
  const int lines = tw <= 0 ? 0 : w <= 0 ? 1 : static_cast<int>(std::ceil(static_cast<double>(tw) / w));
  int textH = th * lines;
  int y;
  if (h - s < textH) {
    y = t;
    textH = h - s;
  } else {
    y = In.Vertical == FXLayout::Beginning ? t
        : In.Vertical == FXLayout::Center  ? t + (h - textH - s) / 2
                                           : t + h - textH - s;
  }
  if (In.ImageLayout == FXDrawLayout::Top) {
    out.TextFlags.Include(FXTextFlag::Top);
    out.Image.Top = y;
    out.Text.Top = y + s + gap;
  } else {
    out.TextFlags.Include(FXTextFlag::Bottom);
    out.Text.Top = y;
    out.Image.Top = y + textH + gap;
  }
  out.Image.Bottom = out.Image.Top + s;
  out.Text.Bottom = out.Text.Top + textH;
  out.Image.Right = out.Image.Left + s;
  switch (In.Horizontal) {
    case FXLayout::Beginning: out.TextFlags.Include(FXTextFlag::Left); break;
    case FXLayout::Center:
      out.TextFlags.Include(FXTextFlag::Center);
      out.Image.Offset((w - s) / 2, 0);
      break;
    case FXLayout::Ending:
      out.TextFlags.Include(FXTextFlag::Right);
      out.Image.Offset(w - s, 0);
      break;
  }
  return out;
}
