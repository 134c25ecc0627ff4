/*
 * Checks the binary form codec against a hand-built byte layout. Text must convert to exactly
 * those bytes and back, and the reader must record absolute stream offsets and stop right after
 * one form. Every malformed or truncated input must throw EFilerError, whose message and Position
 * name the offset. ToBinary, ReadBytes and ErrorOf wrap a TMemoryStream around text or bytes, so
 * each test states only its input and the expected result. SampleText and SampleBytes describe the
 * same form, so a change to one must be made to the other.
 */
#include <gtest/gtest.h>

#include "platform/core/BinaryForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/TextForm.h"

namespace {

// One value of every tag, a collection and an unnamed child.
const char* const SampleText =
    "object A: TX\n"
    "  I = 1\n"
    "  L = 4294967296\n"
    "  F = 0.5\n"
    "  S = 'h\xC3\xA9'\n"
    "  E = Foo\n"
    "  B = True\n"
    "  N = False\n"
    "  Z = [X, Y]\n"
    "  D = {\n"
    "    0102}\n"
    "  Li = (\n"
    "    -1\n"
    "    nil)\n"
    "  C = <\n"
    "    item\n"
    "      V = 2\n"
    "    end>\n"
    "  object TY\n"
    "  end\n"
    "end\n";

// The same form, byte by byte. This pins the stored format: streams written
// by one build must read in the next.
std::vector<uint8_t> SampleBytes() {
  // Names are a length byte followed by their letters, as in the class 2,'T','X'. The offsets the
  // tests below use count from the first signature byte.
  std::vector<uint8_t> b = {
      'M', 'X', 'F',  '1',                                                               // signature
      2,   'T', 'X',  1,    'A',                                                         // class, name
      1,   'I', 0x01, 1,    0,   0,   0,                                                 // int32
      1,   'L', 0x02, 0,    0,   0,   0,   1,    0,    0,    0,                          // int64
      1,   'F', 0x03, 0,    0,   0,   0,   0,    0,    0xE0, 0x3F,                       // double
      1,   'S', 0x04, 3,    0,   0,   0,   'h',  0xC3, 0xA9,                             // string
      1,   'E', 0x05, 3,    'F', 'o', 'o',                                               // identifier
      1,   'B', 0x07,                                                                    // true
      1,   'N', 0x06,                                                                    // false
      1,   'Z', 0x08, 1,    'X', 1,   'Y', 0,                                            // set
      1,   'D', 0x09, 2,    0,   0,   0,   0x01, 0x02,                                   // binary
      2,   'L', 'i',  0x0A, 2,   0,   0,   0,    0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0C,     // list: -1, nil
      1,   'C', 0x0B, 1,    0,   0,   0,   1,    'V',  0x01, 2,    0,    0,    0,    0,  // collection of one item
      0,                                                                                 // end of A's properties
      2,   'T', 'Y',  0,    0,   0,  // unnamed child, no properties, no children
      0,                             // end of A's children
  };
  return b;
}

// Returns whatever ObjectTextToBinary wrote into a fresh memory stream.
std::vector<uint8_t> ToBinary(std::string_view Text) {
  TMemoryStream s;
  ObjectTextToBinary(Text, s);
  return s.Bytes();
}

TFormObject ReadBytes(std::vector<uint8_t> Bytes) {
  TMemoryStream s(std::move(Bytes));
  return ReadBinaryForm(s);
}

// Returns the message of the EFilerError the read throws and, if Position is given, stores its
// offset there. Any other exception escapes. A read that succeeds yields the literal "no error",
// so a test comparing messages fails visibly.
std::string ErrorOf(std::vector<uint8_t> Bytes, long long* Position = nullptr) {
  try {
    ReadBytes(std::move(Bytes));
  } catch (const EFilerError& e) {
    if (Position) *Position = e.Position();
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(BinaryForm, WritesTheDocumentedLayout) { EXPECT_EQ(ToBinary(SampleText), SampleBytes()); }

TEST(BinaryForm, TextToBinaryToTextIsExact) {
  TMemoryStream s(SampleBytes());
  // The pinned bytes must give the sample text back character for character, including the UTF-8
  // string.
  EXPECT_EQ(ObjectBinaryToText(s), SampleText);

  // Spellings the short tags do not cover, and integers at the edges of the
  // 32-bit encoding, come back unchanged.
  const char* edges =
      "object A: TX\n"
      "  B = true\n"
      "  Max32 = 2147483647\n"
      "  Over32 = 2147483648\n"
      "  Min32 = -2147483648\n"
      "  Under32 = -2147483649\n"
      "  Min64 = -9223372036854775808\n"
      "  Tiny = 5e-324\n"
      "  NegZero = -0.0\n"
      "end\n";
  TMemoryStream bin(ToBinary(edges));
  EXPECT_EQ(ObjectBinaryToText(bin), edges);
}

TEST(BinaryForm, PositionsAreStreamOffsetsAndReadingStopsAfterTheForm) {
  std::vector<uint8_t> two = SampleBytes();
  size_t first = two.size();
  std::vector<uint8_t> again = SampleBytes();
  two.insert(two.end(), again.begin(), again.end());
  TMemoryStream s(two);

  // The first form is read only to move the stream; the position after it must equal the first
  // form's length, so none of the next form was consumed.
  ReadBinaryForm(s);
  EXPECT_EQ(s.Position(), static_cast<int64_t>(first));
  TFormObject second = ReadBinaryForm(s);
  // The object starts after the 4-byte signature, and its first property after the signature (4),
  // class 2,'T','X' (3) and name 1,'A' (2): 9 bytes past the start of the second form.
  EXPECT_EQ(second.Position, static_cast<long long>(first) + 4);
  EXPECT_EQ(second.Properties.at(0).Position, static_cast<long long>(first) + 9);
  EXPECT_EQ(s.Position(), s.Size());

  // A failed read leaves the stream where it was.
  std::vector<uint8_t> truncated = SampleBytes();
  // Dropping the last byte removes only the end of A's children, so the read fails at the very
  // end, after most of the form was parsed.
  truncated.pop_back();
  TMemoryStream bad(truncated);
  EXPECT_THROW(ReadBinaryForm(bad), EFilerError);
  EXPECT_EQ(bad.Position(), 0);
}

TEST(BinaryForm, EveryTruncationIsReportedWhereTheStreamEnds) {
  std::vector<uint8_t> full = SampleBytes();
  // For cuts 0 to 3 the signature itself is incomplete and is reported at offset 0. From cut 4
  // onward each prefix has a full signature and must fail exactly where the bytes run out.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    long long position = -1;
    std::string message = ErrorOf(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)), &position);
    if (cut < 4) {
      EXPECT_EQ(message, "Offset 0: bad signature (expected 'MXF1')");
      EXPECT_EQ(position, 0);
    } else {
      // rfind starting at 0 can only match at index 0, so this is a prefix test; the words after
      // "inside " depend on what was being read.
      EXPECT_EQ(message.rfind("Offset " + std::to_string(cut) + ": stream ends inside ", 0), 0u) << message;
      EXPECT_EQ(position, static_cast<long long>(cut));
    }
  }
}

