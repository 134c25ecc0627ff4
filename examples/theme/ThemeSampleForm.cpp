#include "examples/theme/ThemeSampleForm.h"

#include <cstdio>

#include "platform/graphics/Canvas.h"
#include "toolkit/theme/ThemeManager.h"

// Paints the whole client area from the form's current colours.
class TThemePreview : public TCustomControl {
 public:
  explicit TThemePreview(TThemeSampleForm* AForm) : TCustomControl(AForm), FForm(AForm) {
    SetParent(AForm);
    SetAlign(TAlign::alClient);
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(FForm->FBackground);
    c.FillRect(ClientRect());

    c.Font().SetName(ThemeManager().FormFont());
    c.Font().SetHeight(ThemeManager().LargeFontHeight());
    c.Font().SetColor(FForm->FForeground);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(24, 20, FForm->FDark ? "Dark theme" : "Light theme");

    char accent[64];
    std::snprintf(accent, sizeof accent, "Accent #%02X%02X%02X", FForm->FAccent & 0xFF, (FForm->FAccent >> 8) & 0xFF,
                  (FForm->FAccent >> 16) & 0xFF);
    c.Font().SetHeight(ThemeManager().FormFontHeight());
    c.TextOut(24, 60, accent);

    // The accent with its hover and press shades, as buttons will use them.
    const TRect bar = TThemeSampleForm::AccentRect();
    const int third = bar.Width() / 3;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(FForm->FAccent);
    c.FillRect({bar.Left, bar.Top, bar.Left + third, bar.Bottom});
    c.Brush().SetColor(FForm->FHover);
    c.FillRect({bar.Left + third, bar.Top, bar.Left + 2 * third, bar.Bottom});
    c.Brush().SetColor(FForm->FPress);
    c.FillRect({bar.Left + 2 * third, bar.Top, bar.Right, bar.Bottom});
  }

 private:
  TThemeSampleForm* FForm;
};

TThemeSampleForm::TThemeSampleForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Theme sample");
  SetClientWidth(360);
  SetClientHeight(180);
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
