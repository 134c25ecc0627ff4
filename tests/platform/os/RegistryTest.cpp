// The settings registry: its stored text, the hives and their rules, the
// typed reads and writes and the session's own values. The user's file
// shared between processes has tests of its own (RegistryFileTest.cpp).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Registry.h"
#include "platform/os/RegistryStore.h"
#include "tests/platform/os/TestFiles.h"

namespace {

using ostest::TTempDir;
namespace fs = std::filesystem;

// Installs a store for one test and puts the previous one back.
class TStoreScope {
 public:
  // The previous store is read before the new one is installed, so the destructor can put back
  // whatever was global before this scope, even when an ASSERT leaves the test early.
  explicit TStoreScope(std::shared_ptr<TRegistryStore> Store) : FPrevious(RegistryStore()) {
    SetRegistryStore(std::move(Store));
  }
  // Restoring on destruction keeps one test's store from leaking into the tests that run after it
  // in the same binary.
  ~TStoreScope() { SetRegistryStore(FPrevious); }

 private:
  // Holds a shared reference, so the previous store stays alive for as long as this scope replaces
  // it.
  std::shared_ptr<TRegistryStore> FPrevious;
};

// Builds a machine hive in which SOFTWARE\Vendor holds Bits 64 and its WOW6432Node twin holds Bits
// 32, so a read of Bits shows which view was used; the .txt class feeds the classes-root test.
TRegistrySystemInfo MachineWithVendor() {
  TRegistrySystemInfo info;
  info.Machine.Make("SOFTWARE\\Vendor").SetValue("Bits", TRegValue::DWord(64));
  info.Machine.Make("SOFTWARE\\WOW6432Node\\Vendor").SetValue("Bits", TRegValue::DWord(32));
  info.Machine.Make("SOFTWARE\\Classes\\.txt").SetValue("", TRegValue::Text("txtfile"));
  // The name HKEY_USERS lists for the current user, next to .DEFAULT.
  info.UserKeyName = "alice";
  return info;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}


// --- Stored text --------------------------------------------------------------

TEST(RegistryText, EveryKindOfValueAndNameComesBackAsWritten) {
  // A bare key tree with no store: only the text format is under test here.
  TRegKey root;
  // Brackets and quotes are the delimiters of key lines and names in the text, and the last part
  // is not ASCII, so the writer must escape or keep them so the reader gets the same path.
  TRegKey& key = root.Make("Software\\Odd [name] \"quoted\"\\Ünïcode");
  key.SetValue("", TRegValue::Text("default"));
  key.SetValue("with \"quotes\" and \\ backslash", TRegValue::Text("line\nbreak\ttab\x01"));
  key.SetValue("expand", TRegValue::Text("%HOME%\\x", REG_EXPAND_SZ));
  key.SetValue("dword", TRegValue::DWord(0xff1c2bc4));
  key.SetValue("qword", TRegValue::QWord(0x0123456789abcdefULL));
  key.SetValue("binary", TRegValue::Binary("\x00\xff\x10", 3));
  key.SetValue("empty binary", TRegValue::Binary("", 0));
  key.SetValue("multi", TRegValue::MultiText({"a", "b,c", "\"d\""}));
  // A type number with no name of its own must still come back with its type and bytes.
  key.SetValue("odd type", {42, {1, 2, 3}});
  // A DWORD of two bytes must come back as two bytes, not padded to four, or the trees would
  // differ.
  key.SetValue("short dword", {REG_DWORD, {1, 2}});
  key.SetValue("text with zero", {REG_SZ, {'a', 0, 'b'}});
  // Empty texts have no bytes at all to look for a zero in (found by fuzzing).
  key.SetValue("empty text", TRegValue::Text(""));
  key.SetValue("empty expand", TRegValue::Text("", REG_EXPAND_SZ));
  root.Make("Software\\Empty key");
  // A value on the root itself, outside any named key, must also survive the round trip.
  root.SetValue("at root", TRegValue::DWord(1));

  const std::string text = WriteRegistryText(root);
  std::string error;
  auto back = ReadRegistryText(text, error);
  ASSERT_TRUE(back) << error << "\n" << text;
  EXPECT_TRUE(*back == root) << text;
  // Writing the read-back tree again must give identical text, so the output does not depend on
  // how the tree was built.
  EXPECT_EQ(WriteRegistryText(*back), text) << "the same tree always gives the same text";
  EXPECT_NE(back->Find("software\\EMPTY KEY"), nullptr) << "keys are found without regard to case";
}

TEST(RegistryText, MalformedTextIsRefusedWithItsLine) {
  struct Row {
    const char* Name;
    std::string Text;
    const char* Expected;  // part of the error
  };
  std::string deep = "# settings registry 1\n[K";
  for (int i = 0; i < 200000; ++i) deep += "\\K";
  deep += "]\n";
  const Row rows[] = {
      {"empty file", "", "empty"},
      {"no header", "[Software]\n", "line 1"},
      {"value before a key", "# settings registry 1\n\"a\"=dword:00000001\n", "line 2"},
      {"unknown type", "# settings registry 1\n[K]\n\"a\"=float:1\n", "line 3"},
      {"short dword", "# settings registry 1\n[K]\n\"a\"=dword:01\n", "line 3"},
      {"unterminated text", "# settings registry 1\n[K]\n\"a\"=sz:\"abc\n", "line 3"},
      {"junk after value", "# settings registry 1\n[K]\n\"a\"=dword:00000001 x\n", "line 3"},
      {"open key line", "# settings registry 1\n[K\n", "line 2"},
      {"control character in key", "# settings registry 1\n[K\x01]\n", "line 2"},
      {"bad escape", "# settings registry 1\n[K]\n\"a\"=sz:\"\\q\"\n", "line 3"},
      {"bad hex byte", "# settings registry 1\n[K]\n\"a\"=hex(3):0g\n", "line 3"},
      // A tree this deep would take the program down when it is freed or written.
      {"keys nested too deeply", deep, "line 2"},
  };
  // Each row must be refused, and its error must contain the expected part, usually the 1-based
  // line where reading stopped.
  for (const Row& row : rows) {
    std::string error;
    EXPECT_FALSE(ReadRegistryText(row.Text, error)) << row.Name;
    EXPECT_NE(error.find(row.Expected), std::string::npos) << row.Name << ": " << error;
  }
}

// --- Hives and views ------------------------------------------------------------

TEST(RegistryHives, WhatEachHiveAllows) {
  struct Row {
    const char* Name;
    HKEY Root;
    const char* Path;
    uint32_t Access;
    uint32_t Expected;
  };
  const Row rows[] = {
      {"user hive, read", HKEY_CURRENT_USER, "", KEY_READ, ERROR_SUCCESS},
      {"user hive, create", HKEY_CURRENT_USER, "Software\\New", KEY_ALL_ACCESS, ERROR_SUCCESS},
      {"machine hive, read", HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", KEY_READ, ERROR_SUCCESS},
      {"machine hive, write", HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", KEY_WRITE, ERROR_ACCESS_DENIED},
      {"machine hive, delete right alone", HKEY_LOCAL_MACHINE, "SOFTWARE", KEY_DELETE, ERROR_ACCESS_DENIED},
      {"machine hive, missing key created", HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody", KEY_READ, ERROR_ACCESS_DENIED},
      {"current config, write", HKEY_CURRENT_CONFIG, "", KEY_WRITE, ERROR_ACCESS_DENIED},
      {"users, default profile write", HKEY_USERS, ".DEFAULT", KEY_WRITE, ERROR_ACCESS_DENIED},
      {"users, own hive write", HKEY_USERS, "alice\\Software", KEY_ALL_ACCESS, ERROR_SUCCESS},
      {"unknown root", 0x80000042u, "", KEY_READ, ERROR_INVALID_PARAMETER},
      {"both views at once", HKEY_LOCAL_MACHINE, "SOFTWARE", KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY,
       ERROR_INVALID_PARAMETER},
  };
  // A fresh store per row, so a key created by one row cannot make another row succeed.
  for (const Row& row : rows) {
    auto store = TRegistryStore::InMemory(MachineWithVendor());
    TRegKeyRef key;
    // Every row asks to create the key when it is missing.
    EXPECT_EQ(store->OpenKey(row.Root, row.Path, row.Access, true, key), row.Expected) << row.Name;
  }
  // The same missing machine key without create gives ERROR_FILE_NOT_FOUND, while the row above
  // that asks to create it gives ERROR_ACCESS_DENIED.
  auto store = TRegistryStore::InMemory(MachineWithVendor());
  TRegKeyRef key;
  EXPECT_EQ(store->OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody", KEY_READ, false, key), ERROR_FILE_NOT_FOUND);
}

// Every key a store lets a program make is one its file can hold, so that
// another process never has to set the file aside for its depth.
TEST(RegistryHives, KeysNestNoDeeperThanAFileCanHold) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  auto store = TRegistryStore::OverFile(file, MachineWithVendor());
  std::string deepest = "K";
  // deepest has exactly MaxKeyDepth parts: "K" and then MaxKeyDepth-1 more "\K".
  for (size_t i = 1; i < MaxKeyDepth; ++i) deepest += "\\K";
  TRegKeyRef key, root;
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, deepest, KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
  ASSERT_EQ(store->SetValue(key, "n", TRegValue::DWord(1)), ERROR_SUCCESS);
  // One level past the limit is refused before anything is created.
  EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, deepest + "\\K", KEY_ALL_ACCESS, true, key), ERROR_INVALID_PARAMETER);
  // The user's classes lie two keys down in the file.
  const std::string oneLess = deepest.substr(0, deepest.size() - 2);
  // oneLess drops the last "\K" and has MaxKeyDepth-1 parts; the two keys above it in the file
  // make MaxKeyDepth+1 levels.
  EXPECT_EQ(store->OpenKey(HKEY_CLASSES_ROOT, oneLess, KEY_ALL_ACCESS, true, key), ERROR_INVALID_PARAMETER);
  // A copy's deepest key counts as well: K\K holds 511 levels.
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "", KEY_ALL_ACCESS, false, root), ERROR_SUCCESS);
  // Copied to A\B, the subtree starts at the same depth as K\K and reaches the limit exactly;
  // under A\B\C it would go one level past.
  EXPECT_EQ(store->CopyKey(root, "K\\K", "A\\B", false), ERROR_SUCCESS);
  EXPECT_EQ(store->CopyKey(root, "K\\K", "A\\B\\C", false), ERROR_INVALID_PARAMETER);

