#include "util/FXRegistry.h"

#include <exception>
#include <optional>
#include <string_view>

#include "platform/core/Text.h"
#include "platform/os/RegistryTree.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr std::string_view ComputerPrefix = "Computer\\";

struct THiveName {
  const char* Name;
  HKEY Root;
};
constexpr THiveName HiveNames[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
};

// Splits a resolved location the way a file path is split into its folder
// and its name: at the last backslash or colon, the separator staying with
// the parent. A single segment has an empty parent.
void SplitLocation(const std::string& Resolved, std::string& Parent, std::string& Operand) {
  std::string text = Resolved;
  if (!text.empty() && text.back() == '\\') text.pop_back();
  const size_t at = text.find_last_of("\\:");
  if (at == std::string::npos) {
    Parent.clear();
    Operand = text;
  } else {
    Parent = text.substr(0, at + 1);
    Operand = text.substr(at + 1);
  }
}

std::string JoinPath(const std::string& Parent, const std::string& Name) {
  if (Parent.empty()) return Name;
  if (Name.empty()) return Parent;
  return Parent + '\\' + Name;
}

// Whether the key path Inner is Outer itself or lies below it (names
// compare without regard to case, as the registry's do).
bool InsideOrSame(std::string_view Inner, std::string_view Outer) {
  const auto inner = SplitKeyPath(Inner), outer = SplitKeyPath(Outer);
  if (inner.size() < outer.size()) return false;
  for (size_t i = 0; i < outer.size(); ++i)
    if (!SameText(inner[i], outer[i])) return false;
  return true;
}

// Where a key of Hive lives in the current user's hive, when it lives there.
std::optional<std::string> PathInUserHive(HKEY Hive, const std::string& Path) {
  if (Hive == HKEY_CURRENT_USER) return Path;
  // Writes to the classes root go to the user's own classes.
  if (Hive == HKEY_CLASSES_ROOT) return JoinPath("Software\\Classes", Path);
  return std::nullopt;
}

// Reads the tree at Path (from Source's root) into Into: every value with
// its type and raw data, then every subkey the same way.
void ReadTree(TRegistry& Source, const std::string& Path, TRegKey& Into) {
  if (!Source.OpenKey("\\" + Path, false)) throw ERegistryException("Failed to open key " + Path);
  std::vector<std::string> names;
  Source.GetValueNames(names);
  if (Source.LastError() != ERROR_SUCCESS) throw ERegistryException("Failed to list the values of " + Path);
  for (const std::string& name : names) {
    TRegValue value;
    if (!Source.ReadRaw(name, value)) throw ERegistryException("Failed to get data for '" + name + "'");
    Into.SetValue(name, std::move(value));
  }
  Source.GetKeyNames(names);
  if (Source.LastError() != ERROR_SUCCESS) throw ERegistryException("Failed to list the subkeys of " + Path);
  for (const std::string& name : names) ReadTree(Source, JoinPath(Path, name), Into.AddSubKey(name));
}

// Writes From at Path (from Dest's root), creating the keys on the way.
void WriteTree(TRegistry& Dest, const std::string& Path, const TRegKey& From) {
  if (!Dest.OpenKey("\\" + Path, true)) throw ERegistryException("Failed to create key " + Path);
  for (const std::string& name : From.ValueNames()) Dest.WriteRaw(name, *From.Value(name));
  for (const std::string& name : From.SubKeyNames()) WriteTree(Dest, JoinPath(Path, name), *From.SubKey(name));
}

}  // namespace

FXRegistry::~FXRegistry() = default;

std::string FXRegistry::ErrorText(TRegistryError Kind) {
  switch (Kind) {
    case TRegistryError::reNone:
      return {};
    case TRegistryError::reAccessDenied:
      return "Windows Registry Error: Access Denied";
    case TRegistryError::reKeyNoExist:
      return "Windows Registry Error: The specified key does not exist";
    case TRegistryError::reReadError:
      return "Windows Registry Error: Cannot read from the Windows Registry";
  }
  return {};
}

void FXRegistry::SetManualHive(HKEY Value) {
  FAutoHive = false;
  FDefaultHive = Value;
}

// --- Locations and accessors ----------------------------------------------------

void FXRegistry::ResolveLocation(std::string& Location) {
  if (Location.empty() || Location.back() != '\\') Location += '\\';
  if (Location.compare(0, ComputerPrefix.size(), ComputerPrefix) == 0) Location.erase(0, ComputerPrefix.size());
  FHive = FDefaultHive;
  if (!FAutoHive) return;
  // Only the full names, spelt exactly: a location that starts otherwise
  // is a path inside the default hive.
  const std::string first = Location.substr(0, Location.find('\\'));
  for (const THiveName& hive : HiveNames)
    if (first == hive.Name) {
      FHive = hive.Root;
      Location.erase(0, first.size() + 1);
      return;
    }
}

