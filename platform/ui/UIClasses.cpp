/*
 * Registers the control, form, panel, button, hint window, title bar panel and timer classes with
 * the class registry in three batches, so that stored forms can create any of them by name.
 */
#include "platform/ui/UIClasses.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/TitleBarPanel.h"

void RegisterUIClasses() {
  RegisterClasses<TControl, TWinControl, TCustomControl, TGraphicControl, TCustomForm, TForm>();
  RegisterClasses<TCustomPanel, TPanel, TScrollingWinControl, TScrollBox, TButton, THintWindow>();
  RegisterClasses<TTitleBarPanel, TTimer>();
}
