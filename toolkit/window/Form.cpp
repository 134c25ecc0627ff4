#include "toolkit/window/Form.h"

#include <algorithm>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "toolkit/controls/TooltipClass.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/foundation/IntAni.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/BlurMaterial.h"
#include "toolkit/window/OSVersion.h"
#include "toolkit/window/SmokeOverlay.h"
#include "toolkit/window/WindowClasses.h"

namespace {

constexpr uint8_t MicaAlpha = 251;
constexpr int ThemeFadeStart = 25;
constexpr int ThemeFadeDelta = 100;
constexpr uint32_t ThemeFadeDuration = 200;
constexpr uint8_t ThemeFadeSteps = 6;
constexpr uint32_t SmokeFadeDuration = 100;

}  // namespace

const TClassInfo& FXForm::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXForm>("FXForm")
          .Boolean("MicaEffect", &FXForm::MicaEffect, &FXForm::SetMicaEffect)
          .Boolean("SmokeEffect", &FXForm::SmokeEffect, &FXForm::SetSmokeEffect)
          .Object("CustomColors", &FXForm::CustomColors, &FXForm::SetCustomColors)
          .Boolean("AllowThemeChangeAnimation", &FXForm::AllowThemeChangeAnimation,
                   &FXForm::SetAllowThemeChangeAnimation)
          .Boolean("FullScreen", &FXForm::FullScreen, &FXForm::SetFullScreen, false)
          .Event("OnMove", &FXForm::OnMove)
          .Event("OnThemeChange", &FXForm::OnThemeChange)
          .Build();
  return info;
}

// ---- Life ----------------------------------------------------------------------

FXForm::FXForm(TComponent* AOwner) : TForm(AOwner) { InitializeNewForm(); }

FXForm::FXForm(TComponent* AOwner, std::string_view StoredLayout) : TForm(AOwner, StoredLayout) {
  InitializeNewForm();
}

FXForm::~FXForm() {
  // A fade still running must not touch a window on its way out.
  ++FThemeGeneration;
  // The overlay's fade runs to its end first: its steps touch the overlay,
  // which goes with the window's children after this.
  SmokeAnimation.reset();
}

void FXForm::InitializeNewForm() {
  // Stored forms of derived classes name FXForm among their bases.
  RegisterWindowClasses();
  // The popup menus of a program with the toolkit's windows are frosted.
  UseBlurMaterialBehindPopups();
  FCustomColors = std::make_unique<FXColorSets>(this, false);
  FDrawColors = std::make_unique<FXColorSet>(*ThemeManager().SystemColorSet(), ThemeManager().DarkTheme());
}

void FXForm::DoCreate() {
  if (!FFormInitialized) {
    FFormInitialized = true;
    TGuard guard(this);
    InitForm();
    if (guard.Gone()) return;
  }
  TForm::DoCreate();
}

void FXForm::InitForm() {
  FFormInitialized = true;
  // The toolkit's font, whatever the stored layout said.
  Font()->SetName(ThemeManager().FormFont());
  Font()->SetHeight(ThemeManager().FormFontHeight());
  // The effects start as the stored layout (or the defaults: translucent,
  // no smoke) left them. Setting MicaEffect True here regardless would make
  // a stored False meaningless, and the smoke could not be shown while the
  // layout was read, as the overlay did not exist yet.
  ApplyMicaEffect();
  CreateSmoke();
  FTitlebarInitialized = false;
  FEnableTitlebar = OSVersion() >= 6.0f;
  if (!FEnableTitlebar) {
    FTitlebarInitialized = true;
  } else {
    TTlCtrl = nullptr;
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* panel = dynamic_cast<TTitleBarPanel*>(Controls(i))) {
        TTlCtrl = panel;
        break;
      }
    if (!TTlCtrl.Get()) {
      auto* panel = new TTitleBarPanel(this);
      panel->SetParent(this);
      TTlCtrl = panel;
    }
    if (!CustomTitleBar()->Control()) CustomTitleBar()->SetControl(TTlCtrl.Get());
  }
  TGuard guard(this);
  if (FSmokeEffect) ShowSmoke();
  if (guard.Gone()) return;
  if (FFullScreen) ApplyFullScreen();
  if (guard.Gone()) return;
  UpdateTheme(true);
}

// ---- Theme -----------------------------------------------------------------------

