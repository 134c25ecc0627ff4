#include "platform/ui/CustomForm.h"

#include <algorithm>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/FormReader.h"
#include "platform/core/Guard.h"
#include "platform/ui/ApplicationHints.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/ui/PopupSession.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "platform/ui/UIClasses.h"

const TClassInfo& TCustomForm::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TCustomForm>("TCustomForm")
          // A form's size is its client size; ClientWidth and ClientHeight say it.
          .Integer("Width", &TControl::Width, &TControl::SetWidth)
          .NotStored()
          .Integer("Height", &TControl::Height, &TControl::SetHeight)
          .NotStored()
          .Integer("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
          .Integer("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
          .Boolean("Visible", &TControl::Visible, &TCustomForm::SetVisible, false)
          .Enum<TFormBorderStyle>("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                                  TFormBorderStyle::bsSizeable)
          .Set<TBorderIcon>("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons,
                            TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize})
          .Enum<TFormStyle>("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, TFormStyle::fsNormal)
          .Enum<TPosition>("Position", &TCustomForm::Position, &TCustomForm::SetPosition, TPosition::poDesigned)
          .Boolean("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend, false)
          .Integer(
              "AlphaBlendValue", [](const TCustomForm& F) { return static_cast<int>(F.AlphaBlendValue()); },
              &TCustomForm::SetAlphaBlendValue, 255)
          .Boolean("DoubleBuffered", &TCustomForm::DoubleBuffered, &TCustomForm::SetDoubleBuffered, false)
          .Enum<TWindowState>("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState,
                              TWindowState::wsNormal)
          .Boolean("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false)
          .Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch, 96)
          .Component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
          .Object("CustomTitleBar", &TCustomForm::CustomTitleBar, &TCustomForm::SetCustomTitleBar)
          .Event("OnCreate", &TCustomForm::OnCreate)
          .Event("OnShow", &TCustomForm::OnShow)
          .Event("OnHide", &TCustomForm::OnHide)
          .Event("OnActivate", &TCustomForm::OnActivate)
          .Event("OnDeactivate", &TCustomForm::OnDeactivate)
          .Event("OnClose", &TCustomForm::OnClose)
          .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
          .Build();
  return info;
}

namespace {

THostWindowState HostState(TWindowState State) {
  switch (State) {
    case TWindowState::wsMinimized:
      return THostWindowState::Minimized;
    case TWindowState::wsMaximized:
      return THostWindowState::Maximized;
    default:
      return THostWindowState::Normal;
  }
}

// Whether C is Control or lies inside it.
bool Inside(const TControl* C, const TControl* Control) {
  if (!C) return false;
  auto* container = dynamic_cast<const TWinControl*>(Control);
  return C == Control || (container && container->ContainsControl(C));
}

// How many forms have been placed by the window system's default, so that
// each one appears a little further down and right.
int gDefaultPlacements = 0;

}  // namespace

TCustomForm* GetParentForm(const TControl* Control, bool TopForm) {
  TCustomForm* found = nullptr;
  for (const TControl* c = Control; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) {
      found = form;
      if (!TopForm) break;
    }
  return found;
}

// ---- Life ----------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FParentShowHint = false;
  FWidth = 320;
  FHeight = 240;
  FControlStyle.Include(TControlStyleFlag::csAcceptsControls);
  FCustomTitleBar = std::make_unique<TTitleBar>(this);
  FSystemMenu = std::make_unique<TSystemMenu>(*this);
  Screen().AddForm(this);
}

TCustomForm::TCustomForm(TComponent* AOwner, std::string_view StoredLayout) : TCustomForm(AOwner) {
  FStoredLayout = std::string(StoredLayout);
}

TCustomForm::~TCustomForm() {
  Destroying();
  Screen().RemoveForm(this);
  if (MainForm() == this) SetMainForm(nullptr);
  FInput.Clear();
  FActiveControl = nullptr;
  DestroyHostWindow();
}

void TCustomForm::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  if (!FStoredLayout.empty()) {
    RegisterUIClasses();
    ReadComponentFromText(FStoredLayout, this);
  }
  TGuard guard(this);
  DoCreate();
  if (guard.Gone()) return;
  if (FShowAfterConstruction) {
    FShowAfterConstruction = false;
    Show();
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  // Components without a place among the controls (timers, say) belong to
  // the form itself.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i)
      if (TComponent* c = Components(i); !c->HasParent()) Proc(c);
}

void TCustomForm::Release() {
  // Whoever frees the form before the loop gets there has done the job.
  Application().Post([this, guard = TGuard(this)] {
    if (!guard.Gone()) delete this;
  });
}

// ---- Window properties ----------------------------------------------------------

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  TitleBarChanged();
  if (!FWindow) return;
  FWindow->SetDecorated(WantsFrame());
  FWindow->SetResizable(Value == TFormBorderStyle::bsSizeable || Value == TFormBorderStyle::bsSizeToolWin);
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (Value == FBorderIcons) return;
  FBorderIcons = Value;
  TitleBarChanged();
}

// ---- Custom title bar and window menu ----------------------------------------------

void TCustomForm::SetCustomTitleBar(const TTitleBar* Value) { FCustomTitleBar->Assign(Value); }

bool TCustomForm::WantsFrame() const {
  return FBorderStyle != TFormBorderStyle::bsNone && !(FCustomTitleBar && FCustomTitleBar->InEffect());
}

void TCustomForm::UpdateFrame() {
  if (FWindow && !Parent()) FWindow->SetDecorated(WantsFrame());
}

void TCustomForm::TitleBarChanged() {
  if (!FCustomTitleBar || !FCustomTitleBar->InEffect()) return;
  FCustomTitleBar->Control()->Invalidate();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  if (!FWindow) return;
  // Whether a window is a popup is fixed when the host creates it.
  const bool visible = FVisible;
  // The new window's resolution and activation reach the form's handlers.
  const TGuard guard(this);
  DestroyHostWindow();
  CreateHostWindow();
  if (guard.Gone() || !FWindow) return;
  if (visible) {
    FWindow->Show(Value != TFormStyle::fsPopup);
    if (guard.Gone() || !FWindow) return;
    InvalidateAll();
    PaintPending();
  }
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (Value == FAlphaBlend) return;
  FAlphaBlend = Value;
  if (FWindow) FWindow->SetOpacity(FAlphaBlend ? FAlphaBlendValue : 255);
}

void TCustomForm::SetAlphaBlendValue(int Value) {
  const auto alpha = static_cast<uint8_t>(std::clamp(Value, 0, 255));
  if (alpha == FAlphaBlendValue) return;
  FAlphaBlendValue = alpha;
  if (FWindow && FAlphaBlend) FWindow->SetOpacity(FAlphaBlendValue);
}

bool TCustomForm::TranslucentWindow() const {
  return FWindow ? FWindow->Translucent() : FTranslucent && Host().Compositing();
}

void TCustomForm::UpdateWindowState(TWindowState Value, TChangeNotify Notify) {
  if (Value == FWindowState) return;
  FWindowState = Value;
  TitleBarChanged();
  if (Notify == TChangeNotify::cnNotify && FWindow) FWindow->SetState(HostState(Value));
}

void TCustomForm::SetPixelsPerInch(int Value) {
  if (Value > 0) FPixelsPerInch = Value;
}

void TCustomForm::TextChanged() {
  inherited::TextChanged();
  TitleBarChanged();
  if (FWindow) FWindow->SetCaption(Caption());
}

void TCustomForm::UpdateBounds(int ALeft, int ATop, int AWidth, int AHeight, TChangeNotify Notify) {
  // The handlers of the new size may free the form, or set other bounds,
  // which reach the window themselves.
  TGuard guard(this);
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (guard.Gone() || Notify == TChangeNotify::cnSilent || !FWindow || Parent()) return;
  if (FWindow->Bounds() != BoundsRect()) FWindow->SetBounds(BoundsRect());
}

void TCustomForm::ConstraintsChanged() {
  TGuard guard(this);
  inherited::ConstraintsChanged();
  if (!guard.Gone()) UpdateHostLimits();
}

void TCustomForm::WMGetMinMaxInfo(TMinMaxInfo& Info) {
  Info.MinTrackSize = {Constraints()->MinWidth(), Constraints()->MinHeight()};
  Info.MaxTrackSize = {Constraints()->MaxWidth(), Constraints()->MaxHeight()};
}

void TCustomForm::UpdateHostLimits() {
  if (!FWindow) return;
  TMinMaxInfo info{};
  TGuard guard(this);
  WMGetMinMaxInfo(info);
  if (guard.Gone() || !FWindow) return;
  FWindow->SetMinimumSize(info.MinTrackSize.X, info.MinTrackSize.Y);
}

// ---- The host window ----------------------------------------------------------------

bool TCustomForm::ShowingTopLevel() const { return !Parent() && FVisible && FWindow; }

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  if (!Parent() && !FWindow) CreateHostWindow();
}

