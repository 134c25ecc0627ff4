#pragma once
// The data of the settings registry: a tree of keys, each with named, typed
// values, and its text form for storing a tree in a file. Names of keys and
// values compare without regard to ASCII case and keep the case they were
// created with.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Value types, numbered as stored values number them.
enum : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// A value as stored: its type and its raw bytes. Texts are UTF-8 without a
// terminator; a multi-text is its items each followed by a zero byte;
// integers are little-endian.
struct TRegValue {
  uint32_t Type = REG_NONE;
  std::vector<uint8_t> Data;

  bool operator==(const TRegValue&) const = default;

  static TRegValue Text(std::string_view Text, uint32_t Type = REG_SZ);
  static TRegValue DWord(uint32_t Value);
  static TRegValue QWord(uint64_t Value);
  static TRegValue Binary(const void* Data, size_t Size);
  static TRegValue MultiText(const std::vector<std::string>& Items);

  std::string AsText() const;
  std::vector<std::string> AsMultiText() const;
};

struct TNameLess {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const;
};

// One key: its name as created, its values and its subkeys.
class TRegKey {
 public:
  TRegKey() = default;
  explicit TRegKey(std::string Name) : FName(std::move(Name)) {}
  TRegKey(const TRegKey& Other);
  TRegKey& operator=(const TRegKey& Other);
  TRegKey(TRegKey&&) = default;
  TRegKey& operator=(TRegKey&&) = default;

  const std::string& Name() const { return FName; }

  // Subkeys, found without regard to case.
  TRegKey* SubKey(std::string_view Name);
  const TRegKey* SubKey(std::string_view Name) const;
  // The subkey Name, created when missing.
  TRegKey& AddSubKey(std::string_view Name);
  bool RemoveSubKey(std::string_view Name);
  // Subkey names in name order.
  std::vector<std::string> SubKeyNames() const;
  bool HasSubKeys() const { return !FKeys.empty(); }

  const TRegValue* Value(std::string_view Name) const;
  // Stores a value; a value of another case of the same name is replaced and keeps its stored name.
  void SetValue(std::string_view Name, TRegValue Value);
  bool RemoveValue(std::string_view Name);
  std::vector<std::string> ValueNames() const;
  bool HasValues() const { return !FValues.empty(); }

  // The key at Path (segments separated by backslashes; an empty path is
  // this key), or nullptr.
  TRegKey* Find(std::string_view Path);
  const TRegKey* Find(std::string_view Path) const;
  // The key at Path, created with every key on the way.
  TRegKey& Make(std::string_view Path);
  // Removes the key at Path with everything under it; false when there is none (or Path is empty).
  bool Remove(std::string_view Path);

  bool operator==(const TRegKey& Other) const;

 private:
  std::string FName;
  std::map<std::string, std::unique_ptr<TRegKey>, TNameLess> FKeys;
  // Values keep the stored name beside the value.
  std::map<std::string, std::pair<std::string, TRegValue>, TNameLess> FValues;
};

// How deep keys may nest below a hive's root. Every tree is walked
// recursively (copied, compared, written, freed), so a bound keeps a
// corrupt or hostile file from exhausting the stack.
inline constexpr size_t MaxKeyDepth = 512;

// Splits a key path at its backslashes, dropping empty segments (so leading,
// trailing and doubled separators do not matter).
std::vector<std::string_view> SplitKeyPath(std::string_view Path);
// The segments joined with single backslashes.
std::string JoinKeyPath(const std::vector<std::string_view>& Segments);
// Whether Name may name a key: not empty, no backslash, no control character.
bool ValidKeyName(std::string_view Name);

// The text form of a tree: a header line, then one section per key that has
// values or no subkeys, "[path]", followed by its values, one per line:
//   "Name"=sz:"text"     "Name"=dword:0000002a     "Name"=hex(3):01,ff
// The default value's name is written @. Texts escape backslash, quote and
// control bytes. Keys and values are written in name order, so the same
// tree always gives the same text.
std::string WriteRegistryText(const TRegKey& Root);
// Reads a text written by WriteRegistryText. On a malformed text, returns
// nothing and sets Error to what is wrong and on which line.
std::optional<TRegKey> ReadRegistryText(std::string_view Text, std::string& Error);
