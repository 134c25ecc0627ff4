/*
 * Reads the style name from UI_STYLE; empty when it is unset.
 */
#include "platform/ui/Styles.h"

#include <cstdlib>

std::string ActiveStyleName() {
  const char* name = std::getenv("UI_STYLE");
  return name ? name : "";
}
