/*
 * Turns a form tree into live components. Each call makes its own TFormReader, which reads the top
 * object into a given or newly created root and then handles each object by applying its
 * properties before creating its children. Every child is created by class name with the root as
 * owner. Property values go through their setters. Component references are kept as fixups and set
 * only after the whole tree exists, and then each component read gets Loaded in load order. Every
 * created component is recorded as it is made, so Guarded can free them all when any step throws.
 * The public functions at the end only choose where the tree comes from and how positions are
 * shown.
 */
#include "platform/core/FormReader.h"

#include "platform/core/BinaryForm.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Collection.h"
#include "platform/core/ColorIdents.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Properties.h"
#include "platform/core/Stream.h"
#include "platform/core/Text.h"
#include "platform/core/TextForm.h"

namespace {

// Finds the binary property of one name among those a class defines.
class TDefinedPropertyFinder : public TFiler {
 public:
  // Name is kept as a view, so the string it refers to must outlive the finder;
  // ReadDefinedProperty passes part of the stored property's name, which does.
  explicit TDefinedPropertyFinder(std::string_view Name) : FName(Name) {}

  void DefineBinaryProperty(std::string_view Name, const std::function<void(TStream&)>& ReadData,
                            const std::function<void(TStream&)>& WriteData, bool HasData) override {
    // Keeps the reader of the first definition whose name matches case-insensitively; later ones
    // with the same name are ignored, and the writer and HasData are never used.
    if (!FReadData && SameText(Name, FName)) FReadData = ReadData;
  }
  const std::function<void(TStream&)>& ReadData() const { return FReadData; }

 private:
  std::string_view FName;
  std::function<void(TStream&)> FReadData;
};

// A component reference waiting for all components to exist.
struct TFixup {
  // Held through an object reference rather than a raw pointer, so ResolveFixups can tell that the
  // object was freed in the meantime.
  TObjectRef<TObject> Instance;
  const TPropInfo* Prop;
  // Points into the form tree, which must therefore stay alive until fixups are resolved; it
  // supplies the referenced name and the position for errors.
  const TFormProperty* Source;
};

class TFormReader {
 public:
  explicit TFormReader(TFormPositionKind Kind) : FKind(Kind) {}

  void ReadInto(const TFormObject& Tree, TComponent& Root) {
    // Checked before any state or name changes, so a class mismatch leaves the root untouched.
    CheckRootClass(Tree, Root);
    FRoot = &Root;
    // The root goes first in the load order so it gets Loaded before its children; it is not put
    // in FCreated, so a failure never frees it.
    FLoadOrder.push_back(&Root);
    Guarded([&] { ReadForm(Tree); });
  }

  TComponent* Create(const TFormObject& Tree, TComponent* Owner) {
    // Runs outside Guarded: if it throws, nothing has been created yet, and once it returns the
    // root is already in FCreated, so a later failure frees it too.
    FRoot = Construct(Tree, Owner);
    FRootCreated = true;
    Guarded([&] { ReadForm(Tree); });
    return FRoot;
  }

 private:
  [[noreturn]] void Fail(long long Position, std::string_view Message) const {
    RaiseFormError(FKind, Position, Message);
  }

  // Runs Action; errors the program raises about values, names or classes
  // become EFilerError at Position.
  template <class F>
  void At(long long Position, F&& Action) {
    try {
      Action();
    } catch (const EFilerError&) {
      throw;
    } catch (const Exception& e) {
      // Other program errors get this position; anything not derived from Exception passes through
      // unchanged.
      Fail(Position, e.what());
    }
  }

  // Runs the reading and, when it fails, undoes what it created.
  template <class F>
  void Guarded(F&& Action) {
    try {
      Action();
    } catch (...) {
      Abandon();
      throw;
    }
  }

