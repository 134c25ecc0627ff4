/*
 * Rounds a popup window's corners by repainting its four corner squares with alpha. Each pixel is
 * faded by how much of it lies beyond a quarter circle whose radius is half the corner size. This
 * happens only when the parent form is translucent.
 */
#include "toolkit/controls/PopupCorners.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassBuilder.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/CustomForm.h"

const TClassInfo& FXPopupCorners::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPopupCorners>("FXPopupCorners").Build();
  return info;
}

FXPopupCorners::FXPopupCorners(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Disabled controls are passed over by the mouse.
  SetEnabled(false);
}

void FXPopupCorners::SetCornerSize(int Value) {
  // Negative sizes become 0, which turns the effect off.
  Value = std::max(Value, 0);
  // An unchanged size skips the repaint.
  if (Value == FCornerSize) return;
  FCornerSize = Value;
  Invalidate();
}

void FXPopupCorners::PaintControl(TCanvas& Canvas) {
  const TCustomForm* form = GetParentForm(this);
  if (FCornerSize <= 0 || !form || !form->TranslucentWindow()) return;
  const double radius = FCornerSize / 2.0;
  // The square is capped at half the width and height, so the four squares never overlap. Example:
  // CornerSize 9 gives radius 4.5 and size 5 on a large window.
  const int size = std::min({static_cast<int>(std::ceil(radius)), Width() / 2, Height() / 2});
  if (size <= 0) return;
  // Each corner square is read, faded outside the arc by how much of each
  // pixel lies beyond it, and written back with its alpha.
  const TPoint corners[] = {{0, 0}, {Width() - size, 0}, {0, Height() - size}, {Width() - size, Height() - size}};
  for (const TPoint& at : corners) {
    const bool right = at.X > 0, bottom = at.Y > 0;
    // The arc's centre, in the square's coordinates.
    const double cx = right ? size - radius : radius;
    const double cy = bottom ? size - radius : radius;
    TBitmap square(size, size, TPixelFormat::pf32bit);
    // The colour bytes below are scaled by the same cover as alpha, as premultiplied format needs.
    square.SetAlphaFormat(TAlphaFormat::afPremultiplied);
    for (int y = 0; y < size; ++y) {
      uint8_t* row = square.ScanLine(y);
      for (int x = 0; x < size; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        // A pixel is outside only in the quadrant beyond the centre on both axes. Example:
        // top-left, radius 4.5: pixel (1,1) has dx = dy = -3, distance 4.24, cover 0.76. Pixel
        // (0,0) gets cover 0.
        const bool outsideArc = (right ? dx > 0 : dx < 0) && (bottom ? dy > 0 : dy < 0);
        const double cover = outsideArc ? std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0) : 1.0;
        const TColor c = Canvas.Pixels(at.X + x, at.Y + y);
        row[x * 4 + 0] = static_cast<uint8_t>(std::lround(GetBValue(c) * cover));
        row[x * 4 + 1] = static_cast<uint8_t>(std::lround(GetGValue(c) * cover));
        row[x * 4 + 2] = static_cast<uint8_t>(std::lround(GetRValue(c) * cover));
        row[x * 4 + 3] = static_cast<uint8_t>(std::lround(255 * cover));
      }
    }
    // The square replaces the corner's pixels, with its alpha, in place.
    Canvas.CopyRect({at.X, at.Y, at.X + size, at.Y + size}, square.Canvas(), {0, 0, size, size});
  }
}
