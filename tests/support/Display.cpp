#include "tests/support/Display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/graphics/PngImage.h"

namespace {

using namespace std::chrono_literals;

constexpr auto ServerStartTimeout = 10s;
constexpr auto ManagerStartTimeout = 10s;
constexpr auto ToolTimeout = 10s;
// The descriptor on which the server tells the display number it chose.
constexpr int DisplayFd = 3;

// A title as a whole-line regular expression for xdotool's search.
std::string ExactPattern(const std::string& Title) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return "^" + std::regex_replace(Title, special, R"(\$&)") + "$";
}

}  // namespace

// ---------------------------------------------------------------------------
// Screenshots

TScreenshot::TScreenshot(std::string Path, std::shared_ptr<TPngImage> Image)
    : FPath(std::move(Path)), FImage(std::move(Image)) {}

int TScreenshot::Width() const { return FImage ? FImage->Width() : 0; }
int TScreenshot::Height() const { return FImage ? FImage->Height() : 0; }

TRgba TScreenshot::Pixel(int X, int Y) const {
  if (!FImage || X < 0 || Y < 0 || X >= FImage->Width() || Y >= FImage->Height()) return {};
  return FImage->Pixel(X, Y);
}

// ---------------------------------------------------------------------------
// The display

std::string TDisplay::MissingTools(bool WindowManager, TDisplayServer Server) {
  std::vector<std::string> tools = {"xdotool", "xwininfo", "xprop", "import"};
  if (Server == TDisplayServer::RootlessXwayland) {
    tools.insert(tools.begin(), {"weston", "Xwayland"});
  } else {
    tools.insert(tools.begin(), "Xvfb");
    if (WindowManager) tools.push_back("openbox");
  }
  std::string missing;
  for (const auto& tool : tools)
    if (!OnPath(tool)) missing += missing.empty() ? tool : ", " + tool;
  return missing.empty() ? "" : "no virtual display for tests on this machine (missing: " + missing +
                                    "; scripts/setup installs them)";
}

TDisplay::TDisplay(bool WindowManager, TDisplayServer Server)
    : FWindowManager(WindowManager && Server == TDisplayServer::Xvfb), FServer(Server) {
  char pattern[] = "/tmp/mixer-display-XXXXXX";
  if (!mkdtemp(pattern)) {
    ADD_FAILURE() << "cannot create a directory for the display: " << std::strerror(errno);
    return;
  }
  FDirectory = pattern;
}

TDisplay::~TDisplay() {
  Terminate(FManagerPid);
  Terminate(FServerPid);
  for (const auto& [name, value] : FSavedEnvironment) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  if (!FDirectory.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FDirectory, ignored);
  }
}

std::string TDisplay::LogTail(const std::string& File) const {
  std::string log = ReadFile(FDirectory + "/" + File);
  return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

bool TDisplay::Start() {
  if (FDirectory.empty()) return false;
  if (FServerPid > 0) return true;
  if (!StartServer()) return false;
  // Our windows must go to this display, and through X11 even when the
  // desktop the tests were started from is a Wayland session.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"DISPLAY", FName}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", std::nullopt}}) {
    const char* old = std::getenv(name.c_str());
    FSavedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  return !FWindowManager || StartWindowManager();
}

bool TDisplay::StartServer() {
  if (FServer == TDisplayServer::RootlessXwayland) return StartXwayland();
  // The server picks a free display number itself and writes it to the
  // descriptor once it accepts connections: no guessing that races with
  // other test programs starting displays at the same time.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot create a pipe: " << std::strerror(errno);
    return false;
  }
  const std::string screen =
      std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
  FServerPid = Spawn({"Xvfb", "-displayfd", std::to_string(DisplayFd), "-screen", "0", screen, "-nolisten", "tcp",
                      "-noreset"},
                     ChildEnvironment({}), -1, FDirectory + "/server.log", pipeFds[1], DisplayFd);
  close(pipeFds[1]);
  if (FServerPid <= 0) {
    close(pipeFds[0]);
    FServerPid = 0;
    ADD_FAILURE() << "cannot start Xvfb";
    return false;
  }
  StopAtExit(FServerPid);
  const std::string number = Trim(ReadLineFrom(pipeFds[0], ServerStartTimeout));
  close(pipeFds[0]);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    ADD_FAILURE() << "Xvfb did not report a display within " << ServerStartTimeout.count() << " s:\n"
                  << LogTail("server.log");
    Terminate(FServerPid);
    FServerPid = 0;
    return false;
  }
  FName = ":" + number;
  return true;
}

