#pragma once
// FXButton: the toolkit's push button. A buffered windowed control that
// draws an anti-aliased rounded body, a caption and an optional icon,
// coloured by its kind and its interaction state, and cross-fades between
// the colours of the old and the new state. One class covers six kinds:
// normal, accent, toggle (with a checked state), drop-down (with an arrow
// that opens a menu), hyperlink and flat. Besides its text and icon the
// button has a second "state" text and icon shown while StateEnabled is on,
// optionally for a limited time. A left click, Enter or Space clicks it.

#include <memory>
#include <string>

#include "platform/core/Events.h"
#include "platform/core/Types.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/foundation/FXTypes.h"
#include "toolkit/framework/IconSelect.h"
#include "toolkit/framework/WindowsControl.h"
#include "toolkit/theme/ColorStateSet.h"
#include "toolkit/theme/ColorStateSets.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"

class FXPopupMenu;
class TTimer;

// Raised before a click writes the button's ModalResult into its form;
// clearing SendModal keeps the form's result as it is.
using FXBeforeModalResult = TEvent<void(TObject* Sender, bool& SendModal)>;

class FXButton : public FXWindowsControl, public FXControl {
  DECLARE_CLASS(FXButton, FXWindowsControl)

  explicit FXButton(TComponent* AOwner);
  ~FXButton() override;

  // The designer's base and per-state colours, used instead of the theme's
  // while their Enabled is on; they take effect at the next UpdateTheme.
  FXCompleteColorSets* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(const FXCompleteColorSets* Value) { FCustomColors->Assign(Value); }
  FXColorStateSets* CustomButtonColors() const { return FCustomButtonColors.get(); }
  void SetCustomButtonColors(const FXColorStateSets* Value) { FCustomButtonColors->Assign(Value); }
  // The colours in force: the base colours and those of each state.
  const FXCompleteColorSet& DrawColors() const { return *FDrawColors; }
  const FXColorStateSet& ButtonColors() const { return *FButtonColors; }

  FXButtonKind ButtonKind() const { return FButtonKind; }
  void SetButtonKind(FXButtonKind Value);
  // A toggle button's state. Setting it recolours the button but raises no
  // OnCheck: only the user's click does, so code that shows a state it did
  // not choose needs no flag to keep its own handler quiet.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { UpdateChecked(Value, TChangeNotify::cnSilent); }
  // The same, under the name code uses for showing a value that changed elsewhere.
  void SetCheckedSilently(bool Value) { UpdateChecked(Value, TChangeNotify::cnSilent); }

  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  // Wrap the caption at word boundaries when an icon is shown.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // The normal icon, owned by the button; setting it copies the given one.
  FXIconSelect* Image() const { return FImage.get(); }
  void SetImage(const FXIconSelect* Value);
  // The icon's side as a multiple of the text's line height.
  double ImageScale() const { return FImageScale; }
  void SetImageScale(double Value);
  // Which side of the text the icon is on.
  FXDrawLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(FXDrawLayout Value);
  FXLayout LayoutHorizontal() const { return FHorizLayout; }
  void SetLayoutHorizontal(FXLayout Value);
  FXLayout LayoutVertical() const { return FVertLayout; }
  void SetLayoutVertical(FXLayout Value);
  // Let the kind choose the mouse cursor (a hand over a hyperlink).
  bool AutomaticCursorPointer() const { return FAutomaticMouseCursor; }
  void SetAutomaticCursorPointer(bool Value) { FAutomaticMouseCursor = Value; }
  // The body's corner size (the diameter of its arcs).
  int Roundness() const { return FRoundNess; }
  void SetRoundness(int Value);
  // The address a hyperlink button opens.
  const std::string& HyperLinkURL() const { return FHyperLinkURL; }
  void SetHyperLinkURL(const std::string& Value) { FHyperLinkURL = Value; }
  // Extra room between the body's edge and its content.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  // Click again and again while the button is held: after 500 ms, then every 50 ms.
  bool RepeatWhenPressed() const { return FRepeatWhenPressed; }
  void SetRepeatWhenPressed(bool Value) { FRepeatWhenPressed = Value; }
  // Cross-fade the colours when the interaction state changes.
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  FXDetailType Detail() const { return FDetail; }
  void SetDetail(FXDetailType Value);
  // The outline's width with Detail Outline; it is part of the inner margin in every case.
  double LineWidth() const { return FLineWidth; }
  void SetLineWidth(double Value);

  // The caption and icon shown instead of Text and Image while StateEnabled.
  const std::string& StateText() const { return FStateText; }
  void SetStateText(const std::string& Value);
  FXIconSelect* StateImage() const { return FStateImage.get(); }
  void SetStateImage(const FXIconSelect* Value);
  // Shows the state text and icon; with a StateDuration, only for that long.
  bool StateEnabled() const { return FStateEnabled; }
  void SetStateEnabled(bool Value);
  // Milliseconds after which StateEnabled turns itself off; 0: never.
  int StateDuration() const { return FStateDuration; }
  void SetStateDuration(int Value);
  // A click turns StateEnabled on (with a StateDuration) or flips it (without).
  bool AutoStateToggle() const { return FAutoStateToggle; }
  void SetAutoStateToggle(bool Value) { FAutoStateToggle = Value; }

