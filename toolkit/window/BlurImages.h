#pragma once
// The desktop images every backdrop shares: the desktop's background,
// blurred and plain, and a blurred screenshot of the whole virtual desktop.
// Capturing is quick and done at once on the main thread; shrinking,
// blurring and stretching back (and reading a wallpaper file, when the
// desktop shows its background in no window) run on a worker thread, and
// the finished images are swapped in on the main thread. Until then
// ImageBuilding is set and the backdrops show their plain colour.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/graphics/Bitmap.h"
#include "toolkit/foundation/FXTypes.h"

class FXBlurImages {
 public:
  FXBlurImages();
  // Waits for a build still running.
  ~FXBlurImages();
  FXBlurImages(const FXBlurImages&) = delete;
  FXBlurImages& operator=(const FXBlurImages&) = delete;

  // The image a version shows; nullptr for None and for an image not built
  // (or built empty). Main thread.
  std::shared_ptr<TBitmap> Image(FXBlurVersion Version) const;
  bool HasImage(FXBlurVersion Version) const { return Image(Version) != nullptr; }
  bool ImageBuilding() const { return FImageBuilding; }
  // The wallpaper size the wallpaper images were built for (−1: no file);
  // 0 before the first build, so that the first synchronisation builds
  // them whether or not the desktop names a wallpaper file.
  int32_t WallpaperSize() const { return FWallpaperSize; }
  // When an image was last swapped in, on the application's clock (ms); −1 never.
  int64_t LastImageBuild() const { return FLastImageBuild; }

  // Start a build; one already running makes these do nothing (its
  // result arrives soon, and the rules that asked look again then).
  void BuildWallpaperImages();
  void BuildScreenshotImage();

  // Called on the main thread after new images were swapped in.
  std::function<void()> OnImagesChanged;

  // Waits for a running build and swaps its images in now (tests, benches).
  void WaitForBuilds();
  // Waits for a running build, then drops every image, as at start.
  void Clear();

 private:
  struct TResult;
  void Start(std::function<void(TResult&)> Work, int32_t WallpaperSize, bool Wallpaper);
  void TakeResult();
  void Join();

  std::shared_ptr<TBitmap> FBlurredWallpaper;
  std::shared_ptr<TBitmap> FPlainWallpaper;
  std::shared_ptr<TBitmap> FBlurredScreenshot;
  bool FImageBuilding = false;
  int32_t FWallpaperSize = 0;
  int64_t FLastImageBuild = -1;

  std::thread FWorker;
  std::mutex FLock;
  std::unique_ptr<TResult> FDone;  // a finished build not yet swapped in
  // Lets a posted swap tell whether this store still exists.
  std::shared_ptr<FXBlurImages*> FSelf;
};

// The store every backdrop of the program shares.
FXBlurImages& BlurImages();
