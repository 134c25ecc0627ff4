#pragma once
// Mouse buttons, modifier keys, key codes and cursors, as windows and
// controls see them.

#include <cstdint>

#include "platform/core/TypeInfo.h"

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
PUBLISH_ENUM(TMouseButton, "mbLeft", "mbRight", "mbMiddle");

enum class TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
PUBLISH_ENUM(TShiftStateFlag, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble");
using TShiftState = TSet<TShiftStateFlag>;

// Key codes of the keys the toolkit handles by name; letters and digits are
// their upper-case ASCII codes ('A'..'Z', '0'..'9').
using TKey = uint16_t;
constexpr TKey VK_BACK = 0x08;
constexpr TKey VK_TAB = 0x09;
constexpr TKey VK_RETURN = 0x0D;
constexpr TKey VK_SHIFT = 0x10;
constexpr TKey VK_CONTROL = 0x11;
constexpr TKey VK_MENU = 0x12;  // Alt
constexpr TKey VK_ESCAPE = 0x1B;
constexpr TKey VK_SPACE = 0x20;
constexpr TKey VK_PRIOR = 0x21;  // Page Up
constexpr TKey VK_NEXT = 0x22;   // Page Down
constexpr TKey VK_END = 0x23;
constexpr TKey VK_HOME = 0x24;
constexpr TKey VK_LEFT = 0x25;
constexpr TKey VK_UP = 0x26;
constexpr TKey VK_RIGHT = 0x27;
constexpr TKey VK_DOWN = 0x28;
constexpr TKey VK_DELETE = 0x2E;
constexpr TKey VK_F4 = 0x73;
constexpr TKey VK_APPS = 0x5D;  // context-menu key

// Mouse pointer shapes.
enum class TCursor { crDefault, crArrow, crHandPoint, crIBeam, crSizeWE, crSizeNS, crSizeNWSE, crSizeNESW, crSizeAll, crWait, crNo };
PUBLISH_ENUM(TCursor, "crDefault", "crArrow", "crHandPoint", "crIBeam", "crSizeWE", "crSizeNS", "crSizeNWSE", "crSizeNESW",
             "crSizeAll", "crWait", "crNo");
