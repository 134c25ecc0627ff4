#include "toolkit/controls/PopupComponent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Screen.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupItems.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/PopupWindow.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/drawing/TextDrawing.h"
#include "toolkit/foundation/AlphaColor.h"
#include "toolkit/foundation/IntAni.h"
#include "toolkit/foundation/RoundRect.h"
#include "toolkit/framework/BufferGraphicControl.h"
#include "toolkit/framework/IconSelect.h"
#include "toolkit/theme/ColorSet.h"
#include "toolkit/theme/ColorSets.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXPopupComponent::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPopupComponent>("FXPopupComponent").Build();
  return info;
}

namespace {

// The layout, at 96 dpi (scaled to the window's monitor): the space above the first and below the last row,
// a row's height, the room of a check mark or an icon, the space after a
// text, the highlight's inset from the window's sides.
constexpr int MenuPadding = 5;
constexpr int RowHeight = 35;
constexpr int GlyphRoom = 35;
constexpr int GlyphSize = 20;
constexpr int TextGap = 20;
constexpr int HighlightInset = 10;
// Where a row's first glyph or text begins.
constexpr int RowIndent = 20;
constexpr int MinimumWidth = 215;
// The highlight's corner size, and the window's.
constexpr int HighlightRoundness = 15;
constexpr int WindowCornerSize = 29;
// A sub-menu overlaps its parent's window by this much.
constexpr int SubmenuOverlap = 10;
// The narrowest the growing opening makes the window.
constexpr int SquareMinimumWidth = 50;

// Glyphs of the icon font.
constexpr const char* RadioGlyph = "\xEE\xA4\x95";    // U+E915
constexpr const char* CheckGlyph = "\xEE\x9C\xBE";    // U+E73E
constexpr const char* ChevronGlyph = "\xEE\x9D\xAC";  // U+E76C

constexpr TColor DisabledColor = 0x808080;

const FXTextFlags CentredText{FXTextFlag::Center, FXTextFlag::VerticalCenter};
const FXTextFlags RightText{FXTextFlag::Right, FXTextFlag::VerticalCenter};

}  // namespace

FXPopupComponent::FXPopupComponent(TComponent* AOwner)
    : FXPopupContainer(AOwner),
      FCustomColors(std::make_unique<FXColorSets>(this, false)),
      FDrawColors(std::make_unique<FXColorSet>()) {
  if (auto* menu = dynamic_cast<FXPopupMenu*>(AOwner)) {
    FAnimType = menu->FAnimType;
    FCustomColors->Assign(menu->FCustomColors.get());
  }
}

FXPopupComponent::~FXPopupComponent() {
  // An opening animation still running applies its steps to the window:
  // it ends before the window goes.
  FAnim.reset();
  FGlassBlur = nullptr;
  FForm.reset();
}

void FXPopupComponent::SetCustomColors(const FXColorSets* Value) { FCustomColors->Assign(Value); }

TColor FXPopupComponent::Background() { return FDrawColors->BackGround(); }

bool FXPopupComponent::MenuOpen() const { return FForm && FForm->Visible(); }

FXPopupComponent* FXPopupComponent::ChildNode(int Index) const { return GetMenuItem(Index); }

// ---- Theme
// ------------------------------------------------------------------------

void FXPopupComponent::UpdateTheme(bool UpdateChildren) {
  if (auto* owner = dynamic_cast<FXPopupComponent*>(Owner())) {
    FAnimType = owner->FAnimType;
    FDrawColors->SetBackGround(owner->FDrawColors->BackGround());
    FDrawColors->SetForeGround(owner->FDrawColors->ForeGround());
    FDrawColors->SetAccent(owner->FDrawColors->Accent());
  } else if (FCustomColors->Enabled()) {
    FDrawColors->LoadFrom(*FCustomColors, ThemeManager().DarkTheme());
  } else {
    FDrawColors->SetBackGround(ThemeManager().SystemColor()->BackGroundInterior());
    FDrawColors->SetForeGround(ThemeManager().SystemColor()->ForeGround());
    FDrawColors->SetAccent(ThemeManager().AccentColor());
  }
  if (FGlassBlur && !HasState(TComponentStateFlag::csReading)) {
    FGlassBlur->SetColor(FDrawColors->BackGround());
    // Decision of this program: the backdrop takes the new theme too (its
    // tint is the theme's), or a menu opened in one theme would be tinted
    // in it for good. An open one at once; a hidden one when it opens next,
    // where its picture is taken anyway, rather than a picture of the screen
    // for every hidden menu at every change.
    if (MenuOpen())
      RethemeBackdrop();
    else
      FBackdropStale = true;
    Repaint();
  }
  if (!MenuOpen() || !UpdateChildren) return;
  TGuard guard(this);
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    GetMenuItem(i)->UpdateTheme(true);
    if (guard.Gone()) return;
  }
}