void TCustomForm::CreateHostWindow() {
  THostWindowOptions options;
  options.Caption = Caption();
  options.Bounds = BoundsRect();
  options.Decorated = WantsFrame();
  options.Resizable = FBorderStyle == TFormBorderStyle::bsSizeable || FBorderStyle == TFormBorderStyle::bsSizeToolWin;
  options.Popup = FFormStyle == TFormStyle::fsPopup;
  options.AlwaysOnTop = FFormStyle != TFormStyle::fsNormal;
  options.ShowInTaskbar = !options.Popup && FBorderStyle != TFormBorderStyle::bsToolWindow &&
                          FBorderStyle != TFormBorderStyle::bsSizeToolWin;
  options.Translucent = FTranslucent && Host().Compositing();
  FWindow = Host().CreateWindow(*this, options);
  FWindow->SetOpacity(FAlphaBlend ? FAlphaBlendValue : 255);
  // The limits and the state reach the form's handlers.
  TGuard guard(this);
  UpdateHostLimits();
  if (guard.Gone() || !FWindow) return;
  FInput.WindowCreated();
  if (FWindowState != TWindowState::wsNormal) FWindow->SetState(HostState(FWindowState));
  if (guard.Gone() || !FWindow) return;
  // The form was laid out for its own resolution; the window's may differ.
  const int ppi = FWindow->PixelsPerInch();
  if (ppi > 0 && ppi != FPixelsPerInch) HostDpiChanged(ppi);
}

