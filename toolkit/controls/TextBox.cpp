#include "toolkit/controls/TextBox.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/drawing/TextDrawing.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXTextBox::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXTextBox>("FXTextBox")
          .Object("CustomColors", &FXTextBox::CustomColors, &FXTextBox::SetCustomColors)
          .Enum<FXLayout>("LayoutHorizontal", &FXTextBox::LayoutHorizontal, &FXTextBox::SetLayoutHorizontal,
                          FXLayout::Beginning)
          .Enum<FXLayout>("LayoutVertical", &FXTextBox::LayoutVertical, &FXTextBox::SetLayoutVertical,
                          FXLayout::Center)
          .Boolean("AutoSize", &FXTextBox::AutoSize, &FXTextBox::SetAutoSize)
          .Boolean("WordWrap", &FXTextBox::WordWrap, &FXTextBox::SetWordWrap, false)
          .Boolean("Elipsis", &FXTextBox::Elipsis, &FXTextBox::SetElipsis)
          .Integer("InnerMargin", &FXTextBox::InnerMargin, &FXTextBox::SetInnerMargin)
          .Object("PaddingFill", &FXTextBox::PaddingFill, &FXTextBox::SetPaddingFill)
          .Set<FXFocusFlag>("FocusFlags", &FXTextBox::FocusFlags, &FXTextBox::SetFocusFlags, FXFocusFlags{})
          .Boolean("TabStop", &FXTextBox::TabStop, &FXTextBox::SetTabStop, false)
          .Event("OnPaint", static_cast<FXControlOnPaint FXTextBox::*>(&FXTextBox::OnPaint))
          .Event("OnPaintBuffer", static_cast<FXControlOnPaint FXTextBox::*>(&FXTextBox::OnPaintBuffer))
          .Build();
  return info;
}

FXTextBox::FXTextBox(TComponent* AOwner)
    : FXWindowsControl(AOwner),
      FCustomColors(std::make_unique<FXColorSets>(this)),
      FDrawColors(std::make_unique<FXCompleteColorSet>()) {
  SetTabStop(false);
  SetAutoFocusLine(true);
  SetBufferedComponent(true);
  PaddingFill()->OnChange = [this](TObject*) {
    UpdateRects();
    if (FAutoSize && !Reading()) UpdateAutoSize();
  };
  SetText("Hello World");
  SetBounds(Left(), Top(), 180, 30);
  UpdateRects();
  UpdateColors();
}

FXTextBox::~FXTextBox() = default;

void FXTextBox::SetLayoutHorizontal(FXLayout Value) {
  if (Value == FHorzLayout) return;
  FHorzLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXTextBox::SetLayoutVertical(FXLayout Value) {
  if (Value == FVertLayout) return;
  FVertLayout = Value;
  UpdateRects();
  Invalidate();
}

void FXTextBox::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value && !Reading())
    UpdateAutoSize();
  else
    Invalidate();
}

void FXTextBox::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  if (FAutoSize) UpdateAutoSize();
  UpdateRects();
  Invalidate();
}

void FXTextBox::SetElipsis(bool Value) {
  if (Value == FElipsis) return;
  FElipsis = Value;
  Invalidate();
}

void FXTextBox::TextChanged() {
  UpdateRects();
  if (FAutoSize && !Reading()) UpdateAutoSize();
  Invalidate();
}

void FXTextBox::UpdateColors() {
  FDrawColors->Assign(ThemeManager().SystemColor());
  if (FCustomColors->Enabled()) {
    FDrawColors->FXColorSet::LoadFrom(*FCustomColors, ThemeManager().DarkTheme());
  } else {
    FDrawColors->LoadFrom(*ThemeManager().SystemColorSet(), ThemeManager().DarkTheme());
    // The box shows no surface of its own: it takes its parent's.
    FDrawColors->SetBackGround(GetParentBackgroundColor(FDrawColors->BackGround()));
  }
}

void FXTextBox::UpdateRects() {
  FTextRect = ClientRect();
  FDrawOffset = {0, 0};
}

