/*
 * One-call wrappers that each build a temporary FXRegistry, forward a single operation and then
 * discard it, so no hive, mode or error carries over between calls.
 */
#include "util/FXQuickReg.h"

#include "util/FXRegistry.h"

// On failure, the registry's message box appears and the neutral answer comes back: false here, or
// empty text for GetStringValue. The FXRegistry is already gone by then, so its LastError cannot
// be asked.
bool FXQuickReg::CreateKey(const std::string& KeyLocation) { return FXRegistry().CreateKey(KeyLocation); }

bool FXQuickReg::KeyExists(const std::string& KeyLocation) { return FXRegistry().KeyExists(KeyLocation); }

bool FXQuickReg::DeleteKey(const std::string& KeyLocation) { return FXRegistry().DeleteKey(KeyLocation); }

bool FXQuickReg::RenameKey(const std::string& KeyLocation, const std::string& NewName) {
  return FXRegistry().RenameKey(KeyLocation, NewName);
}

std::string FXQuickReg::GetStringValue(const std::string& KeyLocation, const std::string& ValueName) {
  return FXRegistry().GetStringValue(KeyLocation, ValueName);
}

bool FXQuickReg::GetValueExists(const std::string& KeyLocation, const std::string& ValueName) {
  return FXRegistry().GetValueExists(KeyLocation, ValueName);
}

bool FXQuickReg::DeleteValue(const std::string& KeyLocation, const std::string& ValueName) {
  return FXRegistry().DeleteValue(KeyLocation, ValueName);
}
