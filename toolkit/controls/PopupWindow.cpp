#include "toolkit/controls/PopupWindow.h"

#include "platform/core/ClassBuilder.h"
#include "toolkit/controls/PopupBackdrop.h"
#include "toolkit/controls/PopupCorners.h"
#include "toolkit/theme/ThemeManager.h"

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
  FBackdrop = CreateBackdrop();
  FBackdrop->SetAlign(TAlign::alClient);
  FBackdrop->SetParent(this);
  // Last, so that it lies over the backdrop.
  FCorners = new FXPopupCorners(this);
  FCorners->SetAlign(TAlign::alClient);
  FCorners->SetParent(this);
}

FXBufferGraphicControl* FXPopupWindow::CreateBackdrop() { return new FXPopupBackdrop(this); }

int FXPopupWindow::CornerSize() const { return FCorners->CornerSize(); }

void FXPopupWindow::SetCornerSize(int Value) { FCorners->SetCornerSize(Value); }

bool FXPopupWindow::RoundedCorners() const { return CornerSize() > 0 && TranslucentWindow(); }
