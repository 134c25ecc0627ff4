/*
 * Implements FXTextBox, a control that draws one text string. Its properties are registered once
 * for stored forms and the designer. Every setter that affects layout recomputes the text
 * rectangle and asks for a repaint. Changes to text, font, wrapping or padding can also refit the
 * control to its text through UpdateAutoSize, which changes the bounds and so re-enters Resize.
 * Callers hold a TGuard around each such refit and stop if the box was freed during it.
 * PaintBuffer fills the background, then draws the text with the flags built by TextFlags.
 */
#include "toolkit/controls/TextBox.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "toolkit/drawing/TextDrawing.h"
#include "toolkit/theme/ThemeManager.h"

// Built only once, because the info is a function-local static. Each entry pairs a published name
// with its getter and setter, and some also give the default value written to stored forms.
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
  // A padding change moves the text and can change the fitted size. The size is not refitted while
  // a stored form is being read.
  PaddingFill()->OnChange = [this](TObject*) {
    UpdateRects();
    if (FAutoSize && !Reading()) UpdateAutoSize();
  };
  // Gives a new box visible text and a starting size of 180 by 30. UpdateRects follows so that
  // FTextRect matches that client area before the first paint.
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
  // Turning AutoSize on fits the box at once, unless a form is being read. Turning it off keeps
  // the current size and only repaints.
  if (Value && !Reading())
    UpdateAutoSize();
  else
    Invalidate();
}

void FXTextBox::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  // The new size runs the owner's resize handler, which may free the box.
  TGuard guard(this);
  if (FAutoSize) UpdateAutoSize();
  if (guard.Gone()) return;
  UpdateRects();
  Invalidate();
}

void FXTextBox::SetElipsis(bool Value) {
  // Kept for stored forms and their owners; the text is drawn the same
  // either way.
  if (Value == FElipsis) return;
  FElipsis = Value;
  Invalidate();
}

void FXTextBox::TextChanged() {
  // The rectangle is updated before the refit, because a wrapped measurement reads FTextRect.
  UpdateRects();
  TGuard guard(this);
  if (FAutoSize && !Reading()) UpdateAutoSize();
  if (guard.Gone()) return;
  Invalidate();
}

void FXTextBox::UpdateColors() {
  FDrawColors->Assign(ThemeManager().SystemColor());
  if (FCustomColors->Enabled()) {
    // This goes through the FXColorSet overload with the custom sets. The designer's background is
    // therefore kept, rather than replaced by the parent's colour as in the theme branch.
    FDrawColors->FXColorSet::LoadFrom(*FCustomColors, ThemeManager().DarkTheme());
  } else {
    FDrawColors->LoadFrom(*ThemeManager().SystemColorSet(), ThemeManager().DarkTheme());
    // The box shows no surface of its own: it takes its parent's.
    FDrawColors->SetBackGround(GetParentBackgroundColor(FDrawColors->BackGround()));
  }
}

void FXTextBox::UpdateRects() {
  // The text is laid out over the whole client area with no offset. InnerMargin is applied only
  // when the text is measured and drawn.
  FTextRect = ClientRect();
  FDrawOffset = {0, 0};
}

FXTextFlags FXTextBox::TextFlags() const {
  FXTextFlags flags;
  if (FWordWrap) {
    flags.Include(FXTextFlag::WordWrap);
    flags.Include(FXTextFlag::NoClip);
  }
  // For example, Center horizontally and Beginning vertically give Center plus Top.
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
  // SetWidth and SetHeight below trigger Resize, which calls this method again. That nested call
  // returns here, so sizing cannot recurse.
  if (FSizing) return;
  TCanvas& canvas = Canvas();
  canvas.SetFont(Font());
  int width, height;
  if (FWordWrap) {
    // A wrapped text is measured within the current text rectangle, so its width is bounded by the
    // present width. An unwrapped text is measured as a single line. For example, a text 80 pixels
    // wide with a PadWidth of 10 gives a width of 90.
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
    // The destructor clears the flag only while the box still lives, because Flag refers to a
    // member of the box.
    std::weak_ptr<const void> Life;
    ~TSizingScope() {
      if (!Life.expired()) Flag = false;
    }
  } scope{FSizing, LifeToken()};
  FSizing = true;
  TGuard guard(this);
  // The width is set first. If the box was freed by that resize, the height is never set.
  SetWidth(width);
  if (guard.Gone()) return;
  SetHeight(height + PaddingFill()->PadHeight());
}

void FXTextBox::PaintBuffer() {
  SetColor(FDrawColors->BackGround());
  PaintBackground();
  TCanvas& canvas = Buffer();
  canvas.SetFont(Font());
  canvas.Font().SetColor(FDrawColors->ForeGround());
  // A clear brush leaves the background painted above visible behind the glyphs.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect rect = FTextRect;
  rect.Offset(FDrawOffset.X, FDrawOffset.Y);
  DrawTextRect(canvas, rect, Text(), TextFlags(), FInnerMargin);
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
  TGuard guard(this);
  if (FAutoSize && !Reading()) UpdateAutoSize();
  if (guard.Gone()) return;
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
  // In the designer, a resize keeps the size that was set and does not refit it to the text.
  if (FAutoSize && !Reading() && !HasState(TComponentStateFlag::csDesigning)) UpdateAutoSize();
  if (guard.Gone()) return;
  FXWindowsControl::Resize();
}