uint32_t FXRegistry::AccessMask(TAccessKind Kind) const {
  uint32_t mask = Kind == TAccessKind::Read ? KEY_READ : Kind == TAccessKind::Write ? KEY_WRITE : KEY_ALL_ACCESS;
  if (FRegistryMode == TRegistryMode::rmWindows32) mask |= KEY_WOW64_32KEY;
  if (FRegistryMode == TRegistryMode::rmWindows64) mask |= KEY_WOW64_64KEY;
  return mask;
}

void FXRegistry::OpenRegistry(TAccessKind Kind, const std::string& Path) {
  // The previous operation's accessor goes with its replacement.
  FRegistry = std::make_unique<TRegistry>(AccessMask(Kind));
  FRegistry->SetRootKey(FHive);
  // A path that cannot be opened leaves no key open: what follows then
  // acts relative to the hive's root, where writes fail.
  if (!Path.empty()) FRegistry->OpenKey(Path, false);
}

std::string FXRegistry::OpenParent(std::string Location, TAccessKind Kind) {
  ResolveLocation(Location);
  std::string parent, operand;
  SplitLocation(Location, parent, operand);
  OpenRegistry(Kind, parent);
  // Decision of this program: an operation on a key does not fall back to
  // the hive's root when the key's parent cannot be opened. It would act on
  // the wrong key there: a mistyped parent would delete, move or replace
  // the root's key of the same name (all of Software, say), a missing one
  // would create the key at the root, and asking whether a key exists would
  // answer for the root's key of that name.
  if (!parent.empty() && !FRegistry->HasCurrentKey())
    throw ERegistryException("The parent key " + parent + " cannot be opened");
  return operand;
}

void FXRegistry::OpenKey(std::string Location, TAccessKind Kind) {
  ResolveLocation(Location);
  OpenRegistry(Kind, Location);
}

template <class T, class F>
T FXRegistry::Run(TRegistryError Kind, T Neutral, F&& Action) {
  // Decision of this program: LastError tells the caller what the last
  // operation met, so that a caller who turns the message box off can still
  // tell a failure from a neutral answer. It starts afresh with each operation.
  FLastError = TRegistryError::reNone;
  try {
    return Action();
  } catch (const std::exception&) {
    // Reported below, outside the handler, so that the box runs with no
    // exception in flight.
  }
  Fail(Kind);
  return Neutral;
}

template <class F>
void FXRegistry::RunVoid(TRegistryError Kind, F&& Action) {
  Run(Kind, false, [&] {
    Action();
    return true;
  });
}

