#include "platform/os/linux/RegistryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/os/RegistryStore.h"

namespace {

// Settings files are small; anything this large is not one of ours, and
// reading it whole would only cost memory.
constexpr off_t MaxFileSize = 16 * 1024 * 1024;

std::mutex HookLock;
std::function<void()> WriteHook;

std::string SystemText(int Error) { return std::strerror(Error); }

std::string Folder(const std::string& Path) {
  const auto slash = Path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
}

bool MakeFolders(const std::string& Path) {
  if (Path.empty() || Path == "/" || Path == ".") return true;
  struct stat st {};
  if (::stat(Path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeFolders(Folder(Path))) return false;
  return ::mkdir(Path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int Fd, const std::string& Text) {
  size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = ::write(Fd, Text.data() + done, Text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads a regular file whole; false with errno set otherwise.
bool ReadAll(const std::string& Path, std::string& Text) {
  // Non-blocking, so that a pipe put in the file's place cannot hang us.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  Text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    Text.append(buffer, static_cast<size_t>(n));
    if (Text.size() > static_cast<size_t>(MaxFileSize)) break;
  }
  ::close(fd);
  return true;
}

class TWriterLock {
 public:
  explicit TWriterLock(int Fd) : FFd(Fd) {}
  ~TWriterLock() {
    if (FFd >= 0) ::close(FFd);  // closing releases the lock
  }
  TWriterLock(const TWriterLock&) = delete;
  TWriterLock& operator=(const TWriterLock&) = delete;
  bool Held() const { return FFd >= 0; }

 private:
  int FFd;
};

}  // namespace

void SetRegistryWriteHook(std::function<void()> Hook) {
  std::lock_guard lock(HookLock);
  WriteHook = std::move(Hook);
}

TRegistryFile::TRegistryFile(std::string Path) : FPath(std::move(Path)) {}

void TRegistryFile::ReportOnce(const std::string& Problem, const TReporter& Report) {
  if (FReported.insert(Problem).second && Report) Report(Problem);
}

int TRegistryFile::LockWriters(const TReporter& Report) {
  const std::string lockPath = FPath + ".lock";
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    ReportOnce("cannot lock " + lockPath + " for writing: " + SystemText(errno), Report);
    return -1;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ReportOnce("cannot lock " + lockPath + " for writing: " + SystemText(errno), Report);
    ::close(fd);
    return -1;
  }
  return fd;
}

void TRegistryFile::Refresh(TRegKey& Tree, const TReporter& Report) { Load(Tree, Report, false, false); }

void TRegistryFile::Load(TRegKey& Tree, const TReporter& Report, bool Locked, bool Force) {
  // A few rounds at most: a file replaced while we look is read again.
  for (int round = 0; round < 3; ++round) {
    const linux_os::TFileStamp stamp = linux_os::FileStampOf(FPath);
    // A file that could not be read is tried again: what kept it from being
    // read (its rights, a lack of descriptors) may be gone while the file
    // itself, and so its stamp, stayed the same.
    if (stamp == FSeen && !FUnreadable && !Force) return;
    if (!stamp.Exists) {
      // No file (yet, or any more): no stored settings.
      Tree = TRegKey();
      FSeen = stamp;
      FUnreadable = false;
      return;
    }
    std::string text;
    if (stamp.Folder || !ReadAll(FPath, text)) {
      const int error = stamp.Folder ? EISDIR : errno;
      ReportOnce("cannot read the settings in " + FPath + " (" + SystemText(error) +
                     "); they are not changed until it can be read",
                 Report);
      FUnreadable = true;
      FSeen = stamp;
      return;
    }
    std::string error;
    std::optional<TRegKey> tree;
    if (text.size() > static_cast<size_t>(MaxFileSize))
      error = "larger than a settings file can be";
    else
      tree = ReadRegistryText(text, error);
    if (tree) {
      Tree = std::move(*tree);
      FSeen = stamp;
      FUnreadable = false;
      return;
    }
    // Only a writer may move the file aside: under the lock it cannot be
    // replaced meanwhile, and a newer file is looked at afresh.
    if (!Locked) {
      TWriterLock lock(LockWriters(Report));
      if (!lock.Held()) {
        FUnreadable = true;
        FSeen = stamp;
        return;
      }
      if (!(linux_os::FileStampOf(FPath) == stamp)) continue;
      SetAside(error, Report);
    } else {
      SetAside(error, Report);
    }
    Tree = TRegKey();
    FSeen = linux_os::FileStampOf(FPath);
    return;
  }
}

void TRegistryFile::SetAside(const std::string& Why, const TReporter& Report) {
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm {};
  ::localtime_r(&now, &tm);
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &tm);
  std::string aside = FPath + ".bad-" + when;
  for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) aside = FPath + ".bad-" + when + "-" + std::to_string(n);
  if (::rename(FPath.c_str(), aside.c_str()) != 0) {
    ReportOnce("the settings in " + FPath + " cannot be read (" + Why + ") and cannot be moved aside (" +
                   SystemText(errno) + "); they are not changed",
               Report);
    FUnreadable = true;
    return;
  }
  FUnreadable = false;
  if (Report)
    Report("the settings in " + FPath + " could not be read (" + Why + "); the file was kept as " + aside +
           " and the settings start empty");
}

uint32_t TRegistryFile::Update(TRegKey& Tree, const std::function<uint32_t(TRegKey&)>& Change,
                               const TReporter& Report) {
  if (!MakeFolders(Folder(FPath))) {
    ReportOnce("cannot create the folder for " + FPath + ": " + SystemText(errno), Report);
    return ERROR_ACCESS_DENIED;
  }
  TWriterLock lock(LockWriters(Report));
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  // Read afresh under the lock whatever the stamp says: a file replaced by
  // another writer within the clock's granularity, on an inode used again,
  // could look unchanged, and its change would be lost.
  Load(Tree, Report, true, true);
  if (FUnreadable) return ERROR_ACCESS_DENIED;

  TRegKey changed = Tree;
  if (const uint32_t rc = Change(changed)) return rc;
  if (changed == Tree) return ERROR_SUCCESS;

  const std::string text = WriteRegistryText(changed);
  // Every reader would set a larger file aside, settings and all.
  if (text.size() > static_cast<size_t>(MaxFileSize)) {
    ReportOnce("the settings would be too large for " + FPath + "; the change is not stored", Report);
    return ERROR_WRITE_FAULT;
  }
  // One name for the new file: only the holder of the lock writes it, and a
  // writer that died half-way leaves a file the next one simply replaces.
  const std::string fresh = FPath + ".new";
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    ReportOnce("cannot write the settings to " + fresh + ": " + SystemText(errno), Report);
    return ERROR_WRITE_FAULT;
  }
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(fresh.c_str());
    ReportOnce("cannot write the settings to " + fresh + ": " + SystemText(error), Report);
    return ERROR_WRITE_FAULT;
  }
  {
    std::function<void()> hook;
    {
      std::lock_guard hookLock(HookLock);
      hook = WriteHook;
    }
    if (hook) hook();
  }
  if (::rename(fresh.c_str(), FPath.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(fresh.c_str());
    ReportOnce("cannot replace " + FPath + ": " + SystemText(renameError), Report);
    return ERROR_WRITE_FAULT;
  }
  // The rename is durable only once the folder itself is written.
  const int dir = ::open(Folder(FPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  FSeen = linux_os::FileStampOf(FPath);
  Tree = std::move(changed);
  return ERROR_SUCCESS;
}
