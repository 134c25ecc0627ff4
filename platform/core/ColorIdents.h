#pragma once
// Names that stored forms may use for colour values ("clBtnFace"). The
// graphics layer registers its colour names here; the core only looks them up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TIdentMapEntry {
  int32_t Value;
  const char* Name;
};

// Adds colour names; the table must outlive the program (a static array).
void RegisterColorIdents(const TIdentMapEntry* Map, size_t Count);
// The registered name of a colour value; false when it has none.
bool ColorToIdent(int32_t Color, std::string& Ident);
// The value of a registered colour name (case-insensitive); false when unknown.
bool IdentToColor(std::string_view Ident, int32_t& Color);
