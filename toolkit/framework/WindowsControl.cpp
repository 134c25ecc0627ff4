#include "toolkit/framework/WindowsControl.h"

#include <optional>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GPPen.h"
#include "toolkit/drawing/ShapeDrawing.h"
#include "toolkit/foundation/AlphaColor.h"
#include "toolkit/framework/BufferGraphicControl.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXCustomControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXCustomControl>("FXCustomControl").Build();
  return info;
}

const TClassInfo& FXWindowsControl::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<FXWindowsControl>("FXWindowsControl")
          .Component("PopupMenu", &FXWindowsControl::PopupMenu, &FXWindowsControl::SetPopupMenu)
          .Boolean("Transparent", &FXWindowsControl::Transparent, &FXWindowsControl::SetTransparent, true)
          .Integer("Opacity", &FXWindowsControl::Opacity, &FXWindowsControl::SetOpacity, 255)
          .Build();
  return info;
}

namespace {

// The toolkit's buffered controls on a parent, for composing backgrounds.
TBitmap* BufferOf(TControl* Control) {
  if (auto* windowed = dynamic_cast<FXWindowsControl*>(Control)) return &windowed->BufferBitmap();
  if (auto* graphic = dynamic_cast<FXBufferGraphicControl*>(Control)) return &graphic->BufferBitmap();
  return nullptr;
}

}  // namespace

FXWindowsControl::FXWindowsControl(TComponent* AOwner)
    : FXInteractive<FXCustomControl>(AOwner),
      FBuffer(std::make_unique<TBitmap>()),
      FBackground(std::make_unique<TBitmap>()),
      FPadding(std::make_unique<FXPadding>(this)) {
  // The text font is the control's own, not its parent's.
  Font()->SetName("Segoe UI");
  Font()->SetHeight(ThemeManager().FormFontHeight());
  SetParentFont(false);
  SetTabStop(true);
  // The control sets its colour from its draw colours; it fills itself
  // completely, so the platform need not fill it first.
  SetParentColor(false);
  TControlStyle style = ControlStyle();
  style.Include(TControlStyleFlag::csCaptureMouse);
  style.Include(TControlStyleFlag::csOpaque);
  SetControlStyle(style);
  ResizeBuffer();
}

FXWindowsControl::~FXWindowsControl() = default;

void FXWindowsControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (!HasState(TComponentStateFlag::csDesigning)) Invalidate();
}

void FXWindowsControl::SetOpacity(int Value) {
  const auto opacity = static_cast<uint8_t>(Value < 0 ? 0 : Value > 255 ? 255 : Value);
  if (opacity == FOpacity) return;
  FOpacity = opacity;
  Invalidate();
}

bool FXWindowsControl::FocusLineVisible() const {
  return FAutoFocusLine && FHasEnteredTab && Focused() && !HasState(TComponentStateFlag::csDesigning);
}

TColor FXWindowsControl::GetParentBackgroundColor(TColor Default) const {
  if (auto* parent = Supports<FXControl>(Parent())) return parent->Background();
  return Default;
}

TRect FXWindowsControl::GetClientRect() const { return FPadding->ApplyTo({0, 0, Width(), Height()}); }

void FXWindowsControl::ResizeBuffer() {
  const int w = Width(), h = Height();
  if (FBuffer->Width() != w || FBuffer->Height() != h) FBuffer->SetSize(w, h);
  if (FBackground->Width() != w || FBackground->Height() != h) FBackground->SetSize(w, h);
}

void FXWindowsControl::ClearBuffer() {
  TCanvas& canvas = FBuffer->Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect({0, 0, FBuffer->Width(), FBuffer->Height()});
}

void FXWindowsControl::Invalidate() {
  // Rendering happens here, not when the window paints: a paint then only
  // copies the buffer.
  TGuard guard(this);
  RenderBuffer();
  if (guard.Gone()) return;
  FXCustomControl::Invalidate();
}

void FXWindowsControl::Invalidate(const TRect& Rect) {
  // The buffer is always rendered whole; only the part that changed (a
  // moved thumb, say) is copied to the window again.
  TGuard guard(this);
  RenderBuffer();
  if (guard.Gone()) return;
  FXCustomControl::Invalidate(Rect);
}

