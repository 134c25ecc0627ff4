/*
 * Sets up form reading once, with settings kept in memory and the control and window classes
 * registered. It checks that a parsed tree prints to text that parses and prints back identically,
 * and frees what the reader built.
 */
#include "fuzz/FormFuzzing.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextForm.h"
#include "platform/os/RegistryStore.h"
#include "toolkit/controls/ControlClasses.h"
#include "toolkit/theme/ThemeManager.h"
#include "toolkit/window/WindowClasses.h"

namespace fuzzing {

bool PrepareFormReading() {
  SetRegistryStore(TRegistryStore::InMemory());
  SetThemeManager(std::make_unique<FXThemeManager>());
  RegisterControlClasses();
  RegisterWindowClasses();
  return true;
}

void CheckPrintsBack(const TFormObject& Tree) {
  std::string printed;
  try {
    printed = PrintTextForm(Tree);
  } catch (const EFilerError&) {
    return;
  }
  std::string again;
  try {
    again = PrintTextForm(ParseTextForm(printed));
  } catch (const EFilerError& e) {
    std::fprintf(stderr, "printed form does not parse: %s\n%s", e.what(), printed.c_str());
    std::abort();
  }
  // The check compares the text of two printings, not the trees themselves.
  if (again != printed) {
    std::fprintf(stderr, "printed form changed when read back:\n%s\n---\n%s", printed.c_str(), again.c_str());
    std::abort();
  }
}

void FreeCreated(TComponent* Component) {
  delete Component;
  // Whatever the deletion posted is handled now, within this input's run.
  Application().ProcessMessages();
}

}  // namespace fuzzing
