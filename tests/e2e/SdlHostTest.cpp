// The SDL window host on a private X display with a window manager: frames
// reach the screen where the window is, the window system's input and
// window changes reach the window's events, and the event source sleeps
// and wakes as the message loop needs.

#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/host/sdl/SdlHost.h"
#include "support/Display.h"
#include "support/WindowManagerRequest.h"

using namespace std::chrono_literals;

namespace {

enum class TKind { Move, Down, Up, Wheel, Leave, KeyDown, KeyUp, Text, Resized, Moved, Activated, State, Close, Exposed, Dpi };

struct TRecord {
  explicit TRecord(TKind AKind, int AX = 0, int AY = 0, TShiftState AShift = {})
      : Kind(AKind), X(AX), Y(AY), Shift(AShift) {}
  TKind Kind;
  int X = 0;
  int Y = 0;
  TShiftState Shift;
  TMouseButton Button = TMouseButton::mbLeft;
  int Clicks = 0;
  int Delta = 0;
  TKey Key = 0;
  std::string Text;
  bool Active = false;
  THostWindowState State = THostWindowState::Normal;
};

// Records what the host reports to a window, in order.
class TRecorder : public IHostWindowEvents {
 public:
  std::vector<TRecord> Events;
  // What the window's own title bar would answer; the client area when unset.
  std::function<THitArea(int X, int Y)> HitArea;
  // Runs after an event is recorded (a handler that frees the window, say).
  std::function<void(const TRecord&)> OnEvent;

  std::vector<TRecord> Of(TKind Kind) const {
    std::vector<TRecord> found;
    for (const auto& e : Events)
      if (e.Kind == Kind) found.push_back(e);
    return found;
  }
  bool Has(TKind Kind) const { return !Of(Kind).empty(); }
  void Clear() { Events.clear(); }

  void HostMouseMove(int X, int Y, TShiftState Shift) override { Add(TRecord(TKind::Move, X, Y, Shift)); }
  void HostMouseDown(TMouseButton Button, int X, int Y, TShiftState Shift, int Clicks) override {
    TRecord r(TKind::Down, X, Y, Shift);
    r.Button = Button;
    r.Clicks = Clicks;
    Add(r);
  }
  void HostMouseUp(TMouseButton Button, int X, int Y, TShiftState Shift) override {
    TRecord r(TKind::Up, X, Y, Shift);
    r.Button = Button;
    Add(r);
  }
  void HostMouseWheel(int Delta, int X, int Y, TShiftState Shift) override {
    TRecord r(TKind::Wheel, X, Y, Shift);
    r.Delta = Delta;
    Add(r);
  }
  void HostMouseLeave() override { Add(TRecord(TKind::Leave)); }
  void HostKeyDown(TKey Key, TShiftState Shift) override {
    TRecord r(TKind::KeyDown);
    r.Key = Key;
    r.Shift = Shift;
    Add(r);
  }
  void HostKeyUp(TKey Key, TShiftState Shift) override {
    TRecord r(TKind::KeyUp);
    r.Key = Key;
    r.Shift = Shift;
    Add(r);
  }
  void HostTextInput(const std::string& Text) override {
    TRecord r(TKind::Text);
    r.Text = Text;
    Add(r);
  }
  void HostResized(int Width, int Height) override { Add(TRecord(TKind::Resized, Width, Height)); }
  void HostMoved(int X, int Y) override { Add(TRecord(TKind::Moved, X, Y)); }
  void HostActivated(bool Active) override {
    TRecord r(TKind::Activated);
    r.Active = Active;
    Add(r);
  }
  void HostStateChanged(THostWindowState State) override {
    TRecord r(TKind::State);
    r.State = State;
    Add(r);
  }
  void HostCloseRequested() override { Add(TRecord(TKind::Close)); }
  void HostExposed() override { Add(TRecord(TKind::Exposed)); }
  void HostDpiChanged(int PixelsPerInch) override { Add(TRecord(TKind::Dpi, PixelsPerInch)); }
  THitArea HostHitTest(int X, int Y) override { return HitArea ? HitArea(X, Y) : THitArea::Client; }

 private:
  void Add(TRecord Record) {
    Events.push_back(Record);
    if (OnEvent) OnEvent(Record);
  }
};

// Colours of the test frame's quadrants, as blue, green, red, alpha bytes.
struct TBgra {
  uint8_t B, G, R, A;
};
constexpr TBgra TopLeft{0, 0, 255, 255};       // red
constexpr TBgra TopRight{0, 255, 0, 255};      // green
constexpr TBgra BottomLeft{255, 0, 0, 255};    // blue
constexpr TBgra BottomRight{0, 0, 128, 128};   // half-transparent red, premultiplied

// A 32-bit frame in four coloured quadrants, with a one-pixel white frame
// round the edge so that an offset or a flipped row order shows.
std::unique_ptr<TBitmap> QuadrantFrame(int Width, int Height) {
  auto frame = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf32bit);
  for (int y = 0; y < Height; ++y) {
    uint8_t* row = frame->ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      TBgra c = y < Height / 2 ? (x < Width / 2 ? TopLeft : TopRight) : (x < Width / 2 ? BottomLeft : BottomRight);
      if (x == 0 || y == 0 || x == Width - 1 || y == Height - 1) c = {255, 255, 255, 255};
      row[4 * x] = c.B;
      row[4 * x + 1] = c.G;
      row[4 * x + 2] = c.R;
      row[4 * x + 3] = c.A;
    }
  }
  return frame;
}

