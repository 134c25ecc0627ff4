#pragma once
// FXComponent: the toolkit's component base; the popup classes derive from it.

#include "platform/core/Component.h"

class FXComponent : public TComponent {
  DECLARE_CLASS(FXComponent, TComponent)
  using TComponent::TComponent;
};
