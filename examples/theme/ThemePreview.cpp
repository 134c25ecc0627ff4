/*
 * Paints the sample window's content from the colours its form cached at the last UpdateTheme,
 * read through friend access; only the fonts come straight from the theme manager. The heading,
 * the accent in hex and a three-part bar follow in that order.
 */
#include "examples/theme/ThemePreview.h"

#include <cstdio>

#include "examples/theme/ThemeSampleForm.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/theme/ThemeManager.h"

TThemePreview::TThemePreview(TThemeSampleForm* AForm) : TCustomControl(AForm), FForm(AForm) {
  SetParent(AForm);
  SetAlign(TAlign::alClient);
}

void TThemePreview::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(FForm->FBackground);
  c.FillRect(ClientRect());

  c.Font().SetName(ThemeManager().FormFont());
  c.Font().SetHeight(ThemeManager().LargeFontHeight());
  c.Font().SetColor(FForm->FForeground);
  // A clear brush leaves the filled background showing around the glyphs of both text lines.
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.TextOut(24, 20, FForm->FDark ? "Dark theme" : "Light theme");

  // The low byte is printed first, then the middle and high bytes: an FAccent of 0xCC6633 shows as
  // "Accent #3366CC".
  char accent[64];
  std::snprintf(accent, sizeof accent, "Accent #%02X%02X%02X", FForm->FAccent & 0xFF, (FForm->FAccent >> 8) & 0xFF,
                (FForm->FAccent >> 16) & 0xFF);
  c.Font().SetHeight(ThemeManager().FormFontHeight());
  c.TextOut(24, 60, accent);

  // The accent with its hover and press shades, as buttons will use them.
  const TRect bar = TThemeSampleForm::AccentRect();
  // AccentRect is 312 wide, so each third is 104; the last fill runs to bar.Right, so any
  // remainder of the division goes to the press shade.
  const int third = bar.Width() / 3;
  // Solid again, since the text above left the brush clear.
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(FForm->FAccent);
  c.FillRect({bar.Left, bar.Top, bar.Left + third, bar.Bottom});
  c.Brush().SetColor(FForm->FHover);
  c.FillRect({bar.Left + third, bar.Top, bar.Left + 2 * third, bar.Bottom});
  c.Brush().SetColor(FForm->FPress);
  c.FillRect({bar.Left + 2 * third, bar.Top, bar.Right, bar.Bottom});
}
