#include "toolkit/controls/ScrollBox.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Guard.h"
#include "platform/core/Timer.h"
#include "toolkit/controls/ScrollBoxScrollBar.h"
#include "toolkit/foundation/AssignPersistent.h"
#include "toolkit/theme/ThemeManager.h"

const TClassInfo& FXScrollBox::StaticClass() {
  // Decision of this program: ScrollSpeed's stream default is the value a
  // new box starts with (25), so that every other value, 10 included,
  // survives being stored and read back.
  static const TClassInfo info =
      TClassBuilder<FXScrollBox>("FXScrollBox")
          .Object("CustomColors", &FXScrollBox::CustomColors, &FXScrollBox::SetCustomColors)
          .Enum<FXBackgroundColor>("BackgroundColor", &FXScrollBox::BackgroundColor, &FXScrollBox::SetBackgroundColor,
                                   FXBackgroundColor::Background)
          .Integer("ScrollExtendX", &FXScrollBox::ScrollExtendX, &FXScrollBox::SetScrollExtendX, 0)
          .Integer("ScrollExtendY", &FXScrollBox::ScrollExtendY, &FXScrollBox::SetScrollExtendY, 100)
          .Boolean("ScrollbarEnableVertical", &FXScrollBox::ScrollbarEnableVertical,
                   &FXScrollBox::SetScrollbarEnableVertical, true)
          .Boolean("ScrollbarEnableHorizontal", &FXScrollBox::ScrollbarEnableHorizontal,
                   &FXScrollBox::SetScrollbarEnableHorizontal, true)
          .Integer("ScrollSpeed", &FXScrollBox::ScrollSpeed, &FXScrollBox::SetScrollSpeed, 25)
          .Object("ScrollBarVert", &FXScrollBox::ScrollBarVert, &FXScrollBox::SetScrollBarVert)
          .Object("ScrollBarHorz", &FXScrollBox::ScrollBarHorz, &FXScrollBox::SetScrollBarHorz)
          .Build();
  return info;
}

namespace {

// One tick of a wheel scroll moves this many pixels, and the last tick the rest.
constexpr int ScrollStep = 20;
// The tick asked for: as often as the loop allows (its timers keep a floor
// of their own, TTimer::MinimumInterval).
constexpr int ScrollInterval = 1;

int Sign(int Value) { return (Value > 0) - (Value < 0); }

}  // namespace

FXScrollBox::FXScrollBox(TComponent* AOwner)
    : TScrollBox(AOwner),
      FCustomColors(std::make_unique<FXCompleteColorSets>(this)),
      FDrawColors(std::make_unique<FXCompleteColorSet>()),
      FAnim(std::make_unique<TTimer>(nullptr)) {
  // The platform's own bars are for the designer only.
  HorzScrollBar()->SetVisible(Designing());
  VertScrollBar()->SetVisible(Designing());
  FAnim->SetEnabled(false);
  FAnim->SetInterval(ScrollInterval);
  FAnim->SetOnTimer([this](TObject* Sender) { AnimationStep(Sender); });

  FVertScroll = new FXScrollBoxScrollBar(this);
  FVertScroll->SetParent(this);
  FVertScroll->SetOrientation(FXOrientation::Vertical);
  FVertScroll->SetTag(0);
  FVertScroll->OnChange = [this](TObject* Sender) { ScrollbarChanged(Sender); };
  FVertScroll->SetMax(0);

  FHorzScroll = new FXScrollBoxScrollBar(this);
  FHorzScroll->SetParent(this);
  FHorzScroll->SetOrientation(FXOrientation::Horizontal);
  FHorzScroll->SetTag(1);
  FHorzScroll->OnChange = [this](TObject* Sender) { ScrollbarChanged(Sender); };
  FHorzScroll->SetMax(0);

  SetBounds(Left(), Top(), 200, 150);
  SetBorderStyle(TBorderStyle::bsNone);
  UpdateTheme(false);
  PlaceScrollbars();
}

FXScrollBox::~FXScrollBox() {
  Destroying();
  FAnim->SetEnabled(false);
  // The bars go first, and tell the box nothing on the way.
  for (FXScrollBoxScrollBar* bar : {FVertScroll, FHorzScroll}) {
    bar->OnChange = nullptr;
    delete bar;
  }
  FVertScroll = FHorzScroll = nullptr;
}

// ---- Properties ------------------------------------------------------------------------