std::string Describe(TRgba C) {
  return "(" + std::to_string(C.R) + ", " + std::to_string(C.G) + ", " + std::to_string(C.B) + ")";
}

class SdlHostTest : public TDisplayTest {
 protected:
  void SetUp() override {
    TDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Host = CreateSdlHost();
    Source = Host->EventSource();
    ASSERT_NE(Source, nullptr);
  }
  void TearDown() override {
    Windows.clear();
    Host.reset();
    TDisplayTest::TearDown();
  }

  // Handles the host's events until Predicate holds; false after Timeout.
  bool PumpUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
      Source->Pump();
      if (Predicate()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      Source->Wait(std::min<int64_t>(left.count(), 50));
    }
  }
  // Handles whatever arrives within a short while: for checking that
  // something does not happen.
  void PumpFor(std::chrono::milliseconds Time) {
    PumpUntil([] { return false; }, Time);
  }

  // Opens a window, waits until the window system shows it (and has given
  // it the focus when Activate and it can take the focus), and presents
  // the quadrant frame.
  IHostWindow* Open(TRecorder& Events, THostWindowOptions Options, bool Activate = true) {
    Windows.push_back(Host->CreateWindow(Events, Options));
    IHostWindow* window = Windows.back().get();
    window->Show(Activate);
    const bool focus = Activate && !Options.Popup;
    // Active as the window system and the window manager see it: the
    // manager's shortcuts act on the window it takes for the active one.
    EXPECT_TRUE(PumpUntil([&] {
      if (!Events.Has(TKind::Exposed)) return false;
      const auto id = Display->FindWindow(Options.Caption);
      return id && (!focus || (window->Active() && Display->ActiveWindow() == *id));
    })) << Options.Caption << " was not shown" << (focus ? " and activated" : "");
    Present(*window);
    return window;
  }
  void Free(IHostWindow* Window) {
    std::erase_if(Windows, [&](const auto& w) { return w.get() == Window; });
  }
  // Presents the quadrant frame, saying Changed (all of it by default)
  // differs from the frame before.
  void Present(IHostWindow& Window, std::optional<TRect> Changed = std::nullopt) {
    const TRect bounds = Window.Bounds();
    Window.Present(*QuadrantFrame(bounds.Width(), bounds.Height()),
                   {Changed.value_or(TRect{0, 0, bounds.Width(), bounds.Height()})});
  }
  static THostWindowOptions Options(const std::string& Caption, TRect Bounds = TRect::FromBounds(200, 150, 240, 160)) {
    THostWindowOptions options;
    options.Caption = Caption;
    options.Bounds = Bounds;
    return options;
  }
  // The screen position of a point of Window's client area.
  static TPoint OnScreen(const IHostWindow& Window, int X, int Y) {
    const TRect b = Window.Bounds();
    return {b.Left + X, b.Top + Y};
  }

  std::unique_ptr<IHost> Host;
  IEventSource* Source = nullptr;
  std::vector<std::unique_ptr<IHostWindow>> Windows;
};

TEST_F(SdlHostTest, PresentedFrameAppearsWhereTheWindowIs) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Frame"));
  // The client area is where it was asked to be, the window manager's frame
  // round it, and our idea of it is the window system's.
  const TRect wanted = Options("Frame").Bounds;
  const auto id = Display->FindWindow("Frame");
  ASSERT_TRUE(id);
  EXPECT_TRUE(PumpUntil([&] { return window->Bounds() == wanted && Display->WindowGeometry(*id) == wanted; }))
      << "the client area is at " << window->Bounds().Left << "," << window->Bounds().Top;
  Present(*window);

  const TScreenshot shot = Display->Screenshot();
  ASSERT_FALSE(shot.Empty());
  struct TProbe {
    const char* Name;
    int X, Y;
    TRgba Expected;
  };
  const TProbe probes[] = {
      {"top-left corner", 0, 0, {255, 255, 255, 255}},
      {"bottom-right corner", 239, 159, {255, 255, 255, 255}},
      {"red quadrant", 60, 40, {255, 0, 0, 255}},
      {"green quadrant", 180, 40, {0, 255, 0, 255}},
      {"blue quadrant", 60, 120, {0, 0, 255, 255}},
      // Premultiplied pixels show as the frame over black.
      {"translucent quadrant", 180, 120, {128, 0, 0, 255}},
      {"just inside the edge", 1, 1, {255, 0, 0, 255}},
  };
  for (const auto& p : probes) {
    const TPoint at = OnScreen(*window, p.X, p.Y);
    EXPECT_EQ(Describe(shot.Pixel(at.X, at.Y)), Describe(p.Expected)) << p.Name << " at " << at.X << "," << at.Y;
  }
  // Outside the window is not the frame's.
  const TPoint outside = OnScreen(*window, 240, 80);
  EXPECT_NE(Describe(shot.Pixel(outside.X, outside.Y)), Describe({255, 255, 255, 255}));
}

