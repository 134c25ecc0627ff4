#pragma once
// Small helpers for reading the kernel's process files and other short text
// files without the cost of streams.

#include <cstddef>
#include <string>

namespace linux_os {

// Reads at most Limit bytes of Path into Text; false when it cannot be opened
// or read.
bool ReadSmallFile(const std::string& Path, std::string& Text, size_t Limit = 1 << 20);

// The target of the symbolic link Path; false when it is not a readable link.
bool ReadLink(const std::string& Path, std::string& Target);

// The number of characters of UTF-8 Text (bytes that do not continue a character).
size_t Utf8Length(const std::string& Text);

// Text cut to at most MaxBytes bytes without splitting a UTF-8 character.
std::string Utf8Truncate(const std::string& Text, size_t MaxBytes);

}  // namespace linux_os
