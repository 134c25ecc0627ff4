#pragma once
// The forms side of the application: the main form, forms created for the
// application, and running it. The core's message loop (Application()) knows
// nothing of forms; this is where they meet it.

#include "platform/core/Component.h"
#include "platform/ui/CustomForm.h"

// The component that owns the forms CreateForm makes.
TComponent* ApplicationComponent();

// The form whose closing ends the application: the first one CreateForm made.
TCustomForm* MainForm();
void SetMainForm(TCustomForm* Form);

// Whether RunApplication shows the main form (on by default).
bool ShowMainForm();
void SetShowMainForm(bool Value);

// Creates a form of class T owned by the application, complete with its
// stored layout and OnCreate; the first one becomes the main form.
template <class T>
T* CreateForm() {
  T* form = NewForm<T>(ApplicationComponent());
  if (!MainForm()) SetMainForm(form);
  return form;
}

// Shows the main form (see ShowMainForm) and runs the message loop until
// the application is terminated (closing the main form does it); then
// frees the application's forms.
void RunApplication();

// Frees every form the application owns and forgets the main form; any
// hint on the screen goes too.
void FreeApplicationForms();

// Makes the application show the message of an exception that escapes a
// handler in an error message box, unless the program has its own
// Application().OnException. A program with a window host calls it once the
// host is installed; without it the message goes to standard error.
void InstallUIExceptionHandler();
