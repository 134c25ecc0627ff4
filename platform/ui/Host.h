#pragma once
// The window host: what the platform's forms need of a window system. The
// "sdl" host opens real windows; the "headless" host keeps windows in memory
// for tests, which script the input and read the presented pixels.
//
// A form owns one host window. The form composes its client area into a
// bitmap and presents it; the host reports input and window changes back
// through IHostWindowEvents. Everything runs on the main thread; the host's
// event source is plugged into the message loop.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/Input.h"

class TBitmap;
class IEventSource;

// What a point of a window is, for a window that draws its own title bar:
// the host lets the user drag the window by its caption and resize it at
// its edges.
enum class THitArea { Client, Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

enum class THostWindowState { Normal, Minimized, Maximized };

struct THostWindowOptions {
  std::string Caption;
  TRect Bounds;                // client area in screen pixels
  bool Decorated = true;       // the window system's frame and title bar
  bool Resizable = true;
  bool Popup = false;          // no taskbar entry, never takes activation (tooltips, menus)
  bool AlwaysOnTop = false;
  bool ShowInTaskbar = true;
  // The frame's alpha reaches the screen, so what lies beneath shows
  // through its transparent pixels (a popup's soft shadow). Hosts grant it
  // only while the desktop composites windows; the window says whether it
  // got it (IHostWindow::Translucent).
  bool Translucent = false;
};

struct TMonitor {
  TRect Bounds;
  TRect WorkArea;
  int PixelsPerInch = 96;
  bool Primary = false;
};

class IHostWindowEvents {
 public:
  virtual ~IHostWindowEvents() = default;
  // Mouse positions are in client pixels. Clicks counts presses in a row
  // (2 for a double click). Wheel delta is 120 per notch, positive away from the user.
  virtual void HostMouseMove(int X, int Y, TShiftState Shift) = 0;
  virtual void HostMouseDown(TMouseButton Button, int X, int Y, TShiftState Shift, int Clicks) = 0;
  virtual void HostMouseUp(TMouseButton Button, int X, int Y, TShiftState Shift) = 0;
  virtual void HostMouseWheel(int Delta, int X, int Y, TShiftState Shift) = 0;
  virtual void HostMouseLeave() = 0;
  virtual void HostKeyDown(TKey Key, TShiftState Shift) = 0;
  virtual void HostKeyUp(TKey Key, TShiftState Shift) = 0;
  // Text typed, UTF-8, after key-down.
  virtual void HostTextInput(const std::string& Text) = 0;
  // The client area's new size and position (screen pixels).
  virtual void HostResized(int Width, int Height) = 0;
  virtual void HostMoved(int X, int Y) = 0;
  virtual void HostActivated(bool Active) = 0;
  virtual void HostStateChanged(THostWindowState State) = 0;
  // The user asked to close the window (the window stays until the form decides).
  virtual void HostCloseRequested() = 0;
  // Part of the window must be presented again.
  virtual void HostExposed() = 0;
  virtual void HostDpiChanged(int PixelsPerInch) = 0;
  // Called by hosts that support it, for undecorated windows.
  virtual THitArea HostHitTest(int X, int Y) = 0;
};

class IHostWindow {
 public:
  virtual ~IHostWindow() = default;
  // The client area in screen pixels.
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& ClientBounds) = 0;
  virtual void SetCaption(const std::string& Caption) = 0;
  virtual void SetDecorated(bool Value) = 0;
  virtual void SetResizable(bool Value) = 0;
  virtual void SetMinimumSize(int Width, int Height) = 0;
  virtual void SetAlwaysOnTop(bool Value) = 0;
  // 255 is opaque.
  virtual void SetOpacity(uint8_t Alpha) = 0;
  virtual void Show(bool Activate) = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual void Activate() = 0;
  virtual bool Active() const = 0;
  virtual void SetState(THostWindowState State) = 0;
  virtual THostWindowState State() const = 0;
  // Shows Frame (the whole client area, 32-bit) in the window. Only the
  // Changed rectangles differ from the frame presented last, so a window
  // that still shows that one needs to take no more than them.
  virtual void Present(const TBitmap& Frame, const std::vector<TRect>& Changed) = 0;
  virtual void SetCursor(TCursor Cursor) = 0;
  // While captured, the window gets mouse events even outside itself.
  virtual void SetMouseCapture(bool Value) = 0;
  virtual int PixelsPerInch() const = 0;
  // Whether the window shows the frame's alpha (see THostWindowOptions);
  // otherwise every pixel is shown opaque.
  virtual bool Translucent() const { return false; }
};

class IHost {
 public:
  virtual ~IHost() = default;
  virtual const char* Name() const = 0;
  virtual std::unique_ptr<IHostWindow> CreateWindow(IHostWindowEvents& Events, const THostWindowOptions& Options) = 0;
  virtual std::vector<TMonitor> Monitors() = 0;
  // The mouse pointer in screen pixels.
  virtual TPoint CursorPos() = 0;
  // Whether the desktop composites windows now, so that a translucent
  // window's alpha is blended over what lies beneath. Without it every
  // window is opaque.
  virtual bool Compositing() { return false; }
  // Plugged into the message loop when the host is installed.
  virtual IEventSource* EventSource() = 0;
};

// The host in use; the headless one unless another was installed.
IHost& Host();
// Installs a host (nullptr: back to headless) and plugs its event source
// into the message loop. Main thread, before any form exists.
void SetHost(std::unique_ptr<IHost> NewHost);
