#pragma once
// Finding an icon file by name in the desktop's icon themes.

#include <string>

namespace linux_os {

// The file of icon Icon (a name as desktop entries give it, or an absolute
// path) at the size nearest to Size: the user's icon theme and the themes it
// inherits from, then the fallback theme "hicolor", then the plain pixmap
// folders. Empty when there is none.
std::string FindIconFile(const std::string& Icon, int Size);

}  // namespace linux_os
