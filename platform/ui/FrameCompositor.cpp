#include "platform/ui/FrameCompositor.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graphics/Canvas.h"

void TFrameCompositor::Scroll(TSize Size, const TRect& Area, int DX, int DY) {
  // Pixels can only move within a frame composed at this size; a move as
  // long as the area keeps none of them.
  if (!Holds(Size) || std::abs(DX) >= Area.Width() || std::abs(DY) >= Area.Height()) {
    FDirty.Add(Area);
    return;
  }
  // The part of the area that receives moved pixels, filled row by row in
  // the order that reads every source row before it is overwritten.
  TRect kept = Area;
  kept.Offset(DX, DY);
  kept = kept.Intersect(Area);
  const size_t pixel = static_cast<size_t>(FFrame.BitsPerPixel() / 8);
  const size_t bytes = static_cast<size_t>(kept.Width()) * pixel;
  auto moveRow = [&](int Y) {
    uint8_t* to = FFrame.ScanLine(Y) + static_cast<size_t>(kept.Left) * pixel;
    const uint8_t* from = FFrame.ScanLine(Y - DY) + static_cast<size_t>(kept.Left - DX) * pixel;
    std::memmove(to, from, bytes);
  };
  if (DY > 0)
    for (int y = kept.Bottom - 1; y >= kept.Top; --y) moveRow(y);
  else
    for (int y = kept.Top; y < kept.Bottom; ++y) moveRow(y);
  FDirty.Scroll(Area, DX, DY);
  // The uncovered strips: a band across the area where it moved down or
  // up, and one along its side where it moved right or left.
  if (DY > 0) FDirty.Add({Area.Left, Area.Top, Area.Right, kept.Top});
  if (DY < 0) FDirty.Add({Area.Left, kept.Bottom, Area.Right, Area.Bottom});
  if (DX > 0) FDirty.Add({Area.Left, kept.Top, kept.Left, kept.Bottom});
  if (DX < 0) FDirty.Add({kept.Right, kept.Top, Area.Right, kept.Bottom});
  FMoved.Add(kept);
}

void TFrameCompositor::Compose(TSize Size, bool Translucent, const TPaintArea& Paint, const TPresent& Present) {
  const TRect client{0, 0, Size.cx, Size.cy};
  std::vector<TRect> areas = FDirty.Take();
  const TPixelFormat format = Translucent ? TPixelFormat::pf32bit : TPixelFormat::pfDevice;
  if (FFrame.Width() != Size.cx || FFrame.Height() != Size.cy || FFrame.PixelFormat() != format) {
    // A new frame holds nothing yet.
    FFrame.SetPixelFormat(format);
    FFrame.SetAlphaFormat(Translucent ? TAlphaFormat::afPremultiplied : TAlphaFormat::afIgnored);
    FFrame.SetSize(Size.cx, Size.cy);
    areas = {client};
    FMoved.Clear();
  }
  if (Size.cx > 0 && Size.cy > 0) {
    TCanvas& canvas = FFrame.Canvas();
    TCanvasStateGuard canvasState(canvas);
    canvas.SetOrigin({0, 0});
    for (const TRect& area : areas) Paint(canvas, area.Intersect(client));
  }
  ++FPaintCount;
  FLastComposed = std::move(areas);
  // Pixels moved within the frame since the last pass go to the window
  // along with the composed areas.
  if (FMoved.Empty()) {
    Present(FFrame, FLastComposed);
    return;
  }
  TDirtyRegion presented = std::exchange(FMoved, {});
  for (const TRect& area : FLastComposed) presented.Add(area);
  Present(FFrame, presented.Rects());
}
