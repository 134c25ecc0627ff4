/*
 * Converts form trees to and from the binary format laid out in BinaryForm.h. TBinaryWriter walks
 * a tree depth-first into one byte vector that starts with the signature, and WriteBinaryForm
 * copies that vector to the stream in one write. ReadBinaryForm copies everything from the
 * stream's position to its end into a TBinaryReader. The reader checks the signature and rebuilds
 * the tree with a cursor over that copy. On failure the stream goes back to where it started; on
 * success it is left just past the form. Errors carry a tree position or a stream byte offset.
 */
#include "platform/core/BinaryForm.h"

#include <cstring>
#include <limits>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/TextForm.h"

namespace {

// The one-byte tags that open each value; these numbers are the stored format itself, so changing
// one breaks every form already written.
enum class TTag : uint8_t {
  Int32 = 0x01,
  Int64 = 0x02,
  Double = 0x03,
  String = 0x04,
  Ident = 0x05,
  False = 0x06,
  True = 0x07,
  Set = 0x08,
  Binary = 0x09,
  List = 0x0A,
  Collection = 0x0B,
  Nil = 0x0C,
};

// A zero name length closes a property list, a set, a child list and a collection item alike, so
// an empty name read where such a list may end is taken as its end.
constexpr uint8_t EndMarker = 0;
// A name's length must fit in its single length byte.
constexpr size_t MaxNameBytes = 255;

// ---------------------------------------------------------------------------
// Writer

class TBinaryWriter {
 public:
  // One-shot: FOut is moved out at the end, so each tree is written by a fresh writer, as
  // WriteBinaryForm does.
  std::vector<uint8_t> Write(const TFormObject& Root) {
    FOut.insert(FOut.end(), BinaryFormSignature.begin(), BinaryFormSignature.end());
    WriteObject(Root);
    return std::move(FOut);
  }

 private:
  void Byte(uint8_t B) { FOut.push_back(B); }
  void Tag(TTag T) { Byte(static_cast<uint8_t>(T)); }

  // Low byte first: 0x01020304 with Bytes 4 gives 04 03 02 01. Bits above Bytes*8 are dropped,
  // which WriteInteger relies on for values that fit in int32.
  void Unsigned(uint64_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Byte(static_cast<uint8_t>(V >> (8 * i)));
  }

  // Lengths and counts take four bytes; anything above 4294967295 raises EFilerError at the given
  // position instead of being cut short.
  void Count(size_t N, long long Position) {
    if (N > std::numeric_limits<uint32_t>::max()) throw EFilerError("value is too large for a binary form", Position);
    Unsigned(N, 4);
  }

  void Name(std::string_view Text, long long Position) {
    if (Text.size() > MaxNameBytes)
      throw EFilerError("name '" + std::string(Text) + "' is longer than 255 bytes", Position);
    Byte(static_cast<uint8_t>(Text.size()));
    FOut.insert(FOut.end(), Text.begin(), Text.end());
  }

  // Follows the grammar: class name, component name (may be empty), properties up to their end
  // marker, children, then the object's own end marker.
  void WriteObject(const TFormObject& Obj) {
    Name(Obj.ClassName, Obj.Position);
    Name(Obj.Name, Obj.Position);
    WriteProperties(Obj.Properties);
    for (const TFormObject& child : Obj.Children) WriteObject(child);
    Byte(EndMarker);
  }

  void WriteProperties(const std::vector<TFormProperty>& Props) {
    for (const TFormProperty& p : Props) {
      Name(p.Name, p.Position);
      WriteValue(p.Value, p.Position);
    }
    Byte(EndMarker);
  }

