#include "platform/os/linux/ProcFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace linux_os {

bool ReadSmallFile(const std::string& Path, std::string& Text, size_t Limit) {
  Text.clear();
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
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

}  // namespace linux_os
