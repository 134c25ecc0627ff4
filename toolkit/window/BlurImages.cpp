#include "toolkit/window/BlurImages.h"

#include <cstring>
#include <exception>
#include <system_error>

#include "platform/core/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/os/DesktopPlaces.h"
#include "platform/os/ScreenCapture.h"
#include "toolkit/window/BandReduction.h"
#include "toolkit/window/BitmapEffects.h"
#include "toolkit/window/ShellFolders.h"

struct FXBlurImages::TResult {
  // The wallpaper images were built (with the file size they were built for).
  bool Wallpaper = false;
  int32_t WallpaperSize = -1;
  std::shared_ptr<FXDesktopImage> BlurredWallpaper;
  std::shared_ptr<FXDesktopImage> PlainWallpaper;
  // A screenshot was taken: its blurred image, nullptr when the screen
  // could not be read.
  bool Screenshot = false;
  std::shared_ptr<FXDesktopImage> BlurredScreenshot;
};

namespace {

// How each image is blurred: its reduction and the blur of the reduced copy.
constexpr int WallpaperDownscale = 10;
constexpr double WallpaperRadius = 8;
constexpr int ScreenshotDownscale = 8;
constexpr double ScreenshotRadius = 3;

// Rows of a capture into a band (32 bits, alpha ignored): the capture's
// opaque pixels are already laid out as the band keeps them.
void CopyRows(const TRawImage& Image, int Top, TBitmap& Band) {
  const size_t bytes = static_cast<size_t>(Band.Width()) * 4;
  for (int y = 0; y < Band.Height(); ++y)
    std::memcpy(Band.ScanLine(y), Image.Pixels.data() + static_cast<size_t>(Top + y) * static_cast<size_t>(Image.Width),
                bytes);
}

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

// The wallpaper file's picture; nullptr when it cannot be read.
std::shared_ptr<TPicture> LoadWallpaper(const std::string& File) {
  if (File.empty()) return nullptr;
  try {
    auto picture = std::make_shared<TPicture>();
    picture->LoadFromFile(File);
    if (!picture->Graphic() || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
    return picture;
  } catch (const std::exception&) {
    // A missing or broken file shows as no wallpaper.
    return nullptr;
  }
}

// Rows of the wallpaper picture stretched over a Width x Height desktop, as
// a desktop that draws its background in no window of its own shows it.
TBandReader PictureRows(std::shared_ptr<TPicture> Picture, int Width, int Height) {
  return [Picture, Width, Height](int Top, int, TBitmap& Band) {
    // A band reused from the rows before starts black, as a new bitmap
    // does, under a picture with transparent parts.
    Band.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Band.Canvas().Brush().SetColor(clBlack);
    Band.Canvas().FillRect(TRect{0, 0, Band.Width(), Band.Height()});
    Band.Canvas().StretchDraw(TRect{0, -Top, Width, Height - Top}, *Picture->Graphic());
    return true;
  };
}

// The blurred image of a Width x Height image read by Read: reduced band
// by band, blurred at the reduced size, kept so. nullptr when it cannot be
// read.
std::shared_ptr<FXDesktopImage> BlurReduced(int Width, int Height, int Downscale, double Radius,
                                            const TBandReader& Read) {
  if (Width <= 0 || Height <= 0) return nullptr;
  const TSize size = FastBlurReducedSize(Width, Height, Downscale);
  auto reduced = std::make_shared<TBitmap>(size.cx, size.cy, TPixelFormat::pf24bit);
  if (!ReduceByBands(Width, Height, *reduced, Read)) return nullptr;
  GaussianBlur(*reduced, Radius);
  return FXDesktopImage::Reduced(std::move(reduced), Width, Height);
}

}  // namespace

FXBlurImages::FXBlurImages() : FSelf(std::make_shared<FXBlurImages*>(this)) {}

FXBlurImages::~FXBlurImages() {
  *FSelf = nullptr;
  Join();
}

std::shared_ptr<FXDesktopImage> FXBlurImages::Image(FXBlurVersion Version) const {
  switch (Version) {
    case FXBlurVersion::WallpaperBlurred: return FBlurredWallpaper;
    case FXBlurVersion::Wallpaper: return FPlainWallpaper;
    case FXBlurVersion::Screenshot: return FScreenUnreadable ? FBlurredWallpaper : FBlurredScreenshot;
    case FXBlurVersion::None: break;
  }
  return nullptr;
}

std::function<void(FXBlurImages::TResult&)> FXBlurImages::WallpaperWork(bool Plain) {
  // The capture reads through the window system's connection, which
  // belongs to the main thread; the desktop's own background first.
  auto captured = std::make_shared<TRawImage>();
  const bool fromDesktop = CaptureDesktopBackground(*captured);
  const std::string file = fromDesktop ? std::string() : DesktopPlaces().WallpaperFile;
  const TRect desktop = VirtualDesktopRect();
  const int32_t size = GetWallpaperSize();
  return [captured, fromDesktop, file, desktop, size, Plain](TResult& Result) {
    Result.Wallpaper = true;
    Result.WallpaperSize = size;
    if (fromDesktop) {
      const TRawImage& image = *captured;
      Result.BlurredWallpaper =
          BlurReduced(image.Width, image.Height, WallpaperDownscale, WallpaperRadius,
                      [&image](int Top, int, TBitmap& Band) { CopyRows(image, Top, Band); return true; });
      if (Plain && Result.BlurredWallpaper) Result.PlainWallpaper = FXDesktopImage::FullSize(ToBitmap(image));
      return;
    }
    const std::shared_ptr<TPicture> picture = LoadWallpaper(file);
    if (!picture || desktop.IsEmpty()) return;
    const TBandReader rows = PictureRows(picture, desktop.Width(), desktop.Height());
    Result.BlurredWallpaper =
        BlurReduced(desktop.Width(), desktop.Height(), WallpaperDownscale, WallpaperRadius, rows);
    if (Plain && Result.BlurredWallpaper) {
      auto plain = std::make_shared<TBitmap>(desktop.Width(), desktop.Height(), TPixelFormat::pf24bit);
      plain->Canvas().StretchDraw(TRect{0, 0, desktop.Width(), desktop.Height()}, *picture->Graphic());
      Result.PlainWallpaper = FXDesktopImage::FullSize(std::move(plain));
    }
  };
}

void FXBlurImages::BuildWallpaperImages(bool Plain) {
  if (FImageBuilding) return;
  Start(WallpaperWork(Plain));
}

void FXBlurImages::BuildScreenshotImage() {
  if (FImageBuilding) return;
  // Read here, a band at a time, straight into the reduced copy: the whole
  // screen is never held. Only the blur is left to the worker.
  const TRect area = ScreenCaptureRect(-2);
  auto reduced = std::make_shared<TBitmap>();
  bool read = false;
  if (!area.IsEmpty()) {
    const TSize size = FastBlurReducedSize(area.Width(), area.Height(), ScreenshotDownscale);
    reduced->SetPixelFormat(TPixelFormat::pf24bit);
    reduced->SetSize(size.cx, size.cy);
    TRawImage rows;
    const TScreenReader screen = OpenScreenReader();
    read = ReduceByBands(area.Width(), area.Height(), *reduced, [&](int Top, int Bottom, TBitmap& Band) {
      if (!screen(TRect{area.Left, area.Top + Top, area.Right, area.Top + Bottom}, rows) ||
          rows.Width != Band.Width() || rows.Height != Band.Height())
        return false;
      CopyRows(rows, 0, Band);
      return true;
    });
  }
  // A screen that cannot be read shows the blurred wallpaper instead,
  // built now when there is none yet.
  std::function<void(TResult&)> wallpaper;
  if (!read && !FBlurredWallpaper) wallpaper = WallpaperWork(false);
  const int width = area.Width(), height = area.Height();
  Start([reduced, read, width, height, wallpaper](TResult& Result) {
    Result.Screenshot = true;
    if (read) {
      GaussianBlur(*reduced, ScreenshotRadius);
      Result.BlurredScreenshot = FXDesktopImage::Reduced(reduced, width, height);
    } else if (wallpaper) {
      wallpaper(Result);
    }
  });
}

void FXBlurImages::Start(std::function<void(TResult&)> Work) {
  Join();
  FImageBuilding = true;
  auto result = std::make_shared<TResult>();
  auto build = [this, work = std::move(Work), result] {
    try {
      work(*result);
    } catch (...) {
      // An image that cannot be built is an empty one: the backdrop shows
      // its plain colour.
      result->BlurredWallpaper.reset();
      result->PlainWallpaper.reset();
      result->BlurredScreenshot.reset();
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
    FBlurredWallpaper = std::move(done->BlurredWallpaper);
    FPlainWallpaper = std::move(done->PlainWallpaper);
    FWallpaperSize = done->WallpaperSize;
  }
  if (done->Screenshot) {
    FBlurredScreenshot = std::move(done->BlurredScreenshot);
    FScreenUnreadable = !FBlurredScreenshot;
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
  FScreenUnreadable = false;
  FImageBuilding = false;
  FWallpaperSize = 0;
  FLastImageBuild = -1;
}

FXBlurImages& BlurImages() {
  static FXBlurImages images;
  return images;
}
