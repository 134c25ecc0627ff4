// Installing the program into a fresh prefix with the build system's own
// install step: the program, its desktop entry and its icon land where the
// desktop looks for them, and the program's own lookups of an executable's
// name and icon find them there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/SvgRenderer.h"
#include "platform/os/FileIdentity.h"
#include "tests/platform/os/TestFiles.h"
#include "tests/support/ChildProcess.h"

using namespace ostest;
using namespace std::chrono_literals;

namespace {

// The keys of a desktop entry's main group, translated ones left out.
std::map<std::string, std::string> MainGroupKeys(const std::string& Text) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(Text);
  std::string line;
  bool main = false;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      main = line == "[Desktop Entry]";
      continue;
    }
    const size_t equals = line.find('=');
    if (!main || equals == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, equals));
    if (key.find('[') == std::string::npos) keys[key] = Trim(line.substr(equals + 1));
  }
  return keys;
}

std::vector<std::string> SplitList(const std::string& Value) {
  std::vector<std::string> items;
  std::istringstream parts(Value);
  std::string item;
  while (std::getline(parts, item, ';'))
    if (!item.empty()) items.push_back(item);
  return items;
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::string> args = {MIXER_CMAKE, "--install", MIXER_BUILD_DIR, "--prefix", Prefix.Path().string()};
    const TToolRun run = RunTool(args, ChildEnvironment({}), Work / "install.err", 120s);
    ASSERT_EQ(run.ExitCode, 0) << "cmake --install failed:\n" << run.Output << run.Errors;
  }

  std::string Program() const { return Prefix / "bin/volume-mixer"; }
  std::string Entry() const { return Prefix / "share/applications/volume-mixer.desktop"; }
  std::string Icon() const { return Prefix / "share/icons/hicolor/scalable/apps/volume-mixer.svg"; }
  // Where the installed program finds the helper that draws SVG documents.
  std::string Renderer() const { return Prefix / "libexec/volume-mixer/svg-render"; }

  TTempDir Prefix;
  TTempDir Work;
};

}  // namespace

TEST_F(InstallTest, TheProgramItsEntryAndItsIconLandWhereTheDesktopLooks) {
  EXPECT_EQ(access(Program().c_str(), X_OK), 0) << Program();
  EXPECT_EQ(access(Renderer().c_str(), X_OK), 0) << Renderer();
  EXPECT_TRUE(fs::is_regular_file(Entry())) << Entry();
  ASSERT_TRUE(fs::is_regular_file(Icon())) << Icon();
  // A scalable icon of the fallback theme must be a drawing, not a picture
  // of pixels wrapped in one, nor one that reaches for other files.
  const std::string svg = ReadFile(Icon());
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
}

TEST_F(InstallTest, TheDesktopEntryNamesTheProgramForTheMenu) {
  const auto keys = MainGroupKeys(ReadFile(Entry()));
  struct TRow {
    const char* Key;
    const char* Expected;
  };
  const TRow rows[] = {
      {"Type", "Application"}, {"Name", "Volume Mixer"}, {"Exec", "volume-mixer"},
      {"Icon", "volume-mixer"}, {"Terminal", "false"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Key);
    const auto it = keys.find(row.Key);
    ASSERT_NE(it, keys.end());
    EXPECT_EQ(it->second, row.Expected);
  }
  ASSERT_TRUE(keys.count("Categories"));
  EXPECT_EQ(SplitList(keys.at("Categories")), (std::vector<std::string>{"AudioVideo", "Audio", "Mixer"}));
  ASSERT_TRUE(keys.count("Comment"));
  EXPECT_FALSE(keys.at("Comment").empty());
  // Whatever the program has in its entry, the desktop's own checker
  // accepts it where it is installed.
  if (OnPath("desktop-file-validate")) {
    const std::vector<std::string> args = {"desktop-file-validate", Entry()};
    const TToolRun run = RunTool(args, ChildEnvironment({}), Work / "validate.err", 30s);
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.Errors;
    EXPECT_EQ(Trim(run.Output), "") << "warnings of the desktop entry's checker";
  }
}

// The name and icon other programs show for the mixer (its windows, the
// sound it plays) come from this entry, as the mixer's own rows find them
// for every other program.
TEST_F(InstallTest, TheInstalledProgramIsKnownByTheEntrysNameAndIcon) {
  TScopedEnv env;
  env.Set("HOME", Work / "home");
  env.Set("XDG_DATA_HOME", Work / "home/.local/share");
  // The prefix comes before the system's folders, as /usr/local does: the
  // fallback theme's description (which folders hold which sizes) is the
  // system's, and the prefix only adds icons to its folders.
  env.Set("XDG_DATA_DIRS", (Prefix / "share") + ":/usr/share");
  env.Set("XDG_CONFIG_HOME", Work / "home/.config");
  env.Set("XDG_CONFIG_DIRS", Work / "etc");
  const char* path = std::getenv("PATH");
  env.Set("PATH", (Prefix / "bin") + ":" + (path ? path : "/usr/bin:/bin"));

  EXPECT_EQ(GetExecutableDescription(Program()), "Volume Mixer");
  // The icon is a drawing: the installed helper draws it.
  SetSvgRendererSettings({{Renderer()}});
  struct TRestore {
    ~TRestore() { SetSvgRendererSettings({}); }
  } restore;
  TRawImage icon;
  ASSERT_TRUE(GetExecutableIcon(Program(), 64, icon)) << "the icon was not found or did not load";
  ASSERT_EQ(icon.Width, 64);
  ASSERT_EQ(icon.Height, 64);
  // The drawing as it is: a rounded blue tile with a white speaker on it,
  // and nothing in the corners outside the tile.
  auto alpha = [](uint32_t P) { return P >> 24; };
  auto red = [](uint32_t P) { return (P >> 16) & 0xFF; };
  auto blue = [](uint32_t P) { return P & 0xFF; };
  EXPECT_EQ(alpha(icon.Pixel(1, 1)), 0u) << "corner";
  EXPECT_EQ(alpha(icon.Pixel(62, 62)), 0u) << "corner";
  const uint32_t tile = icon.Pixel(32, 8);
  EXPECT_EQ(alpha(tile), 255u) << "tile";
  EXPECT_GT(blue(tile), red(tile) + 100) << "tile";
  const uint32_t speaker = icon.Pixel(13, 32);
  EXPECT_EQ(speaker, 0xFFFFFFFFu) << "speaker";
}
