#pragma once
// Raising the operating-system error exception from an error code.

#include <cstdint>

#include "platform/core/Exceptions.h"

// EOSError for Code with its text; Code 0 gives "A call to an OS function failed".
[[noreturn]] void RaiseOSError(uint32_t Code);
// EOSError from the calling thread's last error code.
[[noreturn]] void RaiseLastOSError();
