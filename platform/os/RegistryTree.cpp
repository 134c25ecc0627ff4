/*
 * Implements registry values as typed byte buffers, keys as a tree in which each key owns its
 * subkeys and values, backslash path helpers, and a line-based text form of a whole tree. The path
 * helpers drop empty segments, so Find, Make and Remove treat "a\\\\b\\" the same as "a\\b".
 * WriteRegistryText emits the header line, then a "[path]" line for each key that needs one,
 * followed by one "name=type:data" line per value. ReadRegistryText checks the header, rebuilds
 * each key with Make and stores each value with SetValue. A value whose data does not fit its
 * typed form is written as raw hex, so its type and bytes survive a round trip.
 */
#include "platform/os/RegistryTree.h"

#include <cstring>

#include "platform/core/Text.h"

// --- Values -----------------------------------------------------------------

TRegValue TRegValue::Text(std::string_view Text, uint32_t Type) {
  // No terminator is added, and an empty Text gives empty Data.
  return {Type, std::vector<uint8_t>(Text.begin(), Text.end())};
}

TRegValue TRegValue::DWord(uint32_t Value) {
  // Bytes are stored least significant first: 0x12345678 becomes 78 56 34 12.
  TRegValue v{REG_DWORD, std::vector<uint8_t>(4)};
  for (int i = 0; i < 4; ++i) v.Data[i] = static_cast<uint8_t>(Value >> (8 * i));
  return v;
}

TRegValue TRegValue::QWord(uint64_t Value) {
  TRegValue v{REG_QWORD, std::vector<uint8_t>(8)};
  for (int i = 0; i < 8; ++i) v.Data[i] = static_cast<uint8_t>(Value >> (8 * i));
  return v;
}

TRegValue TRegValue::Binary(const void* Data, size_t Size) {
  const auto* bytes = static_cast<const uint8_t*>(Data);
  return {REG_BINARY, std::vector<uint8_t>(bytes, bytes + Size)};
}

TRegValue TRegValue::MultiText(const std::vector<std::string>& Items) {
  // Each item is followed by one zero byte, and no extra final zero is added: {"a","bc"} gives a 0
  // b c 0, and an empty list gives no data.
  TRegValue v{REG_MULTI_SZ, {}};
  for (const auto& item : Items) {
    v.Data.insert(v.Data.end(), item.begin(), item.end());
    v.Data.push_back(0);
  }
  return v;
}

