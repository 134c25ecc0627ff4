/*
 * Looks up published properties through the class table and moves values between the canonical
 * form a property's getter and setter use and the forms callers and the form reader supply. Every
 * write goes through CoercePropValue, which checks kind and range and raises EPropertyError with a
 * message naming the object, the property and the value.
 */
#include "platform/core/Properties.h"

#include <limits>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"

namespace {
// Always throws, naming Where and the property, what its kind expects and what was given.
[[noreturn]] void IllTyped(const TPropInfo& Prop, const TValue& Value, std::string_view Where) {
  throw EPropertyError("Property " + std::string(Where) + "." + Prop.Name + " expects " + KindName(Prop.Kind) +
                       ", not " + Value.TypeDescription() + " (" + Value.ToDisplayString() + ")");
}
}  // namespace

bool HasPublishedProperty(const TObject* Instance, std::string_view Name) {
  return Instance && Instance->ClassType().FindProperty(Name) != nullptr;
}

// Searches through FindProperty; unlike HasPublishedProperty it needs an instance and throws
// instead of returning false.
const TPropInfo& GetPropInfo(const TObject& Instance, std::string_view Name) {
  const TPropInfo* p = Instance.ClassType().FindProperty(Name);
  if (!p)
    throw EPropertyError("Class " + std::string(Instance.ClassName()) + " has no published property '" +
                         std::string(Name) + "'");
  return *p;
}

TValue GetPropValue(const TObject& Instance, std::string_view Name) {
  return GetPropValue(Instance, GetPropInfo(Instance, Name));
}

// Enumerations and sets come back as text through the enumeration table; every other kind is the
// getter's value unchanged.
TValue GetPropValue(const TObject& Instance, const TPropInfo& Prop) {
  TValue v = Prop.Get(Instance);
  if (Prop.Kind == TPropertyKind::Enumeration) return TValue(std::string(Prop.Enum->NameOf(v.AsInt32())));
  if (Prop.Kind == TPropertyKind::Set) return TValue(Prop.Enum->SetToString(static_cast<uint64_t>(v.AsInt64())));
  return v;
}

void SetPropValue(TObject& Instance, std::string_view Name, const TValue& Value) {
  SetPropValue(Instance, GetPropInfo(Instance, Name), Value);
}

// The read-only check comes before coercion, so a read-only property reports that even when the
// value is also of the wrong type.
void SetPropValue(TObject& Instance, const TPropInfo& Prop, const TValue& Value) {
  if (Prop.ReadOnly())
    throw EPropertyError("Property " + std::string(Instance.ClassName()) + "." + Prop.Name + " is read-only");
  Prop.Set(Instance, CoercePropValue(Prop, Value, Instance.ClassName()));
}

TValue CoercePropValue(const TPropInfo& Prop, const TValue& Value, std::string_view Where) {
  switch (Prop.Kind) {
    case TPropertyKind::Integer:
    // Both are held as 32 bits; an Integer takes the int32 range, a Color also the upper half of
    // uint32.
    case TPropertyKind::Color: {
      if (!Value.IsInteger()) IllTyped(Prop, Value, Where);
      int64_t v = Value.AsInt64();
      // Colours are often written as unsigned hex ($FF000000 and up): keep the bits.
      int64_t lo = std::numeric_limits<int32_t>::min();
      int64_t hi = Prop.Kind == TPropertyKind::Color ? std::numeric_limits<uint32_t>::max()
                                                      : std::numeric_limits<int32_t>::max();
      if (v < lo || v > hi)
        throw EPropertyError("Value " + std::to_string(v) + " is out of range for property " + std::string(Where) +
                             "." + Prop.Name);
      // Keeps the low 32 bits: a Color of $FF000000 (4278190080) is stored as -16777216, and an
      // Integer of -1 stays -1.
      return TValue(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    case TPropertyKind::Int64:
      if (!Value.IsInteger()) IllTyped(Prop, Value, Where);
      return TValue(Value.AsInt64());
    case TPropertyKind::Float:
      // An integer is accepted and widened, so 3 becomes 3.0.
      if (!Value.IsInteger() && !Value.IsDouble()) IllTyped(Prop, Value, Where);
      return TValue(Value.AsDouble());
    case TPropertyKind::Boolean:
      if (!Value.IsBool()) IllTyped(Prop, Value, Where);
      return Value;
    case TPropertyKind::String:
      if (!Value.IsString()) IllTyped(Prop, Value, Where);
      return Value;
    case TPropertyKind::Enumeration: {
      // An integer must be an ordinal from 0 to Count-1; one outside that range gets the
      // wrong-type message, while a name IndexOf does not know gives a negative index and the
      // not-a-member message below.
      int ordinal = -1;
      if (Value.IsString())
        ordinal = Prop.Enum->IndexOf(Value.AsString());
      else if (Value.IsInteger() && Value.AsInt64() >= 0 && Value.AsInt64() < Prop.Enum->Count())
        ordinal = static_cast<int>(Value.AsInt64());
      else
        IllTyped(Prop, Value, Where);
      if (ordinal < 0)
        throw EPropertyError(Value.ToDisplayString() + " is not a member of " + std::string(Prop.Enum->TypeName()) +
                             " (property " + std::string(Where) + "." + Prop.Name + ")");
      return TValue(static_cast<int32_t>(ordinal));
    }
    case TPropertyKind::Set: {
      // A 64-bit integer is taken as the bit mask as it is, without checking it against the
      // enumeration's members.
      if (Value.IsInt64()) return Value;  // the canonical bit mask
      if (!Value.IsString()) IllTyped(Prop, Value, Where);
      uint64_t bits = 0;
      std::string bad;
      // StringToSet names the offending member in bad, which the message quotes.
      if (!Prop.Enum->StringToSet(Value.AsString(), bits, &bad))
        throw EPropertyError("'" + bad + "' is not a member of " + std::string(Prop.Enum->TypeName()) +
                             " (property " + std::string(Where) + "." + Prop.Name + ")");
      return TValue(static_cast<int64_t>(bits));
    }
    case TPropertyKind::Object:
    case TPropertyKind::Component: {
      if (!Value.IsObject()) IllTyped(Prop, Value, Where);
      TObject* o = Value.AsObject();
      // A null object is accepted for either kind; a non-null one must inherit from the property's
      // declared class.
      if (o && !o->InheritsFrom(Prop.ObjectClass()))
        throw EPropertyError("Property " + std::string(Where) + "." + Prop.Name + " expects a " +
                             std::string(Prop.ObjectClass().Name()) + ", not a " + std::string(o->ClassName()));
      return Value;
    }
    case TPropertyKind::Event: {
      if (!Value.IsMethod()) IllTyped(Prop, Value, Where);
      const TMethodValue& m = Value.AsMethod();
      // An unassigned handler always passes; an assigned one must have exactly the event's
      // callable type, compared through type() against EventType.
      if (m.Assigned() && m.Code.type() != *Prop.EventType)
        throw EPropertyError("Handler " + (m.Name.empty() ? std::string("(code)") : m.Name) +
                             " does not have the signature of event " + std::string(Where) + "." + Prop.Name);
      return Value;
    }
  }
  // Reached only for a Kind outside the listed cases, which ends in IllTyped as well.
  IllTyped(Prop, Value, Where);
}
