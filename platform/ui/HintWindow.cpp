#include "platform/ui/HintWindow.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"

const TClassInfo& THintWindow::StaticClass() {
  static const TClassInfo info = TClassBuilder<THintWindow>("THintWindow").Build();
  return info;
}

namespace {

// The hint text is wrapped at word boundaries; line breaks in it are kept.
const TTextFormats HintTextFormat{TTextFormat::tfWordBreak, TTextFormat::tfLeft, TTextFormat::tfTop};

}  // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  SetFormStyle(TFormStyle::fsPopup);
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons({});
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
  // Paint covers every pixel, so the base need not fill first.
  SetControlStyle(ControlStyle() + TControlStyle{TControlStyleFlag::csOpaque});
}

int THintWindow::PaddingX() const { return MulDiv(4, PixelsPerInch(), 96); }

int THintWindow::PaddingY() const { return MulDiv(2, PixelsPerInch(), 96); }

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& Hint) {
  // One pixel of frame on each side, then the padding.
  const int chromeX = 2 * (1 + PaddingX());
  const int chromeY = 2 * (1 + PaddingY());
  const int textWidth = std::max(1, MaxWidth - chromeX);
  const TRect text =
      ControlCanvas().TextRect({0, 0, textWidth, 0}, Hint, HintTextFormat + TTextFormats{TTextFormat::tfCalcRect});
  return {0, 0, std::min(text.Width(), textWidth) + chromeX, text.Height() + chromeY};
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& Hint) {
  // A hint window class of the program's may react to its caption and size.
  const TGuard guard(this);
  SetCaption(Hint);
  SetBoundsRect(Rect);
  if (guard.Gone()) return;
  if (!Visible())
    Show();
  else
    Invalidate();
}

void THintWindow::ReleaseHint() { Hide(); }

void THintWindow::PaintControl(TCanvas& ACanvas) { Paint(); }

void THintWindow::Paint() {
  TCanvas& canvas = Canvas();
  const TRect all{0, 0, Width(), Height()};
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(all);
  canvas.Brush().SetColor(clWindowFrame);
  canvas.FrameRect(all);
  TRect text = all;
  text.Inflate(-(1 + PaddingX()), -(1 + PaddingY()));
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextRect(text, Caption(), HintTextFormat);
}