  std::vector<std::string> problems;
  // A second store reads the file the first wrote; any problem it reports would mean that file was
  // set aside for its depth.
  auto reader = TRegistryStore::OverFile(file);
  reader->SetProblemHandler([&](const std::string& P) { problems.push_back(P); });
  TRegValue value;
  ASSERT_EQ(reader->OpenKey(HKEY_CURRENT_USER, deepest, KEY_READ, false, key), ERROR_SUCCESS);
  EXPECT_EQ(reader->QueryValue(key, "n", value), ERROR_SUCCESS);
  EXPECT_TRUE(problems.empty()) << problems[0];
}

TEST(RegistryHives, ThirtyTwoBitViewOfTheMachineSoftwareKeyIsRedirected) {
  struct Row {
    const char* Name;
    HKEY Root;
    const char* Path;
    uint32_t View;
    int32_t Bits;  // 0: not found
  };
  const Row rows[] = {
      {"default view", HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", 0, 64},
      {"64-bit view", HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", KEY_WOW64_64KEY, 64},
      {"32-bit view", HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_WOW64_32KEY, 32},
      {"32-bit view, explicit node", HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\Vendor", KEY_WOW64_32KEY, 32},
      {"64-bit view, explicit node", HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432Node\\Vendor", KEY_WOW64_64KEY, 32},
  };
  for (const Row& row : rows) {
    // TRegistry works through the globally installed store, so each row installs a fresh one for
    // its own reads.
    TStoreScope scope(TRegistryStore::InMemory(MachineWithVendor()));
    // The view flag is combined with KEY_READ. The lower-case "Software" row shows that
    // redirection ignores case, and the explicit WOW6432Node row reads the 32-bit key even in the
    // 64-bit view.
    TRegistry reg(KEY_READ | row.View);
    reg.SetRootKey(row.Root);
    ASSERT_TRUE(reg.OpenKey(row.Path, false)) << row.Name;
    EXPECT_EQ(reg.ReadInteger("Bits"), row.Bits) << row.Name;
  }

  // The user's hive has no such redirection.
  TStoreScope scope(TRegistryStore::InMemory(MachineWithVendor()));
  // The default root is the user's hive, so the 32-bit reader below must see this very value.
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey("Software\\Vendor", true));
  writer.WriteInteger("Bits", 7);
  TRegistry reader(KEY_READ | KEY_WOW64_32KEY);
  ASSERT_TRUE(reader.OpenKey("Software\\Vendor", false));
  EXPECT_EQ(reader.ReadInteger("Bits"), 7);
}

TEST(RegistryHives, ClassesRootIsTheUsersClassesOverTheMachines) {
  TStoreScope scope(TRegistryStore::InMemory(MachineWithVendor()));
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey(".txt", false));
  EXPECT_EQ(reg.ReadString(""), "txtfile") << "the machine's class shows through";
  reg.WriteString("", "my-editor");
  EXPECT_EQ(reg.ReadString(""), "my-editor");
  // The leading backslash names .txt from the root rather than from the open key; deleting it
  // fails because the machine's key would remain.
  EXPECT_FALSE(reg.DeleteKey("\\.txt")) << "the machine's part cannot be deleted";

  // A default TRegistry opens in the user's hive, where the classes-root write must have landed.
  TRegistry user;
  ASSERT_TRUE(user.OpenKey("Software\\Classes\\.txt", false));
  EXPECT_EQ(user.ReadString(""), "my-editor") << "the write went to the user's classes";
}

TEST(RegistryHives, UsersHiveShowsTheCurrentUserUnderTheirName) {
  TStoreScope scope(TRegistryStore::InMemory(MachineWithVendor()));
  TRegistry user;
  ASSERT_TRUE(user.OpenKey("Software\\App", true));
  user.WriteString("Name", "x");

  TRegistry users(KEY_READ);
  users.SetRootKey(HKEY_USERS);
  ASSERT_TRUE(users.OpenKey("", false));
  std::vector<std::string> names;
  users.GetKeyNames(names);
  // The users hive lists the default profile and the current user under the UserKeyName set in
  // MachineWithVendor.
  EXPECT_EQ(names, (std::vector<std::string>{".DEFAULT", "alice"}));
  // Opens from the HKEY_USERS root, so alice's branch is the same tree the user hive writer used.
  ASSERT_TRUE(users.OpenKey("\\alice\\Software\\App", false));
  EXPECT_EQ(users.ReadString("Name"), "x");
}

// --- Typed reads and writes -------------------------------------------------------

TEST(RegistryValues, TypedReadsAcceptOnlyTheirType) {
  TStoreScope scope(TRegistryStore::InMemory());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Types", true));
  reg.WriteString("text", "hello");
  reg.WriteExpandString("expand", "%HOME%");
  reg.WriteInteger("int", -5);
  reg.WriteInt64("int64", -5000000000LL);
  reg.WriteBool("bool", true);
  reg.WriteFloat("float", 2.5);
  // 45000.75 holds the date in its whole part and the time in its fraction, so ReadDate gives
  // 45000.0 and ReadTime 0.75.
  reg.WriteDateTime("when", 45000.75);
  reg.WriteCurrency("money", 12.3456);
  reg.WriteMultiString("multi", {"a", "b"});
  const uint8_t bytes[] = {1, 2, 3};
  reg.WriteBinaryData("bin", bytes, 3);

  EXPECT_EQ(reg.ReadString("text"), "hello");
  EXPECT_EQ(reg.ReadString("expand"), "%HOME%");
  EXPECT_EQ(reg.ReadInteger("int"), -5);
  EXPECT_EQ(reg.ReadInt64("int64"), -5000000000LL);
  EXPECT_TRUE(reg.ReadBool("bool"));
  EXPECT_EQ(reg.ReadFloat("float"), 2.5);
  EXPECT_EQ(reg.ReadDateTime("when"), 45000.75);
  EXPECT_EQ(reg.ReadDate("when"), 45000.0);
  EXPECT_EQ(reg.ReadTime("when"), 0.75);
  // EXPECT_DOUBLE_EQ tolerates a few units of the last place for the currency value, where the
  // float and date reads above compare exactly.
  EXPECT_DOUBLE_EQ(reg.ReadCurrency("money"), 12.3456);
  EXPECT_EQ(reg.ReadMultiString("multi"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(reg.ReadBinary("bin"), (std::vector<uint8_t>{1, 2, 3}));

  struct Row {
    const char* Name;
    std::function<void()> Read;
    const char* Error;
  };
  // Each row's read must throw ERegistryException with exactly this message; reaching ADD_FAILURE
  // means it did not throw.
  const Row rows[] = {
      {"integer from text", [&] { reg.ReadInteger("text"); }, "Invalid data type for 'text'"},
      {"text from integer", [&] { reg.ReadString("int"); }, "Invalid data type for 'int'"},
      {"float from integer", [&] { reg.ReadFloat("int"); }, "Invalid data type for 'int'"},
      {"int64 from integer", [&] { reg.ReadInt64("int"); }, "Invalid data type for 'int'"},
      {"missing integer", [&] { reg.ReadInteger("none"); }, "Failed to get data for 'none'"},
      {"missing float", [&] { reg.ReadFloat("none"); }, "Failed to get data for 'none'"},
      {"binary too large for the buffer", [&] {
         uint8_t small[2];
         // The value has three bytes and the buffer two, so the read fails instead of truncating.
         reg.ReadBinaryData("bin", small, 2);
       }, "Failed to get data for 'bin'"},
  };
  for (const Row& row : rows) {
    try {
      row.Read();
      ADD_FAILURE() << row.Name << ": no error";
    } catch (const ERegistryException& e) {
      EXPECT_STREQ(e.what(), row.Error) << row.Name;
    }
  }
  // Unlike the numeric reads, a missing text does not throw.
  EXPECT_EQ(reg.ReadString("none"), "") << "a missing text reads as empty, without an error";

  EXPECT_EQ(reg.GetDataType("int"), TRegDataType::rdInteger);
  EXPECT_EQ(reg.GetDataType("none"), TRegDataType::rdUnknown);
  // "hello" gives 5, so the size counts no terminating zero; a missing value gives -1.
  EXPECT_EQ(reg.GetDataSize("text"), 5);
  EXPECT_EQ(reg.GetDataSize("none"), -1);
  EXPECT_EQ(reg.GetDataAsString("int"), "-5");
  EXPECT_EQ(reg.GetDataAsString("int", true), "DWORD:-5");
  // Binary data is shown as two hex digits per byte, 1, 2, 3 becoming "010203".
  EXPECT_EQ(reg.GetDataAsString("bin"), "010203");
  EXPECT_EQ(reg.GetDataAsString("expand", true), "EXPAND_SZ:%HOME%");
  EXPECT_EQ(reg.GetDataAsString("none"), "");
}

TEST(RegistryValues, RightsOfTheOpenedKeyDecide) {
  TStoreScope scope(TRegistryStore::InMemory());
  {
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey("Software\\Rights", true));
    setup.WriteInteger("n", 1);
  }
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey("Software\\Rights", false));
  // The write throws, and LastError still records why.
  EXPECT_THROW(reader.WriteInteger("n", 2), ERegistryException);
  EXPECT_EQ(reader.LastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(reader.DeleteValue("n"));
  EXPECT_EQ(reader.ReadInteger("n"), 1);

  TRegistry writer(KEY_WRITE);
  ASSERT_TRUE(writer.OpenKey("Software\\Rights", false));
  // KEY_WRITE alone grants no reading, so a value that exists still cannot be read.
  EXPECT_THROW(writer.ReadInteger("n"), ERegistryException) << "a key opened for writing cannot be read";
  std::vector<std::string> names;
  writer.GetKeyNames(names);
  EXPECT_EQ(writer.LastError(), ERROR_ACCESS_DENIED);

  TRegistry closed;
  // With no key open, a write throws while a text read quietly gives an empty string.
  EXPECT_THROW(closed.WriteString("x", "y"), ERegistryException) << "no key is open";
  EXPECT_EQ(closed.ReadString("x"), "");
}

TEST(RegistryValues, OpenKeyIsRelativeToTheOpenKeyUnlessItStartsWithABackslash) {
  TStoreScope scope(TRegistryStore::InMemory());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software", true));
  // Opened relative to Software, the open key becomes Software\App\Sub.
  ASSERT_TRUE(reg.OpenKey("App\\Sub", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\App\\Sub");
  ASSERT_TRUE(reg.OpenKey("\\Software", false));
  EXPECT_EQ(reg.CurrentPath(), "Software");
  EXPECT_TRUE(reg.KeyExists("App\\Sub"));
  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.CurrentPath(), "Software") << "a failed open keeps the open key";
  // A control character in a key name is refused as an invalid parameter, the same rule the text
  // reader enforces on key lines.
  EXPECT_FALSE(reg.OpenKey("Bad\x01Name", true));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
}

TEST(RegistryValues, KeysAreCopiedMovedAndDeletedWithEverythingBelow) {
  TStoreScope scope(TRegistryStore::InMemory());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Tree\\A\\B", true));
  reg.WriteInteger("deep", 3);
  // A raw value of type 42, to check that a copy keeps unnamed types.
  reg.WriteRaw("odd", {42, {9}});
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tree", false));

  // The last argument false copies; true, below, also deletes the source.
  reg.MoveKey("A", "A2", false);
  TRegistry check(KEY_READ);
  ASSERT_TRUE(check.OpenKey("Software\\Tree\\A2\\B", false));
  EXPECT_EQ(check.ReadInteger("deep"), 3);
  TRegValue odd;
  ASSERT_TRUE(check.ReadRaw("odd", odd));
  EXPECT_EQ(odd.Type, 42u) << "values keep their type";
  EXPECT_TRUE(reg.KeyExists("A")) << "a copy keeps the source";

  reg.MoveKey("A", "A3", true);
  EXPECT_FALSE(reg.KeyExists("A"));
  EXPECT_TRUE(reg.KeyExists("A3\\B"));

  // A copy into the key's own tree would never end; it is refused.
  EXPECT_THROW(reg.MoveKey("A3", "A3\\B\\Inner", false), ERegistryException);
  EXPECT_FALSE(reg.KeyExists("A3\\B\\Inner"));

  EXPECT_TRUE(reg.DeleteKey("A3"));
  EXPECT_FALSE(reg.KeyExists("A3\\B"));
  // Deleting a key already gone fails and records ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(reg.DeleteKey("A3"));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryValues, ValuesOfADeletedOpenKeyAreGone) {
  TStoreScope scope(TRegistryStore::InMemory());
  // Two registries over one store: b deletes the key that a still holds open.
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey("Software\\Gone", true));
  a.WriteInteger("n", 1);
  ASSERT_TRUE(b.DeleteKey("Software\\Gone"));
  // a's open key now reports ERROR_KEY_DELETED instead of showing stale values.
  EXPECT_FALSE(a.ValueExists("n"));
  EXPECT_EQ(a.LastError(), ERROR_KEY_DELETED);
  EXPECT_THROW(a.WriteInteger("n", 2), ERegistryException);
  EXPECT_FALSE(b.KeyExists("Software\\Gone")) << "a write does not bring a deleted key back";
}

// --- Session values -----------------------------------------------------------------

TEST(RegistrySession, SessionValuesAreReadFirstAndNeverStored) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  auto store = TRegistryStore::OverFile(file);
  // Installed globally, so every TRegistry below writes through to the file.
  TStoreScope scope(store);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Theme", true));
    reg.WriteInteger("Light", 1);
    reg.WriteInteger("Kept", 5);
  }
  // Session values override reads of what is stored; this one hides the stored Light of 1.
  store->SetSessionValue("Software\\Theme", "Light", TRegValue::DWord(0));
  // A session value under a key the file lacks makes that key exist for reads.
  store->SetSessionValue("Software\\Desktop\\Only", "Accent", TRegValue::DWord(0xff0000ff));

  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey("Software\\Theme", false));
  EXPECT_EQ(reg.ReadInteger("Light"), 0) << "the session's value wins";
  EXPECT_EQ(reg.ReadInteger("Kept"), 5);
  EXPECT_TRUE(reg.KeyExists("\\Software\\Desktop\\Only"));

  // A later write in the session changes the file only for Kept.
  {
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Theme", false));
    // This write rewrites the file; the file must still hold the stored Light of 1 and none of the
    // session's keys or values.
    writer.WriteInteger("Kept", 6);
  }
  const std::string text = Slurp(file);
  EXPECT_NE(text.find("\"Light\"=dword:00000001"), std::string::npos) << text;
  EXPECT_EQ(text.find("Accent"), std::string::npos) << "session values stay out of the file:\n" << text;
  EXPECT_EQ(text.find("Only"), std::string::npos) << text;

  // The program's own write replaces the session's value.
  {
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey("Software\\Theme", false));
    writer.WriteInteger("Light", 1);
  }
  // The reader opened earlier now sees 1: the program's own write took the session value's place.
  EXPECT_EQ(reg.ReadInteger("Light"), 1);

  // std::nullopt removes the session value; the key still opens, but Accent is gone.
  store->SetSessionValue("Software\\Desktop\\Only", "Accent", std::nullopt);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Desktop\\Only", false));
  EXPECT_FALSE(reg.ValueExists("Accent"));
}

