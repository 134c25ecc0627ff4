#pragma once
// TCustomForm: a top-level window. It owns a window of the host while it
// exists, composes its client area from its controls into a frame, routes
// the host's mouse and keyboard input to them, and manages the focus,
// closing and modal showing. A form given a parent is an ordinary windowed
// control inside another form instead.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ControlTypes.h"
#include "platform/ui/FrameCompositor.h"
#include "platform/ui/FormInput.h"
#include "platform/ui/Host.h"
#include "platform/ui/WinControl.h"

class TSystemMenu;
class TTitleBar;

class TCustomForm : public TWinControl, public IHostWindowEvents {
  DECLARE_CLASS(TCustomForm, TWinControl)

  // A new, empty form. A form is complete once AfterConstruction has run
  // (NewForm and CreateForm call it).
  explicit TCustomForm(TComponent* AOwner);
  // A form that reads StoredLayout (a text form of its own class) in
  // AfterConstruction, before OnCreate, creating the controls it describes.
  TCustomForm(TComponent* AOwner, std::string_view StoredLayout);
  ~TCustomForm() override;

  // Completes construction once the most derived constructor has run:
  // reads the stored layout, then DoCreate (OnCreate), then shows the form
  // if the layout said Visible. Runs once; a form shown without it runs it then.
  virtual void AfterConstruction();

  // The caption is the window's title (Caption and Text are one string).
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(int Value);
  // Asks for a window whose frame's alpha reaches the screen, so that
  // pixels the form leaves transparent show what lies beneath (a popup's
  // soft shadow). It takes effect when the window opens, and only where
  // the desktop composites windows: TranslucentWindow says whether it did.
  bool Translucent() const { return FTranslucent; }
  void SetTranslucent(bool Value) { FTranslucent = Value; }
  // Whether the form's window shows the frame's alpha; before the window
  // opens, whether it would. A form that is not is shown opaque, and must
  // paint every pixel it shows.
  bool TranslucentWindow() const;
  // Frames are always composed off screen; the property is kept for stored forms.
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { UpdateWindowState(Value, TChangeNotify::cnNotify); }
  // With KeyPreview on, the form sees every key before the focused control.
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // The resolution the form's sizes are meant for; a host reporting another
  // one scales the form.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);

