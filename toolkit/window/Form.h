#pragma once
// FXForm: the toolkit's top-level window. It takes its background and text
// colours from the theme (or its own CustomColors), colours its own title
// bar to match, fades to the new background when the theme changes, passes
// theme changes on to every themed component it owns, and offers three
// effects: a slightly translucent window (MicaEffect), a dark overlay that
// dims and locks the window (SmokeEffect) and a borderless full-screen mode.
//
// Programs derive their main window from it:
//
//   class TForm1 : public FXForm {
//     DECLARE_CLASS(TForm1, FXForm)
//     explicit TForm1(TComponent* AOwner) : FXForm(AOwner, kStoredLayout) {}
//   };
//   TForm1* form = NewForm<TForm1>(nullptr);   // layout, InitForm, OnCreate

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Events.h"
#include "platform/ui/Form.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/theme/ColorSet.h"
#include "toolkit/theme/ColorSets.h"

class FXSmokeOverlay;
class TIntAni;
class TTitleBarPanel;

// The window's OnMove.
using FXFormProcedure = TNotifyEvent;

class FXForm : public TForm, public FXControl {
  DECLARE_CLASS(FXForm, TForm)

  // An empty themed window (the platform's CreateNew). InitForm runs when
  // construction completes (AfterConstruction, as NewForm does it), before OnCreate.
  explicit FXForm(TComponent* AOwner);
  // A themed window built from StoredLayout, a text form of the derived
  // class; the layout is read first, then InitForm, then OnCreate.
  FXForm(TComponent* AOwner, std::string_view StoredLayout);
  ~FXForm() override;

  // Font, translucency, the smoke overlay, the title bar panel, then the
  // theme for the window and everything it owns. Runs once by itself; a
  // second call sets everything up again.
  void InitForm();

  // The window drawn at alpha 251, so that the desktop shows through faintly.
  bool MicaEffect() const { return FMicaEffect; }
  void SetMicaEffect(bool Value);
  // A black overlay at alpha 150 over the whole client area: it takes the
  // input and the focus, refuses to close and keeps the window's size.
  // Turning it off fades it out in 100 ms.
  bool SmokeEffect() const { return FSmokeEffect; }
  void SetSmokeEffect(bool Value);
  // The window's own colours, used instead of the theme's while enabled.
  FXColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXColorSets* Value) { FCustomColors->Assign(Value); }
  // The colours in use (background and foreground).
  const FXColorSet& DrawColors() const { return *FDrawColors; }
  // A theme change on a visible window fades to the new background.
  bool AllowThemeChangeAnimation() const { return FAllowThemeChangeAnim; }
  void SetAllowThemeChangeAnimation(bool Value) { FAllowThemeChangeAnim = Value; }
  // Borderless, without the title bar, over the whole monitor that holds the
  // window; turning it off brings back the former bounds and border.
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value);

  // Raised when the window has moved on the screen.
  FXFormProcedure OnMove;
  // Raised by every UpdateTheme, once the window has its new colours and
  // before its components are re-themed: Redraw when the background stayed
  // the same, AppTheme when it changed.
  FXThemeChange OnThemeChange;

  // FXControl.
  bool IsContainer() override { return true; }
  // New colours from the theme or CustomColors; on a visible window a fade
  // of 200 ms in 6 steps to a new background (at once otherwise); the
  // title bar's colours, the application's hint window class, the font
  // colour, OnThemeChange; then, with UpdateChildren, UpdateTheme on every
  // themed component the window owns, in the order it owns them.
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

  // Whether the user may resize the window (a sizeable border).
  bool IsResizable() const;
  // The height of the window's title bar panel (the last one among its
  // children); 0 when it has none.
  int GetTitlebarHeight() const;
  // Colours the custom title bar for a background and a foreground: caption
  // buttons a shade lighter or darker under the mouse and when pressed, and
  // inactive text a shade away from the foreground.
  void SetTitleBarColors(TColor Back, TColor Fore);

  // Whether this window uses the custom title bar: the operating system is
  // modern enough (version 6.0 or later).
  bool TitleBarEnabled() const { return FEnableTitlebar; }
  // The panel the custom title bar is drawn in; null when it is not used.
  TTitleBarPanel* TitleBarPanel() const { return TTlCtrl.Get(); }
  // The overlay that SmokeEffect shows.
  FXSmokeOverlay* SmokeOverlay() const { return Smoke.Get(); }
  // Whether the theme-change fade is still running.
  bool ThemeChangeAnimating() const { return FThemeAnimations > 0; }

 protected:
  // InitForm, then OnCreate.
  void DoCreate() override;
  // The first time the window is shown: the custom title bar goes on,
  // coloured like the window.
  void DoShow() override;
  void WMMove() override;
  // With the overlay shown, it takes the focus whenever the window is activated.
  void WMActivate(bool AActive) override;
  // With SmokeEffect on, the window keeps its current size.
  void WMGetMinMaxInfo(TMinMaxInfo& Info) override;
  // The desktop's accent colour changed: the theme manager's settings (at
  // most once a second), then this window's theme.
  void ColorizationChanged() override;

 private:
  // The construction steps every window takes before its layout is read.
  void InitializeNewForm();
  void CreateSmoke();
  void ShowSmoke();
  void StartSmokeFade();
  void ApplyMicaEffect();
  void ApplyFullScreen();
  void StartThemeAnimation(TColor Previous, TColor Back, TColor Fore);

  std::unique_ptr<FXColorSets> FCustomColors;
  std::unique_ptr<FXColorSet> FDrawColors;
  bool FFullScreen = false;
  TRect FRestoredPosition;
  TFormBorderStyle FRestoredBorder = TFormBorderStyle::bsSizeable;
  bool FMicaEffect = true;
  bool FSmokeEffect = false;
  bool FAllowThemeChangeAnim = true;
  bool FTitlebarInitialized = false;
  bool FEnableTitlebar = false;
  bool FFormInitialized = false;
  TObjectRef<TTitleBarPanel> TTlCtrl;
  TObjectRef<FXSmokeOverlay> Smoke;
  // The fade-out of the overlay; kept until the next change of SmokeEffect.
  std::unique_ptr<TIntAni> SmokeAnimation;
  // Each theme change starts a new fade; an older one still running then
  // stops touching the window, so the two never fight over its colour.
  uint64_t FThemeGeneration = 0;
  int FThemeAnimations = 0;
};