TEST_F(SdlHostTest, MouseInputArrivesInClientCoordinates) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Mouse"));
  window->SetCursor(TCursor::crHandPoint);
  auto at = [&](int X, int Y) { return OnScreen(*window, X, Y); };

  {
    SCOPED_TRACE("move");
    Display->MoveMouse(at(30, 40).X, at(30, 40).Y);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Move); }));
    const TRecord move = events.Of(TKind::Move).back();
    EXPECT_EQ(move.X, 30);
    EXPECT_EQ(move.Y, 40);
    EXPECT_TRUE(move.Shift.Empty());
  }

  // Clicks far enough apart that none counts as the second of a double click.
  struct TClick {
    const char* Name;
    int XButton;
    TMouseButton Button;
    TShiftStateFlag Held;
    TPoint Where;
  };
  const TClick clicks[] = {
      {"left", 1, TMouseButton::mbLeft, TShiftStateFlag::ssLeft, {20, 20}},
      {"right", 3, TMouseButton::mbRight, TShiftStateFlag::ssRight, {90, 30}},
      {"middle", 2, TMouseButton::mbMiddle, TShiftStateFlag::ssMiddle, {160, 40}},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.Name);
    events.Clear();
    Display->MoveMouse(at(c.Where.X, c.Where.Y).X, at(c.Where.X, c.Where.Y).Y);
    Display->Click(c.XButton);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Up); }));
    const auto downs = events.Of(TKind::Down);
    const auto ups = events.Of(TKind::Up);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].Button, c.Button);
    EXPECT_EQ(ups[0].Button, c.Button);
    EXPECT_EQ(downs[0].X, c.Where.X);
    EXPECT_EQ(downs[0].Y, c.Where.Y);
    EXPECT_EQ(ups[0].X, c.Where.X);
    EXPECT_EQ(downs[0].Clicks, 1);
    // The button is held during its own press and no longer at its release.
    EXPECT_TRUE(downs[0].Shift.Contains(c.Held));
    EXPECT_FALSE(ups[0].Shift.Contains(c.Held));
  }

  {
    SCOPED_TRACE("double click");
    events.Clear();
    Display->MoveMouse(at(200, 120).X, at(200, 120).Y);
    Display->Click(1, 2);
    ASSERT_TRUE(PumpUntil([&] { return events.Of(TKind::Up).size() == 2; }));
    const auto downs = events.Of(TKind::Down);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].Clicks, 1);
    EXPECT_EQ(downs[1].Clicks, 2);
  }

  struct TWheel {
    const char* Name;
    int XButton;
    int Delta;
  };
  for (const auto& w : {TWheel{"away from the user", 4, 120}, TWheel{"toward the user", 5, -120}}) {
    SCOPED_TRACE(w.Name);
    events.Clear();
    Display->Click(w.XButton);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Wheel); }));
    const TRecord wheel = events.Of(TKind::Wheel)[0];
    EXPECT_EQ(wheel.Delta, w.Delta);
    EXPECT_EQ(wheel.X, 200);
    EXPECT_EQ(wheel.Y, 120);
    // The wheel is no button: it is not reported as a press.
    EXPECT_FALSE(events.Has(TKind::Down));
  }

  {
    SCOPED_TRACE("move with the button held");
    events.Clear();
    Display->MouseDown(1);
    Display->MoveMouse(at(120, 100).X, at(120, 100).Y);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Move); }));
    EXPECT_TRUE(events.Of(TKind::Move).back().Shift.Contains(TShiftStateFlag::ssLeft));
    Display->MouseUp(1);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Up); }));
  }

  {
    SCOPED_TRACE("leave");
    events.Clear();
    Display->MoveMouse(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return events.Has(TKind::Leave); }));
  }
}

TEST_F(SdlHostTest, KeysArriveWithTheToolkitsCodes) {
  TRecorder events;
  Open(events, Options("Keys"));
  struct TKeyCase {
    const char* Name;  // as X names the key
    TKey Key;
  };
  const TKeyCase keys[] = {
      {"Tab", VK_TAB},       {"Left", VK_LEFT},     {"Right", VK_RIGHT},  {"Up", VK_UP},
      {"Down", VK_DOWN},     {"a", 'A'},            {"z", 'Z'},           {"7", '7'},
      {"Return", VK_RETURN}, {"KP_Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"space", VK_SPACE},
      {"Home", VK_HOME},     {"End", VK_END},       {"Prior", VK_PRIOR},  {"Next", VK_NEXT},
      {"Delete", VK_DELETE}, {"BackSpace", VK_BACK}, {"F4", VK_F4},       {"Menu", VK_APPS},
  };
  std::vector<std::string> args = {"key", "--delay", "5"};
  for (const auto& k : keys) args.push_back(k.Name);
  Display->Xdotool(args);
  ASSERT_TRUE(PumpUntil([&] { return events.Of(TKind::KeyUp).size() >= std::size(keys); }))
      << events.Of(TKind::KeyUp).size() << " key releases arrived";
  const auto downs = events.Of(TKind::KeyDown);
  const auto ups = events.Of(TKind::KeyUp);
  ASSERT_EQ(downs.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(downs[i].Key, keys[i].Key) << keys[i].Name << " pressed";
    EXPECT_EQ(ups[i].Key, keys[i].Key) << keys[i].Name << " released";
    EXPECT_TRUE(downs[i].Shift.Empty()) << keys[i].Name;
  }

  {
    SCOPED_TRACE("chords");
    events.Clear();
    Display->Xdotool({"key", "--delay", "5", "shift+b", "ctrl+Left"});
    ASSERT_TRUE(PumpUntil([&] { return events.Of(TKind::KeyUp).size() >= 4; }));
    const auto chordDowns = events.Of(TKind::KeyDown);
    ASSERT_EQ(chordDowns.size(), 4u);
    EXPECT_EQ(chordDowns[0].Key, VK_SHIFT);
    EXPECT_EQ(chordDowns[1].Key, 'B');
    EXPECT_TRUE(chordDowns[1].Shift == TShiftState{TShiftStateFlag::ssShift});
    EXPECT_EQ(chordDowns[2].Key, VK_CONTROL);
    EXPECT_EQ(chordDowns[3].Key, VK_LEFT);
    EXPECT_TRUE(chordDowns[3].Shift == TShiftState{TShiftStateFlag::ssCtrl});
  }

  {
    SCOPED_TRACE("typed text");
    events.Clear();
    Display->Type("Hi, there!");
    std::string typed;
    ASSERT_TRUE(PumpUntil([&] {
      typed.clear();
      for (const auto& t : events.Of(TKind::Text)) typed += t.Text;
      return typed.size() >= 10;
    })) << typed;
    EXPECT_EQ(typed, "Hi, there!");
    // Text comes after the key that typed it.
    EXPECT_EQ(events.Events.front().Kind, TKind::KeyDown);
  }
}

TEST_F(SdlHostTest, OnlyTheChangedAreasOfALaterFrameGoToTheScreen) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Partial"));
  const TRect bounds = window->Bounds();
  TBitmap white(bounds.Width(), bounds.Height(), TPixelFormat::pf32bit);
  for (int y = 0; y < white.Height(); ++y) std::memset(white.ScanLine(y), 255, static_cast<size_t>(white.Width()) * 4);
  // A change in the middle of the top-left quadrant, away from its edges,
  // and a small one in the bottom-right quadrant.
  window->Present(white, {{20, 20, 100, 60}, {180, 110, 188, 126}});
  const TScreenshot shot = Display->Screenshot();
  const struct {
    const char* Name;
    int X, Y;
    TRgba Expected;
  } probes[] = {
      {"inside the change", 50, 40, {255, 255, 255, 255}},
      {"the change's last pixel", 99, 59, {255, 255, 255, 255}},
      {"just past it", 100, 59, {255, 0, 0, 255}},
      {"the same quadrant outside it", 10, 10, {255, 0, 0, 255}},
      {"another quadrant", 180, 40, {0, 255, 0, 255}},
      {"inside the second change", 184, 118, {255, 255, 255, 255}},
      {"between the two changes", 150, 90, {BottomRight.R, BottomRight.G, BottomRight.B, 255}},
  };
  for (const auto& p : probes) {
    const TPoint at = OnScreen(*window, p.X, p.Y);
    EXPECT_EQ(Describe(shot.Pixel(at.X, at.Y)), Describe(p.Expected)) << p.Name;
  }
}

