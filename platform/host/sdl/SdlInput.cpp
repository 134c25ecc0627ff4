/*
 * Translates SDL's key symbols, modifier masks, mouse buttons and cursor kinds into the toolkit's
 * types, with no state of its own: each function looks only at its arguments. SdlKeyCode tries
 * letters, digits and function keys first, then the keypad (which reads the Num Lock bit from the
 * same keysym), then punctuation, then a table of named keys, and only then falls back on the
 * key's physical position. A result of 0 means the toolkit has no code for the key. SdlShiftState
 * is fed the modifiers and buttons that the host tracks event by event.
 */
#include "platform/host/sdl/SdlInput.h"

namespace {

// Key codes the toolkit names nowhere else but that a keyboard has; the
// values are the same family as VK_TAB and the others, so that handlers
// written against the toolkit's codes see the codes they expect.
constexpr TKey VK_CLEAR = 0x0C;
constexpr TKey VK_PAUSE = 0x13;
constexpr TKey VK_CAPITAL = 0x14;
constexpr TKey VK_SNAPSHOT = 0x2C;
constexpr TKey VK_INSERT = 0x2D;
constexpr TKey VK_HELP = 0x2F;
constexpr TKey VK_LWIN = 0x5B;
constexpr TKey VK_RWIN = 0x5C;
constexpr TKey VK_NUMPAD0 = 0x60;
constexpr TKey VK_MULTIPLY = 0x6A;
constexpr TKey VK_ADD = 0x6B;
constexpr TKey VK_SUBTRACT = 0x6D;
constexpr TKey VK_DECIMAL = 0x6E;
constexpr TKey VK_DIVIDE = 0x6F;
constexpr TKey VK_F1 = 0x70;
constexpr TKey VK_F13 = 0x7C;
constexpr TKey VK_NUMLOCK = 0x90;
constexpr TKey VK_SCROLL = 0x91;
constexpr TKey VK_VOLUME_MUTE = 0xAD;
constexpr TKey VK_VOLUME_DOWN = 0xAE;
constexpr TKey VK_VOLUME_UP = 0xAF;
constexpr TKey VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr TKey VK_MEDIA_PREV_TRACK = 0xB1;
constexpr TKey VK_MEDIA_STOP = 0xB2;
constexpr TKey VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr TKey VK_OEM_1 = 0xBA;  // ;:
constexpr TKey VK_OEM_PLUS = 0xBB;
constexpr TKey VK_OEM_COMMA = 0xBC;
constexpr TKey VK_OEM_MINUS = 0xBD;
constexpr TKey VK_OEM_PERIOD = 0xBE;
constexpr TKey VK_OEM_2 = 0xBF;  // /?
constexpr TKey VK_OEM_3 = 0xC0;  // `~
constexpr TKey VK_OEM_4 = 0xDB;  // [{
constexpr TKey VK_OEM_5 = 0xDC;  // \|
constexpr TKey VK_OEM_6 = 0xDD;  // ]}
constexpr TKey VK_OEM_7 = 0xDE;  // '"
constexpr TKey VK_OEM_102 = 0xE2;  // the extra key of ISO keyboards, <>

// The keypad's keys without Num Lock act as the navigation keys printed on
// them, as desktop keyboards have always had them do.
TKey KeypadKey(SDL_Keycode Sym, bool NumLock) {
  // The code relies on SDL's keypad codes for 1 to 9 being consecutive. For example, SDLK_KP_4
  // gives digit 4: with Num Lock that is VK_NUMPAD0 + 4, and without it navigation[3], VK_LEFT.
  // The table follows the keypad's layout from 1 to 9, with 5 as Clear.
  if (Sym >= SDLK_KP_1 && Sym <= SDLK_KP_9) {
    const int digit = Sym - SDLK_KP_1 + 1;
    if (NumLock) return static_cast<TKey>(VK_NUMPAD0 + digit);
    static constexpr TKey navigation[] = {VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                          VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
    return navigation[digit - 1];
  }
  switch (Sym) {
    // 0 and the period follow the same Num Lock rule; keys with nothing printed on them for
    // navigation give one code either way.
    case SDLK_KP_0: return NumLock ? VK_NUMPAD0 : VK_INSERT;
    case SDLK_KP_PERIOD: return NumLock ? VK_DECIMAL : VK_DELETE;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PLUS: return VK_ADD;
    // 0 makes SdlKeyCode go on to its next table.
    default: return 0;
  }
}

// SDL's symbol for a printable key is its unshifted character, so each punctuation key is matched
// by that character.
TKey PunctuationKey(SDL_Keycode Sym) {
  switch (Sym) {
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    default: return 0;
  }
}

}  // namespace

TKey SdlKeyCode(const SDL_Keysym& Key) {
  const SDL_Keycode sym = Key.sym;
  // SDL reports letters in lower case, and the toolkit's code is the upper-case ASCII letter, so
  // 'q' gives 'Q'. Digits keep their ASCII value.
  if (sym >= 'a' && sym <= 'z') return static_cast<TKey>(sym - 'a' + 'A');
  if (sym >= '0' && sym <= '9') return static_cast<TKey>(sym);
  // F1 to F12 and F13 to F24 are handled as two separate runs, each offset from its own base;
  // SDLK_F5, for example, gives VK_F1 + 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<TKey>(VK_F1 + (sym - SDLK_F1));
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return static_cast<TKey>(VK_F13 + (sym - SDLK_F13));
  // Num Lock is read from the modifiers recorded with this key event, not from SDL's current
  // state.
  if (TKey k = KeypadKey(sym, (Key.mod & KMOD_NUM) != 0)) return k;
  if (TKey k = PunctuationKey(sym)) return k;
  switch (sym) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_RETURN2: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_CLEAR: return VK_CLEAR;
    case SDLK_HELP: return VK_HELP;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    // Left and right Shift, Ctrl and Alt each collapse to one code, while the two GUI keys keep
    // separate codes.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: case SDLK_MENU: return VK_APPS;
    case SDLK_AUDIOMUTE: case SDLK_MUTE: return VK_VOLUME_MUTE;
    case SDLK_VOLUMEDOWN: return VK_VOLUME_DOWN;
    case SDLK_VOLUMEUP: return VK_VOLUME_UP;
    case SDLK_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
    case SDLK_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
    case SDLK_AUDIOSTOP: return VK_MEDIA_STOP;
    case SDLK_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
    default: break;
  }
  // A layout whose letters are not Latin (Cyrillic, Greek) gives the keys
  // codes outside ASCII. Shortcuts such as Ctrl+A must still work there, so
  // those keys fall back to the Latin letter or digit at their position.
  const SDL_Scancode code = Key.scancode;
  // On a Cyrillic layout, for example, the key where A sits has a non-ASCII symbol but
  // SDL_SCANCODE_A, so it gives 'A'. The 1 to 9 run is taken as consecutive, and 0 is handled on
  // its own.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<TKey>('A' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<TKey>('1' + (code - SDL_SCANCODE_1));
  if (code == SDL_SCANCODE_0) return '0';
  // The extra key of ISO keyboards gets its code from its position, whatever the layout puts on
  // it.
  if (code == SDL_SCANCODE_NONUSBACKSLASH) return VK_OEM_102;
  return 0;
}

