// The backdrop material on the headless host, over a screen in memory: when
// the shared desktop images are rebuilt (a fake wallpaper file whose size
// changes, a manual clock for the screenshot's age), and what the control
// paints (the part of the image behind it, tinted; its plain colour while
// an image is built or when there is none).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/os/DesktopPlaces.h"
#include "platform/os/ScreenCapture.h"
#include "platform/os/memory/MemoryScreenCapture.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/window/BlurImages.h"
#include "toolkit/window/BlurMaterial.h"
#include "toolkit/window/ShellFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The desktop's background in memory: red and green follow the position,
// so that the part shown tells where it was taken from; blue is a fine
// checker board, which a blur turns into an even middle.
uint32_t WallpaperAt(int X, int Y) {
  const uint32_t blue = ((X / 4 + Y / 4) % 2) ? 0xC0 : 0x40;
  return 0xFF000000u | static_cast<uint32_t>(X % 256) << 16 | static_cast<uint32_t>(Y % 256) << 8 | blue;
}

class BlurMaterialTest : public ThemedUITest {
 public:  // the steps of the table below act on the fixture
  void SetUp() override {
    ThemedUITest::SetUp();
    Application().SetClock(&Clock);
    BlurImages().Clear();
    Screen = std::make_shared<TMemoryScreenCapture>();
    Screen->MonitorRects = {TRect{0, 0, 640, 480}};
    TRawImage background;
    background.Width = 640;
    background.Height = 480;
    background.Pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) background.Pixels[y * 640 + x] = WallpaperAt(x, y);
    Screen->Background = background;
    Screen->Screen = background;
    SetScreenCapture(Screen);
    // The wallpaper file the desktop names, and the folder the settings
    // registry gives for application data.
    Dir = fs::temp_directory_path() / ("blur-material-" + std::to_string(::getpid()));
    fs::create_directories(Dir / "config");
    Wallpaper = Dir / "wallpaper.png";
    WriteWallpaper(100);
    RegistryStore()->SetSessionValue(ShellFolders, "AppData", TRegValue::Text((Dir / "config").string()));
    const TDesktopPlaces places{Dir.string(), "tester", Wallpaper.string()};
    SetDesktopPlacesSource([places] { return places; });
  }
  void TearDown() override {
    BlurImages().Clear();
    SetDesktopPlacesSource(nullptr);
    SetScreenCapture(nullptr);
    ThemedUITest::TearDown();
    Application().SetClock(nullptr);
    fs::remove_all(Dir);
  }
  void WriteWallpaper(size_t Bytes) { std::ofstream(Wallpaper, std::ios::binary) << std::string(Bytes, 'x'); }
  // A material on a shown form at (20, 30) of the form's client area.
  FXBlurMaterial* Material(FXBlurVersion Version) {
    Form = MakeForm(300, 200);
    auto* material = new FXBlurMaterial(Form);
    material->SetBounds(20, 30, 100, 80);
    material->SetVersion(Version);
    material->SetParent(Form);
    ThemedUITest::Show(Form);
    return material;
  }
  // Pumps until the shared images are in.
  void Built() { BlurImages().WaitForBuilds(); }

  TManualClock Clock{1000000};
  std::shared_ptr<TMemoryScreenCapture> Screen;
  fs::path Dir, Wallpaper;
  TForm* Form = nullptr;
};

TEST_F(BlurMaterialTest, TheWallpaperCacheIsTheDesktopsWallpaperFile) {
  EXPECT_EQ(GetWallpaperSize(), 100);
  WriteWallpaper(123);
  EXPECT_EQ(GetWallpaperSize(), 123);
  fs::remove(Wallpaper);
  EXPECT_EQ(GetWallpaperSize(), -1);
  EXPECT_EQ(GetWallpaperPath(999, true).substr(0, (Dir / "config").string().size()), (Dir / "config").string());
}

