#include "platform/os/linux/ProcFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <vector>

namespace linux_os {

bool ParseNumber(std::string_view Text, long long& Value) {
  if (Text.empty()) return false;
  auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return ec == std::errc() && end == Text.data() + Text.size();
}

// The name sits between the first "(" and the last ")" because it may itself
// contain blanks and parentheses; the numeric fields follow it.
bool ParseProcStat(const std::string& Text, TProcStat& Stat) {
  const size_t open = Text.find('(');
  const size_t close = Text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  Stat.Name = Text.substr(open + 1, close - open - 1);
  std::vector<std::string_view> fields;  // fields[0] is the state, the stat file's third field
  std::string_view rest(Text);
  rest.remove_prefix(close + 1);
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(" \n");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find_first_of(" \n"), rest.size());
    fields.push_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  if (fields.size() < 20 || fields[0].size() != 1) return false;
  Stat.State = fields[0][0];
  return ParseNumber(fields[1], Stat.ParentPID) && ParseNumber(fields[15], Stat.Priority) &&
         ParseNumber(fields[16], Stat.Nice) && ParseNumber(fields[17], Stat.Threads) &&
         ParseNumber(fields[19], Stat.StartTime);
}

bool ReadProcStat(uint32_t Pid, TProcStat& Stat) {
  std::string text;
  return Pid > 0 && ReadSmallFile("/proc/" + std::to_string(Pid) + "/stat", text, 4096) && ParseProcStat(text, Stat);
}

bool ProcessRunsProgram(uint32_t Pid, std::string_view Program) {
  if (Pid == 0 || Program.empty()) return false;
  const std::string dir = "/proc/" + std::to_string(Pid);
  std::string target;
  if (ReadLink(dir + "/exe", target)) {
    std::string_view path(target);
    if (path.ends_with(DeletedSuffix)) path.remove_suffix(DeletedSuffix.size());
    return BaseName(path) == Program;
  }
  // Without the executable link the kernel's name is all there is; it is
  // the program's file name cut short, unless the process renamed itself.
  TProcStat stat;
  if (!ReadProcStat(Pid, stat) || stat.Name.empty()) return false;
  if (stat.Name == Program) return true;
  return stat.Name.size() == KernelNameBytes && Program.starts_with(stat.Name);
}

bool ReadSmallFile(const std::string& Path, std::string& Text, size_t Limit) {
  Text.clear();
  // Opening a named pipe without O_NONBLOCK waits for a writer; with it the
  // open returns at once and the check below turns the pipe away.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  char buf[4096];
  while (Text.size() < Limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, Limit - Text.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    Text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

bool ReadLink(const std::string& Path, std::string& Target) {
  Target.clear();
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlink(Path.c_str(), buf, sizeof buf);
  // A target that fills the whole buffer may have been cut short.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  Target.assign(buf, static_cast<size_t>(n));
  return true;
}

size_t Utf8Length(const std::string& Text) {
  size_t n = 0;
  for (unsigned char c : Text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string Utf8Truncate(const std::string& Text, size_t MaxBytes) {
  if (Text.size() <= MaxBytes) return Text;
  size_t end = MaxBytes;
  while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80) --end;
  return Text.substr(0, end);
}

std::string_view BaseName(std::string_view Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string_view::npos ? Path : Path.substr(slash + 1);
}

std::string_view Trim(std::string_view Text) {
  constexpr std::string_view Blanks = " \t\r";
  const size_t start = Text.find_first_not_of(Blanks);
  if (start == std::string_view::npos) return {};
  const size_t end = Text.find_last_not_of(Blanks);
  return Text.substr(start, end - start + 1);
}

}  // namespace linux_os
