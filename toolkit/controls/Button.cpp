#include "toolkit/controls/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/core/Timer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPPen.h"
#include "platform/graphics/GPSolidBrush.h"
#include "platform/os/Shell.h"
#include "platform/ui/CustomForm.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/drawing/TextDrawing.h"
#include "toolkit/foundation/AlphaColor.h"
#include "toolkit/foundation/IntAni.h"
#include "toolkit/drawing/ButtonLayout.h"
#include "toolkit/theme/ButtonLook.h"
#include "toolkit/theme/DisabledColors.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXButton::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXButton>("FXButton")
          .Object("CustomColors", &FXButton::CustomColors, &FXButton::SetCustomColors)
          .Object("CustomButtonColors", &FXButton::CustomButtonColors, &FXButton::SetCustomButtonColors)
          .Boolean("Checked", &FXButton::Checked, &FXButton::SetChecked, false)
          .Boolean("ShowText", &FXButton::ShowText, &FXButton::SetShowText, true)
          // The caption is stored as Text, as the button's stored forms name it.
          .String("Text", &FXButton::Text, &FXButton::SetText, "Button")
          .String("Caption", &FXButton::Caption, &FXButton::SetCaption)
          .NotStored()
          .Boolean("WordWrap", &FXButton::WordWrap, &FXButton::SetWordWrap, true)
          .Object("Image", &FXButton::Image, &FXButton::SetImage)
          .Float("ImageScale", &FXButton::ImageScale, &FXButton::SetImageScale, 1.25)
          .Enum<FXDrawLayout>("ImageLayout", &FXButton::ImageLayout, &FXButton::SetImageLayout, FXDrawLayout::Left)
          .Enum<FXLayout>("LayoutHorizontal", &FXButton::LayoutHorizontal, &FXButton::SetLayoutHorizontal,
                          FXLayout::Center)
          .Enum<FXLayout>("LayoutVertical", &FXButton::LayoutVertical, &FXButton::SetLayoutVertical, FXLayout::Center)
          .Enum<FXButtonKind>("ButtonKind", &FXButton::ButtonKind, &FXButton::SetButtonKind, FXButtonKind::Normal)
          .Boolean("AutomaticCursorPointer", &FXButton::AutomaticCursorPointer, &FXButton::SetAutomaticCursorPointer,
                   true)
          .Integer("Roundness", &FXButton::Roundness, &FXButton::SetRoundness, 10)
          .String("HyperLinkURL", &FXButton::HyperLinkURL, &FXButton::SetHyperLinkURL, "")
          .Integer("Margin", &FXButton::Margin, &FXButton::SetMargin, 0)
          .Boolean("RepeatWhenPressed", &FXButton::RepeatWhenPressed, &FXButton::SetRepeatWhenPressed, false)
          .Boolean("Animation", &FXButton::Animation, &FXButton::SetAnimation, true)
          .Enum<FXDetailType>("Detail", &FXButton::Detail, &FXButton::SetDetail, FXDetailType::None)
          .Float("LineWidth", &FXButton::LineWidth, &FXButton::SetLineWidth, 3.0)
          .String("StateText", &FXButton::StateText, &FXButton::SetStateText, "Success")
          .Object("StateImage", &FXButton::StateImage, &FXButton::SetStateImage)
          .Boolean("StateEnabled", &FXButton::StateEnabled, &FXButton::SetStateEnabled, false)
          .Integer("StateDuration", &FXButton::StateDuration, &FXButton::SetStateDuration, 1000)
          .Boolean("AutoStateToggle", &FXButton::AutoStateToggle, &FXButton::SetAutoStateToggle, false)
          .Boolean("Default", &FXButton::Default, &FXButton::SetDefault, false)
          .Boolean("Cancel", &FXButton::Cancel, &FXButton::SetCancel, false)
          .Integer("ModalResult", &FXButton::ModalResult, &FXButton::SetModalResult, 0)
          .Int64("GetCheckedTag", &FXButton::GetCheckedTag, nullptr)
          .NotStored()
          .Object("PaddingFill", &FXButton::PaddingFill, &FXButton::SetPaddingFill)
          .Set<FXFocusFlag>("FocusFlags", &FXButton::FocusFlags, &FXButton::SetFocusFlags, FXFocusFlags{})
          .Boolean("TabStop", &FXButton::TabStop, &FXButton::SetTabStop, true)
          .Event("OnCheck", &FXButton::OnCheck)
          .Event("OnOpenLink", &FXButton::OnOpenLink)
          .Component("DropDown", &FXButton::DropDown, &FXButton::SetDropDown)
          .Event("OnDropDown", &FXButton::OnDropDown)
          .Event("OnBeforeModalResult", &FXButton::OnBeforeModalResult)
          .Build();
  return info;
}