void FXForm::UpdateTheme(bool UpdateChildren) {
  TColor back, fore;
  if (FCustomColors->Enabled()) {
    back = ThemeColor(*FCustomColors, FXColorKind::BackGround);
    fore = ThemeColor(*FCustomColors, FXColorKind::Foreground);
  } else {
    back = ThemeManager().SystemColor()->BackGround();
    fore = ThemeManager().SystemColor()->ForeGround();
  }
  FDrawColors->SetBackGround(back);
  FDrawColors->SetForeGround(fore);

  const TColor previous = Color();
  const FXThemeType kind = previous == back ? FXThemeType::Redraw : FXThemeType::AppTheme;
  // Whatever fade is running stops here; this change decides the colour.
  ++FThemeGeneration;
  TGuard guard(this);
  // A fade from a colour to itself would only repaint the window seven
  // times for nothing (the first show re-themes the window, for one), so
  // only a new background is faded to.
  if (Visible() && FAllowThemeChangeAnim && kind == FXThemeType::AppTheme) {
    StartThemeAnimation(previous, back, fore);
  } else {
    SetColor(back);
    if (guard.Gone()) return;
    if (FEnableTitlebar) SetTitleBarColors(back, fore);
  }
  UpdateHintWindowClass();
  Font()->SetColor(fore);
  if (guard.Gone()) return;
  if (OnThemeChange) {
    OnThemeChange(this, kind, ThemeManager().DarkTheme(), ThemeManager().AccentColor());
    if (guard.Gone()) return;
  }
  if (!UpdateChildren) return;
  // Every component the window owns, not only its direct children, in the
  // order it owns them. A component's re-theming may free components: the
  // ones owned now are asked, those freed meanwhile passed over. The paint
  // pass that follows composes all their changes at once, so the window
  // shows no half-themed frame.
  std::vector<TObjectRef<TComponent>> owned;
  owned.reserve(static_cast<size_t>(ComponentCount()));
  for (int i = 0; i < ComponentCount(); ++i) owned.emplace_back(Components(i));
  for (const auto& ref : owned) {
    if (auto* themed = Supports<FXControl>(ref.Get())) themed->UpdateTheme(UpdateChildren);
    if (guard.Gone()) return;
  }
}

void FXForm::StartThemeAnimation(TColor Previous, TColor Back, TColor Fore) {
  const uint64_t generation = FThemeGeneration;
  auto current = [this, generation] { return generation == FThemeGeneration; };
  auto* ani = new TIntAni(
      true, TAniKind::akIn, TAniFunctionKind::afkLinear, ThemeFadeStart, ThemeFadeDelta,
      [this, current, Previous, Back, Fore](int Value) {
        if (!current()) return;
        TGuard guard(this);
        SetColor(BlendColors(Previous, Back, static_cast<uint8_t>(std::clamp(Value, 0, 255))));
        if (!guard.Gone() && FEnableTitlebar) SetTitleBarColors(Color(), Fore);
      },
      [this, current, Back, Fore] {
        --FThemeAnimations;
        if (!current()) return;
        TGuard guard(this);
        SetColor(Back);
        if (!guard.Gone() && FEnableTitlebar) SetTitleBarColors(Back, Fore);
      });
  ani->SetDuration(ThemeFadeDuration);
  ani->SetStep(ThemeFadeSteps);
  ani->BindLifetime(this);
  ++FThemeAnimations;
  ani->Start();
}

void FXForm::SetTitleBarColors(TColor Back, TColor Fore) {
  const int d = ColorBrightness(Fore) >= 100 ? -30 : 30;
  const int h = d / 2;
  const int p = ColorBrightness(Back) >= 100 ? -30 : 30;
  TTitleBar* bar = CustomTitleBar();
  bar->SetBackgroundColor(Back);
  bar->SetInactiveBackgroundColor(Back);
  bar->SetButtonBackgroundColor(Back);
  bar->SetButtonInactiveBackgroundColor(Back);
  bar->SetButtonHoverBackgroundColor(ShiftColor(Back, h));
  bar->SetButtonPressedBackgroundColor(ShiftColor(Back, p));
  bar->SetForegroundColor(Fore);
  bar->SetButtonForegroundColor(Fore);
  bar->SetButtonHoverForegroundColor(ShiftColor(Fore, h));
  bar->SetInactiveForegroundColor(ShiftColor(Fore, d));
  bar->SetButtonInactiveForegroundColor(ShiftColor(Fore, d));
  bar->SetButtonPressedForegroundColor(ShiftColor(Fore, d));
}

void FXForm::ColorizationChanged() {
  TGuard guard(this);
  // The manager's update re-themes every window, which may free this one.
  ThemeManager().MeasuredUpdateSettings();
  if (guard.Gone()) return;
  UpdateTheme(true);
}

// ---- Showing and the title bar ------------------------------------------------------

void FXForm::DoShow() {
  TGuard guard(this);
  TForm::DoShow();
  if (guard.Gone() || FTitlebarInitialized) return;
  FTitlebarInitialized = true;
  TTitleBar* bar = CustomTitleBar();
  TTitleBarPanel* panel = TTlCtrl.Get();
  // The bar takes the panel's height as the layout left it: once the bar
  // is on, it sizes the panel itself (to the desktop's caption height
  // while SystemHeight is still on).
  const int height = panel ? panel->Height() : bar->Height();
  // A window that goes full screen before it is first shown keeps its
  // title bar off until full-screen mode ends.
  bar->SetEnabled(!FFullScreen);
  bar->SetSystemButtons(false);
  bar->SetSystemColors(false);
  bar->SetSystemHeight(false);
  bar->SetHeight(height);
  if (panel) bar->SetControl(panel);
  UpdateTheme(false);
}

int FXForm::GetTitlebarHeight() const {
  int height = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TTitleBarPanel*>(Controls(i))) height = panel->Height();
  return height;
}

