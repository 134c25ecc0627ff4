#pragma once
// Small helpers for reading the kernel's process files and other short text
// files without the cost of streams.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace linux_os {

// The kernel keeps this many bytes of a process's name (its "comm").
inline constexpr size_t KernelNameBytes = 15;
// What the kernel appends to the executable link of a process whose file was
// deleted or replaced.
inline constexpr std::string_view DeletedSuffix = " (deleted)";

// What the program needs from /proc/PID/stat.
struct TProcStat {
  std::string Name;  // the kernel's name of the process, at most KernelNameBytes bytes
  char State = '?';
  long long ParentPID = 0;
  long long Priority = 0;
  long long Nice = 0;
  long long Threads = 0;
  long long StartTime = 0;  // clock ticks after boot (the file's 22nd field)
};

// Parses the text of a stat file; false when it is malformed.
bool ParseProcStat(const std::string& Text, TProcStat& Stat);
// Reads and parses /proc/Pid/stat; false when the process does not exist.
bool ReadProcStat(uint32_t Pid, TProcStat& Stat);

// Whether process Pid exists and runs the program named Program (a file name
// without folder): the name of its executable file, or, when that cannot be
// read (another user's process), the kernel's name of the process, which may
// be Program cut to KernelNameBytes bytes.
bool ProcessRunsProgram(uint32_t Pid, std::string_view Program);

// Text as a whole decimal number; false when it is empty, has anything else
// in it or is out of range.
bool ParseNumber(std::string_view Text, long long& Value);

// Reads at most Limit bytes of Path into Text; false when it cannot be opened
// or read, or when it is not a regular file. Pipes, sockets and devices are
// refused without waiting: a named pipe put where a settings file belongs
// would otherwise block the caller until some other program writes to it.
bool ReadSmallFile(const std::string& Path, std::string& Text, size_t Limit = 1 << 20);

// The target of the symbolic link Path; false when it is not a readable link.
bool ReadLink(const std::string& Path, std::string& Target);

// The number of characters of UTF-8 Text (bytes that do not continue a character).
size_t Utf8Length(const std::string& Text);

// Text cut to at most MaxBytes bytes without splitting a UTF-8 character.
std::string Utf8Truncate(const std::string& Text, size_t MaxBytes);

// The last component of Path (all of it when it has no '/').
std::string_view BaseName(std::string_view Path);

// Text without the blanks, tabs and carriage returns around it, as the lines
// of desktop entries and theme files are read.
std::string_view Trim(std::string_view Text);

}  // namespace linux_os
