// The headless host's scripted input and activation when a handler frees
// a window in the middle: what is left is dropped, and nothing touches the
// freed window.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/headless/HeadlessWindow.h"

namespace {

// Names the events a window hears, in order, and runs OnEvent after each.
class TEventLog : public IHostWindowEvents {
 public:
  // The names of the events heard, joined by single spaces.
  std::string Text;
  // Runs after the name is appended, so the freeing event itself is the last word of Text.
  std::function<void(const std::string&)> OnEvent;

  void HostMouseMove(int, int, TShiftState) override { Add("move"); }
  void HostMouseDown(TMouseButton, int, int, TShiftState, int Clicks) override {
    // "down2" marks a press with a click count above 1. The double-click case ends at the first
    // release, so it never appears.
    Add(Clicks > 1 ? "down2" : "down");
  }
  void HostMouseUp(TMouseButton, int, int, TShiftState) override { Add("up"); }
  void HostMouseWheel(int, int, int, TShiftState) override { Add("wheel"); }
  void HostMouseLeave() override { Add("leave"); }
  void HostKeyDown(TKey, TShiftState) override { Add("keydown"); }
  void HostKeyUp(TKey, TShiftState) override { Add("keyup"); }
  void HostTextInput(const std::string&) override { Add("text"); }
  void HostResized(int, int) override { Add("resized"); }
  void HostMoved(int, int) override { Add("moved"); }
  void HostActivated(bool Active) override { Add(Active ? "activated" : "deactivated"); }
  void HostStateChanged(THostWindowState) override { Add("state"); }
  void HostCloseRequested() override { Add("close"); }
  void HostExposed() override { Add("exposed"); }
  void HostDpiChanged(int) override { Add("dpi"); }
  // Every point is reported as client area.
  THitArea HostHitTest(int, int) override { return THitArea::Client; }

 private:
  void Add(const std::string& Name) {
    Text += (Text.empty() ? "" : " ") + Name;
    if (OnEvent) OnEvent(Name);
  }
};

// Both windows in these tests are 200 by 100 and differ only in position.
THostWindowOptions At(int X, int Y) {
  THostWindowOptions options;
  options.Bounds = TRect::FromBounds(X, Y, 200, 100);
  return options;
}

TEST(HeadlessHost, ScriptedInputEndsWhenAHandlerFreesTheWindow) {
  struct TCase {
    const char* Name;
    std::function<void(THeadlessWindow&)> Script;
    const char* FreeAt;    // the event whose handler frees the window
    const char* Expected;  // what the window heard until then
  };
  const TCase cases[] = {
      {"click, freed by the move", [](THeadlessWindow& W) { W.Click(10, 10); }, "move", "move"},
      {"click, freed by the press", [](THeadlessWindow& W) { W.Click(10, 10); }, "down", "move down"},
      {"click, freed by the release", [](THeadlessWindow& W) { W.Click(10, 10); }, "up", "move down up"},
      {"double click, freed by the first release", [](THeadlessWindow& W) { W.DoubleClick(10, 10); }, "up",
       "move down up"},
      {"release outside the window", [](THeadlessWindow& W) {
         // Press and Release send no move, unlike Click, so the log starts with "down". The
         // release at x = 500 still reaches the window, and its handler frees the window.
         W.Press(TMouseButton::mbLeft, 10, 10);
         W.Release(TMouseButton::mbLeft, 500, 10);
       },
       "up", "down up"},
      {"key press, freed by the key going down", [](THeadlessWindow& W) { W.PressKey(VK_RETURN); }, "keydown",
       "keydown"},
      {"maximizing, freed by the change of state",
       [](THeadlessWindow& W) { W.SetState(THostWindowState::Maximized); }, "state", "state"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessHost host;
    TEventLog log;
    std::unique_ptr<IHostWindow> window = host.CreateWindow(log, At(100, 100));
    window->Show(false);
    // The headless host's windows are THeadlessWindow, so this static_cast gives access to the
    // scripting methods.
    auto* headless = static_cast<THeadlessWindow*>(window.get());
    log.OnEvent = [&](const std::string& Name) {
      // Resetting the unique_ptr inside the handler destroys the window while Script is still on
      // the stack; the script must then send nothing more.
      if (Name == c.FreeAt) window.reset();
    };
    c.Script(*headless);
    // The pointer is null, the log stops at the freeing event, and the host no longer lists the
    // window.
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(log.Text, c.Expected);
    EXPECT_TRUE(host.Windows().empty());
  }
}

TEST(HeadlessHost, ActivationSkipsAWindowFreedByTheOldOnesDeactivation) {
  THeadlessHost host;
  TEventLog firstLog, secondLog;
  std::unique_ptr<IHostWindow> first = host.CreateWindow(firstLog, At(100, 100));
  std::unique_ptr<IHostWindow> second = host.CreateWindow(secondLog, At(400, 100));
  // Show(true) activates the first window, which the ASSERT confirms.
  first->Show(true);
  ASSERT_TRUE(first->Active());
  firstLog.OnEvent = [&](const std::string& Name) {
    // The first window's deactivation happens while the second is being activated, and it frees
    // that second window.
    if (Name == "deactivated") second.reset();
  };
  second->Show(true);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(firstLog.Text, "activated deactivated");
  // The freed window hears nothing, not even its activation, and the host is left with no active
  // window.
  EXPECT_EQ(secondLog.Text, "");
  EXPECT_EQ(host.ActiveWindow(), nullptr);
}

}  // namespace