  // Stored for stored forms; they do nothing.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  // Written into the parent form on every click (OnBeforeModalResult may veto it).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // Of the toggle buttons on this button's parent, the Tag of the first
  // checked one; this button's own Tag when none is checked or there is no parent.
  int64_t GetCheckedTag() const;

  // The text and icon shown now: the state ones while StateEnabled.
  const std::string& CurrentText() const { return FStateEnabled ? FStateText : Text(); }
  FXIconSelect* CurrentImage() const { return FStateEnabled ? FStateImage.get() : FImage.get(); }

  // The layout UpdateRects computed (client coordinates).
  const TRect& DrawRect() const { return FDrawRect; }
  const TRect& CaptionRect() const { return FCaptionRect; }
  const TRect& IndicatorRect() const { return FIndicatorRect; }
  const TRect& ImageRect() const { return FImageRect; }
  const TRect& TheTextRect() const { return FTheTextRect; }
  FXTextFlags TextDrawFlags() const { return FTextDrawFlags; }
  // The outline width the kind gives (1 or 0), at the button's scale.
  double BorderWidth() const { return FBorderWidth; }

  // A colour cross-fade is in progress, and how far it has come (0..255).
  bool AnimationRunning() const { return FAnimationRunning; }
  int AnimPos() const { return FAnimPos; }

  // The screen point a drop-down menu opens at: 5 pixels below the
  // button's bottom-left corner.
  TPoint DropDownPoint() const;
  // The menu a drop-down button opens at DropDownPoint() when clicked; nil
  // by default, not owned, and read as nil once the menu is freed.
  FXPopupMenu* DropDown() const { return FDropDown.Get(); }
  void SetDropDown(FXPopupMenu* Value);

  // Clicks the button as the user would: the kind's action, the state
  // toggle, the modal result, then OnClick.
  void Click() override;

  // FXControl.
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override;
  TColor Background() override { return FDrawColors->BackGround(); }

  void Loaded() override;
  void SetParent(TWinControl* Value) override;

  // A toggle button's click changed Checked.
  TNotifyEvent OnCheck;
  // A hyperlink button's click (after the address was handed to the browser).
  TNotifyEvent OnOpenLink;
  // A drop-down button's click (after its menu was asked to open).
  TNotifyEvent OnDropDown;
  FXBeforeModalResult OnBeforeModalResult;

 protected:
  // The drop-down step of a click: opens the button's drop-down menu at
  // DropDownPoint(), when the button has one.
  virtual void DropDownMenu();

  void PaintBuffer() override;
  void ComponentCreated() override;
  void InteractionStateChanged(FXControlState AState) override;
  void ScaleChanged(float Scaling) override;
  void FontUpdate() override;
  void Resize() override;
  void TextChanged() override;
  void EnabledChanged() override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  bool WantsKey(TKey Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The one writers of Checked and StateEnabled: compare, store, recolour or
  // lay out, repaint, and (Checked, when asked) raise OnCheck last.
  void UpdateChecked(bool Value, TChangeNotify Notify);
  void UpdateStateEnabled(bool Value);
  void UpdateColors();
  void UpdateRects();
  // The state colours drawn now: blended while a fade runs.
  void CurrentColors(TColor& Back, TColor& Fore) const;
  void StartFade();
  void StopState();
  void RepeatClick();
  bool Reading() const { return HasState(TComponentStateFlag::csReading); }
  bool Destroying() const { return HasState(TComponentStateFlag::csDestroying); }

  TRect FDrawRect;
  TRect FCaptionRect;
  TRect FIndicatorRect;
  TRect FImageRect;
  TRect FTheTextRect;
  std::unique_ptr<FXCompleteColorSets> FCustomColors;
  std::unique_ptr<FXColorStateSets> FCustomButtonColors;
  std::unique_ptr<FXCompleteColorSet> FDrawColors;
  std::unique_ptr<FXColorStateSet> FButtonColors;
  bool FChecked = false;
  bool FWordWrap = true;
  std::unique_ptr<FXIconSelect> FImage;
  double FImageScale = 1.25;
  FXDrawLayout FImageLayout = FXDrawLayout::Left;
  FXLayout FVertLayout = FXLayout::Center;
  FXLayout FHorizLayout = FXLayout::Center;
  bool FAutomaticMouseCursor = true;
  bool FCancel = false;
  bool FDefault = false;
  FXButtonKind FButtonKind = FXButtonKind::Normal;
  FXTextFlags FTextDrawFlags;
  int FRoundNess = 10;
  double FBorderWidth = 1;
  std::string FHyperLinkURL;
  int FMargin = 0;
  std::string FStateText = "Success";
  std::unique_ptr<FXIconSelect> FStateImage;
  bool FStateEnabled = false;
  int FStateDuration = 1000;
  std::unique_ptr<TTimer> FAutoStopState;
  bool FAutoStateToggle = false;
  bool FAnimationRunning = false;
  int FAnimPos = 0;
  std::unique_ptr<TTimer> FAutoRepeat;
  bool FRepeatWhenPressed = false;
  TModalResult FModalResult = 0;
  bool FAnimation = true;
  double FLineWidth = 3;
  FXDetailType FDetail = FXDetailType::None;
  bool FShowText = true;
  // The product of every scale change, for the kind's outline width, which
  // each colour update sets afresh.
  double FScaling = 1.0;
  // Set while a key click moves the state through Press without showing it.
  bool FQuietState = false;
  TObjectRef<FXPopupMenu> FDropDown;
};