bool TDisplay::StartXwayland() {
  // The compositor keeps its socket in a runtime folder of its own, which
  // must be private to its user.
  const std::string runtime = FDirectory + "/runtime";
  std::error_code error;
  std::filesystem::create_directories(runtime, error);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, error);
  const std::string screen[] = {"--width=" + std::to_string(ScreenWidth), "--height=" + std::to_string(ScreenHeight)};
  FServerPid = Spawn({"weston", "--backend=headless-backend.so", "--xwayland", "--socket=wayland-test", "--idle-time=0",
                      "--no-config", screen[0], screen[1]},
                     ChildEnvironment({"XDG_RUNTIME_DIR=" + runtime, "LC_ALL=C"}), -1, FDirectory + "/server.log");
  if (FServerPid <= 0) {
    FServerPid = 0;
    ADD_FAILURE() << "cannot start weston";
    return false;
  }
  StopAtExit(FServerPid);
  // The compositor names the X display it listens on in its log (it picks
  // a free number itself); Xwayland starts with the first X client.
  static const std::regex listening(R"(xserver listening on display (:[0-9]+))");
  const auto deadline = std::chrono::steady_clock::now() + ServerStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    const std::string log = ReadFile(FDirectory + "/server.log");
    if (std::regex_search(log, match, listening)) {
      FName = match[1];
      // Waits for Xwayland to answer, so that the test's first window does
      // not race its start.
      if (Run({"xprop", "-root", "-len", "0"}).ExitCode == 0) return true;
    }
    if (WaitExit(FServerPid, 0ms) >= 0) {
      ExitedByItself(FServerPid);
      FServerPid = 0;
      ADD_FAILURE() << "weston exited at start:\n" << LogTail("server.log");
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  ADD_FAILURE() << "weston gave no X display within " << ServerStartTimeout.count() << " s:\n"
                << LogTail("server.log");
  Terminate(FServerPid);
  FServerPid = 0;
  return false;
}

bool TDisplay::StartWindowManager() {
  // Its own home, so that no configuration of the person running the tests
  // changes how windows are placed or focused.
  FManagerPid = Spawn({"openbox", "--sm-disable"},
                      ChildEnvironment({"DISPLAY=" + FName, "HOME=" + FDirectory,
                                        "XDG_CONFIG_HOME=" + FDirectory + "/.config", "LC_ALL=C"}),
                      -1, FDirectory + "/manager.log");
  if (FManagerPid <= 0) {
    FManagerPid = 0;
    ADD_FAILURE() << "cannot start openbox";
    return false;
  }
  StopAtExit(FManagerPid);
  const auto deadline = std::chrono::steady_clock::now() + ManagerStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (WaitExit(FManagerPid, 0ms) >= 0) {
      ExitedByItself(FManagerPid);
      FManagerPid = 0;
      ADD_FAILURE() << "openbox exited at start:\n" << LogTail("manager.log");
      return false;
    }
    // A window manager that follows the desktop conventions announces
    // itself on the root window as soon as it has taken the screen, but
    // still starts up for a while after that, and a window mapped in that
    // while may never be taken on. So it is asked for a change (a single
    // desktop, which keeps every window on the visible one) until it has
    // made it: then it is handling requests.
    if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).Output.find("window id") != std::string::npos) {
      if (Run({"xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"}).Output.find("= 1\n") != std::string::npos) return true;
      Run({"xdotool", "set_num_desktops", "1"});
    }
    std::this_thread::sleep_for(10ms);
  }
  ADD_FAILURE() << "openbox did not take the screen within " << ManagerStartTimeout.count() << " s:\n"
                << LogTail("manager.log");
  return false;
}

TToolRun TDisplay::Run(const std::vector<std::string>& Args) {
  return RunTool(Args, ChildEnvironment({"DISPLAY=" + FName, "LC_ALL=C"}), FDirectory + "/tool.err", ToolTimeout);
}

std::string TDisplay::Xdotool(const std::vector<std::string>& Args) {
  std::vector<std::string> args = {"xdotool"};
  args.insert(args.end(), Args.begin(), Args.end());
  return OutputOrFailure(args, Run(args));
}

void TDisplay::MergeResources(const std::string& Text) {
  const std::string path = FDirectory + "/resources";
  {
    std::ofstream file(path, std::ios::trunc);
    file << Text;
  }
  // Without -nocpp the tool runs the text through the C preprocessor,
  // which a machine need not have.
  const std::vector<std::string> args = {"xrdb", "-nocpp", "-merge", path};
  OutputOrFailure(args, Run(args));
}

void TDisplay::RemoveResources() {
  const std::vector<std::string> args = {"xrdb", "-remove"};
  OutputOrFailure(args, Run(args));
}

// A point left of or above the screen is its edge, as for a hand pushing
// the mouse there (the tool would take a negative number for an option).
void TDisplay::MoveMouse(int X, int Y) {
  Xdotool({"mousemove", std::to_string(std::max(0, X)), std::to_string(std::max(0, Y))});
}

void TDisplay::Click(int Button, int Count) {
  // Well inside any double-click time, and slow enough that no press and
  // release collapse into one.
  Xdotool({"click", "--repeat", std::to_string(Count), "--delay", "60", std::to_string(Button)});
}

void TDisplay::MouseDown(int Button) { Xdotool({"mousedown", std::to_string(Button)}); }

