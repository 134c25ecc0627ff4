// The settings registry: its stored text, the hives and their rules, the
// typed reads and writes, and the user's file shared between processes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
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
  explicit TStoreScope(std::shared_ptr<TRegistryStore> Store) : FPrevious(RegistryStore()) {
    SetRegistryStore(std::move(Store));
  }
  ~TStoreScope() { SetRegistryStore(FPrevious); }

 private:
  std::shared_ptr<TRegistryStore> FPrevious;
};

TRegistrySystemInfo MachineWithVendor() {
  TRegistrySystemInfo info;
  info.Machine.Make("SOFTWARE\\Vendor").SetValue("Bits", TRegValue::DWord(64));
  info.Machine.Make("SOFTWARE\\WOW6432Node\\Vendor").SetValue("Bits", TRegValue::DWord(32));
  info.Machine.Make("SOFTWARE\\Classes\\.txt").SetValue("", TRegValue::Text("txtfile"));
  info.UserKeyName = "alice";
  return info;
}

std::string Slurp(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SetAsideFiles(const fs::path& Folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder))
    if (e.path().filename().string().find(".bad-") != std::string::npos) names.push_back(e.path().string());
  return names;
}

// --- Stored text --------------------------------------------------------------

TEST(RegistryText, EveryKindOfValueAndNameComesBackAsWritten) {
  TRegKey root;
  TRegKey& key = root.Make("Software\\Odd [name] \"quoted\"\\Ünïcode");
  key.SetValue("", TRegValue::Text("default"));
  key.SetValue("with \"quotes\" and \\ backslash", TRegValue::Text("line\nbreak\ttab\x01"));
  key.SetValue("expand", TRegValue::Text("%HOME%\\x", REG_EXPAND_SZ));
  key.SetValue("dword", TRegValue::DWord(0xff1c2bc4));
  key.SetValue("qword", TRegValue::QWord(0x0123456789abcdefULL));
  key.SetValue("binary", TRegValue::Binary("\x00\xff\x10", 3));
  key.SetValue("empty binary", TRegValue::Binary("", 0));
  key.SetValue("multi", TRegValue::MultiText({"a", "b,c", "\"d\""}));
  key.SetValue("odd type", {42, {1, 2, 3}});
  key.SetValue("short dword", {REG_DWORD, {1, 2}});
  key.SetValue("text with zero", {REG_SZ, {'a', 0, 'b'}});
  root.Make("Software\\Empty key");
  root.SetValue("at root", TRegValue::DWord(1));

  const std::string text = WriteRegistryText(root);
  std::string error;
  auto back = ReadRegistryText(text, error);
  ASSERT_TRUE(back) << error << "\n" << text;
  EXPECT_TRUE(*back == root) << text;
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
  for (const Row& row : rows) {
    auto store = TRegistryStore::InMemory(MachineWithVendor());
    TRegKeyRef key;
    // Every row asks to create the key when it is missing.
    EXPECT_EQ(store->OpenKey(row.Root, row.Path, row.Access, true, key), row.Expected) << row.Name;
  }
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
  for (size_t i = 1; i < MaxKeyDepth; ++i) deepest += "\\K";
  TRegKeyRef key, root;
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, deepest, KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
  ASSERT_EQ(store->SetValue(key, "n", TRegValue::DWord(1)), ERROR_SUCCESS);
  EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, deepest + "\\K", KEY_ALL_ACCESS, true, key), ERROR_INVALID_PARAMETER);
  // The user's classes lie two keys down in the file.
  const std::string oneLess = deepest.substr(0, deepest.size() - 2);
  EXPECT_EQ(store->OpenKey(HKEY_CLASSES_ROOT, oneLess, KEY_ALL_ACCESS, true, key), ERROR_INVALID_PARAMETER);
  // A copy's deepest key counts as well: K\K holds 511 levels.
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "", KEY_ALL_ACCESS, false, root), ERROR_SUCCESS);
  EXPECT_EQ(store->CopyKey(root, "K\\K", "A\\B", false), ERROR_SUCCESS);
  EXPECT_EQ(store->CopyKey(root, "K\\K", "A\\B\\C", false), ERROR_INVALID_PARAMETER);

  std::vector<std::string> problems;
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
    TStoreScope scope(TRegistryStore::InMemory(MachineWithVendor()));
    TRegistry reg(KEY_READ | row.View);
    reg.SetRootKey(row.Root);
    ASSERT_TRUE(reg.OpenKey(row.Path, false)) << row.Name;
    EXPECT_EQ(reg.ReadInteger("Bits"), row.Bits) << row.Name;
  }

  // The user's hive has no such redirection.
  TStoreScope scope(TRegistryStore::InMemory(MachineWithVendor()));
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
  EXPECT_FALSE(reg.DeleteKey("\\.txt")) << "the machine's part cannot be deleted";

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
  EXPECT_EQ(names, (std::vector<std::string>{".DEFAULT", "alice"}));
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
  EXPECT_DOUBLE_EQ(reg.ReadCurrency("money"), 12.3456);
  EXPECT_EQ(reg.ReadMultiString("multi"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(reg.ReadBinary("bin"), (std::vector<uint8_t>{1, 2, 3}));

  struct Row {
    const char* Name;
    std::function<void()> Read;
    const char* Error;
  };
  const Row rows[] = {
      {"integer from text", [&] { reg.ReadInteger("text"); }, "Invalid data type for 'text'"},
      {"text from integer", [&] { reg.ReadString("int"); }, "Invalid data type for 'int'"},
      {"float from integer", [&] { reg.ReadFloat("int"); }, "Invalid data type for 'int'"},
      {"int64 from integer", [&] { reg.ReadInt64("int"); }, "Invalid data type for 'int'"},
      {"missing integer", [&] { reg.ReadInteger("none"); }, "Failed to get data for 'none'"},
      {"missing float", [&] { reg.ReadFloat("none"); }, "Failed to get data for 'none'"},
      {"binary too large for the buffer", [&] {
         uint8_t small[2];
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
  EXPECT_EQ(reg.ReadString("none"), "") << "a missing text reads as empty, without an error";

  EXPECT_EQ(reg.GetDataType("int"), TRegDataType::rdInteger);
  EXPECT_EQ(reg.GetDataType("none"), TRegDataType::rdUnknown);
  EXPECT_EQ(reg.GetDataSize("text"), 5);
  EXPECT_EQ(reg.GetDataSize("none"), -1);
  EXPECT_EQ(reg.GetDataAsString("int"), "-5");
  EXPECT_EQ(reg.GetDataAsString("int", true), "DWORD:-5");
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
  EXPECT_THROW(reader.WriteInteger("n", 2), ERegistryException);
  EXPECT_EQ(reader.LastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(reader.DeleteValue("n"));
  EXPECT_EQ(reader.ReadInteger("n"), 1);

  TRegistry writer(KEY_WRITE);
  ASSERT_TRUE(writer.OpenKey("Software\\Rights", false));
  EXPECT_THROW(writer.ReadInteger("n"), ERegistryException) << "a key opened for writing cannot be read";
  std::vector<std::string> names;
  writer.GetKeyNames(names);
  EXPECT_EQ(writer.LastError(), ERROR_ACCESS_DENIED);

  TRegistry closed;
  EXPECT_THROW(closed.WriteString("x", "y"), ERegistryException) << "no key is open";
  EXPECT_EQ(closed.ReadString("x"), "");
}

TEST(RegistryValues, OpenKeyIsRelativeToTheOpenKeyUnlessItStartsWithABackslash) {
  TStoreScope scope(TRegistryStore::InMemory());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software", true));
  ASSERT_TRUE(reg.OpenKey("App\\Sub", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\App\\Sub");
  ASSERT_TRUE(reg.OpenKey("\\Software", false));
  EXPECT_EQ(reg.CurrentPath(), "Software");
  EXPECT_TRUE(reg.KeyExists("App\\Sub"));
  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.CurrentPath(), "Software") << "a failed open keeps the open key";
  EXPECT_FALSE(reg.OpenKey("Bad\x01Name", true));
  EXPECT_EQ(reg.LastError(), ERROR_INVALID_PARAMETER);
}

TEST(RegistryValues, KeysAreCopiedMovedAndDeletedWithEverythingBelow) {
  TStoreScope scope(TRegistryStore::InMemory());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Tree\\A\\B", true));
  reg.WriteInteger("deep", 3);
  reg.WriteRaw("odd", {42, {9}});
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tree", false));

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
  EXPECT_FALSE(reg.DeleteKey("A3"));
  EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryValues, ValuesOfADeletedOpenKeyAreGone) {
  TStoreScope scope(TRegistryStore::InMemory());
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey("Software\\Gone", true));
  a.WriteInteger("n", 1);
  ASSERT_TRUE(b.DeleteKey("Software\\Gone"));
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
  TStoreScope scope(store);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Theme", true));
    reg.WriteInteger("Light", 1);
    reg.WriteInteger("Kept", 5);
  }
  store->SetSessionValue("Software\\Theme", "Light", TRegValue::DWord(0));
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
  EXPECT_EQ(reg.ReadInteger("Light"), 1);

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
  TStoreScope scope(TRegistryStore::InMemory(SystemRegistryInfo()));

  TRegistry reg(KEY_READ);
  ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", false));
  EXPECT_EQ(reg.ReadString("AppData"), dir / "config");
  EXPECT_EQ(reg.ReadString("Local AppData"), dir / "data");
  EXPECT_EQ(reg.ReadString("My Music"), dir / "Tunes");
  EXPECT_FALSE(reg.ValueExists("Desktop")) << "a folder the user did not name is left out";

  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", false));
  EXPECT_GT(reg.ReadInteger("CurrentMajorVersionNumber"), 0);
  EXPECT_FALSE(reg.ReadString("ProductName").empty());
  EXPECT_EQ(DefaultRegistryFile(), dir / "config/desktop-registry/current-user.reg");
}

// --- The user's file ------------------------------------------------------------------

TEST(RegistryFile, WritesOfOneStoreAreSeenByAnotherOverTheSameFile) {
  TTempDir dir;
  const std::string file = dir / "sub/folder/user.reg";
  auto first = TRegistryStore::OverFile(file);
  auto second = TRegistryStore::OverFile(file);
  TRegKeyRef a, b;
  ASSERT_EQ(first->OpenKey(HKEY_CURRENT_USER, "Software\\Shared", KEY_ALL_ACCESS, true, a), ERROR_SUCCESS);
  ASSERT_EQ(first->SetValue(a, "from first", TRegValue::DWord(1)), ERROR_SUCCESS);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "settings are the user's alone";

  ASSERT_EQ(second->OpenKey(HKEY_CURRENT_USER, "Software\\Shared", KEY_ALL_ACCESS, false, b), ERROR_SUCCESS);
  ASSERT_EQ(second->SetValue(b, "from second", TRegValue::DWord(2)), ERROR_SUCCESS);
  // The first store has not read since; its next write must not lose the second's.
  ASSERT_EQ(first->SetValue(a, "first again", TRegValue::DWord(3)), ERROR_SUCCESS);

  auto third = TRegistryStore::OverFile(file);
  TRegKeyRef c;
  ASSERT_EQ(third->OpenKey(HKEY_CURRENT_USER, "Software\\Shared", KEY_READ, false, c), ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(third->ValueNames(c, names), ERROR_SUCCESS);
  EXPECT_EQ(names, (std::vector<std::string>{"first again", "from first", "from second"}));
}

TEST(RegistryFile, ProcessesWritingAtOnceLoseNothing) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  constexpr int Writers = 4, Values = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < Writers; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto store = TRegistryStore::OverFile(file);
      TRegKeyRef key;
      int failures = store->OpenKey(HKEY_CURRENT_USER, "Software\\Race", KEY_ALL_ACCESS, true, key) != 0;
      for (int i = 0; i < Values; ++i)
        failures += store->SetValue(key, "w" + std::to_string(w) + "-" + std::to_string(i),
                                    TRegValue::DWord(static_cast<uint32_t>(i))) != ERROR_SUCCESS;
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto store = TRegistryStore::OverFile(file);
  TRegKeyRef key;
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Race", KEY_READ, false, key), ERROR_SUCCESS);
  std::vector<std::string> names;
  store->ValueNames(key, names);
  EXPECT_EQ(names.size(), static_cast<size_t>(Writers * Values));
}

TEST(RegistryFile, AWriterKilledBeforeItsFileReplacesTheOldOneLeavesTheOldOneIntact) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  {
    auto store = TRegistryStore::OverFile(file);
    TRegKeyRef key;
    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Safe", KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
    ASSERT_EQ(store->SetValue(key, "Level", TRegValue::DWord(1)), ERROR_SUCCESS);
  }
  const std::string before = Slurp(file);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Stop where a crash does the most harm: the new file is written, the old one not yet replaced.
    SetRegistryWriteHook([] { ::raise(SIGSTOP); });
    auto store = TRegistryStore::OverFile(file);
    TRegKeyRef key;
    store->OpenKey(HKEY_CURRENT_USER, "Software\\Safe", KEY_ALL_ACCESS, false, key);
    store->SetValue(key, "Level", TRegValue::DWord(2));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(fs::exists(file + ".new")) << "the writer stopped with its new file complete";
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);

  EXPECT_EQ(Slurp(file), before);
  auto store = TRegistryStore::OverFile(file);
  TRegKeyRef key;
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Safe", KEY_ALL_ACCESS, false, key), ERROR_SUCCESS);
  TRegValue value;
  ASSERT_EQ(store->QueryValue(key, "Level", value), ERROR_SUCCESS);
  EXPECT_EQ(value, TRegValue::DWord(1));
  // The dead writer's lock went with it, and its leftover file is simply replaced.
  ASSERT_EQ(store->SetValue(key, "Level", TRegValue::DWord(3)), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(file + ".new"));
  EXPECT_NE(Slurp(file).find("dword:00000003"), std::string::npos);
}

uint32_t DWordOf(const TRegValue& Value) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < Value.Data.size(); ++i) v |= static_cast<uint32_t>(Value.Data[i]) << (8 * i);
  return v;
}