void FXRegistry::Fail(TRegistryError Kind) {
  FLastError = Kind;
  // Decision of this program: a caller who switched ErrorMessage off gets
  // no box; the failure is still in LastError.
  if (FErrorMessage) MessageDlg(ErrorText(Kind), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// --- Keys -------------------------------------------------------------------------

bool FXRegistry::CreateKey(const std::string& KeyLocation) {
  return Run(TRegistryError::reAccessDenied, false, [&] {
    const std::string operand = OpenParent(KeyLocation, TAccessKind::Write);
    return FRegistry->CreateKey(operand);
  });
}

bool FXRegistry::KeyExists(const std::string& KeyLocation) {
  return Run(TRegistryError::reReadError, false, [&] {
    const std::string operand = OpenParent(KeyLocation, TAccessKind::Read);
    return FRegistry->KeyExists(operand);
  });
}

bool FXRegistry::DeleteKey(const std::string& KeyLocation) {
  return Run(TRegistryError::reAccessDenied, false, [&] {
    const std::string operand = OpenParent(KeyLocation, TAccessKind::Write);
    return FRegistry->DeleteKey(operand);
  });
}

std::string FXRegistry::CloneKey(const std::string& KeyLocation) {
  return Run(TRegistryError::reAccessDenied, std::string(), [&] {
    const std::string operand = OpenParent(KeyLocation, TAccessKind::Full);
    // A key that is not there has no clone to make, and no name to give.
    if (!FRegistry->KeyExists(operand)) throw ERegistryException("Key " + operand + " does not exist");
    int n = 2;
    std::string name;
    while (FRegistry->KeyExists(name = operand + "(" + std::to_string(n) + ")")) ++n;
    FRegistry->MoveKey(operand, name, false);
    return name;
  });
}

bool FXRegistry::RenameKey(const std::string& KeyLocation, const std::string& NewName) {
  return Run(TRegistryError::reKeyNoExist, false, [&] {
    const std::string operand = OpenParent(KeyLocation, TAccessKind::Full);
    if (!FRegistry->KeyExists(operand)) throw ERegistryException("Key " + operand + " does not exist");
    // A key renamed to its own name is where it was asked to be.
    if (SameText(operand, NewName)) return true;
    // The platform's move leaves both keys alone when the new name is taken;
    // answering whether that name exists would call the untouched key a
    // success.
    if (FRegistry->KeyExists(NewName)) throw ERegistryException("Key " + NewName + " exists already");
    FRegistry->MoveKey(operand, NewName, true);
    if (!FRegistry->KeyExists(NewName)) throw ERegistryException("Key " + operand + " was not renamed");
    return true;
  });
}

bool FXRegistry::MoveKey(const std::string& KeyLocation, const std::string& NewLocation, bool AlsoDelete) {
  return Run(TRegistryError::reAccessDenied, false, [&] {
    const std::string operand = OpenParent(KeyLocation, TAccessKind::Full);
    CopyTree(operand, NewLocation, AlsoDelete);
    return true;
  });
}

bool FXRegistry::CopyKey(const std::string& KeyLocation, const std::string& NewLocation) {
  return MoveKey(KeyLocation, NewLocation, false);
}

void FXRegistry::CopyTree(const std::string& Operand, const std::string& NewLocation, bool AlsoDelete) {
  const std::string sourcePath = JoinPath(FRegistry->CurrentPath(), Operand);
  // Decision of this program: a key cannot be copied into its own tree (the
  // copy would be copied again without end), so such a request is refused
  // as access denied, before anything is written.
  if (auto inUserHive = PathInUserHive(FHive, sourcePath); inUserHive && InsideOrSame(NewLocation, *inUserHive))
    throw ERegistryException("Cannot copy key " + sourcePath + " into its own tree");

  // Two further accessors with the same rights: the source in the
  // operation's hive, the destination in the hive they start at, the
  // current user's, where NewLocation is a plain path.
  TRegistry source(FRegistry->Access()), dest(FRegistry->Access());
  source.SetRootKey(FHive);
  // The whole tree is read before anything is written: a hive that shows
  // the same keys under another name (the user's own key under
  // HKEY_USERS) could otherwise feed the copy back into itself.
  TRegKey tree;
  ReadTree(source, sourcePath, tree);
  WriteTree(dest, NewLocation, tree);
  if (!AlsoDelete) return;
  // A copy that landed inside its own source (through another name of the
  // hive, or onto an ancestor holding a subkey of the source's name) changed
  // that source; deleting it would delete the copy too, so both stay.
  TRegKey after;
  ReadTree(source, sourcePath, after);
  if (!(after == tree)) throw ERegistryException("Key " + sourcePath + " was copied into its own tree");
  // Only a complete copy removes its source.
  if (!FRegistry->DeleteKey(Operand))
    throw ERegistryException("Failed to delete key " + sourcePath + ": " + FRegistry->LastErrorMsg());
}

std::vector<std::string> FXRegistry::GetKeyNames(const std::string& KeyLocation) {
  std::vector<std::string> names;
  RunVoid(TRegistryError::reReadError, [&] {
    OpenKey(KeyLocation, TAccessKind::Read);
    FRegistry->GetKeyNames(names);
  });
  return names;
}

std::vector<std::string> FXRegistry::GetValueNames(const std::string& KeyLocation) {
  std::vector<std::string> names;
  RunVoid(TRegistryError::reReadError, [&] {
    OpenKey(KeyLocation, TAccessKind::Read);
    FRegistry->GetValueNames(names);
  });
  return names;
}

// --- Values -------------------------------------------------------------------------

bool FXRegistry::GetValueExists(const std::string& KeyLocation, const std::string& ValueName) {
  return Run(TRegistryError::reReadError, false, [&] {
    OpenKey(KeyLocation, TAccessKind::Read);
    return FRegistry->ValueExists(ValueName);
  });
}

bool FXRegistry::DeleteValue(const std::string& KeyLocation, const std::string& ValueName) {
  return Run(TRegistryError::reAccessDenied, false, [&] {
    OpenKey(KeyLocation, TAccessKind::Write);
    return FRegistry->DeleteValue(ValueName);
  });
}

template <class T, class Method>
T FXRegistry::ReadWith(const std::string& KeyLocation, const std::string& ValueName, T Neutral, Method Read) {
  return Run(TRegistryError::reReadError, Neutral, [&]() -> T {
    OpenKey(KeyLocation, TAccessKind::Read);
    return (FRegistry.get()->*Read)(ValueName);
  });
}

std::string FXRegistry::GetStringValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, std::string(), &TRegistry::ReadString);
}
int32_t FXRegistry::GetIntValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, int32_t(0), &TRegistry::ReadInteger);
}
bool FXRegistry::GetBooleanValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, false, &TRegistry::ReadBool);
}
double FXRegistry::GetFloatValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, 0.0, &TRegistry::ReadFloat);
}
TDateTime FXRegistry::GetDateTimeValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, TDateTime(0), &TRegistry::ReadDateTime);
}
TDateTime FXRegistry::GetDateValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, TDateTime(0), &TRegistry::ReadDate);
}
TDateTime FXRegistry::GetTimeValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, TDateTime(0), &TRegistry::ReadTime);
}
double FXRegistry::GetCurrencyValue(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, 0.0, &TRegistry::ReadCurrency);
}
TRegDataType FXRegistry::GetValueType(const std::string& KeyLocation, const std::string& ValueName) {
  return ReadWith(KeyLocation, ValueName, TRegDataType::rdUnknown, &TRegistry::GetDataType);
}

