#pragma once
// TRegistry: reads and writes the settings registry one key at a time, as
// programs are used to: choose a root key, open a key (relative to the open
// one, or from the root with a leading backslash), then read, write and
// list its values and subkeys. The rights asked for when a key is opened
// decide what may be done with it; the view flags (KEY_WOW64_32KEY,
// KEY_WOW64_64KEY) in the access choose the registry view.
//
// Operations that answer a question return false when they fail, with the
// reason in LastError; typed reads and writes raise ERegistryException.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/os/RegistryStore.h"

// A date and time as days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary, rdMultiString, rdInt64 };

struct TRegDataInfo {
  TRegDataType RegData = TRegDataType::rdUnknown;
  int DataSize = 0;
};

// A typed read or write failed: the value is missing, has another type or
// the key does not allow it.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  // The root starts as HKEY_CURRENT_USER; keys open with AAccess.
  explicit TRegistry(uint32_t AAccess = KEY_ALL_ACCESS);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return FRootKey; }
  // Closes the open key.
  void SetRootKey(HKEY Value);
  uint32_t Access() const { return FAccess; }
  void SetAccess(uint32_t Value) { FAccess = Value; }
  // The open key's path from the root; empty when none is open.
  const std::string& CurrentPath() const { return FCurrentPath; }
  bool HasCurrentKey() const { return FOpen; }
  // The error code of the last operation that failed, and its text.
  uint32_t LastError() const { return FLastError; }
  std::string LastErrorMsg() const;

  // Opens Key (created when missing and CanCreate) and makes it the open key.
  bool OpenKey(const std::string& Key, bool CanCreate);
  // Opens Key for reading only; Access becomes KEY_READ (with the view flags kept).
  bool OpenKeyReadOnly(const std::string& Key);
  void CloseKey();
  // Creates Key without opening it; raises ERegistryException when it cannot.
  bool CreateKey(const std::string& Key);
  // Deletes Key with all its subkeys.
  bool DeleteKey(const std::string& Key);
  bool KeyExists(const std::string& Key);
  bool ValueExists(const std::string& Name);
  bool DeleteValue(const std::string& Name);
  bool HasSubKeys();
  // Replace the list with the open key's subkey or value names (empty when
  // the key does not allow listing or none is open).
  void GetKeyNames(std::vector<std::string>& Strings);
  void GetValueNames(std::vector<std::string>& Strings);
  TRegDataType GetDataType(const std::string& ValueName);
  // The value's size in bytes, or -1 when it does not exist.
  int GetDataSize(const std::string& ValueName);
  bool GetDataInfo(const std::string& ValueName, TRegDataInfo& Value);
  // Any value as text: texts as they are, integers in decimal, binary data
  // as hexadecimal digits, multi-texts one item per line; with PrefixType
  // the type's name and a colon come first. A missing value gives "".
  std::string GetDataAsString(const std::string& ValueName, bool PrefixType = false);
  // Copies the subkey OldName (with everything under it) to NewName, then
  // deletes OldName when Delete. Does nothing when OldName does not exist
  // or NewName does; raises ERegistryException when the copy is refused.
  void MoveKey(const std::string& OldName, const std::string& NewName, bool Delete);

  // A missing text value reads as ""; the other reads raise
  // ERegistryException for a missing value, and all of them for a value of
  // another type.
  std::string ReadString(const std::string& Name);
  std::vector<std::string> ReadMultiString(const std::string& Name);
  int32_t ReadInteger(const std::string& Name);
  int64_t ReadInt64(const std::string& Name);
  bool ReadBool(const std::string& Name);
  double ReadFloat(const std::string& Name);
  TDateTime ReadDateTime(const std::string& Name);
  TDateTime ReadDate(const std::string& Name);
  TDateTime ReadTime(const std::string& Name);
  // A currency value, kept as a count of ten-thousandths.
  double ReadCurrency(const std::string& Name);
  // Copies the value's bytes into Buffer; its size, which must fit BufSize.
  int ReadBinaryData(const std::string& Name, void* Buffer, int BufSize);
  std::vector<uint8_t> ReadBinary(const std::string& Name);

  void WriteString(const std::string& Name, const std::string& Value);
  void WriteExpandString(const std::string& Name, const std::string& Value);
  void WriteMultiString(const std::string& Name, const std::vector<std::string>& Value);
  void WriteInteger(const std::string& Name, int32_t Value);
  void WriteInt64(const std::string& Name, int64_t Value);
  void WriteBool(const std::string& Name, bool Value);
  void WriteFloat(const std::string& Name, double Value);
  void WriteDateTime(const std::string& Name, TDateTime Value);
  void WriteDate(const std::string& Name, TDateTime Value);
  void WriteTime(const std::string& Name, TDateTime Value);
  void WriteCurrency(const std::string& Name, double Value);
  void WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize);
  // Writes raw data with any type (copying values as they are).
  void WriteRaw(const std::string& Name, const TRegValue& Value);
  // The raw value; false when it cannot be read.
  bool ReadRaw(const std::string& Name, TRegValue& Value);

 private:
  // The path Key names: from the root with a leading backslash or when no
  // key is open, else below the open key.
  std::string FullPath(const std::string& Key) const;
  bool Fail(uint32_t Code);
  // The value Name of the open key, which must have the type Type (or any
  // of the types when Type is REG_NONE); raises otherwise.
  TRegValue Get(const std::string& Name, TRegDataType Type);
  void Put(const std::string& Name, const TRegValue& Value);

  std::shared_ptr<TRegistryStore> FStore;
  HKEY FRootKey = HKEY_CURRENT_USER;
  uint32_t FAccess;
  bool FOpen = false;
  TRegKeyRef FKey;
  std::string FCurrentPath;
  uint32_t FLastError = ERROR_SUCCESS;
};

// The registry data type of a stored value type.
TRegDataType RegDataTypeOf(uint32_t Type);

// Whether this process is a 32-bit program on a 64-bit system. Programs
// here are always built for the machine they run on.
bool IsWow64Process();