  // Every payload is given the position of its enclosing property, so an error deep inside a list
  // still points at that property.
  void WriteValue(const TFormValue& V, long long Position) {
    switch (V.Kind) {
      case TFormValue::TKind::Integer:
        return WriteInteger(V.Int);
      case TFormValue::TKind::Float: {
        uint64_t bits;
        // The double's bit pattern is copied as it is, so the reader gets back exactly the same
        // value, including the sign of zero and NaN bits.
        std::memcpy(&bits, &V.Real, sizeof bits);
        Tag(TTag::Double);
        return Unsigned(bits, 8);
      }
      case TFormValue::TKind::String:
        Tag(TTag::String);
        Count(V.Text.size(), Position);
        FOut.insert(FOut.end(), V.Text.begin(), V.Text.end());
        return;
      case TFormValue::TKind::Ident:
        return WriteIdent(V.Text, Position);
      case TFormValue::TKind::Set:
        Tag(TTag::Set);
        // Each set member is written as a name, and the zero-length end marker closes the set.
        for (const std::string& n : V.Names) Name(n, Position);
        return Byte(EndMarker);
      case TFormValue::TKind::Binary:
        Tag(TTag::Binary);
        Count(V.Bytes.size(), Position);
        FOut.insert(FOut.end(), V.Bytes.begin(), V.Bytes.end());
        return;
      case TFormValue::TKind::List:
        Tag(TTag::List);
        Count(V.Values.size(), Position);
        for (const TFormValue& item : V.Values) WriteValue(item, Position);
        return;
      case TFormValue::TKind::Collection:
        Tag(TTag::Collection);
        Count(V.Items.size(), Position);
        // A collection item holds only properties, and each item is closed by its own end marker.
        for (const TFormItem& item : V.Items) WriteProperties(item.Properties);
        return;
      case TFormValue::TKind::Nil:
        return Tag(TTag::Nil);
    }
  }

  // Example: 5 fits and takes tag 0x01 plus four bytes; 3000000000 does not and takes 0x02 plus
  // eight. The reader sign-extends the four bytes, so -1 written as FF FF FF FF comes back as -1.
  void WriteInteger(int64_t V) {
    if (V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max()) {
      Tag(TTag::Int32);
      Unsigned(static_cast<uint64_t>(V), 4);
    } else {
      Tag(TTag::Int64);
      Unsigned(static_cast<uint64_t>(V), 8);
    }
  }

  void WriteIdent(const std::string& Text, long long Position) {
    // Only the exact spellings get the short tags, so that any other
    // spelling survives a trip through the binary form unchanged.
    if (Text == "True") return Tag(TTag::True);
    if (Text == "False") return Tag(TTag::False);
    Tag(TTag::Ident);
    Name(Text, Position);
  }

  std::vector<uint8_t> FOut;
};

// ---------------------------------------------------------------------------
// Reader

class TBinaryReader {
 public:
  // Data holds the stream from Base (its offset in the stream) to the end.
  TBinaryReader(std::vector<uint8_t> Data, long long Base) : FData(std::move(Data)), FBase(Base) {}

  TFormObject Read() {
    CheckSignature();
    return ReadObject();
  }
  // How many bytes the form took, signature included.
  size_t Consumed() const { return FPos; }

 private:
  // The cursor's absolute offset in the stream, used for positions and messages.
  long long Offset() const { return FBase + static_cast<long long>(FPos); }

  [[noreturn]] void Fail(long long At, std::string_view Message) const {
    RaiseFormError(TFormPositionKind::Offset, At, Message);
  }

  // Makes sure N more bytes are there; What names the part being read.
  void Need(size_t N, std::string_view What) const {
    // FPos never passes FData.size(), because every read goes through Need first, so this
    // subtraction cannot wrap.
    size_t left = FData.size() - FPos;
    if (left >= N) return;
    size_t missing = N - left;
    // The error points at the end of the data. Example: with 3 bytes left and 4 needed, the
    // message says "expected 1 more byte" at Base plus the data size.
    Fail(FBase + static_cast<long long>(FData.size()), "stream ends inside " + std::string(What) + " (expected " +
                                                           std::to_string(missing) +
                                                           (missing == 1 ? " more byte)" : " more bytes)"));
  }