TEST(BinaryForm, MalformedStreamsSayWhatWasExpected) {
  auto cut = [](size_t n) {
    std::vector<uint8_t> b = SampleBytes();
    b.resize(n);
    return b;
  };
  auto patched = [](size_t at, uint8_t value) {
    std::vector<uint8_t> b = SampleBytes();
    b[at] = value;
    return b;
  };
  // By the layout, 0-3 is the signature, 4-6 the class, 7-8 the name, 9-10 the name of I, 11 its
  // tag and 12-15 its value. So cut(12) lacks all four value bytes and cut(14) two. The huge
  // string declares 0xFFFFFFFF bytes with only 'a' present, leaving 4294967294 expected at offset
  // 15.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"int32 cut at its start", cut(12), "Offset 12: stream ends inside a property value (expected 4 more bytes)"},
      {"int32 cut inside", cut(14), "Offset 14: stream ends inside a property value (expected 2 more bytes)"},
      {"class name cut", cut(6), "Offset 6: stream ends inside a class name (expected 1 more byte)"},
      {"property name cut", cut(10), "Offset 10: stream ends inside a property name (expected 1 more byte)"},
      {"children end missing", cut(SampleBytes().size() - 1),
       "Offset 114: stream ends inside object A (expected 1 more byte)"},
      {"bad signature", patched(3, '2'), "Offset 0: bad signature (expected 'MXF1')"},
      {"unknown tag", patched(11, 0x42), "Offset 11: unknown value tag 0x42"},
      {"empty class name", {'M', 'X', 'F', '1', 0}, "Offset 4: expected a class name"},
      {"huge string length",
       {'M', 'X', 'F', '1', 1, 'T', 0, 1, 'S', 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
       "Offset 15: stream ends inside a property value (expected 4294967294 more bytes)"},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(ErrorOf(std::move(k.bytes)), k.message);
  }
}

TEST(BinaryForm, RefusesNestingDeeperThanTheLimit) {
  // A list inside a list, 300 deep: refused before the stack is at risk.
  std::vector<uint8_t> b = {'M', 'X', 'F', '1', 1, 'T', 0, 1, 'L'};
  // Each level adds a list tag and a four-byte count of 1, so list k (from 0) starts at 9 + 5k.
  // 1004 = 9 + 199 × 5 is where the 200th list begins.
  for (int i = 0; i < 300; ++i) b.insert(b.end(), {0x0A, 1, 0, 0, 0});
  EXPECT_EQ(ErrorOf(std::move(b)), "Offset 1004: nesting deeper than 200 levels");
}

TEST(BinaryForm, RefusesNamesTheFormatCannotCarry) {
  TFormObject obj;
  obj.ClassName = "T";
  // Names in the layout carry a single length byte, which cannot express 256 letters, so the write
  // must throw.
  obj.Properties.push_back({std::string(256, 'x'), TFormValue::Integer(1), 0});
  TMemoryStream s;
  EXPECT_THROW(WriteBinaryForm(s, obj), EFilerError);
}
