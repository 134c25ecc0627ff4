/*
 * Registers FXForm, FXSmokeOverlay and FXBlurMaterial together, so stored forms can name any of
 * them.
 */
#include "toolkit/window/WindowClasses.h"

#include "platform/core/ClassRegistry.h"
#include "toolkit/window/BlurMaterial.h"
#include "toolkit/window/Form.h"
#include "toolkit/window/SmokeOverlay.h"

void RegisterWindowClasses() { RegisterClasses<FXForm, FXSmokeOverlay, FXBlurMaterial>(); }
