#include "platform/ui/Frame3D.h"

#include "platform/graphics/Canvas.h"

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  TBrush& brush = Canvas.Brush();
  brush.SetStyle(TBrushStyle::bsSolid);
  for (int i = 0; i < Width && !Rect.IsEmpty(); ++i) {
    const TRect& r = Rect;
    // The corners where the two colours meet go to the bottom-right colour
    // at the top-right and bottom-left, as light falls from the top left.
    if (TopColor != clNone) {
      brush.SetColor(TopColor);
      Canvas.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
      Canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
    }
    if (BottomColor != clNone) {
      brush.SetColor(BottomColor);
      Canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
      Canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    }
    Rect.Inflate(-1, -1);
  }
}