void TDisplay::MouseUp(int Button) { Xdotool({"mouseup", std::to_string(Button)}); }

void TDisplay::Drag(TPoint From, TPoint To, const std::function<void()>& BetweenSteps, int Steps) {
  MoveMouse(From.X, From.Y);
  MouseDown(1);
  if (BetweenSteps) BetweenSteps();
  Steps = std::max(1, Steps);
  for (int i = 1; i <= Steps; ++i) {
    MoveMouse(From.X + (To.X - From.X) * i / Steps, From.Y + (To.Y - From.Y) * i / Steps);
    if (BetweenSteps) BetweenSteps();
  }
  MouseUp(1);
}

void TDisplay::Key(const std::string& Name) { Xdotool({"key", Name}); }

void TDisplay::Type(const std::string& Text) { Xdotool({"type", "--delay", "20", Text}); }

TScreenshot TDisplay::Screenshot() {
  const std::string path = FDirectory + "/shot-" + std::to_string(++FShots) + ".png";
  TToolRun run = Run({"import", "-window", "root", path});
  if (run.ExitCode != 0) {
    ADD_FAILURE() << "import failed (" << run.ExitCode << "): " << run.Errors;
    return {};
  }
  // Pictures a person wants to look at after the run outlive the display
  // in the folder MIXER_TEST_PICTURES names, under the test's name.
  if (const char* keep = std::getenv("MIXER_TEST_PICTURES"); keep && *keep) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "display";
    for (char& c : name)
      if (c == '/') c = '_';
    std::error_code ignored;
    std::filesystem::create_directories(keep, ignored);
    std::filesystem::copy_file(path, std::string(keep) + "/" + name + "-" + std::to_string(FShots) + ".png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
  auto image = std::make_shared<TPngImage>();
  try {
    image->LoadFromFile(path);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "cannot read the screenshot " << path << ": " << e.what();
    return {};
  }
  return TScreenshot(path, std::move(image));
}

std::optional<unsigned long> TDisplay::FindWindow(const std::string& Title, bool VisibleOnly) {
  std::vector<std::string> args = {"xdotool", "search"};
  if (VisibleOnly) args.push_back("--onlyvisible");
  args.insert(args.end(), {"--name", ExactPattern(Title)});
  TToolRun run = Run(args);
  std::stringstream lines(run.Output);
  std::string line;
  if (run.ExitCode != 0 || !std::getline(lines, line) || Trim(line).empty()) return std::nullopt;
  return std::strtoul(Trim(line).c_str(), nullptr, 10);
}

std::optional<TRect> TDisplay::WindowGeometry(unsigned long Id) {
  TToolRun run = Run({"xwininfo", "-id", std::to_string(Id)});
  if (run.ExitCode != 0) return std::nullopt;
  auto field = [&](const std::string& Name) -> std::optional<int> {
    const auto at = run.Output.find(Name + ":");
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(run.Output.c_str() + at + Name.size() + 1);
  };
  auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
  auto w = field("Width"), h = field("Height");
  if (!x || !y || !w || !h) return std::nullopt;
  return TRect::FromBounds(*x, *y, *w, *h);
}

bool TDisplay::WindowViewable(unsigned long Id) {
  TToolRun run = Run({"xwininfo", "-id", std::to_string(Id)});
  return run.ExitCode == 0 && run.Output.find("Map State: IsViewable") != std::string::npos;
}

bool TDisplay::WindowManaged(unsigned long Id) {
  TToolRun run = Run({"xprop", "-root", "-notype", "_NET_CLIENT_LIST"});
  if (run.ExitCode != 0) return false;
  // "_NET_CLIENT_LIST: window id # 0x200004, 0x400004"
  const auto hash = run.Output.find('#');
  if (hash == std::string::npos) return false;
  std::stringstream ids(run.Output.substr(hash + 1));
  std::string id;
  while (std::getline(ids, id, ','))
    if (std::strtoul(Trim(id).c_str(), nullptr, 16) == Id) return true;
  return false;
}

unsigned long TDisplay::FocusedWindow() {
  TToolRun run = Run({"xdotool", "getwindowfocus", "-f"});
  return run.ExitCode == 0 ? std::strtoul(Trim(run.Output).c_str(), nullptr, 10) : 0;
}

unsigned long TDisplay::ActiveWindow() {
  TToolRun run = Run({"xdotool", "getactivewindow"});
  return run.ExitCode == 0 ? std::strtoul(Trim(run.Output).c_str(), nullptr, 10) : 0;
}

bool TDisplay::WaitUntil(const std::function<bool()>& Predicate, std::chrono::milliseconds Timeout) {
  return PollUntil(Predicate, Timeout);
}

void TDisplayTest::SetUp() {
  if (std::string missing = TDisplay::MissingTools(true, Server); !missing.empty()) GTEST_SKIP() << missing;
  Display = std::make_unique<TDisplay>(true, Server);
  ASSERT_TRUE(Display->Start());
}

void TDisplayTest::TearDown() { Display.reset(); }
