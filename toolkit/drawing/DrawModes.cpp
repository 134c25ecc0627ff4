/*
 * Works out where an image goes in a rectangle for each TDrawMode and draws it there. The
 * rectangle is shrunk by Margin, fill and fit scale the graphic to one side of the area, and the
 * centring modes shift that result.
 */
#include "toolkit/drawing/DrawModes.h"

#include "platform/core/Math.h"
#include "platform/graphics/Graphic.h"
#include "toolkit/drawing/BitmapDrawing.h"

namespace {
// The graphic scaled to cover the area, anchored at its top-left.
TRect FillRect(TRect R, int W, int H, int GW, int GH) {
  // Example: area 200x100, graphic 100x100: the scaled height 200 >= 100, so the width stays 200
  // and the height becomes 200, overflowing below.
  const double scaledH = GH * (static_cast<double>(W) / GW);
  if (scaledH >= H)
    R.Bottom = R.Top + static_cast<int>(Trunc(scaledH));
  else
    R.Right = R.Left + static_cast<int>(Trunc(GW * (static_cast<double>(H) / GH)));
  return R;
}

// The graphic scaled to fit inside the area, anchored at its top-left.
TRect FitRect(TRect R, int W, int H, int GW, int GH) {
  const double scaledH = GH * (static_cast<double>(W) / GW);
  // Same 200x100 area and 100x100 graphic: 200 > 100, so the height stays 100 and the width
  // becomes 100.
  if (scaledH > H)
    R.Right = R.Left + static_cast<int>(Trunc(GW * (static_cast<double>(H) / GH)));
  else
    R.Bottom = R.Top + static_cast<int>(Trunc(scaledH));
  return R;
}
}  // namespace

std::vector<TRect> GetDrawModeRects(const TRect& Rect, const TGraphic* Graphic, TDrawMode Mode, int Margin) {
  if (!Graphic || Graphic->Empty()) return {};
  TRect area = Rect;
  area.Inflate(-Margin, -Margin);
  const int W = area.Width(), H = area.Height();
  const int GW = Graphic->Width(), GH = Graphic->Height();
  TRect R = area;
  switch (Mode) {
    case TDrawMode::Fill:
      R = FillRect(area, W, H, GW, GH);
      break;
    case TDrawMode::Fit:
      R = FitRect(area, W, H, GW, GH);
      break;
    case TDrawMode::Stretch:
      break;
    case TDrawMode::Center: {
      const int cx = area.Left + W / 2, cy = area.Top + H / 2;
      // Halving each size separately drops an odd pixel: a 101-wide graphic gets a 100-wide
      // rectangle.
      R = {cx - GW / 2, cy - GH / 2, cx + GW / 2, cy + GH / 2};
      break;
    }
    case TDrawMode::CenterFill:
    case TDrawMode::Center3Fill: {
      R = FillRect(area, W, H, GW, GH);
      // The overflow is shifted out by half (or a third) on the near side.
      const int divisor = Mode == TDrawMode::CenterFill ? 2 : 3;
      // With the FillRect example, dy is (200 - 100) / 2 = 50, so the graphic's middle shows; a
      // third (33) keeps more of its top.
      const int dx = (R.Width() - W) / divisor, dy = (R.Height() - H) / divisor;
      R.Left -= dx;
      R.Right -= dx;
      R.Top -= dy;
      R.Bottom -= dy;
      break;
    }
    case TDrawMode::CenterFit: {
      R = FitRect(area, W, H, GW, GH);
      const int dx = (W - R.Width()) / 2, dy = (H - R.Height()) / 2;
      R.Left += dx;
      R.Right += dx;
      R.Top += dy;
      R.Bottom += dy;
      break;
    }
    case TDrawMode::Normal:
      R = {area.Left, area.Top, area.Left + GW, area.Top + GH};
      break;
    case TDrawMode::Tile: {
      std::vector<TRect> tiles;
      int y = area.Top;
      // The do-while loops place at least one tile even in an empty area, and tiles past the right
      // or bottom edge are kept whole.
      do {
        int x = area.Left;
        do {
          tiles.push_back({x, y, x + GW, y + GH});
          x += GW;
        } while (x < area.Right);
        y += GH;
      } while (y < area.Bottom);
      return tiles;
    }
  }
  return {R};
}

void DrawGraphicInRect(TCanvas& Canvas, const TRect& Rect, TGraphic* Graphic, TDrawMode Mode, int Margin) {
  for (const TRect& r : GetDrawModeRects(Rect, Graphic, Mode, Margin)) DrawGraphicOpacity(Canvas, r, Graphic, 255);
}
