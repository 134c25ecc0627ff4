/*
 * Keeps the application's forms state (owner component, main form and show flag) in one object
 * that is never freed, and joins it to the core message loop. RunApplication shows the main form,
 * runs the loop and then frees the forms.
 */
#include "platform/ui/ApplicationUI.h"

#include "platform/core/Application.h"
#include "platform/ui/ApplicationHints.h"
#include "platform/ui/Dialogs.h"

namespace {

struct TApplicationForms {
  TComponent Owner{nullptr};
  TObjectRef<TCustomForm> MainForm;
  bool ShowMainForm = true;
};

// Kept for the life of the process, like the application itself: forms may
// still be finishing when static objects are destroyed.
TApplicationForms& State() {
  static auto* state = new TApplicationForms;
  return *state;
}

}  // namespace

TComponent* ApplicationComponent() { return &State().Owner; }

TCustomForm* MainForm() { return State().MainForm.Get(); }

void SetMainForm(TCustomForm* Form) { State().MainForm = Form; }

bool ShowMainForm() { return State().ShowMainForm; }

void SetShowMainForm(bool Value) { State().ShowMainForm = Value; }

void RunApplication() {
  if (TCustomForm* form = MainForm(); form && ShowMainForm()) form->Show();
  Application().Run();
  FreeApplicationForms();
}

void FreeApplicationForms() {
  // Hints are reset first, while the forms and controls they track still exist.
  ApplicationHints().Reset();
  State().Owner.DestroyComponents();
  State().MainForm = nullptr;
}

void InstallUIExceptionHandler() {
  // Leaves a handler the program already set untouched, so a second call changes nothing.
  if (Application().OnException) return;
  Application().OnException = [](TObject*, const std::exception& E) { ShowException(E); };
}
