/*
 * Implements the in-memory window of the headless host. Settings the form makes are stored so
 * tests can read them back. Activation goes through THeadlessHost, which keeps at most one active
 * window. Presented frames are copied into FFrame, where they can be read as pixels or saved as a
 * PNG file. Scripted input updates the host's cursor, the held buttons and the mouse-inside flag,
 * then calls the IHostWindowEvents handlers. Because a handler may delete the window, methods that
 * make several calls keep a copy of FAlive and stop once it reads false.
 */
#include "platform/host/headless/HeadlessWindow.h"

#include <cstring>
#include <fstream>

#include "platform/core/Stream.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/RawImage.h"
#include "platform/host/headless/HeadlessHost.h"

THeadlessWindow::THeadlessWindow(THeadlessHost& Host, IHostWindowEvents& Events, const THostWindowOptions& Options)
    : FHost(Host),
      FEvents(Events),
      FOptions(Options),
      FBounds(Options.Bounds),
      FRestoreBounds(Options.Bounds),
      FCaption(Options.Caption),
      FDecorated(Options.Decorated),
      FResizable(Options.Resizable),
      FAlwaysOnTop(Options.AlwaysOnTop),
      FTranslucent(Options.Translucent && Host.Compositing()) {
  // The resolution of the monitor the window opens on.
  const TPoint centre{(FBounds.Left + FBounds.Right) / 2, (FBounds.Top + FBounds.Bottom) / 2};
  // The primary monitor's resolution is taken first, then that of the last monitor containing the
  // window's centre. With no monitors, 96 stays. For bounds {0,0,400,300}, the centre (200,150)
  // lies in the default monitor, giving 96.
  std::vector<TMonitor> monitors = Host.Monitors();
  for (const TMonitor& m : monitors)
    if (m.Primary) FPixelsPerInch = m.PixelsPerInch;
  for (const TMonitor& m : monitors)
    if (m.Bounds.Contains(centre)) FPixelsPerInch = m.PixelsPerInch;
}

// FAlive is cleared first, so callers further up the stack holding a copy see that the window is
// gone.
THeadlessWindow::~THeadlessWindow() {
  *FAlive = false;
  FHost.Forget(this);
}

void THeadlessWindow::Show(bool Activate) {
  FVisible = true;
  // A popup becomes visible but is never activated.
  if (Activate && !FOptions.Popup) FHost.Activate(this);
}

void THeadlessWindow::Hide() {
  FVisible = false;
  // The host ignores this unless this window is the active one.
  FHost.Deactivate(this);
}

void THeadlessWindow::Activate() {
  if (FVisible && !FOptions.Popup) FHost.Activate(this);
}

bool THeadlessWindow::Active() const { return FHost.ActiveWindow() == this; }

void THeadlessWindow::Activated() { FEvents.HostActivated(true); }

void THeadlessWindow::Deactivated() { FEvents.HostActivated(false); }

// Only a change from Normal saves FRestoreBounds, so going from Minimized to Maximized keeps the
// bounds saved earlier. The maximised target is the work area of the last monitor marked primary,
// else of the first monitor, else the current bounds. Minimising leaves the bounds as they are.
void THeadlessWindow::SetState(THostWindowState State) {
  if (State == FState) return;
  const THostWindowState old = FState;
  FState = State;
  TRect target = FBounds;
  if (State == THostWindowState::Maximized) {
    if (old == THostWindowState::Normal) FRestoreBounds = FBounds;
    target = FHost.Monitors().empty() ? FBounds : FHost.Monitors().front().WorkArea;
    for (const TMonitor& m : FHost.Monitors())
      if (m.Primary) target = m.WorkArea;
  } else if (State == THostWindowState::Normal) {
    target = FRestoreBounds;
  }
  // The state change is reported before the new bounds. The handler may free the window, hence the
  // check right after it.
  const std::shared_ptr<bool> alive = FAlive;
  FEvents.HostStateChanged(State);
  if (!*alive) return;
  if (target != FBounds) {
    // Going from {100,100,500,400} to the work area {0,0,1280,800} reports both a move and a
    // resize, the move first.
    const bool moved = target.TopLeft() != FBounds.TopLeft();
    const bool resized = target.Width() != FBounds.Width() || target.Height() != FBounds.Height();
    FBounds = target;
    if (moved) FEvents.HostMoved(target.Left, target.Top);
    // Checked again because the HostMoved handler may have freed the window.
    if (resized && *alive) FEvents.HostResized(target.Width(), target.Height());
  }
}

