/*
 * Passes painting and mouse input to the form's title bar, but only while that bar uses this panel
 * and is in effect; otherwise the panel behaves like a plain custom control. Each mouse handler
 * runs the inherited handler first, stops if the panel was freed meanwhile, and calls the bar
 * last, because a caption-button command sent there may destroy the form.
 */
#include "platform/ui/TitleBarPanel.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/TitleBar.h"

const TClassInfo& TTitleBarPanel::StaticClass() {
  static const TClassInfo info = TClassBuilder<TTitleBarPanel>("TTitleBarPanel").Build();
  return info;
}

// csAcceptsControls lets other controls be placed on the panel; the 200 by 32 bounds and top
// alignment make up the default bar.
TTitleBarPanel::TTitleBarPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Programs place their own controls (a search box, say) on the bar.
  TControlStyle style = ControlStyle();
  style.Include(TControlStyleFlag::csAcceptsControls);
  SetControlStyle(style);
  SetBounds(0, 0, 200, 32);
  SetAlign(TAlign::alTop);
}

TTitleBarPanel::~TTitleBarPanel() {
  // While its form still stands, the form gets its frame back. A form being
  // destroyed is no longer found here, as its own destructor has run.
  if (TCustomForm* form = GetParentForm(this))
    if (form->CustomTitleBar()->Control() == this) form->CustomTitleBar()->ControlDestroying();
}

// Null when the panel has no form, when the form's bar uses another panel, or when the bar is not
// in effect, so the handlers below then do only the inherited work.
TTitleBar* TTitleBarPanel::Bar() const {
  TCustomForm* form = GetParentForm(this);
  if (!form) return nullptr;
  TTitleBar* bar = form->CustomTitleBar();
  return bar->Control() == this && bar->InEffect() ? bar : nullptr;
}

void TTitleBarPanel::Paint() {
  if (TTitleBar* bar = Bar()) bar->Paint(Canvas());
}

// The inherited handler may free the panel, and the guard reports that; the bar is called only
// afterwards, as the last step.
void TTitleBarPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (guard.Gone()) return;
  if (TTitleBar* bar = Bar()) bar->MouseDown(Button, Shift, X, Y);
}

void TTitleBarPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseMove(Shift, X, Y);
  if (guard.Gone()) return;
  if (TTitleBar* bar = Bar()) bar->MouseMove(X, Y);
}

void TTitleBarPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (guard.Gone()) return;
  if (TTitleBar* bar = Bar()) bar->MouseUp(Button, X, Y);
}

void TTitleBarPanel::MouseLeave() {
  TGuard guard(this);
  inherited::MouseLeave();
  if (guard.Gone()) return;
  if (TTitleBar* bar = Bar()) bar->MouseLeave();
}
