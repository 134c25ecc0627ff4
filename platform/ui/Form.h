#pragma once
// TForm: the form class programs derive their windows from.

#include <string_view>

#include "platform/ui/CustomForm.h"

class TForm : public TCustomForm {
  DECLARE_CLASS(TForm, TCustomForm)

  // An empty form.
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  // A form built from StoredLayout (see TCustomForm).
  TForm(TComponent* AOwner, std::string_view StoredLayout) : TCustomForm(AOwner, StoredLayout) {}
};
