#pragma once
// The sample window's content: the theme's background, its text in the
// theme's text colour, and the accent with its hover and press shades,
// painted from the colours the window last took from the theme.

#include "platform/ui/CustomControl.h"

class TThemeSampleForm;

class TThemePreview : public TCustomControl {
 public:
  // Fills AForm's client area.
  explicit TThemePreview(TThemeSampleForm* AForm);

 protected:
  void Paint() override;

 private:
  TThemeSampleForm* FForm;
};
