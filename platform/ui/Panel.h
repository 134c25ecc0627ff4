#pragma once
// TPanel: the panel that forms place; see TCustomPanel.

#include "platform/ui/CustomPanel.h"

class TPanel : public TCustomPanel {
  DECLARE_CLASS(TPanel, TCustomPanel)

  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};
