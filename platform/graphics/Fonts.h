#pragma once
// The installed font families, and how the program's font names map onto
// them: the user-interface family and the icon fonts are replaced by
// installed stand-ins, and icon text is translated to the stand-in's
// code points.

#include <string>
#include <string_view>
#include <vector>

// The family names fontconfig knows, sorted without regard to case, plus
// "Segoe UI", "Segoe Fluent Icons" and "Segoe MDL2 Assets" when the fonts
// that stand in for them are installed. Read once per process.
const std::vector<std::string>& InstalledFonts();

// Starts reading the font configuration and the installed families on a
// thread of its own and returns at once, so that a program can open its
// window meanwhile; the first font looked up then waits only for what is
// left of it. Calling it again, or not at all, changes no result.
void PreloadFonts();

// Whether Name is in InstalledFonts(), compared without regard to case.
bool FontInstalled(std::string_view Name);

// The family that text in font Name is drawn with: the user-interface
// family becomes "Open Sans" (else the system's sans-serif), the icon fonts
// become "Material Icons", an empty name becomes "sans-serif", and any other
// name is passed on for fontconfig to match.
std::string ResolveFontFamily(std::string_view Name);

// Whether Name is one of the icon fonts whose text goes through MapIconText.
bool IsIconFont(std::string_view Name);

// The stand-in icon font's code point for an icon font's code point; other
// code points are returned unchanged.
char32_t MapIconCodePoint(char32_t CodePoint);

// UTF-8 Text with every icon code point mapped by MapIconCodePoint. Bytes
// that are not valid UTF-8 are kept as they are.
std::string MapIconText(std::string_view Text);
