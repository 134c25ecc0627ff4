/*
 * Holds the settings of a custom title bar drawn on a TTitleBarPanel inside a form, and does its
 * layout, hit testing, painting and mouse handling. Every setter that changes a value calls
 * Changed, which sizes the panel, has the form update its frame and repaints the panel. HitTest
 * maps form client points to resize edges, caption or client. Paint draws the background, then the
 * close, maximise and minimise buttons from right to left, then the caption in the space left
 * over. The mouse handlers keep the hot and pressed buttons and the right-press flag, and send the
 * form its window commands.
 */
#include "platform/ui/TitleBar.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/TitleBarPanel.h"

// Built once, on the first call, through a function-local static.
const TClassInfo& TTitleBar::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TTitleBar>("TTitleBar")
          .Boolean("Enabled", &TTitleBar::Enabled, &TTitleBar::SetEnabled, false)
          .Integer("Height", &TTitleBar::Height, &TTitleBar::SetHeight, 32)
          .Component("Control", &TTitleBar::Control, &TTitleBar::SetControl)
          .Boolean("ShowCaption", &TTitleBar::ShowCaption, &TTitleBar::SetShowCaption, true)
          .Boolean("ShowIcon", &TTitleBar::ShowIcon, &TTitleBar::SetShowIcon, true)
          .Boolean("SystemButtons", &TTitleBar::SystemButtons, &TTitleBar::SetSystemButtons, true)
          .Boolean("SystemColors", &TTitleBar::SystemColors, &TTitleBar::SetSystemColors, true)
          .Boolean("SystemHeight", &TTitleBar::SystemHeight, &TTitleBar::SetSystemHeight, true)
          .Color("BackgroundColor", &TTitleBar::BackgroundColor, &TTitleBar::SetBackgroundColor, clActiveCaption)
          .Color("ForegroundColor", &TTitleBar::ForegroundColor, &TTitleBar::SetForegroundColor, clCaptionText)
          .Color("InactiveBackgroundColor", &TTitleBar::InactiveBackgroundColor, &TTitleBar::SetInactiveBackgroundColor,
                 clInactiveCaption)
          .Color("InactiveForegroundColor", &TTitleBar::InactiveForegroundColor, &TTitleBar::SetInactiveForegroundColor,
                 clInactiveCaptionText)
          .Color("ButtonBackgroundColor", &TTitleBar::ButtonBackgroundColor, &TTitleBar::SetButtonBackgroundColor,
                 clActiveCaption)
          .Color("ButtonForegroundColor", &TTitleBar::ButtonForegroundColor, &TTitleBar::SetButtonForegroundColor,
                 clCaptionText)
          .Color("ButtonHoverBackgroundColor", &TTitleBar::ButtonHoverBackgroundColor,
                 &TTitleBar::SetButtonHoverBackgroundColor, clBtnFace)
          .Color("ButtonHoverForegroundColor", &TTitleBar::ButtonHoverForegroundColor,
                 &TTitleBar::SetButtonHoverForegroundColor, clBtnText)
          .Color("ButtonPressedBackgroundColor", &TTitleBar::ButtonPressedBackgroundColor,
                 &TTitleBar::SetButtonPressedBackgroundColor, clBtnShadow)
          .Color("ButtonPressedForegroundColor", &TTitleBar::ButtonPressedForegroundColor,
                 &TTitleBar::SetButtonPressedForegroundColor, clBtnText)
          .Color("ButtonInactiveBackgroundColor", &TTitleBar::ButtonInactiveBackgroundColor,
                 &TTitleBar::SetButtonInactiveBackgroundColor, clInactiveCaption)
          .Color("ButtonInactiveForegroundColor", &TTitleBar::ButtonInactiveForegroundColor,
                 &TTitleBar::SetButtonInactiveForegroundColor, clInactiveCaptionText)
          .Build();
  return info;
}