  uint8_t Byte(std::string_view What) {
    Need(1, What);
    return FData[FPos++];
  }

  uint64_t Unsigned(int Bytes, std::string_view What) {
    Need(static_cast<size_t>(Bytes), What);
    uint64_t v = 0;
    // Rebuilds the value low byte first, matching the writer.
    for (int i = 0; i < Bytes; ++i) v |= static_cast<uint64_t>(FData[FPos++]) << (8 * i);
    return v;
  }

  std::string Chars(size_t N, std::string_view What) {
    Need(N, What);
    std::string s(reinterpret_cast<const char*>(FData.data() + FPos), N);
    FPos += N;
    return s;
  }

  // Reads the length byte first, then that many characters; a zero length gives an empty string,
  // which callers treat as an end marker.
  std::string Name(std::string_view What) { return Chars(Byte(What), What); }

  void CheckSignature() {
    const size_t n = BinaryFormSignature.size();
    // Checked before FPos moves, so a short or wrong prefix fails at Base.
    if (FData.size() < n || std::memcmp(FData.data(), BinaryFormSignature.data(), n) != 0)
      Fail(FBase, "bad signature (expected '" + std::string(BinaryFormSignature) + "')");
    FPos = n;
  }

  // Counts the nesting of objects and values; see MaxFormDepth.
  struct TNesting {
    TBinaryReader& Reader;
    // Entering each object or value raises the depth, and leaving it lowers the depth again, even
    // when a nested read throws. Deeply nested input therefore fails with EFilerError before the
    // recursion can use up the stack.
    TNesting(TBinaryReader& R) : Reader(R) {
      if (++Reader.FDepth > MaxFormDepth)
        Reader.Fail(Reader.Offset(), "nesting deeper than " + std::to_string(MaxFormDepth) + " levels");
    }
    ~TNesting() { --Reader.FDepth; }
  };

  TFormObject ReadObject() {
    TNesting nest(*this);
    TFormObject obj;
    obj.Position = Offset();
    obj.ClassName = Name("a class name");
    // The component name may be empty but the class name may not; an empty one here is an end
    // marker found where an object was expected.
    if (obj.ClassName.empty()) Fail(obj.Position, "expected a class name");
    obj.Name = Name("a component name");
    obj.Properties = ReadProperties();
    std::string what = "object " + (obj.Name.empty() ? obj.ClassName : obj.Name);
    for (;;) {
      // Peeks without consuming: a nonzero byte is the class name length of a child object, and
      // the end marker is skipped after the loop.
      Need(1, what);
      if (FData[FPos] == EndMarker) break;
      obj.Children.push_back(ReadObject());
    }
    ++FPos;
    return obj;
  }

  std::vector<TFormProperty> ReadProperties() {
    std::vector<TFormProperty> props;
    for (;;) {
      TFormProperty p;
      p.Position = Offset();
      p.Name = Name("a property name");
      // The zero-length name is the list's end marker, and Name has already consumed it.
      if (p.Name.empty()) return props;
      p.Value = ReadValue();
      props.push_back(std::move(p));
    }
  }

