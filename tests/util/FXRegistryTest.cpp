// Registry access by textual key locations: how a location is resolved into
// a hive and a path, what each operation does, and how every failure turns
// into one message box and a neutral answer.

#include "util/FXRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/Registry.h"
#include "tests/util/RegistryTestSupport.h"
#include "util/FXQuickReg.h"

namespace {

using utiltest::TBoxSpy;
using utiltest::TStoreScope;

// The message texts every failure box is compared against. Access denied comes from writes and key
// changes, no-key from renames, and the read error from typed reads and key-existence checks.
const std::string AccessDenied = "Windows Registry Error: Access Denied";
const std::string NoKey = "Windows Registry Error: The specified key does not exist";
const std::string ReadError = "Windows Registry Error: Cannot read from the Windows Registry";

// Each location below starts with a hive name in its exact upper-case spelling, so it resolves to
// that hive.
const std::string App = "HKEY_CURRENT_USER\\Software\\App";
const std::string K = "HKEY_CURRENT_USER\\Software\\K";
const std::string Nowhere = "HKEY_CURRENT_USER\\Software\\Nowhere";
const std::string Vendor = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor";

// A registry whose machine hive has both the 64-bit Vendor key and its WOW6432Node copy (Bits 64
// vs 32), so the registry mode tests can tell the views apart. It also has a machine key literally
// named after the user hive, and the session AppData value.
TRegistrySystemInfo SystemWithMachine() {
  TRegistrySystemInfo info;
  TRegKey& machine = info.Machine;
  machine.Make("SOFTWARE\\Vendor").SetValue("Bits", TRegValue::DWord(64));
  machine.Make("SOFTWARE\\Vendor").SetValue("Where", TRegValue::Text("machine vendor"));
  machine.Make("SOFTWARE\\WOW6432Node\\Vendor").SetValue("Bits", TRegValue::DWord(32));
  machine.Make("SOFTWARE\\Classes").SetValue("Where", TRegValue::Text("machine classes"));
  machine.Make("SOFTWARE\\Classes\\.txt").SetValue("Where", TRegValue::Text("machine txt"));
  machine.Make("HKEY_CURRENT_USER\\Software\\Vendor").SetValue("Where", TRegValue::Text("machine key named like a hive"));
  info.UserSession.Make("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders")
      .SetValue("AppData", TRegValue::Text("/home/alice/.config", REG_EXPAND_SZ));
  // The user's key name under HKEY_USERS. The copy and move rows reach the user's own hive through
  // it.
  info.UserKeyName = "alice";
  return info;
}

// Writes straight through the platform's registry class, so that what the
// tests arrange does not depend on the class under test.
void Put(const std::string& Path, const std::string& Name, const TRegValue& Value) {
  // Paths are taken from TRegistry's default root, and the checks read them back under
  // HKEY_CURRENT_USER. A failed open stops the helper through ASSERT_TRUE, before any write.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, true)) << Path;
  reg.WriteRaw(Name, Value);
}

// Returns nullopt both when the key cannot be opened and when the value is missing. The hive is
// set explicitly, so the check bypasses FXRegistry's location resolving.
std::optional<TRegValue> Stored(HKEY Root, const std::string& Path, const std::string& Name) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(Root);
  TRegValue value;
  if (!reg.OpenKey(Path, false) || !reg.ReadRaw(Name, value)) return std::nullopt;
  return value;
}

bool HasKey(HKEY Root, const std::string& Path) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(Root);
  return reg.KeyExists(Path);
}

// An empty list when the key cannot be opened. The checks use this to prove that a refused move or
// copy wrote nothing below a key.
std::vector<std::string> SubKeys(HKEY Root, const std::string& Path) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(Root);
  std::vector<std::string> names;
  if (reg.OpenKey(Path, false)) reg.GetKeyNames(names);
  return names;
}

// A fresh in-memory registry with a few keys of each hive, and the boxes
// shown while it lives.
class TWorld {
 public:
  // The store scope member is built before the body runs, so every Put lands in the fresh
  // in-memory store. It also holds keys whose names look like hives or contain colons, used by the
  // location rows.
  TWorld() : FScope(TRegistryStore::InMemory(SystemWithMachine())) {
    Put("Software\\App", "Where", TRegValue::Text("user app"));
    Put("Software\\App", "Name", TRegValue::Text("text"));
    Put("Software\\App", "Count", TRegValue::DWord(42));
    Put("Software\\App", "Blob", TRegValue::Binary("\x01\xab", 2));
    Put("Software\\K", "A", TRegValue::Text("a"));
    Put("Software\\K\\Child", "B", TRegValue::DWord(7));
    // An existing "K(2)" makes CloneKey of K skip to the next free suffix.
    Put("Software\\K(2)", "Where", TRegValue::Text("existing clone"));
    Put("Software\\Classes\\.app", "Where", TRegValue::Text("user class"));
    Put("hkey_local_machine\\SOFTWARE\\Vendor", "Where", TRegValue::Text("user key named like a hive"));
    Put("HKLM\\SOFTWARE\\Vendor", "Where", TRegValue::Text("user key named HKLM"));
    // "Drive:\\Sub" exists so that "Drive:Sub", split at the colon, finds a parent and a child.
    // "Odd:Name" exists only under its whole name.
    Put("Software\\Drive:\\Sub", "Where", TRegValue::Text("below a key with a colon"));
    Put("Software\\Odd:Name", "Where", TRegValue::Text("a colon inside a key name"));
  }

