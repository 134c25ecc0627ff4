#include "toolkit/framework/BufferGraphicControl.h"

#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/WinControl.h"
#include "toolkit/framework/WindowsControl.h"

const TClassInfo& FXBufferGraphicControl::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXBufferGraphicControl>("FXBufferGraphicControl")
          .Component("PopupMenu", &FXBufferGraphicControl::PopupMenu, &FXBufferGraphicControl::SetPopupMenu).Build();
  return info;
}

FXBufferGraphicControl::FXBufferGraphicControl(TComponent* AOwner)
    : FXInteractive<TGraphicControl>(AOwner), FBuffer(std::make_unique<TBitmap>()) {
  ResizeBuffer();
}

FXBufferGraphicControl::~FXBufferGraphicControl() = default;

void FXBufferGraphicControl::ResizeBuffer() {
  if (FBuffer->Width() != Width() || FBuffer->Height() != Height()) FBuffer->SetSize(Width(), Height());
}

void FXBufferGraphicControl::Invalidate() { Invalidate({0, 0, Width(), Height()}); }

void FXBufferGraphicControl::Invalidate(const TRect& Rect) {
  inherited::Invalidate(Rect);
  if (!Parent() || FRendering || HasState(TComponentStateFlag::csDestroying)) return;
  ResizeBuffer();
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

void FXBufferGraphicControl::PaintBuffer() {
  if (OnPaintBuffer) OnPaintBuffer(this);
}

void FXBufferGraphicControl::Paint() {
  inherited::Paint();
  Canvas().Draw(0, 0, *FBuffer);
  // The controls above compose their backgrounds from this buffer. They are
  // only rendered again, not marked: the pass painting this control paints
  // them too where they overlap it, and marking them would make this one
  // (which lies in their area) paint again, and so on for ever.
  TGuard guard(this);
  if (!HasState(TComponentStateFlag::csReading))
    for (auto& ref : ControlsAbove()) {
      if (FXWindowsControl* control = ref.Get()) control->RenderBuffer();
      if (guard.Gone()) return;
    }
  if (OnPaint) OnPaint(this);
}

std::vector<TObjectRef<FXWindowsControl>> FXBufferGraphicControl::ControlsAbove() const {
  std::vector<TObjectRef<FXWindowsControl>> above;
  if (!Parent()) return above;
  // Here every transparent toolkit control that overlaps counts, whatever
  // its place among the owner's components.
  const TRect bounds = BoundsRect();
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<FXWindowsControl*>(Parent()->Controls(i));
    if (!sibling || !sibling->Transparent() || bounds.Intersect(sibling->BoundsRect()).IsEmpty()) continue;
    above.emplace_back(sibling);
  }
  return above;
}

void FXBufferGraphicControl::InvalidateControlsAbove() { InvalidateEach(ControlsAbove()); }

void FXBufferGraphicControl::Loaded() {
  TGuard guard(this);
  inherited::Loaded();
  if (guard.Gone()) return;
  ComponentCreated();
}

void FXBufferGraphicControl::Resize() {
  TGuard guard(this);
  inherited::Resize();
  if (guard.Gone()) return;
  Invalidate();
}
