// The settings registry's user file, shared between processes: what one
// writes another sees, writers at once lose nothing, and no crash, kill,
// full disk or damaged file loses or corrupts the settings.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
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

// Opens Key under the user's root, creating it, and stores Name = Value in
// it: the first write of most tests here.
::testing::AssertionResult OpenAndSet(TRegistryStore& Store, const std::string& Key, TRegKeyRef& Opened,
                                      const std::string& Name, uint32_t Value) {
  if (const uint32_t rc = Store.OpenKey(HKEY_CURRENT_USER, Key, KEY_ALL_ACCESS, true, Opened); rc != ERROR_SUCCESS)
    return ::testing::AssertionFailure() << "opening " << Key << ": error " << rc;
  if (const uint32_t rc = Store.SetValue(Opened, Name, TRegValue::DWord(Value)); rc != ERROR_SUCCESS)
    return ::testing::AssertionFailure() << "storing " << Name << " in " << Key << ": error " << rc;
  return ::testing::AssertionSuccess();
}

// --- The user's file ------------------------------------------------------------------

TEST(RegistryFile, WritesOfOneStoreAreSeenByAnotherOverTheSameFile) {
  TTempDir dir;
  const std::string file = dir / "sub/folder/user.reg";
  auto first = TRegistryStore::OverFile(file);
  auto second = TRegistryStore::OverFile(file);
  TRegKeyRef a, b;
  ASSERT_TRUE(OpenAndSet(*first, "Software\\Shared", a, "from first", 1));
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
    ASSERT_TRUE(OpenAndSet(*store, "Software\\Safe", key, "Level", 1));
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
  ASSERT_TRUE(OpenAndSet(*store, "Software\\Gone", key, "n", 1));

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
  ASSERT_TRUE(OpenAndSet(*store, "Software\\Big", key, "Kept", 1));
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

  ASSERT_TRUE(OpenAndSet(*store, "Software\\Fresh", key, "n", 1));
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