void FXWindowsControl::RenderBuffer() {
  // A control without a parent keeps its last image. An invalidation while
  // rendering (a colour set by the control's own drawing, say) only marks
  // the control: the render in progress draws it.
  if (!FBufferedComponent || !Parent() || FRendering || HasState(TComponentStateFlag::csDestroying)) return;
  // While a stored form is read, every property read would render the
  // whole control again (a button fits its glyph anew for each size it
  // passes through); and before its window shows, a control is set up
  // (rows added, ranges and levels set) with nobody to see it. Either way
  // it renders once, when it is first painted (or invalidated later).
  if (HasState(TComponentStateFlag::csLoading) || !Showing()) {
    FRenderDeferred = true;
    return;
  }
  FRenderDeferred = false;
  ResizeBuffer();
  ClearBuffer();
  // A drawing that fails must not leave the control unable to render again.
  struct TRenderingScope {
    bool& Flag;
    std::weak_ptr<const void> Life;
    ~TRenderingScope() {
      if (!Life.expired()) Flag = false;
    }
  } scope{FRendering, LifeToken()};
  FRendering = true;
  PaintBuffer();
}

void FXWindowsControl::ShowBuffer() { FXCustomControl::Invalidate(); }

void FXWindowsControl::PaintBuffer() {
  if (OnPaintBuffer) OnPaintBuffer(this);
}

void FXWindowsControl::PaintBackground() {
  DrawBackground();
  FBuffer->Canvas().Draw(0, 0, *FBackground);
}

void FXWindowsControl::DrawBackground() {
  TCanvas& canvas = FBackground->Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect({0, 0, FBackground->Width(), FBackground->Height()});
  if (!FTransparent || !Parent()) return;
  // The parent's own surface is the colour; what shows through are the
  // toolkit controls created before this one (they lie beneath it).
  const TRect bounds = BoundsRect();
  const int index = ComponentIndex();
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* sibling = Parent()->Controls(i);
    if (sibling == this || !sibling->Visible()) continue;
    TBitmap* buffer = BufferOf(sibling);
    if (!buffer || sibling->ComponentIndex() >= index) continue;
    const TRect overlap = bounds.Intersect(sibling->BoundsRect());
    if (overlap.IsEmpty()) continue;
    TRect from = overlap, to = overlap;
    from.Offset(-sibling->Left(), -sibling->Top());
    to.Offset(-Left(), -Top());
    canvas.CopyRect(to, buffer->Canvas(), from);
  }
}

std::vector<TObjectRef<FXWindowsControl>> FXWindowsControl::ControlsAbove() const {
  std::vector<TObjectRef<FXWindowsControl>> above;
  if (!Parent()) return above;
  const TRect bounds = BoundsRect();
  const int index = ComponentIndex();
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<FXWindowsControl*>(Parent()->Controls(i));
    if (!sibling || sibling == this || sibling->ComponentIndex() <= index || !sibling->Transparent()) continue;
    if (bounds.Intersect(sibling->BoundsRect()).IsEmpty()) continue;
    above.emplace_back(sibling);
  }
  return above;
}

void FXWindowsControl::InvalidateControlsAbove() { InvalidateEach(ControlsAbove()); }

void InvalidateEach(const std::vector<TObjectRef<FXWindowsControl>>& Controls) {
  // Each re-render may change the parent's children; the ones there now
  // are asked, those freed meanwhile passed over.
  for (const auto& ref : Controls)
    if (FXWindowsControl* control = ref.Get()) control->Invalidate();
}

void FXWindowsControl::Paint() {
  TGuard guard(this);
  if (FRenderDeferred) {
    RenderBuffer();
    if (guard.Gone()) return;
  }
  FXCustomControl::Paint();
  TCanvas& canvas = Canvas();
  if (FBufferedComponent) {
    if (FOpacity == 255) {
      canvas.Draw(0, 0, *FBuffer);
    } else {
      TBitmap blend(Width(), Height());
      blend.Canvas().Draw(0, 0, *FBackground);
      blend.Canvas().Draw(0, 0, *FBuffer, FOpacity);
      canvas.Draw(0, 0, blend);
    }
  }
  if (FocusLineVisible()) {
    UpdateFocusRect();
    const TGPPen pen(FXAlphaColor::Make(ThemeManager().SystemColor()->ForeGround(), 255).ARGB(), 2.0f);
    GDIRoundRect(canvas, FXRoundRect(FFocusRect, 8, 8), nullptr, &pen);
  }
  // The controls above compose their backgrounds from this buffer. They are
  // only rendered again, not marked: the pass painting this control paints
  // them too where they overlap it, and marking them would make this one
  // (which lies in their area) paint again, and so on for ever.
  if (!HasState(TComponentStateFlag::csReading))
    for (auto& ref : ControlsAbove()) {
      if (FXWindowsControl* control = ref.Get()) control->RenderBuffer();
      if (guard.Gone()) return;
    }
  if (OnPaint) OnPaint(this);
}