namespace {

// The desktop's metrics at 96 dots per inch.
constexpr int SystemCaptionHeight = 32;
// Scaled with the form's dots per inch: at 144 this becomes 46 * 144 / 96 = 69.
constexpr int SystemButtonWidth = 46;
constexpr int SystemGlyphSize = 10;
// How far in from the window's edges the pointer resizes the window, and
// how far along an edge a corner reaches, so that corners are not a
// five-pixel square that is hard to hit.
constexpr int ResizeBand = 5;
// At 96 dots per inch a point within 16 pixels of a corner along an edge band resizes from that
// corner.
constexpr int CornerReach = 16;
// The desktop's close button turns red under the mouse.
constexpr TColor CloseHoverColor = 0x2311E8;
// Used only when the system buttons are drawn, and only for the close button.
constexpr TColor ClosePressedColor = 0x7A70F1;

// A blend of two colours, Amount of 256 towards B.
TColor Mix(TColor A, TColor B, int Amount) {
  const TColor a = ColorToRGB(A);
  const TColor b = ColorToRGB(B);
  // The uint8_t values are promoted to int, so y - x may be negative; for Amount 0 to 256 the
  // result lies between x and y.
  auto channel = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * Amount / 256); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

// The fill and glyph colours Paint picks for one caption button.
struct TButtonColors {
  TColor Back;
  TColor Fore;
};

}  // namespace

// A bar built without a form only holds values; Changed does nothing for it.
TTitleBar::TTitleBar(TCustomForm* AForm) : FForm(AForm) {}

TPersistent* TTitleBar::GetOwner() const { return FForm; }

void TTitleBar::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TTitleBar*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  // The hot and pressed buttons and the right-press flag are not copied, as they belong to this
  // bar's own mouse state.
  FHeight = s->FHeight;
  FControl = s->FControl;
  FShowCaption = s->FShowCaption;
  FShowIcon = s->FShowIcon;
  FSystemButtons = s->FSystemButtons;
  FSystemColors = s->FSystemColors;
  FSystemHeight = s->FSystemHeight;
  FBackgroundColor = s->FBackgroundColor;
  FForegroundColor = s->FForegroundColor;
  FInactiveBackgroundColor = s->FInactiveBackgroundColor;
  FInactiveForegroundColor = s->FInactiveForegroundColor;
  FButtonBackgroundColor = s->FButtonBackgroundColor;
  FButtonForegroundColor = s->FButtonForegroundColor;
  FButtonHoverBackgroundColor = s->FButtonHoverBackgroundColor;
  FButtonHoverForegroundColor = s->FButtonHoverForegroundColor;
  FButtonPressedBackgroundColor = s->FButtonPressedBackgroundColor;
  FButtonPressedForegroundColor = s->FButtonPressedForegroundColor;
  FButtonInactiveBackgroundColor = s->FButtonInactiveBackgroundColor;
  FButtonInactiveForegroundColor = s->FButtonInactiveForegroundColor;
  // Enabled last, so that the frame changes once, with everything else in place.
  FEnabled = s->FEnabled;
  // One Changed for the whole copy, so the frame and panel update once.
  Changed();
}

// ---- Settings ---------------------------------------------------------------------

void TTitleBar::SetEnabled(bool Value) {
  // Unchanged values return early, so no frame update or repaint happens for them.
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed();
}

void TTitleBar::SetHeight(int Value) {
  // FHeight is used only while SystemHeight is off; see EffectiveHeight.
  Value = std::max(0, Value);
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

void TTitleBar::SetControl(TTitleBarPanel* Value) {
  TTitleBarPanel* old = FControl.Get();
  if (Value == old) return;
  FControl = Value;
  // Hot and pressed buttons belonged to the former panel's geometry, so they are cleared.
  FHot = FPressed = TCaptionButton::cbNone;
  FMenuPress = false;
  // The former panel goes back to being an ordinary control.
  if (old) old->Invalidate();
  Changed();
}

void TTitleBar::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Changed();
}

