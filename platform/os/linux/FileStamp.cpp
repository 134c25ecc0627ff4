/*
 * Takes one stat of a path, following links, and compares stamps field by field, so caches can
 * tell a replaced or rewritten file from the one they read.
 */
#include "platform/os/linux/FileStamp.h"

namespace linux_os {

bool TFileStamp::operator==(const TFileStamp& Other) const {
  return Exists == Other.Exists && Folder == Other.Folder && Device == Other.Device && Inode == Other.Inode &&
         Size == Other.Size && Modified.tv_sec == Other.Modified.tv_sec && Modified.tv_nsec == Other.Modified.tv_nsec;
}

TFileStamp FileStampOf(const std::string& Path) {
  TFileStamp stamp;
  struct stat st {};
  // A failed stat returns the default stamp, so any two unreachable paths compare equal.
  if (::stat(Path.c_str(), &st) != 0) return stamp;
  stamp.Exists = true;
  stamp.Folder = S_ISDIR(st.st_mode);
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  stamp.Modified = st.st_mtim;
  return stamp;
}

}  // namespace linux_os