TEST_F(BlurMaterialTest, ImagesAreRebuiltOnlyWhenTheRulesSaySo) {
  struct Step {
    const char* Name;
    std::function<void(BlurMaterialTest&, FXBlurMaterial&)> Before;
    bool Rebuilds;
  };
  struct Row {
    const char* Name;
    FXBlurVersion Version;
    std::vector<Step> Steps;
  };
  auto sync = [](BlurMaterialTest&, FXBlurMaterial& M) { M.SyncroniseImage(); };
  const Row rows[] = {
      {"the wallpaper",
       FXBlurVersion::WallpaperBlurred,
       {
           {"first synchronisation: built", sync, true},
           {"no change: kept", sync, false},
           {"the file grew: rebuilt", [](BlurMaterialTest& T, FXBlurMaterial& M) { T.WriteWallpaper(150); M.SyncroniseImage(); }, true},
           {"the file went: rebuilt", [](BlurMaterialTest& T, FXBlurMaterial& M) { fs::remove(T.Wallpaper); M.SyncroniseImage(); }, true},
           {"still gone: kept", sync, false},
           {"a theme update: rebuilt", [](BlurMaterialTest&, FXBlurMaterial& M) { M.UpdateTheme(false); }, true},
           {"a theme update while reading: kept",
            [](BlurMaterialTest&, FXBlurMaterial& M) {
              M.IncludeState(TComponentStateFlag::csReading);
              M.UpdateTheme(false);
              M.ExcludeState(TComponentStateFlag::csReading);
            },
            false},
       }},
      {"the plain wallpaper shares the blurred one's rules",
       FXBlurVersion::Wallpaper,
       {{"first: built", sync, true}, {"no change: kept", sync, false}}},
      {"the screenshot",
       FXBlurVersion::Screenshot,
       {
           {"first synchronisation: built", sync, true},
           {"a second later: kept", [](BlurMaterialTest& T, FXBlurMaterial& M) { T.Clock.Advance(1999); M.SyncroniseImage(); }, false},
           {"two seconds after the build: rebuilt", [](BlurMaterialTest& T, FXBlurMaterial& M) { T.Clock.Advance(1); M.SyncroniseImage(); }, true},
       }},
      {"no image", FXBlurVersion::None, {{"never built", sync, false}, {"not by a theme update either", [](BlurMaterialTest&, FXBlurMaterial& M) { M.UpdateTheme(false); }, false}}},
  };
  for (const Row& row : rows) {
    TearDown();
    SetUp();
    FXBlurMaterial* material = Material(row.Version);
    Built();
    for (const Step& step : row.Steps) {
      const int before = Screen->Captures;
      step.Before(*this, *material);
      Built();
      EXPECT_EQ(Screen->Captures > before, step.Rebuilds) << row.Name << ": " << step.Name;
    }
  }
}

TEST_F(BlurMaterialTest, TheControlShowsThePartOfTheImageBehindIt) {
  FXBlurMaterial* material = Material(FXBlurVersion::Wallpaper);
  material->SetEnableTinting(false);
  material->SyncroniseImage();
  Built();
  Application().ProcessMessages();
  const TPoint at = material->ClientToScreen({0, 0});
  for (const TPoint p : {TPoint{0, 0}, TPoint{50, 40}, TPoint{99, 79}}) {
    const uint32_t expected = WallpaperAt(at.X + p.X, at.Y + p.Y);
    EXPECT_TRUE(Near(material->Buffer().Pixels(p.X, p.Y), static_cast<TColor>(((expected & 0xFF) << 16) | (expected & 0xFF00) | ((expected >> 16) & 0xFF))))
        << p.X << "," << p.Y;
  }

  // Tinted: the light theme's white over it at alpha 200 of 255.
  material->SetEnableTinting(true);
  const TColor tinted = material->Buffer().Pixels(50, 40);
  EXPECT_GT(GetRValue(tinted), 200);
  EXPECT_GT(GetBValue(tinted), 200);

  // Blurred, the checker board evens out: no pixel keeps its square's blue.
  material->SetEnableTinting(false);
  material->SetVersion(FXBlurVersion::WallpaperBlurred);
  for (const TPoint p : {TPoint{10, 10}, TPoint{51, 42}, TPoint{90, 70}}) {
    const int blue = GetBValue(material->Buffer().Pixels(p.X, p.Y));
    EXPECT_GT(blue, 0x60) << p.X << "," << p.Y;
    EXPECT_LT(blue, 0xA0) << p.X << "," << p.Y;
  }
}

TEST_F(BlurMaterialTest, WithoutAnImageOrWhileOneIsBuiltThePlainColourShows) {
  struct Row {
    const char* Name;
    FXBlurVersion Version;
    bool Building;
    bool DesktopHasBackground;
  };
  const Row rows[] = {
      {"no image for None", FXBlurVersion::None, false, true},
      {"an image being built", FXBlurVersion::WallpaperBlurred, true, true},
      {"a desktop with no background and no wallpaper file", FXBlurVersion::WallpaperBlurred, false, false},
  };
  for (const Row& row : rows) {
    TearDown();
    SetUp();
    if (!row.DesktopHasBackground) {
      Screen->Background.reset();
      fs::remove(Wallpaper);
    }
    FXBlurMaterial* material = Material(row.Version);
    material->SyncroniseImage();
    if (!row.Building) Built();
    int drawnOver = 0;
    material->OnPaintBuffer = [&](TObject*) { ++drawnOver; };
    material->ReDraw();
    EXPECT_EQ(material->Buffer().Pixels(50, 40), static_cast<TColor>(0xFFFFFF)) << row.Name;
    EXPECT_EQ(drawnOver, 1) << row.Name << ": what the owner draws over the material";
    material->OnPaintBuffer = nullptr;
  }
}

