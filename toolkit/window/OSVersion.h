#pragma once
// The operating system's version as major + minor / 10, from what the
// system reports under the local machine's CurrentVersion key. A system
// that reports none counts as a current one (10): the version decides
// whether the custom title bar is used and which name the desktop's
// wallpaper cache has, and every system this program runs on is current.

float OSVersion();
