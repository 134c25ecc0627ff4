#pragma once
// UTF-8, the program's one text encoding: a code point written as its bytes,
// and text read back as code points.

#include <string>
#include <vector>

// Appends Code as UTF-8 (1 to 4 bytes).
void AppendUtf8(std::string& Out, char32_t Code);
// Code as UTF-8.
std::string Utf8(char32_t Code);
// The code points of Text. A byte that starts no well-formed sequence
// stands for itself, so that nothing typed or read is lost.
std::vector<char32_t> CodePoints(const std::string& Text);