TEST_F(SdlHostTest, WindowSystemResizeIsReportedAndTheNewSizePresents) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Resize"));
  const auto id = Display->FindWindow("Resize");
  ASSERT_TRUE(id);
  events.Clear();
  Display->Xdotool({"windowsize", std::to_string(*id), "320", "210"});
  ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Resized); }));
  const TRecord resized = events.Of(TKind::Resized).back();
  EXPECT_EQ(resized.X, 320);
  EXPECT_EQ(resized.Y, 210);
  ASSERT_EQ(window->Bounds().Width(), 320);
  ASSERT_EQ(window->Bounds().Height(), 210);

  // The window's pixels are remade for the new size: all of the new frame
  // shows, even where the frame says little changed.
  Present(*window, TRect{0, 0, 1, 1});
  const TScreenshot shot = Display->Screenshot();
  const TPoint corner = OnScreen(*window, 319, 209), inside = OnScreen(*window, 300, 190);
  EXPECT_EQ(Describe(shot.Pixel(corner.X, corner.Y)), Describe({255, 255, 255, 255}));
  EXPECT_EQ(Describe(shot.Pixel(inside.X, inside.Y)), Describe({128, 0, 0, 255}));
}

TEST_F(SdlHostTest, SetBoundsPlacesTheClientArea) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Placed"));
  const auto id = Display->FindWindow("Placed");
  ASSERT_TRUE(id);
  // The window manager's frame goes round the client area; the client area
  // itself lands where asked.
  const TRect wanted = TRect::FromBounds(333, 222, 280, 190);
  window->SetBounds(wanted);
  EXPECT_TRUE(PumpUntil([&] { return Display->WindowGeometry(*id) == wanted; }))
      << "the window system has it at " << Display->WindowGeometry(*id).value_or(TRect{}).Left << ","
      << Display->WindowGeometry(*id).value_or(TRect{}).Top;
  PumpFor(100ms);
  EXPECT_EQ(window->Bounds(), wanted);
}

TEST_F(SdlHostTest, CloseRequestFromTheWindowManagerLeavesTheWindowOpen) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Closing"));
  // What the manager's own close shortcut or a task bar's close entry does.
  ASSERT_TRUE(RequestWindowClose(Display->Name(), *Display->FindWindow("Closing")));
  ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Close); }));
  EXPECT_EQ(events.Of(TKind::Close).size(), 1u);
  // Whether it closes is the form's decision.
  PumpFor(100ms);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(Display->FindWindow("Closing"));
}

