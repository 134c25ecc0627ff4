#pragma once
// TValue: a property value of any published kind, as property access by
// name, Assign and the form reader and writer pass it around.

#include <any>
#include <cstdint>
#include <string>
#include <variant>

class TObject;

// An event handler as a value: the name it is stored under (empty for a
// handler assigned in code) and the callable, held as std::function<Sig> of
// the event's own signature (empty for no handler).
struct TMethodValue {
  std::string Name;
  std::any Code;
  bool Assigned() const { return Code.has_value(); }
  bool operator==(const TMethodValue& Other) const { return Name == Other.Name && Assigned() == Other.Assigned(); }
};

class TValue {
 public:
  TValue() = default;
  TValue(int32_t V) : FData(V) {}
  TValue(int64_t V) : FData(V) {}
  TValue(double V) : FData(V) {}
  TValue(bool V) : FData(V) {}
  TValue(std::string V) : FData(std::move(V)) {}
  TValue(const char* V) : FData(std::string(V)) {}
  TValue(TObject* V) : FData(V) {}
  TValue(TMethodValue V) : FData(std::move(V)) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(FData); }
  bool IsInt32() const { return std::holds_alternative<int32_t>(FData); }
  bool IsInt64() const { return std::holds_alternative<int64_t>(FData); }
  bool IsInteger() const { return IsInt32() || IsInt64(); }
  bool IsDouble() const { return std::holds_alternative<double>(FData); }
  bool IsBool() const { return std::holds_alternative<bool>(FData); }
  bool IsString() const { return std::holds_alternative<std::string>(FData); }
  bool IsObject() const { return std::holds_alternative<TObject*>(FData); }
  bool IsMethod() const { return std::holds_alternative<TMethodValue>(FData); }

  // Either integer alternative widened to 64 bits.
  int64_t AsInt64() const { return IsInt32() ? std::get<int32_t>(FData) : std::get<int64_t>(FData); }
  int32_t AsInt32() const { return std::get<int32_t>(FData); }
  // Integers widen to double.
  double AsDouble() const { return IsDouble() ? std::get<double>(FData) : static_cast<double>(AsInt64()); }
  bool AsBool() const { return std::get<bool>(FData); }
  const std::string& AsString() const { return std::get<std::string>(FData); }
  TObject* AsObject() const { return std::get<TObject*>(FData); }
  const TMethodValue& AsMethod() const { return std::get<TMethodValue>(FData); }

  // "an integer", "a string", ... for error messages.
  const char* TypeDescription() const;
  // A short rendering of the value for error messages.
  std::string ToDisplayString() const;

  bool operator==(const TValue& Other) const = default;

 private:
  std::variant<std::monostate, int32_t, int64_t, double, bool, std::string, TObject*, TMethodValue> FData;
};