void FXWindowsControl::UpdateFocusRect() {
  FFocusRect = GetClientRect();
  FFocusRect.Right -= 2;
  FFocusRect.Bottom -= 2;
}

void FXWindowsControl::FontUpdate() { Invalidate(); }

void FXWindowsControl::FontChanged() { FontUpdate(); }

void FXWindowsControl::ScaleChanged(float Scaling) {
  // The text font is the platform control's own font, which the platform
  // scales itself; scaling it here too would scale it twice.
  FPadding->ScaleChanged(Scaling);
}

void FXWindowsControl::HandleKeyDown(bool& CanHandle, TKey Key, TShiftState Shift) {
  if (FFocusFlags.Empty()) return;
  std::optional<FXFocusFlag> flag;
  switch (Key) {
    case VK_TAB: flag = FXFocusFlag::CatchTab; break;
    case VK_LEFT: flag = FXFocusFlag::CatchLeft; break;
    case VK_UP: flag = FXFocusFlag::CatchUp; break;
    case VK_RIGHT: flag = FXFocusFlag::CatchRight; break;
    case VK_DOWN: flag = FXFocusFlag::CatchDown; break;
    default: return;
  }
  if (FFocusFlags.Contains(*flag)) CanHandle = false;
}

bool FXWindowsControl::WantsKey(TKey Key, TShiftState Shift) {
  bool canHandle = true;
  TGuard guard(this);
  HandleKeyDown(canHandle, Key, Shift);
  if (guard.Gone()) return false;
  // A key the control keeps is not used to move the focus.
  return !canHandle || FXCustomControl::WantsKey(Key, Shift);
}

void FXWindowsControl::InteractionStateChanged(FXControlState AState) { ShowBuffer(); }

void FXWindowsControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGuard guard(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (guard.Gone()) return;
  if (InteractionState() == FXControlState::Press && !Focused()) {
    SetFocus();
    if (guard.Gone()) return;
  }
  // A press ends the keyboard's focus line until the focus next comes from the keyboard.
  if (FHasEnteredTab) {
    FHasEnteredTab = false;
    if (FAutoFocusLine) ShowBuffer();
  }
}

void FXWindowsControl::EnabledChanged() {
  TGuard guard(this);
  FXCustomControl::EnabledChanged();
  if (guard.Gone()) return;
  if (FBufferedComponent)
    if (auto* themed = Supports<FXControl>(this)) {
      themed->UpdateTheme(false);
      if (guard.Gone()) return;
    }
  Invalidate();
}

void FXWindowsControl::DoEnter() {
  TGuard guard(this);
  FXCustomControl::DoEnter();
  if (guard.Gone()) return;
  // Focus that a press brings shows no line; focus from the keyboard does.
  if (FAutoFocusLine && InteractionState() != FXControlState::Press) {
    FHasEnteredTab = true;
    ShowBuffer();
  }
}

void FXWindowsControl::DoExit() {
  TGuard guard(this);
  FXCustomControl::DoExit();
  if (guard.Gone()) return;
  if (FAutoFocusLine) {
    FHasEnteredTab = false;
    ShowBuffer();
  }
}

void FXWindowsControl::ChangeScale(int M, int D, bool IsDpiChange) {
  TGuard guard(this);
  FXCustomControl::ChangeScale(M, D, IsDpiChange);
  if (guard.Gone() || D == 0) return;
  ScaleChanged(static_cast<float>(M) / static_cast<float>(D));
  if (guard.Gone()) return;
  Invalidate();
}

void FXWindowsControl::CreateWnd() {
  FCreated = true;
  TGuard guard(this);
  FXCustomControl::CreateWnd();
  if (guard.Gone()) return;
  ComponentCreated();
  if (guard.Gone()) return;
  // A new window learns its size: the control's first image is due. It is
  // rendered when the control is first painted, so that of a long list
  // only the rows in sight render when the window opens.
  FRenderDeferred = true;
  FXCustomControl::Invalidate();
}

void FXWindowsControl::Resize() {
  TGuard guard(this);
  FXCustomControl::Resize();
  if (guard.Gone()) return;
  Invalidate();
}