// ---- Opening and closing
// --------------------------------------------------------------

void FXPopupComponent::CreateWindow() {
  FForm.reset(NewForm<FXPopupWindow>(nullptr));
  // The root menu's flatness and colours decide the backdrop of every node.
  const FXPopupComponent* root = FParentMenu ? static_cast<const FXPopupComponent*>(FParentMenu) : this;
  FForm->CreateBackdrop(root->FlatMenu(), *root->CustomColors());
  FForm->SetBounds(FDropPoint.X, FDropPoint.Y, MinimumWidth, RowHeight);
  // The window is made now, at the point it opens at, so that it knows the
  // resolution of that monitor before the first layout.
  FForm->HandleNeeded();
  FNormalHeight = 0;
  FNormalWidth = 0;
  FGlassBlur = FForm->Backdrop();
  FGlassBlur->OnPaintBuffer = [this](TObject*) { PaintItems(FGlassBlur->Buffer(), FGlassBlur->Width()); };
  FGlassBlur->OnMouseEnter = [this](TObject*) { BackdropMouseEnter(); };
  FGlassBlur->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { BackdropMouseDown(); };
  FGlassBlur->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { BackdropMouseMove(X, Y); };
  FGlassBlur->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { BackdropMouseUp(); };
  // The colours, a first layout and the window's height.
  UpdateTheme(false);
}

void FXPopupComponent::RethemeBackdrop() {
  FBackdropStale = false;
  if (auto* themed = Supports<FXControl>(FGlassBlur)) themed->UpdateTheme(false);
}

void FXPopupComponent::ShowAt(TPoint Point) {
  FDropPoint = Point;
  if (!FForm)
    CreateWindow();
  else if (FBackdropStale)
    RethemeBackdrop();
  FMouseSeen = false;
  TGuard guard(this);
  WindowShown();
  if (guard.Gone() || !FForm) return;
  FForm->Show();
  if (guard.Gone() || !FForm) return;
  if (FParentMenu) FParentMenu->SetKeyboardNode(this);
}

void FXPopupComponent::WindowShown() {
  // The window is kept between openings, and the program may have added,
  // shown or hidden children since the last one: they are laid out again
  // now, so that the fitting and the opening use today's size.
  if (FGlassBlur) FGlassBlur->Invalidate();
  if (!FForm) return;
  // Placed before it shows, so that it never flashes at another place.
  FForm->SetBounds(FDropPoint.X, FDropPoint.Y, FForm->Width(), FForm->Height());
  FitToScreen();
  StartOpenAnimation();
}

void FXPopupComponent::FitToScreen() {
  const TRect desktop = Screen().DesktopRect();
  const TPoint cursor = Screen().CursorPos();
  int left = std::max(FForm->Left(), desktop.Left);
  int top = std::max(FForm->Top(), desktop.Top);
  if (left + FNormalWidth > desktop.Right) left = cursor.X - FNormalWidth;
  if (top + FNormalHeight > desktop.Bottom) top = cursor.Y - FNormalHeight;
  FForm->SetBounds(left, top, FForm->Width(), FForm->Height());
}

void FXPopupComponent::StartOpenAnimation() {
  // The previous opening's animation ends first (it is short); each
  // opening has its own.
  FAnim.reset();
  FXPopupWindow& form = *FForm;
  const int fullHeight = FNormalHeight, fullWidth = FNormalWidth;
  switch (FAnimType) {
    case FXAnimateSelection::Instant:
      form.SetAlphaBlendValue(255);
      form.SetBounds(form.Left(), form.Top(), fullWidth, fullHeight);
      return;
    case FXAnimateSelection::Opacity:
      form.SetAlphaBlendValue(0);
      form.SetBounds(form.Left(), form.Top(), fullWidth, fullHeight);
      break;
    case FXAnimateSelection::Linear:
    case FXAnimateSelection::Square:
      form.SetAlphaBlendValue(255);
      break;
  }
  auto ani = std::make_unique<TIntAni>(false, TAniKind::akIn, TAniFunctionKind::afkQuadratic, 0, 0, nullptr, nullptr);
  ani->BindLifetime(this);
  if (FAnimType == FXAnimateSelection::Opacity) {
    ani->SetStartValue(0);
    ani->SetDeltaValue(255);
    ani->OnSync = [this](int Value) {
      if (FForm) FForm->SetAlphaBlendValue(Value);
    };
  } else {
    const bool square = FAnimType == FXAnimateSelection::Square;
    const int start = fullHeight / 8;
    // Fitted above the point it was asked to open at, the window grows
    // upwards from there.
    const bool upwards = form.Top() < FDropPoint.Y;
    ani->SetStep(10);
    ani->SetDuration(10);
    ani->SetStartValue(start);
    ani->SetDeltaValue(fullHeight - start);
    const int minimum = Scaled(SquareMinimumWidth);
    auto apply = [this, square, upwards, fullHeight, fullWidth, minimum](int Value) {
      if (!FForm) return;
      const int width = square && fullHeight > 0
                            ? static_cast<int>(Value / static_cast<double>(fullHeight) * (fullWidth - minimum)) + minimum
                            : fullWidth;
      const int top = upwards ? FDropPoint.Y - Value : FForm->Top();
      FForm->SetBounds(FForm->Left(), top, width, Value);
    };
    // Decision of this program: the window starts at the animation's first
    // size rather than showing whole for a moment before shrinking to it.
    apply(start);
    ani->OnSync = apply;
  }
  ani->Start();
  FAnim = std::move(ani);
}