void TCustomForm::DestroyHostWindow() {
  if (!FWindow) return;
  FWindow.reset();
  if (FActive) {
    FActive = false;
    if (Screen().ActiveForm() == this) Screen().SetActiveForm(nullptr);
  }
}

void TCustomForm::SetParent(TWinControl* Value) {
  // Inside another form the form is an ordinary control: no window of its own.
  if (Value) DestroyHostWindow();
  inherited::SetParent(Value);
}

void TCustomForm::ApplyPosition() {
  if (FPositioned) return;
  FPositioned = true;
  TRect area;
  switch (FPosition) {
    case TPosition::poDesigned:
    case TPosition::poDefaultSizeOnly:
      return;
    case TPosition::poDefault:
    case TPosition::poDefaultPosOnly: {
      // Cascade from the work area's corner, starting over after a few.
      const TRect work = Screen().WorkAreaRect();
      const int step = 24 * (gDefaultPlacements++ % 8) + 24;
      SetBounds(work.Left + step, work.Top + step, FWidth, FHeight);
      return;
    }
    case TPosition::poDesktopCenter:
      area = Screen().DesktopRect();
      break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
      TCustomForm* centre = FPosition == TPosition::poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      if (!centre) centre = MainForm();
      area = centre && centre != this ? centre->BoundsRect() : Screen().WorkAreaRect();
      break;
    }
    default:
      area = Screen().WorkAreaRect();
      break;
  }
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

// ---- Showing, hiding, closing ---------------------------------------------------

void TCustomForm::SetVisible(bool Value) {
  if (Parent()) {
    inherited::SetVisible(Value);
    return;
  }
  // A stored Visible = True shows the form once it is complete.
  if (HasState(TComponentStateFlag::csLoading)) {
    FShowAfterConstruction = Value;
    return;
  }
  if (Value == FVisible) return;
  TGuard guard(this);
  if (Value) {
    if (!FConstructed) {
      AfterConstruction();
      if (guard.Gone() || FVisible) return;
    }
    ApplyPosition();
    if (guard.Gone() || FVisible) return;
    FVisible = true;
    HandleNeeded();
    if (guard.Gone()) return;
    if (!FWindow) CreateHostWindow();
    if (guard.Gone()) return;
    try {
      DoShow();
    } catch (...) {
      // The window was never shown: the form is not visible either.
      if (!guard.Gone()) FVisible = false;
      throw;
    }
    if (guard.Gone() || !FVisible || !FWindow) return;
    FWindow->Show(FFormStyle != TFormStyle::fsPopup);
    if (guard.Gone() || !FVisible || !FWindow) return;
    InvalidateAll();
    PaintPending();
    if (guard.Gone()) return;
    VisibleChanged();
  } else {
    FSystemMenu->CloseUp();
    DoHide();
    if (guard.Gone()) return;
    FInput.ReleaseCapture();
    FInput.SetMouseControl(nullptr);
    if (guard.Gone()) return;
    FVisible = false;
    // Hiding the window takes the activation away, whose handler runs now.
    if (FWindow) FWindow->Hide();
    if (guard.Gone()) return;
    VisibleChanged();
  }
}

