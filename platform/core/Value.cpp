/*
 * Renders a TValue for error messages: TypeDescription names the kind of value held, and
 * ToDisplayString shows the value itself.
 */
#include "platform/core/Value.h"

#include <charconv>

#include "platform/core/Object.h"

const char* TValue::TypeDescription() const {
  if (IsEmpty()) return "nothing";
  if (IsInteger()) return "an integer";
  if (IsDouble()) return "a floating-point number";
  if (IsBool()) return "a Boolean";
  if (IsString()) return "a string";
  if (IsObject()) return "an object";
  // Every other alternative is tested above, so what remains is the handler.
  return "an event handler";
}

std::string TValue::ToDisplayString() const {
  if (IsEmpty()) return "(empty)";
  if (IsInteger()) return std::to_string(AsInt64());
  if (IsDouble()) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, AsDouble());
    // to_chars writes no terminator, so the string ends at the pointer it returns.
    return std::string(buf, r.ptr);
  }
  if (IsBool()) return AsBool() ? "True" : "False";
  if (IsString()) return "'" + AsString() + "'";
  if (IsObject()) return AsObject() ? std::string(AsObject()->ClassName()) : "nil";
  // A handler shows its stored name; an unnamed one shows "(handler)" when assigned and "nil" when
  // not.
  return AsMethod().Name.empty() ? (AsMethod().Assigned() ? "(handler)" : "nil") : AsMethod().Name;
}