  TFormValue ReadValue() {
    TNesting nest(*this);
    static constexpr std::string_view what = "a property value";
    long long at = Offset();
    uint8_t tag = Byte(what);
    switch (static_cast<TTag>(tag)) {
      case TTag::Int32:
        // Narrowing the four bytes to int32_t restores the sign, so FF FF FF FF becomes -1.
        return TFormValue::Integer(static_cast<int32_t>(Unsigned(4, what)));
      case TTag::Int64:
        return TFormValue::Integer(static_cast<int64_t>(Unsigned(8, what)));
      case TTag::Double: {
        uint64_t bits = Unsigned(8, what);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return TFormValue::Float(d);
      }
      case TTag::String:
        // The length is read first, and Chars then demands that many bytes, so an oversized length
        // ends in an EFilerError instead of a huge allocation.
        return TFormValue::String(Chars(Unsigned(4, what), what));
      case TTag::Ident:
        return TFormValue::Ident(Name(what));
      // The short tags read back as the identifiers they stand for, so the tree matches the text
      // it came from.
      case TTag::False:
        return TFormValue::Ident("False");
      case TTag::True:
        return TFormValue::Ident("True");
      case TTag::Set:
        return ReadSet(what);
      case TTag::Binary: {
        std::string bytes = Chars(Unsigned(4, what), what);
        return TFormValue::Binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
      }
      case TTag::List:
        return ReadList(what);
      case TTag::Collection:
        return ReadCollection(what);
      case TTag::Nil:
        return TFormValue::Nil();
    }
    // Reached only for a byte that matches no tag; for example, 0x1F is reported as "unknown value
    // tag 0x1F" at the tag's offset.
    static const char hex[] = "0123456789ABCDEF";
    Fail(at, std::string("unknown value tag 0x") + hex[tag >> 4] + hex[tag & 0xF]);
  }

  TFormValue ReadSet(std::string_view What) {
    std::vector<std::string> names;
    // Collects names until the zero-length end marker.
    for (std::string n = Name(What); !n.empty(); n = Name(What)) names.push_back(std::move(n));
    return TFormValue::Set(std::move(names));
  }

  // Counts come from the data, so nothing is reserved up front: a damaged
  // count runs into the end of the stream instead of into memory.
  TFormValue ReadList(std::string_view What) {
    // Each value read here passes through ReadValue, which adds its own nesting level, so nested
    // lists count toward MaxFormDepth.
    uint64_t count = Unsigned(4, What);
    std::vector<TFormValue> values;
    for (uint64_t i = 0; i < count; ++i) values.push_back(ReadValue());
    return TFormValue::List(std::move(values));
  }

  TFormValue ReadCollection(std::string_view What) {
    uint64_t count = Unsigned(4, What);
    std::vector<TFormItem> items;
    for (uint64_t i = 0; i < count; ++i) {
      TFormItem item;
      item.Position = Offset();
      item.Properties = ReadProperties();
      items.push_back(std::move(item));
    }
    return TFormValue::Collection(std::move(items));
  }

  std::vector<uint8_t> FData;
  long long FBase;
  // Bytes of FData already read; once Read returns, this is also the form's full length.
  size_t FPos = 0;
  int FDepth = 0;
};

// A stream positioned past its end gives an empty vector, which then fails the signature check.
std::vector<uint8_t> ReadRest(TStream& Stream) {
  int64_t left = Stream.Size() - Stream.Position();
  std::vector<uint8_t> data(static_cast<size_t>(left > 0 ? left : 0));
  if (!data.empty()) Stream.ReadBuffer(data.data(), data.size());
  return data;
}

}  // namespace

TFormObject ReadBinaryForm(TStream& Stream) {
  long long base = Stream.Position();
  TBinaryReader reader(ReadRest(Stream), base);
  TFormObject root;
  try {
    root = reader.Read();
  } catch (...) {
    // A failed read consumes nothing.
    Stream.SetPosition(base);
    throw;
  }
  // Leave the stream just after the form, so that whatever follows it can be read next.
  Stream.SetPosition(base + static_cast<long long>(reader.Consumed()));
  return root;
}

void WriteBinaryForm(TStream& Stream, const TFormObject& Root) {
  // The whole form is built in memory first, so an error for a long name or a count raises before
  // anything reaches the stream.
  std::vector<uint8_t> bytes = TBinaryWriter().Write(Root);
  Stream.WriteBuffer(bytes.data(), bytes.size());
}

// Parsing finishes before any writing starts, so a text that fails to parse writes nothing to
// Output.
void ObjectTextToBinary(std::string_view Text, TStream& Output) { WriteBinaryForm(Output, ParseTextForm(Text)); }

// A failed read leaves Input where it was; on success Input ends just past the form.
std::string ObjectBinaryToText(TStream& Input) { return PrintTextForm(ReadBinaryForm(Input)); }
