#pragma once
// The form tree: a stored form as plain data, between its stored syntax
// (text or binary) and the live components. The text and binary formats
// parse into and print from this tree; the form reader and writer turn it
// into components and back. Keeping every format on this one shape means the
// rules about properties live in one place and the formats only deal with
// their own syntax.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TFormProperty;
struct TFormItem;

// One stored value. Only the fields of its Kind are meaningful.
struct TFormValue {
  enum class TKind {
    Integer,     // Int (64-bit)
    Float,       // Real
    String,      // Text (UTF-8)
    Ident,       // Text: an identifier (enumeration member, True/False, colour, handler, component)
    Set,         // Names: the members, in stored order
    Binary,      // Bytes
    List,        // Values: further values
    Collection,  // Items: one property list per collection item
    Nil,         // an explicit "no object" / "no handler"
  };

  TKind Kind = TKind::Nil;
  int64_t Int = 0;
  double Real = 0;
  std::string Text;
  std::vector<std::string> Names;
  std::vector<uint8_t> Bytes;
  std::vector<TFormValue> Values;
  std::vector<TFormItem> Items;

  static TFormValue Integer(int64_t Value);
  static TFormValue Float(double Value);
  static TFormValue String(std::string Value);
  static TFormValue Ident(std::string Name);
  static TFormValue Set(std::vector<std::string> Members);
  static TFormValue Binary(std::vector<uint8_t> Data);
  static TFormValue List(std::vector<TFormValue> Values);
  static TFormValue Collection(std::vector<TFormItem> Items);
  static TFormValue Nil();
};

// "Name = Value". Name may be dotted ("Font.Name") to reach a sub-object's
// property. Position is where the property was found in its source: a line
// number for text forms, a byte offset for binary streams, 0 when the tree
// was built in memory.
struct TFormProperty {
  std::string Name;
  TFormValue Value;
  long long Position = 0;
};

// One item of a stored collection.
struct TFormItem {
  std::vector<TFormProperty> Properties;
  long long Position = 0;
};

// Defined once TFormItem is complete: returning a value destroys one, and
// clang instantiates the destructor of the vector of items right here.
inline TFormValue TFormValue::Nil() { return {}; }

// One stored component: its class, its name (may be empty), its properties
// in stored order and the components stored inside it.
struct TFormObject {
  std::string ClassName;
  std::string Name;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  long long Position = 0;
};

// How a tree's positions are to be read in messages.
enum class TFormPositionKind { Line, Offset };

// "Line 12" or "Offset 37".
std::string FormPositionText(TFormPositionKind Kind, long long Position);
// Raises EFilerError with the message prefixed by the position ("Line 12: ...").
// Objects, lists and collections nest at most this deep in a stored form.
// Deeper input is refused rather than allowed to exhaust the stack.
inline constexpr int MaxFormDepth = 200;

[[noreturn]] void RaiseFormError(TFormPositionKind Kind, long long Position, std::string_view Message);

// "an integer", "a string", "the identifier Foo", ... for messages that say
// what was found where something else was expected.
std::string DescribeFormValue(const TFormValue& Value);