  void Abandon() {
    // Last created first: children go before the parents they point to.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete it->Get();
    // An existing root survives, so only its reading flags are cleared; a created root is the
    // first entry of FCreated and so was deleted last, after its children.
    if (!FRootCreated) {
      FRoot->ExcludeState(TComponentStateFlag::csReading);
      FRoot->ExcludeState(TComponentStateFlag::csLoading);
    }
  }

  void CheckRootClass(const TFormObject& Tree, const TComponent& Root) const {
    // Walks from the root's own class up through its bases, comparing names case-insensitively: a
    // form stored for a base class can be read into a derived root, but not the reverse.
    for (const TClassInfo* c = &Root.ClassType(); c; c = c->Parent())
      if (SameText(c->Name(), Tree.ClassName)) return;
    Fail(Tree.Position,
         "the stored form is a " + Tree.ClassName + ", which " + std::string(Root.ClassName()) + " is not");
  }

  // Creates a stored object's component; it counts as created from here on,
  // so that a failure anywhere later frees it.
  TComponent* Construct(const TFormObject& Tree, TComponent* Owner) {
    // Looks the class up by its stored name; an unknown class, or one without a factory, fails at
    // the object's position.
    const TClassInfo* cls = GetClass(Tree.ClassName);
    if (!cls) Fail(Tree.Position, "class " + Tree.ClassName + " not found");
    if (!cls->Factory()) Fail(Tree.Position, "class " + Tree.ClassName + " cannot be created by name");
    TComponent* c = nullptr;
    // Errors from the factory become filer errors at the object's position; if it throws, nothing
    // is recorded.
    At(Tree.Position, [&] { c = cls->Factory()(Owner); });
    // Recorded at once, before any property is read, so a failure anywhere later frees it.
    FCreated.emplace_back(c);
    FLoadOrder.push_back(c);
    return c;
  }

  void ReadForm(const TFormObject& Tree) {
    // The order matters: all objects and properties are read first, references are resolved only
    // once every component exists, and Loaded comes last. Since all of it runs inside Guarded, a
    // throwing Loaded still frees what was created.
    BeginReading(*FRoot, Tree);
    ReadBody(*FRoot, Tree);
    ResolveFixups();
    for (TComponent* c : FLoadOrder) c->Loaded();
  }

  void BeginReading(TComponent& C, const TFormObject& Tree) {
    // The flags are set before the name, so SetName and everything after it already see the
    // component as loading.
    C.IncludeState(TComponentStateFlag::csLoading);
    C.IncludeState(TComponentStateFlag::csReading);
    // An empty stored name leaves the component unnamed; an invalid or duplicate name fails at the
    // object's position.
    if (!Tree.Name.empty()) At(Tree.Position, [&] { C.SetName(Tree.Name); });
  }

  void ReadBody(TComponent& C, const TFormObject& Tree) {
    // When reading fails, csReading stays set on this component; Abandon clears it only for an
    // existing root.
    ReadProperties(C, Tree.Properties);
    for (const TFormObject& child : Tree.Children) ReadChild(child, C);
    C.ExcludeState(TComponentStateFlag::csReading);
  }

  void ReadChild(const TFormObject& Tree, TComponent& Parent) {
    // Every child is owned by the root, whatever object it is stored inside, which lets
    // FindReferenced reach any of them through the root.
    TComponent* c = Construct(Tree, FRoot);
    BeginReading(*c, Tree);
    // The parent is the object the child is stored in; it is set after naming but before the
    // child's properties are read.
    At(Tree.Position, [&] { c->SetParentComponent(&Parent); });
    ReadBody(*c, Tree);
  }

  void ReadProperties(TObject& Instance, const std::vector<TFormProperty>& Props) {
    // Each property runs under its own position, so an error names that property's line or offset.
    for (const TFormProperty& p : Props) At(p.Position, [&] { ReadProperty(Instance, p); });
  }