// Where the screen cannot be read, a screenshot material shows the blurred
// wallpaper (the desktop's own background, else the wallpaper file), else
// its plain colour; never black, never an error.
TEST_F(BlurMaterialTest, WhereTheScreenCannotBeReadTheScreenshotShowsTheBlurredWallpaper) {
  constexpr uint32_t ScreenBlue = 0xFF2040C0u, DesktopGreen = 0xFF30B040u;
  constexpr TColor FileRed = static_cast<TColor>(0x0000E0);  // TColor is 0x00BBGGRR
  struct Row {
    const char* Name;
    bool Unreadable;
    bool NoMonitor;      // nothing to read at all
    bool DesktopBackground;
    bool WallpaperFile;
    TColor Shown;        // in the middle of the material, untinted
  };
  const TColor blue = static_cast<TColor>(0xC04020), green = static_cast<TColor>(0x40B030);
  const Row rows[] = {
      {"the screen is read: the screenshot", false, false, true, true, blue},
      {"unreadable: the desktop's own background, blurred", true, false, true, true, green},
      {"unreadable, no desktop background: the wallpaper file, blurred", true, false, false, true, FileRed},
      {"unreadable and no wallpaper at all: the plain colour", true, false, false, false, static_cast<TColor>(0xFFFFFF)},
      {"no monitor to read: the plain colour", false, true, false, false, static_cast<TColor>(0xFFFFFF)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TearDown();
    SetUp();
    Screen->Screen.Pixels.assign(Screen->Screen.Pixels.size(), ScreenBlue);
    Screen->Unreadable = row.Unreadable;
    if (row.NoMonitor) Screen->MonitorRects.clear();
    if (row.DesktopBackground)
      Screen->Background->Pixels.assign(Screen->Background->Pixels.size(), DesktopGreen);
    else
      Screen->Background.reset();
    if (row.WallpaperFile) {
      TBitmap red(64, 48, TPixelFormat::pf24bit);
      red.Canvas().Brush().SetColor(FileRed);
      red.Canvas().FillRect(TRect{0, 0, 64, 48});
      TMemoryStream bmp;
      red.SaveToStream(bmp);
      std::ofstream(Wallpaper, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bmp.Bytes().data()), static_cast<std::streamsize>(bmp.Bytes().size()));
    } else {
      fs::remove(Wallpaper);
    }
    FXBlurMaterial* material = Material(FXBlurVersion::Screenshot);
    material->SetEnableTinting(false);
    material->SyncroniseImage();
    Built();
    Application().ProcessMessages();
    EXPECT_TRUE(Near(material->Buffer().Pixels(50, 40), row.Shown))
        << std::hex << material->Buffer().Pixels(50, 40) << " instead of " << row.Shown;
    EXPECT_EQ(BlurImages().ScreenUnreadable(), row.Unreadable || row.NoMonitor);
    // Tinted as usual over whatever shows.
    material->SetEnableTinting(true);
    const TColor tinted = material->Buffer().Pixels(50, 40);
    EXPECT_GT(GetRValue(tinted) + GetGValue(tinted) + GetBValue(tinted), 3 * 150) << "the light tint";
  }
}

// The plain wallpaper is as large as the desktop; it is made only while a
// material shows it, and then at once.
TEST_F(BlurMaterialTest, ThePlainWallpaperIsMadeOnlyForAMaterialThatShowsIt) {
  FXBlurMaterial* material = Material(FXBlurVersion::WallpaperBlurred);
  material->SyncroniseImage();
  Built();
  EXPECT_TRUE(BlurImages().HasImage(FXBlurVersion::WallpaperBlurred));
  EXPECT_FALSE(BlurImages().HasImage(FXBlurVersion::Wallpaper));
  EXPECT_EQ(BlurImages().Image(FXBlurVersion::WallpaperBlurred)->Kept().Width(), 640 / 10) << "kept reduced";
  material->SetVersion(FXBlurVersion::Wallpaper);
  Built();
  ASSERT_TRUE(BlurImages().HasImage(FXBlurVersion::Wallpaper));
  EXPECT_EQ(BlurImages().Image(FXBlurVersion::Wallpaper)->Kept().Width(), 640);
}

// A material's colours are its own: giving one material another's set
// copies the values in, so each frees only its own set, and a later change
// to one leaves the other as it was.
TEST_F(BlurMaterialTest, CustomColorsCopiedFromAnotherMaterialStayItsOwn) {
  FXBlurMaterial* first = Material(FXBlurVersion::None);
  auto* second = new FXBlurMaterial(Form);
  second->SetParent(Form);
  first->CustomColors()->SetEnabled(true);
  first->CustomColors()->SetLightBackGround(0x112233);
  second->SetCustomColors(first->CustomColors());
  EXPECT_NE(second->CustomColors(), first->CustomColors());
  EXPECT_EQ(second->DrawColors().BackGround(), static_cast<TColor>(0x112233)) << "the theme applied again";
  first->CustomColors()->SetLightBackGround(0x445566);
  EXPECT_EQ(second->CustomColors()->LightBackGround(), static_cast<TColor>(0x112233));
  second->SetCustomColors(second->CustomColors());  // onto itself: nothing to copy
  EXPECT_TRUE(second->CustomColors()->Enabled());
  delete second;
  delete first;  // each frees its own set once
}

}  // namespace