void TTitleBar::SetSystemButtons(bool Value) {
  if (Value == FSystemButtons) return;
  FSystemButtons = Value;
  Changed();
}

void TTitleBar::SetSystemColors(bool Value) {
  if (Value == FSystemColors) return;
  FSystemColors = Value;
  Changed();
}

void TTitleBar::SetSystemHeight(bool Value) {
  if (Value == FSystemHeight) return;
  FSystemHeight = Value;
  Changed();
}

void TTitleBar::SetColour(TColor& Field, TColor Value) {
  if (Value == Field) return;
  Field = Value;
  Changed();
}

// The bar takes over only when it has a form, is enabled, and has a panel that is not being
// destroyed and sits on this same form.
bool TTitleBar::InEffect() const {
  TTitleBarPanel* panel = FControl.Get();
  return FForm && FEnabled && panel && !panel->HasState(TComponentStateFlag::csDestroying) &&
         GetParentForm(panel) == FForm;
}

// A form at 120 dots per inch turns 32 into 40; without a form the value is returned as it is.
int TTitleBar::Scaled(int Value) const { return FForm ? MulDiv(Value, FForm->PixelsPerInch(), 96) : Value; }

int TTitleBar::EffectiveHeight() const { return FSystemHeight ? Scaled(SystemCaptionHeight) : FHeight; }

// Order matters: the panel gets its height first, then the frame is updated, then the panel
// repaints.
void TTitleBar::Changed() {
  // A bar without a form is only a set of values to assign from.
  if (!FForm || FForm->HasState(TComponentStateFlag::csDestroying)) return;
  TTitleBarPanel* panel = FControl.Get();
  const bool inEffect = InEffect();
  // Only a real difference resizes the panel, since SetHeight runs resize handlers.
  if (inEffect && panel->Height() != EffectiveHeight()) {
    // The panel's and the form's resize handlers run here.
    const TGuard guard(this, panel);
    panel->SetHeight(EffectiveHeight());
    // If the bar itself was freed there is nothing left to update; if only the panel was, the
    // frame still updates and the repaint is skipped.
    if (guard.SenderGone()) return;
    if (guard.TargetGone()) panel = nullptr;
  }
  if (!inEffect) {
    // A bar out of effect paints no buttons, so stale hover, press and menu state is dropped
    // before it can return.
    FHot = FPressed = TCaptionButton::cbNone;
    FMenuPress = false;
  }
  FForm->UpdateFrame();
  if (panel) panel->Invalidate();
}

// Drops the panel reference first, so Changed finds the bar out of effect and clears its mouse
// state.
void TTitleBar::ControlDestroying() {
  FControl = nullptr;
  Changed();
}

// ---- Geometry -----------------------------------------------------------------------

bool TTitleBar::ShowsButton(TCaptionButton Button) const {
  // Without biSystemMenu the bar shows no buttons at all, not even Close.
  if (!FForm->BorderIcons().Contains(TBorderIcon::biSystemMenu)) return false;
  switch (Button) {
    case TCaptionButton::cbClose:
      return true;
    case TCaptionButton::cbMaximize:
      return TSystemMenu::HasMaximizeBox(*FForm);
    case TCaptionButton::cbMinimize:
      return TSystemMenu::HasMinimizeBox(*FForm);
    default:
      return false;
  }
}

// Buttons are laid out from the right in the order close, maximise, minimise, and hidden ones take
// no space. With a 400-pixel panel at 96 dots per inch, close spans 354 to 400, maximise 308 to
// 354 and minimise 262 to 308. Without maximise, minimise moves to 308 to 354.
TRect TTitleBar::ButtonRect(TCaptionButton Button) const {
  TTitleBarPanel* panel = FControl.Get();
  if (!panel || Button == TCaptionButton::cbNone || !ShowsButton(Button)) return {};
  // The system's buttons have the desktop's width; the program's own grow
  // with the bar, so that a taller bar keeps them in proportion.
  const int width = FSystemButtons ? Scaled(SystemButtonWidth) : EffectiveHeight() * 3 / 2;
  int right = panel->Width();
  for (TCaptionButton b : {TCaptionButton::cbClose, TCaptionButton::cbMaximize, TCaptionButton::cbMinimize}) {
    if (!ShowsButton(b)) continue;
    if (b == Button) return {right - width, 0, right, panel->Height()};
    right -= width;
  }
  return {};
}

