#include "platform/ui/SystemMenuPopup.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Screen.h"

const TClassInfo& TSystemMenuPopup::StaticClass() {
  static const TClassInfo info = TClassBuilder<TSystemMenuPopup>("TSystemMenuPopup").Build();
  return info;
}

namespace {

// Room on the left for a check mark, and the space kept around the texts.
constexpr int TextLeft = 28;
constexpr int TextRight = 16;
constexpr int ShortCutGap = 32;
constexpr int MinWidth = 160;
constexpr int SeparatorHeight = 9;
// The frame and the space above the first and below the last item.
constexpr int Border = 1;
constexpr int Padding = 3;

}  // namespace

TSystemMenuPopup::TSystemMenuPopup(TSystemMenu& AMenu) : TCustomForm(nullptr), FMenu(AMenu) {
  SetFormStyle(TFormStyle::fsPopup);
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetColor(clMenu);
}

void TSystemMenuPopup::Open(TPoint ScreenPos, bool FromKeyboard) {
  FItems.clear();
  for (int i = 0; i < FMenu.ItemCount(); ++i) FItems.push_back(FMenu.Item(i));

  // Lay the items out one below the other, as wide as the widest text
  // and shortcut need.
  TCanvas& canvas = ControlCanvas();
  const int itemHeight = std::max(22, canvas.TextHeight("Ag") + 8);
  int textWidth = 0, shortCutWidth = 0;
  for (const TSystemMenuItem& item : FItems) {
    if (item.IsSeparator()) continue;
    textWidth = std::max(textWidth, canvas.TextWidth(item.Text));
    if (!item.ShortCut.empty()) shortCutWidth = std::max(shortCutWidth, canvas.TextWidth(item.ShortCut));
  }
  const int width = std::max(MinWidth, Border + TextLeft + textWidth +
                                           (shortCutWidth > 0 ? ShortCutGap + shortCutWidth : 0) + TextRight + Border);
  FShortCutLeft = width - Border - TextRight - shortCutWidth;
  FRects.clear();
  int y = Border + Padding;
  for (const TSystemMenuItem& item : FItems) {
    const int h = item.IsSeparator() ? SeparatorHeight : itemHeight;
    FRects.push_back({Border, y, width - Border, y + h});
    y += h;
  }
  const int height = y + Padding + Border;

  // Keep the whole menu on the monitor; near its bottom the menu opens
  // upwards from the point instead.
  const TRect work = Screen().MonitorFromPoint(ScreenPos).WorkArea;
  int left = std::min(ScreenPos.X, work.Right - width);
  int top = ScreenPos.Y + height > work.Bottom ? ScreenPos.Y - height : ScreenPos.Y;
  left = std::max(left, work.Left);
  top = std::max(top, work.Top);

  FHighlighted = -1;
  if (FromKeyboard) Step(1);
  SetBounds(left, top, width, height);
  Invalidate();
  Show();
}

TRect TSystemMenuPopup::ItemRect(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FRects.size())) return {};
  return FRects[static_cast<size_t>(Index)];
}

int TSystemMenuPopup::ItemAt(TPoint P) const {
  for (size_t i = 0; i < FRects.size(); ++i)
    if (FRects[i].Contains(P)) return static_cast<int>(i);
  return -1;
}

void TSystemMenuPopup::SetHighlighted(int Index) {
  if (Index == FHighlighted) return;
  FHighlighted = Index;
  Invalidate();
}

void TSystemMenuPopup::Step(int Direction) {
  const int count = static_cast<int>(FItems.size());
  if (count == 0) return;
  int i = FHighlighted;
  // Starting from nothing, Down goes to the first item and Up to the last.
  if (i < 0) i = Direction > 0 ? -1 : count;
  for (int n = 0; n < count; ++n) {
    i = (i + Direction + count) % count;
    if (FItems[static_cast<size_t>(i)].CanChoose()) {
      SetHighlighted(i);
      return;
    }
  }
}

void TSystemMenuPopup::PaintControl(TCanvas& Canvas) {
  inherited::PaintControl(Canvas);
  Canvas.Brush().SetColor(clBtnShadow);
  Canvas.FrameRect({0, 0, Width(), Height()});
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TSystemMenuItem& item = FItems[i];
    const TRect r = FRects[i];
    if (item.IsSeparator()) {
      Canvas.Pen().SetColor(clBtnShadow);
      const int y = r.Top + r.Height() / 2;
      Canvas.MoveTo(r.Left + 4, y);
      Canvas.LineTo(r.Right - 4, y);
      continue;
    }
    const bool highlighted = static_cast<int>(i) == FHighlighted;
    const TColor text = !item.CanChoose() ? clGrayText : highlighted ? clHighlightText : clMenuText;
    if (highlighted) {
      Canvas.Brush().SetColor(clHighlight);
      Canvas.FillRect(r);
    }
    if (item.Flags.Contains(TMenuItemFlag::mfChecked)) {
      // A tick in the space left of the text.
      const int cx = r.Left + TextLeft / 2;
      const int cy = r.Top + r.Height() / 2;
      Canvas.Pen().SetColor(text);
      Canvas.MoveTo(cx - 4, cy);
      Canvas.LineTo(cx - 1, cy + 3);
      Canvas.LineTo(cx + 5, cy - 3);
    }
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Font().SetColor(text);
    const TTextFormats format{TTextFormat::tfSingleLine, TTextFormat::tfVerticalCenter};
    Canvas.TextRect({r.Left + TextLeft, r.Top, FShortCutLeft, r.Bottom}, item.Text, format);
    if (!item.ShortCut.empty())
      Canvas.TextRect({FShortCutLeft, r.Top, r.Right - TextRight, r.Bottom}, item.ShortCut, format);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

void TSystemMenuPopup::MouseMove(TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseMove(Shift, X, Y);
  if (guard.Gone()) return;
  // Only items that can be chosen light up under the mouse.
  const int i = ItemAt({X, Y});
  SetHighlighted(i >= 0 && FItems[static_cast<size_t>(i)].CanChoose() ? i : -1);
}

void TSystemMenuPopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (guard.Gone() || Button == TMouseButton::mbMiddle) return;
  // A release on a separator or a grayed item leaves the menu open.
  const int i = ItemAt({X, Y});
  if (i < 0 || !FItems[static_cast<size_t>(i)].CanChoose()) return;
  const TSystemMenuItem item = FItems[static_cast<size_t>(i)];
  FMenu.Choose(item);
}

void TSystemMenuPopup::MouseLeave() {
  TGuard guard(this);
  inherited::MouseLeave();
  if (guard.Gone()) return;
  SetHighlighted(-1);
}