  // Follows a dotted name through sub-objects to the property it names.
  void ReadProperty(TObject& Instance, const TFormProperty& P) {
    TObject* target = &Instance;
    std::string_view name = P.Name;
    // For "Font.Name" the loop moves target to the Font sub-object and leaves name as "Name"; a
    // name without a dot skips the loop.
    for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.')) {
      target = SubObject(*target, name.substr(0, dot), P);
      name.remove_prefix(dot + 1);
    }
    // A published property wins over a defined binary property of the same name; reading fails
    // only when neither exists.
    if (const TPropInfo* prop = target->ClassType().FindProperty(name)) return ApplyProperty(*target, *prop, P);
    if (ReadDefinedProperty(*target, name, P)) return;
    NoSuchProperty(*target, name, P);
  }

  [[noreturn]] void NoSuchProperty(const TObject& Target, std::string_view Name, const TFormProperty& P) const {
    Fail(P.Position, std::string(Target.ClassName()) + " has no property '" + std::string(Name) + "'");
  }

  TObject* SubObject(TObject& Target, std::string_view Name, const TFormProperty& P) const {
    const TPropInfo* prop = Target.ClassType().FindProperty(Name);
    if (!prop) NoSuchProperty(Target, Name, P);
    std::string where = "property " + std::string(Name) + " of " + std::string(Target.ClassName());
    // Each dotted step must be an object-kind property that holds an object at read time.
    if (prop->Kind != TPropertyKind::Object) Fail(P.Position, where + " is not an object");
    TObject* sub = prop->Get(Target).AsObject();
    if (!sub) Fail(P.Position, where + " has no object");
    return sub;
  }

  bool ReadDefinedProperty(TObject& Target, std::string_view Name, const TFormProperty& P) const {
    auto* persistent = dynamic_cast<TPersistent*>(&Target);
    // Only TPersistent descendants can define binary properties; for anything else the caller
    // falls back to the no-such-property error.
    if (!persistent) return false;
    TDefinedPropertyFinder finder(Name);
    // The object lists all its defined properties, and the finder keeps only the reader that
    // matches Name.
    persistent->DefineProperties(finder);
    if (!finder.ReadData()) return false;
    if (P.Value.Kind != TFormValue::TKind::Binary) Mismatch(P, "binary data");
    TMemoryStream data(P.Value.Bytes);
    finder.ReadData()(data);
    return true;
  }

  [[noreturn]] void Mismatch(const TFormProperty& P, std::string_view Expected) const {
    Fail(P.Position,
         "property " + P.Name + " expects " + std::string(Expected) + ", found " + DescribeFormValue(P.Value));
  }

  void ApplyProperty(TObject& Target, const TPropInfo& Prop, const TFormProperty& P) {
    switch (Prop.Kind) {
      // Object-kind properties named directly can only take a collection; other sub-objects are
      // set through dotted names, as the mismatch message in ReadCollection says.
      case TPropertyKind::Object:
        return ReadCollection(Target, Prop, P);
      case TPropertyKind::Component:
        return ReadReference(Target, Prop, P);
      case TPropertyKind::Event:
        return BindEvent(Target, Prop, P);
      default:
        // Every other kind is converted by SimpleValue and applied through the property's setter.
        SetPropValue(Target, Prop, SimpleValue(Prop, P));
    }
  }

