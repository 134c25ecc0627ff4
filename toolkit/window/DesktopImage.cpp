#include "toolkit/window/DesktopImage.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/window/BitmapEffects.h"

std::shared_ptr<FXDesktopImage> FXDesktopImage::FullSize(std::shared_ptr<TBitmap> Pixels) {
  const int width = Pixels ? Pixels->Width() : 0, height = Pixels ? Pixels->Height() : 0;
  return std::shared_ptr<FXDesktopImage>(new FXDesktopImage(std::move(Pixels), width, height, false));
}

std::shared_ptr<FXDesktopImage> FXDesktopImage::Reduced(std::shared_ptr<TBitmap> Reduced, int Width, int Height) {
  return std::shared_ptr<FXDesktopImage>(new FXDesktopImage(std::move(Reduced), Width, Height, true));
}

FXDesktopImage::FXDesktopImage(std::shared_ptr<TBitmap> Pixels, int Width, int Height, bool Stretched)
    : FPixels(std::move(Pixels)), FWidth(Width), FHeight(Height), FStretched(Stretched) {}

bool FXDesktopImage::Empty() const { return !FPixels || FPixels->Empty() || FWidth <= 0 || FHeight <= 0; }

void FXDesktopImage::DrawPart(TCanvas& Canvas, const TRect& Dest, const TRect& Source) const {
  if (Empty() || Dest.IsEmpty()) return;
  if (!FStretched) {
    Canvas.CopyRect(Dest, FPixels->Canvas(), Source);
    return;
  }
  const TRect on = Source.Intersect(TRect{0, 0, FWidth, FHeight});
  if (on.IsEmpty()) return;
  if (on == Source) {
    // The whole stretch placed so that Source lands on Dest, clipped to
    // Dest: the pixels there are those of the whole stretch, and only
    // they are computed.
    Canvas.SaveState();
    Canvas.IntersectClipRect(Dest);
    StretchBlurred(Canvas, TRect::FromBounds(Dest.Left - Source.Left, Dest.Top - Source.Top, FWidth, FHeight),
                   *FPixels);
    Canvas.RestoreState();
    return;
  }
  // Partly beyond the image: a copy from a full-size image repeats its edge
  // pixels there. The part on the image is stretched on its own, and the
  // copy from it repeats its edges the same way.
  TBitmap part(on.Width(), on.Height(), TPixelFormat::pf24bit);
  StretchBlurred(part.Canvas(), TRect::FromBounds(-on.Left, -on.Top, FWidth, FHeight), *FPixels);
  TRect from = Source;
  from.Offset(-on.Left, -on.Top);
  Canvas.CopyRect(Dest, part.Canvas(), from);
}
