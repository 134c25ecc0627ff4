#pragma once
// A window with every static control of the toolkit, in the theme's
// colours: panels (with an accent bar, with the content background), text
// boxes (automatic size, wrapping, a fixed width), icon views (glyphs and a
// picture) and an image control (draw modes, flipping, opacity). It
// re-themes everything it owns when the theme changes, as the toolkit's
// window will.

#include "platform/ui/Form.h"
#include "toolkit/foundation/FXControl.h"

class FXPanel;

class TGalleryForm : public TForm, public FXControl {
 public:
  explicit TGalleryForm(TComponent* AOwner);

  bool IsContainer() override { return true; }
  // The window's colours from the theme, then every owned themed component.
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return Color(); }

  FXPanel* Content() const { return FContent; }

 private:
  FXPanel* FContent = nullptr;
};
