/*
 * Reads the rest of a stream as image bytes, checks picture sizes, and tells formats apart by
 * their first bytes. ReadRest caps the byte count and turns stream errors into EInvalidGraphic.
 * SniffImage tries fixed signatures in order, and the first match wins. When none match, it falls
 * back to IsSvgDocument, which skips what comes before the root element and compares that
 * element's name. The functions share no state.
 */
#include "platform/graphics/pixbuf/ImageBytes.h"

#include <algorithm>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/graphics/GraphicErrors.h"

namespace pixbuf {

void CheckImageSize(int64_t Width, int64_t Height, const std::string& What) {
  if (Width <= 0 || Height <= 0)
    throw EInvalidGraphic("The " + What + " has no pixels (" + std::to_string(Width) + "x" + std::to_string(Height) +
                          ")");
  // Each side is checked on its own, so 16384 x 16384 passes while 16385 x 1 is refused.
  if (Width > MaxImageSide || Height > MaxImageSide)
    throw EInvalidGraphic("The " + What + " is too large (" + std::to_string(Width) + "x" + std::to_string(Height) +
                          "; at most " + std::to_string(MaxImageSide) + " pixels a side)");
}

std::vector<uint8_t> ReadRest(TStream& Stream, const std::string& What) {
  const int64_t position = Stream.Position();
  const int64_t size = Stream.Size();
  // A stream at or past its end gives a count of zero and an empty vector.
  const int64_t count = size > position ? size - position : 0;
  // The cap is checked before the vector is allocated, so an oversized stream is refused without
  // reserving its memory.
  if (static_cast<uint64_t>(count) > MaxImageFileBytes) throw EInvalidGraphic("The " + What + " file is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  try {
    if (count > 0) Stream.ReadBuffer(bytes.data(), bytes.size());
  } catch (const EStreamError& e) {
    // Only stream errors are translated; other exceptions from ReadBuffer pass through unchanged.
    throw EInvalidGraphic("The " + What + " could not be read: " + e.Message());
  }
  return bytes;
}

namespace {

bool StartsWith(TBytes Data, std::string_view Magic) {
  return Data.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), Data.begin(),
                                                   [](char m, uint8_t d) { return static_cast<uint8_t>(m) == d; });
}

bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

}  // namespace

TImageKind SniffImage(TBytes Data) {
  if (StartsWith(Data, "\x89PNG\r\n\x1a\n")) return TImageKind::Png;
  if (StartsWith(Data, "\xff\xd8\xff")) return TImageKind::Jpeg;
  if (StartsWith(Data, "GIF87a") || StartsWith(Data, "GIF89a")) return TImageKind::Gif;
  // Icon and cursor files start with a zero word, the type (1 or 2) and a
  // non-zero image count; nothing else in common use starts that way.
  if (Data.size() >= 6 && Le16(Data, 0) == 0 && (Le16(Data, 2) == 1 || Le16(Data, 2) == 2) && Le16(Data, 4) != 0)
    return Le16(Data, 2) == 1 ? TImageKind::Icon : TImageKind::Cursor;
  if (StartsWith(Data, "BM") && Data.size() >= 14) return TImageKind::Bmp;
  if (IsSvgDocument(Data)) return TImageKind::Svg;
  return TImageKind::Unknown;
}

bool IsSvgDocument(TBytes Data) {
  std::string_view text(reinterpret_cast<const char*>(Data.data()), Data.size());
  // The UTF-8 byte order mark is dropped, so the whitespace and markup checks below see the first
  // real character.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Skips everything a document may hold before its root element. Each
  // step consumes at least one construct, so the loop ends.
  for (;;) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    // Text or the end of the data before any element means the data is not SVG.
    if (!text.starts_with('<')) return false;
    std::string_view end;
    if (text.starts_with("<?"))
      end = "?>";
    else if (text.starts_with("<!--"))
      end = "-->";
    else if (text.starts_with("<!"))
      end = ">";  // a document type; an internal subset with '>' inside is rare enough for a sniffer
    else
      break;
    const size_t close = text.find(end, 2);
    if (close == std::string_view::npos) return false;
    text.remove_prefix(close + end.size());
  }
  text.remove_prefix(1);
  size_t nameEnd = 0;
  while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '/') ++nameEnd;
  std::string_view name = text.substr(0, nameEnd);
  // With "<x:svg>" the prefix is removed and "svg" remains; the comparison is case-sensitive, so
  // "<SVG>" is refused.
  if (const size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
  return name == "svg";
}

}  // namespace pixbuf