TEST_F(SdlHostTest, UndecoratedWindowMovesAndSizesByItsHitTest) {
  struct TCase {
    const char* Name;
    THitArea Area;
    TPoint Grab;  // client point where the drag starts
    TPoint By;    // how far it goes
    TPoint Moves;
    TSize Grows;
  };
  const TCase cases[] = {
      {"caption", THitArea::Caption, {100, 10}, {150, 90}, {150, 90}, {0, 0}},
      {"bottom-right corner", THitArea::BottomRight, {237, 157}, {60, 40}, {0, 0}, {60, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecorder events;
    auto options = Options(std::string("Own frame ") + c.Name);
    options.Decorated = false;
    // A title bar 30 pixels high, and a 6-pixel border at the bottom right.
    events.HitArea = [](int X, int Y) {
      if (X >= 234 && Y >= 154) return THitArea::BottomRight;
      return Y < 30 ? THitArea::Caption : THitArea::Client;
    };
    IHostWindow* window = Open(events, options);
    const TRect before = window->Bounds();
    events.Clear();
    const TPoint from = OnScreen(*window, c.Grab.X, c.Grab.Y);
    // The program must see the press, and hand the drag to the window
    // manager, before the pointer moves on.
    Display->Drag(from, {from.X + c.By.X, from.Y + c.By.Y}, [&] { PumpFor(40ms); });
    const TRect expected = TRect::FromBounds(before.Left + c.Moves.X, before.Top + c.Moves.Y,
                                             before.Width() + c.Grows.cx, before.Height() + c.Grows.cy);
    EXPECT_TRUE(PumpUntil([&] { return window->Bounds() == expected; }))
        << "now at " << window->Bounds().Left << "," << window->Bounds().Top << " " << window->Bounds().Width()
        << "x" << window->Bounds().Height();
    if (c.Moves.X || c.Moves.Y) {
      ASSERT_TRUE(events.Has(TKind::Moved));
      EXPECT_EQ(events.Of(TKind::Moved).back().X, expected.Left);
      EXPECT_EQ(events.Of(TKind::Moved).back().Y, expected.Top);
    }
    if (c.Grows.cx || c.Grows.cy) {
      ASSERT_TRUE(events.Has(TKind::Resized));
      EXPECT_EQ(events.Of(TKind::Resized).back().X, expected.Width());
    }
    EXPECT_EQ(Display->WindowGeometry(*Display->FindWindow(options.Caption)), expected);
    // The press that started the drag belongs to the window manager.
    EXPECT_FALSE(events.Has(TKind::Down));
    Free(window);
  }
}

TEST_F(SdlHostTest, WindowsShownWithoutActivationLeaveTheFocusAlone) {
  TRecorder mainEvents;
  IHostWindow* main = Open(mainEvents, Options("Main", TRect::FromBounds(100, 100, 300, 200)));
  const auto mainId = Display->FindWindow("Main");
  ASSERT_TRUE(mainId);
  ASSERT_EQ(Display->FocusedWindow(), *mainId);

  struct TCase {
    const char* Caption;
    bool Popup;
    bool Activate;
  };
  // A popup never takes the focus, even when shown as if it should.
  const TCase cases[] = {{"Popup", true, true}, {"Behind", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    mainEvents.Clear();
    TRecorder events;
    auto options = Options(c.Caption, TRect::FromBounds(600, 300, 150, 100));
    options.Popup = c.Popup;
    IHostWindow* window = Open(events, options, c.Activate);
    PumpFor(200ms);
    EXPECT_EQ(Display->FocusedWindow(), *mainId);
    EXPECT_TRUE(main->Active());
    EXPECT_FALSE(mainEvents.Has(TKind::Activated));
    EXPECT_FALSE(events.Has(TKind::Activated));
    if (c.Popup) {
      // A popup is placed exactly where asked, with no frame, and takes clicks
      // without taking the focus.
      EXPECT_EQ(Display->WindowGeometry(*Display->FindWindow(c.Caption)), options.Bounds);
      const TPoint inside = OnScreen(*window, 20, 20);
      Display->MoveMouse(inside.X, inside.Y);
      Display->Click(1);
      ASSERT_TRUE(PumpUntil([&] { return events.Has(TKind::Up); }));
      PumpFor(100ms);
      EXPECT_EQ(Display->FocusedWindow(), *mainId);
      EXPECT_FALSE(events.Has(TKind::Activated));
    }
    Free(window);
  }
}

TEST_F(SdlHostTest, StateChangesAreReported) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("States"));
  const TRect normal = window->Bounds();
  const auto id = Display->FindWindow("States");
  ASSERT_TRUE(id);
  auto reported = [&] {
    const auto states = events.Of(TKind::State);
    return states.empty() ? std::optional<THostWindowState>() : states.back().State;
  };
  struct TCase {
    const char* Name;
    THostWindowState State;
    // When the window manager has done it, as the bounds show.
    std::function<bool(const TRect&)> Done;
  };
  const TCase cases[] = {
      {"maximized", THostWindowState::Maximized, [&](const TRect& b) { return b.Width() > normal.Width(); }},
      {"restored", THostWindowState::Normal, [&](const TRect& b) { return b == normal; }},
      // Restoring before the window manager has finished minimizing would
      // race with it, as no user can.
      {"minimized", THostWindowState::Minimized, [&](const TRect&) { return !Display->WindowViewable(*id); }},
      {"shown again", THostWindowState::Normal, [&](const TRect& b) { return b == normal; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    events.Clear();
    window->SetState(c.State);
    EXPECT_TRUE(PumpUntil([&] { return reported() == c.State && window->State() == c.State && c.Done(window->Bounds()); }))
        << "reported " << (reported() ? static_cast<int>(*reported()) : -1) << ", window "
        << static_cast<int>(window->State());
    // Minimized or not, the window stays shown to its form.
    EXPECT_TRUE(window->Visible());
  }

  {
    SCOPED_TRACE("hidden and shown again");
    events.Clear();
    window->Hide();
    EXPECT_FALSE(window->Visible());
    ASSERT_TRUE(PumpUntil([&] { return !Display->WindowViewable(*id); }));
    window->Show(true);
    ASSERT_TRUE(PumpUntil([&] { return Display->WindowViewable(*id) && events.Has(TKind::Exposed); }));
    PumpFor(100ms);
    EXPECT_FALSE(events.Has(TKind::State)) << "hiding is no change of state";
    EXPECT_EQ(window->State(), THostWindowState::Normal);
  }
}

TEST_F(SdlHostTest, AHiddenWindowKeepsItsPlace) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Hidden place"));
  const auto id = Display->FindWindow("Hidden place");
  ASSERT_TRUE(id);
  const TRect shown = window->Bounds();
  ASSERT_TRUE(PumpUntil([&] { return Display->WindowGeometry(*id) == shown; }));

  // The window manager gives a window it lets go of back at its frame's
  // place: that is no move of the client area.
  events.Clear();
  window->Hide();
  ASSERT_TRUE(PumpUntil([&] { return !Display->WindowViewable(*id); }));
  PumpFor(200ms);
  EXPECT_FALSE(events.Has(TKind::Moved)) << "moved to " << events.Of(TKind::Moved).back().X << ","
                                         << events.Of(TKind::Moved).back().Y;
  EXPECT_EQ(window->Bounds(), shown);
  window->Show(true);
  EXPECT_TRUE(PumpUntil([&] { return Display->WindowViewable(*id) && Display->WindowGeometry(*id) == shown; }));
  EXPECT_EQ(window->Bounds(), shown);

  // Placed while hidden, the client area lands there when shown.
  window->Hide();
  ASSERT_TRUE(PumpUntil([&] { return !Display->WindowViewable(*id); }));
  const TRect wanted = TRect::FromBounds(333, 222, 280, 190);
  window->SetBounds(wanted);
  PumpFor(100ms);
  EXPECT_EQ(window->Bounds(), wanted);
  window->Show(true);
  EXPECT_TRUE(PumpUntil([&] { return Display->WindowViewable(*id) && Display->WindowGeometry(*id) == wanted; }))
      << "the window system has it at " << Display->WindowGeometry(*id).value_or(TRect{}).Left << ","
      << Display->WindowGeometry(*id).value_or(TRect{}).Top;
  PumpFor(100ms);
  EXPECT_EQ(window->Bounds(), wanted);
}

TEST_F(SdlHostTest, HidingAMinimizedWindowTakesItFromTheWindowManager) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Minimized, hidden"));
  const auto id = Display->FindWindow("Minimized, hidden");
  ASSERT_TRUE(id);
  window->SetState(THostWindowState::Minimized);
  ASSERT_TRUE(PumpUntil([&] { return window->State() == THostWindowState::Minimized && !Display->WindowViewable(*id); }));
  ASSERT_TRUE(Display->WindowManaged(*id));

  window->Hide();
  EXPECT_TRUE(PumpUntil([&] { return !Display->WindowManaged(*id); })) << "a task bar still offers the hidden window";
  // What a task bar does when the user picks the window there.
  Display->Xdotool({"windowactivate", std::to_string(*id)});
  PumpFor(300ms);
  EXPECT_FALSE(Display->WindowViewable(*id)) << "the hidden window is back on the screen";
  EXPECT_FALSE(window->Visible());

  // Shown again, it is as it was when hidden: minimized.
  window->Show(true);
  EXPECT_TRUE(PumpUntil([&] { return Display->WindowManaged(*id) && window->State() == THostWindowState::Minimized; }));
  PumpFor(200ms);
  EXPECT_FALSE(Display->WindowViewable(*id));
  EXPECT_EQ(window->State(), THostWindowState::Minimized);
  EXPECT_TRUE(window->Visible());
}

TEST_F(SdlHostTest, AStateSetWhileHiddenIsTakenWhenShown) {
  const TRect normal = Options("").Bounds;
  {
    SCOPED_TRACE("minimized before the first show");
    TRecorder events;
    Windows.push_back(Host->CreateWindow(events, Options("Starts minimized")));
    IHostWindow* window = Windows.back().get();
    window->SetState(THostWindowState::Minimized);
    window->Show(true);
    std::optional<unsigned long> id;
    EXPECT_TRUE(PumpUntil([&] {
      id = Display->FindWindow("Starts minimized", false);
      return id && Display->WindowManaged(*id) && window->State() == THostWindowState::Minimized;
    })) << "state " << static_cast<int>(window->State());
    PumpFor(200ms);
    EXPECT_EQ(window->State(), THostWindowState::Minimized);
    if (id) {
      EXPECT_FALSE(Display->WindowViewable(*id));
    }
    EXPECT_TRUE(window->Visible());
    Free(window);
  }
  {
    SCOPED_TRACE("maximized and restored before the first show");
    TRecorder events;
    Windows.push_back(Host->CreateWindow(events, Options("Restored unseen")));
    IHostWindow* window = Windows.back().get();
    window->SetState(THostWindowState::Maximized);
    window->SetState(THostWindowState::Normal);
    PumpFor(300ms);
    EXPECT_FALSE(Display->FindWindow("Restored unseen")) << "restoring showed the window";
    EXPECT_FALSE(window->Visible());
    window->Show(true);
    EXPECT_TRUE(PumpUntil([&] {
      const auto id = Display->FindWindow("Restored unseen");
      return id && Display->WindowGeometry(*id) == normal && window->State() == THostWindowState::Normal;
    })) << "state " << static_cast<int>(window->State()) << ", at " << window->Bounds().Left << "," << window->Bounds().Top
        << " " << window->Bounds().Width();
    Free(window);
  }
  {
    // The window manager takes a window on maximized; restored, its client
    // area goes where it was asked to be.
    SCOPED_TRACE("maximized before the first show, restored after");
    TRecorder events;
    Windows.push_back(Host->CreateWindow(events, Options("Starts maximized")));
    IHostWindow* window = Windows.back().get();
    window->SetState(THostWindowState::Maximized);
    window->Show(true);
    std::optional<unsigned long> id;
    ASSERT_TRUE(PumpUntil([&] {
      id = Display->FindWindow("Starts maximized");
      return id && window->State() == THostWindowState::Maximized && window->Bounds().Width() > normal.Width();
    }));
    window->SetState(THostWindowState::Normal);
    EXPECT_TRUE(PumpUntil([&] { return Display->WindowGeometry(*id) == normal && window->Bounds() == normal; }))
        << "the client area is at " << window->Bounds().Left << "," << window->Bounds().Top;
    Free(window);
  }
  {
    SCOPED_TRACE("hidden maximized, restored while hidden");
    TRecorder events;
    IHostWindow* window = Open(events, Options("Restored hidden"));
    const auto id = Display->FindWindow("Restored hidden");
    ASSERT_TRUE(id);
    window->SetState(THostWindowState::Maximized);
    ASSERT_TRUE(PumpUntil([&] { return window->State() == THostWindowState::Maximized; }));
    window->Hide();
    ASSERT_TRUE(PumpUntil([&] { return !Display->WindowViewable(*id); }));
    window->SetState(THostWindowState::Normal);
    PumpFor(300ms);
    EXPECT_FALSE(Display->WindowViewable(*id)) << "restoring showed the window";
    EXPECT_FALSE(window->Visible());
    window->Show(true);
    EXPECT_TRUE(PumpUntil([&] {
      return Display->WindowViewable(*id) && window->State() == THostWindowState::Normal &&
             Display->WindowGeometry(*id).value_or(TRect{}).Width() == normal.Width();
    }));
    Free(window);
  }
}

TEST_F(SdlHostTest, EventsOfAFreedWindowFindNobody) {
  TRecorder firstEvents, secondEvents;
  IHostWindow* first = Open(firstEvents, Options("First", TRect::FromBounds(100, 100, 200, 150)));
  IHostWindow* second = Open(secondEvents, Options("Second", TRect::FromBounds(500, 100, 200, 150)));
  // A handler frees its own window while the window's next events wait in
  // the queue: the click's release and the key pressed after it.
  firstEvents.OnEvent = [&](const TRecord& Record) {
    if (Record.Kind == TKind::Down) Free(first);
  };
  first->Activate();
  ASSERT_TRUE(PumpUntil([&] { return first->Active(); }));
  firstEvents.Clear();
  const TPoint inside = OnScreen(*first, 50, 50);
  Display->MoveMouse(inside.X, inside.Y);
  Display->Click(1);
  Display->Key("Tab");
  ASSERT_TRUE(PumpUntil([&] { return firstEvents.Has(TKind::Down); }));
  PumpFor(200ms);
  EXPECT_FALSE(firstEvents.Has(TKind::Up));
  EXPECT_FALSE(firstEvents.Has(TKind::KeyDown));

  // The other window carries on.
  const TPoint there = OnScreen(*second, 50, 50);
  Display->MoveMouse(there.X, there.Y);
  Display->Click(1);
  EXPECT_TRUE(PumpUntil([&] { return secondEvents.Has(TKind::Up); }));
}

TEST_F(SdlHostTest, WindowsOutlivingTheHostAreEmptyShells) {
  TRecorder events;
  IHostWindow* window = Open(events, Options("Orphan"));
  Host.reset();
  // The owner may still talk to its window and free it later.
  window->SetCaption("Still here");
  window->Present(*QuadrantFrame(10, 10), {TRect{0, 0, 10, 10}});
  EXPECT_EQ(window->Bounds(), TRect{});
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(Display->WaitUntil([&] { return !Display->FindWindow("Orphan"); }));
  Windows.clear();
}

TEST_F(SdlHostTest, ScreenAndPointer) {
  const auto monitors = Host->Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].Bounds, TRect::FromBounds(0, 0, TDisplay::ScreenWidth, TDisplay::ScreenHeight));
  EXPECT_TRUE(monitors[0].Primary);
  EXPECT_FALSE(monitors[0].WorkArea.IsEmpty());
  EXPECT_EQ(monitors[0].WorkArea.Intersect(monitors[0].Bounds), monitors[0].WorkArea);
  EXPECT_GE(monitors[0].PixelsPerInch, 48);
  EXPECT_LE(monitors[0].PixelsPerInch, 480);

  Display->MoveMouse(321, 234);
  EXPECT_EQ(Host->CursorPos(), (TPoint{321, 234}));

  // SDL's event queue serves one host at a time.
  EXPECT_THROW(CreateSdlHost(), Exception);
}