std::string FXRegistry::GetValueAsStringEx(const std::string& KeyLocation, const std::string& ValueName) {
  return Run(TRegistryError::reReadError, std::string(), [&] {
    OpenKey(KeyLocation, TAccessKind::Read);
    return FRegistry->GetDataAsString(ValueName, false);
  });
}

std::string FXRegistry::GetValueAsString(const std::string& KeyLocation, const std::string& ValueName) {
  return Run(TRegistryError::reReadError, std::string(), [&] {
    OpenKey(KeyLocation, TAccessKind::Read);
    switch (FRegistry->GetDataType(ValueName)) {
      case TRegDataType::rdInteger:
        return std::to_string(FRegistry->ReadInteger(ValueName));
      default:
        // Texts, expandable texts and values of unknown type (a missing one
        // included) are read as text; for any other kind of data the text
        // read fails, which is the read error.
        return FRegistry->ReadString(ValueName);
    }
  });
}

template <class V, class Method>
void FXRegistry::WriteWith(const std::string& KeyLocation, const std::string& ItemName, const V& Value, Method Write) {
  RunVoid(TRegistryError::reAccessDenied, [&] {
    OpenKey(KeyLocation, TAccessKind::Write);
    (FRegistry.get()->*Write)(ItemName, Value);
  });
}

void FXRegistry::WriteStringValue(const std::string& KeyLocation, const std::string& ItemName,
                                  const std::string& Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteString);
}
void FXRegistry::WriteIntValue(const std::string& KeyLocation, const std::string& ItemName, int32_t Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteInteger);
}
void FXRegistry::WriteBooleanValue(const std::string& KeyLocation, const std::string& ItemName, bool Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteBool);
}
void FXRegistry::WriteFloatValue(const std::string& KeyLocation, const std::string& ItemName, double Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteFloat);
}
void FXRegistry::WriteDateTimeValue(const std::string& KeyLocation, const std::string& ItemName, TDateTime Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteDateTime);
}
void FXRegistry::WriteDate(const std::string& KeyLocation, const std::string& ItemName, TDateTime Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteDate);
}
void FXRegistry::WriteTime(const std::string& KeyLocation, const std::string& ItemName, TDateTime Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteTime);
}
void FXRegistry::WriteCurrency(const std::string& KeyLocation, const std::string& ItemName, double Value) {
  WriteWith(KeyLocation, ItemName, Value, &TRegistry::WriteCurrency);
}

void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, const std::string& Value) {
  WriteStringValue(KeyLocation, ItemName, Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, const char* Value) {
  WriteStringValue(KeyLocation, ItemName, Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, int32_t Value) {
  WriteIntValue(KeyLocation, ItemName, Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, bool Value) {
  WriteBooleanValue(KeyLocation, ItemName, Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, double Value) {
  WriteFloatValue(KeyLocation, ItemName, Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, TDateTimeValue Value) {
  WriteDateTimeValue(KeyLocation, ItemName, Value.Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, TDateValue Value) {
  WriteDate(KeyLocation, ItemName, Value.Value);
}
void FXRegistry::WriteValue(const std::string& KeyLocation, const std::string& ItemName, TTimeValue Value) {
  WriteTime(KeyLocation, ItemName, Value.Value);
}

// --- Modes --------------------------------------------------------------------------

void FXRegistry::SetNewRegistryMode(TRegistryMode AMode) { FRegistryMode = AMode; }

void FXRegistry::ResetRegistryMode() {
  // A 32-bit program on a 64-bit system (IsWow64Process) asks for the 64-bit
  // view so that it sees the keys native programs see, and a native program
  // is in that view already: either way the operations use the 64-bit view.
  FRegistryMode = TRegistryMode::rmWindows64;
}

bool FXRegistry::WinModeLoaded() {
  if (FRegistryMode == TRegistryMode::rmUnloaded) ResetRegistryMode();
  return true;
}

int32_t ReadRegistryInteger(TRegistry& Registry, const std::string& Name) { return Registry.ReadInteger(Name); }
