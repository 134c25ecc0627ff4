#pragma once
// The desktop images every backdrop shares: the desktop's background,
// blurred and plain, and a blurred screenshot of the whole virtual desktop.
// The blurred images are kept at the reduced size they are blurred at and
// stretched back only where a backdrop draws them (FXDesktopImage), so a
// large screen costs a fraction of its size; the plain wallpaper is made
// only when some backdrop shows it. The screen is read on the main thread
// (the window system's connection lives there) a band of rows at a time,
// each band going straight into the reduced copy; blurring (and reading a
// wallpaper file, when the desktop shows its background in no window) run
// on a worker thread, and the finished images are swapped in on the main
// thread. Until then ImageBuilding is set and the backdrops show their
// plain colour. Where the screen cannot be read (a compositor that keeps
// it to itself, an X error, nothing to read), the screenshot stands in as
// the blurred wallpaper.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "toolkit/foundation/FXTypes.h"
#include "toolkit/window/DesktopImage.h"

class FXBlurImages {
 public:
  FXBlurImages();
  // Waits for a build still running.
  ~FXBlurImages();
  FXBlurImages(const FXBlurImages&) = delete;
  FXBlurImages& operator=(const FXBlurImages&) = delete;

  // The image a version shows; nullptr for None and for an image not built
  // (or built empty). The screenshot's, when the screen could not be read,
  // is the blurred wallpaper. Main thread.
  std::shared_ptr<FXDesktopImage> Image(FXBlurVersion Version) const;
  bool HasImage(FXBlurVersion Version) const { return Image(Version) != nullptr; }
  bool ImageBuilding() const { return FImageBuilding; }
  // The wallpaper size the wallpaper images were built for (−1: no file);
  // 0 before the first build, so that the first synchronisation builds
  // them whether or not the desktop names a wallpaper file.
  int32_t WallpaperSize() const { return FWallpaperSize; }
  // When an image was last swapped in, on the application's clock (ms); −1 never.
  int64_t LastImageBuild() const { return FLastImageBuild; }

  // True when the last screenshot could not be read.
  bool ScreenUnreadable() const { return FScreenUnreadable; }

  // Start a build; one already running makes these do nothing (its
  // result arrives soon, and the rules that asked look again then). The
  // plain wallpaper is built only when Plain is set (a backdrop shows it).
  // A screenshot that cannot be read builds the blurred wallpaper in its
  // place when there is none yet.
  void BuildWallpaperImages(bool Plain = true);
  void BuildScreenshotImage();

  // Called on the main thread after new images were swapped in.
  std::function<void()> OnImagesChanged;

  // Waits for a running build and swaps its images in now (tests, benches).
  void WaitForBuilds();
  // Waits for a running build, then drops every image, as at start.
  void Clear();

 private:
  struct TResult;
  // Reads what the wallpaper images need from the window system now (main
  // thread) and returns the work that builds them on the worker.
  static std::function<void(TResult&)> WallpaperWork(bool Plain);
  void Start(std::function<void(TResult&)> Work);
  void TakeResult();
  void Join();

  std::shared_ptr<FXDesktopImage> FBlurredWallpaper;
  std::shared_ptr<FXDesktopImage> FPlainWallpaper;
  std::shared_ptr<FXDesktopImage> FBlurredScreenshot;
  bool FScreenUnreadable = false;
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