void FXPopupComponent::CloseMenu(bool FreeMem) {
  if (FreeMem) {
    FAnim.reset();
    FGlassBlur = nullptr;
    FForm.reset();
  } else if (MenuOpen()) {
    FForm->Hide();
  }
  if (FParentMenu) FParentMenu->NodeClosed(this);
}

void FXPopupComponent::CloseWindowsBackwards() {
  TObjectRef<FXPopupComponent> node(this);
  while (FXPopupComponent* n = node.Get()) {
    TObjectRef<FXPopupComponent> parent = n->FParentPopup;
    n->CloseMenu(false);
    node = parent;
  }
}

void FXPopupComponent::CloseWindowsForward(bool CloseSelf) {
  if (CloseSelf) CloseMenu(false);
  for (int i = 0; i < GetMenuItemCount(); ++i)
    if (FXPopupComponent* child = ChildNode(i); child && child->MenuOpen()) child->CloseWindowsForward(true);
}

void FXPopupComponent::WindowActivated() { CloseWindowsForward(false); }

// ---- Layout and painting
// --------------------------------------------------------------

void FXPopupComponent::Repaint() {
  if (!FGlassBlur) return;
  FGlassBlur->Invalidate();
  if (!FForm) return;
  // The window follows the layout's height, except while the opening
  // animation sizes it; it is sized after painting, not during it.
  if (FForm->Height() != FNormalHeight && !(FAnim && FAnim->Running()))
    FForm->SetBounds(FForm->Left(), FForm->Top(), FForm->Width(), FNormalHeight);
  if (FForm) FForm->SetCornerSize(FEnableRadius ? Scaled(WindowCornerSize) : 0);
}

int FXPopupComponent::Scaled(int Value) const { return FForm ? MulDiv(Value, FForm->PixelsPerInch(), 96) : Value; }

