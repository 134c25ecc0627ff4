#pragma once
// What the desktop knows about an executable: the name of the application it
// belongs to and that application's icon, both from the desktop entry (the
// launcher file installed with the application) that runs the executable.

#include <string>

#include "platform/graphics/RawImage.h"

// The application name (the untranslated Name) of the desktop entry whose
// program is FileName, or empty when no entry runs it. An entry runs the
// executable when the first word of its Exec line or its TryExec names the
// same file (as a path, or as a name found in PATH); failing that, when it
// names a program of the same file name, where an entry whose program could
// be this file (a name not in PATH, a path where nothing is installed) wins
// over one that names another existing file. Entries of the user's data
// folder win over the system's, in the order of the data folders.
std::string GetExecutableDescription(const std::string& FileName);

// The icon of that desktop entry, looked up in the icon theme at the size
// nearest to Size and loaded into Icon; an image larger than Size is scaled
// down to fit Size x Size, a smaller one is kept at its own size. When the
// executable has no entry, or its entry no icon that can be loaded, the icon
// theme's generic icon for executables ("application-x-executable") stands
// in. False, with Icon untouched, when FileName names no existing file or
// neither icon can be found and loaded.
bool GetExecutableIcon(const std::string& FileName, int Size, TRawImage& Icon);