TEST(RegistrySession, TheSystemSuppliesTheUsersFoldersAndItsVersion) {
  TTempDir dir;
  ostest::TScopedEnv env;
  env.Set("XDG_CONFIG_HOME", dir / "config");
  env.Set("XDG_DATA_HOME", dir / "data");
  dir.Write("config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
  env.Set("HOME", dir.Path().string());
  // The environment and user-dirs.dirs are all set before SystemRegistryInfo() builds the info, so
  // its folders come from this test's temporary directory.
  TStoreScope scope(TRegistryStore::InMemory(SystemRegistryInfo()));

  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", false));
  EXPECT_EQ(reg.ReadString("AppData"), dir / "config");
  EXPECT_EQ(reg.ReadString("Local AppData"), dir / "data");
  // $HOME in user-dirs.dirs expands to the HOME set above, giving dir/Tunes.
  EXPECT_EQ(reg.ReadString("My Music"), dir / "Tunes");
  // user-dirs.dirs names no desktop folder, so no Desktop value is made.
  EXPECT_FALSE(reg.ValueExists("Desktop")) << "a folder the user did not name is left out";

  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", false));
  EXPECT_GT(reg.ReadInteger("CurrentMajorVersionNumber"), 0);
  EXPECT_FALSE(reg.ReadString("ProductName").empty());
  // The default user file lies under XDG_CONFIG_HOME.
  EXPECT_EQ(DefaultRegistryFile(), dir / "config/desktop-registry/current-user.reg");
}

}  // namespace