// The desktop's scale factor, as the X resources give it, reaches every
// window (a popup as well) the moment it changes, and only when it changes;
// without a sane one, the display's own resolution holds.
TEST_F(SdlHostTest, TheDesktopsScaleFactorReachesEveryWindowWhenItChanges) {
  if (!OnPath("xrdb")) GTEST_SKIP() << "no xrdb on this machine (x11-xserver-utils)";
  TRecorder mainEvents, popupEvents;
  IHostWindow* main = Open(mainEvents, Options("Scaled"));
  THostWindowOptions popupOptions = Options("Scaled popup", TRect::FromBounds(500, 150, 120, 80));
  popupOptions.Popup = true;
  IHostWindow* popup = Open(popupEvents, popupOptions, false);
  // The private display names no scale factor: the display's own holds.
  const int own = main->PixelsPerInch();
  ASSERT_NE(own, 144);
  ASSERT_NE(own, 120);
  EXPECT_EQ(popup->PixelsPerInch(), own);

  struct TStep {
    const char* Name;
    std::string Resources;  // merged; empty: all resources removed
    int Expected;
  };
  const TStep steps[] = {
      {"another resource changes nothing", "Xcursor.size:\t24\n", own},
      {"a scale factor", "Xft.dpi:\t144\n", 144},
      {"the same one again among other changes", "Xft.dpi:\t144\nXcursor.size:\t32\n", 144},
      {"a value no screen has", "Xft.dpi:\t5000\n", own},
      {"another scale factor", "Xft.dpi:\t120\n", 120},
      {"no resources at all", "", own},
  };
  // Each change is reported as it is made, so the reports in order show
  // both the changes and that nothing else came in between.
  std::vector<int> expected;
  auto reports = [](const TRecorder& Events) {
    std::vector<int> dpis;
    for (const TRecord& r : Events.Of(TKind::Dpi)) dpis.push_back(r.X);
    return dpis;
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    if (step.Resources.empty())
      Display->RemoveResources();
    else
      Display->MergeResources(step.Resources);
    if (expected.empty() ? step.Expected != own : step.Expected != expected.back()) expected.push_back(step.Expected);
    // A step with no report is checked by the next one that has one.
    EXPECT_TRUE(PumpUntil([&] { return main->PixelsPerInch() == step.Expected; }));
    EXPECT_TRUE(PumpUntil([&] { return popup->PixelsPerInch() == step.Expected; }));
    EXPECT_EQ(reports(mainEvents), expected);
    EXPECT_EQ(reports(popupEvents), expected);
    EXPECT_EQ(Host->Monitors().at(0).PixelsPerInch, step.Expected);
  }
}

