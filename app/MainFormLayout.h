#pragma once
// The main window's stored layout (app/MainForm.layout), built into the
// program as text in the platform's form format.

#include <string_view>

std::string_view MainFormLayout();
