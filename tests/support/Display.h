#pragma once
// A private X display for tests that open real windows: a virtual screen
// (Xvfb) with, when asked, a window manager (openbox) for frames, moving and
// closing; or, for what a Wayland desktop shows a program on X, a rootless
// Xwayland served by a compositor without a screen (weston's headless
// backend), whose root window has no pixels to read back. The test process reaches it through DISPLAY; input is faked with
// xdotool, screenshots come from ImageMagick's import. Everything started
// here is stopped by the process ids it was started with.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Types.h"
#include "platform/graphics/RgbaImage.h"
#include "tests/support/ChildProcess.h"

class TPngImage;

// A picture of the whole screen, kept as a PNG file in the display's
// directory and decoded for reading pixels.
class TScreenshot {
 public:
  TScreenshot() = default;
  TScreenshot(std::string Path, std::shared_ptr<TPngImage> Image);

  // The PNG file, which lives as long as the display that took it.
  const std::string& Path() const { return FPath; }
  int Width() const;
  int Height() const;
  bool Empty() const { return !FImage; }
  // The pixel at (X, Y) in screen pixels; transparent black outside.
  TRgba Pixel(int X, int Y) const;

 private:
  std::string FPath;
  std::shared_ptr<TPngImage> FImage;
};

// Which X server a display runs.
enum class TDisplayServer { Xvfb, RootlessXwayland };

class TDisplay {
 public:
  static constexpr int ScreenWidth = 1280;
  static constexpr int ScreenHeight = 800;

  // What this machine lacks to run a display for tests; empty when nothing.
  static std::string MissingTools(bool WindowManager = true, TDisplayServer Server = TDisplayServer::Xvfb);

  // Prepares the directory; nothing runs yet. A rootless Xwayland comes
  // with the compositor's own window manager (WindowManager is ignored).
  explicit TDisplay(bool WindowManager = true, TDisplayServer Server = TDisplayServer::Xvfb);
  // Stops the window manager and the server, removes the directory and
  // restores the environment, also when the test failed half-way.
  ~TDisplay();
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // Starts the server on a display number it finds free, points DISPLAY at
  // it and, when asked for, starts the window manager and waits until it
  // manages the screen. A failure fails the test and gives false.
  bool Start();
  // The display's name, ":N"; empty before Start.
  const std::string& Name() const { return FName; }

  // Runs xdotool with Args and gives its standard output; a non-zero exit
  // fails the test (with xdotool's message).
  std::string Xdotool(const std::vector<std::string>& Args);
  void MoveMouse(int X, int Y);
  // Clicks Button (1 left, 2 middle, 3 right) Count times in quick
  // succession, as a double click when Count is 2.
  void Click(int Button = 1, int Count = 1);
  void MouseDown(int Button = 1);
  void MouseUp(int Button = 1);
  // Presses the left button at From, moves to To in Steps and releases it.
  // BetweenSteps runs after the press and after each step: the program
  // under test pumps its events there, so that it has seen the press (and
  // started a window move, say) before the pointer moves on.
  void Drag(TPoint From, TPoint To, const std::function<void()>& BetweenSteps = {}, int Steps = 8);
  // Presses and releases a key or a chord by its X name ("Tab", "a",
  // "Return", "shift+Left", "alt+F4").
  void Key(const std::string& Name);
  // Types Text as key presses.
  void Type(const std::string& Text);

  // Merges Text (lines of "name: value") into the display's X resources
  // with xrdb, as a desktop's settings service does when the user changes
  // a setting; a failure fails the test.
  void MergeResources(const std::string& Text);
  // Takes all X resources off the display.
  void RemoveResources();

  // Takes a screenshot of the whole screen; with MIXER_TEST_PICTURES set,
  // a copy stays in that folder after the run, named after the test.
  TScreenshot Screenshot();

  // The first window shown with exactly this title; none when there is none.
  // With VisibleOnly false, also a window that is not on the screen.
  std::optional<unsigned long> FindWindow(const std::string& Title, bool VisibleOnly = true);
  // A window's client area in screen pixels; none when it is gone.
  std::optional<TRect> WindowGeometry(unsigned long Id);
  // Whether a window is mapped and all its ancestors too, so that it can be
  // seen (a minimized window is not).
  bool WindowViewable(unsigned long Id);
  // Whether the window manager keeps the window among the ones it manages,
  // which a task bar lists and a user can bring back (a minimized window
  // is, a hidden one is not).
  bool WindowManaged(unsigned long Id);
  // The window that has the keyboard focus; 0 when none.
  unsigned long FocusedWindow();
  // The window the window manager takes for the active one (its keyboard
  // shortcuts act on that one); 0 when none.
  unsigned long ActiveWindow();

  // Polls Predicate every few milliseconds until it holds or Timeout passed.
  static bool WaitUntil(const std::function<bool()>& Predicate,
                        std::chrono::milliseconds Timeout = std::chrono::seconds(5));

 private:
  TToolRun Run(const std::vector<std::string>& Args);
  bool StartServer();
  bool StartXwayland();
  bool StartWindowManager();
  std::string LogTail(const std::string& File) const;

  bool FWindowManager;
  TDisplayServer FServer;
  std::string FDirectory;
  std::string FName;
  int FServerPid = 0;
  int FManagerPid = 0;
  int FShots = 0;
  std::vector<std::pair<std::string, std::optional<std::string>>> FSavedEnvironment;
};

// A test with its own display and window manager, started before each
// test. Skips the test with a message when the machine lacks the tools.
class TDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The server the display runs; a fixture sets it before SetUp.
  TDisplayServer Server = TDisplayServer::Xvfb;
  std::unique_ptr<TDisplay> Display;
};