// The event source as the message loop uses it: Wait sleeps until a host
// event, a Wake or the timeout, and a Wake is answered exactly once.
void CheckWaitAndWake(IEventSource& Source) {
  using TClock = std::chrono::steady_clock;
  // As the message loop does, events that came meanwhile are handled
  // before each wait: the waits here are to end by the Wakes alone.
  auto timed = [&](int64_t TimeoutMs) {
    while (Source.Pump()) {
    }
    const auto start = TClock::now();
    Source.Wait(TimeoutMs);
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start);
  };
  // A display that was just opened still sends a few things of its own
  // (keyboard maps, properties); the checks start once it is quiet.
  const auto settle = TClock::now() + 3s;
  while (timed(100) < 90ms && TClock::now() < settle) {
  }

  {
    SCOPED_TRACE("a Wake before the Wait");
    Source.Wake();
    EXPECT_LT(timed(5000), 1000ms);
    EXPECT_GE(timed(200), 150ms) << "the Wake was answered twice";
  }
  {
    SCOPED_TRACE("a Pump between the Wake and the Wait");
    while (Source.Pump()) {
    }
    Source.Wake();
    EXPECT_FALSE(Source.Pump()) << "a Wake is no host event";
    EXPECT_LT(timed(5000), 1000ms);
  }
  {
    SCOPED_TRACE("a Wake from another thread during the Wait");
    std::thread waker([&] {
      std::this_thread::sleep_for(100ms);
      Source.Wake();
    });
    const auto waited = timed(5000);
    waker.join();
    EXPECT_GE(waited, 80ms);
    EXPECT_LT(waited, 2000ms);
  }
  {
    SCOPED_TRACE("many Wakes");
    std::thread waker([&] {
      for (int i = 0; i < 20000; ++i) Source.Wake();
    });
    waker.join();
    EXPECT_LT(timed(5000), 1000ms);
    EXPECT_GE(timed(200), 150ms) << "Wakes piled up";
  }
}