void FXPopupComponent::PaintItems(TCanvas& Canvas, int W) {
  const TColor fore = FDrawColors->ForeGround();
  TFont& windowFont = *FForm->Font();
  windowFont.SetColor(fore);
  Canvas.SetFont(&windowFont);
  Canvas.Pen().SetColor(fore);
  Canvas.Brush().SetColor(fore);
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  const int padding = Scaled(MenuPadding), rowHeight = Scaled(RowHeight), glyphRoom = Scaled(GlyphRoom),
            glyphSize = Scaled(GlyphSize), textGap = Scaled(TextGap), inset = Scaled(HighlightInset),
            minimumWidth = Scaled(MinimumWidth);
  int y = padding;
  // An empty menu is as wide as any other.
  FNormalWidth = std::max(FNormalWidth, minimumWidth);
  // The highlight is stronger while the button is down, and in the dark theme.
  const uint8_t hoverAlpha = FItemPressed != ThemeManager().DarkTheme() ? 40 : 20;

  bool hasIcons = false, hasChecks = false;
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    const FXPopupItem* child = GetMenuItem(i);
    hasIcons = hasIcons || child->FImage->Enabled();
    hasChecks =
        hasChecks || (child->GetMenuItemCount() == 0 && (child->FAutoCheck || child->FRadioItem || child->FChecked));
  }

  for (int i = 0; i < GetMenuItemCount(); ++i) {
    FXPopupItem* child = GetMenuItem(i);
    child->FBounds = {};
    if (!child->FVisible) continue;
    if (child->IsSeparator()) {
      const int line = std::max(1, Scaled(1));
      GDIFillRect(Canvas, {inset, y, W - inset, y + line}, fore, 100);
      y += line;
      continue;
    }
    const TColor textColor = child->FEnabled ? fore : DisabledColor;
    const bool hasChildren = child->GetMenuItemCount() > 0;
    int x = Scaled(RowIndent);
    if (i == FHoverOver) {
      const auto brush = FXAlphaColor::Make(fore, hoverAlpha).MakeSolidBrush();
      GDIRoundRect(Canvas,
                   FXRoundRect({inset, y + Scaled(2), W - inset, y + rowHeight - Scaled(2)}, Scaled(HighlightRoundness)),
                   brush.get(), nullptr);
    }
    if (!hasChildren && (child->FAutoCheck || child->FChecked || child->FRadioItem) && child->FChecked) {
      const char* glyph = child->FRadioItem ? RadioGlyph : CheckGlyph;
      Canvas.Font().SetName(ThemeManager().IconFont());
      Canvas.Font().SetColor(textColor);
      FitFontHeight(Canvas, glyph, glyphSize, rowHeight);
      DrawTextRect(Canvas, {x, y, x + glyphSize, y + rowHeight}, glyph, CentredText, 0);
      Canvas.SetFont(&windowFont);
    }
    if (hasChecks) x += glyphRoom;
    if (child->FImage->Enabled()) {
      Canvas.SetFont(&windowFont);
      Canvas.Font().SetColor(textColor);
      child->FImage->DrawIcon(Canvas, {x, y, x + glyphSize, y + rowHeight});
    }
    if (child->FImage->Enabled() || (hasIcons && !hasChecks)) x += glyphRoom;

    Canvas.SetFont(&windowFont);
    Canvas.Font().SetColor(textColor);
    if (child->FDefault) Canvas.Font().SetStyle({TFontStyle::fsBold});
    const int textWidth = Canvas.TextWidth(child->FText);
    DrawTextRect(Canvas, {x, y, x + textWidth, y + rowHeight}, child->FText, CentredText, 0);
    x += textWidth + textGap;

    const auto rightText = [&](const std::string& Text, const std::string& FontName, double Scale) {
      Canvas.SetFont(&windowFont);
      Canvas.Font().SetName(FontName);
      Canvas.Font().SetSize(Round(windowFont.Size() * Scale));
      Canvas.Font().SetColor(textColor);
      const int width = Canvas.TextWidth(Text);
      DrawTextRect(Canvas, {W - textGap - width, y, W - textGap, y + rowHeight}, Text, RightText, 0);
      x += width + textGap;
    };
    if (!child->FShortCut.empty() && !hasChildren) rightText(child->FShortCut, windowFont.Name(), 2.5 / 3);
    if (hasChildren) rightText(ChevronGlyph, ThemeManager().IconFont(), 2.8 / 3);

    FNormalWidth = std::max({FNormalWidth, x, minimumWidth});
    child->FBounds = {inset, y, FNormalWidth, y + rowHeight};
    y += rowHeight;
  }
  y += padding;
  FNormalHeight = y;

  if (FEnableRadius && FEnableBorder) {
    // The outline follows the corners where they are rounded.
    const int corner = FForm->RoundedCorners() ? Scaled(WindowCornerSize) : 0;
    const auto pen = FXAlphaColor::Make(FDrawColors->Accent(), 255).MakePen(1.0f);
    GDIRoundRect(Canvas, FXRoundRect({0, 0, W, FGlassBlur->Height()}, corner), nullptr, pen.get());
  }
}

// ---- Choosing
// -------------------------------------------------------------------------

void FXPopupComponent::ExecuteItem(int Index) {
  FXPopupItem* child = GetMenuItem(Index);
  if (!child || child->GetMenuItemCount() > 0) return;
  // Decision of this program: an item that cannot be chosen with the mouse
  // (disabled, hidden or a separator) cannot be chosen with the keyboard
  // either.
  if (!child->FEnabled || !child->FVisible || child->IsSeparator()) return;
  FXPopupMenu* root = FParentMenu;
  TGuard guard(this, child);
  if (child->FAutoCheck && !(child->FRadioItem && child->FChecked)) {
    child->SetChecked(!child->FChecked);
    if (child->OnCheck) child->OnCheck(child);
    if (guard.Gone()) return;
  }
  if (!root) return;
  const bool close = child->OnClick      ? root->FCloseOnExecute
                     : child->FAutoCheck ? root->FCloseOnCheck
                                         : root->FCloseOnNoExecuteClick;
  if (close) CloseWindowsBackwards();
  if (guard.Gone()) return;
  const TGuard rootGuard(root);
  if (root->OnItemClick) root->OnItemClick(root, child, Index);
  if (guard.Gone() || rootGuard.Gone()) return;
  if (child->OnClick) child->OnClick(child);
}

