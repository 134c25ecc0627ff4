#pragma once
// Published properties by name: lookup, get and set with type checking.
// Enumerations and sets read as their string form and accept it on write.

#include <string_view>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Value.h"

class TObject;

// True when the instance's class publishes a property of that name.
bool HasPublishedProperty(const TObject* Instance, std::string_view Name);

// The property, or EPropertyError naming the class when it does not exist.
const TPropInfo& GetPropInfo(const TObject& Instance, std::string_view Name);

// The value: enumerations as the member name, sets as "[A, B]", everything
// else in its canonical form (see TPropInfo).
TValue GetPropValue(const TObject& Instance, std::string_view Name);
TValue GetPropValue(const TObject& Instance, const TPropInfo& Prop);

// Writes through the property's setter. Accepts the canonical form and, for
// enumerations and sets, the string form (an enumeration also its ordinal);
// integers widen to 64-bit and floating point. Raises EPropertyError for an
// unknown or read-only property or a value of the wrong type.
void SetPropValue(TObject& Instance, std::string_view Name, const TValue& Value);
void SetPropValue(TObject& Instance, const TPropInfo& Prop, const TValue& Value);

// Converts Value to the canonical form of Prop; raises EPropertyError (with
// Where naming the object) when it does not fit.
TValue CoercePropValue(const TPropInfo& Prop, const TValue& Value, std::string_view Where);
