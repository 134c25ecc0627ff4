#include "platform/host/sdl/XResourceDpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Scale factors from one half to five times the usual 96 pixels per inch
// cover every real screen; anything beyond is a typing error that would
// make the window unusable.
constexpr double MinimumDpi = 48;
constexpr double MaximumDpi = 480;

std::string_view Trimmed(std::string_view Text) {
  const auto space = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
  while (!Text.empty() && space(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && space(Text.back())) Text.remove_suffix(1);
  return Text;
}

}  // namespace

std::optional<int> XftDpiFromResources(const std::string& Resources) {
  // The resource manager matches names as the font library does (a
  // wildcard entry such as "*dpi" counts too, and a later entry wins), so
  // the database is read with it rather than by looking for one spelling.
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(Resources.c_str());
  if (!database) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::string text;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
    text.assign(value.addr, value.size > 0 && value.addr[value.size - 1] == '\0' ? value.size - 1 : value.size);
  XrmDestroyDatabase(database);

  // The number must be all there is: "144px" or "1.5x" are not resolutions.
  // from_chars reads the C locale's decimal point whatever the user's is.
  const std::string_view number = Trimmed(text);
  double dpi = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), dpi);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (!std::isfinite(dpi) || dpi < MinimumDpi || dpi > MaximumDpi) return std::nullopt;
  return static_cast<int>(std::lround(dpi));
}