void THeadlessWindow::Present(const TBitmap& Frame, const std::vector<TRect>& Changed) {
  // Like a window system's surface, the copy takes only what changed while
  // it still holds the frame before; a new size or format takes it all.
  const bool same = FPresentCount > 0 && FFrame.Width() == Frame.Width() && FFrame.Height() == Frame.Height() &&
                    FFrame.PixelFormat() == Frame.PixelFormat() && FFrame.AlphaFormat() == Frame.AlphaFormat() &&
                    FFrame.BytesPerScanLine() == Frame.BytesPerScanLine();
  // same needs an earlier Present, so the first frame, or one of a new size or format, is copied
  // whole.
  if (!same) {
    FFrame.Assign(&Frame);
  } else {
    // Each changed rectangle is clipped to the frame and copied row by row. For {10,5,20,8} in a
    // 32-bit frame, rows 5 to 7 each copy 40 bytes, starting at byte 40.
    const int bytesPerPixel = Frame.BitsPerPixel() / 8;
    const TRect whole{0, 0, Frame.Width(), Frame.Height()};
    for (const TRect& changed : Changed) {
      const TRect area = changed.Intersect(whole);
      for (int y = area.Top; y < area.Bottom; ++y)
        std::memcpy(FFrame.ScanLine(y) + static_cast<size_t>(area.Left) * bytesPerPixel,
                    Frame.ScanLine(y) + static_cast<size_t>(area.Left) * bytesPerPixel,
                    static_cast<size_t>(area.Width()) * bytesPerPixel);
    }
  }
  // The list is kept as given, before clipping.
  FLastChanged = Changed;
  ++FPresentCount;
}

TColor THeadlessWindow::Pixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FFrame.Width() || Y >= FFrame.Height()) return clNone;
  // Rows hold 4 bytes per pixel in blue, green, red order, so byte 2 is red.
  const uint8_t* p = FFrame.ScanLine(Y) + X * 4;
  return RGB(p[2], p[1], p[0]);
}

uint8_t THeadlessWindow::Alpha(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FFrame.Width() || Y >= FFrame.Height()) return 0;
  // Real alpha is returned only for a translucent window whose frame is 32-bit with its alpha in
  // use.
  if (!FTranslucent || FFrame.PixelFormat() != TPixelFormat::pf32bit || FFrame.AlphaFormat() == TAlphaFormat::afIgnored)
    return 255;
  return FFrame.ScanLine(Y)[X * 4 + 3];
}

bool THeadlessWindow::SaveScreenshot(const std::string& Path) const {
  // Returns false before the first Present, when the frame is still empty.
  if (FFrame.Width() <= 0 || FFrame.Height() <= 0) return false;
  TRawImage raw;
  raw.Width = FFrame.Width();
  raw.Height = FFrame.Height();
  raw.Pixels.reserve(static_cast<size_t>(raw.Width) * static_cast<size_t>(raw.Height));
  for (int y = 0; y < raw.Height; ++y) {
    const uint8_t* row = FFrame.ScanLine(y);
    // A window's frame is opaque whatever its fourth byte says.
    for (int x = 0; x < raw.Width; ++x)
      raw.Pixels.push_back(0xFF000000u | (uint32_t{row[x * 4 + 2]} << 16) | (uint32_t{row[x * 4 + 1]} << 8) |
                           row[x * 4]);
  }
  TMemoryStream data;
  TPngImage::FromRawImage(raw).SaveToStream(data);
  std::ofstream file(Path, std::ios::binary | std::ios::trunc);
  // Returns false when the file cannot be opened or the write fails.
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(data.Bytes().data()), static_cast<std::streamsize>(data.Bytes().size()));
  return static_cast<bool>(file);
}

// ---- Scripted input ----------------------------------------------------------

TShiftState THeadlessWindow::WithButtons(TShiftState Shift) const { return Shift + FButtons; }

namespace {

// Any button other than right or middle maps to ssLeft.
TShiftStateFlag ButtonFlag(TMouseButton Button) {
  switch (Button) {
    case TMouseButton::mbRight:
      return TShiftStateFlag::ssRight;
    case TMouseButton::mbMiddle:
      return TShiftStateFlag::ssMiddle;
    default:
      return TShiftStateFlag::ssLeft;
  }
}

}  // namespace

// The cursor goes to screen coordinates, the window's top-left plus X and Y, even when the point
// is outside the window.
void THeadlessWindow::MoveMouse(int X, int Y, TShiftState Shift) {
  FHost.SetCursorPos({FBounds.Left + X, FBounds.Top + Y});
  const bool inside = TRect{0, 0, FBounds.Width(), FBounds.Height()}.Contains({X, Y});
  // Outside the window the mouse is reported only while captured; otherwise
  // the window just hears that it left.
  if (!inside && !FMouseCapture) {
    if (FMouseInside) {
      FMouseInside = false;
      FEvents.HostMouseLeave();
    }
    return;
  }
  // While the mouse is captured, moves outside are still reported and the flag goes false, so a
  // later release outside without capture reports no second leave.
  FMouseInside = inside;
  FEvents.HostMouseMove(X, Y, WithButtons(Shift));
}

