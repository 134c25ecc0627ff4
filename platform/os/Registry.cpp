/*
 * Implements TRegistry over a shared TRegistryStore. Each key operation resolves its path with
 * FullPath and passes FRootKey and the access rights to the store. Each store result goes through
 * Fail, which records it in FLastError and turns it into a bool. The open key is held in FKey,
 * FOpen and FCurrentPath, and it is replaced only after the store accepts the new key. Typed reads
 * fetch the raw value with ReadRaw, check its type and byte size, and copy the bytes out. Typed
 * writes build a TRegValue and hand it to Put, which raises on any failure.
 */
#include "platform/os/Registry.h"

#include <cmath>
#include <cstring>

namespace {

std::string Quoted(const std::string& Name) { return "'" + Name + "'"; }

template <class T>
T FromBytes(const std::vector<uint8_t>& Data) {
  T value {};
  std::memcpy(&value, Data.data(), sizeof value);
  return value;
}

// Floats, dates and times are stored as the eight raw bytes of a double with binary type, and
// ReadFloat reads them back with an exact size check.
TRegValue DoubleValue(double Value) { return TRegValue::Binary(&Value, sizeof Value); }

}  // namespace

TRegDataType RegDataTypeOf(uint32_t Type) {
  switch (Type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    case REG_MULTI_SZ: return TRegDataType::rdMultiString;
    case REG_QWORD: return TRegDataType::rdInt64;
    default: return TRegDataType::rdUnknown;
  }
}

bool IsWow64Process() { return false; }

TRegistry::TRegistry(uint32_t AAccess) : FStore(RegistryStore()), FAccess(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value) {
  // Setting the same root again keeps the open key. A different root closes it, because the open
  // path belongs to the old root.
  if (Value == FRootKey) return;
  CloseKey();
  FRootKey = Value;
}

std::string TRegistry::LastErrorMsg() const {
  switch (FLastError) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_WRITE_FAULT: return "The system cannot write to the specified device.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_KEY_DELETED: return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default: return "Error " + std::to_string(FLastError) + ".";
  }
}

bool TRegistry::Fail(uint32_t Code) {
  FLastError = Code;
  // Every result is stored, success included, so FLastError holds the code of the latest store
  // call.
  return Code == ERROR_SUCCESS;
}

