#pragma once
// TTitleBar: a form's own title bar. Enabled with a TTitleBarPanel as its
// Control, it takes the window system's frame away and draws the caption
// and the caption buttons in the panel, in colours the program chooses.

#include "platform/core/Object.h"
#include "platform/core/Persistent.h"
#include "platform/core/Types.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Host.h"
#include "platform/ui/Input.h"

class TCanvas;
class TCustomForm;
class TTitleBarPanel;

// The buttons at the right end of a title bar.
enum class TCaptionButton { cbNone, cbMinimize, cbMaximize, cbClose };

class TTitleBar : public TPersistent {
  DECLARE_CLASS(TTitleBar, TPersistent)

  explicit TTitleBar(TCustomForm* AForm);

  // Off by default: the window keeps the window system's frame.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // The panel's height while the bar is in use, unless SystemHeight.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // The panel that is the title bar; it must lie on this form.
  TTitleBarPanel* Control() const { return FControl.Get(); }
  void SetControl(TTitleBarPanel* Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  // Forms carry no icon yet, so this only keeps the stored setting.
  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool Value) { FShowIcon = Value; }
  // On: the caption buttons have the desktop's look (its width, and
  // colours derived from the bar's own); off: the Button colours below.
  bool SystemButtons() const { return FSystemButtons; }
  void SetSystemButtons(bool Value);
  // On: the bar's background and text take the caption's system colours
  // instead of BackgroundColor and the others.
  bool SystemColors() const { return FSystemColors; }
  void SetSystemColors(bool Value);
  // On: the bar is as tall as the desktop's captions instead of Height.
  bool SystemHeight() const { return FSystemHeight; }
  void SetSystemHeight(bool Value);

  // The bar's colours while its form is active and while it is not.
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value) { SetColour(FBackgroundColor, Value); }
  TColor ForegroundColor() const { return FForegroundColor; }
  void SetForegroundColor(TColor Value) { SetColour(FForegroundColor, Value); }
  TColor InactiveBackgroundColor() const { return FInactiveBackgroundColor; }
  void SetInactiveBackgroundColor(TColor Value) { SetColour(FInactiveBackgroundColor, Value); }
  TColor InactiveForegroundColor() const { return FInactiveForegroundColor; }
  void SetInactiveForegroundColor(TColor Value) { SetColour(FInactiveForegroundColor, Value); }
  // The caption buttons' colours (with SystemButtons off): at rest, under
  // the mouse, held down and on an inactive form.
  TColor ButtonBackgroundColor() const { return FButtonBackgroundColor; }
  void SetButtonBackgroundColor(TColor Value) { SetColour(FButtonBackgroundColor, Value); }
  TColor ButtonForegroundColor() const { return FButtonForegroundColor; }
  void SetButtonForegroundColor(TColor Value) { SetColour(FButtonForegroundColor, Value); }
  TColor ButtonHoverBackgroundColor() const { return FButtonHoverBackgroundColor; }
  void SetButtonHoverBackgroundColor(TColor Value) { SetColour(FButtonHoverBackgroundColor, Value); }
  TColor ButtonHoverForegroundColor() const { return FButtonHoverForegroundColor; }
  void SetButtonHoverForegroundColor(TColor Value) { SetColour(FButtonHoverForegroundColor, Value); }
  TColor ButtonPressedBackgroundColor() const { return FButtonPressedBackgroundColor; }
  void SetButtonPressedBackgroundColor(TColor Value) { SetColour(FButtonPressedBackgroundColor, Value); }
  TColor ButtonPressedForegroundColor() const { return FButtonPressedForegroundColor; }
  void SetButtonPressedForegroundColor(TColor Value) { SetColour(FButtonPressedForegroundColor, Value); }
  TColor ButtonInactiveBackgroundColor() const { return FButtonInactiveBackgroundColor; }
  void SetButtonInactiveBackgroundColor(TColor Value) { SetColour(FButtonInactiveBackgroundColor, Value); }
  TColor ButtonInactiveForegroundColor() const { return FButtonInactiveForegroundColor; }
  void SetButtonInactiveForegroundColor(TColor Value) { SetColour(FButtonInactiveForegroundColor, Value); }

  // Whether the bar is in use: enabled, with a panel that lies on its form.
  bool InEffect() const;
  // The panel's height while the bar is in use.
  int EffectiveHeight() const;
  // What a point of the form's client area is for the window system: the
  // bar's free area drags the window, a band along the edges of a sizeable
  // window resizes it, and the rest (buttons and controls placed on the bar
  // included) belongs to the form. Client while the bar is not in use.
  THitArea HitTest(int X, int Y) const;
  // Where a caption button lies in the panel; empty when it is not shown.
  TRect ButtonRect(TCaptionButton Button) const;

  TPersistent* GetOwner() const override;
  void Assign(const TPersistent* Source) override;

 private:
  friend class TTitleBarPanel;
  friend class TCustomForm;

  void SetColour(TColor& Field, TColor Value);
  // Applies the settings: the panel's height, the window's frame, a repaint.
  void Changed();
  // The panel is going away while it is still the bar's control.
  void ControlDestroying();
  int Scaled(int Value) const;
  TCaptionButton ButtonAt(TPoint P) const;
  bool ShowsButton(TCaptionButton Button) const;
  void SendButtonCommand(TCaptionButton Button);

  // For the panel while the bar is in use; points are in its coordinates.
  // A command sent from MouseDown or MouseUp may destroy the form, so the
  // panel calls them last.
  void Paint(TCanvas& Canvas);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(TMouseButton Button, int X, int Y);
  void MouseLeave();

  TCustomForm* FForm;
  bool FEnabled = false;
  int FHeight = 32;
  TObjectRef<TTitleBarPanel> FControl;
  bool FShowCaption = true;
  bool FShowIcon = true;
  bool FSystemButtons = true;
  bool FSystemColors = true;
  bool FSystemHeight = true;
  TColor FBackgroundColor = clActiveCaption;
  TColor FForegroundColor = clCaptionText;
  TColor FInactiveBackgroundColor = clInactiveCaption;
  TColor FInactiveForegroundColor = clInactiveCaptionText;
  TColor FButtonBackgroundColor = clActiveCaption;
  TColor FButtonForegroundColor = clCaptionText;
  TColor FButtonHoverBackgroundColor = clBtnFace;
  TColor FButtonHoverForegroundColor = clBtnText;
  TColor FButtonPressedBackgroundColor = clBtnShadow;
  TColor FButtonPressedForegroundColor = clBtnText;
  TColor FButtonInactiveBackgroundColor = clInactiveCaption;
  TColor FButtonInactiveForegroundColor = clInactiveCaptionText;

  // The button under the mouse and the one the left button went down on.
  TCaptionButton FHot = TCaptionButton::cbNone;
  TCaptionButton FPressed = TCaptionButton::cbNone;
  // The right button went down on the free area: its release opens the window menu.
  bool FMenuPress = false;
};