namespace {

// The glyph of the drop-down arrow: a downward chevron of the icon font.
constexpr const char* ChevronDown = "\xEE\x9C\x8D";  // U+E70D

// The time a held button waits before its first repeated click, and between the later ones.
constexpr int RepeatDelay = 500;
constexpr int RepeatInterval = 50;

// A line width or image scale as a stored form may give it (any double),
// held where the pixel arithmetic of the layout stays within int: beyond
// any screen at 2^20, and a value that is not a number as none.
double Bounded(double Value) {
  constexpr double Limit = 1 << 20;
  return std::isnan(Value) ? 0.0 : std::clamp(Value, -Limit, Limit);
}

}  // namespace

FXButton::FXButton(TComponent* AOwner)
    : FXWindowsControl(AOwner),
      FCustomColors(std::make_unique<FXCompleteColorSets>(this)),
      FCustomButtonColors(std::make_unique<FXColorStateSets>(this)),
      FDrawColors(std::make_unique<FXCompleteColorSet>()),
      FButtonColors(std::make_unique<FXColorStateSet>()),
      FImage(std::make_unique<FXIconSelect>(this)),
      FStateImage(std::make_unique<FXIconSelect>(this)),
      FAutoStopState(std::make_unique<TTimer>(nullptr)),
      FAutoRepeat(std::make_unique<TTimer>(nullptr)) {
  FAutoStopState->SetEnabled(false);
  FAutoStopState->SetInterval(FStateDuration);
  FAutoStopState->SetOnTimer([this](TObject*) { StopState(); });
  FAutoRepeat->SetEnabled(false);
  FAutoRepeat->SetInterval(RepeatDelay);
  FAutoRepeat->SetOnTimer([this](TObject*) { RepeatClick(); });
  SetTabStop(true);
  SetAutoFocusLine(true);
  SetBufferedComponent(true);
  // Every press is a click of its own: a mute button clicked twice quickly
  // mutes and unmutes, it is not double-clicked.
  SetControlStyle(ControlStyle() - TControlStyle{TControlStyleFlag::csDoubleClicks});
  SetText("Button");
  SetBounds(Left(), Top(), 140, 35);
  UpdateRects();
  UpdateColors();
}

FXButton::~FXButton() = default;

// ---- Properties -------------------------------------------------------------------

void FXButton::SetButtonKind(FXButtonKind Value) {
  if (Value == FButtonKind) return;
  FButtonKind = Value;
  UpdateColors();
  UpdateRects();
  Invalidate();
}

void FXButton::UpdateChecked(bool Value, TChangeNotify Notify) {
  if (Value == FChecked) return;
  FChecked = Value;
  // A toggle button's scheme follows Checked; the other kinds look the same either way.
  if (FButtonKind == FXButtonKind::Toggle) {
    UpdateColors();
    // The render runs the owner's OnPaintBuffer, which may free the button.
    TGuard guard(this);
    Invalidate(FDrawRect);
    if (guard.Gone()) return;
  }
  if (Notify == TChangeNotify::cnSilent || HasState(TComponentStateFlag::csLoading)) return;
  if (OnCheck) OnCheck(this);  // last: the handler may free the button
}