  // The value of an integer, float, Boolean, string, enumeration, set or
  // colour property; each accepts only the stored kinds that spell it.
  TValue SimpleValue(const TPropInfo& Prop, const TFormProperty& P) const {
    const TFormValue& v = P.Value;
    using K = TFormValue::TKind;
    switch (Prop.Kind) {
      case TPropertyKind::Integer:
      case TPropertyKind::Int64:
        if (v.Kind == K::Integer) return TValue(v.Int);
        break;
      case TPropertyKind::Float:
        if (v.Kind == K::Float) return TValue(v.Real);
        // A float property also accepts a stored integer.
        if (v.Kind == K::Integer) return TValue(v.Int);
        break;
      case TPropertyKind::Boolean:
        // True and False are matched case-insensitively; any other identifier is a mismatch.
        if (v.Kind == K::Ident && SameText(v.Text, "True")) return TValue(true);
        if (v.Kind == K::Ident && SameText(v.Text, "False")) return TValue(false);
        break;
      case TPropertyKind::String:
        if (v.Kind == K::String) return TValue(v.Text);
        break;
      case TPropertyKind::Enumeration:
        // The identifier is passed on as text; whether it names a member is left to SetPropValue.
        if (v.Kind == K::Ident) return TValue(v.Text);
        break;
      case TPropertyKind::Set:
        if (v.Kind == K::Set) return SetBits(Prop, P);
        break;
      case TPropertyKind::Color:
        if (v.Kind == K::Ident) return ColorFromName(Prop, P);
        // A colour may be stored either as a name or as a plain integer.
        if (v.Kind == K::Integer) return TValue(v.Int);
        break;
      default:
        break;
    }
    // Reached for every pairing of property kind and stored kind not accepted above; Mismatch
    // raises, so nothing is returned.
    Mismatch(P, KindName(Prop.Kind));
  }

  TValue SetBits(const TPropInfo& Prop, const TFormProperty& P) const {
    uint64_t bits = 0;
    for (const std::string& member : P.Value.Names) {
      // Each member maps to its ordinal in the set's enumeration, which must fit in 64 bits. For
      // TComponentStateFlag, csLoading and csDesigning give ordinals 0 and 4, so bits becomes 1 |
      // 16 = 17.
      int ordinal = Prop.Enum->IndexOf(member);
      if (ordinal < 0 || ordinal >= 64)
        Fail(P.Position, "'" + member + "' is not a member of " + std::string(Prop.Enum->TypeName()) + " (property " +
                             P.Name + ")");
      // A repeated member sets the same bit again, and an empty set yields 0.
      bits |= uint64_t{1} << ordinal;
    }
    return TValue(static_cast<int64_t>(bits));
  }

  TValue ColorFromName(const TPropInfo& Prop, const TFormProperty& P) const {
    int32_t color = 0;
    // IdentToColor reports whether the name is known and writes its value into color.
    if (!IdentToColor(P.Value.Text, color))
      Fail(P.Position, "'" + P.Value.Text + "' is not a colour name (property " + P.Name + ")");
    return TValue(color);
  }

  void ReadCollection(TObject& Target, const TPropInfo& Prop, const TFormProperty& P) {
    auto* collection = dynamic_cast<TCollection*>(Prop.Get(Target).AsObject());
    // The property's current object must be a TCollection.
    if (!collection) Mismatch(P, "its own properties (" + P.Name + ".Name = ...)");
    if (P.Value.Kind != TFormValue::TKind::Collection) Mismatch(P, "a collection");
    // Clearing first makes the stored items replace any existing ones; it also frees items that
    // earlier fixups may point at, which ResolveFixups allows for.
    collection->Clear();
    // Each item comes from a fresh Add and is read through ReadProperties, so dotted names and
    // deferred references also work inside items.
    for (const TFormItem& item : P.Value.Items) ReadProperties(*collection->Add(), item.Properties);
  }

  void ReadReference(TObject& Target, const TPropInfo& Prop, const TFormProperty& P) {
    // nil is applied at once, because it needs no component to exist.
    if (P.Value.Kind == TFormValue::TKind::Nil)
      return SetPropValue(Target, Prop, TValue(static_cast<TObject*>(nullptr)));
    if (P.Value.Kind != TFormValue::TKind::Ident) Mismatch(P, KindName(Prop.Kind));
    // A named reference is only recorded here, since its target may be stored later in the form.
    FFixups.push_back({TObjectRef<TObject>(&Target), &Prop, &P});
  }

