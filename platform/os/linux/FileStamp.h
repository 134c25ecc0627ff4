#pragma once
// What a file or folder looked like when something was read from it, so that
// caches can tell cheaply, with one stat call, whether to read it again.

#include <sys/stat.h>
#include <time.h>

#include <string>

namespace linux_os {

struct TFileStamp {
  bool Exists = false;
  bool Folder = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};

  // Equal stamps mean the file is, as far as the file system tells, the same
  // file with the same content. A file replaced by another one (a new inode)
  // or written to (a new size or time) compares different.
  bool operator==(const TFileStamp& Other) const;
};

// The stamp of Path after following links; a stamp that does not exist when
// Path cannot be reached.
TFileStamp FileStampOf(const std::string& Path);

}  // namespace linux_os
