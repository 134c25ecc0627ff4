// A second program over the user's settings registry, for the tests that
// check what one process writes through registry locations is what another
// reads. It uses the process's default store, so the environment
// (XDG_CONFIG_HOME) decides which file that is.
//
//   registry-tool write LOCATION NAME TEXT   writes a text value
//   registry-tool read LOCATION NAME         prints a text value
//
// Message boxes are not shown: their texts go to standard error as
// "box: TEXT" lines. The exit code is 0 when the operation reported no
// failure, 1 when it did and 2 for a wrong command line.

#include <iostream>
#include <string>

#include "platform/ui/Dialogs.h"
#include "util/FXQuickReg.h"
#include "util/FXRegistry.h"

int main(int argc, char** argv) {
  bool failed = false;
  SetMessageBoxResponder([&](const TMessageBoxInfo& Info) {
    std::cerr << "box: " << Info.Text << '\n';
    failed = true;
    return mrOk;
  });
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 5) {
    FXRegistry registry;
    registry.WriteValue(argv[2], argv[3], std::string(argv[4]));
    return registry.LastError() == TRegistryError::reNone ? 0 : 1;
  }
  if (command == "read" && argc == 4) {
    std::cout << FXQuickReg::GetStringValue(argv[2], argv[3]) << '\n';
    return failed ? 1 : 0;
  }
  std::cerr << "usage: registry-tool write LOCATION NAME TEXT | read LOCATION NAME\n";
  return 2;
}
