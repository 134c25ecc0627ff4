/*
 * Registers the toolkit's control classes with the class registry in three steps: the platform's
 * UI classes, then the controls, then the popup menu classes.
 */
#include "toolkit/controls/ControlClasses.h"

#include "platform/core/ClassRegistry.h"
#include "platform/ui/UIClasses.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/PopupContainer.h"
#include "toolkit/controls/PopupItem.h"
#include "toolkit/controls/PopupMenu.h"
#include "toolkit/controls/ScrollBar.h"
#include "toolkit/controls/ScrollBox.h"
#include "toolkit/controls/Slider.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/drawing/ImageControl.h"

void RegisterControlClasses() {
  // The platform's own classes go first, since the toolkit's controls build on them.
  RegisterUIClasses();
  RegisterClasses<FXPanel, FXTextBox, FXIconView, FXSlider, FXButton, FXScrollbar, FXScrollBox, TavrikImage>();
  // Menu items are read from streams by class name.
  RegisterClasses<FXPopupContainer, FXPopupItem, FXPopupMenu>();
}