bool FXForm::IsResizable() const {
  return BorderStyle() == TFormBorderStyle::bsSizeable || BorderStyle() == TFormBorderStyle::bsSizeToolWin;
}

// ---- Window messages ------------------------------------------------------------------

void FXForm::WMMove() {
  if (OnMove) OnMove(this);
}

void FXForm::WMActivate(bool AActive) {
  TGuard guard(this);
  TForm::WMActivate(AActive);
  if (guard.Gone() || !AActive) return;
  if (FXSmokeOverlay* overlay = Smoke.Get(); overlay && overlay->Visible()) overlay->SetFocus();
}

void FXForm::WMGetMinMaxInfo(TMinMaxInfo& Info) {
  if (!FSmokeEffect) {
    TForm::WMGetMinMaxInfo(Info);
    return;
  }
  Info.MinTrackSize = {Width(), Height()};
  Info.MaxTrackSize = {Width(), Height()};
}

// ---- Effects ---------------------------------------------------------------------------

void FXForm::SetMicaEffect(bool Value) {
  if (Value == FMicaEffect) return;
  FMicaEffect = Value;
  if (!HasState(TComponentStateFlag::csLoading)) ApplyMicaEffect();
}

void FXForm::ApplyMicaEffect() {
  if (FMicaEffect) {
    SetAlphaBlendValue(MicaAlpha);
    SetAlphaBlend(true);
  } else {
    SetAlphaBlend(false);
  }
}

void FXForm::CreateSmoke() {
  if (Smoke.Get()) return;
  // No owner: the overlay is part of the window, not of its stored layout.
  // As a child it goes with the window.
  auto* overlay = new FXSmokeOverlay(nullptr);
  overlay->SetBoundsRect(ClientRect());
  overlay->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight, TAnchorKind::akBottom});
  overlay->SetParent(this);
  overlay->OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !FSmokeEffect; };
  Smoke = overlay;
}

void FXForm::SetSmokeEffect(bool Value) {
  if (Value == FSmokeEffect) return;
  FSmokeEffect = Value;
  // A stored value takes effect once the overlay exists (InitForm).
  if (HasState(TComponentStateFlag::csLoading) || !Smoke.Get()) return;
  TGuard guard(this);
  // A fade-out still running ends first; the wait serves its steps.
  if (SmokeAnimation && SmokeAnimation->Running()) SmokeAnimation->WaitFor();
  if (guard.Gone() || !Smoke.Get()) return;
  if (FSmokeEffect)
    ShowSmoke();
  else
    StartSmokeFade();
  if (guard.Gone()) return;
  // The window's size limits follow the smoke.
  ConstraintsChanged();
}

void FXForm::ShowSmoke() {
  FXSmokeOverlay* overlay = Smoke.Get();
  if (!overlay) return;
  overlay->SetAlpha(FXSmokeOverlay::DefaultAlpha);
  overlay->SetBoundsRect(ClientRect());
  overlay->BringToFront();
  TGuard guard(this);
  overlay->Show();
  if (guard.Gone()) return;
  // The overlay holds the input from now on, not only from the next activation.
  if (Active() && overlay->Visible()) overlay->SetFocus();
}

void FXForm::StartSmokeFade() {
  SmokeAnimation.reset();
  FXSmokeOverlay* overlay = Smoke.Get();
  if (!overlay) return;
  const int alpha = overlay->AlphaBlendValue();
  SmokeAnimation = std::make_unique<TIntAni>(
      false, TAniKind::akIn, TAniFunctionKind::afkLinear, alpha, -alpha,
      [this](int Value) {
        if (FXSmokeOverlay* o = Smoke.Get()) o->SetAlpha(Value);
      },
      [this] {
        if (FXSmokeOverlay* o = Smoke.Get()) o->Hide();
      });
  SmokeAnimation->SetDuration(SmokeFadeDuration);
  SmokeAnimation->BindLifetime(this);
  SmokeAnimation->Start();
}

void FXForm::SetFullScreen(bool Value) {
  if (Value == FFullScreen) return;
  FFullScreen = Value;
  // A stored value takes effect once the layout is complete (InitForm).
  if (HasState(TComponentStateFlag::csLoading) || !FFormInitialized) return;
  ApplyFullScreen();
}

void FXForm::ApplyFullScreen() {
  TGuard guard(this);
  if (FFullScreen) {
    FRestoredPosition = BoundsRect();
    FRestoredBorder = BorderStyle();
    CustomTitleBar()->SetEnabled(false);
    SetBorderStyle(TFormBorderStyle::bsNone);
    if (guard.Gone()) return;
    SetBoundsRect(Screen().MonitorFromRect(BoundsRect()).Bounds);
  } else {
    // Only a title bar that has been set up comes back; one that never
    // will be (an older system) stays off.
    if (FEnableTitlebar && FTitlebarInitialized) CustomTitleBar()->SetEnabled(true);
    SetBorderStyle(FRestoredBorder);
    if (guard.Gone()) return;
    SetBoundsRect(FRestoredPosition);
  }
}
