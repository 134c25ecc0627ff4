#pragma once
// FXRegistry: the settings registry by textual key locations such as
// "HKEY_CURRENT_USER\Software\Vendor\App". Each operation works out the
// hive from the location, opens the key with just the rights it needs in
// the chosen registry view, does one thing, and turns any failure into a
// message box and a neutral result: nothing is raised to the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Registry.h"

// Which registry view the operations ask for: unloaded and automatic leave
// it to the process's default view.
enum class TRegistryMode { rmUnloaded, rmWindows32, rmWindows64, rmAutomatic };

// The kinds of failure an operation reports.
enum class TRegistryError { reNone, reAccessDenied, reKeyNoExist, reReadError };

// Dates and times are plain numbers (TDateTime), as are floating-point
// values; these wrappers let WriteValue tell the four apart.
struct TDateTimeValue {
  TDateTime Value = 0;
};
struct TDateValue {
  TDateTime Value = 0;
};
struct TTimeValue {
  TDateTime Value = 0;
};

class FXRegistry {
 public:
  FXRegistry() = default;
  ~FXRegistry();
  FXRegistry(const FXRegistry&) = delete;
  FXRegistry& operator=(const FXRegistry&) = delete;

  // The message of each kind of failure ("" for reNone).
  static std::string ErrorText(TRegistryError Kind);

  // The kind of the last operation's failure; reNone when it succeeded.
  TRegistryError LastError() const { return FLastError; }
  // Whether failures are shown in a message box.
  bool ErrorMessage() const { return FErrorMessage; }
  void SetErrorMessage(bool Value) { FErrorMessage = Value; }
  TRegistryMode RegistryMode() const { return FRegistryMode; }
  void SetRegistryMode(TRegistryMode Value) { FRegistryMode = Value; }
  // Whether the hive is taken from the location's first segment.
  bool AutomaticHive() const { return FAutoHive; }
  void SetAutomaticHive(bool Value) { FAutoHive = Value; }
  // The hive used when the location names none, or always when the hive is manual.
  HKEY DefaultHive() const { return FDefaultHive; }
  void SetDefaultHive(HKEY Value) { FDefaultHive = Value; }
  // The default hive; setting it also switches AutomaticHive off, so that
  // every location is a path inside that hive.
  HKEY ManualHive() const { return FDefaultHive; }
  void SetManualHive(HKEY Value);
  // The hive of the current (last) operation, as ResolveLocation set it.
  HKEY Hive() const { return FHive; }

  // Keys. The last segment of the location is the key operated on; a
  // parent that cannot be opened is a failure of the operation.
  bool CreateKey(const std::string& KeyLocation);
  bool KeyExists(const std::string& KeyLocation);
  bool DeleteKey(const std::string& KeyLocation);
  // Copies the key to the first free sibling name made of its name and
  // "(2)", "(3)" and so on; gives that name (a missing key fails).
  std::string CloneKey(const std::string& KeyLocation);
  // Moves the key to its sibling NewName: true once it is there. A missing
  // key, or a NewName another key holds, fails and moves nothing.
  bool RenameKey(const std::string& KeyLocation, const std::string& NewName);
  // Copies the key's tree to NewLocation, a path inside HKEY_CURRENT_USER
  // (not parsed for a hive), then deletes the source when AlsoDelete and the
  // copy left the source as it was (else deleting it would delete the copy).
  bool MoveKey(const std::string& KeyLocation, const std::string& NewLocation, bool AlsoDelete);
  bool CopyKey(const std::string& KeyLocation, const std::string& NewLocation);
  std::vector<std::string> GetKeyNames(const std::string& KeyLocation);
  std::vector<std::string> GetValueNames(const std::string& KeyLocation);

