/*
 * Copies the theme manager's colours into the fields TThemePreview paints from, counts each
 * re-theme and repaints the preview. A desktop accent change first refreshes the manager's
 * settings, then re-themes.
 */
#include "examples/theme/ThemeSampleForm.h"

#include "examples/theme/ThemePreview.h"
#include "toolkit/theme/ThemeManager.h"

TThemeSampleForm::TThemeSampleForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Theme sample");
  SetClientWidth(360);
  SetClientHeight(180);
  // Made before UpdateTheme(true), which invalidates FPreview.
  FPreview = new TThemePreview(this);
  UpdateTheme(true);
}

void TThemeSampleForm::UpdateTheme(bool UpdateChildren) {
  const FXThemeManager& theme = ThemeManager();
  FBackground = theme.SystemColor()->BackGround();
  FForeground = theme.SystemColor()->ForeGround();
  FAccent = theme.AccentColor();
  FHover = theme.SystemAccentInteractStates()->Hover();
  FPress = theme.SystemAccentInteractStates()->Press();
  FDark = theme.DarkTheme();
  ++FThemeUpdates;
  SetColor(FBackground);
  if (UpdateChildren) FPreview->Invalidate();
}

void TThemeSampleForm::ColorizationChanged() {
  ThemeManager().MeasuredUpdateSettings();
  UpdateTheme(true);
}
