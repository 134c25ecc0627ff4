#include "toolkit/window/BlurImages.h"

#include <exception>
#include <system_error>

#include "platform/core/Application.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/os/DesktopPlaces.h"
#include "platform/os/ScreenCapture.h"
#include "toolkit/window/BitmapEffects.h"
#include "toolkit/window/ShellFolders.h"

struct FXBlurImages::TResult {
  bool Wallpaper = false;  // else the screenshot
  int32_t WallpaperSize = -1;
  std::shared_ptr<TBitmap> Blurred;
  std::shared_ptr<TBitmap> Plain;
};

namespace {

// A 24-bit bitmap of a capture (opaque pixels); nullptr for an empty one.
std::shared_ptr<TBitmap> ToBitmap(const TRawImage& Image) {
  if (Image.Empty()) return nullptr;
  auto bitmap = std::make_shared<TBitmap>(Image.Width, Image.Height, TPixelFormat::pf24bit);
  for (int y = 0; y < Image.Height; ++y) {
    uint8_t* row = bitmap->ScanLine(y);
    const uint32_t* in = Image.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Image.Width);
    for (int x = 0; x < Image.Width; ++x) {
      row[3 * x] = static_cast<uint8_t>(in[x]);
      row[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
  return bitmap;
}

// The wallpaper file stretched over the virtual desktop, as a desktop that
// draws its background in no window of its own shows it; nullptr when the
// file cannot be read.
std::shared_ptr<TBitmap> WallpaperFromFile(const std::string& File, TRect Desktop) {
  if (File.empty() || Desktop.IsEmpty()) return nullptr;
  try {
    TPicture picture;
    picture.LoadFromFile(File);
    if (!picture.Graphic() || picture.Width() <= 0 || picture.Height() <= 0) return nullptr;
    auto bitmap = std::make_shared<TBitmap>(Desktop.Width(), Desktop.Height(), TPixelFormat::pf24bit);
    bitmap->Canvas().StretchDraw({0, 0, Desktop.Width(), Desktop.Height()}, *picture.Graphic());
    return bitmap;
  } catch (const std::exception&) {
    // A missing or broken file shows as no wallpaper.
    return nullptr;
  }
}

}  // namespace

FXBlurImages::FXBlurImages() : FSelf(std::make_shared<FXBlurImages*>(this)) {}

FXBlurImages::~FXBlurImages() {
  *FSelf = nullptr;
  Join();
}

std::shared_ptr<TBitmap> FXBlurImages::Image(FXBlurVersion Version) const {
  switch (Version) {
    case FXBlurVersion::WallpaperBlurred: return FBlurredWallpaper;
    case FXBlurVersion::Wallpaper: return FPlainWallpaper;
    case FXBlurVersion::Screenshot: return FBlurredScreenshot;
    case FXBlurVersion::None: break;
  }
  return nullptr;
}

void FXBlurImages::BuildWallpaperImages() {
  if (FImageBuilding) return;
  // The capture reads through the window system's connection, which
  // belongs to the main thread; the desktop's own background first.
  auto captured = std::make_shared<TRawImage>();
  const bool fromDesktop = CaptureDesktopBackground(*captured);
  const std::string file = fromDesktop ? std::string() : DesktopPlaces().WallpaperFile;
  const TRect desktop = VirtualDesktopRect();
  Start(
      [captured, fromDesktop, file, desktop](TResult& Result) {
        std::shared_ptr<TBitmap> image = fromDesktop ? ToBitmap(*captured) : WallpaperFromFile(file, desktop);
        if (!image) return;
        Result.Plain = std::make_shared<TBitmap>();
        Result.Plain->Assign(image.get());
        FastBlur(*image, 10, false, 8);
        Result.Blurred = std::move(image);
      },
      GetWallpaperSize(), true);
}

void FXBlurImages::BuildScreenshotImage() {
  if (FImageBuilding) return;
  auto captured = std::make_shared<TRawImage>();
  CaptureScreen(-2, *captured);
  Start(
      [captured](TResult& Result) {
        std::shared_ptr<TBitmap> image = ToBitmap(*captured);
        if (!image) return;
        FastBlur(*image, 8, false, 3);
        Result.Blurred = std::move(image);
      },
      FWallpaperSize, false);
}

void FXBlurImages::Start(std::function<void(TResult&)> Work, int32_t WallpaperSize, bool Wallpaper) {
  Join();
  FImageBuilding = true;
  auto result = std::make_shared<TResult>();
  result->Wallpaper = Wallpaper;
  result->WallpaperSize = WallpaperSize;
  auto build = [this, work = std::move(Work), result] {
    try {
      work(*result);
    } catch (...) {
      // An image that cannot be built is an empty one: the backdrop shows
      // its plain colour.
      result->Blurred.reset();
      result->Plain.reset();
    }
    std::lock_guard lock(FLock);
    FDone = std::make_unique<TResult>(std::move(*result));
  };
  std::weak_ptr<FXBlurImages*> self = FSelf;
  try {
    FWorker = std::thread([build, self] {
      build();
      Application().Post([self] {
        if (auto alive = self.lock(); alive && *alive) (*alive)->TakeResult();
      });
    });
  } catch (const std::system_error&) {
    // No thread to be had: built here, as the window waits for it.
    build();
    TakeResult();
  }
}

void FXBlurImages::TakeResult() {
  std::unique_ptr<TResult> done;
  {
    std::lock_guard lock(FLock);
    done = std::move(FDone);
  }
  if (!done) return;
  // A new image replaces the previous one of its kind.
  if (done->Wallpaper) {
    FBlurredWallpaper = std::move(done->Blurred);
    FPlainWallpaper = std::move(done->Plain);
    FWallpaperSize = done->WallpaperSize;
  } else {
    FBlurredScreenshot = std::move(done->Blurred);
  }
  FLastImageBuild = Application().Clock().Now();
  FImageBuilding = false;
  if (OnImagesChanged) OnImagesChanged();
}

void FXBlurImages::Join() {
  if (FWorker.joinable()) FWorker.join();
}

void FXBlurImages::WaitForBuilds() {
  Join();
  TakeResult();
}

void FXBlurImages::Clear() {
  Join();
  {
    std::lock_guard lock(FLock);
    FDone.reset();
  }
  FBlurredWallpaper.reset();
  FPlainWallpaper.reset();
  FBlurredScreenshot.reset();
  FImageBuilding = false;
  FWallpaperSize = 0;
  FLastImageBuild = -1;
}

FXBlurImages& BlurImages() {
  static FXBlurImages images;
  return images;
}
