/*
 * Looks up enumeration member names and ordinals, and converts sets held as 64-bit masks to and
 * from their bracketed text form. StringToSet finds each element through IndexOf, which ignores
 * case, and SetToString builds its text through NameOf.
 */
#include "platform/core/TypeInfo.h"

#include "platform/core/Text.h"

std::string_view TEnumInfo::NameOf(int Ordinal) const {
  if (Ordinal < 0 || Ordinal >= Count()) return {};
  return FNames[static_cast<size_t>(Ordinal)];
}

int TEnumInfo::IndexOf(std::string_view Name) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (SameText(FNames[i], Name)) return static_cast<int>(i);
  return -1;
}

std::string TEnumInfo::SetToString(uint64_t Bits) const {
  std::string out = "[";
  bool first = true;
  // Only the first 64 ordinals can own a bit, and bits at or past Count are skipped. For names A,
  // B, C, the mask 5 (bits 0 and 2) gives "[A, C]", and so does 13, because its bit 3 has no name.
  for (int i = 0; i < Count() && i < 64; ++i) {
    if (!(Bits & (uint64_t{1} << i))) continue;
    if (!first) out += ", ";
    out += NameOf(i);
    first = false;
  }
  out += "]";
  return out;
}

bool TEnumInfo::StringToSet(std::string_view Text, uint64_t& Bits, std::string* Bad) const {
  std::string_view body = Trim(Text);
  if (!body.empty() && body.front() == '[') {
    // An opening bracket without a closing one fails, and Bad then gets the whole input rather
    // than a single element.
    if (body.back() != ']') {
      if (Bad) *Bad = std::string(Text);
      return false;
    }
    body = body.substr(1, body.size() - 2);
  }
  uint64_t bits = 0;
  // Each pass takes the text up to the next comma, and the last item has none. "[]" or blank text
  // leaves the mask 0 and succeeds, and a trailing comma ends the loop.
  while (!Trim(body).empty()) {
    size_t comma = body.find(',');
    std::string_view item = Trim(body.substr(0, comma));
    int ordinal = IndexOf(item);
    if (ordinal < 0) {
      if (Bad) *Bad = std::string(item);
      return false;
    }
    bits |= uint64_t{1} << ordinal;
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  // Bits is written only on success, so a failed parse leaves the caller's mask as it was.
  Bits = bits;
  return true;
}
