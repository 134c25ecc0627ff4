/*
 * Decides which colour scheme a button kind uses and fills a button's per-state colours for that
 * scheme from the theme's colours. Each colour is a shift or blend of the accent, background,
 * foreground or interior, and Dark sets the sign of the shift. Some steps read a colour set just
 * before in the same branch, so the order of the setters matters.
 */
#include "toolkit/theme/ButtonLook.h"

#include "toolkit/drawing/ColorUtils.h"

FXButtonKind ButtonScheme(FXButtonKind Kind, bool Checked) {
  if (Kind == FXButtonKind::Toggle) return Checked ? FXButtonKind::Accent : FXButtonKind::Normal;
  if (Kind == FXButtonKind::Dropdown) return FXButtonKind::Normal;
  return Kind;
}

bool BorderlessScheme(FXButtonKind Scheme) { return Scheme == FXButtonKind::Link || Scheme == FXButtonKind::Flat; }

void LoadButtonColors(FXColorStateSet& States, const FXCompleteColorSet& D, FXButtonKind Scheme, bool Dark) {
  // In the light theme a = -10 and b = -5, so Accent hovers at ShiftColor(accent, 10) and presses
  // at ShiftColor(accent, 15).
  const int a = Dark ? 10 : -10;
  const int b = Dark ? 5 : -5;
  FXColorStateSet& c = States;
  switch (Scheme) {
    case FXButtonKind::Accent:
      c.SetBackgroundNone(D.Accent());
      c.SetBackgroundHover(ShiftColor(D.Accent(), -a));
      c.SetBackgroundPress(ShiftColor(D.Accent(), -(a + b)));
      c.SetForeGroundNone(D.BackGround());
      c.SetForeGroundPress(BlendColors(D.BackGround(), D.Accent(), 100));
      break;
    case FXButtonKind::Link:
      c.SetBackgroundNone(D.BackGround());
      c.SetBackgroundHover(ShiftColor(D.BackGround(), a));
      c.SetBackgroundPress(ShiftColor(c.BackgroundNone(), -b));
      c.SetForeGroundNone(D.Accent());
      c.SetForeGroundPress(ShiftColor(D.Accent(), -a));
      break;
    case FXButtonKind::Flat:
      c.SetBackgroundNone(D.BackGround());
      c.SetBackgroundHover(ShiftColor(D.BackGround(), a));
      c.SetBackgroundPress(ShiftColor(D.BackGroundInterior(), -a));
      c.SetForeGroundNone(D.ForeGround());
      c.SetForeGroundPress(BlendColors(D.ForeGround(), c.BackgroundNone(), 100));
      break;
    default:  // Normal
      c.SetBackgroundNone(ShiftColor(D.BackGroundInterior(), -b));
      c.SetBackgroundHover(ShiftColor(c.BackgroundNone(), a));
      c.SetBackgroundPress(ShiftColor(D.BackGroundInterior(), -a));
      c.SetForeGroundNone(D.ForeGround());
      c.SetForeGroundPress(BlendColors(D.ForeGround(), c.BackgroundNone(), 100));
      break;
  }
  // This runs after the switch, so each scheme copies the rest text colour it has just set.
  c.SetForeGroundHover(c.ForeGroundNone());
}