void THeadlessWindow::Press(TMouseButton Button, int X, int Y, TShiftState Shift, int Clicks) {
  FHost.SetCursorPos({FBounds.Left + X, FBounds.Top + Y});
  FButtons.Include(ButtonFlag(Button));
  // A press counts the mouse as inside whatever X and Y are.
  FMouseInside = true;
  FEvents.HostMouseDown(Button, X, Y, WithButtons(Shift), Clicks);
}

void THeadlessWindow::Release(TMouseButton Button, int X, int Y, TShiftState Shift) {
  FHost.SetCursorPos({FBounds.Left + X, FBounds.Top + Y});
  // The button is dropped before HostMouseUp, so the handler sees Shift without the released
  // button.
  FButtons.Exclude(ButtonFlag(Button));
  const std::shared_ptr<bool> alive = FAlive;
  FEvents.HostMouseUp(Button, X, Y, WithButtons(Shift));
  if (!*alive) return;
  const bool inside = TRect{0, 0, FBounds.Width(), FBounds.Height()}.Contains({X, Y});
  // A release outside reports the leave only when no capture holds the mouse and no leave was
  // reported yet.
  if (!inside && FMouseInside && !FMouseCapture) {
    FMouseInside = false;
    FEvents.HostMouseLeave();
  }
}

void THeadlessWindow::Click(int X, int Y, TMouseButton Button, TShiftState Shift) {
  const std::shared_ptr<bool> alive = FAlive;
  MoveMouse(X, Y, Shift);
  if (*alive) Press(Button, X, Y, Shift, 1);
  if (*alive) Release(Button, X, Y, Shift);
}

void THeadlessWindow::DoubleClick(int X, int Y, TShiftState Shift) {
  const std::shared_ptr<bool> alive = FAlive;
  MoveMouse(X, Y, Shift);
  if (*alive) Press(TMouseButton::mbLeft, X, Y, Shift, 1);
  if (*alive) Release(TMouseButton::mbLeft, X, Y, Shift);
  // The second press carries Clicks = 2, which is what marks it as a double click.
  if (*alive) Press(TMouseButton::mbLeft, X, Y, Shift, 2);
  if (*alive) Release(TMouseButton::mbLeft, X, Y, Shift);
}

// The wheel neither moves the cursor nor changes the mouse-inside flag.
void THeadlessWindow::Wheel(int Delta, int X, int Y, TShiftState Shift) {
  FEvents.HostMouseWheel(Delta, X, Y, WithButtons(Shift));
}

// The leave is reported even when the mouse was already outside.
void THeadlessWindow::LeaveWindow() {
  FMouseInside = false;
  FEvents.HostMouseLeave();
}

void THeadlessWindow::KeyDown(TKey Key, TShiftState Shift) { FEvents.HostKeyDown(Key, Shift); }

void THeadlessWindow::KeyUp(TKey Key, TShiftState Shift) { FEvents.HostKeyUp(Key, Shift); }

void THeadlessWindow::PressKey(TKey Key, TShiftState Shift) {
  const std::shared_ptr<bool> alive = FAlive;
  KeyDown(Key, Shift);
  if (*alive) KeyUp(Key, Shift);
}

void THeadlessWindow::Type(const std::string& Text) { FEvents.HostTextInput(Text); }

void THeadlessWindow::Resize(int Width, int Height) {
  // The top-left stays where it is; only the size changes.
  FBounds = TRect::FromBounds(FBounds.Left, FBounds.Top, Width, Height);
  FEvents.HostResized(Width, Height);
}

void THeadlessWindow::Move(int X, int Y) {
  FBounds = TRect::FromBounds(X, Y, FBounds.Width(), FBounds.Height());
  FEvents.HostMoved(X, Y);
}

void THeadlessWindow::RequestClose() { FEvents.HostCloseRequested(); }

void THeadlessWindow::ChangeDpi(int PixelsPerInch) {
  // Values of zero or less, or an unchanged resolution, report nothing.
  if (PixelsPerInch <= 0 || PixelsPerInch == FPixelsPerInch) return;
  FPixelsPerInch = PixelsPerInch;
  FEvents.HostDpiChanged(PixelsPerInch);
}

void THeadlessWindow::Expose() { FEvents.HostExposed(); }