// Returns the first button whose rectangle holds P, or cbNone.
TCaptionButton TTitleBar::ButtonAt(TPoint P) const {
  for (TCaptionButton b : {TCaptionButton::cbClose, TCaptionButton::cbMaximize, TCaptionButton::cbMinimize})
    if (ButtonRect(b).Contains(P)) return b;
  return TCaptionButton::cbNone;
}

// X and Y are in the form's client coordinates. Resize areas are checked before anything else, and
// only for a sizeable form in its normal state.
THitArea TTitleBar::HitTest(int X, int Y) const {
  if (!InEffect()) return THitArea::Client;
  if (TSystemMenu::Sizeable(*FForm) && FForm->WindowState() == TWindowState::wsNormal) {
    const int band = Scaled(ResizeBand);
    const int reach = Scaled(CornerReach);
    const int w = FForm->ClientWidth();
    const int h = FForm->ClientHeight();
    const bool nearLeft = X < reach, nearRight = X >= w - reach;
    const bool nearTop = Y < reach, nearBottom = Y >= h - reach;
    // With a client width of 800, band 5 and reach 16, (10, 2) is TopLeft, (2, 10) is also TopLeft
    // through the left-band test, and (2, 300) is Left.
    if (Y < band) return nearLeft ? THitArea::TopLeft : nearRight ? THitArea::TopRight : THitArea::Top;
    if (Y >= h - band) return nearLeft ? THitArea::BottomLeft : nearRight ? THitArea::BottomRight : THitArea::Bottom;
    if (X < band) return nearTop ? THitArea::TopLeft : nearBottom ? THitArea::BottomLeft : THitArea::Left;
    if (X >= w - band) return nearTop ? THitArea::TopRight : nearBottom ? THitArea::BottomRight : THitArea::Right;
  }
  TTitleBarPanel* panel = FControl.Get();
  // A hidden panel, or any hidden parent between it and the form, leaves the whole point to the
  // client.
  for (const TControl* c = panel; c && c != FForm; c = c->Parent())
    if (!c->Visible()) return THitArea::Client;
  // From here on the point is in the panel's coordinates, as ButtonAt and ControlAtPos expect.
  const TPoint p = panel->ParentToClient({X, Y}, FForm);
  if (!TRect{0, 0, panel->Width(), panel->Height()}.Contains(p)) return THitArea::Client;
  // The buttons and the controls on the bar take the mouse themselves.
  if (ButtonAt(p) != TCaptionButton::cbNone || panel->ControlAtPos(p, true)) return THitArea::Client;
  // Only free bar area is reported as caption, which the window system can use to drag the window.
  return THitArea::Caption;
}

// ---- Painting -----------------------------------------------------------------------