// A writer killed at any moment of its writing, two hundred times: after
// every kill the file reads, and holds one whole generation of the
// settings (the values of one round, or of two neighbouring ones as they
// are written one by one, the large one intact), never a torn one. Every
// other writer is killed from outside at a random moment; the rest die
// inside a write, at a random byte of the file being written (the file-size
// limit's signal ends them exactly there), where a writer that wrote over
// its only file would leave it torn.
TEST(RegistryFile, AWriterKilledAtAnyMomentLeavesAWholeGenerationOfTheSettings) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  constexpr int Kills = 200;
  const std::string blob(20000, 'x');
  std::mt19937 random(20261217);
  int64_t lastRound = 0;
  int insideAWrite = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    // The byte of the write to die at; 0: killed from outside instead.
    const uintmax_t size = fs::exists(file) ? fs::file_size(file) : 0;
    const rlim_t atByte = kill % 2 == 1 && size > 1
                              ? static_cast<rlim_t>(std::uniform_int_distribution<uintmax_t>(1, size - 1)(random))
                              : 0;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      if (atByte) {
        const rlimit noCore{0, 0}, limit{atByte, atByte};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      auto store = TRegistryStore::OverFile(file);
      store->SetProblemHandler([](const std::string&) {});
      TRegKeyRef key;
      if (store->OpenKey(HKEY_CURRENT_USER, "Software\\Rounds", KEY_ALL_ACCESS, true, key) != ERROR_SUCCESS) ::_exit(1);
      // Carries on with the round the last writer was in (it may not have
      // finished it).
      TRegValue last;
      const uint32_t first = store->QueryValue(key, "A", last) == ERROR_SUCCESS ? DWordOf(last) : 0;
      for (uint32_t round = first;; ++round) {
        // Each round writes every value anew, one store update each.
        for (const char* name : {"A", "B", "C"}) store->SetValue(key, name, TRegValue::DWord(round));
        store->SetValue(key, "Blob", TRegValue::Text(blob + std::to_string(round)));
        if (round == first) {
          // Writing now: the kill comes at a random moment from here on.
          const char byte = 1;
          (void)!::write(ready[1], &byte, 1);
        }
      }
    }
    ::close(ready[1]);
    int status = 0;
    if (atByte) {
      // Its first write that passes the byte ends it (each new file is at
      // least as large as the one before).
      bool ended = false;
      for (int i = 0; i < 1000 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "kill " << kill << ": the writer outlived its byte " << atByte;
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "kill " << kill;
      ++insideAWrite;
    } else {
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer never wrote";
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ::close(ready[0]);
    if (!fs::exists(file)) continue;  // killed before its first write
    auto store = TRegistryStore::OverFile(file);
    std::string problem;
    store->SetProblemHandler([&](const std::string& Text) { problem = Text; });
    TRegKeyRef key;
    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Rounds", KEY_READ, false, key), ERROR_SUCCESS)
        << "kill " << kill << ": " << problem;
    ASSERT_TRUE(problem.empty()) << "kill " << kill << ": " << problem;
    // The values of a round are written one by one: A is never behind B,
    // B never behind C, and each is at most one round ahead of the next.
    // The values of a round are written one by one, in this order: each
    // is the round of the one before it, or one behind.
    TRegValue a;
    ASSERT_EQ(store->QueryValue(key, "A", a), ERROR_SUCCESS) << "kill " << kill;
    int64_t previous = DWordOf(a);
    EXPECT_GE(previous, lastRound) << "kill " << kill << ": a round was lost";
    lastRound = previous;
    for (const char* name : {"B", "C"}) {
      TRegValue v;
      if (store->QueryValue(key, name, v) != ERROR_SUCCESS) break;
      const int64_t round = DWordOf(v);
      EXPECT_TRUE(round == previous || round == previous - 1) << "kill " << kill << ": " << name << " " << round
                                                              << " after " << previous;
      previous = round;
    }
    TRegValue large;
    if (store->QueryValue(key, "Blob", large) == ERROR_SUCCESS) {
      const std::string text = large.AsText();
      EXPECT_EQ(text.substr(0, blob.size()), blob) << "kill " << kill << ": the large value is torn";
      const int64_t round = std::stoll(text.substr(blob.size()));
      EXPECT_TRUE(round == previous || round == previous - 1) << "kill " << kill << ": Blob " << round;
    }
  }
  EXPECT_GE(insideAWrite, Kills / 2 - 1) << "writers that died inside a write";
}

