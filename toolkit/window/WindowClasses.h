#pragma once
// Registers the toolkit's window classes, so that stored forms can name
// them (a program's main window names FXForm as its base; a popup may
// hold a backdrop).

void RegisterWindowClasses();
