#pragma once
// Translation of SDL's keys, modifiers, buttons and cursors into the
// toolkit's own. Internal to the SDL host.

#include <SDL.h>

#include <optional>

#include "platform/ui/Input.h"

// The key code of a key as the toolkit knows it; 0 for keys it has no code
// for (those are not reported).
TKey SdlKeyCode(const SDL_Keysym& Key);

// Shift, Ctrl and Alt from SDL's modifier state, and the mouse buttons held
// from SDL's button mask.
TShiftState SdlShiftState(Uint16 Modifiers, Uint32 Buttons);

// The toolkit's button for an SDL button; none for the side buttons.
std::optional<TMouseButton> SdlMouseButton(Uint8 Button);

// The system cursor that shows Cursor.
SDL_SystemCursor SdlSystemCursor(TCursor Cursor);