void FXButton::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetImage(const FXIconSelect* Value) {
  // The button keeps its own description and copies the one it is given:
  // a stored form or a copy by property name hands over another control's.
  if (!Value || Value == FImage.get()) return;
  FImage->Assign(Value);
  UpdateRects();
  Invalidate();
}

void FXButton::SetImageScale(double Value) {
  Value = Bounded(Value);
  if (Value == FImageScale) return;
  FImageScale = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetImageLayout(FXDrawLayout Value) {
  if (Value == FImageLayout) return;
  FImageLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetLayoutHorizontal(FXLayout Value) {
  if (Value == FHorizLayout) return;
  FHorizLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetLayoutVertical(FXLayout Value) {
  if (Value == FVertLayout) return;
  FVertLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetRoundness(int Value) {
  if (Value == FRoundNess) return;
  FRoundNess = Value;
  Invalidate(FDrawRect);
}

void FXButton::SetMargin(int Value) {
  if (Value == FMargin) return;
  FMargin = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetDetail(FXDetailType Value) {
  if (Value == FDetail) return;
  FDetail = Value;
  Invalidate(FDrawRect);
}

void FXButton::SetLineWidth(double Value) {
  Value = Bounded(Value);
  if (Value == FLineWidth) return;
  FLineWidth = Value;
  UpdateRects();
  Invalidate();
}

void FXButton::SetStateText(const std::string& Value) {
  if (Value == FStateText) return;
  FStateText = Value;
  if (!FStateEnabled) return;
  UpdateRects();
  Invalidate();
}

void FXButton::SetStateImage(const FXIconSelect* Value) {
  if (!Value || Value == FStateImage.get()) return;
  FStateImage->Assign(Value);
  if (!FStateEnabled) return;
  UpdateRects();
  Invalidate();
}

void FXButton::SetStateEnabled(bool Value) { UpdateStateEnabled(Value); }

void FXButton::UpdateStateEnabled(bool Value) {
  if (Value == FStateEnabled) return;
  FStateEnabled = Value;
  // A state shown anew is shown for a whole StateDuration; one cleared early
  // leaves no timer behind to clear a later one too soon.
  FAutoStopState->SetEnabled(false);
  if (Value && FStateDuration != 0) FAutoStopState->SetEnabled(true);
  UpdateRects();
  Invalidate();
}

void FXButton::SetStateDuration(int Value) {
  Value = std::max(0, Value);
  if (Value == FStateDuration) return;
  FStateDuration = Value;
  // A running timer starts its new interval from now.
  FAutoStopState->SetInterval(Value);
}

int64_t FXButton::GetCheckedTag() const {
  if (!Parent()) return Tag();
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* button = dynamic_cast<FXButton*>(Parent()->Controls(i)))
      if (button->Checked()) return button->Tag();
  return Tag();
}

TPoint FXButton::DropDownPoint() const { return ClientToScreen({0, Height() + 5}); }

// ---- Colours and layout -----------------------------------------------------------

void FXButton::UpdateTheme(bool UpdateChildren) {
  UpdateColors();
  UpdateRects();
  Invalidate();
}

void FXButton::UpdateColors() {
  const bool dark = ThemeManager().DarkTheme();
  FDrawColors->Assign(ThemeManager().SystemColor());
  if (FCustomColors->Enabled()) FDrawColors->LoadFrom(*FCustomColors, dark);
  FDrawColors->SetBackGround(GetParentBackgroundColor(FDrawColors->BackGround()));

  const FXButtonKind scheme = ButtonScheme(FButtonKind, FChecked);
  // The outline and the cursor belong to the kind, whoever chose the colours.
  FBorderWidth = (BorderlessScheme(scheme) ? 0.0 : 1.0) * FScaling;
  if (FAutomaticMouseCursor && !Reading())
    SetCursor(scheme == FXButtonKind::Link ? TCursor::crHandPoint : TCursor::crDefault);

  if (FCustomButtonColors->Enabled())
    FButtonColors->LoadFrom(*FCustomButtonColors, dark);
  else
    LoadButtonColors(*FButtonColors, *FDrawColors, scheme, dark);
  if (!Enabled()) GreyWhenDisabled(*FDrawColors, *FButtonColors);
}

void FXButton::UpdateRects() {
  if (!Parent()) return;
  TCanvas& canvas = Canvas();
  canvas.SetFont(Font());
  FXButtonLayoutInput in;
  in.Client = ClientRect();
  in.TextHeight = canvas.TextHeight("ABC...");
  in.TextWidth = FShowText ? canvas.TextWidth(CurrentText()) : 0;
  in.LineWidth = FLineWidth;
  in.Margin = FMargin;
  in.Scaling = FScaling;
  in.Dropdown = FButtonKind == FXButtonKind::Dropdown;
  // Decision of this program: the icon shown now decides whether room is
  // made for one, so a state icon shown over a button without a normal
  // icon gets its place beside the text like any other.
  in.HasIcon = CurrentImage()->Enabled();
  in.ImageScale = FImageScale;
  in.ImageLayout = FImageLayout;
  in.Horizontal = FHorizLayout;
  in.Vertical = FVertLayout;
  in.WordWrap = FWordWrap;
  const FXButtonLayout layout = LayOutButton(in);
  FDrawRect = layout.Draw;
  FCaptionRect = layout.Caption;
  FIndicatorRect = layout.Indicator;
  FImageRect = layout.Image;
  FTheTextRect = layout.Text;
  FTextDrawFlags = layout.TextFlags;
}

// ---- Painting -------------------------------------------------------------------

void FXButton::CurrentColors(TColor& Back, TColor& Fore) const {
  // A disabled button shows its greyed resting colours whatever state it was left in.
  const FXControlState current = Enabled() ? InteractionState() : FXControlState::None;
  Back = FButtonColors->GetColor(false, current);
  Fore = FButtonColors->GetColor(true, current);
  if (!FAnimationRunning || !Enabled()) return;
  const FXControlState previous = PreviousInteractionState();
  const auto amount = static_cast<uint8_t>(std::clamp(FAnimPos, 0, 255));
  Back = BlendColors(FButtonColors->GetColor(false, previous), Back, amount);
  Fore = BlendColors(FButtonColors->GetColor(true, previous), Fore, amount);
}

void FXButton::PaintBuffer() {
  SetColor(FDrawColors->BackGround());
  PaintBackground();
  TCanvas& canvas = Buffer();
  TColor back, fore;
  CurrentColors(back, fore);

  // The body, one pixel narrower and shorter than the padded client area,
  // less the outline's inset.
  TRect body = FDrawRect;
  body.Right -= 1;
  body.Bottom -= 1;
  double penWidth = 0;
  int inset = 0;
  if (FDetail == FXDetailType::Outline) {
    penWidth = FLineWidth;
    inset = static_cast<int>(Round(FLineWidth));
  } else {
    // Underline draws exactly like None.
    penWidth = FBorderWidth;
    inset = static_cast<int>(Trunc(FBorderWidth));
  }
  body.Inflate(-inset, -inset);
  if (body.Width() > 0) {
    const FXAlphaColor outline = FXAlphaColor::Make(FDrawColors->BackGroundInterior(), 255);
    const std::unique_ptr<TGPSolidBrush> brush = FXAlphaColor::Make(back, 255).MakeSolidBrush();
    const std::unique_ptr<TGPPen> pen = penWidth != 0 ? outline.MakePen(static_cast<float>(penWidth)) : nullptr;
    GDIRoundRect(canvas, FXRoundRect(body, FRoundNess), brush.get(), pen.get());
  }

  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  if (FShowText) {
    canvas.SetFont(Font());
    canvas.Font().SetColor(fore);
    DrawTextRect(canvas, FTheTextRect, CurrentText(), FTextDrawFlags, 0);
  }
  if (FButtonKind == FXButtonKind::Dropdown) {
    canvas.SetFont(Font());
    canvas.Font().SetColor(fore);
    canvas.Font().SetName(ThemeManager().IconFont());
    canvas.Font().SetHeight(ThemeManager().FormFontHeight());
    DrawTextRect(canvas, FIndicatorRect, ChevronDown, FXTextFlags{FXTextFlag::Center, FXTextFlag::VerticalCenter}, 0);
  }
  if (CurrentImage()->Enabled()) {
    // A glyph icon takes the caption's colour.
    canvas.SetFont(Font());
    canvas.Font().SetColor(fore);
    CurrentImage()->DrawIcon(canvas, FImageRect);
  }
  FXWindowsControl::PaintBuffer();
}

// ---- The cross-fade --------------------------------------------------------------

void FXButton::InteractionStateChanged(FXControlState AState) {
  // The mouse left the button unheld, or was taken from it (the button or
  // what holds it hidden, disabled or removed) when no release will come:
  // a held button's repeat ends, rather than click once more unseen.
  if (AState == FXControlState::None) FAutoRepeat->SetEnabled(false);
  if (FQuietState) return;
  const bool fade = FAnimation && FCreated && Parent() && !Destroying() && !FAnimationRunning;
  // Decision of this program: a fade starts from the old state's colours.
  // Showing the new ones first would flash them for one frame before the
  // fade sets in.
  if (fade) {
    FAnimPos = 0;
    FAnimationRunning = true;
  }
  // A fade already running goes on from where it is, between the newly
  // stored pair of states. Only the body changes colour. The render runs
  // the owner's OnPaintBuffer, which may free the button.
  TGuard guard(this);
  Invalidate(FDrawRect);
  if (guard.Gone()) return;
  if (fade) StartFade();
}

void FXButton::StartFade() {
  auto* ani = new TIntAni(true, TAniKind::akIn, TAniFunctionKind::afkLinear, 0, 255, nullptr, nullptr);
  ani->SetDuration(10);
  ani->SetStep(10);
  // The steps give Trunc(progress * 255): 25, 51, 76 ... 229, 255, and 255 once more.
  ani->OnSync = [this, ani](int) {
    // A button taken off its form waits for the fade to end unseen.
    if (!Parent() || Destroying()) return;
    FAnimPos = static_cast<int>(Trunc(ani->Percent() * 255));
    Invalidate(FDrawRect);
  };
  ani->OnDone = [this] {
    if (!Destroying()) FAnimationRunning = false;
  };
  // No step or end reaches the button once it is freed.
  ani->BindLifetime(this);
  ani->Start();
}

// ---- Clicks ---------------------------------------------------------------------

void FXButton::SetDropDown(FXPopupMenu* Value) { FDropDown = Value; }

void FXButton::DropDownMenu() {
  if (FXPopupMenu* menu = FDropDown.Get()) menu->PopupAtPoint(DropDownPoint());
}

void FXButton::Click() {
  TGuard guard(this);
  switch (FButtonKind) {
    case FXButtonKind::Toggle:
      UpdateChecked(!FChecked, TChangeNotify::cnNotify);
      if (guard.Gone()) return;
      break;
    case FXButtonKind::Dropdown:
      DropDownMenu();
      if (guard.Gone()) return;
      if (OnDropDown) OnDropDown(this);
      if (guard.Gone()) return;
      break;
    case FXButtonKind::Link:
      if (!FHyperLinkURL.empty()) OpenURL(FHyperLinkURL);
      if (OnOpenLink) OnOpenLink(this);
      if (guard.Gone()) return;
      break;
    default: break;
  }
  if (FAutoStateToggle) {
    // Its repaint runs the owner's OnPaintBuffer, which may free the button.
    UpdateStateEnabled(FStateDuration != 0 ? true : !FStateEnabled);
    if (guard.Gone()) return;
  }
  if (TCustomForm* form = GetParentForm(this)) {
    bool sendModal = true;
    const TGuard formGuard(this, form);
    if (OnBeforeModalResult) OnBeforeModalResult(this, sendModal);
    if (formGuard.SenderGone()) return;
    if (sendModal && !formGuard.TargetGone()) form->SetModalResult(FModalResult);
  }
  FXWindowsControl::Click();
}

void FXButton::StopState() { UpdateStateEnabled(false); }

void FXButton::RepeatClick() {
  TGuard guard(this);
  Click();
  if (guard.Gone()) return;
  FAutoRepeat->SetInterval(RepeatInterval);
  if (!FRepeatWhenPressed || InteractionState() != FXControlState::Press) FAutoRepeat->SetEnabled(false);
  // What the click changed has repainted itself; the repeat itself changes no pixel.
}

bool FXButton::WantsKey(TKey Key, TShiftState Shift) {
  // Enter clicks a focused button instead of going to the form.
  return Key == VK_RETURN || FXWindowsControl::WantsKey(Key, Shift);
}

void FXButton::KeyDown(TKey& Key, TShiftState Shift) {
  TGuard guard(this);
  FXWindowsControl::KeyDown(Key, Shift);
  if (guard.Gone() || (Key != VK_RETURN && Key != VK_SPACE)) return;
  // Decision of this program: the keys are taken when they go down rather
  // than from the text they type, so Space clicks also where the window
  // system delivers no text (an input method, text input switched off).
  // The click happens in the Press state, as a mouse click does, without
  // showing it; the fade then runs from the press colours to the resting ones.
  FQuietState = true;
  SetInteractionState(FXControlState::Press, true, true);
  FQuietState = false;
  Click();
  if (guard.Gone()) return;
  SetInteractionState(FXControlState::None, true, true);
}

void FXButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  FXWindowsControl::MouseDown(Button, Shift, X, Y);
  if (guard.Gone()) return;
  if (FRepeatWhenPressed && InteractionState() == FXControlState::Press) {
    FAutoRepeat->SetEnabled(false);
    FAutoRepeat->SetInterval(RepeatDelay);
    FAutoRepeat->SetEnabled(true);
  }
}

void FXButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Stopped first: a release handler that takes long must not see a repeat.
  FAutoRepeat->SetEnabled(false);
  FXWindowsControl::MouseUp(Button, Shift, X, Y);
}

// ---- Size, scale, font, text ------------------------------------------------------

void FXButton::Resize() {
  // The rectangles first, so that the base's render draws them where they now go.
  UpdateRects();
  FXWindowsControl::Resize();
}

void FXButton::ScaleChanged(float Scaling) {
  FXWindowsControl::ScaleChanged(Scaling);
  // Decision of this program: ImageScale is a multiple of the text's line
  // height, which the font's own scaling already changes; scaling it too
  // would grow the icon twice over against its caption.
  FLineWidth *= Scaling;
  FMargin = RoundScaled(FMargin, Scaling);
  FScaling *= Scaling;
  FBorderWidth *= Scaling;
  UpdateRects();
}

void FXButton::FontUpdate() {
  UpdateRects();
  Invalidate();
}

void FXButton::TextChanged() {
  // The caption shows only while the state text does not stand in for it.
  if (FStateEnabled) return;
  UpdateRects();
  Invalidate();
}

void FXButton::EnabledChanged() {
  // A button disabled while held repeats no more.
  FAutoRepeat->SetEnabled(false);
  FXWindowsControl::EnabledChanged();
}

void FXButton::SetParent(TWinControl* Value) {
  TGuard guard(this);
  FXWindowsControl::SetParent(Value);
  if (guard.Gone() || !Parent()) return;
  // The parent's surface is the button's background, and the layout needs
  // a parent to measure the text: a button given its bounds before its
  // parent is laid out now.
  UpdateColors();
  UpdateRects();
}

void FXButton::ComponentCreated() {
  FXWindowsControl::ComponentCreated();
  UpdateColors();
  UpdateRects();
}

void FXButton::Loaded() {
  FXWindowsControl::Loaded();
  // Colours, cursor and layout were held back while the form was read.
  UpdateColors();
  UpdateRects();
  Invalidate();
}
