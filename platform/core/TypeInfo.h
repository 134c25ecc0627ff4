#pragma once
// Run-time names of enumerations and sets, so that stored forms and
// property access by name can use their textual spellings.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The names of one enumeration's members, in ordinal order from 0.
class TEnumInfo {
 public:
  TEnumInfo(std::string_view TypeName, std::initializer_list<std::string_view> Names)
      : FTypeName(TypeName), FNames(Names) {}

  std::string_view TypeName() const { return FTypeName; }
  int Count() const { return static_cast<int>(FNames.size()); }
  // The member name of an ordinal; empty when out of range.
  std::string_view NameOf(int Ordinal) const;
  // The ordinal of a member name, compared without regard to case; -1 when unknown.
  int IndexOf(std::string_view Name) const;

  // "[A, B]" for a set given as a bit mask (bit n = ordinal n).
  std::string SetToString(uint64_t Bits) const;
  // Parses "[A, B]" or "A,B" (brackets optional, spaces allowed). Returns
  // false and names the offending element in Bad when an element is unknown.
  bool StringToSet(std::string_view Text, uint64_t& Bits, std::string* Bad = nullptr) const;

 private:
  std::string_view FTypeName;
  std::vector<std::string_view> FNames;
};

// Specialised by PUBLISH_ENUM for every enumeration that properties use.
template <class E>
struct TEnumTraits;

template <class E>
concept PublishedEnum = std::is_enum_v<E> && requires { TEnumTraits<E>::Info(); };

template <PublishedEnum E>
const TEnumInfo& EnumInfo() {
  return TEnumTraits<E>::Info();
}

// Declares the stored spellings of an enumeration's members, in ordinal order.
// Use at global scope after the enumeration.
#define PUBLISH_ENUM(E, ...)                                    \
  template <>                                                   \
  struct TEnumTraits<E> {                                       \
    static const TEnumInfo& Info() {                            \
      static const TEnumInfo info(#E, {__VA_ARGS__});           \
      return info;                                              \
    }                                                           \
  }

// A set of enumeration members, stored as a bit mask (bit n = ordinal n).
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Members) {
    for (E m : Members) FBits |= Bit(m);
  }
  static constexpr TSet FromBits(uint64_t Bits) {
    TSet s;
    s.FBits = Bits;
    return s;
  }

  constexpr bool Contains(E Member) const { return (FBits & Bit(Member)) != 0; }
  constexpr TSet& Include(E Member) {
    FBits |= Bit(Member);
    return *this;
  }
  constexpr TSet& Exclude(E Member) {
    FBits &= ~Bit(Member);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr TSet operator+(TSet Other) const { return FromBits(FBits | Other.FBits); }
  constexpr TSet operator-(TSet Other) const { return FromBits(FBits & ~Other.FBits); }
  constexpr TSet operator*(TSet Other) const { return FromBits(FBits & Other.FBits); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint64_t Bit(E Member) { return uint64_t{1} << static_cast<unsigned>(Member); }
  uint64_t FBits = 0;
};
