/*
 * Builds stored values of each kind and formats the positions and value descriptions used in
 * form-reading error messages. Each factory starts from a default value, with Kind Nil and every
 * field empty. It sets Kind and fills only the field that kind uses. RaiseFormError and
 * DescribeFormValue are what the form reader uses to word its EFilerError messages.
 */
#include "platform/core/FormTree.h"

#include "platform/core/Exceptions.h"

TFormValue TFormValue::Integer(int64_t Value) {
  TFormValue v;
  v.Kind = TKind::Integer;
  v.Int = Value;
  return v;
}

TFormValue TFormValue::Float(double Value) {
  TFormValue v;
  v.Kind = TKind::Float;
  v.Real = Value;
  return v;
}

TFormValue TFormValue::String(std::string Value) {
  TFormValue v;
  v.Kind = TKind::String;
  v.Text = std::move(Value);
  return v;
}

TFormValue TFormValue::Ident(std::string Name) {
  TFormValue v;
  v.Kind = TKind::Ident;
  v.Text = std::move(Name);
  return v;
}

TFormValue TFormValue::Set(std::vector<std::string> Members) {
  TFormValue v;
  v.Kind = TKind::Set;
  v.Names = std::move(Members);
  return v;
}

TFormValue TFormValue::Binary(std::vector<uint8_t> Data) {
  TFormValue v;
  v.Kind = TKind::Binary;
  v.Bytes = std::move(Data);
  return v;
}

TFormValue TFormValue::List(std::vector<TFormValue> Values) {
  TFormValue v;
  v.Kind = TKind::List;
  v.Values = std::move(Values);
  return v;
}

TFormValue TFormValue::Collection(std::vector<TFormItem> Items) {
  TFormValue v;
  v.Kind = TKind::Collection;
  v.Items = std::move(Items);
  return v;
}

std::string FormPositionText(TFormPositionKind Kind, long long Position) {
  // Any kind other than Line is shown as an offset, and the position is printed as a plain decimal
  // number.
  return (Kind == TFormPositionKind::Line ? "Line " : "Offset ") + std::to_string(Position);
}

void RaiseFormError(TFormPositionKind Kind, long long Position, std::string_view Message) {
  // The raw Position is kept in the exception as well as in the text, so callers can read it
  // without parsing the message.
  throw EFilerError(FormPositionText(Kind, Position) + ": " + std::string(Message), Position);
}

std::string DescribeFormValue(const TFormValue& Value) {
  switch (Value.Kind) {
    case TFormValue::TKind::Integer:
      return "an integer";
    case TFormValue::TKind::Float:
      return "a floating-point number";
    case TFormValue::TKind::String:
      return "a string";
    case TFormValue::TKind::Ident:
      // Only identifiers include their text, as in "the identifier Foo"; every other kind is named
      // by its kind alone.
      return "the identifier " + Value.Text;
    case TFormValue::TKind::Set:
      return "a set";
    case TFormValue::TKind::Binary:
      return "binary data";
    case TFormValue::TKind::List:
      return "a list";
    case TFormValue::TKind::Collection:
      return "a collection";
    case TFormValue::TKind::Nil:
      return "nil";
  }
  // Reached only for a Kind outside the listed values.
  return "a value";
}