// Only Shift, Ctrl and Alt are carried over; the GUI and lock modifiers have no flag here.
TShiftState SdlShiftState(Uint16 Modifiers, Uint32 Buttons) {
  TShiftState shift;
  if (Modifiers & KMOD_SHIFT) shift.Include(TShiftStateFlag::ssShift);
  if (Modifiers & KMOD_CTRL) shift.Include(TShiftStateFlag::ssCtrl);
  if (Modifiers & KMOD_ALT) shift.Include(TShiftStateFlag::ssAlt);
  if (Buttons & SDL_BUTTON_LMASK) shift.Include(TShiftStateFlag::ssLeft);
  if (Buttons & SDL_BUTTON_RMASK) shift.Include(TShiftStateFlag::ssRight);
  if (Buttons & SDL_BUTTON_MMASK) shift.Include(TShiftStateFlag::ssMiddle);
  return shift;
}

// Side buttons and any other button number give none, so the caller can skip them.
std::optional<TMouseButton> SdlMouseButton(Uint8 Button) {
  switch (Button) {
    case SDL_BUTTON_LEFT: return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT: return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE: return TMouseButton::mbMiddle;
    default: return std::nullopt;
  }
}

// crDefault, crArrow and any value not listed leave the switch and get the arrow.
SDL_SystemCursor SdlSystemCursor(TCursor Cursor) {
  switch (Cursor) {
    case TCursor::crHandPoint: return SDL_SYSTEM_CURSOR_HAND;
    case TCursor::crIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case TCursor::crSizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case TCursor::crSizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case TCursor::crSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case TCursor::crSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case TCursor::crSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case TCursor::crWait: return SDL_SYSTEM_CURSOR_WAIT;
    case TCursor::crNo: return SDL_SYSTEM_CURSOR_NO;
    case TCursor::crDefault:
    case TCursor::crArrow: break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}