void FXPopupComponent::OpenSubmenu(int Index) {
  FXPopupItem* child = GetMenuItem(Index);
  if (!child || !FForm) return;
  child->FEnableRadius = FEnableRadius;
  child->FEnableBorder = FEnableBorder;
  if (child->GetMenuItemCount() == 0 || !child->FEnabled) return;
  child->UpdateTheme(false);
  child->FParentPopup = this;
  child->FParentMenu = FParentMenu;
  child->ShowAt({FForm->Left() + FForm->Width() - Scaled(SubmenuOverlap), FForm->ClientToScreen({0, child->FBounds.Top}).Y});
}

int FXPopupComponent::NextSelectable(int Index, int Direction) const {
  const int count = GetMenuItemCount();
  // From no highlight, Down starts at the top and Up at the bottom.
  int i = Index < 0 ? (Direction > 0 ? 0 : count - 1) : Index + Direction;
  for (; i >= 0 && i < count; i += Direction) {
    const FXPopupItem* child = GetMenuItem(i);
    // Separators are passed over, and so, a decision of this program, are
    // items not shown: a highlight there would vanish from sight, and the
    // next key would act on an item the user cannot see. Disabled items
    // take the highlight (they cannot be chosen).
    if (!child->IsSeparator() && child->FVisible) return i;
  }
  return Index;
}

// ---- Input
// ----------------------------------------------------------------------------

void FXPopupComponent::KeyDown(TKey Key, TShiftState) {
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
      ExecuteItem(FHoverOver);
      break;
    case VK_ESCAPE:
      CloseMenu(false);
      break;
    case VK_LEFT:
      if (FParentPopup) CloseMenu(false);
      break;
    case VK_UP:
    case VK_DOWN: {
      const int next = NextSelectable(FHoverOver, Key == VK_DOWN ? 1 : -1);
      if (next == FHoverOver) break;
      FHoverOver = next;
      Repaint();
      break;
    }
    case VK_RIGHT:
      OpenSubmenu(FHoverOver);
      break;
    default:
      break;
  }
}

void FXPopupComponent::BackdropMouseEnter() {
  FItemPressed = false;
  FMouseSeen = false;
  Repaint();
}

void FXPopupComponent::BackdropMouseDown() {
  FItemPressed = true;
  Repaint();
}

void FXPopupComponent::BackdropMouseMove(int X, int Y) {
  int hit = -1;
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    const FXPopupItem* child = GetMenuItem(i);
    if (!child->IsSeparator() && child->FEnabled && child->FVisible && child->FBounds.Contains({X, Y})) {
      hit = i;
      break;
    }
  }
  const int previous = std::exchange(FHoverOver, hit);
  // Decision of this program: the first move over a window counts as the
  // highlight arriving, even on the child highlighted when it opened, so
  // that the first item's sub-menu opens on hover like any other's.
  const bool arrived = !std::exchange(FMouseSeen, true);
  if (hit == previous && !(arrived && hit >= 0 && !ChildNode(hit)->MenuOpen())) return;
  Repaint();
  if (hit < 0) return;
  TGuard guard(this);
  // The user is at this window now: the keyboard follows, and the
  // sub-menus opened from it close.
  if (FParentMenu) FParentMenu->SetKeyboardNode(this);
  if (guard.Gone()) return;
  // An open sub-menu of this window closes (the windows below it closed
  // with the keyboard's move to this window, above).
  for (int i = 0; i < GetMenuItemCount(); ++i)
    if (FXPopupComponent* open = ChildNode(i); open && open->MenuOpen()) {
      open->CloseMenu(false);
      if (guard.Gone()) return;
    }
  FXPopupItem* child = GetMenuItem(hit);
  const TGuard childGuard(child);
  if (child->OnHover) child->OnHover(child);
  if (guard.Gone() || childGuard.Gone()) return;
  if (child->GetMenuItemCount() > 0 && !child->MenuOpen()) OpenSubmenu(hit);
}

void FXPopupComponent::BackdropMouseUp() {
  FItemPressed = false;
  Repaint();
  FXPopupItem* child = GetMenuItem(FHoverOver);
  if (!child) return;
  TGuard guard(this, child);
  const int index = FHoverOver;
  ExecuteItem(index);
  if (guard.Gone()) return;
  if (child->GetMenuItemCount() > 0 && !child->MenuOpen()) OpenSubmenu(index);
}
