/*
 * Sends every capture through one installed backend, shared by the whole process and replaceable
 * at any time. Each entry point takes a reference to the backend, asks it for pixels, then checks
 * them with Checked, so a failed or malformed capture always leaves Into empty.
 */
#include "platform/os/ScreenCapture.h"

#include <algorithm>
#include <mutex>

namespace {

// Guards Backend; readers copy the shared pointer under it, so a backend replaced mid-capture
// lives until that capture ends.
std::mutex BackendLock;
std::shared_ptr<IScreenCapture> Backend;

// A capture that failed half-way leaves nothing behind.
bool Checked(bool Captured, TRawImage& Into) {
  // The size product is taken in size_t so large dimensions such as 70000 by 70000 do not overflow
  // int.
  if (Captured && !Into.Empty() &&
      Into.Pixels.size() == static_cast<size_t>(Into.Width) * static_cast<size_t>(Into.Height))
    return true;
  Into = TRawImage();
  return false;
}

}  // namespace

TScreenReader IScreenCapture::Reader() {
  // Holds this without ownership; OpenScreenReader keeps the backend alive beside it.
  return [this](const TRect& Area, TRawImage& Into) { return CaptureArea(Area, Into); };
}

std::shared_ptr<IScreenCapture> ScreenCaptureBackend() {
  std::lock_guard lock(BackendLock);
  return Backend;
}

void SetScreenCapture(std::shared_ptr<IScreenCapture> NewBackend) {
  std::lock_guard lock(BackendLock);
  Backend = std::move(NewBackend);
}

TRect VirtualDesktopRect() {
  const std::shared_ptr<IScreenCapture> backend = ScreenCaptureBackend();
  if (!backend) return {};
  TRect all;
  bool first = true;
  // The first non-empty monitor seeds the union: {0,0,1920,1080} and {1920,0,3840,1080} give
  // {0,0,3840,1080}. With no non-empty monitor the result stays empty.
  for (const TRect& m : backend->Monitors()) {
    if (m.IsEmpty()) continue;
    if (first) {
      all = m;
      first = false;
      continue;
    }
    all = {std::min(all.Left, m.Left), std::min(all.Top, m.Top), std::max(all.Right, m.Right),
           std::max(all.Bottom, m.Bottom)};
  }
  return all;
}

TRect ScreenCaptureRect(int Index) {
  if (Index == -2) return VirtualDesktopRect();
  const std::shared_ptr<IScreenCapture> backend = ScreenCaptureBackend();
  if (!backend) return {};
  const std::vector<TRect> monitors = backend->Monitors();
  // -1 maps to 0, the primary; other negatives fail the range check.
  const int index = Index == -1 ? 0 : Index;
  if (index < 0 || index >= static_cast<int>(monitors.size())) return {};
  return monitors[static_cast<size_t>(index)];
}

bool CaptureScreen(int Index, TRawImage& Into) { return CaptureScreenArea(ScreenCaptureRect(Index), Into); }

bool CaptureScreenArea(const TRect& Area, TRawImage& Into) {
  // Cleared first so the early returns also leave Into empty.
  Into = TRawImage();
  const std::shared_ptr<IScreenCapture> backend = ScreenCaptureBackend();
  if (!backend || Area.IsEmpty()) return false;
  return Checked(backend->CaptureArea(Area, Into), Into);
}

TScreenReader OpenScreenReader() {
  const std::shared_ptr<IScreenCapture> backend = ScreenCaptureBackend();
  if (!backend) return [](const TRect&, TRawImage& Into) {
    Into = TRawImage();
    return false;
  };
  // The backend stays alive with the reader.
  return [backend, read = backend->Reader()](const TRect& Area, TRawImage& Into) {
    Into = TRawImage();
    if (Area.IsEmpty()) return false;
    return Checked(read(Area, Into), Into);
  };
}

bool CaptureDesktopBackground(TRawImage& Into) {
  Into = TRawImage();
  const std::shared_ptr<IScreenCapture> backend = ScreenCaptureBackend();
  if (!backend) return false;
  return Checked(backend->CaptureDesktopBackground(Into), Into);
}
