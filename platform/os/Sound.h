#pragma once
// Event sounds by name: the sounds the desktop plays for its own events
// (a warning, a question, an error), looked up in the desktop's sound
// theme and played through the audio server with the event role, so that
// mixers show them among the system sounds and their level applies.

#include <string>

// How PlaySound plays: SndAsync returns at once (otherwise it returns when
// the sound has ended); SndSystem plays it as a notification of the system
// (the event role, the sound theme's own volume).
enum TSoundFlag : unsigned {
  SndSync = 0x0000,
  SndAsync = 0x0001,
  SndSystem = 0x200000,
};

// The desktop's event sound for one of the system's sound aliases
// ("SYSTEMEXCLAMATION" → "dialog-warning", …); empty for an alias it does
// not know.
std::string EventSoundForAlias(const std::string& Alias);

// Plays the event sound for Alias. Returns false, with GetLastError() set,
// when the alias is unknown (EINVAL) or the sound could not be started (no
// audio server, no such sound in the theme: ENOENT / EIO).
bool PlaySound(const std::string& Alias, unsigned Flags);