std::string TRegValue::AsText() const {
  // Everything from the first zero byte on is dropped.
  std::string text(Data.begin(), Data.end());
  // Text written by other means may carry a terminator; it is not part of the text.
  if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

std::vector<std::string> TRegValue::AsMultiText() const {
  std::vector<std::string> items;
  std::string item;
  // Each zero byte closes an item, so adjacent zeros give an empty item: a 0 0 b 0 gives "a", "",
  // "b", and the single byte 0 gives one empty item.
  for (uint8_t b : Data) {
    if (b == 0) {
      items.push_back(std::move(item));
      item.clear();
    } else {
      item.push_back(static_cast<char>(b));
    }
  }
  // Trailing bytes with no closing zero still count as a last item.
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

// --- Keys -------------------------------------------------------------------

bool TNameLess::operator()(std::string_view A, std::string_view B) const { return CompareText(A, B) < 0; }

TRegKey::TRegKey(const TRegKey& Other) : FName(Other.FName), FValues(Other.FValues) {
  // Subkeys are held through unique_ptr, so each one is copied deeply rather than shared.
  for (const auto& [name, key] : Other.FKeys) FKeys.emplace(name, std::make_unique<TRegKey>(*key));
}

TRegKey& TRegKey::operator=(const TRegKey& Other) {
  if (this != &Other) {
    // The copy is made before any member is replaced, so assigning from a key inside this tree
    // still works even though replacing FKeys destroys that key; a throwing copy also leaves *this
    // unchanged.
    TRegKey copy(Other);
    FName = std::move(copy.FName);
    FKeys = std::move(copy.FKeys);
    FValues = std::move(copy.FValues);
  }
  return *this;
}

TRegKey* TRegKey::SubKey(std::string_view Name) {
  auto it = FKeys.find(Name);
  return it == FKeys.end() ? nullptr : it->second.get();
}

// Reuses the non-const lookup, which changes nothing.
const TRegKey* TRegKey::SubKey(std::string_view Name) const { return const_cast<TRegKey*>(this)->SubKey(Name); }

TRegKey& TRegKey::AddSubKey(std::string_view Name) {
  // When the map already finds Name, the existing key is returned with its stored name and
  // contents, so no duplicate is made.
  if (TRegKey* key = SubKey(Name)) return *key;
  auto key = std::make_unique<TRegKey>(std::string(Name));
  // The reference is taken before the move; the heap object does not move when the unique_ptr
  // does.
  TRegKey& ref = *key;
  FKeys.emplace(std::string(Name), std::move(key));
  return ref;
}

bool TRegKey::RemoveSubKey(std::string_view Name) {
  auto it = FKeys.find(Name);
  if (it == FKeys.end()) return false;
  FKeys.erase(it);
  return true;
}

std::vector<std::string> TRegKey::SubKeyNames() const {
  std::vector<std::string> names;
  names.reserve(FKeys.size());
  // Names come from each key's own Name(), which keeps the spelling it was created with.
  for (const auto& [name, key] : FKeys) names.push_back(key->Name());
  return names;
}

const TRegValue* TRegKey::Value(std::string_view Name) const {
  auto it = FValues.find(Name);
  return it == FValues.end() ? nullptr : &it->second.second;
}

void TRegKey::SetValue(std::string_view Name, TRegValue Value) {
  auto it = FValues.find(Name);
  // Only the value is replaced; the stored name in the entry's first member keeps its first
  // spelling.
  if (it != FValues.end())
    it->second.second = std::move(Value);
  else
    FValues.emplace(std::string(Name), std::make_pair(std::string(Name), std::move(Value)));
}

bool TRegKey::RemoveValue(std::string_view Name) {
  auto it = FValues.find(Name);
  if (it == FValues.end()) return false;
  FValues.erase(it);
  return true;
}

std::vector<std::string> TRegKey::ValueNames() const {
  std::vector<std::string> names;
  names.reserve(FValues.size());
  for (const auto& [key, entry] : FValues) names.push_back(entry.first);
  return names;
}

TRegKey* TRegKey::Find(std::string_view Path) {
  TRegKey* key = this;
  // An empty path, or one made only of separators, yields this key.
  for (std::string_view segment : SplitKeyPath(Path)) {
    key = key->SubKey(segment);
    if (!key) return nullptr;
  }
  return key;
}

const TRegKey* TRegKey::Find(std::string_view Path) const { return const_cast<TRegKey*>(this)->Find(Path); }

TRegKey& TRegKey::Make(std::string_view Path) {
  TRegKey* key = this;
  // Missing keys along the path are created; Make("a\\b") on an empty key creates "a" and then "b"
  // under it.
  for (std::string_view segment : SplitKeyPath(Path)) key = &key->AddSubKey(segment);
  return *key;
}

bool TRegKey::Remove(std::string_view Path) {
  auto segments = SplitKeyPath(Path);
  // An empty path names this key itself, which cannot remove itself.
  if (segments.empty()) return false;
  const std::string_view last = segments.back();
  segments.pop_back();
  TRegKey* parent = Find(JoinKeyPath(segments));
  return parent && parent->RemoveSubKey(last);
}

bool TRegKey::operator==(const TRegKey& Other) const {
  // Both maps use the same ordering and have equal sizes, so walking them in step pairs up
  // matching entries.
  if (FName != Other.FName || FValues.size() != Other.FValues.size() || FKeys.size() != Other.FKeys.size())
    return false;
  for (auto a = FValues.begin(), b = Other.FValues.begin(); a != FValues.end(); ++a, ++b)
    if (a->second != b->second) return false;
  for (auto a = FKeys.begin(), b = Other.FKeys.begin(); a != FKeys.end(); ++a, ++b)
    if (!(*a->second == *b->second)) return false;
  return true;
}

std::vector<std::string_view> SplitKeyPath(std::string_view Path) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  // Using <= lets the segment after the last separator be read; empty segments are skipped, so
  // "\\a\\\\b\\" gives "a", "b" as views into Path, which must outlive them.
  while (start <= Path.size()) {
    size_t end = Path.find('\\', start);
    if (end == std::string_view::npos) end = Path.size();
    if (end > start) segments.push_back(Path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

std::string JoinKeyPath(const std::vector<std::string_view>& Segments) {
  std::string path;
  for (std::string_view segment : Segments) {
    // No separator is added before the first segment or for empty input.
    if (!path.empty()) path += '\\';
    path += segment;
  }
  return path;
}

bool ValidKeyName(std::string_view Name) {
  if (Name.empty()) return false;
  for (char c : Name)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// --- Text form --------------------------------------------------------------

namespace {

// ReadRegistryText requires this exact text as the first line.
constexpr std::string_view Header = "# settings registry 1";
constexpr char HexDigits[] = "0123456789abcdef";

void Quote(std::string& Out, std::string_view Text) {
  Out += '"';
  for (char c : Text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': Out += "\\\\"; break;
      case '"': Out += "\\\""; break;
      case '\n': Out += "\\n"; break;
      case '\r': Out += "\\r"; break;
      case '\t': Out += "\\t"; break;
      default:
        // Other control bytes are written as two lowercase hex digits: byte 0x01 becomes \x01.
        if (b < 0x20 || b == 0x7f) {
          Out += "\\x";
          Out += HexDigits[b >> 4];
          Out += HexDigits[b & 15];
        } else {
          Out += c;
        }
    }
  }
  Out += '"';
}

void Hex(std::string& Out, uint64_t Value, int Digits) {
  // Writes exactly Digits digits, most significant first: Value 0x2a with 2 digits gives "2a".
  for (int i = Digits - 1; i >= 0; --i) Out += HexDigits[(Value >> (4 * i)) & 15];
}

uint64_t LittleEndian(const std::vector<uint8_t>& Data) {
  uint64_t v = 0;
  // Reads from the last byte backwards, so 78 56 34 12 gives 0x12345678.
  for (size_t i = Data.size(); i-- > 0;) v = (v << 8) | Data[i];
  return v;
}

void WriteValue(std::string& Out, const std::string& Name, const TRegValue& Value) {
  if (Name.empty())
    Out += '@';
  else
    Quote(Out, Name);
  Out += '=';
  switch (Value.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      // Texts with zero bytes are kept exactly, as raw data. An empty text
      // has no data to search, and possibly no buffer, which memchr must not
      // be given.
      if (Value.Data.empty() || std::memchr(Value.Data.data(), 0, Value.Data.size()) == nullptr) {
        Out += Value.Type == REG_SZ ? "sz:" : "expand:";
        Quote(Out, std::string_view(reinterpret_cast<const char*>(Value.Data.data()), Value.Data.size()));
        return;
      }
      break;
    case REG_MULTI_SZ:
      // The list form is used only when re-encoding the items yields the same bytes: a 0 b 0
      // qualifies, while a 0 b, lacking its final zero, falls back to hex; empty data writes
      // "multi:" and is read back as no items.
      if (Value.Data.empty() || (Value.Data.back() == 0 && Value == TRegValue::MultiText(Value.AsMultiText()))) {
        Out += "multi:";
        bool first = true;
        for (const auto& item : Value.AsMultiText()) {
          if (!first) Out += ',';
          first = false;
          Quote(Out, item);
        }
        return;
      }
      break;
    case REG_DWORD:
      // A DWORD of any length other than 4 bytes goes to the raw form.
      if (Value.Data.size() == 4) {
        Out += "dword:";
        Hex(Out, LittleEndian(Value.Data), 8);
        return;
      }
      break;
    case REG_QWORD:
      if (Value.Data.size() == 8) {
        Out += "qword:";
        Hex(Out, LittleEndian(Value.Data), 16);
        return;
      }
      break;
  }
  // Everything else (and a typed value whose data does not fit its type) as raw bytes.
  Out += "hex(";
  Out += std::to_string(Value.Type);
  Out += "):";
  for (size_t i = 0; i < Value.Data.size(); ++i) {
    if (i) Out += ',';
    Hex(Out, Value.Data[i], 2);
  }
}

void WriteKey(std::string& Out, const TRegKey& Key, const std::string& Path) {
  // A key is written when it has values or when nothing below it would
  // bring it back: empty keys are kept too.
  if (Key.HasValues() || (!Key.HasSubKeys() && !Path.empty())) {
    Out += '[';
    Out += Path;
    Out += "]\n";
    for (const auto& name : Key.ValueNames()) {
      WriteValue(Out, name, *Key.Value(name));
      Out += '\n';
    }
  }
  for (const auto& name : Key.SubKeyNames())
    WriteKey(Out, *Key.SubKey(name), Path.empty() ? name : Path + '\\' + name);
}

// A cursor over one line; Fail keeps only the first message and returns false so that callers can
// return it directly.
class TLineReader {
 public:
  TLineReader(std::string_view Line, std::string& Error) : FLine(Line), FError(Error) {}

  bool AtEnd() const { return FPos >= FLine.size(); }
  bool Take(char C) {
    if (FPos < FLine.size() && FLine[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool Take(std::string_view Word) {
    // substr clamps at the end of the line, so a word running past the end simply does not match.
    if (FLine.substr(FPos, Word.size()) == Word) {
      FPos += Word.size();
      return true;
    }
    return false;
  }
  bool Fail(const std::string& What) {
    if (FError.empty()) FError = What;
    return false;
  }

  bool Quoted(std::string& Out) {
    if (!Take('"')) return Fail("a quoted text expected");
    while (FPos < FLine.size()) {
      char c = FLine[FPos++];
      if (c == '"') return true;
      if (c != '\\') {
        Out += c;
        continue;
      }
      // A backslash ending the line falls through to the unterminated-text error.
      if (FPos >= FLine.size()) break;
      char e = FLine[FPos++];
      switch (e) {
        case '\\': Out += '\\'; break;
        case '"': Out += '"'; break;
        case 'n': Out += '\n'; break;
        case 'r': Out += '\r'; break;
        case 't': Out += '\t'; break;
        case 'x': {
          uint64_t v = 0;
          // \x needs exactly two hex digits.
          if (!HexNumber(v, 2, 2)) return false;
          Out += static_cast<char>(v);
          break;
        }
        default: return Fail(std::string("unknown escape \\") + e);
      }
    }
    return Fail("unterminated text");
  }

  // Reads between MinDigits and MaxDigits hexadecimal digits.
  bool HexNumber(uint64_t& Value, size_t MinDigits, size_t MaxDigits) {
    size_t digits = 0;
    Value = 0;
    // Stops at MaxDigits or at the first non-digit; upper and lower case are both accepted.
    while (FPos < FLine.size() && digits < MaxDigits) {
      const char c = FLine[FPos];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) break;
      Value = (Value << 4) | static_cast<uint64_t>(d);
      ++digits;
      ++FPos;
    }
    if (digits < MinDigits) return Fail("hexadecimal digits expected");
    return true;
  }

  bool Decimal(uint32_t& Value) {
    size_t digits = 0;
    uint64_t v = 0;
    // At most 10 digits are read and then checked against UINT32_MAX, so 4294967296 fails.
    while (FPos < FLine.size() && FLine[FPos] >= '0' && FLine[FPos] <= '9' && digits < 10) {
      v = v * 10 + static_cast<uint64_t>(FLine[FPos++] - '0');
      ++digits;
    }
    if (digits == 0 || v > UINT32_MAX) return Fail("a type number expected");
    Value = static_cast<uint32_t>(v);
    return true;
  }

 private:
  std::string_view FLine;
  size_t FPos = 0;
  std::string& FError;
};

bool ReadValue(std::string_view Line, std::string& Name, TRegValue& Value, std::string& Error) {
  TLineReader r(Line, Error);
  // The name is either @ for the empty name or a quoted text.
  if (!r.Take('@') && !r.Quoted(Name)) return false;
  if (!r.Take('=')) return r.Fail("'=' expected after the value's name");
  bool expand = false;
  // expand is evaluated only when "sz:" did not match.
  if (r.Take("sz:") || (expand = r.Take("expand:"))) {
    std::string text;
    if (!r.Quoted(text)) return false;
    Value = TRegValue::Text(text, expand ? REG_EXPAND_SZ : REG_SZ);
  } else if (r.Take("multi:")) {
    std::vector<std::string> items;
    while (!r.AtEnd()) {
      // Items are comma-separated, and "multi:" with nothing after it gives an empty list.
      if (!items.empty() && !r.Take(',')) return r.Fail("',' expected between texts");
      std::string item;
      if (!r.Quoted(item)) return false;
      items.push_back(std::move(item));
    }
    Value = TRegValue::MultiText(items);
  } else if (r.Take("dword:")) {
    uint64_t v = 0;
    // Exactly 8 digits are required, matching what WriteValue writes.
    if (!r.HexNumber(v, 8, 8)) return false;
    Value = TRegValue::DWord(static_cast<uint32_t>(v));
  } else if (r.Take("qword:")) {
    uint64_t v = 0;
    if (!r.HexNumber(v, 16, 16)) return false;
    Value = TRegValue::QWord(v);
  } else if (r.Take("hex(")) {
    uint32_t type = 0;
    if (!r.Decimal(type) || !r.Take("):")) return r.Fail("a raw value \"hex(type):bytes\" expected");
    // "hex(n):" with no bytes gives empty data of type n.
    Value = {type, {}};
    while (!r.AtEnd()) {
      if (!Value.Data.empty() && !r.Take(',')) return r.Fail("',' expected between bytes");
      uint64_t b = 0;
      if (!r.HexNumber(b, 2, 2)) return false;
      Value.Data.push_back(static_cast<uint8_t>(b));
    }
  } else {
    return r.Fail("an unknown value type");
  }
  // Anything left after a complete value is an error.
  if (!r.AtEnd()) return r.Fail("unexpected text after the value");
  return true;
}

}  // namespace

std::string WriteRegistryText(const TRegKey& Root) {
  std::string out(Header);
  out += '\n';
  WriteKey(out, Root, "");
  return out;
}

std::optional<TRegKey> ReadRegistryText(std::string_view Text, std::string& Error) {
  Error.clear();
  TRegKey root;
  TRegKey* key = nullptr;
  size_t lineNo = 0;
  bool headerSeen = false;
  size_t pos = 0;
  auto fail = [&](const std::string& What) {
    Error = "line " + std::to_string(lineNo) + ": " + What;
    return std::nullopt;
  };
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Lines ending in CRLF are accepted.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!headerSeen) {
      // The header must be the very first line, with no blank line before it.
      if (line != Header) return fail("not a settings registry file");
      headerSeen = true;
      continue;
    }
    // Blank lines and lines starting with # are skipped only after the header.
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a key line must end with ']'");
      const std::string_view path = line.substr(1, line.size() - 2);
      const auto segments = SplitKeyPath(path);
      // Depth and names are checked before Make, so a rejected line adds no keys.
      if (segments.size() > MaxKeyDepth) return fail("keys nested too deeply");
      for (std::string_view segment : segments)
        if (!ValidKeyName(segment)) return fail("an invalid key name");
      // A path given twice reopens the same key, and its later values overwrite earlier ones.
      key = &root.Make(path);
      continue;
    }
    // A value line is only valid after a key line.
    if (!key) return fail("a value before the first key");
    std::string name, error;
    TRegValue value;
    if (!ReadValue(line, name, value, error)) return fail(error);
    // A repeated value name keeps the last value read.
    key->SetValue(name, std::move(value));
  }
  // Only text with no lines at all reaches here; a first line that is blank fails the header check
  // instead.
  if (!headerSeen) {
    Error = "the file is empty";
    return std::nullopt;
  }
  return root;
}
