#pragma once
// Small image files for the picture tests, made here byte by byte so that
// every test states exactly what its file holds. Formats the program can
// save (PNG, icons from memory) are also made through its own savers in the
// tests themselves.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Stream.h"

namespace pictest {

using TBytes = std::vector<uint8_t>;

inline void Put16(TBytes& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}
inline void Put32(TBytes& Out, uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}
inline void PutBe32(TBytes& Out, uint32_t V) {
  for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<uint8_t>(V >> shift));
}
inline void Append(TBytes& Out, const TBytes& More) { Out.insert(Out.end(), More.begin(), More.end()); }
inline TBytes Text(std::string_view S) { return TBytes(S.begin(), S.end()); }
inline TBytes Prefix(const TBytes& Bytes, size_t Count) { return TBytes(Bytes.begin(), Bytes.begin() + Count); }

// ---------------------------------------------------------------- PNG

inline uint32_t Crc32(const uint8_t* Data, size_t Size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < Size; ++i) {
    crc ^= Data[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

// Length, type, data and the CRC over type and data.
inline void PngChunk(TBytes& Out, std::string_view Type, const TBytes& Data) {
  PutBe32(Out, static_cast<uint32_t>(Data.size()));
  const size_t typeAt = Out.size();
  Out.insert(Out.end(), Type.begin(), Type.end());
  Append(Out, Data);
  PutBe32(Out, Crc32(Out.data() + typeAt, Out.size() - typeAt));
}

// A zlib stream of stored (uncompressed) deflate blocks: valid without a
// compressor, which the tests do not have.
inline TBytes StoredZlib(const TBytes& Raw) {
  TBytes out = {0x78, 0x01};
  size_t pos = 0;
  do {
    const size_t n = std::min<size_t>(65535, Raw.size() - pos);
    out.push_back(pos + n == Raw.size() ? 1 : 0);
    Put16(out, static_cast<uint32_t>(n));
    Put16(out, static_cast<uint32_t>(~n & 0xFFFF));
    out.insert(out.end(), Raw.begin() + pos, Raw.begin() + pos + n);
    pos += n;
  } while (pos < Raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : Raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(out, (b << 16) | a);
  return out;
}

inline TBytes PngHeader(uint32_t Width, uint32_t Height, uint8_t Depth, uint8_t ColorType, uint8_t Interlace = 0) {
  TBytes ihdr;
  PutBe32(ihdr, Width);
  PutBe32(ihdr, Height);
  ihdr.insert(ihdr.end(), {Depth, ColorType, 0, 0, Interlace});
  return ihdr;
}

struct TPngChunk {
  std::string Type;
  TBytes Data;
};

// A PNG file: the header, the chunks given (palette, transparency...), the
// rows (each already packed, without its filter byte) and the end chunk.
inline TBytes PngFile(const TBytes& Header, const std::vector<TPngChunk>& Chunks, const std::vector<TBytes>& Rows) {
  TBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngChunk(out, "IHDR", Header);
  for (const TPngChunk& chunk : Chunks) PngChunk(out, chunk.Type, chunk.Data);
  TBytes raw;
  for (const TBytes& row : Rows) {
    raw.push_back(0);  // filter: none
    Append(raw, row);
  }
  PngChunk(out, "IDAT", StoredZlib(raw));
  PngChunk(out, "IEND", {});
  return out;
}

// Where a chunk of that type starts (its length field), or npos.
inline size_t FindChunk(const TBytes& Png, std::string_view Type) {
  for (size_t pos = 8; pos + 8 <= Png.size();) {
    const uint32_t length = (uint32_t{Png[pos]} << 24) | (Png[pos + 1] << 16) | (Png[pos + 2] << 8) | Png[pos + 3];
    if (std::string_view(reinterpret_cast<const char*>(&Png[pos + 4]), 4) == Type) return pos;
    pos += length + 12;
  }
  return std::string::npos;
}

// A 4x2 palette image, 2 bits per pixel: red, green, blue (each with tRNS
// alpha) and white (beyond the tRNS entries, so opaque).
//   row 0: indices 0 1 2 3     row 1: indices 3 2 1 0
inline TBytes PalettePng() {
  return PngFile(PngHeader(4, 2, 2, 3),
                 {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}}, {"tRNS", {255, 128, 0}}},
                 {{0b00011011}, {0b11100100}});
}

// ---------------------------------------------------------------- GIF

// A 2x2 animation of two frames with a global palette red, green, blue,
// white, looping for ever:
//   frame 1 (delay 10/100 s, colour 3 transparent): red green / blue (3)
//   frame 2 (delay 30/100 s): red, only at (1, 1), drawn over frame 1.
// The compressed data puts a clear code before every pixel, which keeps all
// codes three bits wide: valid LZW that needs no compressor to write.
inline const TBytes& TwoFrameGif() {
  static const TBytes bytes = {
      'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x02, 0x00, 0xf1, 0x00, 0x00,       // screen 2x2, 4-colour table
      0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,             // red, green, blue, white
      0x21, 0xff, 0x0b, 'N',  'E',  'T',  'S',  'C',  'A',  'P',  'E',  '2',  '.',  '0',  // looping extension
      0x03, 0x01, 0x00, 0x00, 0x00,                                                       // repeat count 0: for ever
      0x21, 0xf9, 0x04, 0x05, 0x0a, 0x00, 0x03, 0x00,              // frame 1: delay 10, transparent 3
      0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00,  // at (0, 0), 2x2
      0x02, 0x04, 0x04, 0x43, 0x71, 0x05, 0x00,                    // pixels 0 1 2 3
      0x21, 0xf9, 0x04, 0x04, 0x1e, 0x00, 0x00, 0x00,              // frame 2: delay 30
      0x2c, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,  // at (1, 1), 1x1
      0x02, 0x02, 0x44, 0x01, 0x00,                                // pixel 0
      0x3b};
  return bytes;
}
// Offsets of the two frames' delays and of the looping extension.
constexpr size_t GifDelay1At = 48;
constexpr size_t GifDelay2At = 73;
constexpr size_t GifLoopExtensionAt = 25;
constexpr size_t GifLoopExtensionSize = 19;
constexpr size_t GifRepeatCountAt = 41;

// ---------------------------------------------------------------- JPEG

// A 1x1 grey JPEG, grey level 200: quantisation all ones, one Huffman code
// for the DC difference (category 10) and one for end-of-block; the DC
// value is 8 x (200 - 128) = 576.
inline TBytes GreyJpeg() {
  TBytes out = {0xFF, 0xD8};
  auto segment = [&](uint8_t Marker, const TBytes& Payload) {
    out.insert(out.end(), {0xFF, Marker, static_cast<uint8_t>((Payload.size() + 2) >> 8),
                           static_cast<uint8_t>(Payload.size() + 2)});
    Append(out, Payload);
  };
  TBytes dqt(65, 1);
  dqt[0] = 0;
  segment(0xDB, dqt);
  segment(0xC0, {8, 0, 1, 0, 1, 1, 1, 0x11, 0});  // baseline, 1x1, one component
  TBytes dc = {0x00, 1};
  dc.resize(17, 0);
  dc.push_back(10);
  segment(0xC4, dc);
  TBytes ac = {0x10, 1};
  ac.resize(17, 0);
  ac.push_back(0);
  segment(0xC4, ac);
  segment(0xDA, {1, 1, 0x00, 0, 63, 0});
  out.insert(out.end(), {0x48, 0x0F, 0xFF, 0xD9});  // "0" + 1001000000 + "0", padded with ones
  return out;
}

// ---------------------------------------------------------------- ICO

struct TIconEntryData {
  int Width = 0;
  int Height = 0;
  uint8_t BitCount = 32;
  TBytes Data;  // a bitmap header and rows, or a PNG file
};

// A bitmap entry of one colour: 32-bit (with alpha) or 24-bit, plus the
// transparency mask, whose bit is set for the pixels listed in Masked.
inline TIconEntryData BitmapIconEntry(int Size, uint8_t BitCount, uint8_t R, uint8_t G, uint8_t B, uint8_t A = 255,
                                      std::initializer_list<std::pair<int, int>> Masked = {}) {
  TIconEntryData entry{Size, Size, BitCount, {}};
  TBytes& d = entry.Data;
  Put32(d, 40);
  Put32(d, static_cast<uint32_t>(Size));
  Put32(d, static_cast<uint32_t>(Size * 2));  // colour rows and mask rows
  Put16(d, 1);
  Put16(d, BitCount);
  for (int i = 0; i < 6; ++i) Put32(d, 0);
  const size_t rowBytes = (static_cast<size_t>(Size) * BitCount + 31) / 32 * 4;
  for (int y = 0; y < Size; ++y) {
    TBytes row;
    for (int x = 0; x < Size; ++x) {
      row.insert(row.end(), {B, G, R});
      if (BitCount == 32) row.push_back(A);
    }
    row.resize(rowBytes, 0);
    Append(d, row);
  }
  const size_t maskBytes = (static_cast<size_t>(Size) + 31) / 32 * 4;
  // Mask rows are stored bottom-up like the colour rows.
  for (int y = Size - 1; y >= 0; --y) {
    TBytes row(maskBytes, 0);
    for (auto [mx, my] : Masked)
      if (my == y) row[static_cast<size_t>(mx) / 8] |= static_cast<uint8_t>(0x80 >> (mx % 8));
    Append(d, row);
  }
  return entry;
}

// An icon (Type 1) or cursor (Type 2) file of the entries, in that order.
inline TBytes IconFile(const std::vector<TIconEntryData>& Entries, uint16_t Type = 1) {
  TBytes out;
  Put16(out, 0);
  Put16(out, Type);
  Put16(out, static_cast<uint32_t>(Entries.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * Entries.size());
  for (const TIconEntryData& e : Entries) {
    out.push_back(static_cast<uint8_t>(e.Width & 0xFF));
    out.push_back(static_cast<uint8_t>(e.Height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    Put16(out, Type == 1 ? 1 : 0);           // planes, or the hot spot's x
    Put16(out, Type == 1 ? e.BitCount : 0);  // bits per pixel, or the hot spot's y
    Put32(out, static_cast<uint32_t>(e.Data.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(e.Data.size());
  }
  for (const TIconEntryData& e : Entries) Append(out, e.Data);
  return out;
}

// ---------------------------------------------------------------- SVG

// 20x10: a red square on the left, a half-transparent blue one on the right.
inline const std::string& TwoSquaresSvg() {
  static const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- two squares -->\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
      "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
      "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#0000ff\" fill-opacity=\"0.5\"/>"
      "</svg>\n";
  return text;
}

// ---------------------------------------------------------------- tables

// Failure messages name a table's row rather than dumping its bytes. Test
// files bring it into their own namespace (using pictest::PrintTo), where
// the test framework looks for it.
template <class T>
requires requires(const T& Row) { Row.Name; }
void PrintTo(const T& Row, std::ostream* Out) { *Out << Row.Name; }

}  // namespace pictest