// A disk that fills up: the write fails, says so with the reason, and the
// file keeps what it held, with no half-written one beside it. On a tiny
// file system of the writer's own (it needs the right to mount one, which
// the test's process may not have), and with the file-size limit, which
// makes the writes fail the same way anywhere. Everything happens in a
// child process, whose mount nobody else sees; its exit code tells.
TEST(RegistryFile, AWriteThatFailsForLackOfSpaceKeepsThePreviousFileAndSaysWhy) {
  enum TExit { Passed = 0, TakenForSuccess, NotReported, NoReason, FileChanged, HalfWritten, SetUpFailed, NoMount = 77 };
  struct Row {
    const char* Name;
    bool OwnFileSystem;
    const char* Reason;  // in the message
  };
  const Row rows[] = {
      {"a full file system", true, "No space left"},
      {"a file-size limit", false, "too large"},
  };
  for (const Row& row : rows) {
    TTempDir dir;
    const std::string folder = dir / "disk";
    fs::create_directories(folder);
    const std::string file = folder + "/user.reg";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (row.OwnFileSystem) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
          ::_exit(NoMount);
      }
      std::string before;
      {
        auto store = TRegistryStore::OverFile(file);
        TRegKeyRef key;
        if (store->OpenKey(HKEY_CURRENT_USER, "Software\\Full", KEY_ALL_ACCESS, true, key) != ERROR_SUCCESS ||
            store->SetValue(key, "Kept", TRegValue::Text("before")) != ERROR_SUCCESS)
          ::_exit(SetUpFailed);
        before = Slurp(file);
      }
      if (!row.OwnFileSystem) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{static_cast<rlim_t>(before.size() + 100), static_cast<rlim_t>(before.size() + 100)};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
      }
      auto store = TRegistryStore::OverFile(file);
      std::string problem;
      store->SetProblemHandler([&](const std::string& Text) { problem = Text; });
      TRegKeyRef key;
      store->OpenKey(HKEY_CURRENT_USER, "Software\\Full", KEY_ALL_ACCESS, false, key);
      // Larger than the whole file system, or than the limit allows.
      const uint32_t rc = store->SetValue(key, "Large", TRegValue::Text(std::string(40000, 'y')));
      if (rc == ERROR_SUCCESS) ::_exit(TakenForSuccess);
      if (problem.find("cannot write the settings") == std::string::npos) ::_exit(NotReported);
      if (problem.find(row.Reason) == std::string::npos) ::_exit(NoReason);
      if (Slurp(file) != before) ::_exit(FileChanged);
      if (fs::exists(file + ".new")) ::_exit(HalfWritten);
      ::_exit(Passed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << row.Name;
    if (WEXITSTATUS(status) == NoMount) {
      std::cout << "[ skipped  ] " << row.Name << ": this process may not mount a file system\n";
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), Passed)
        << row.Name << " (1 taken for a success, 2 not reported, 3 no reason given, 4 the file changed, "
        << "5 a half-written file left, 6 the set-up failed)";
  }
}

