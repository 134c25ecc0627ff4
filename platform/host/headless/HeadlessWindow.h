#pragma once
// THeadlessWindow: a window of the headless host. Everything a window system
// would show (bounds, visibility, activation, opacity, state, cursor and the
// last presented frame) can be read back, and input is scripted with the
// methods below, which report to the form as a real host would.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Host.h"

class THeadlessHost;

class THeadlessWindow : public IHostWindow {
 public:
  THeadlessWindow(THeadlessHost& Host, IHostWindowEvents& Events, const THostWindowOptions& Options);
  ~THeadlessWindow() override;

  // IHostWindow.
  TRect Bounds() const override { return FBounds; }
  void SetBounds(const TRect& ClientBounds) override { FBounds = ClientBounds; }
  void SetCaption(const std::string& Caption) override { FCaption = Caption; }
  void SetDecorated(bool Value) override { FDecorated = Value; }
  void SetResizable(bool Value) override { FResizable = Value; }
  void SetMinimumSize(int Width, int Height) override { FMinimumSize = {Width, Height}; }
  void SetAlwaysOnTop(bool Value) override { FAlwaysOnTop = Value; }
  void SetOpacity(uint8_t Alpha) override { FOpacity = Alpha; }
  // Showing with Activate makes the window active (a popup never is).
  void Show(bool Activate) override;
  void Hide() override;
  bool Visible() const override { return FVisible; }
  void Activate() override;
  bool Active() const override;
  // Maximising fills the primary monitor's work area and reports the new
  // bounds; restoring brings the former ones back.
  void SetState(THostWindowState State) override;
  THostWindowState State() const override { return FState; }
  // Keeps a copy of Frame, taking only the changed areas when it still
  // holds the previous one.
  void Present(const TBitmap& Frame, const std::vector<TRect>& Changed) override;
  void SetCursor(TCursor Cursor) override { FCursor = Cursor; }
  void SetMouseCapture(bool Value) override { FMouseCapture = Value; }
  int PixelsPerInch() const override { return FPixelsPerInch; }
  // Granted when asked for while the host composites windows.
  bool Translucent() const override { return FTranslucent; }

  // What the window shows.
  const std::string& Caption() const { return FCaption; }
  const THostWindowOptions& Options() const { return FOptions; }
  bool Decorated() const { return FDecorated; }
  bool Resizable() const { return FResizable; }
  TSize MinimumSize() const { return FMinimumSize; }
  bool AlwaysOnTop() const { return FAlwaysOnTop; }
  uint8_t Opacity() const { return FOpacity; }
  TCursor Cursor() const { return FCursor; }
  bool MouseCaptured() const { return FMouseCapture; }
  // The last frame presented (empty before the first) and how many came.
  const TBitmap& Frame() const { return FFrame; }
  int PresentCount() const { return FPresentCount; }
  // The areas the last Present said had changed.
  const std::vector<TRect>& LastChanged() const { return FLastChanged; }
  // The colour of a pixel of the last frame (client coordinates), as RGB.
  TColor Pixel(int X, int Y) const;
  // The alpha of that pixel as the screen would see it: 255 for a window
  // that is not translucent or a frame without alpha; 0 outside the frame.
  uint8_t Alpha(int X, int Y) const;
  // Writes the last frame as a PNG file; false when it cannot be written.
  bool SaveScreenshot(const std::string& Path) const;

  // Scripted input, in client pixels. Held buttons are added to Shift as a
  // real host reports them. Moving outside the window with no button held
  // reports that the mouse left it. A handler may free the window: what is
  // left of the input is then dropped, as a window system drops the events
  // of a window that is gone.
  void MoveMouse(int X, int Y, TShiftState Shift = {});
  void Press(TMouseButton Button, int X, int Y, TShiftState Shift = {}, int Clicks = 1);
  void Release(TMouseButton Button, int X, int Y, TShiftState Shift = {});
  // Move there, press and release.
  void Click(int X, int Y, TMouseButton Button = TMouseButton::mbLeft, TShiftState Shift = {});
  // Two clicks in a row, the second press reported as a double click.
  void DoubleClick(int X, int Y, TShiftState Shift = {});
  void Wheel(int Delta, int X, int Y, TShiftState Shift = {});
  void LeaveWindow();
  void KeyDown(TKey Key, TShiftState Shift = {});
  void KeyUp(TKey Key, TShiftState Shift = {});
  // Key down and up.
  void PressKey(TKey Key, TShiftState Shift = {});
  // Text as a host reports typing (no key events).
  void Type(const std::string& Text);

  // Window changes a user or the window system makes.
  void Resize(int Width, int Height);
  void Move(int X, int Y);
  void RequestClose();
  void ChangeDpi(int PixelsPerInch);
  void Expose();

  // For the host: the activation came or went.
  void Activated();
  void Deactivated();

 private:
  TShiftState WithButtons(TShiftState Shift) const;

  THeadlessHost& FHost;
  IHostWindowEvents& FEvents;
  THostWindowOptions FOptions;
  TRect FBounds;
  TRect FRestoreBounds;
  std::string FCaption;
  bool FDecorated;
  bool FResizable;
  TSize FMinimumSize;
  bool FAlwaysOnTop;
  uint8_t FOpacity = 255;
  bool FVisible = false;
  THostWindowState FState = THostWindowState::Normal;
  TCursor FCursor = TCursor::crDefault;
  bool FMouseCapture = false;
  int FPixelsPerInch = 96;
  bool FTranslucent = false;
  TBitmap FFrame;
  int FPresentCount = 0;
  std::vector<TRect> FLastChanged;
  TShiftState FButtons;
  bool FMouseInside = false;
  // Cleared when the window is freed, so that a script that called a
  // handler can tell whether it may go on.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