void FXScrollBox::SetBackgroundColor(FXBackgroundColor Value) {
  if (Value == FBackground) return;
  FBackground = Value;
  TGuard guard(this);
  UpdateColors();
  if (guard.Gone()) return;
  Invalidate();
  // The bars show the box's colour around their tracks.
  FVertScroll->UpdateTheme(false);
  if (guard.Gone()) return;
  FHorzScroll->UpdateTheme(false);
}

void FXScrollBox::SetScrollExtendX(int Value) {
  if (Value == FExtendX) return;
  FExtendX = Value;
  // Decision of this program: the layout follows too (it works the ranges
  // out on the way). With the ranges alone, a bar that came or went would
  // leave the children the room they had: under the new bar, or short of
  // the edge the old one left.
  Realign();
}

void FXScrollBox::SetScrollExtendY(int Value) {
  if (Value == FExtendY) return;
  FExtendY = Value;
  Realign();
}

void FXScrollBox::SetScrollBarVert(const FXScrollBoxScrollBar* Value) {
  // The box owns its bars for good; another bar's settings are copied.
  if (Value && Value != FVertScroll) AssignPublishedProperties(*FVertScroll, *Value, true);
}

void FXScrollBox::SetScrollBarHorz(const FXScrollBoxScrollBar* Value) {
  if (Value && Value != FHorzScroll) AssignPublishedProperties(*FHorzScroll, *Value, true);
}

TRect FXScrollBox::ContentArea() const {
  TRect area = GetClientRect();
  if (FVertScroll && FVertScroll->Visible())
    area.Right = std::max(area.Left, std::min(area.Right, FVertScroll->Left()));
  if (FHorzScroll && FHorzScroll->Visible())
    area.Bottom = std::max(area.Top, std::min(area.Bottom, FHorzScroll->Top()));
  return area;
}

bool FXScrollBox::Scrolling() const { return FAnim->Enabled(); }

// ---- Theme -------------------------------------------------------------------------------

void FXScrollBox::UpdateColors() {
  if (FCustomColors->Enabled())
    FDrawColors->LoadFrom(*FCustomColors, ThemeManager().DarkTheme());
  else
    FDrawColors->Assign(ThemeManager().SystemColor());
  SetColor(Background());
}

TColor FXScrollBox::Background() {
  return FBackground == FXBackgroundColor::Content ? FDrawColors->BackGroundInterior() : FDrawColors->BackGround();
}

void FXScrollBox::UpdateTheme(bool UpdateChildren) {
  TGuard guard(this);
  UpdateColors();
  if (guard.Gone()) return;
  PlaceScrollbars();
  if (guard.Gone()) return;
  Invalidate();
  // Decision of this program: the box passes the update on as a panel does,
  // so that rows created inside it at run time follow the theme like every
  // other control. Its own bars, which take the box's colour, follow it in
  // any case. A child's re-theming may free children: the ones there now
  // are asked, those freed meanwhile passed over.
  std::vector<TObjectRef<TControl>> children;
  for (int i = 0; i < ControlCount(); ++i) children.emplace_back(Controls(i));
  for (auto& ref : children) {
    TControl* child = ref.Get();
    const bool bar = child && (child == FVertScroll || child == FHorzScroll);
    if (!bar && !UpdateChildren) continue;
    if (auto* themed = Supports<FXControl>(child)) themed->UpdateTheme(UpdateChildren);
    if (guard.Gone()) return;
  }
}

// ---- Layout --------------------------------------------------------------------------------

void FXScrollBox::UpdateRanges() {
  if (FUpdatingRanges || !FVertScroll || !FHorzScroll) return;
  TGuard guard(this);
  FUpdatingRanges = true;
  FVertScroll->CalcAutoRange();
  if (!guard.Gone()) FHorzScroll->CalcAutoRange();
  if (!guard.Gone()) FUpdatingRanges = false;
}

void FXScrollBox::PlaceScrollbars() {
  if (!FVertScroll || !FHorzScroll) return;
  TGuard guard(this);
  if (Designing()) {
    FVertScroll->SetLeft(-FVertScroll->Width());
    if (!guard.Gone()) FHorzScroll->SetTop(-FHorzScroll->Height());
    return;
  }
  FVertScroll->SetBounds(Width() - FVertScroll->Width(), 0, FVertScroll->Width(), Height());
  if (guard.Gone()) return;
  if (FVertScroll->Visible() && !FEnableVertical) FVertScroll->Hide();
  if (guard.Gone()) return;
  const int width = Width() - (FVertScroll->Visible() ? FVertScroll->Width() : 0);
  FHorzScroll->SetBounds(0, Height() - FHorzScroll->Height(), width, FHorzScroll->Height());
  if (guard.Gone()) return;
  if (FHorzScroll->Visible() && !FEnableHorizontal) FHorzScroll->Hide();
}

