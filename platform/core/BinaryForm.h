#pragma once
// The binary form format: a compact rendering of a form tree for streams.
//
//   stream     = signature object
//   signature  = "MXF1"
//   object     = name(class) name(component, may be empty)
//                property* end-marker object* end-marker
//   property   = name value
//   value      = tag payload
//   name       = u8 length, that many bytes (UTF-8); length 0 is the end marker
//
// Value tags and their payloads (all numbers little-endian):
//   0x01 int32        4 bytes        0x07 true         -
//   0x02 int64        8 bytes        0x08 set          name* end-marker
//   0x03 double       8 bytes IEEE   0x09 binary       u32 length, bytes
//   0x04 string       u32 length,    0x0A list         u32 count, value*
//                     UTF-8 bytes    0x0B collection   u32 count, (property* end-marker)*
//   0x05 identifier   name           0x0C nil          -
//   0x06 false        -
//
// Integers are written as int32 when they fit and as int64 otherwise; the
// identifiers True and False (exactly so spelt) as their own tags. Either
// way they read back as the same tree, so text -> binary -> text is exact.

#include <string>
#include <string_view>

#include "platform/core/FormTree.h"

class TStream;

inline constexpr std::string_view BinaryFormSignature = "MXF1";

// Reads one form from the stream's current position and leaves the stream
// just after it. Positions in the tree are byte offsets in the stream. Raises
// EFilerError ("Offset 37: stream ends inside a property value (expected 4
// more bytes)", "Offset 0: bad signature ...") on malformed data.
TFormObject ReadBinaryForm(TStream& Stream);

// Writes the tree at the stream's current position. Raises EFilerError for
// a name longer than 255 bytes, which the format cannot carry.
void WriteBinaryForm(TStream& Stream, const TFormObject& Root);

// Converts between the two formats through the tree.
void ObjectTextToBinary(std::string_view Text, TStream& Output);
std::string ObjectBinaryToText(TStream& Input);
