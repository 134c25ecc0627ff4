#pragma once
// Small text helpers shared by the core: case-insensitive comparison of
// identifiers (names of classes, properties and components compare that way)
// and trimming.

#include <string>
#include <string_view>

// True when A and B are equal ignoring ASCII case.
bool SameText(std::string_view A, std::string_view B);
// Negative, zero or positive as A sorts before, with or after B ignoring ASCII case.
int CompareText(std::string_view A, std::string_view B);
// Text without leading and trailing spaces, tabs and line ends.
std::string_view Trim(std::string_view Text);
// True for a name made of letters, digits and underscores that does not start with a digit.
bool IsValidIdent(std::string_view Name);