void TCustomForm::Show() {
  const TGuard guard(this);
  SetVisible(true);
  if (guard.Gone()) return;
  if (FVisible && FWindow && FFormStyle != TFormStyle::fsPopup && !FActive) FWindow->Activate();
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
  // A modal form closes through its modal loop, which asks the same questions.
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  TGuard guard(this);
  if (!CloseQuery() || guard.Gone()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (guard.Gone() || action == TCloseAction::caNone) return;
  if (MainForm() == this) {
    Application().Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caHide:
      Hide();
      break;
    case TCloseAction::caMinimize:
      SetWindowState(TWindowState::wsMinimized);
      break;
    case TCloseAction::caFree:
      Release();
      break;
    default:
      break;
  }
}

TModalResult TCustomForm::ShowModal() {
  if (FVisible || FModal || Parent()) throw EInvalidOperation("Cannot make a visible window modal");
  TGuard guard(this);
  // The other windows take no input while this one is up; any of them may
  // be freed while it is.
  std::vector<std::pair<TCustomForm*, TGuard>> blocked;
  for (int i = 0; i < Screen().FormCount(); ++i)
    if (TCustomForm* f = Screen().Forms(i); f != this && !f->Parent()) {
      ++f->FInputBlocked;
      blocked.emplace_back(f, TGuard(f));
    }
  TCustomForm* previous = Screen().ActiveForm();
  const TGuard previousGuard(previous);
  auto restore = [&] {
    for (auto& [f, fGuard] : blocked)
      if (!fGuard.Gone()) --f->FInputBlocked;
    // Also when this form was freed in its loop: its window took the
    // activation with it.
    if (previous && !previousGuard.Gone() && previous->FVisible && previous->FWindow && previous != this)
      previous->FWindow->Activate();
  };
  FModal = true;
  FModalResult = mrNone;
  try {
    Show();
    while (!guard.Gone()) {
      if (Application().Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        if (CloseModal()) break;
        continue;
      }
      Application().HandleMessage();
    }
  } catch (...) {
    restore();
    // The form goes as it does when its loop ends, rather than staying up
    // without being modal (and unable to be shown modally again).
    if (!guard.Gone()) {
      FModal = false;
      Hide();
    }
    throw;
  }
  if (guard.Gone()) {
    restore();
    return mrCancel;
  }
  const TModalResult result = FModalResult;
  FModal = false;
  Hide();
  restore();
  return result;
}

bool TCustomForm::CloseModal() {
  if (Application().Terminated()) return true;
  TGuard guard(this);
  const bool canClose = CloseQuery();
  if (guard.Gone()) return true;
  if (!canClose) {
    FModalResult = mrNone;
    return false;
  }
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (guard.Gone()) return true;
  if (action == TCloseAction::caNone) {
    FModalResult = mrNone;
    return false;
  }
  if (action == TCloseAction::caFree) Release();
  return true;
}

void TCustomForm::WMSysCommand(unsigned Command) {
  switch (Command) {
    case SC_CLOSE:
      Close();
      break;
    case SC_MINIMIZE:
      SetWindowState(TWindowState::wsMinimized);
      break;
    case SC_MAXIMIZE:
      SetWindowState(TWindowState::wsMaximized);
      break;
    case SC_RESTORE:
      SetWindowState(TWindowState::wsNormal);
      break;
    default:
      break;
  }
}

void TCustomForm::WMMove() {}

void TCustomForm::ColorizationChanged() {}

THitArea TCustomForm::HitTest(int X, int Y) { return FCustomTitleBar->HitTest(X, Y); }

// ---- Activation and focus -------------------------------------------------------------

void TCustomForm::WMActivate(bool AActive) {
  FActive = AActive;
  TGuard guard(this);
  if (AActive) {
    Screen().SetActiveForm(this);
    if (guard.Gone()) return;
    // The first activation gives the keyboard to the first control in tab
    // order, unless one was chosen already.
    if (!FWasActivated) {
      FWasActivated = true;
      TWinControl* target = FActiveControl.Get();
      if (target && FEnterPending) FActiveControl = nullptr;  // a stored active control is entered now
      FEnterPending = false;
      // One that cannot take the focus (hidden or disabled in the stored
      // layout) passes it on.
      if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
      if (target) SetActiveControl(target);
      if (guard.Gone()) return;
    }
    if (OnActivate) OnActivate(this);
  } else {
    if (Screen().ActiveForm() == this) Screen().SetActiveForm(nullptr);
    if (guard.Gone()) return;
    if (OnDeactivate) OnDeactivate(this);
  }
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control || !ContainsControl(Control)) return;
  for (const TControl* c = Control; c && c != this; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return;
  SetActiveControl(Control);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  TWinControl* old = FActiveControl.Get();
  if (Control == old) return;
  if (Control == this || (Control && !ContainsControl(Control))) return;
  FActiveControl = Control;
  // While the stored layout is read the focus only goes to the control
  // when the form is first activated.
  if (HasState(TComponentStateFlag::csLoading)) {
    FEnterPending = Control != nullptr;
    return;
  }
  // Focus leaves the old control and every container of it that does not
  // also hold the new one, innermost first; then it enters the new one's
  // containers from the outside in.
  // Each handler may free any of the controls, or the form.
  std::vector<std::pair<TWinControl*, TGuard>> exits;
  for (TWinControl* c = old; c && c != this && !(Control && c->ContainsControl(Control)); c = c->Parent())
    exits.emplace_back(c, TGuard(this, c));
  std::vector<std::pair<TWinControl*, TGuard>> enters;
  for (TWinControl* c = Control; c && c != this && !(old && c->ContainsControl(old)); c = c->Parent())
    enters.emplace(enters.begin(), c, TGuard(this, c));
  const TGuard previous(old);
  const TGuard target(Control);
  // A handler that moved the focus elsewhere has had its own enter and
  // exit; one that freed the new control leaves the focus nowhere.
  auto movedOn = [&] { return FActiveControl.Get() != (target.Gone() ? nullptr : Control); };
  for (auto& [c, guard] : exits) {
    try {
      if (!guard.Gone()) c->DoExit();
    } catch (...) {
      // An exit handler that fails (a field refusing its entry) stops the
      // move: the focus stays where it was.
      if (!guard.SenderGone() && !movedOn()) FActiveControl = previous.Gone() ? nullptr : old;
      throw;
    }
    if (guard.SenderGone() || movedOn()) return;
  }
  for (auto& [c, guard] : enters) {
    if (!guard.Gone()) c->DoEnter();
    if (guard.SenderGone() || movedOn()) return;
  }
  Screen().ActiveControlChanged(this);
}

void TCustomForm::ControlRemoving(TControl* Control) {
  FInput.ControlRemoving(Control);
  if (Inside(FActiveControl.Get(), Control)) FActiveControl = nullptr;
}

void TCustomForm::ControlStopsTakingInput(TControl* Control) {
  // The mouse's leave handler may free the form.
  TGuard guard(this);
  FInput.ControlStopsTakingInput(Control);
  if (guard.Gone()) return;
  if (Inside(FActiveControl.Get(), Control)) {
    if (FEnterPending) {
      // A stored active control that has not been entered yet is not left either.
      FActiveControl = nullptr;
      FEnterPending = false;
    } else {
      SetActiveControl(nullptr);
    }
  }
}

// ---- Painting ------------------------------------------------------------------

void TCustomForm::InvalidateRect(const TRect& Rect) {
  const TRect area = Rect.Intersect({0, 0, FWidth, FHeight});
  if (area.IsEmpty()) return;
  FCompositor.Invalidate(area);
  SchedulePaint();
}

void TCustomForm::InvalidateAll() { FCompositor.Invalidate({0, 0, FWidth, FHeight}); }

void TCustomForm::SchedulePaint() {
  if (FPaintPosted || !ShowingTopLevel()) return;
  FPaintPosted = true;
  Application().Post([this, guard = TGuard(this)] {
    if (guard.Gone()) return;
    FPaintPosted = false;
    PaintPending();
  });
}

void TCustomForm::PaintPending() {
  if (Parent()) {
    if (TCustomForm* root = GetParentForm(this)) root->PaintPending();
    return;
  }
  if (!ShowingTopLevel() || !FCompositor.HasWork()) return;
  // A translucent window's frame carries alpha; an opaque one's does not.
  FCompositor.Compose(
      {FWidth, FHeight}, FWindow && FWindow->Translucent(),
      [this](TCanvas& Canvas, const TRect& Area) { PaintTree(Canvas, {0, 0}, Area); },
      [this](const TBitmap& Frame, const std::vector<TRect>& Areas) {
        if (FWindow) FWindow->Present(Frame, Areas);
      });
}

void TCustomForm::ScrollFrame(const TRect& Rect, int DX, int DY) {
  const TRect area = Rect.Intersect({0, 0, FWidth, FHeight});
  if (area.IsEmpty() || (DX == 0 && DY == 0)) return;
  FCompositor.Scroll({FWidth, FHeight}, area, DX, DY);
  SchedulePaint();
}

// ---- Input ---------------------------------------------------------------------

bool TCustomForm::AcceptsInput() const { return FInputBlocked == 0 && Enabled() && FVisible; }

bool TCustomForm::DialogKey(TKey Key, TShiftState Shift) {
  if (FInput.FocusKey(Key, Shift)) return true;
  return inherited::DialogKey(Key, Shift);
}

// ---- Window changes from the host ------------------------------------------------------

void TCustomForm::HostResized(int Width, int Height) {
  // The limits are asked at each resize, so that a form can change them
  // from one moment to the next.
  TGuard guard(this);
  TMinMaxInfo info{};
  WMGetMinMaxInfo(info);
  if (guard.Gone()) return;
  int w = std::max(Width, info.MinTrackSize.X);
  int h = std::max(Height, info.MinTrackSize.Y);
  if (info.MaxTrackSize.X > 0) w = std::min(w, info.MaxTrackSize.X);
  if (info.MaxTrackSize.Y > 0) h = std::min(h, info.MaxTrackSize.Y);
  UpdateBounds(FLeft, FTop, w, h, TChangeNotify::cnSilent);
  if (guard.Gone()) return;
  // A size the form would not take goes back to the window (one that a
  // handler set on the way has reached it already).
  if (!FWindow) return;
  if (const TRect shown = FWindow->Bounds(); shown.Width() != FWidth || shown.Height() != FHeight)
    FWindow->SetBounds(BoundsRect());
}

void TCustomForm::HostMoved(int X, int Y) {
  if (X == FLeft && Y == FTop) return;
  TGuard guard(this);
  UpdateBounds(X, Y, FWidth, FHeight, TChangeNotify::cnSilent);
  if (guard.Gone()) return;
  WMMove();
}

void TCustomForm::HostActivated(bool AActive) {
  // Popups never hold the activation.
  if (FFormStyle == TFormStyle::fsPopup || AActive == FActive) return;
  // The program's hint window and the window menu run code of their own as
  // they close.
  TGuard guard(this);
  // A hint does not outlive the activation of its form.
  if (!AActive) ApplicationHints().CancelHint();
  // The window menu closes with the activation, as a click elsewhere closes it.
  if (!AActive) FSystemMenu->CloseUp();
  if (guard.Gone()) return;
  // An open popup (a menu) closes when the program's active window loses
  // the activation: the user went on to another window.
  if (!AActive) DismissPopupSession();
  if (guard.Gone()) return;
  WMActivate(AActive);
  if (!guard.Gone()) TitleBarChanged();
}

void TCustomForm::HostStateChanged(THostWindowState State) {
  UpdateWindowState(State == THostWindowState::Minimized   ? TWindowState::wsMinimized
                    : State == THostWindowState::Maximized ? TWindowState::wsMaximized
                                                           : TWindowState::wsNormal,
                    TChangeNotify::cnSilent);
}

void TCustomForm::HostCloseRequested() {
  if (FInputBlocked > 0) return;
  WMSysCommand(SC_CLOSE);
}

void TCustomForm::HostExposed() {
  if (!FWindow) return;
  if (FCompositor.Holds({FWidth, FHeight})) {
    FWindow->Present(FCompositor.Frame(), {TRect{0, 0, FWidth, FHeight}});
    return;
  }
  InvalidateAll();
  PaintPending();
}

void TCustomForm::HostDpiChanged(int PixelsPerInch) {
  if (PixelsPerInch <= 0 || PixelsPerInch == FPixelsPerInch) return;
  const int old = FPixelsPerInch;
  FPixelsPerInch = PixelsPerInch;
  ChangeScale(PixelsPerInch, old, true);
}

THitArea TCustomForm::HostHitTest(int X, int Y) { return HitTest(X, Y); }
