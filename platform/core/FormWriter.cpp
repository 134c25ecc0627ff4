#include "platform/core/FormWriter.h"

#include <optional>

#include "platform/core/BinaryForm.h"
#include "platform/core/Collection.h"
#include "platform/core/ColorIdents.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/core/TextForm.h"

namespace {

// Collects the binary properties a class defines, with the path prefix of
// the object they belong to.
class TDefinedPropertyWriter : public TFiler {
 public:
  TDefinedPropertyWriter(const std::string& Prefix, std::vector<TFormProperty>& Out) : FPrefix(Prefix), FOut(Out) {}

  void DefineBinaryProperty(std::string_view Name, const std::function<void(TStream&)>& ReadData,
                            const std::function<void(TStream&)>& WriteData, bool HasData) override {
    if (!HasData) return;
    TMemoryStream data;
    WriteData(data);
    FOut.push_back({FPrefix + std::string(Name), TFormValue::Binary(data.Bytes()), 0});
  }

 private:
  const std::string& FPrefix;
  std::vector<TFormProperty>& FOut;
};

// Marks a component as being written for as long as it is.
class TWritingState {
 public:
  explicit TWritingState(TComponent& C) : FComponent(C) { FComponent.IncludeState(TComponentStateFlag::csWriting); }
  ~TWritingState() { FComponent.ExcludeState(TComponentStateFlag::csWriting); }
  TWritingState(const TWritingState&) = delete;
  TWritingState& operator=(const TWritingState&) = delete;

 private:
  TComponent& FComponent;
};

class TFormWriter {
 public:
  explicit TFormWriter(TComponent* Root) : FRoot(Root) {}

  TFormObject WriteComponent(TComponent& Instance) {
    TWritingState writing(Instance);
    TFormObject obj;
    obj.ClassName = std::string(Instance.ClassName());
    obj.Name = Instance.Name();
    WriteProperties(Instance, "", obj.Properties);
    Instance.GetChildren([&](TComponent* child) { obj.Children.push_back(WriteComponent(*child)); }, FRoot);
    return obj;
  }

 private:
  void WriteProperties(TObject& Instance, const std::string& Prefix, std::vector<TFormProperty>& Out) {
    for (const TPropInfo* p : Instance.ClassType().Properties()) {
      if (!p->Stored) continue;
      if (p->Kind == TPropertyKind::Object)
        WriteSubObject(p->Get(Instance).AsObject(), Prefix + p->Name, Out);
      else if (std::optional<TFormValue> v = StoredValue(Instance, *p))
        Out.push_back({Prefix + p->Name, std::move(*v), 0});
    }
    if (auto* persistent = dynamic_cast<TPersistent*>(&Instance)) {
      TDefinedPropertyWriter filer(Prefix, Out);
      persistent->DefineProperties(filer);
    }
  }

  // A sub-object's properties go under its dotted path; a collection is one
  // value. Either writes nothing when it has nothing to store.
  void WriteSubObject(TObject* Object, const std::string& Path, std::vector<TFormProperty>& Out) {
    if (!Object) return;
    if (auto* collection = dynamic_cast<TCollection*>(Object)) {
      if (collection->Count() > 0) Out.push_back({Path, CollectionValue(*collection), 0});
      return;
    }
    WriteProperties(*Object, Path + ".", Out);
  }

  TFormValue CollectionValue(TCollection& Collection) {
    std::vector<TFormItem> items(static_cast<size_t>(Collection.Count()));
    for (int i = 0; i < Collection.Count(); ++i)
      WriteProperties(*Collection.Items(i), "", items[static_cast<size_t>(i)].Properties);
    return TFormValue::Collection(std::move(items));
  }

  // The value to store for a property that is not a sub-object, or nothing
  // when the property is left out.
  std::optional<TFormValue> StoredValue(const TObject& Instance, const TPropInfo& Prop) {
    if (Prop.ReadOnly()) return std::nullopt;
    TValue v = Prop.Get(Instance);
    if (Prop.Default && v == *Prop.Default) return std::nullopt;
    bool noDefault = !Prop.Default;
    switch (Prop.Kind) {
      case TPropertyKind::Integer:
      case TPropertyKind::Int64:
        return TFormValue::Integer(v.AsInt64());
      case TPropertyKind::Float:
        if (noDefault && v.AsDouble() == 0.0) return std::nullopt;
        return TFormValue::Float(v.AsDouble());
      case TPropertyKind::Boolean:
        return TFormValue::Ident(v.AsBool() ? "True" : "False");
      case TPropertyKind::String:
        if (noDefault && v.AsString().empty()) return std::nullopt;
        return TFormValue::String(v.AsString());
      case TPropertyKind::Enumeration:
        return TFormValue::Ident(std::string(Prop.Enum->NameOf(v.AsInt32())));
      case TPropertyKind::Set:
        return SetValue(*Prop.Enum, static_cast<uint64_t>(v.AsInt64()));
      case TPropertyKind::Color:
        return ColorValue(v.AsInt32());
      case TPropertyKind::Event:
        return EventValue(v.AsMethod());
      case TPropertyKind::Component:
        return ReferenceValue(v.AsObject());
      case TPropertyKind::Object:
        break;
    }
    return std::nullopt;
  }

  static TFormValue SetValue(const TEnumInfo& Enum, uint64_t Bits) {
    std::vector<std::string> names;
    for (int i = 0; i < Enum.Count() && i < 64; ++i)
      if (Bits & (uint64_t{1} << i)) names.emplace_back(Enum.NameOf(i));
    return TFormValue::Set(std::move(names));
  }

  static TFormValue ColorValue(int32_t Color) {
    std::string name;
    if (ColorToIdent(Color, name)) return TFormValue::Ident(name);
    // Colours are bit patterns (system colours have the high byte set), so
    // they are stored unsigned.
    return TFormValue::Integer(static_cast<uint32_t>(Color));
  }

  static std::optional<TFormValue> EventValue(const TMethodValue& Handler) {
    // A handler assigned in code has no name a reader could bind again.
    if (!Handler.Assigned() || Handler.Name.empty()) return std::nullopt;
    return TFormValue::Ident(Handler.Name);
  }

  std::optional<TFormValue> ReferenceValue(TObject* Target) const {
    auto* c = dynamic_cast<TComponent*>(Target);
    if (!c || c->Name().empty()) return std::nullopt;
    // A reader resolves names among the root and what it owns; anything else
    // could not be found again.
    if (c != FRoot && c->Owner() != FRoot) return std::nullopt;
    return TFormValue::Ident(c->Name());
  }

  TComponent* FRoot;
};

}  // namespace

TFormObject WriteComponentToTree(TComponent* Root) {
  if (!Root) throw EFilerError("no component to write", 0);
  return TFormWriter(Root).WriteComponent(*Root);
}

std::string WriteComponentToText(TComponent* Root) { return PrintTextForm(WriteComponentToTree(Root)); }

void WriteComponent(TStream& Stream, TComponent* Root) { WriteBinaryForm(Stream, WriteComponentToTree(Root)); }
