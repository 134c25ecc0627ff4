#pragma once
// A plain window whose colours come from the theme manager: the theme's
// background and text, and a bar in the accent colour with its hover and
// press shades. It re-themes itself whenever the theme manager or the
// desktop's accent broadcast asks, which makes the live path visible.

#include <string>

#include "platform/ui/Form.h"
#include "toolkit/foundation/FXControl.h"

class TThemePreview;

class TThemeSampleForm : public TForm, public FXControl {
 public:
  explicit TThemeSampleForm(TComponent* AOwner);

  // FXControl: takes the theme's colours and repaints.
  bool IsContainer() override { return true; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FBackground; }

  // How often the window was re-themed, and the colours it shows.
  int ThemeUpdates() const { return FThemeUpdates; }
  TColor Foreground() const { return FForeground; }
  TColor Accent() const { return FAccent; }
  bool DarkShown() const { return FDark; }

  // The accent bar and the text line, in client coordinates, for tests
  // that look at the screen.
  static TRect AccentRect() { return {24, 96, 336, 144}; }

 protected:
  // The desktop's accent changed: the settings are updated (at most once a
  // second) and the window re-themes itself, as the toolkit's windows do.
  void ColorizationChanged() override;

 private:
  friend class TThemePreview;
  TThemePreview* FPreview;
  TColor FBackground = 0;
  TColor FForeground = 0;
  TColor FAccent = 0;
  TColor FHover = 0;
  TColor FPress = 0;
  bool FDark = false;
  int FThemeUpdates = 0;
};
