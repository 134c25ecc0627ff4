#include "toolkit/controls/Tooltip.h"

#include <cmath>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Math.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/drawing/ColorUtils.h"
#include "toolkit/drawing/ShapeDrawing.h"

const TClassInfo& FXCustomTooltip::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXCustomTooltip>("FXCustomTooltip").Build();
  return info;
}

namespace {

// The space between the outline and the text, at 96 dpi.
constexpr int TooltipMarginX = 7;
constexpr int TooltipMarginY = 5;
// The outline's corner size.
constexpr int TooltipRoundness = 5;

// The shadow at 96 dpi: how far it spreads beyond the body, how far it
// falls below it, and how dark it is where it is darkest (of 255).
constexpr int ShadowSpread = 6;
constexpr int ShadowDrop = 2;
constexpr double ShadowStrength = 80;

// How much of the interval [From, To) a Gaussian blur of width Sigma puts
// over the pixel whose centre is at Centre: a soft step up and down again.
double BlurredCoverage(double Centre, double From, double To, double Sigma) {
  const double s = Sigma * std::sqrt(2.0);
  return 0.5 * (std::erf((Centre - From) / s) - std::erf((Centre - To) / s));
}

// The text is wrapped at word boundaries and starts at the top; a text too
// long for the body ends in an ellipsis.
const TTextFormats TooltipTextFormat{TTextFormat::tfWordBreak, TTextFormat::tfTop, TTextFormat::tfEndEllipsis};

}  // namespace

FXCustomTooltip::FXCustomTooltip(TComponent* AOwner) : THintWindow(AOwner) {
  SetTranslucent(FShowShadow);
  Font()->SetName("Segoe UI");
  Font()->SetSize(8);
}

FXCustomTooltip::~FXCustomTooltip() = default;

void FXCustomTooltip::SetShowShadow(bool Value) {
  FShowShadow = Value;
  // Only a translucent window can show a shadow around its body; one
  // without a shadow is an ordinary opaque popup.
  SetTranslucent(Value);
}

int FXCustomTooltip::TextMarginX() const { return MulDiv(TooltipMarginX, PixelsPerInch(), 96); }

int FXCustomTooltip::TextMarginY() const { return MulDiv(TooltipMarginY, PixelsPerInch(), 96); }

bool FXCustomTooltip::ShadowShown() const { return FShowShadow && TranslucentWindow(); }

TRect FXCustomTooltip::ShadowMargins() const {
  if (!ShadowShown()) return {};
  const int spread = MulDiv(ShadowSpread, PixelsPerInch(), 96);
  const int drop = MulDiv(ShadowDrop, PixelsPerInch(), 96);
  return {spread, spread - drop, spread, spread + drop};
}

TRect FXCustomTooltip::BodyRect() const {
  const TRect margins = ShadowMargins();
  return {margins.Left, margins.Top, Width() - margins.Right, Height() - margins.Bottom};
}

TRect FXCustomTooltip::CalcHintRect(int MaxWidth, const std::string& Hint) {
  TCanvas& canvas = Canvas();
  canvas.SetFont(Font());
  // The text's own size, wrapped within MaxWidth; a word longer than that
  // widens it.
  TRect rect = canvas.TextRect({0, 0, MaxWidth, 0}, Hint,
                               TTextFormats{TTextFormat::tfWordBreak, TTextFormat::tfCalcRect});
  rect.Right += (TextMarginX() + FBorderThickness) * 2;
  rect.Bottom += (TextMarginY() + FBorderThickness) * 2;
  return rect;
}

void FXCustomTooltip::ActivateHint(const TRect& Rect, const std::string& Hint) {
  // The body goes where the hint was placed; the shadow lies around it.
  const TRect margins = ShadowMargins();
  THintWindow::ActivateHint({Rect.Left - margins.Left, Rect.Top - margins.Top, Rect.Right + margins.Right,
                             Rect.Bottom + margins.Bottom},
                            Hint);
}

void FXCustomTooltip::PaintShadow(TBitmap& Image, const TRect& Body) const {
  // A blurred copy of the body, dropped a little: the blur of a rectangle
  // is the product of the blurs of its two sides.
  const int drop = MulDiv(ShadowDrop, PixelsPerInch(), 96);
  const double sigma = MulDiv(ShadowSpread, PixelsPerInch(), 96) / 2.5;
  const TRect shadow{Body.Left, Body.Top + drop, Body.Right, Body.Bottom + drop};
  std::vector<double> across(static_cast<size_t>(Image.Width()));
  for (int x = 0; x < Image.Width(); ++x) across[x] = BlurredCoverage(x + 0.5, shadow.Left, shadow.Right, sigma);
  for (int y = 0; y < Image.Height(); ++y) {
    const double down = BlurredCoverage(y + 0.5, shadow.Top, shadow.Bottom, sigma);
    uint8_t* row = Image.ScanLine(y);
    for (int x = 0; x < Image.Width(); ++x) {
      // Premultiplied black: only the alpha byte is not 0.
      row[x * 4 + 3] = static_cast<uint8_t>(Round(ShadowStrength * down * across[x]));
    }
  }
}

void FXCustomTooltip::Paint() {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  // The tooltip is drawn whole into an image with alpha and then replaces
  // the window's pixels, alpha included: the shadow's pixels are meant to
  // be see-through, not blended over whatever the window held before.
  TBitmap image(w, h, TPixelFormat::pf32bit);
  image.SetAlphaFormat(TAlphaFormat::afPremultiplied);
  const TRect body = BodyRect();
  if (ShadowShown()) PaintShadow(image, body);

  TCanvas& canvas = image.Canvas();
  canvas.SetOrigin(body.TopLeft());
  const TRect area{0, 0, body.Width(), body.Height()};
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(FBackColor);
  canvas.FillRect(area);
  DrawBorderRect(canvas, area, FBorderColor, FBorderThickness, TooltipRoundness);

  canvas.SetFont(Font());
  canvas.Font().SetColor(ContrastTextColor(FBackColor));
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect text = area;
  text.Inflate(-(TextMarginX() + FBorderThickness), -(TextMarginY() + FBorderThickness));
  // Decision of this program: the text is drawn as it was measured, an
  // ampersand as itself; underlining the character after it would draw a
  // text other than the one whose size the window was given.
  canvas.TextRect(text, Caption(), TooltipTextFormat);
  canvas.SetOrigin({0, 0});

  Canvas().CopyRect({0, 0, w, h}, canvas, {0, 0, w, h});
}
