#pragma once
// The settings registry's store: the hives, what each one holds and who may
// change it, and where the current user's settings are kept.
//
// - HKEY_CURRENT_USER: the user's own settings, kept in a file (see
//   TRegistryStore::OverFile) and shared with every program of the user, plus
//   values that live only in this session (what the desktop reports, what
//   the system supplies), which are read first and never stored.
// - HKEY_LOCAL_MACHINE: what the system supplies (its version, for
//   instance); read-only. Its 32-bit view redirects Software\... to
//   Software\WOW6432Node\..., as a desktop registry does for 32-bit programs.
// - HKEY_CLASSES_ROOT: the user's Software\Classes over the machine's.
// - HKEY_USERS: ".DEFAULT" (empty, read-only) and the current user's hive
//   under the user's account name.
// - HKEY_CURRENT_CONFIG: empty, read-only.
//
// Every operation is on a key path from a hive's root and returns an error
// code (ERROR_SUCCESS and so on). The store may be used from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/RegistryTree.h"

// Root keys of the hives.
using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights of an opened key.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_NOTIFY = 0x0010;
inline constexpr uint32_t KEY_CREATE_LINK = 0x0020;
inline constexpr uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr uint32_t KEY_WOW64_32KEY = 0x0200;
inline constexpr uint32_t KEY_DELETE = 0x00010000;
inline constexpr uint32_t KEY_READ_CONTROL = 0x00020000;
inline constexpr uint32_t KEY_WRITE_DAC = 0x00040000;
inline constexpr uint32_t KEY_WRITE_OWNER = 0x00080000;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_EXECUTE = KEY_READ;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Results of store operations.
inline constexpr uint32_t ERROR_SUCCESS = 0;
inline constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_WRITE_FAULT = 29;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr uint32_t ERROR_KEY_DELETED = 1018;

// A key that was opened: which hive, the path inside it (after the view's
// redirection) and the rights it was opened with.
struct TRegKeyRef {
  HKEY Root = 0;
  std::string Path;
  uint32_t Access = 0;
};

// What the system supplies to the registry.
struct TRegistrySystemInfo {
  // The local-machine hive.
  TRegKey Machine;
  // Values of the current user's hive that the system supplies for the
  // session (the user's folders, for instance).
  TRegKey UserSession;
  // The current user's key name under HKEY_USERS.
  std::string UserKeyName = "user";
};

class TRegistryFile;

class TRegistryStore {
 public:
  // A store whose user hive lives in memory only (tests).
  static std::shared_ptr<TRegistryStore> InMemory(TRegistrySystemInfo System = {});
  // A store whose user hive is kept in the file Path, shared with other
  // processes using the same file.
  static std::shared_ptr<TRegistryStore> OverFile(const std::string& Path, TRegistrySystemInfo System = {});
  ~TRegistryStore();
  TRegistryStore(const TRegistryStore&) = delete;
  TRegistryStore& operator=(const TRegistryStore&) = delete;

  // Opens the key Path of the hive Root with Access (Create: creates it and
  // every missing key on the way when it does not exist; Created tells
  // whether it did). Fails with ERROR_FILE_NOT_FOUND when the key does not
  // exist, ERROR_ACCESS_DENIED when the hive does not allow the rights
  // asked for, ERROR_INVALID_PARAMETER for an unknown root, a name that
  // cannot name a key, a key deeper than MaxKeyDepth or both view flags at
  // once.
  uint32_t OpenKey(HKEY Root, std::string_view Path, uint32_t Access, bool Create, TRegKeyRef& Key,
                   bool* Created = nullptr);
  // Whether the opened key still exists.
  bool KeyExists(const TRegKeyRef& Key);

  uint32_t QueryValue(const TRegKeyRef& Key, std::string_view Name, TRegValue& Value);
  uint32_t SetValue(const TRegKeyRef& Key, std::string_view Name, const TRegValue& Value);
  uint32_t DeleteValue(const TRegKeyRef& Key, std::string_view Name);
  // Names in name order.
  uint32_t SubKeyNames(const TRegKeyRef& Key, std::vector<std::string>& Names);
  uint32_t ValueNames(const TRegKeyRef& Key, std::vector<std::string>& Names);
  // Deletes the subkey SubKey (a path below Key) with everything under it.
  uint32_t DeleteKey(const TRegKeyRef& Key, std::string_view SubKey);
  // Copies the tree at Source (below Key) to Dest (below Key), every value
  // with its type and raw data, then deletes Source when Move; all in one
  // step, so that other processes see either the old or the new tree.
  // Refused (ERROR_ACCESS_DENIED) when Dest lies inside Source, and
  // (ERROR_INVALID_PARAMETER) when the copy would nest deeper than MaxKeyDepth.
  uint32_t CopyKey(const TRegKeyRef& Key, std::string_view Source, std::string_view Dest, bool Move);

  // Sets (or with no value removes) a value of the current user's hive
  // that lives only in this process's session: it is read before the
  // stored one and never written to the file. A later write of the same
  // value through SetValue replaces it.
  void SetSessionValue(std::string_view Path, std::string_view Name, std::optional<TRegValue> Value);

  // The file that keeps the user hive; empty for a store in memory.
  std::string FilePath() const;
  // Problems with the file (set aside because it could not be read, could
  // not be read or written at all) are reported here, each once. Default:
  // standard error.
  void SetProblemHandler(std::function<void(const std::string&)> Handler);

 private:
  struct THive;
  class TOperation;
  explicit TRegistryStore(TRegistrySystemInfo System);

  // Maps a root and a path onto one of the store's hives and the path
  // inside it; false for an unknown root or a bad view.
  bool Resolve(HKEY Root, std::string_view Path, uint32_t Access, THive*& Hive, std::string& Resolved);
  THive* HiveOf(const TRegKeyRef& Key);
  const TRegKey* FindIn(const THive& Hive, std::string_view Path, int Layer) const;
  bool Exists(const THive& Hive, std::string_view Path) const;
  // Brings the stored user hive up to date with its file.
  void Refresh();
  // Applies Change to the stored user hive and keeps the result.
  uint32_t Update(const std::function<uint32_t(TRegKey&)>& Change);
  void Report(const std::string& Problem);

  mutable std::mutex FLock;
  TRegistrySystemInfo FSystem;
  TRegKey FStored;
  TRegKey FEmpty;
  TRegKey FUsersRoot;
  std::unique_ptr<TRegistryFile> FFile;
  std::function<void(const std::string&)> FProblemHandler;
  std::vector<std::string> FPending;
  std::vector<std::unique_ptr<THive>> FHives;
};

// The process's store. Created on first use over the user's file in the
// XDG configuration folder, with what the system supplies.
std::shared_ptr<TRegistryStore> RegistryStore();
// Replaces the process's store (nullptr: the default one again on next use).
void SetRegistryStore(std::shared_ptr<TRegistryStore> Store);

// What this system supplies to the registry, and where the user's file is.
TRegistrySystemInfo SystemRegistryInfo();
std::string DefaultRegistryFile();

// Called by a writer after the new file is complete and before it replaces
// the old one. Tests use it to stop a writer at the worst moment.
void SetRegistryWriteHook(std::function<void()> Hook);
