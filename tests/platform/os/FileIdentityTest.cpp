#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/os/FileIdentity.h"
#include "platform/os/linux/DesktopEntries.h"
#include "tests/platform/graphics/PictureTestFiles.h"
#include "tests/platform/os/TestFiles.h"

using namespace ostest;
using namespace std::chrono_literals;
using linux_os::ApplicationIndexBuilds;

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

std::string AsText(const pictest::TBytes& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

// A PNG file of Width x Height pixels whose colours Rgba gives (0xRRGGBBAA),
// stored uncompressed so that the test needs no image library.
std::string MakePng(int Width, int Height, const std::function<uint32_t(int, int)>& Rgba) {
  std::vector<pictest::TBytes> rows(static_cast<size_t>(Height));
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) pictest::PutBe32(rows[static_cast<size_t>(y)], Rgba(x, y));
  const auto header = pictest::PngHeader(static_cast<uint32_t>(Width), static_cast<uint32_t>(Height), 8, 6);
  return AsText(pictest::PngFile(header, {}, rows));
}

std::string SolidPng(int Size, uint32_t Rgba) {
  return MakePng(Size, Size, [=](int, int) { return Rgba; });
}

// A private set of data folders, configuration and PATH, so that only the
// entries and icons a test writes are seen.
class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Env.Set("HOME", Dir / "home");
    Env.Set("XDG_DATA_HOME", Dir / "user");
    Env.Set("XDG_DATA_DIRS", (Dir / "sys1") + ":" + (Dir / "sys2"));
    Env.Set("XDG_CONFIG_HOME", Dir / "config");
    Env.Set("XDG_CONFIG_DIRS", Dir / "etc");
    const char* path = std::getenv("PATH");
    Env.Set("PATH", (Dir / "bin") + ":" + (path ? path : "/usr/bin:/bin"));
  }

  // An executable file (its content does not matter) at Relative.
  std::string Program(const std::string& Relative) {
    const std::string path = Dir.Write(Relative, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  void Entry(const std::string& Relative, const std::string& Text) { Dir.Write(Relative, Text); }
  static std::string App(const std::string& Name, const std::string& Exec, const std::string& Extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + Name + "\nExec=" + Exec + "\n" + Extra;
  }

  TTempDir Dir;
  TScopedEnv Env;
};

TEST_F(FileIdentityTest, DescriptionComesFromTheEntryThatRunsTheExecutable) {
  const std::string envApp = Program("opt/env-app");
  const std::string quoted = Program("opt/My App/app \"bin\"");
  const std::string tryTarget = Program("opt/try-target");
  const std::string bare = Program("bin/bare-tool");
  const std::string linkTarget = Program("opt/real-tool");
  fs::create_symlink(linkTarget, Dir / "bin/linked-tool");
  const std::string localized = Program("opt/localized");
  const std::string subfolder = Program("opt/in-subfolder");
  const std::string byName = Program("opt/base-only");
  const std::string linkType = Program("opt/link-type");
  const std::string unrelated = Program("opt/unrelated");
  const std::string noDisplay = Program("opt/no-display");
  const std::string python = Program("bin/python3.11");
  const std::string scriptTry = Program("opt/script-try");

  Entry("sys1/applications/env.desktop",
        App("Env App", "env LANG=C FOO=\"a b\" -u BAR " + envApp + " --flag %U"));
  Entry("sys1/applications/quoted.desktop",
        App("Quoted App", "\"" + (Dir / "opt/My App/app \\\\\"bin\\\\\"") + "\" %f"));
  Entry("sys1/applications/try.desktop", App("Try App", "launcher-not-installed", "TryExec=" + tryTarget + "\n"));
  Entry("sys1/applications/bare.desktop", App("Bare Tool", "bare-tool"));
  Entry("sys1/applications/linked.desktop", App("Linked Tool", "linked-tool --go"));
  Entry("sys1/applications/localized.desktop",
        "[Desktop Entry]\nName[de]=Lokal\nType=Application\nName = Local App\nExec=" + localized +
            "\n[Desktop Action other]\nName=Action Name\n");
  Entry("sys2/applications/vendor/sub.desktop", App("Sub App", subfolder));
  Entry("sys1/applications/by-name.desktop", App("Base Match", "/elsewhere/bin/base-only"));
  Entry("sys1/applications/link-type.desktop",
        "[Desktop Entry]\nType=Link\nName=Not An App\nExec=" + linkType + "\nURL=https://example.org\n");
  Entry("sys1/applications/escaped.desktop", App("Line\\sWith\\\\Escapes", unrelated));
  Entry("sys1/applications/no-display.desktop", App("Not In Menus", noDisplay, "NoDisplay=true\n"));
  // A script started through its interpreter names neither the interpreter
  // nor (without TryExec) anything else; its TryExec still counts.
  Entry("sys1/applications/script.desktop", App("Some Script", "python3.11 /opt/app.py"));
  Entry("sys1/applications/script-try.desktop",
        App("Script With Try", "env A=1 python3.11 /opt/other.py", "TryExec=" + scriptTry + "\n"));
  // Broken files are skipped without hiding the entries around them.
  const char junk[] = "\x89\x00\xff[Desktop Entry\nType=Application\nName=Junk\nExec=";
  Entry("sys1/applications/aaa-binary.desktop", std::string(junk, sizeof junk - 1) + bare);
  Entry("sys1/applications/aab-open-quote.desktop", App("Open Quote", "\"" + bare));
  Entry("sys1/applications/aac-no-group.desktop", "Type=Application\nName=No Group\nExec=" + bare + "\n");

  const struct {
    const char* Label;
    std::string FileName;
    std::string Expected;
  } cases[] = {
      {"env prefix with settings and options", envApp, "Env App"},
      {"quoted path with blanks and quotes", quoted, "Quoted App"},
      {"TryExec", tryTarget, "Try App"},
      {"bare name found in PATH", bare, "Bare Tool"},
      {"bare name whose file is a link", linkTarget, "Linked Tool"},
      {"untranslated name only", localized, "Local App"},
      {"entry in a subfolder", subfolder, "Sub App"},
      {"same file name elsewhere", byName, "Base Match"},
      {"escapes in the name", unrelated, "Line With\\Escapes"},
      {"kept out of menus, still describes", noDisplay, "Not In Menus"},
      {"an interpreter is not the script", python, ""},
      {"a script's TryExec", scriptTry, "Script With Try"},
      {"not an application", linkType, ""},
      {"no entry", Program("opt/nothing-runs-me"), ""},
      {"empty file name", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetExecutableDescription(c.FileName), c.Expected) << c.Label;
}

TEST_F(FileIdentityTest, EarlierDataFoldersWin) {
  const std::string replaced = Program("opt/replaced");
  const std::string replacement = Program("opt/replacement");
  const std::string removed = Program("opt/removed");
  const std::string twoIds = Program("opt/two-ids");
  const std::string exact = Program("opt/exact/tool");

  // The user's entry replaces the system's of the same identifier, even when
  // it runs another program or is hidden; the identifier of an entry in a
  // subfolder joins the folder and the file name with '-'.
  Entry("sys1/applications/replaced.desktop", App("System Copy", replaced));
  Entry("user/applications/replaced.desktop", App("User Copy", replacement));
  Entry("sys1/applications/vendor-removed.desktop", App("Removed App", removed));
  Entry("user/applications/vendor/removed.desktop", App("Removed App", removed, "Hidden=true\n"));
  // Different identifiers: folder order decides, not the file names.
  Entry("sys2/applications/a.desktop", App("Second Folder", twoIds));
  Entry("sys1/applications/z.desktop", App("First Folder", twoIds));
  // An entry naming the very file beats an earlier one that only shares its name.
  Entry("user/applications/name-only.desktop", App("Name Only", "/somewhere/else/tool"));
  Entry("sys2/applications/exact.desktop", App("Exact File", exact));

  EXPECT_EQ(GetExecutableDescription(replaced), "");
  EXPECT_EQ(GetExecutableDescription(replacement), "User Copy");
  EXPECT_EQ(GetExecutableDescription(removed), "");
  EXPECT_EQ(GetExecutableDescription(twoIds), "First Folder");
  EXPECT_EQ(GetExecutableDescription(exact), "Exact File");
}

// A program installed in two places, each run by a process of its own: the
// entry of one copy must not name the other when an entry fits it better.
TEST_F(FileIdentityTest, AnEntryIsBorrowedByFileNameOnlyWhenNoneFitsBetter) {
  const struct {
    const char* Label;
    std::vector<std::pair<std::string, std::string>> Entries;  // file below the data folders, text
    std::string Expected;
  } cases[] = {
      {"the entry naming the running copy, though the other comes first",
       {{"user/applications/a-system.desktop", App("System Player", "/usr/bin/player")},
        {"sys2/applications/z-own.desktop", App("Own Player", "@/opt/a/bin/player")}},
       "Own Player"},
      {"the running copy through TryExec",
       {{"user/applications/a-system.desktop", App("System Player", "/usr/bin/player")},
        {"sys2/applications/z-own.desktop", App("Own Player", "start-player", "TryExec=@/opt/a/bin/player\n")}},
       "Own Player"},
      {"an entry that may run it beats one naming another existing file",
       {{"user/applications/a-system.desktop", App("System Player", "@/usr/bin/player")},
        {"sys2/applications/z-maybe.desktop", App("Maybe Player", "/not/installed/bin/player")}},
       "Maybe Player"},
      {"a bare name not in PATH beats one naming another existing file",
       {{"user/applications/a-system.desktop", App("System Player", "@/usr/bin/player --x")},
        {"sys2/applications/z-maybe.desktop", App("Maybe Player", "player %U")}},
       "Maybe Player"},
      {"only another existing file's entry: borrowed",
       {{"sys2/applications/system.desktop", App("System Player", "@/usr/bin/player")}},
       "System Player"},
      {"two that may run it: the earlier folder",
       {{"sys2/applications/a.desktop", App("Later Folder", "/gone/player")},
        {"sys1/applications/z.desktop", App("Earlier Folder", "/also/gone/player")}},
       "Earlier Folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TTempDir dir;
    TScopedEnv env;
    env.Set("XDG_DATA_HOME", dir / "user");
    env.Set("XDG_DATA_DIRS", (dir / "sys1") + ":" + (dir / "sys2"));
    // Both copies exist; only the second one runs. "@" stands for this row's folder.
    const auto copy = [&](const std::string& Relative) {
      const std::string path = dir.Write(Relative, "#!/bin/sh\n");
      fs::permissions(path, fs::perms::owner_all);
      return path;
    };
    copy("usr/bin/player");
    const std::string running = copy("opt/a/bin/player");
    for (const auto& [file, text] : c.Entries) {
      std::string written = text;
      for (size_t at; (at = written.find('@')) != std::string::npos;) written.replace(at, 1, dir.Path().string());
      dir.Write(file, written);
    }
    EXPECT_EQ(GetExecutableDescription(running), c.Expected);
  }
}

TEST_F(FileIdentityTest, NewEntriesAndChangedFoldersAreSeen) {
  const std::string program = Program("opt/late");
  EXPECT_EQ(GetExecutableDescription(program), "");
  Entry("sys2/applications/late.desktop", App("Late App", program));
  EXPECT_EQ(GetExecutableDescription(program), "Late App");
  Entry("sys1/applications/early.desktop", App("Earlier App", program));
  EXPECT_EQ(GetExecutableDescription(program), "Earlier App");
  fs::remove(Dir / "sys1/applications/early.desktop");
  EXPECT_EQ(GetExecutableDescription(program), "Late App");
  Env.Set("XDG_DATA_DIRS", Dir / "sys1");
  EXPECT_EQ(GetExecutableDescription(program), "");
}

// Folders linking to themselves or to a folder above them would make every
// level of the scan branch again; each folder is scanned once.
TEST_F(FileIdentityTest, LinkLoopsInTheDataFoldersAreScannedOnce) {
  const std::string program = Program("opt/looped");
  Entry("sys1/applications/vendor/looped.desktop", App("Looped App", program));
  Entry("sys1/applications/top.desktop", App("Top App", Program("opt/top")));
  for (const char* link : {"loop-a", "loop-b", "loop-c"})
    fs::create_directory_symlink(".", Dir / ("sys1/applications/" + std::string(link)));
  fs::create_directory_symlink("..", Dir / "sys1/applications/vendor/up");
  const uint64_t builds = ApplicationIndexBuilds();
  const auto start = TClock::now();
  EXPECT_EQ(GetExecutableDescription(program), "Looped App");
  EXPECT_LT(Milliseconds(TClock::now() - start), 500.0);
  EXPECT_EQ(GetExecutableDescription(Dir / "opt/top"), "Top App");
  EXPECT_EQ(ApplicationIndexBuilds(), builds + 1);
}

// A folder changed within the last moments may change again without its time
// changing, on file systems that keep coarse times, so the index built from it
// is checked once more a little later. A time far from now, in the past or in
// the future (a clock that was wrong when the folder was written), is
// trusted: such a folder must not make every lookup scan again.
TEST_F(FileIdentityTest, FoldersAreScannedAgainOnlyWhenTheyChange) {
  const std::string program = Program("opt/dated");
  Entry("sys1/applications/dated.desktop", App("Dated App", program));
  const struct {
    const char* Label;
    std::chrono::seconds Offset;
  } dated[] = {{"an hour ahead", 1h}, {"an hour ago", -1h}, {"a day ahead", 24h}};
  for (const auto& c : dated) {
    fs::last_write_time(Dir / "sys1/applications", fs::file_time_type::clock::now() + c.Offset);
    const uint64_t builds = ApplicationIndexBuilds();
    EXPECT_EQ(GetExecutableDescription(program), "Dated App") << c.Label;
    EXPECT_EQ(ApplicationIndexBuilds(), builds + 1) << c.Label << ": the folder's time changed";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetExecutableDescription(program), "Dated App") << c.Label;
    EXPECT_EQ(ApplicationIndexBuilds(), builds + 1) << c.Label << ": nothing changed since";
  }

  // Changed just now: scanned on the change, not at every lookup after it,
  // and once more when the change is no longer recent.
  Entry("sys1/applications/recent.desktop", App("Recent App", Program("opt/recent")));
  const uint64_t builds = ApplicationIndexBuilds();
  EXPECT_EQ(GetExecutableDescription(Dir / "opt/recent"), "Recent App");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetExecutableDescription(program), "Dated App");
  EXPECT_EQ(ApplicationIndexBuilds(), builds + 1);
  std::this_thread::sleep_for(2100ms);
  EXPECT_EQ(GetExecutableDescription(program), "Dated App");
  EXPECT_EQ(GetExecutableDescription(program), "Dated App");
  EXPECT_EQ(ApplicationIndexBuilds(), builds + 2);
}

// The icon tests use a theme of their own and the fallback theme, both in
// the test's data folders, and the user's theme named in the toolkit settings.
class IconTest : public FileIdentityTest {
 protected:
  void SetUp() override {
    FileIdentityTest::SetUp();
    Dir.Write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Test Theme\n");
    Dir.Write("sys1/icons/Test Theme/index.theme",
              "[Icon Theme]\nName=Test\nInherits=hicolor\nDirectories=32x32/apps\n\n"
              "[32x32/apps]\nSize=32\nType=Fixed\n");
    Dir.Write("sys2/icons/hicolor/index.theme",
              "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,32x32/apps,48x48/apps,scalable/apps\n\n"
              "[16x16/apps]\nSize=16\nType=Fixed\n\n[32x32/apps]\nSize=32\nType=Fixed\n\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n\n"
              "[scalable/apps]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n");
  }

  // An executable whose entry names Icon.
  std::string WithIcon(const std::string& Name, const std::string& Icon) {
    const std::string program = Program("opt/" + Name);
    Entry("sys1/applications/" + Name + ".desktop", App(Name, program, "Icon=" + Icon + "\n"));
    return program;
  }
};

TEST_F(IconTest, IconsResolveThroughTheThemesAndLoadWithAlpha) {
  // Half-transparent red, at a size the test asks to shrink.
  Dir.Write("sys2/icons/hicolor/48x48/apps/red.png", SolidPng(48, 0xFF000080));
  Dir.Write("sys2/icons/hicolor/16x16/apps/red.png", SolidPng(16, 0x00FF00FF));
  // Only small: kept at its size; top half opaque blue, bottom clear.
  Dir.Write("sys2/icons/hicolor/16x16/apps/small.png",
            MakePng(16, 16, [](int, int y) { return y < 8 ? 0x0000FFFFu : 0u; }));
  // The user's theme wins over the fallback theme.
  Dir.Write("sys1/icons/Test Theme/32x32/apps/themed.png", SolidPng(32, 0x00FF00FF));
  Dir.Write("sys2/icons/hicolor/32x32/apps/themed.png", SolidPng(32, 0xFF0000FF));
  Dir.Write("sys2/icons/hicolor/scalable/apps/vector.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
            "<rect width=\"16\" height=\"16\" fill=\"#00ff00\"/></svg>");
  Dir.Write("sys1/pixmaps/pix.xpm",
            "/* XPM */\nstatic char *pix[] = {\n\"4 4 2 1\",\n\"  c None\",\n\". c #0000FF\",\n"
            "\"....\",\n\"....\",\n\"    \",\n\"    \"};\n");
  const std::string absolute = Dir.Write("images/absolute.png", SolidPng(8, 0xFFFFFFFF));
  // A theme's folders spread over two data folders, its index in only one.
  Dir.Write("user/icons/hicolor/32x32/apps/spread.png", SolidPng(32, 0x0000FFFF));

  const struct {
    const char* Label;
    std::string Icon;
    int Size;
    int Width;
    std::vector<std::tuple<int, int, uint32_t>> Pixels;  // x, y, premultiplied ARGB
  } cases[] = {
      {"nearest larger size, shrunk", "red", 32, 32, {{0, 0, 0x80800000u}, {31, 31, 0x80800000u}}},
      {"exact size", "red", 16, 16, {{5, 5, 0xFF00FF00u}}},
      {"smaller image kept", "small", 32, 16, {{0, 0, 0xFF0000FFu}, {15, 15, 0u}}},
      {"user's theme first", "themed", 32, 32, {{3, 3, 0xFF00FF00u}}},
      {"vector image drawn at size", "vector", 24, 24, {{12, 12, 0xFF00FF00u}}},
      {"name with extension", "red.png", 48, 48, {{0, 0, 0x80800000u}}},
      {"pixmap folder", "pix", 32, 4, {{0, 0, 0xFF0000FFu}, {3, 3, 0u}}},
      {"absolute path", absolute, 32, 8, {{7, 7, 0xFFFFFFFFu}}},
      {"theme spread over two data folders", "spread", 32, 32, {{3, 3, 0xFF0000FFu}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TRawImage icon;
    ASSERT_TRUE(GetExecutableIcon(WithIcon("app-" + std::to_string(&c - cases), c.Icon), c.Size, icon));
    EXPECT_EQ(icon.Width, c.Width);
    EXPECT_EQ(icon.Height, c.Width);
    ASSERT_EQ(icon.Pixels.size(), static_cast<size_t>(icon.Width * icon.Height));
    for (const auto& [x, y, argb] : c.Pixels) EXPECT_EQ(icon.Pixel(x, y), argb) << x << "," << y;
  }
}

TEST_F(IconTest, MissingOrBrokenIconsGiveNothing) {
  const std::string png = SolidPng(48, 0xFF0000FF);
  Dir.Write("sys2/icons/hicolor/48x48/apps/garbage.png", "this is not an image at all");
  Dir.Write("sys2/icons/hicolor/48x48/apps/truncated.png", png.substr(0, png.size() / 2));
  Dir.Write("sys2/icons/hicolor/48x48/apps/wrong-header.png", "\x89PNG\r\n\x1a\n" + std::string(40, '\xff'));
  // Text at a size the system's SVG library cannot lay out makes it abort
  // the process drawing it (drawn at its own size, as here at 32).
  Dir.Write("sys2/icons/hicolor/scalable/apps/hostile.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
            "<text x=\"0\" y=\"10\" font-size=\"1e9\">Ab</text></svg>");
  const std::string noIcon = Program("opt/no-icon");
  Entry("sys1/applications/no-icon.desktop", App("No Icon", noIcon));

  const struct {
    const char* Label;
    std::string FileName;
  } cases[] = {
      {"not an image", WithIcon("garbage", "garbage")},
      {"cut short", WithIcon("truncated", "truncated")},
      {"damaged header", WithIcon("wrong-header", "wrong-header")},
      {"vector image that ends the drawing process", WithIcon("hostile", "hostile")},
      {"icon not installed", WithIcon("missing", "missing")},
      {"entry without icon", noIcon},
      {"no entry", Program("opt/orphan")},
  };
  for (const auto& c : cases) {
    TRawImage icon;
    icon.Width = 7;
    EXPECT_FALSE(GetExecutableIcon(c.FileName, 32, icon)) << c.Label;
    EXPECT_EQ(icon.Width, 7) << c.Label;
  }
  TRawImage icon;
  EXPECT_FALSE(GetExecutableIcon(noIcon, 0, icon));
}

// What the desktop shows for any executable file stands in for a program
// without an icon of its own, before the caller's own fallback.
class GenericIconTest;
struct TGenericIconCase {
  const char* Name;
  std::function<std::string(GenericIconTest&)> Program;  // sets up the row, gives the file looked up
  bool Found;
  uint32_t Pixel;  // premultiplied ARGB at (0, 0)
};

class GenericIconTest : public IconTest, public ::testing::WithParamInterface<TGenericIconCase> {
 public:
  using FileIdentityTest::Dir;
  using FileIdentityTest::Entry;
  using FileIdentityTest::Program;
  using IconTest::WithIcon;

 protected:
  void SetUp() override {
    IconTest::SetUp();
    // The generic icon sits where themes keep the icons of file types.
    Dir.Write("sys1/icons/Test Theme/index.theme",
              "[Icon Theme]\nName=Test\nInherits=hicolor\nDirectories=32x32/apps,32x32/mimetypes\n\n"
              "[32x32/apps]\nSize=32\nType=Fixed\n\n[32x32/mimetypes]\nSize=32\nType=Fixed\n");
    Dir.Write("sys1/icons/Test Theme/32x32/mimetypes/application-x-executable.png", SolidPng(32, 0x0000FFFF));
  }
};

const TGenericIconCase GenericIconCases[] = {
    {"NoEntry", [](GenericIconTest& T) { return T.Program("opt/orphan"); }, true, 0xFF0000FFu},
    {"EntryWithoutIcon",
     [](GenericIconTest& T) {
       const std::string program = T.Program("opt/no-icon");
       T.Entry("sys1/applications/no-icon.desktop", "[Desktop Entry]\nType=Application\nName=No Icon\nExec=" +
                                                        program + "\n");
       return program;
     },
     true, 0xFF0000FFu},
    {"EntrysIconNotInstalled", [](GenericIconTest& T) { return T.WithIcon("missing", "missing"); }, true,
     0xFF0000FFu},
    {"EntrysIconBroken",
     [](GenericIconTest& T) {
       T.Dir.Write("sys2/icons/hicolor/32x32/apps/broken.png", "not an image");
       return T.WithIcon("broken", "broken");
     },
     true, 0xFF0000FFu},
    {"ItsOwnIconFirst",
     [](GenericIconTest& T) {
       T.Dir.Write("sys2/icons/hicolor/32x32/apps/own.png", SolidPng(32, 0x00FF00FF));
       return T.WithIcon("own", "own");
     },
     true, 0xFF00FF00u},
    {"NoSuchFile", [](GenericIconTest& T) { return T.Dir / "opt/never-installed"; }, false, 0},
    {"AFolder",
     [](GenericIconTest& T) {
       T.Dir.Write("opt/folder/inside", "");
       return T.Dir / "opt/folder";
     },
     false, 0},
};

TEST_P(GenericIconTest, WithoutAnIconOfItsOwnTheThemesGenericExecutableIconStandsIn) {
  const TGenericIconCase& c = GetParam();
  const std::string program = c.Program(*this);
  TRawImage icon;
  icon.Width = 7;
  ASSERT_EQ(GetExecutableIcon(program, 32, icon), c.Found);
  if (c.Found)
    EXPECT_EQ(icon.Pixel(0, 0), c.Pixel);
  else
    EXPECT_EQ(icon.Width, 7) << "untouched";
}

INSTANTIATE_TEST_SUITE_P(Programs, GenericIconTest, ::testing::ValuesIn(GenericIconCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A file of a hundred bytes may declare an image of billions of pixels; it
// is refused before the image library sets aside memory for them, quickly,
// and not decoded again at the next lookup.
TEST_F(IconTest, ImagesDeclaringHugeSizesAreRefusedAtOnce) {
  Dir.Write("sys2/icons/hicolor/48x48/apps/fine.png", SolidPng(48, 0xFF0000FF));
  TRawImage icon;
  ASSERT_TRUE(GetExecutableIcon(WithIcon("fine", "fine"), 32, icon)) << "the image loaders are ready";

  const struct {
    const char* Label;
    uint32_t Width, Height;
  } cases[] = {{"square", 20000, 20000}, {"wide", 1000000, 400}, {"tall", 300, 1000000}};
  for (const auto& c : cases) {
    // A header that claims the size, and an empty picture after it.
    pictest::TBytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    pictest::PngChunk(file, "IHDR", pictest::PngHeader(c.Width, c.Height, 8, 6));
    pictest::PngChunk(file, "IDAT", pictest::StoredZlib({}));
    pictest::PngChunk(file, "IEND", {});
    const std::string png = AsText(file);
    const std::string name = std::string("huge-") + c.Label;
    Dir.Write("sys2/icons/hicolor/48x48/apps/" + name + ".png", png);
    const std::string program = WithIcon(name, name);
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto start = TClock::now();
      EXPECT_FALSE(GetExecutableIcon(program, 32, icon)) << c.Label;
      EXPECT_LT(Milliseconds(TClock::now() - start), 250.0) << c.Label << " " << attempt;
    }
  }
}

// A failure is remembered only while the file stays as it is.
TEST_F(IconTest, ABrokenIconIsLoadedOnceRepaired) {
  const std::string program = WithIcon("repaired", "repaired");
  const std::string path = Dir.Write("sys2/icons/hicolor/48x48/apps/repaired.png", "not an image yet");
  TRawImage icon;
  EXPECT_FALSE(GetExecutableIcon(program, 48, icon));
  EXPECT_FALSE(GetExecutableIcon(program, 48, icon));
  Dir.Write("sys2/icons/hicolor/48x48/apps/repaired.png", SolidPng(48, 0x0000FFFF));
  ASSERT_TRUE(GetExecutableIcon(program, 48, icon));
  EXPECT_EQ(icon.Pixel(10, 10), 0xFF0000FFu);
}

// Sizes in a theme file are whatever its author wrote; numbers at the edges
// of the integer range must neither overflow the size arithmetic nor hide
// the theme's sensible folders.
TEST_F(IconTest, ExtremeSizesInAThemeFileAreHarmless) {
  Dir.Write("sys1/icons/Test Theme/index.theme",
            "[Icon Theme]\nName=Test\nInherits=hicolor\n"
            "Directories=huge,negative,wide,threshold,scaled,32x32/apps\n\n"
            "[huge]\nSize=2147483647\nType=Threshold\nThreshold=2\n\n"
            "[negative]\nSize=-2147483648\nType=Fixed\n\n"
            "[wide]\nSize=32\nType=Scalable\nMinSize=-2147483648\nMaxSize=2147483647\n\n"
            "[threshold]\nSize=40\nType=Threshold\nThreshold=-2147483648\n\n"
            "[scaled]\nSize=99999999999999999999\nType=Threshold\nThreshold=99999999999999999999\n\n"
            "[32x32/apps]\nSize=32\nType=Fixed\n");
  Dir.Write("sys1/icons/Test Theme/32x32/apps/sane.png", SolidPng(32, 0x00FF00FF));
  Dir.Write("sys1/icons/Test Theme/huge/big.png", SolidPng(16, 0xFF0000FF));
  for (int size : {1, 16, 32, 4096, 2147483647}) {
    TRawImage icon;
    ASSERT_TRUE(GetExecutableIcon(WithIcon("sane-" + std::to_string(size), "sane"), size, icon)) << size;
    EXPECT_EQ(icon.Pixel(0, 0), 0xFF00FF00u) << size;
    EXPECT_TRUE(GetExecutableIcon(WithIcon("big-" + std::to_string(size), "big"), size, icon)) << size;
  }
}

}  // namespace