void FXScrollBox::AdjustClientRect(TRect& Rect) {
  TGuard guard(this);
  UpdateRanges();
  if (guard.Gone()) return;
  PlaceScrollbars();
  if (guard.Gone()) return;
  if (Designing()) {
    TScrollBox::AdjustClientRect(Rect);
    return;
  }
  // As large as the content, moved by the positions: children aligned to
  // the top stack from -Position down.
  int width = static_cast<int>(std::max<int64_t>(Rect.Width(), FHorzScroll->Max()));
  int height = static_cast<int>(std::max<int64_t>(Rect.Height(), FVertScroll->Max()));
  if (FVertScroll->Visible()) width -= FVertScroll->Width();
  if (FHorzScroll->Visible()) height -= FHorzScroll->Height();
  const int left = Rect.Left - static_cast<int>(FHorzScroll->Position());
  const int top = Rect.Top - static_cast<int>(FVertScroll->Position());
  Rect = TRect::FromBounds(left, top, std::max(0, width), std::max(0, height));
}

void FXScrollBox::AlignControls(TRect& Rect) {
  // The platform's own bars are off at run time, so the scrolling control's
  // bookkeeping for them (and the repaints it asks for) is passed over.
  if (Designing()) {
    TScrollBox::AlignControls(Rect);
    return;
  }
  TGuard guard(this);
  FAligningChildren = true;
  try {
    // The ranges come from where the children are; once laid out they may
    // reach further (a new row), which may bring a bar and so narrow the
    // room: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
      TWinControl::AlignControls(Rect);
      if (guard.Gone()) return;
      auto state = [this] {
        return std::array<int64_t, 4>{FVertScroll->Max(), FHorzScroll->Max(), FVertScroll->Visible(),
                                      FHorzScroll->Visible()};
      };
      const std::array<int64_t, 4> before = state();
      UpdateRanges();
      if (guard.Gone()) return;
      PlaceScrollbars();
      if (guard.Gone()) return;
      if (state() == before) break;
      Rect = GetClientRect();
      AdjustClientRect(Rect);
      if (guard.Gone()) return;
    }
  } catch (...) {
    if (!guard.Gone()) FAligningChildren = false;
    throw;
  }
  FAligningChildren = false;
}

void FXScrollBox::ChildChanged(TControl* Child) {
  if (Designing()) {
    TScrollBox::ChildChanged(Child);
    return;
  }
  if (HasState(TComponentStateFlag::csDestroying) || HasState(TComponentStateFlag::csLoading) || !FVertScroll ||
      !FHorzScroll || Child == FVertScroll || Child == FHorzScroll)
    return;
  TGuard guard(this);
  // Decision of this program: the bars stay over the content, also over
  // rows added after the box was loaded.
  if (Child->Parent() == this && ControlCount() >= 2) {
    const TControl* top = Controls(ControlCount() - 1);
    const TControl* below = Controls(ControlCount() - 2);
    if (top != FVertScroll || below != FHorzScroll) {
      FHorzScroll->BringToFront();
      if (!guard.Gone()) FVertScroll->BringToFront();
      if (guard.Gone()) return;
    }
  }
  // A child the layout does not place (one without alignment, moved by
  // hand) changes the ranges all the same. The box's own moves and layout
  // work them out themselves.
  if (FScrollingContent || FAligningChildren || FUpdatingRanges) return;
  UpdateRanges();
  if (!guard.Gone()) PlaceScrollbars();
}

void FXScrollBox::Loaded() {
  TGuard guard(this);
  TScrollBox::Loaded();
  if (guard.Gone() || Designing()) return;
  FHorzScroll->BringToFront();
  if (!guard.Gone()) FVertScroll->BringToFront();
}

// ---- Scrolling -------------------------------------------------------------------------------

void FXScrollBox::ScrollbarChanged(TObject* Sender) {
  if (Designing()) return;
  auto* bar = dynamic_cast<FXScrollBoxScrollBar*>(Sender);
  if (!bar) return;
  TGuard guard(this);
  // The content's offsets are 32-bit pixels.
  const int p = static_cast<int32_t>(bar->Position());
  if (bar->Tag() == 0) {
    const int dy = FPosY - p;
    FPosY = p;
    ScrollContent(0, dy);
  } else {
    const int dx = FPosX - p;
    FPosX = p;
    ScrollContent(dx, 0);
  }
  if (!guard.Gone()) PlaceScrollbars();
}