TEST_F(SdlHostTest, WaitEndsOnWakeOrTimeout) { CheckWaitAndWake(*Source); }

// Without X11 the host sleeps in SDL itself; SDL's off-screen driver takes
// that way and needs no display.
TEST(SdlHostOffscreen, WaitEndsOnWakeOrTimeout) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  {
    std::unique_ptr<IHost> host;
    try {
      host = CreateSdlHost();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message();
    }
    if (host) CheckWaitAndWake(*host->EventSource());
  }
  if (saved)
    setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(SdlHostTest, CallsPostedFromAThreadRunWhileTheLoopSleepsInSdl) {
  TRecorder events;
  Open(events, Options("Loop"));
  Application().SetEventSource(Source);
  struct TUnplug {
    ~TUnplug() { Application().SetEventSource(nullptr); }
  } unplug;
  constexpr int Calls = 300;
  std::atomic<int> ran{0};
  std::thread poster([&] {
    for (int i = 0; i < Calls; ++i) {
      Application().Post([&] { ++ran; });
      if (i % 10 == 0) std::this_thread::sleep_for(1ms);
    }
  });
  const bool done = Application().ProcessUntil([&] { return ran.load() == Calls; }, 5000);
  poster.join();
  EXPECT_TRUE(done) << ran.load() << " of " << Calls << " calls ran";
}

TEST(SdlHostWithoutDisplay, CreatingTheHostSaysWhy) {
  struct TSaved {
    std::string Name;
    std::optional<std::string> Value;
  };
  std::vector<TSaved> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_FALSE(SdlDisplayAvailable());
  try {
    CreateSdlHost();
    ADD_FAILURE() << "a host without a display";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("display"), std::string::npos) << e.Message();
  }
  for (const auto& s : saved) {
    if (s.Value)
      setenv(s.Name.c_str(), s.Value->c_str(), 1);
    else
      unsetenv(s.Name.c_str());
  }
}

}  // namespace