 private:
  TStoreScope FScope;

 public:
  // Declared after FScope, so it is built after the store and destroyed before it.
  TBoxSpy Boxes;
};

// Each Act lambda returns one string, so the results of every type compare as text. A double
// prints through the stream, so zero reads as "0".
std::string Str(bool Value) { return Value ? "true" : "false"; }
std::string Str(int32_t Value) { return std::to_string(Value); }
std::string Str(double Value) {
  std::ostringstream out;
  out << Value;
  return out.str();
}
// Joins names with commas. An empty list gives "", which the missing-key rows expect.
std::string Str(const std::vector<std::string>& Names) {
  std::string text;
  for (const auto& name : Names) text += (text.empty() ? "" : ",") + name;
  return text;
}

// --- Locations ---------------------------------------------------------------------

TEST(FXRegistryLocation, ResolvesTheHiveAndThePathInsideIt) {
  struct Row {
    const char* Name;
    std::function<void(FXRegistry&)> Setup;
    std::string Location;
    HKEY Hive;
    std::string Path;
    // The value "Where" as read through the location: which key it reached.
    std::string Where;
  };
  // A location is split into hive and path only for exact upper-case full hive names, optionally
  // after an exact "Computer\\" prefix. Anything else is a key path under the default hive, with a
  // backslash appended. Example: "HKCU\\Software\\App" stays whole under the user hive, where no
  // such key exists, so "Where" reads "". With a manual hive set, the whole text, hive name
  // included, is a key in that hive.
  const Row rows[] = {
      {"registry editor's prefix", nullptr, "Computer\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", HKEY_LOCAL_MACHINE,
       "SOFTWARE\\Classes\\", "machine classes"},
      {"trailing backslash added", nullptr, App, HKEY_CURRENT_USER, "Software\\App\\", "user app"},
      {"trailing backslash kept", nullptr, App + "\\", HKEY_CURRENT_USER, "Software\\App\\", "user app"},
      {"class root", nullptr, "HKEY_CLASSES_ROOT\\.txt", HKEY_CLASSES_ROOT, ".txt\\", "machine txt"},
      {"hive name in lower case is a key name", nullptr, "hkey_local_machine\\SOFTWARE\\Vendor", HKEY_CURRENT_USER,
       "hkey_local_machine\\SOFTWARE\\Vendor\\", "user key named like a hive"},
      {"short form is a key name", nullptr, "HKLM\\SOFTWARE\\Vendor", HKEY_CURRENT_USER, "HKLM\\SOFTWARE\\Vendor\\",
       "user key named HKLM"},
      {"short form of the user hive is not the user hive", nullptr, "HKCU\\Software\\App", HKEY_CURRENT_USER,
       "HKCU\\Software\\App\\", ""},
      {"prefix in lower case is kept", nullptr, "computer\\HKEY_CURRENT_USER\\Software\\App", HKEY_CURRENT_USER,
       "computer\\HKEY_CURRENT_USER\\Software\\App\\", ""},
      {"manual hive takes the hive name as a key",
       [](FXRegistry& R) { R.SetManualHive(HKEY_LOCAL_MACHINE); }, "HKEY_CURRENT_USER\\Software\\Vendor",
       HKEY_LOCAL_MACHINE, "HKEY_CURRENT_USER\\Software\\Vendor\\", "machine key named like a hive"},
      {"default hive for a location without one",
       [](FXRegistry& R) { R.SetDefaultHive(HKEY_LOCAL_MACHINE); }, "SOFTWARE\\Vendor", HKEY_LOCAL_MACHINE,
       "SOFTWARE\\Vendor\\", "machine vendor"},
      {"a hive name wins over the default hive",
       [](FXRegistry& R) { R.SetDefaultHive(HKEY_LOCAL_MACHINE); }, App, HKEY_CURRENT_USER, "Software\\App\\",
       "user app"},
      {"hive alone", nullptr, "HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TWorld world;
    FXRegistry reg;
    if (row.Setup) row.Setup(reg);
    std::string location = row.Location;
    // ResolveLocation rewrites its argument in place and sets Hive(). The read that follows passes
    // the original text, so it resolves again on its own.
    reg.ResolveLocation(location);
    EXPECT_EQ(reg.Hive(), row.Hive);
    EXPECT_EQ(location, row.Path);
    EXPECT_EQ(reg.GetStringValue(row.Location, "Where"), row.Where);
    EXPECT_TRUE(world.Boxes.Boxes.empty());
  }
}

// A fresh accessor starts with the automatic hive on and the manual hive HKEY_CURRENT_USER.
// Setting the manual hive also sets the default hive, as DefaultHive() shows.
TEST(FXRegistryLocation, ManualHiveSwitchesTheAutomaticHiveOff) {
  FXRegistry reg;
  EXPECT_TRUE(reg.AutomaticHive());
  EXPECT_EQ(reg.ManualHive(), HKEY_CURRENT_USER);
  reg.SetManualHive(HKEY_USERS);
  EXPECT_FALSE(reg.AutomaticHive());
  EXPECT_EQ(reg.DefaultHive(), HKEY_USERS);
  reg.SetDefaultHive(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.AutomaticHive()) << "only the manual hive changes the automatic flag";
}

// The last segment is split off as a file name is: at the last backslash
// or colon. A parent that cannot be opened is a failure, not a question put
// to the hive's root (which has a Software key of its own).
TEST(FXRegistryLocation, LastSegmentIsSplitOffAsAFileNameIs) {
  struct Row {
    const char* Name;
    std::string Location;
    bool Exists;
    TRegistryError LastError;
  };
  // For "Drive:Sub" the split at the colon gives parent "Software\\Drive:" and name "Sub", which
  // exist. For "Odd:Name" the parent "Software\\Odd:" does not exist, which counts as a read
  // error. A missing key under an existing parent is a plain false with no error and no box.
  const Row rows[] = {
      {"at the last backslash", App, true, TRegistryError::reNone},
      {"one segment", "HKEY_CURRENT_USER\\Software", true, TRegistryError::reNone},
      {"a colon is a separator too", "HKEY_CURRENT_USER\\Software\\Drive:Sub", true, TRegistryError::reNone},
      {"a key name with a colon is no last segment: its parent would be \"Odd:\"",
       "HKEY_CURRENT_USER\\Software\\Odd:Name", false, TRegistryError::reReadError},
      {"missing parent: a read error, not the root's key", "HKEY_CURRENT_USER\\Nowhere\\Software", false,
       TRegistryError::reReadError},
      {"missing key", Nowhere, false, TRegistryError::reNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TWorld world;
    FXRegistry reg;
    EXPECT_EQ(reg.KeyExists(row.Location), row.Exists);
    EXPECT_EQ(reg.LastError(), row.LastError);
    // A failed existence check shows exactly one read-error box; a plain answer shows none.
    if (row.LastError == TRegistryError::reNone)
      EXPECT_TRUE(world.Boxes.Boxes.empty());
    else
      EXPECT_EQ(world.Boxes.Texts(), std::vector<std::string>{ReadError});
  }

  TWorld world;
  FXRegistry reg;
  // The colon split applies to creation too: the new key is "New" under "Software\\Drive:", not a
  // key named "Drive:New".
  EXPECT_TRUE(reg.CreateKey("HKEY_CURRENT_USER\\Software\\Drive:New"));
  EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "Software\\Drive:\\New"));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Drive:New"));
}