  void BindEvent(TObject& Target, const TPropInfo& Prop, const TFormProperty& P) {
    if (P.Value.Kind == TFormValue::TKind::Nil) return SetPropValue(Target, Prop, TValue(TMethodValue{}));
    if (P.Value.Kind != TFormValue::TKind::Ident) Mismatch(P, KindName(Prop.Kind));
    // Handlers are looked up among the published methods of the root's class and bound to the
    // root, whichever object raises the event.
    const TMethodInfo* method = FRoot->ClassType().FindMethod(P.Value.Text);
    if (!method)
      Fail(P.Position, std::string(FRoot->ClassName()) + " has no method '" + P.Value.Text + "' for event " + P.Name);
    // The method's name is passed along with the bound code, so the event keeps the handler name
    // for writing.
    SetPropValue(Target, Prop, TValue(TMethodValue{method->Name, method->Bind(*FRoot)}));
  }

  // References may name components stored after the one that refers to them,
  // so they are set once everything exists. All names are checked before
  // any is set.
  void ResolveFixups() {
    // First pass: every referenced name is looked up, so an unknown name fails before any
    // reference has been set.
    std::vector<TComponent*> targets;
    for (const TFixup& f : FFixups) targets.push_back(FindReferenced(*f.Source));
    for (size_t i = 0; i < FFixups.size(); ++i) {
      const TFixup& f = FFixups[i];
      // The object may be gone: a collection read twice frees its first items.
      if (TObject* instance = f.Instance.Get())
        At(f.Source->Position, [&] { SetPropValue(*instance, *f.Prop, TValue(static_cast<TObject*>(targets[i]))); });
    }
  }

  TComponent* FindReferenced(const TFormProperty& P) const {
    const std::string& name = P.Value.Text;
    // The root's own name is checked first, case-insensitively, then the components it owns;
    // because ReadChild makes the root the owner of every child, this covers all components the
    // form created.
    if (SameText(name, FRoot->Name())) return FRoot;
    if (TComponent* c = FRoot->FindComponent(name)) return c;
    Fail(P.Position, "component '" + name + "' not found (property " + P.Name + ")");
  }

  TFormPositionKind FKind;
  TComponent* FRoot = nullptr;
  bool FRootCreated = false;
  std::vector<TObjectRef<TComponent>> FCreated;  // to free on failure
  std::vector<TComponent*> FLoadOrder;           // to call Loaded on success
  std::vector<TFixup> FFixups;
};

}  // namespace

void ReadComponentFromTree(const TFormObject& Tree, TComponent* Root, TFormPositionKind Positions) {
  // A null root fails at position 0 with no Line/Offset prefix, because this error is thrown
  // directly rather than through RaiseFormError.
  if (!Root) throw EFilerError("no component to read into", 0);
  // Each call gets a fresh reader, so the lists of created components and fixups never carry over
  // between reads.
  TFormReader(Positions).ReadInto(Tree, *Root);
}

TComponent* CreateComponentFromTree(const TFormObject& Tree, TComponent* Owner, TFormPositionKind Positions) {
  return TFormReader(Positions).Create(Tree, Owner);
}

void ReadComponentFromText(std::string_view Text, TComponent* Root) {
  // Text forms report positions as line numbers.
  ReadComponentFromTree(ParseTextForm(Text), Root, TFormPositionKind::Line);
}

TComponent* CreateComponentFromText(std::string_view Text, TComponent* Owner) {
  return CreateComponentFromTree(ParseTextForm(Text), Owner, TFormPositionKind::Line);
}

void ReadComponent(TStream& Stream, TComponent* Root) {
  // Binary streams report byte offsets.
  ReadComponentFromTree(ReadBinaryForm(Stream), Root, TFormPositionKind::Offset);
}

TComponent* CreateComponentFromStream(TStream& Stream, TComponent* Owner) {
  return CreateComponentFromTree(ReadBinaryForm(Stream), Owner, TFormPositionKind::Offset);
}