void FXScrollBox::ScrollContent(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  TGuard guard(this);
  // The pixels painted for the content move with it, and only what comes
  // into view is painted; the bars stay where they are. The children
  // aligned to the edges are where the layout puts them already, so the
  // one layout pass at the end moves nothing.
  DisableAlign();
  FScrollingContent = true;
  try {
    ScrollWindow(DX, DY, ContentArea(),
                 [this](const TControl& Child) { return &Child != FVertScroll && &Child != FHorzScroll; });
  } catch (...) {
    if (!guard.Gone()) {
      FScrollingContent = false;
      EnableAlign();
    }
    throw;
  }
  if (guard.Gone()) return;
  FScrollingContent = false;
  EnableAlign();
}

bool FXScrollBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TGuard guard(this);
  bool used = false;
  if (AutoScroll() && !Designing()) {
    const bool shift = Shift.Contains(TShiftStateFlag::ssShift);
    const bool others = Shift.Contains(TShiftStateFlag::ssCtrl) || Shift.Contains(TShiftStateFlag::ssAlt);
    FXScrollBoxScrollBar* bar = others ? nullptr : shift ? FHorzScroll : FVertScroll;
    // An axis without a bar on show falls back to the other one.
    if (bar && !bar->Visible()) {
      FXScrollBoxScrollBar* other = bar == FVertScroll ? FHorzScroll : FVertScroll;
      bar = other->Visible() ? other : nullptr;
    }
    // Decision of this program: a wheel that reports parts of a notch (a
    // touchpad, a free-spinning wheel) scrolls that part of ScrollSpeed, so
    // that it moves the content as far as a notched wheel does; a notch is
    // 120 and scrolls ScrollSpeed pixels, away from the user upwards.
    if (Sign(FWheelRest) == Sign(WheelDelta)) FWheelRest = 0;
    FWheelRest -= WheelDelta * FScrollSpeed;
    const int d = FWheelRest / 120;
    FWheelRest -= d * 120;
    if (FAnimation) {
      if (bar == FVertScroll) FAnimY += d;
      if (bar == FHorzScroll) FAnimX += d;
      FAnim->SetEnabled(true);
    } else if (bar && d != 0) {
      bar->SetPosition(bar->Position() + d);
      if (guard.Gone()) return true;
    }
    used = bar != nullptr;
  }
  // Decision of this program: a wheel the box used goes no further up, so
  // that a box inside another scrolling container does not move both.
  const bool handled = TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos);
  return handled || used || guard.Gone();
}

void FXScrollBox::AnimationStep(TObject* Sender) {
  // A step never goes past what is left: less than a step to go (part of a
  // notch) would overshoot and come back, or run into an end, which clears
  // what was left, and stop short of where the wheel sent it.
  const int sx = std::min(ScrollStep, std::abs(FAnimX)) * Sign(FAnimX);
  const int sy = std::min(ScrollStep, std::abs(FAnimY)) * Sign(FAnimY);
  FAnimX -= sx;
  FAnimY -= sy;
  TGuard guard(this);
  // Each setter clamps and raises OnChange, which scrolls the content.
  // The box is not invalidated on top of that. Where the box's children are
  // windows of their own, invalidating it repaints only its background;
  // here they are composed with it, and the scroll has already painted what
  // came into view: the same pixels again for every row, every tick.
  if (sy != 0) FVertScroll->SetPosition(FVertScroll->Position() + sy);
  if (guard.Gone()) return;
  if (sx != 0) FHorzScroll->SetPosition(FHorzScroll->Position() + sx);
  if (guard.Gone()) return;
  if (FVertScroll->Position() == 0 || FVertScroll->Position() == FVertScroll->Max()) FAnimY = 0;
  if (FHorzScroll->Position() == 0 || FHorzScroll->Position() == FHorzScroll->Max()) FAnimX = 0;
  if (std::abs(FAnimX) > ScrollStep || std::abs(FAnimY) > ScrollStep) return;
  // The rest, less than a step, goes in one.
  FAnim->SetEnabled(false);
  const int restX = FAnimX, restY = FAnimY;
  FAnimX = FAnimY = 0;
  if (restY != 0) FVertScroll->SetPosition(FVertScroll->Position() + restY);
  if (guard.Gone()) return;
  if (restX != 0) FHorzScroll->SetPosition(FHorzScroll->Position() + restX);
}
