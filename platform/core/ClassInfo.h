#pragma once
// Run-time class information: a class's name, its base, its published
// properties and methods, and how to create an instance. One table per
// class, chained to the base class's table (see ClassBuilder.h to declare one).

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

class TObject;
class TComponent;
class TClassInfo;

enum class TPropertyKind {
  Integer,      // 32-bit signed
  Int64,        // 64-bit signed
  Float,        // double
  Boolean,
  String,       // UTF-8
  Enumeration,  // one member of an enumeration; string form is the member name
  Set,          // a set of members; string form is "[A, B]"
  Color,        // a 32-bit colour value; stored forms may use colour names
  Object,       // an owned sub-object, stored as its own properties
  Component,    // a reference to another component, stored by name
  Event,        // an event handler, stored by the name of a published method
};

// "integer", "string", ... as error messages name the kinds.
const char* KindName(TPropertyKind Kind);

// One published property. Get and Set work on canonical values:
// Integer/Color int32, Int64 int64, Float double, Boolean bool, String string,
// Enumeration int32 ordinal, Set int64 bit mask, Object/Component TObject*,
// Event TMethodValue. Property access by name (Properties.h) converts other
// acceptable forms (enumeration names, set strings) to these.
struct TPropInfo {
  std::string Name;
  TPropertyKind Kind = TPropertyKind::Integer;
  const TEnumInfo* Enum = nullptr;                     // Enumeration and Set: the member names
  const TClassInfo& (*ObjectClass)() = nullptr;        // Object and Component: the declared class
  const std::type_info* EventType = nullptr;           // Event: typeid(std::function<Sig>)
  std::function<TValue(const TObject&)> Get;
  std::function<void(TObject&, const TValue&)> Set;    // empty for a read-only property
  std::optional<TValue> Default;                       // the stream default: equal values are not stored
  bool Stored = true;                                  // false: published but never stored

  bool ReadOnly() const { return !Set; }
};

// A published method: event properties read from a stored form are bound by
// name to these methods of the form's root component.
struct TMethodInfo {
  std::string Name;
  const std::type_info* Type = nullptr;                // typeid(std::function<Sig>)
  std::function<std::any(TObject&)> Bind;              // the method bound to an instance, as std::function<Sig>
};

using TComponentFactory = TComponent* (*)(TComponent* Owner);

class TClassInfo {
 public:
  TClassInfo(std::string_view Name, const TClassInfo* Parent, std::vector<TPropInfo> Props,
             std::vector<TMethodInfo> Methods, TComponentFactory Factory);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;
  TClassInfo(TClassInfo&&) = default;

  std::string_view Name() const { return FName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo& Other) const;

  // Every published property of the class and its bases, sorted by name
  // without regard to case. A property re-declared by a derived class (for
  // example with another default) replaces the base's.
  const std::vector<const TPropInfo*>& Properties() const { return FSorted; }
  // Case-insensitive lookup; nullptr when the class publishes no such property.
  const TPropInfo* FindProperty(std::string_view Name) const;
  // The class's or a base's published method; nullptr when none.
  const TMethodInfo* FindMethod(std::string_view Name) const;
  // Creates an instance owned by Owner; nullptr for classes that cannot be
  // created by name (not components, or abstract).
  TComponentFactory Factory() const { return FFactory; }

 private:
  std::string FName;
  const TClassInfo* FParent;
  std::vector<TPropInfo> FOwnProps;
  std::vector<TMethodInfo> FMethods;
  TComponentFactory FFactory;
  std::vector<const TPropInfo*> FSorted;
};