// Waits until another thread of this process waits for the writers' lock of File.
bool WaitForLockWaiter(const std::string& File) {
  struct stat st {};
  if (::stat((File + ".lock").c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (int i = 0; i < 1000; ++i) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
      if (line.find("->") != std::string::npos && (line + " ").find(inode) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(RegistryFile, AKeyAnotherProcessDeletesWhileAValueOfItIsDeletedIsNoCrash) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  auto store = TRegistryStore::OverFile(file);
  TRegKeyRef key;
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Gone", KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
  ASSERT_EQ(store->SetValue(key, "n", TRegValue::DWord(1)), ERROR_SUCCESS);

  // Another writer holds the lock: the deletion has seen the value and waits.
  const int lock = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  uint32_t rc = ERROR_SUCCESS;
  std::thread deleter([&] { rc = store->DeleteValue(key, "n"); });
  const bool waiting = WaitForLockWaiter(file);
  // Meanwhile that writer removes the whole key.
  dir.Write("user.reg.other", "# settings registry 1\n[Software\\Kept]\n");
  fs::rename(file + ".other", file);
  ::close(lock);
  deleter.join();
  ASSERT_TRUE(waiting);

  EXPECT_EQ(rc, ERROR_KEY_DELETED);
  EXPECT_EQ(Slurp(file), "# settings registry 1\n[Software\\Kept]\n") << "the other writer's file stays";
}

TEST(RegistryFile, AFileThatCouldNotBeReadForAMomentIsWrittenOnceItCanBe) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  {
    auto store = TRegistryStore::OverFile(file);
    TRegKeyRef key;
    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Fd", KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
  }
  // In a child, whose descriptors can run out without harm to the tests.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto store = TRegistryStore::OverFile(file);
    store->SetProblemHandler([](const std::string&) {});
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);  // the lowest free descriptor
    ::close(next);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(next);  // no descriptor can be opened
    ::setrlimit(RLIMIT_NOFILE, &none);
    TRegKeyRef key;
    const uint32_t starved = store->OpenKey(HKEY_CURRENT_USER, "Software\\Fd", KEY_READ, false, key);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    if (starved == ERROR_SUCCESS) ::_exit(3);  // the file was read after all: nothing shown
    if (store->OpenKey(HKEY_CURRENT_USER, "Software\\Fd", KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) ::_exit(1);
    ::_exit(store->SetValue(key, "n", TRegValue::DWord(1)) == ERROR_SUCCESS ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the key is not seen, 2: the write is refused, 3: not starved";
  EXPECT_NE(Slurp(file).find("\"n\"=dword:00000001"), std::string::npos) << Slurp(file);
}

TEST(RegistryFile, AWriteTooLargeForTheFileIsRefusedAndTheFileKept) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  auto store = TRegistryStore::OverFile(file);
  std::vector<std::string> problems;
  store->SetProblemHandler([&](const std::string& P) { problems.push_back(P); });
  TRegKeyRef key;
  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Big", KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
  ASSERT_EQ(store->SetValue(key, "Kept", TRegValue::DWord(1)), ERROR_SUCCESS);
  // Three characters of text for each byte: more than a reader takes.
  const std::vector<uint8_t> blob(6 * 1024 * 1024, 0xab);
  EXPECT_NE(store->SetValue(key, "Blob", TRegValue::Binary(blob.data(), blob.size())), ERROR_SUCCESS);
  EXPECT_EQ(problems.size(), 1u);

  auto other = TRegistryStore::OverFile(file);
  other->SetProblemHandler([&](const std::string& P) { problems.push_back(P); });
  TRegValue value;
  ASSERT_EQ(other->OpenKey(HKEY_CURRENT_USER, "Software\\Big", KEY_READ, false, key), ERROR_SUCCESS);
  EXPECT_EQ(other->QueryValue(key, "Kept", value), ERROR_SUCCESS);
  EXPECT_EQ(other->QueryValue(key, "Blob", value), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
  EXPECT_EQ(problems.size(), 1u);
}

TEST(RegistryFile, AFileThatIsNotASettingsFileIsSetAsideAndReportedOnce) {
  TTempDir dir;
  const std::string file = dir.Write("user.reg", "this is not a settings file\n");
  auto store = TRegistryStore::OverFile(file);
  std::vector<std::string> problems;
  store->SetProblemHandler([&](const std::string& P) { problems.push_back(P); });

  TRegKeyRef key;
  EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, false, key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, false, key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(problems.size(), 1u);
  const auto aside = SetAsideFiles(dir.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(problems[0].find(aside[0]), std::string::npos) << problems[0];
  EXPECT_EQ(Slurp(aside[0]), "this is not a settings file\n") << "the unreadable file is kept as it was";

  ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\Fresh", KEY_ALL_ACCESS, true, key), ERROR_SUCCESS);
  ASSERT_EQ(store->SetValue(key, "n", TRegValue::DWord(1)), ERROR_SUCCESS);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(Slurp(aside[0]), "this is not a settings file\n");
}

TEST(RegistryFile, AFileThatCannotBeReadIsNeverOverwritten) {
  TTempDir dir;
  const std::string file = dir / "user.reg";
  fs::create_directories(file);  // something in its place that cannot be read as a file
  auto store = TRegistryStore::OverFile(file);
  std::vector<std::string> problems;
  store->SetProblemHandler([&](const std::string& P) { problems.push_back(P); });

  TRegKeyRef key;
  EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\X", KEY_ALL_ACCESS, true, key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\X", KEY_ALL_ACCESS, true, key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(SetAsideFiles(dir.Path()).empty());
}

}  // namespace