FXTextFlags FXTextBox::TextFlags() const {
  FXTextFlags flags;
  if (FWordWrap) {
    flags.Include(FXTextFlag::WordWrap);
    flags.Include(FXTextFlag::NoClip);
  }
  flags.Include(FHorzLayout == FXLayout::Beginning ? FXTextFlag::Left
                : FHorzLayout == FXLayout::Center  ? FXTextFlag::Center
                                                   : FXTextFlag::Right);
  flags.Include(FVertLayout == FXLayout::Beginning ? FXTextFlag::Top
                : FVertLayout == FXLayout::Center  ? FXTextFlag::VerticalCenter
                                                   : FXTextFlag::Bottom);
  return flags;
}

void FXTextBox::UpdateTheme(bool UpdateChildren) {
  UpdateColors();
  UpdateRects();
  Invalidate();
}

void FXTextBox::UpdateAutoSize() {
  if (FSizing) return;
  TCanvas& canvas = Canvas();
  canvas.SetFont(Font());
  int width, height;
  if (FWordWrap) {
    const TRect measured = GetTextRect(canvas, FTextRect, Text(), TextFlags(), FInnerMargin);
    width = measured.Width() + PaddingFill()->PadWidth();
    height = measured.Height();
  } else {
    width = canvas.TextWidth(Text()) + PaddingFill()->PadWidth();
    height = canvas.TextHeight(Text());
  }
  // A resize handler that fails must not leave the box unable to size itself again.
  struct TSizingScope {
    bool& Flag;
    std::weak_ptr<const void> Life;
    ~TSizingScope() {
      if (!Life.expired()) Flag = false;
    }
  } scope{FSizing, LifeToken()};
  FSizing = true;
  TGuard guard(this);
  SetWidth(width);
  if (guard.Gone()) return;
  SetHeight(height + PaddingFill()->PadHeight());
}

std::string FXTextBox::DrawnText() {
  const std::string& text = Text();
  if (!FElipsis || FWordWrap) return text;
  // Decision of this program: Elipsis cuts a line that does not fit and
  // ends it in "…", as the name promises, instead of being a switch that
  // draws the same either way.
  TCanvas& canvas = Buffer();
  canvas.SetFont(Font());
  const int room = FTextRect.Width() - 2 * FInnerMargin;
  if (canvas.TextWidth(text) <= room) return text;
  static const std::string ellipsis = "\xE2\x80\xA6";
  // The longest prefix, cut at a character boundary, that fits with the ellipsis.
  size_t low = 0, high = text.size();
  auto boundary = [&](size_t n) {
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
  };
  while (low < high) {
    const size_t mid = boundary((low + high + 1) / 2);
    if (mid <= low) break;
    if (canvas.TextWidth(text.substr(0, mid) + ellipsis) <= room)
      low = mid;
    else
      high = mid - 1;
  }
  low = boundary(low);
  // Trailing spaces before the ellipsis only widen the gap.
  while (low > 0 && text[low - 1] == ' ') --low;
  return text.substr(0, low) + ellipsis;
}

void FXTextBox::PaintBuffer() {
  SetColor(FDrawColors->BackGround());
  PaintBackground();
  // Measured first: measuring sets the canvas's font, colour included.
  const std::string text = DrawnText();
  TCanvas& canvas = Buffer();
  canvas.SetFont(Font());
  canvas.Font().SetColor(FDrawColors->ForeGround());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect rect = FTextRect;
  rect.Offset(FDrawOffset.X, FDrawOffset.Y);
  DrawTextRect(canvas, rect, text, TextFlags(), FInnerMargin);
  FXWindowsControl::PaintBuffer();
}

void FXTextBox::ComponentCreated() {
  FXWindowsControl::ComponentCreated();
  if (FAutoSize) UpdateAutoSize();
}

void FXTextBox::Loaded() {
  FXWindowsControl::Loaded();
  // The bounds read from a stored form came without a resize.
  UpdateRects();
}

void FXTextBox::FontUpdate() {
  if (FAutoSize && !Reading()) UpdateAutoSize();
  UpdateRects();
  Invalidate();
}

void FXTextBox::ScaleChanged(float Scaling) {
  FXWindowsControl::ScaleChanged(Scaling);
  UpdateRects();
}

void FXTextBox::Resize() {
  // The rectangles and the automatic size first, so that the base's one
  // render draws the text where it now goes.
  UpdateRects();
  TGuard guard(this);
  if (FAutoSize && !Reading() && !HasState(TComponentStateFlag::csDesigning)) UpdateAutoSize();
  if (guard.Gone()) return;
  FXWindowsControl::Resize();
}
