#pragma once
// Helpers shared by the image formats: reading a whole image from a stream,
// reading numbers out of file headers, and telling formats apart by their
// first bytes. Internal to platform/graphics.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TStream;

namespace pixbuf {

using TBytes = std::span<const uint8_t>;

// Pictures larger than this on either side are refused as broken or hostile:
// decoding them could exhaust memory.
constexpr int MaxImageSide = 16384;
// No picture file this program reads comes near this size.
constexpr size_t MaxImageFileBytes = size_t{256} * 1024 * 1024;

// Raises EInvalidGraphic naming What ("PNG image") when a side is not
// positive or exceeds MaxImageSide.
void CheckImageSize(int64_t Width, int64_t Height, const std::string& What);

// The bytes from the stream's position to its end.
std::vector<uint8_t> ReadRest(TStream& Stream, const std::string& What);

inline uint16_t Le16(TBytes B, size_t At) { return static_cast<uint16_t>(B[At] | (B[At + 1] << 8)); }
inline uint32_t Le32(TBytes B, size_t At) {
  return uint32_t{B[At]} | (uint32_t{B[At + 1]} << 8) | (uint32_t{B[At + 2]} << 16) | (uint32_t{B[At + 3]} << 24);
}
inline uint16_t Be16(TBytes B, size_t At) { return static_cast<uint16_t>((B[At] << 8) | B[At + 1]); }
inline uint32_t Be32(TBytes B, size_t At) {
  return (uint32_t{B[At]} << 24) | (uint32_t{B[At + 1]} << 16) | (uint32_t{B[At + 2]} << 8) | uint32_t{B[At + 3]};
}
inline void PutLe16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}
inline void PutLe32(std::vector<uint8_t>& Out, uint32_t V) {
  PutLe16(Out, V & 0xFFFF);
  PutLe16(Out, V >> 16);
}

// What the first bytes of an image file say it is.
enum class TImageKind { Unknown, Png, Jpeg, Gif, Icon, Cursor, Bmp, Svg };
TImageKind SniffImage(TBytes Data);
// Whether the data is XML whose root element is <svg> (with or without a
// namespace prefix), after an optional byte order mark, XML declaration,
// comments and document type.
bool IsSvgDocument(TBytes Data);

}  // namespace pixbuf