void TTitleBar::Paint(TCanvas& Canvas) {
  TTitleBarPanel* panel = FControl.Get();
  const bool active = FForm->Active();
  // With SystemColors on, the caption colours of the platform are used and the bar's own colour
  // settings are ignored.
  const TColor back = FSystemColors ? (active ? clActiveCaption : clInactiveCaption)
                                    : (active ? FBackgroundColor : FInactiveBackgroundColor);
  const TColor fore = FSystemColors ? (active ? clCaptionText : clInactiveCaptionText)
                                    : (active ? FForegroundColor : FInactiveForegroundColor);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Brush().SetColor(back);
  Canvas.FillRect({0, 0, panel->Width(), panel->Height()});

  // Ends as the left edge of the leftmost shown button, so the caption stops before the buttons.
  int textRight = panel->Width();
  for (TCaptionButton b : {TCaptionButton::cbClose, TCaptionButton::cbMaximize, TCaptionButton::cbMinimize}) {
    const TRect r = ButtonRect(b);
    if (r.IsEmpty()) continue;
    textRight = std::min(textRight, r.Left);
    // A held button looks pressed only while the mouse is still over it;
    // moving off shows that letting go there will do nothing.
    const bool pressed = FPressed == b && FHot == b;
    // While any button is held, none lights up as hot, so dragging across another button does not
    // highlight it.
    const bool hot = FHot == b && FPressed == TCaptionButton::cbNone;
    TButtonColors colors;
    // System buttons take the bar's colours, darkened or lightened towards the text colour by
    // about 10 % on hover and 20 % when pressed. Close turns to its own colours instead.
    if (FSystemButtons) {
      colors = {back, fore};
      if (b == TCaptionButton::cbClose && (hot || pressed))
        colors = {pressed ? ClosePressedColor : CloseHoverColor, clWhite};
      else if (pressed)
        colors.Back = Mix(back, fore, 51);
      else if (hot)
        colors.Back = Mix(back, fore, 26);
    } else if (pressed) {
      colors = {FButtonPressedBackgroundColor, FButtonPressedForegroundColor};
    } else if (hot) {
      colors = {FButtonHoverBackgroundColor, FButtonHoverForegroundColor};
    } else if (active) {
      colors = {FButtonBackgroundColor, FButtonForegroundColor};
    } else {
      colors = {FButtonInactiveBackgroundColor, FButtonInactiveForegroundColor};
    }
    Canvas.Brush().SetColor(colors.Back);
    Canvas.FillRect(r);

    // Thin line glyphs centred in the button, drawn without smoothing so
    // that they stay crisp at any colour.
    const int g = FSystemButtons ? Scaled(SystemGlyphSize) : std::max(6, EffectiveHeight() * 5 / 16);
    const int half = g / 2;
    const int cx = r.Left + r.Width() / 2;
    const int cy = r.Top + r.Height() / 2;
    Canvas.Pen().SetColor(colors.Fore);
    Canvas.Pen().SetWidth(1);
    Canvas.Brush().SetColor(colors.Fore);
    switch (b) {
      case TCaptionButton::cbMinimize:
        Canvas.MoveTo(cx - half, cy);
        Canvas.LineTo(cx + half + 1, cy);
        break;
      case TCaptionButton::cbMaximize:
        // The glyph shows restore while maximised, matching SendButtonCommand, which restores in
        // that state.
        if (FForm->WindowState() == TWindowState::wsMaximized) {
          // Restore: a window with another behind it.
          const int s = g - 2;
          // With g = 10, half is 5 and s is 8: the front square sits 2 pixels lower, and two lines
          // above and to the right trace the window behind it.
          Canvas.FrameRect(TRect::FromBounds(cx - half, cy - half + 2, s, s));
          Canvas.MoveTo(cx - half + 2, cy - half);
          Canvas.LineTo(cx - half + 2 + s, cy - half);
          Canvas.LineTo(cx - half + 2 + s, cy - half + s + 1);
        } else {
          Canvas.FrameRect(TRect::FromBounds(cx - half, cy - half, g, g));
        }
        break;
      case TCaptionButton::cbClose:
        Canvas.MoveTo(cx - half, cy - half);
        Canvas.LineTo(cx + half + 1, cy + half + 1);
        Canvas.MoveTo(cx + half, cy - half);
        Canvas.LineTo(cx - half - 1, cy + half + 1);
        break;
      default:
        break;
    }
  }

  if (FShowCaption && !FForm->Caption().empty()) {
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Font().SetColor(fore);
    // The caption runs from 12 scaled pixels in to 8 before the first button; when the buttons
    // crowd it out the rectangle is empty and nothing is drawn.
    const TRect text{Scaled(12), 0, textRight - Scaled(8), panel->Height()};
    if (!text.IsEmpty())
      Canvas.TextRect(text, FForm->Caption(),
                      {TTextFormat::tfSingleLine, TTextFormat::tfVerticalCenter, TTextFormat::tfEndEllipsis});
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

// ---- Mouse --------------------------------------------------------------------------

void TTitleBar::SendButtonCommand(TCaptionButton Button) {
  switch (Button) {
    case TCaptionButton::cbMinimize:
      FForm->PerformSysCommand(SC_MINIMIZE);
      break;
    case TCaptionButton::cbMaximize:
      // One button toggles between maximise and restore, depending on the current state.
      FForm->PerformSysCommand(FForm->WindowState() == TWindowState::wsMaximized ? SC_RESTORE : SC_MAXIMIZE);
      break;
    case TCaptionButton::cbClose:
      FForm->PerformSysCommand(SC_CLOSE);
      break;
    default:
      break;
  }
}

void TTitleBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TCaptionButton b = ButtonAt({X, Y});
  if (Button == TMouseButton::mbRight) {
    // A right press only arms the menu, and only on free bar area; MouseUp decides whether it
    // opens.
    FMenuPress = b == TCaptionButton::cbNone;
    return;
  }
  if (Button != TMouseButton::mbLeft) return;
  if (b != TCaptionButton::cbNone) {
    // The pressed button is also hot, so it is drawn pressed until the mouse leaves it.
    FPressed = FHot = b;
    FControl->Invalidate();
    return;
  }
  // A double click on the free area maximises or restores, as on any
  // desktop; hosts that drag by the caption may report it here. A form
  // without a maximise button is not maximised this way either.
  if (!Shift.Contains(TShiftStateFlag::ssDouble) || !TSystemMenu::Sizeable(*FForm)) return;
  const bool maximized = FForm->WindowState() == TWindowState::wsMaximized;
  // A maximised form is always restored by a double click; a normal one is maximised only if it
  // shows a maximise button.
  if (maximized || TSystemMenu::HasMaximizeBox(*FForm)) FForm->PerformSysCommand(maximized ? SC_RESTORE : SC_MAXIMIZE);
}

void TTitleBar::MouseMove(int X, int Y) {
  // Repaints only when the button under the mouse changes.
  const TCaptionButton b = ButtonAt({X, Y});
  if (b == FHot) return;
  FHot = b;
  FControl->Invalidate();
}

void TTitleBar::MouseUp(TMouseButton Button, int X, int Y) {
  const TCaptionButton b = ButtonAt({X, Y});
  if (Button == TMouseButton::mbRight) {
    // The menu opens only when press and release both fall on free bar area inside the panel and
    // the form has a system menu.
    const bool open = FMenuPress && b == TCaptionButton::cbNone &&
                      TRect{0, 0, FControl->Width(), FControl->Height()}.Contains({X, Y}) &&
                      FForm->BorderIcons().Contains(TBorderIcon::biSystemMenu);
    FMenuPress = false;
    // The menu opens at the release point, converted to screen coordinates.
    if (open) FForm->SystemMenu()->Popup(FControl->ClientToScreen({X, Y}));
    return;
  }
  // A left release with no button pressed, such as after a press on free bar area, does nothing.
  if (Button != TMouseButton::mbLeft || FPressed == TCaptionButton::cbNone) return;
  const TCaptionButton pressed = FPressed;
  FPressed = TCaptionButton::cbNone;
  FHot = b;
  FControl->Invalidate();
  // The command is sent only when the mouse is released over the button that was pressed. The
  // pressed state is already cleared when the command runs.
  if (b == pressed) SendButtonCommand(pressed);
}

void TTitleBar::MouseLeave() {
  // Repaints only if a button was lit.
  if (FHot == TCaptionButton::cbNone) return;
  FHot = TCaptionButton::cbNone;
  FControl->Invalidate();
}
