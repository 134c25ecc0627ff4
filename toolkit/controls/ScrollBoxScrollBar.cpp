#include "toolkit/controls/ScrollBoxScrollBar.h"

#include <algorithm>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "toolkit/controls/ScrollBox.h"

const TClassInfo& FXScrollBoxScrollBar::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXScrollBoxScrollBar>("FXScrollBoxScrollBar").Build();
  return info;
}

FXScrollBoxScrollBar::FXScrollBoxScrollBar(TComponent* AOwner) : FXScrollbar(AOwner) {}

void FXScrollBoxScrollBar::CalcAutoRange() {
  auto* box = dynamic_cast<FXScrollBox*>(Parent());
  if (!box) return;
  const bool vertical = Orientation() == FXOrientation::Vertical;
  const int view = vertical ? box->Height() - Width() : box->Width() - Height();
  const int64_t position = Position();
  int64_t extent = 0;
  int64_t second = 0;
  for (int i = 0; i < box->ControlCount(); ++i) {
    const TControl* c = box->Controls(i);
    if (!c->Visible() || c == box->ScrollBarVert() || c == box->ScrollBarHorz()) continue;
    const TAlign align = c->Align();
    const TAnchors anchors = c->Anchors();
    // The children's places are scrolled; the position makes them whole again.
    if (vertical) {
      if (align == TAlign::alTop || (align == TAlign::alNone && anchors.Contains(TAnchorKind::akTop) &&
                                     !anchors.Contains(TAnchorKind::akBottom)))
        extent = std::max(extent, c->Top() + position + c->Height() + box->ScrollExtendY());
      else if (align == TAlign::alBottom)
        second += c->Height();
    } else {
      if (align == TAlign::alLeft || (align == TAlign::alNone && anchors.Contains(TAnchorKind::akLeft) &&
                                      !anchors.Contains(TAnchorKind::akRight)))
        extent = std::max(extent, c->Left() + position + c->Width() + box->ScrollExtendX());
      else if (align == TAlign::alRight)
        second += c->Width();
    }
  }
  int64_t range = extent + second - view;
  if (position == 0 && extent <= view) range = 0;
  const int64_t max = range < 1 ? 0 : range;
  // Decision of this program: a box scrolled further than its new range
  // (the box grew, or rows went) comes back to the range's end at once,
  // through the position's setter, so that the content follows; waiting
  // for the position to come back by itself would leave the content
  // offset upwards over empty space, with a bar on show, until the next
  // turn of the wheel.
  TGuard guard(this);
  if (position > max) SetPosition(max);
  if (guard.Gone()) return;
  SetMax(max);
  if (guard.Gone()) return;
  SetVisible(Max() > 0 && (vertical ? box->ScrollbarEnableVertical() : box->ScrollbarEnableHorizontal()));
}

void FXScrollBoxScrollBar::PaintBuffer() {
  if (HasState(TComponentStateFlag::csDesigning)) return;
  FXScrollbar::PaintBuffer();
}