std::string TRegistry::FullPath(const std::string& Key) const {
  // A leading backslash makes the rest absolute: '\A\B' gives 'A\B' whatever is open. With key 'X'
  // open, 'Y' gives 'X\Y' and '' gives 'X'.
  if (!Key.empty() && Key[0] == '\\') return Key.substr(1);
  if (!FOpen || FCurrentPath.empty()) return Key;
  if (Key.empty()) return FCurrentPath;
  return FCurrentPath + '\\' + Key;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const std::string path = FullPath(Key);
  TRegKeyRef key;
  // CloseKey runs only after the store has accepted the key, so a failed open keeps the earlier
  // key and its path.
  if (!Fail(FStore->OpenKey(FRootKey, path, FAccess, CanCreate, key))) return false;
  CloseKey();
  FKey = std::move(key);
  FOpen = true;
  // FCurrentPath is kept in the form that SplitKeyPath and JoinKeyPath give it, not as the caller
  // spelled it.
  FCurrentPath = JoinKeyPath(SplitKeyPath(path));
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  // Only the view bits survive from the current access, so a key reopened for reading stays in the
  // same registry view.
  const uint32_t view = FAccess & (KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  const std::string path = FullPath(Key);
  TRegKeyRef key;
  if (!Fail(FStore->OpenKey(FRootKey, path, KEY_READ | view, false, key))) return false;
  CloseKey();
  // Access is lowered for later OpenKey and CreateKey calls as well, not only for this key, until
  // SetAccess changes it.
  FAccess = KEY_READ | view;
  FKey = std::move(key);
  FOpen = true;
  FCurrentPath = JoinKeyPath(SplitKeyPath(path));
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FKey = {};
  FCurrentPath.clear();
}

bool TRegistry::CreateKey(const std::string& Key) {
  TRegKeyRef key;
  // The key is opened with create allowed and dropped at once, so the open key is unchanged. An
  // existing key also counts as success.
  if (!Fail(FStore->OpenKey(FRootKey, FullPath(Key), FAccess, true, key)))
    throw ERegistryException("Failed to create key " + Key);
  return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  const std::string path = FullPath(Key);
  auto segments = SplitKeyPath(path);
  // An empty path names the root itself, which has no parent to delete it from.
  if (segments.empty()) return Fail(ERROR_INVALID_PARAMETER);
  const std::string last(segments.back());
  segments.pop_back();
  // Only parent's Path is used before OpenKey overwrites parent with the store's own reference.
  TRegKeyRef parent{FRootKey, JoinKeyPath(segments), FAccess};
  // The parent's path goes through the store's view like any other key.
  if (!Fail(FStore->OpenKey(FRootKey, parent.Path, KEY_READ | (FAccess & (KEY_WOW64_32KEY | KEY_WOW64_64KEY)),
                            false, parent)))
    return false;
  // The store refuses when a layer outside the user's writable and session trees holds the key.
  // Otherwise it removes the key with everything under it.
  return Fail(FStore->DeleteKey(parent, last));
}

bool TRegistry::KeyExists(const std::string& Key) {
  TRegKeyRef key;
  // Opened with read rights and the current view only, so a key counts as existing even when the
  // current access asks for write rights.
  return Fail(FStore->OpenKey(FRootKey, FullPath(Key), KEY_READ | (FAccess & (KEY_WOW64_32KEY | KEY_WOW64_64KEY)),
                              false, key));
}

bool TRegistry::ValueExists(const std::string& Name) {
  TRegDataInfo info;
  // Needs an open key with KEY_QUERY_VALUE rights. Without them the answer is false, the same as
  // for a missing value.
  return GetDataInfo(Name, info);
}

bool TRegistry::DeleteValue(const std::string& Name) {
  // Without an open key, ERROR_INVALID_PARAMETER is recorded and false is returned.
  if (!FOpen) return Fail(ERROR_INVALID_PARAMETER);
  return Fail(FStore->DeleteValue(FKey, Name));
}

bool TRegistry::HasSubKeys() {
  std::vector<std::string> names;
  // A failure to list reads as no subkeys, with the code left in LastError.
  GetKeyNames(names);
  return !names.empty();
}

void TRegistry::GetKeyNames(std::vector<std::string>& Strings) {
  Strings.clear();
  if (!FOpen) {
    Fail(ERROR_INVALID_PARAMETER);
    return;
  }
  Fail(FStore->SubKeyNames(FKey, Strings));
}

void TRegistry::GetValueNames(std::vector<std::string>& Strings) {
  Strings.clear();
  if (!FOpen) {
    Fail(ERROR_INVALID_PARAMETER);
    return;
  }
  Fail(FStore->ValueNames(FKey, Strings));
}

bool TRegistry::ReadRaw(const std::string& Name, TRegValue& Value) {
  if (!FOpen) return Fail(ERROR_INVALID_PARAMETER);
  return Fail(FStore->QueryValue(FKey, Name, Value));
}

bool TRegistry::GetDataInfo(const std::string& ValueName, TRegDataInfo& Value) {
  Value = {};
  TRegValue raw;
  if (!ReadRaw(ValueName, raw)) return false;
  Value.RegData = RegDataTypeOf(raw.Type);
  // DataSize is the stored byte count, for example 4 for a DWORD and 8 for a QWORD.
  Value.DataSize = static_cast<int>(raw.Data.size());
  return true;
}

TRegDataType TRegistry::GetDataType(const std::string& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.RegData : TRegDataType::rdUnknown;
}

int TRegistry::GetDataSize(const std::string& ValueName) {
  TRegDataInfo info;
  return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

std::string TRegistry::GetDataAsString(const std::string& ValueName, bool PrefixType) {
  TRegValue raw;
  if (!ReadRaw(ValueName, raw)) return {};
  std::string prefix, text;
  switch (RegDataTypeOf(raw.Type)) {
    case TRegDataType::rdString:
      prefix = "SZ:";
      text = raw.AsText();
      break;
    case TRegDataType::rdExpandString:
      prefix = "EXPAND_SZ:";
      text = raw.AsText();
      break;
    case TRegDataType::rdInteger:
      // A DWORD must be exactly four bytes and any other size raises. A missing value, by
      // contrast, returns an empty string.
      if (raw.Data.size() != 4) throw ERegistryException("Invalid data type for " + Quoted(ValueName));
      prefix = "DWORD:";
      text = std::to_string(FromBytes<int32_t>(raw.Data));
      break;
    case TRegDataType::rdInt64:
      if (raw.Data.size() != 8) throw ERegistryException("Invalid data type for " + Quoted(ValueName));
      prefix = "QWORD:";
      text = std::to_string(FromBytes<int64_t>(raw.Data));
      break;
    case TRegDataType::rdMultiString:
      prefix = "MULTI_SZ:";
      for (const auto& item : raw.AsMultiText()) {
        if (!text.empty()) text += '\n';
        text += item;
      }
      break;
    default: {
      // Binary and unknown types print two uppercase hex digits per byte, high nibble first: bytes
      // 0x0A and 0xFF give '0AFF'.
      static constexpr char digits[] = "0123456789ABCDEF";
      prefix = "BINARY:";
      for (uint8_t b : raw.Data) {
        text += digits[b >> 4];
        text += digits[b & 15];
      }
    }
  }
  return PrefixType ? prefix + text : text;
}

void TRegistry::MoveKey(const std::string& OldName, const std::string& NewName, bool Delete) {
  // Returns quietly when the source is missing or the target already exists. Both are checked
  // relative to the open key.
  if (!KeyExists(OldName) || KeyExists(NewName)) return;
  const std::string from = FullPath(OldName), to = FullPath(NewName);
  TRegKeyRef root;
  // The copy runs from the hive's root key, so from and to, which are already full paths, resolve
  // as given.
  if (!Fail(FStore->OpenKey(FRootKey, "", FAccess, false, root)) || !Fail(FStore->CopyKey(root, from, to, Delete)))
    throw ERegistryException("Failed to move key " + OldName + " to " + NewName);
}

TRegValue TRegistry::Get(const std::string& Name, TRegDataType Type) {
  TRegValue raw;
  if (!ReadRaw(Name, raw)) throw ERegistryException("Failed to get data for " + Quoted(Name));
  // rdUnknown accepts any stored type.
  if (Type != TRegDataType::rdUnknown && RegDataTypeOf(raw.Type) != Type)
    throw ERegistryException("Invalid data type for " + Quoted(Name));
  return raw;
}

void TRegistry::Put(const std::string& Name, const TRegValue& Value) {
  // The code is recorded so that LastError explains the exception raised next.
  if (!FOpen) Fail(ERROR_INVALID_PARAMETER);
  if (!FOpen || !Fail(FStore->SetValue(FKey, Name, Value)))
    throw ERegistryException("Failed to set data for " + Quoted(Name));
}

std::string TRegistry::ReadString(const std::string& Name) {
  TRegValue raw;
  if (!ReadRaw(Name, raw)) return {};
  const TRegDataType type = RegDataTypeOf(raw.Type);
  // A missing value gives an empty string rather than raising, but a value of another type raises.
  if (type != TRegDataType::rdString && type != TRegDataType::rdExpandString)
    throw ERegistryException("Invalid data type for " + Quoted(Name));
  return raw.AsText();
}

std::vector<std::string> TRegistry::ReadMultiString(const std::string& Name) {
  return Get(Name, TRegDataType::rdMultiString).AsMultiText();
}

int32_t TRegistry::ReadInteger(const std::string& Name) {
  TRegValue raw = Get(Name, TRegDataType::rdInteger);
  if (raw.Data.size() != 4) throw ERegistryException("Invalid data type for " + Quoted(Name));
  return FromBytes<int32_t>(raw.Data);
}

int64_t TRegistry::ReadInt64(const std::string& Name) {
  TRegValue raw = Get(Name, TRegDataType::rdInt64);
  if (raw.Data.size() != 8) throw ERegistryException("Invalid data type for " + Quoted(Name));
  return FromBytes<int64_t>(raw.Data);
}

bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

double TRegistry::ReadFloat(const std::string& Name) {
  TRegValue raw = Get(Name, TRegDataType::rdBinary);
  if (raw.Data.size() != sizeof(double)) throw ERegistryException("Invalid data type for " + Quoted(Name));
  return FromBytes<double>(raw.Data);
}

TDateTime TRegistry::ReadDateTime(const std::string& Name) { return ReadFloat(Name); }
// Keeps the whole days of the stored double: 45000.75 reads as 45000, and -1.25 reads as -1.
TDateTime TRegistry::ReadDate(const std::string& Name) { return std::trunc(ReadFloat(Name)); }
TDateTime TRegistry::ReadTime(const std::string& Name) {
  const double v = ReadFloat(Name);
  // The fraction left after truncation: 45000.75 gives 0.75, and -1.25 gives -0.25.
  return v - std::trunc(v);
}

double TRegistry::ReadCurrency(const std::string& Name) {
  TRegValue raw = Get(Name, TRegDataType::rdBinary);
  if (raw.Data.size() != sizeof(int64_t)) throw ERegistryException("Invalid data type for " + Quoted(Name));
  // The eight bytes hold the amount times 10000: 123456 reads as 12.3456.
  return static_cast<double>(FromBytes<int64_t>(raw.Data)) / 10000.0;
}

int TRegistry::ReadBinaryData(const std::string& Name, void* Buffer, int BufSize) {
  TRegValue raw = Get(Name, TRegDataType::rdUnknown);
  const TRegDataType type = RegDataTypeOf(raw.Type);
  if (type != TRegDataType::rdBinary && type != TRegDataType::rdUnknown)
    throw ERegistryException("Invalid data type for " + Quoted(Name));
  // A value larger than BufSize raises before anything is copied, and a negative BufSize always
  // raises.
  if (BufSize < 0 || raw.Data.size() > static_cast<size_t>(BufSize))
    throw ERegistryException("Failed to get data for " + Quoted(Name));
  // Skipped for empty data, so Buffer is not touched for a zero-byte value.
  if (!raw.Data.empty()) std::memcpy(Buffer, raw.Data.data(), raw.Data.size());
  return static_cast<int>(raw.Data.size());
}

std::vector<uint8_t> TRegistry::ReadBinary(const std::string& Name) {
  TRegValue raw = Get(Name, TRegDataType::rdUnknown);
  const TRegDataType type = RegDataTypeOf(raw.Type);
  if (type != TRegDataType::rdBinary && type != TRegDataType::rdUnknown)
    throw ERegistryException("Invalid data type for " + Quoted(Name));
  return raw.Data;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) { Put(Name, TRegValue::Text(Value)); }
void TRegistry::WriteExpandString(const std::string& Name, const std::string& Value) {
  Put(Name, TRegValue::Text(Value, REG_EXPAND_SZ));
}
void TRegistry::WriteMultiString(const std::string& Name, const std::vector<std::string>& Value) {
  // Every item is checked before anything is written, so a rejected list leaves the stored value
  // as it was.
  for (const auto& item : Value)
    // An empty item would end the list early when read back.
    if (item.empty() || item.find('\0') != std::string::npos)
      throw ERegistryException("Failed to set data for " + Quoted(Name));
  Put(Name, TRegValue::MultiText(Value));
}
void TRegistry::WriteInteger(const std::string& Name, int32_t Value) {
  // Stored as the same 32 bits unsigned: -1 becomes 0xFFFFFFFF, and ReadInteger gives -1 back.
  Put(Name, TRegValue::DWord(static_cast<uint32_t>(Value)));
}
void TRegistry::WriteInt64(const std::string& Name, int64_t Value) {
  Put(Name, TRegValue::QWord(static_cast<uint64_t>(Value)));
}
void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
void TRegistry::WriteFloat(const std::string& Name, double Value) { Put(Name, DoubleValue(Value)); }
void TRegistry::WriteDateTime(const std::string& Name, TDateTime Value) { Put(Name, DoubleValue(Value)); }
void TRegistry::WriteDate(const std::string& Name, TDateTime Value) { Put(Name, DoubleValue(std::trunc(Value))); }
void TRegistry::WriteTime(const std::string& Name, TDateTime Value) {
  Put(Name, DoubleValue(Value - std::trunc(Value)));
}
void TRegistry::WriteCurrency(const std::string& Name, double Value) {
  // Rounded to the nearest ten-thousandth: 1.23456 is stored as 12346, which reads back as 1.2346.
  const int64_t scaled = std::llround(Value * 10000.0);
  Put(Name, TRegValue::Binary(&scaled, sizeof scaled));
}
void TRegistry::WriteBinaryData(const std::string& Name, const void* Buffer, int BufSize) {
  // A negative size raises before Put, since it cannot become a byte count.
  if (BufSize < 0) throw ERegistryException("Failed to set data for " + Quoted(Name));
  Put(Name, TRegValue::Binary(Buffer, static_cast<size_t>(BufSize)));
}
void TRegistry::WriteRaw(const std::string& Name, const TRegValue& Value) { Put(Name, Value); }
