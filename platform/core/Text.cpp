/*
 * ASCII-only identifier helpers: letters outside A to Z, and every byte of UTF-8, compare and
 * classify by their exact value.
 */
#include "platform/core/Text.h"

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

// Compares lowered bytes as unsigned, then lengths, so "a_" sorts before "AZ" because lowering
// puts 'z' (0x7A) above '_' (0x5F).
int CompareText(std::string_view A, std::string_view B) {
  size_t n = A.size() < B.size() ? A.size() : B.size();
  for (size_t i = 0; i < n; ++i) {
    char a = Lower(A[i]), b = Lower(B[i]);
    if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

// An empty or all-blank text gives an empty view; the result points into Text.
std::string_view Trim(std::string_view Text) {
  const char* ws = " \t\r\n";
  size_t b = Text.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  size_t e = Text.find_last_not_of(ws);
  return Text.substr(b, e - b + 1);
}

bool IsValidIdent(std::string_view Name) {
  if (Name.empty() || !IsAlpha(Name[0])) return false;
  for (char c : Name)
    if (!IsAlpha(c) && !IsDigit(c)) return false;
  return true;
}
