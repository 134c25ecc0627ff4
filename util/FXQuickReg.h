#pragma once
// FXQuickReg: the most common registry operations in one call each, on a
// fresh FXRegistry with its default settings (hive from the location,
// message boxes on failure, the process's default view).

#include <string>

class FXQuickReg {
 public:
  FXQuickReg() = delete;

  static bool CreateKey(const std::string& KeyLocation);
  static bool KeyExists(const std::string& KeyLocation);
  static bool DeleteKey(const std::string& KeyLocation);
  static bool RenameKey(const std::string& KeyLocation, const std::string& NewName);
  static std::string GetStringValue(const std::string& KeyLocation, const std::string& ValueName);
  static bool GetValueExists(const std::string& KeyLocation, const std::string& ValueName);
  static bool DeleteValue(const std::string& KeyLocation, const std::string& ValueName);
};
