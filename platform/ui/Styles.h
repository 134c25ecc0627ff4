#pragma once
// The visual style the program's windows are drawn in. This platform has
// no styles of its own: a style is named only when the user's environment
// names one (UI_STYLE), which lets a designer's look be chosen for a run.

#include <string>

// The active style's name; empty for the platform's own look.
std::string ActiveStyleName();
