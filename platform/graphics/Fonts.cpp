#include "platform/graphics/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <future>
#include <system_error>
#include <utility>

#include "platform/core/Utf8.h"

namespace {

constexpr std::string_view UIFamily = "Segoe UI";
constexpr std::string_view UIStandIn = "Open Sans";
constexpr std::array<std::string_view, 2> IconFamilies = {"Segoe Fluent Icons", "Segoe MDL2 Assets"};
constexpr std::string_view IconStandIn = "Material Icons";

// Icon code point -> the stand-in font's code point for the same picture.
constexpr std::array<std::pair<char32_t, char32_t>, 10> IconMap = {{
    {0xE115, 0xE8B8},  // settings
    {0xE15D, 0xE050},  // volume
    {0xE198, 0xE04F},  // mute
    {0xE70D, 0xE5CF},  // chevron down
    {0xE734, 0xE83A},  // outline star
    {0xE73E, 0xE5CA},  // check
    {0xE76C, 0xE5CC},  // chevron right
    {0xE7F5, 0xE32D},  // speakers
    {0xE915, 0xE061},  // radio bullet
    {0xE93C, 0xE019},  // music album
}};

bool SameName(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool LessName(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// Every family name fontconfig lists. A font file may carry several names
// (a family and its typographic sub-family); each counts.
std::vector<std::string> SystemFamilies() {
  std::vector<std::string> names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
        names.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return names;
}

struct TFontTables {
  std::vector<std::string> System;     // sorted, unique
  std::vector<std::string> Installed;  // System plus the stand-in names
};

bool Contains(const std::vector<std::string>& Names, std::string_view Name) {
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& n) { return SameName(n, Name); });
}

const TFontTables& Tables() {
  static const TFontTables tables = [] {
    TFontTables t;
    t.System = SystemFamilies();
    auto sortUnique = [](std::vector<std::string>& v) {
      std::sort(v.begin(), v.end(), LessName);
      v.erase(
          std::unique(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return SameName(a, b); }),
          v.end());
    };
    sortUnique(t.System);
    t.Installed = t.System;
    if (Contains(t.System, UIStandIn)) t.Installed.emplace_back(UIFamily);
    if (Contains(t.System, IconStandIn))
      for (std::string_view icon : IconFamilies) t.Installed.emplace_back(icon);
    sortUnique(t.Installed);
    return t;
  }();
  return tables;
}

}  // namespace

const std::vector<std::string>& InstalledFonts() { return Tables().Installed; }

void PreloadFonts() {
  // Reading the configuration (a few dozen files) and the font caches takes
  // longer than anything else a window needs before its first text. The
  // future is kept so that the program's exit waits for the thread.
  static std::future<void> loading = [] {
    try {
      return std::async(std::launch::async, [] { Tables(); });
    } catch (const std::system_error&) {
      return std::future<void>();  // no thread to be had: the first look-up reads them
    }
  }();
}

bool FontInstalled(std::string_view Name) { return Contains(Tables().Installed, Name); }

bool IsIconFont(std::string_view Name) {
  return std::any_of(IconFamilies.begin(), IconFamilies.end(), [&](std::string_view f) { return SameName(f, Name); });
}

std::string ResolveFontFamily(std::string_view Name) {
  const TFontTables& t = Tables();
  if (Name.empty()) return "sans-serif";
  // A machine that has the real family keeps it.
  if (Contains(t.System, Name)) return std::string(Name);
  if (SameName(Name, UIFamily)) return Contains(t.System, UIStandIn) ? std::string(UIStandIn) : "sans-serif";
  if (IsIconFont(Name)) return std::string(IconStandIn);
  return std::string(Name);
}

char32_t MapIconCodePoint(char32_t CodePoint) {
  for (const auto& [from, to] : IconMap)
    if (from == CodePoint) return to;
  return CodePoint;
}

std::string MapIconText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    const auto lead = static_cast<unsigned char>(Text[i]);
    // Every icon code point is a three-byte sequence; everything else is
    // copied byte for byte, which keeps invalid input as it was.
    if ((lead & 0xF0) == 0xE0 && i + 2 < Text.size() && (static_cast<unsigned char>(Text[i + 1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(Text[i + 2]) & 0xC0) == 0x80) {
      const char32_t c = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(Text[i + 1]) & 0x3Fu) << 6) |
                         (static_cast<unsigned char>(Text[i + 2]) & 0x3Fu);
      AppendUtf8(out, MapIconCodePoint(c));
      i += 3;
      continue;
    }
    out += Text[i];
    ++i;
  }
  return out;
}
