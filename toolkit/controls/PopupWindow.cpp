/*
 * Builds the borderless popup form. It also keeps a process-wide backdrop factory, which
 * CreateBackdrop consults once per window before falling back to the plain backdrop. The corner
 * size passes through to the corner control, which exists only after CreateBackdrop.
 */
#include "toolkit/controls/PopupWindow.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/controls/PopupBackdrop.h"
#include "toolkit/controls/PopupCorners.h"
#include "toolkit/theme/ThemeManager.h"

namespace {
TPopupBackdropFactory& BackdropFactory() {
  // A function-local static exists on first use, whatever order other static setup runs in.
  static TPopupBackdropFactory factory;
  return factory;
}
}  // namespace

// An empty function makes every later window use FXPopupBackdrop.
void SetPopupBackdropFactory(TPopupBackdropFactory Factory) { BackdropFactory() = std::move(Factory); }

const TClassInfo& FXPopupWindow::StaticClass() {
  static const TClassInfo info = TClassBuilder<FXPopupWindow>("FXPopupWindow").Build();
  return info;
}

FXPopupWindow::FXPopupWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  SetPosition(TPosition::poDesigned);
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons({});
  SetFormStyle(TFormStyle::fsPopup);
  SetCaption("Popup Menu");
  // The opening animation fades the window in through its opacity.
  SetAlphaBlend(true);
  // Rounded corners need pixels that can be see-through.
  SetTranslucent(true);
  Font()->SetName(ThemeManager().FormFont());
  Font()->SetHeight(ThemeManager().FormFontHeight());
}

void FXPopupWindow::CreateBackdrop(bool Flat, const FXColorSets& Colors) {
  // A second call does nothing.
  if (FBackdrop) return;
  const TPopupBackdropFactory& factory = BackdropFactory();
  // The factory may return nullptr; the next line then falls back to the plain backdrop.
  FBackdrop = factory ? factory({this, Flat, Colors}) : nullptr;
  if (!FBackdrop) FBackdrop = new FXPopupBackdrop(this);
  FBackdrop->SetAlign(TAlign::alClient);
  FBackdrop->SetParent(this);
  // Last, so that it lies over the backdrop.
  FCorners = new FXPopupCorners(this);
  FCorners->SetAlign(TAlign::alClient);
  FCorners->SetParent(this);
}

// 0 before CreateBackdrop.
int FXPopupWindow::CornerSize() const { return FCorners ? FCorners->CornerSize() : 0; }

void FXPopupWindow::SetCornerSize(int Value) {
  // Ignored before CreateBackdrop, because the corner control does not exist yet.
  if (FCorners) FCorners->SetCornerSize(Value);
}

// This is the same pair of conditions under which FXPopupCorners actually fades its pixels.
bool FXPopupWindow::RoundedCorners() const { return CornerSize() > 0 && TranslucentWindow(); }