  // Values of the key the whole location names.
  bool GetValueExists(const std::string& KeyLocation, const std::string& ValueName);
  bool DeleteValue(const std::string& KeyLocation, const std::string& ValueName);
  std::string GetStringValue(const std::string& KeyLocation, const std::string& ValueName);
  int32_t GetIntValue(const std::string& KeyLocation, const std::string& ValueName);
  bool GetBooleanValue(const std::string& KeyLocation, const std::string& ValueName);
  double GetFloatValue(const std::string& KeyLocation, const std::string& ValueName);
  TDateTime GetDateTimeValue(const std::string& KeyLocation, const std::string& ValueName);
  TDateTime GetDateValue(const std::string& KeyLocation, const std::string& ValueName);
  TDateTime GetTimeValue(const std::string& KeyLocation, const std::string& ValueName);
  double GetCurrencyValue(const std::string& KeyLocation, const std::string& ValueName);
  TRegDataType GetValueType(const std::string& KeyLocation, const std::string& ValueName);
  // Any value as text (binary data as hexadecimal digits), without its type.
  std::string GetValueAsStringEx(const std::string& KeyLocation, const std::string& ValueName);
  // Texts as they are, integers in decimal; other kinds of data are a read error.
  std::string GetValueAsString(const std::string& KeyLocation, const std::string& ValueName);

  void WriteStringValue(const std::string& KeyLocation, const std::string& ItemName, const std::string& Value);
  void WriteIntValue(const std::string& KeyLocation, const std::string& ItemName, int32_t Value);
  void WriteBooleanValue(const std::string& KeyLocation, const std::string& ItemName, bool Value);
  void WriteFloatValue(const std::string& KeyLocation, const std::string& ItemName, double Value);
  void WriteDateTimeValue(const std::string& KeyLocation, const std::string& ItemName, TDateTime Value);
  void WriteDate(const std::string& KeyLocation, const std::string& ItemName, TDateTime Value);
  void WriteTime(const std::string& KeyLocation, const std::string& ItemName, TDateTime Value);
  void WriteCurrency(const std::string& KeyLocation, const std::string& ItemName, double Value);

  // Each forwards to the typed writer of its value's type.
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, const std::string& Value);
  // Without it a text literal would pick the Boolean writer.
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, const char* Value);
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, int32_t Value);
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, bool Value);
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, double Value);
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, TDateTimeValue Value);
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, TDateValue Value);
  void WriteValue(const std::string& KeyLocation, const std::string& ItemName, TTimeValue Value);

  // Stores the mode.
  void SetNewRegistryMode(TRegistryMode AMode);
  // Detects the view this process should use.
  void ResetRegistryMode();
  // Detects the mode when it is still unloaded; true.
  bool WinModeLoaded();

  // Sets the current operation's hive from Location and rewrites Location
  // into the path inside that hive, with a trailing backslash.
  void ResolveLocation(std::string& Location);

 private:
  enum class TAccessKind { Read, Write, Full };

  // The rights of an access kind plus the mode's view flag.
  uint32_t AccessMask(TAccessKind Kind) const;
  // Replaces the accessor by one at the current hive with Kind's rights,
  // with Path open when it is not empty and can be opened.
  void OpenRegistry(TAccessKind Kind, const std::string& Path);
  // Resolves Location and opens its parent; the last segment is the operand.
  std::string OpenParent(std::string Location, TAccessKind Kind);
  // Resolves Location and opens the whole path.
  void OpenKey(std::string Location, TAccessKind Kind);
  // Runs Action as one operation: a failure inside it is reported as Kind
  // and gives Neutral instead.
  template <class T, class F>
  T Run(TRegistryError Kind, T Neutral, F&& Action);
  template <class F>
  void RunVoid(TRegistryError Kind, F&& Action);
  void Fail(TRegistryError Kind);
  // A typed read or write of the key the whole location names.
  template <class T, class Method>
  T ReadWith(const std::string& KeyLocation, const std::string& ValueName, T Neutral, Method Read);
  template <class V, class Method>
  void WriteWith(const std::string& KeyLocation, const std::string& ItemName, const V& Value, Method Write);
  // MoveKey's work once the parent is open: the checks, the copy and the deletion.
  void CopyTree(const std::string& Operand, const std::string& NewLocation, bool AlsoDelete);

  TRegistryError FLastError = TRegistryError::reNone;
  bool FErrorMessage = true;
  std::unique_ptr<TRegistry> FRegistry;
  TRegistryMode FRegistryMode = TRegistryMode::rmUnloaded;
  HKEY FHive = HKEY_CURRENT_USER;
  HKEY FDefaultHive = HKEY_CURRENT_USER;
  bool FAutoHive = true;
};

// Reads Name from Registry's open key with the platform's integer read and
// gives its 32 bits unchanged as a signed number (a colour stored as
// 0xAABBGGRR comes back negative when its top bit is set). Raises what the
// read raises.
int32_t ReadRegistryInteger(TRegistry& Registry, const std::string& Name);