// --- Failures ------------------------------------------------------------------------

TEST(FXRegistryFailures, EachShowsItsMessageOnceAndGivesTheNeutralResult) {
  // Prepare runs before the boxes are cleared, so only boxes from Act are checked. A Box of
  // nullopt means no box at all. Check inspects the store afterwards through the helpers that
  // bypass FXRegistry.
  struct Row {
    const char* Name;
    std::function<void(FXRegistry&)> Prepare;
    std::function<std::string(FXRegistry&)> Act;
    std::string Result;
    std::optional<std::string> Box;
    TRegistryError LastError;
    // What the registry holds afterwards.
    std::function<void()> Check;
  };
  // The neutral results differ by kind. A missing text, or text from a missing key, is a silent
  // "". Integer, Boolean and float reads give 0 or false with a read-error box, as do reads of the
  // wrong type. Writes and key creation that cannot open their target report access denied. Failed
  // renames report the missing-key error.
  const Row rows[] = {
      {"missing integer value", nullptr, [](FXRegistry& R) { return Str(R.GetIntValue(App, "Missing")); }, "0",
       ReadError, TRegistryError::reReadError, nullptr},
      {"missing text value", nullptr, [](FXRegistry& R) { return R.GetStringValue(App, "Missing"); }, "",
       std::nullopt, TRegistryError::reNone, nullptr},
      {"text value of a missing key", nullptr, [](FXRegistry& R) { return R.GetStringValue(Nowhere, "Where"); }, "",
       std::nullopt, TRegistryError::reNone, nullptr},
      {"integer value of a missing key", nullptr, [](FXRegistry& R) { return Str(R.GetIntValue(Nowhere, "Count")); },
       "0", ReadError, TRegistryError::reReadError, nullptr},
      {"integer read of a text value", nullptr, [](FXRegistry& R) { return Str(R.GetIntValue(App, "Name")); }, "0",
       ReadError, TRegistryError::reReadError, nullptr},
      {"Boolean read of a missing value", nullptr,
       [](FXRegistry& R) { return Str(R.GetBooleanValue(App, "Missing")); }, "false", ReadError,
       TRegistryError::reReadError, nullptr},
      {"float read of an integer value", nullptr, [](FXRegistry& R) { return Str(R.GetFloatValue(App, "Count")); },
       "0", ReadError, TRegistryError::reReadError, nullptr},
      {"binary value as text", nullptr, [](FXRegistry& R) { return R.GetValueAsString(App, "Blob"); }, "", ReadError,
       TRegistryError::reReadError, nullptr},
      {"write into a missing key", nullptr,
       [](FXRegistry& R) {
         R.WriteStringValue(Nowhere, "Name", "x");
         return std::string();
       },
       "", AccessDenied, TRegistryError::reAccessDenied,
       [] {
         EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Nowhere"));
         // Stored with an empty path reads the hive's root, proving the write did not fall back to
         // it.
         EXPECT_FALSE(Stored(HKEY_CURRENT_USER, "", "Name")) << "nothing lands at the hive's root";
       }},
      {"write into the local-machine hive", nullptr,
       [](FXRegistry& R) {
         // The machine hive refuses writes, so Bits keeps its arranged 64.
         R.WriteIntValue(Vendor, "Bits", 1);
         return std::string();
       },
       "", AccessDenied, TRegistryError::reAccessDenied,
       [] { EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Bits"), TRegValue::DWord(64)); }},
      {"create a key in the local-machine hive", nullptr,
       [](FXRegistry& R) { return Str(R.CreateKey(Vendor + "\\New")); }, "false", AccessDenied,
       TRegistryError::reAccessDenied, [] { EXPECT_FALSE(HasKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\New")); }},
      {"a value the hive keeps is a plain no", nullptr,
       [](FXRegistry& R) { return Str(R.DeleteValue(Vendor, "Bits")); }, "false", std::nullopt,
       TRegistryError::reNone, nullptr},
      {"delete below a mistyped parent", nullptr,
       [](FXRegistry& R) { return Str(R.DeleteKey("HKEY_CURRENT_USER\\Typo\\Software")); }, "false", AccessDenied,
       TRegistryError::reAccessDenied,
       [] { EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "Software\\K")) << "the root's key of that name is left alone"; }},
      {"create below a missing parent", nullptr,
       [](FXRegistry& R) { return Str(R.CreateKey("HKEY_CURRENT_USER\\Software\\Missing\\Leaf")); }, "false",
       AccessDenied, TRegistryError::reAccessDenied,
       [] {
         // A missing intermediate key makes creation fail as a whole. Neither the leaf at the root
         // nor the missing parent is created.
         EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Leaf")) << "nothing is created at the hive's root";
         EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Missing"));
       }},
      {"move from below a mistyped parent", nullptr,
       [](FXRegistry& R) { return Str(R.MoveKey("HKEY_CURRENT_USER\\Typo\\Software", "Backup", true)); }, "false",
       AccessDenied, TRegistryError::reAccessDenied,
       [] {
         // The mistyped parent must not make the move act on the root's own Software key. K still
         // existing and no Backup appearing show it left the root untouched.
         EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "Software\\K"));
         EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Backup"));
       }},
      {"delete a missing key", nullptr, [](FXRegistry& R) { return Str(R.DeleteKey(Nowhere)); }, "false",
       std::nullopt, TRegistryError::reNone, nullptr},
      {"key names of a missing key", nullptr, [](FXRegistry& R) { return Str(R.GetKeyNames(Nowhere)); }, "",
       std::nullopt, TRegistryError::reNone, nullptr},
      {"clone next to an existing clone", nullptr, [](FXRegistry& R) { return R.CloneKey(K); }, "K(3)", std::nullopt,
       TRegistryError::reNone,
       [] {
         // K(2) is taken, so the clone is named K(3), returned as its last segment only. The clone
         // copies the whole subtree, Child included, and leaves the source in place.
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K(3)", "A"), TRegValue::Text("a"));
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K(3)\\Child", "B"), TRegValue::DWord(7));
         EXPECT_FALSE(Stored(HKEY_CURRENT_USER, "Software\\K(2)", "A")) << "the existing clone is left alone";
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K", "A"), TRegValue::Text("a")) << "a clone is a copy";
       }},
      {"rename onto itself", nullptr, [](FXRegistry& R) { return Str(R.RenameKey(K, "K")); }, "true", std::nullopt,
       TRegistryError::reNone,
       [] { EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K\\Child", "B"), TRegValue::DWord(7)); }},
      {"rename a missing key", nullptr, [](FXRegistry& R) { return Str(R.RenameKey(Nowhere, "Other")); }, "false",
       NoKey, TRegistryError::reKeyNoExist, [] { EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Other")); }},
      {"rename onto a name another key holds", nullptr, [](FXRegistry& R) { return Str(R.RenameKey(K, "App")); },
       "false", NoKey, TRegistryError::reKeyNoExist,
       [] {
         // A rename onto an existing sibling fails with the missing-key error and changes neither
         // key.
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K", "A"), TRegValue::Text("a")) << "the key stays";
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\App", "Where"), TRegValue::Text("user app"))
             << "the other key is left alone";
       }},
      {"clone a missing key", nullptr, [](FXRegistry& R) { return R.CloneKey(Nowhere); }, "", AccessDenied,
       TRegistryError::reAccessDenied, [] { EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Nowhere(2)")); }},
      {"rename into its own subkey", nullptr, [](FXRegistry& R) { return Str(R.RenameKey(K, "K\\Inner")); }, "false",
       NoKey, TRegistryError::reKeyNoExist,
       [] {
         // K still has only Child, so no Inner was created under it.
         EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software\\K"), std::vector<std::string>{"Child"});
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K", "A"), TRegValue::Text("a"));
       }},
      {"move into its own subtree", nullptr,
       [](FXRegistry& R) { return Str(R.MoveKey(K, "Software\\K\\Child\\Inner", true)); }, "false", AccessDenied,
       TRegistryError::reAccessDenied,
       [] {
         // The move is refused before copying: K keeps A, and Child gains no Inner.
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K", "A"), TRegValue::Text("a")) << "the source stays";
         EXPECT_TRUE(SubKeys(HKEY_CURRENT_USER, "Software\\K\\Child").empty()) << "nothing was written";
       }},
      {"copy onto itself, spelt differently", nullptr, [](FXRegistry& R) { return Str(R.CopyKey(K, "software\\k")); },
       "false", AccessDenied, TRegistryError::reAccessDenied,
       [] { EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software\\K"), std::vector<std::string>{"Child"}); }},
      {"copy into its own tree seen through the class root", nullptr,
       [](FXRegistry& R) { return Str(R.CopyKey("HKEY_CLASSES_ROOT\\.app", "Software\\Classes\\.app\\Copy")); },
       "false", AccessDenied, TRegistryError::reAccessDenied,
       [] { EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Classes\\.app\\Copy")); }},
      // The user's own key under HKEY_USERS is the user's hive under another
      // name: such a copy cannot be told from a plain one beforehand, but it
      // copies the tree as it was, once.
      {"copy into its own tree seen through the users' hive", nullptr,
       [](FXRegistry& R) {
         // HKEY_USERS plus the user key name is the same tree as Software\K in the user hive. The
         // copy must not see its own output: Inner gets A and Child with B, and Inner\Child has no
         // subkeys.
         return Str(R.CopyKey("HKEY_USERS\\alice\\Software\\K", "Software\\K\\Child\\Inner"));
       },
       "true", std::nullopt, TRegistryError::reNone,
       [] {
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K\\Child\\Inner", "A"), TRegValue::Text("a"));
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K\\Child\\Inner\\Child", "B"), TRegValue::DWord(7));
         EXPECT_TRUE(SubKeys(HKEY_CURRENT_USER, "Software\\K\\Child\\Inner\\Child").empty());
       }},
      // A move that lands inside its own source cannot delete that source
      // without deleting the copy: it keeps both and says so.
      {"move into its own tree seen through the users' hive", nullptr,
       [](FXRegistry& R) {
         // The copy lands inside the source, so deleting the source would delete it too. Both are
         // kept, and the move reports access denied.
         return Str(R.MoveKey("HKEY_USERS\\alice\\Software\\K", "Software\\K\\Child\\Inner", true));
       },
       "false", AccessDenied, TRegistryError::reAccessDenied,
       [] {
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K", "A"), TRegValue::Text("a"));
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K\\Child\\Inner", "A"), TRegValue::Text("a"));
       }},
      {"move onto its parent, with a subkey of its own name",
       [](FXRegistry&) { Put("Software\\K\\Child\\Child", "C", TRegValue::DWord(9)); },
       [](FXRegistry& R) { return Str(R.MoveKey(K + "\\Child", "Software\\K", true)); }, "false", AccessDenied,
       TRegistryError::reAccessDenied,
       [] {
         // K got Child's value B, and K\Child got the C from Child\Child. The nested Child\Child
         // still holds C, since the source was not deleted.
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K", "B"), TRegValue::DWord(7));
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K\\Child", "C"), TRegValue::DWord(9));
         EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\K\\Child\\Child", "C"), TRegValue::DWord(9));
       }},
      {"move a missing key", nullptr, [](FXRegistry& R) { return Str(R.MoveKey(Nowhere, "Software\\Dest", true)); },
       "false", AccessDenied, TRegistryError::reAccessDenied,
       [] { EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Dest")); }},
      {"copy out of the local-machine hive, which refuses full access", nullptr,
       [](FXRegistry& R) { return Str(R.CopyKey(Vendor, "Software\\Copy")); }, "false", AccessDenied,
       TRegistryError::reAccessDenied, [] { EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Copy")); }},
      {"read failure with the message off", [](FXRegistry& R) { R.SetErrorMessage(false); },
       [](FXRegistry& R) { return Str(R.GetIntValue(App, "Missing")); }, "0", std::nullopt,
       TRegistryError::reReadError, nullptr},
      {"write failure with the message off", [](FXRegistry& R) { R.SetErrorMessage(false); },
       [](FXRegistry& R) {
         R.WriteStringValue(Nowhere, "Name", "x");
         return std::string();
       },
       "", std::nullopt, TRegistryError::reAccessDenied, nullptr},
      {"a success after a failure", [](FXRegistry& R) { R.GetIntValue(App, "Missing"); },
       [](FXRegistry& R) { return R.GetStringValue(App, "Name"); }, "text", std::nullopt, TRegistryError::reNone,
       nullptr},
  };
  // Each row gets a fresh TWorld, so the writes and boxes of one row never reach the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TWorld world;
    FXRegistry reg;
    if (row.Prepare) row.Prepare(reg);
    world.Boxes.Boxes.clear();
    EXPECT_EQ(row.Act(reg), row.Result);
    if (row.Box) {
      EXPECT_EQ(world.Boxes.Texts(), std::vector<std::string>{*row.Box});
      // Guards the index: if the text comparison already failed because no box was shown, Boxes[0]
      // would not exist.
      if (!world.Boxes.Boxes.empty()) {
        EXPECT_EQ(world.Boxes.Boxes[0].DlgType, TMsgDlgType::mtError);
      }
    } else {
      // The streamed message is evaluated only when the expectation fails, so Texts() then has at
      // least one entry.
      EXPECT_TRUE(world.Boxes.Boxes.empty()) << world.Boxes.Texts()[0];
    }
    EXPECT_EQ(reg.LastError(), row.LastError);
    if (row.Check) row.Check();
  }
}

// --- Views ---------------------------------------------------------------------------

TEST(FXRegistryModes, TheModeChoosesTheViewOfTheMachineSoftwareKey) {
  struct Row {
    const char* Name;
    TRegistryMode Mode;
    int32_t Bits;
  };
  // The unloaded and automatic modes read the process's view, here the 64-bit key with Bits 64.
  // Only rmWindows32 reaches the WOW6432Node copy, which holds 32.
  const Row rows[] = {
      {"unloaded: the process's view", TRegistryMode::rmUnloaded, 64},
      {"automatic: the process's view", TRegistryMode::rmAutomatic, 64},
      {"64-bit view", TRegistryMode::rmWindows64, 64},
      {"32-bit view reads the redirected key", TRegistryMode::rmWindows32, 32},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TWorld world;
    FXRegistry reg;
    reg.SetNewRegistryMode(row.Mode);
    EXPECT_EQ(reg.RegistryMode(), row.Mode);
    EXPECT_EQ(reg.GetIntValue(Vendor, "Bits"), row.Bits);
    EXPECT_TRUE(world.Boxes.Boxes.empty());
  }
}

TEST(FXRegistryModes, DetectionSettlesOnTheSixtyFourBitViewOnlyWhenAsked) {
  FXRegistry reg;
  EXPECT_EQ(reg.RegistryMode(), TRegistryMode::rmUnloaded);
  {
    // The world lives only around KeyExists. The mode checks after it run without it.
    TWorld world;
    reg.KeyExists(App);
  }
  EXPECT_EQ(reg.RegistryMode(), TRegistryMode::rmUnloaded) << "no operation detects the mode by itself";
  // WinModeLoaded settles an unloaded mode on rmWindows64. A mode already set, such as
  // rmWindows32, is kept. After ResetRegistryMode the mode reads rmWindows64 again.
  EXPECT_TRUE(reg.WinModeLoaded());
  EXPECT_EQ(reg.RegistryMode(), TRegistryMode::rmWindows64);

  reg.SetRegistryMode(TRegistryMode::rmWindows32);
  EXPECT_TRUE(reg.WinModeLoaded());
  EXPECT_EQ(reg.RegistryMode(), TRegistryMode::rmWindows32) << "a mode already chosen stays";
  reg.ResetRegistryMode();
  EXPECT_EQ(reg.RegistryMode(), TRegistryMode::rmWindows64);
}

// --- Keys ----------------------------------------------------------------------------

TEST(FXRegistryKeys, CreateListAndDelete) {
  TWorld world;
  FXRegistry reg;
  EXPECT_TRUE(reg.CreateKey(App + "\\Sub"));
  EXPECT_TRUE(reg.KeyExists(App + "\\Sub"));
  EXPECT_EQ(reg.GetKeyNames(App), std::vector<std::string>{"Sub"});
  // The values were written as Where, Name, Count, Blob, but the names come back in alphabetical
  // order.
  EXPECT_EQ(reg.GetValueNames(App), (std::vector<std::string>{"Blob", "Count", "Name", "Where"}));
  EXPECT_TRUE(reg.GetValueExists(App, "count")) << "value names compare without case";
  EXPECT_FALSE(reg.GetValueExists(App, "Missing"));
  EXPECT_TRUE(reg.DeleteValue(App, "Count"));
  EXPECT_FALSE(reg.GetValueExists(App, "Count"));
  EXPECT_TRUE(reg.DeleteKey(App + "\\Sub"));
  EXPECT_FALSE(reg.KeyExists(App + "\\Sub"));
  // "HKEY_CURRENT_USER" alone resolves to an empty path, so no key is opened and the list is
  // empty.
  EXPECT_TRUE(reg.GetKeyNames("HKEY_CURRENT_USER").empty()) << "a hive alone opens no key to list";
  EXPECT_TRUE(world.Boxes.Boxes.empty());
}

TEST(FXRegistryKeys, RenameMovesTheWholeTree) {
  TWorld world;
  FXRegistry reg;
  EXPECT_TRUE(reg.RenameKey(K, "Renamed"));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\K"));
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Renamed", "A"), TRegValue::Text("a"));
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Renamed\\Child", "B"), TRegValue::DWord(7));
  EXPECT_EQ(reg.LastError(), TRegistryError::reNone);
}

TEST(FXRegistryKeys, CopyAndMoveCarryEveryValueWithItsTypeAndData) {
  TWorld world;
  // Covers each stored type, a raw type 42 with arbitrary bytes, and the default value with an
  // empty name. Each must come back with identical type and data.
  const std::pair<const char*, TRegValue> values[] = {
      {"text", TRegValue::Text("t")},
      {"expand", TRegValue::Text("%HOME%\\x", REG_EXPAND_SZ)},
      {"dword", TRegValue::DWord(0xff1c2bc4)},
      {"qword", TRegValue::QWord(0x0123456789abcdefULL)},
      {"binary", TRegValue::Binary("\x00\xff", 2)},
      {"multi", TRegValue::MultiText({"a", "b"})},
      {"odd type", TRegValue{42, {1, 2, 3}}},
      {"", TRegValue::Text("default")},
  };
  for (const auto& [name, value] : values) Put("Software\\Tree\\Deep\\Deeper", name, value);
  Put("Software\\Tree", "top", TRegValue::DWord(1));
  Put("Software\\Tree\\Empty", "x", TRegValue::DWord(2));
  FXRegistry reg;

  // The destination "Backup\\Tree" is a path in the user hive. Both subkeys come across, Empty
  // included.
  ASSERT_TRUE(reg.CopyKey("HKEY_CURRENT_USER\\Software\\Tree", "Backup\\Tree"));
  for (const auto& [name, value] : values)
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Backup\\Tree\\Deep\\Deeper", name), value) << name;
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Backup\\Tree", "top"), TRegValue::DWord(1));
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Backup\\Tree"), (std::vector<std::string>{"Deep", "Empty"}));
  EXPECT_TRUE(HasKey(HKEY_CURRENT_USER, "Software\\Tree")) << "a copy keeps its source";

  // A move is a copy followed by deleting the source, so Software\Tree is gone while the raw-typed
  // value survives at the new place.
  ASSERT_TRUE(reg.MoveKey("HKEY_CURRENT_USER\\Software\\Tree", "Moved", true));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Tree"));
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Moved\\Deep\\Deeper", "odd type"), (TRegValue{42, {1, 2, 3}}));

  // The source is read in its own hive; the destination is always a path
  // in the user's hive, a hive name in it being just a key name.
  ASSERT_TRUE(reg.CopyKey("HKEY_CLASSES_ROOT\\.txt", "HKEY_CURRENT_USER\\Software\\Txt"));
  // The destination text "HKEY_CURRENT_USER\\Software\\Txt" is not resolved as a hive, so the copy
  // sits under a key literally named HKEY_CURRENT_USER.
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "HKEY_CURRENT_USER\\Software\\Txt", "Where"), TRegValue::Text("machine txt"));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, "Software\\Txt"));
  EXPECT_TRUE(world.Boxes.Boxes.empty());
}

// --- Values --------------------------------------------------------------------------

TEST(FXRegistryValues, WriteValuePicksTheWriterOfItsType) {
  TWorld world;
  FXRegistry reg;
  // A string literal must pick the text writer, not the Boolean overload a pointer could convert
  // to. The type check below holds it to that.
  reg.WriteValue(App, "literal", "hello");
  reg.WriteValue(App, "string", std::string("text"));
  reg.WriteValue(App, "int", -7);
  reg.WriteValue(App, "bool", true);
  reg.WriteValue(App, "float", 2.5);
  // 45000.75 is day 45000 plus 0.75 of a day. The date writer keeps 45000.0, the time writer keeps
  // 0.75, and date and time reads split a full value the same way.
  reg.WriteValue(App, "when", TDateTimeValue{45000.75});
  reg.WriteValue(App, "day", TDateValue{45000.75});
  reg.WriteValue(App, "time", TTimeValue{45000.75});
  reg.WriteCurrency(App, "money", 12.3456);
  ASSERT_EQ(reg.LastError(), TRegistryError::reNone);

  EXPECT_EQ(reg.GetValueType(App, "literal"), TRegDataType::rdString) << "a text literal is no Boolean";
  EXPECT_EQ(reg.GetStringValue(App, "literal"), "hello");
  EXPECT_EQ(reg.GetStringValue(App, "string"), "text");
  EXPECT_EQ(reg.GetIntValue(App, "int"), -7);
  EXPECT_EQ(reg.GetValueType(App, "bool"), TRegDataType::rdInteger);
  EXPECT_TRUE(reg.GetBooleanValue(App, "bool"));
  EXPECT_EQ(reg.GetFloatValue(App, "float"), 2.5);
  EXPECT_EQ(reg.GetDateTimeValue(App, "when"), 45000.75);
  EXPECT_EQ(reg.GetDateValue(App, "when"), 45000.0);
  EXPECT_EQ(reg.GetTimeValue(App, "when"), 0.75);
  EXPECT_EQ(reg.GetDateTimeValue(App, "day"), 45000.0) << "a date is stored without its time";
  EXPECT_EQ(reg.GetDateTimeValue(App, "time"), 0.75) << "a time is stored without its date";
  // Compared within a few units in the last place rather than exactly, since the currency round
  // trip may not return the identical double.
  EXPECT_DOUBLE_EQ(reg.GetCurrencyValue(App, "money"), 12.3456);
  EXPECT_EQ(reg.GetValueType(App, "Missing"), TRegDataType::rdUnknown);
  EXPECT_TRUE(world.Boxes.Boxes.empty());
}

TEST(FXRegistryValues, ValuesAsText) {
  struct Row {
    const char* Name;
    TRegValue Value;
    std::string AsString;  // with the read error when empty and Failed
    bool Failed;
    std::string AsStringEx;
  };
  // GetValueAsString accepts only text, expandable text and 32-bit integers. The DWORD holding
  // 0xFFFFFFFB reads as "-5", and the other types fail with one read-error box. The Ex variant
  // renders them instead: bytes as upper-case hex ("\x01\xab" gives "01AB"), multi-text joined by
  // newlines, 64-bit integers in decimal.
  const Row rows[] = {
      {"text", TRegValue::Text("hello"), "hello", false, "hello"},
      {"expandable text", TRegValue::Text("%HOME%\\x", REG_EXPAND_SZ), "%HOME%\\x", false, "%HOME%\\x"},
      {"integer", TRegValue::DWord(static_cast<uint32_t>(-5)), "-5", false, "-5"},
      {"binary", TRegValue::Binary("\x01\xab", 2), "", true, "01AB"},
      {"unknown type", TRegValue{42, {1, 2, 3}}, "", true, "010203"},
      {"multi-text", TRegValue::MultiText({"a", "b"}), "", true, "a\nb"},
      {"64-bit integer", TRegValue::QWord(5), "", true, "5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TWorld world;
    Put("Software\\App", "v", row.Value);
    FXRegistry reg;
    EXPECT_EQ(reg.GetValueAsString(App, "v"), row.AsString);
    EXPECT_EQ(reg.LastError(), row.Failed ? TRegistryError::reReadError : TRegistryError::reNone);
    EXPECT_EQ(world.Boxes.Texts(), row.Failed ? std::vector<std::string>{ReadError} : std::vector<std::string>{});
    EXPECT_EQ(reg.GetValueAsStringEx(App, "v"), row.AsStringEx);
    // The Ex call resets LastError to reNone even right after a failing plain read.
    EXPECT_EQ(reg.LastError(), TRegistryError::reNone);
  }
  TWorld world;
  FXRegistry reg;
  EXPECT_EQ(reg.GetValueAsString(App, "Missing"), "") << "a missing value is read as an empty text";
  EXPECT_EQ(reg.GetValueAsStringEx(App, "Missing"), "");
  EXPECT_TRUE(world.Boxes.Boxes.empty());
}

// 0xff1c2bc4 has its top bit set, so it comes back as a negative int32 with the same 32 bits. A
// missing value throws rather than returning 0.
TEST(FXRegistryValues, IntegerReadingRoutineKeepsAllThirtyTwoBits) {
  TWorld world;
  Put("Software\\DWM", "AccentColor", TRegValue::DWord(0xff1c2bc4));
  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey("Software\\DWM", false));
  EXPECT_EQ(ReadRegistryInteger(reg, "AccentColor"), static_cast<int32_t>(0xff1c2bc4));
  EXPECT_EQ(static_cast<uint32_t>(ReadRegistryInteger(reg, "AccentColor")), 0xff1c2bc4u);
  EXPECT_THROW(ReadRegistryInteger(reg, "Missing"), ERegistryException);
}

// --- Shortcuts -----------------------------------------------------------------------

TEST(FXQuickReg, EachCallUsesAFreshAccessorWithDefaultSettings) {
  TWorld world;
  // The session AppData value set in SystemWithMachine comes back as stored, without expansion.
  EXPECT_EQ(FXQuickReg::GetStringValue(
                "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                "AppData"),
            "/home/alice/.config");
  EXPECT_TRUE(FXQuickReg::CreateKey(App + "\\Quick"));
  EXPECT_TRUE(FXQuickReg::KeyExists(App + "\\Quick"));
  EXPECT_TRUE(FXQuickReg::RenameKey(App + "\\Quick", "Quicker"));
  EXPECT_TRUE(FXQuickReg::KeyExists(App + "\\Quicker"));
  EXPECT_TRUE(FXQuickReg::DeleteKey(App + "\\Quicker"));
  EXPECT_FALSE(FXQuickReg::KeyExists(App + "\\Quicker"));
  EXPECT_TRUE(FXQuickReg::GetValueExists(App, "Name"));
  EXPECT_TRUE(FXQuickReg::DeleteValue(App, "Name"));
  EXPECT_FALSE(FXQuickReg::GetValueExists(App, "Name"));
  EXPECT_TRUE(world.Boxes.Boxes.empty());

  // Failures still reach the user: the shortcuts keep the message box on.
  EXPECT_FALSE(FXQuickReg::CreateKey(Vendor + "\\New"));
  EXPECT_FALSE(FXQuickReg::RenameKey(K, "K\\Inner"));
  EXPECT_EQ(world.Boxes.Texts(), (std::vector<std::string>{AccessDenied, NoKey}));
}

}  // namespace
