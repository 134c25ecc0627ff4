/*
 * Raises EOSError for an OS error code, carrying the code and the system's message text for it.
 */
#include "platform/os/OSError.h"

#include <string>

#include "platform/os/Com.h"

void RaiseOSError(uint32_t Code) {
  if (Code == 0) throw EOSError("A call to an OS function failed", 0);
  std::string text = SysErrorMessage(Code);
  throw EOSError("System Error.  Code: " + std::to_string(Code) + ".\n" + text, Code);
}

void RaiseLastOSError() { RaiseOSError(GetLastError()); }