  // A form's bounds are its client area on the screen: the window system's
  // frame, when there is one, lies outside them.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    UpdateBounds(ALeft, ATop, AWidth, AHeight, TChangeNotify::cnNotify);
  }
  void SetVisible(bool Value) override;
  // Shows the form and makes it the active window (popup forms excepted).
  void Show();
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery, then OnClose with caHide (the main form ends the
  // application instead); on a modal form, sets ModalResult to mrCancel.
  void Close();
  // OnCloseQuery's answer (true when unassigned).
  virtual bool CloseQuery();
  // Frees the form from the message loop, after the handler in progress.
  void Release();

  // Shows the form and handles messages until ModalResult is set (or the
  // application is terminated: mrCancel), while the other forms take no
  // input; then hides it and returns the result.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Modal() const { return FModal; }

  // Whether the form's window has the activation (the keyboard).
  bool Active() const { return FActive; }
  // The control that gets the keys: SetFocus and Tab change it.
  TWinControl* ActiveControl() const { return FActiveControl.Get(); }
  void SetActiveControl(TWinControl* Control);
  // Focuses Control; the same as Control->SetFocus().
  void FocusControl(TWinControl* Control);

  // The form's own title bar, drawn in a TTitleBarPanel instead of the
  // window system's (off until enabled).
  TTitleBar* CustomTitleBar() const { return FCustomTitleBar.get(); }
  void SetCustomTitleBar(const TTitleBar* Value);
  // The window menu that Alt+Space and a right click on the title bar open.
  TSystemMenu* SystemMenu() const { return FSystemMenu.get(); }
  // Hands Command to WMSysCommand, as the window menu and the title bar's
  // buttons do.
  void PerformSysCommand(unsigned Command) { WMSysCommand(Command); }

  // The host window while the form has one (a shown top-level form).
  IHostWindow* HostWindow() const { return FWindow.get(); }
  // How many frames the form has composed.
  int PaintCount() const { return FCompositor.PaintCount(); }
  // The last composed frame (the client area, 32 bits a pixel).
  const TBitmap& Frame() const { return FCompositor.Frame(); }
  // Adds Rect (client pixels) to the areas the next paint pass composes,
  // and schedules that pass on the message loop once. Areas far apart are
  // composed and presented each on its own.
  void InvalidateRect(const TRect& Rect);
  // Moves the composed pixels of Rect (client pixels) by (DX, DY), as a
  // window system scrolls part of a window: what was waiting to be composed
  // there moves with them, the strip the move uncovers is marked, and the
  // moved pixels reach the window with the next paint pass without being
  // composed again. Before the first frame the whole Rect is marked.
  void ScrollFrame(const TRect& Rect, int DX, int DY);
  // The areas (client pixels) the last paint pass composed and presented.
  const std::vector<TRect>& LastComposed() const { return FCompositor.LastComposed(); }
  // Composes the marked area now, when the form is shown.
  void PaintPending();
  // The mouse capture: the control that gets the mouse while a button
  // pressed on it is held.
  TControl* CaptureControl() const { return FInput.CaptureControl(); }
  // The control the mouse is over.
  TControl* MouseControl() const { return FInput.MouseControl(); }

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void SetParent(TWinControl* Value) override;
  void ConstraintsChanged() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // IHostWindowEvents: what the host reports about the form's window. The
  // input goes on to the form's input routing (TFormInput).
  void HostMouseMove(int X, int Y, TShiftState Shift) override { FInput.MouseMove(X, Y, Shift); }
  void HostMouseDown(TMouseButton Button, int X, int Y, TShiftState Shift, int Clicks) override {
    FInput.MouseDown(Button, X, Y, Shift, Clicks);
  }
  void HostMouseUp(TMouseButton Button, int X, int Y, TShiftState Shift) override {
    FInput.MouseUp(Button, X, Y, Shift);
  }
  void HostMouseWheel(int Delta, int X, int Y, TShiftState Shift) override { FInput.MouseWheel(Delta, X, Y, Shift); }
  void HostMouseLeave() override { FInput.MouseLeave(); }
  void HostKeyDown(TKey Key, TShiftState Shift) override { FInput.KeyDown(Key, Shift); }
  void HostKeyUp(TKey Key, TShiftState Shift) override { FInput.KeyUp(Key, Shift); }
  void HostTextInput(const std::string& Text) override { FInput.TextInput(Text); }
  void HostResized(int Width, int Height) override;
  void HostMoved(int X, int Y) override;
  void HostActivated(bool Active) override;
  void HostStateChanged(THostWindowState State) override;
  void HostCloseRequested() override;
  void HostExposed() override;
  void HostDpiChanged(int PixelsPerInch) override;
  THitArea HostHitTest(int X, int Y) override;

 protected:
  friend class TControl;
  friend class TWinControl;

  // OnCreate, once the stored layout has been read.
  virtual void DoCreate();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  // A command of the window's system menu or title bar buttons: the base
  // handles SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE.
  virtual void WMSysCommand(unsigned Command);
  // The window moved on the screen (Left and Top are already new).
  virtual void WMMove();
  // The window got or lost the activation: the base raises OnActivate or
  // OnDeactivate and, the first time, focuses the first control in tab order.
  virtual void WMActivate(bool AActive);
  // The limits of a user's resizing; the base gives Constraints.
  virtual void WMGetMinMaxInfo(TMinMaxInfo& Info);
  // The desktop's accent colour changed. The base does nothing.
  virtual void ColorizationChanged();
  // What a point of the window is, for hosts that let an undecorated window
  // be dragged and resized. The base asks the custom title bar, which
  // answers Client while it is off.
  virtual THitArea HitTest(int X, int Y);

  void CreateWnd() override;
  bool DialogKey(TKey Key, TShiftState Shift) override;
  void TextChanged() override;

 private:
  friend class TFormInput;
  friend class TScreen;
  friend class TTitleBar;

  // The one writers of the bounds and the window state. With cnNotify the
  // window is told; cnSilent is for what the window reported itself.
  void UpdateBounds(int ALeft, int ATop, int AWidth, int AHeight, TChangeNotify Notify);
  void UpdateWindowState(TWindowState Value, TChangeNotify Notify);
  void CreateHostWindow();
  void DestroyHostWindow();
  void ApplyPosition();
  void UpdateHostLimits();
  void SchedulePaint();
  // Marks the whole client area, for a window that must show everything.
  void InvalidateAll();
  // Whether the window's input reaches the controls: the form is shown and
  // enabled, and no other form's modal loop holds it back.
  bool AcceptsInput() const;
  void UpdateCursor() { FInput.UpdateCursor(); }
  bool ShowingTopLevel() const;
  // Control and everything inside it are being freed.
  void ControlRemoving(TControl* Control);
  // Control and everything inside it stop taking input (hidden or
  // disabled): they lose the mouse and the focus.
  void ControlStopsTakingInput(TControl* Control);
  bool CloseModal();
  // Whether the window system should draw its frame: not without a border,
  // nor while the custom title bar is in use.
  bool WantsFrame() const;
  void UpdateFrame();
  // The title bar shows the caption, the activation, the border icons and
  // the window state, so each of their changes repaints it.
  void TitleBarChanged();

  std::string FStoredLayout;
  bool FConstructed = false;
  bool FShowAfterConstruction = false;

  std::unique_ptr<IHostWindow> FWindow;
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TBorderIcons FBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
  TFormStyle FFormStyle = TFormStyle::fsNormal;
  TPosition FPosition = TPosition::poDesigned;
  bool FPositioned = false;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 255;
  bool FTranslucent = false;
  bool FDoubleBuffered = false;
  TWindowState FWindowState = TWindowState::wsNormal;
  bool FKeyPreview = false;
  int FPixelsPerInch = 96;
  std::unique_ptr<TTitleBar> FCustomTitleBar;
  std::unique_ptr<TSystemMenu> FSystemMenu;

  bool FActive = false;
  bool FWasActivated = false;
  // The active control was set while loading and has not been entered yet.
  bool FEnterPending = false;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  // Other forms' modal loops in progress that this form must not take input during.
  int FInputBlocked = 0;

  TObjectRef<TWinControl> FActiveControl;
  TFormInput FInput{*this};

  // The frame and what is still to be drawn in it.
  TFrameCompositor FCompositor;
  bool FPaintPosted = false;
};

// The form that Control lies on: the outermost one with TopForm, the
// nearest one otherwise. Null when it is on none.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm = true);

// Constructs a form and completes it (AfterConstruction): the way to create
// forms in code.
template <class T, class... A>
T* NewForm(A&&... Args) {
  auto form = std::make_unique<T>(std::forward<A>(Args)...);
  form->AfterConstruction();
  return form.release();
}
