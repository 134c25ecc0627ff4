/*
 * Builds a TClassInfo for C from a chain of calls. Each property declaration appends a TPropInfo
 * whose Get and Set lambdas cast the TObject back to C, call the given getter or setter, and
 * convert between the C++ type and TValue. Method appends TMethodInfo entries that bind a method
 * to a live object. Build passes the name, the parent found through C::inherited, both lists and a
 * factory to TClassInfo, moving the lists out. NotStored applies to whichever property was
 * declared last.
 */
#pragma once
// TClassBuilder: declares a class's published properties and methods.
//
//   const TClassInfo& FXPadding::StaticClass() {
//     static const TClassInfo info = TClassBuilder<FXPadding>("FXPadding")
//         .Integer("Left", &FXPadding::Left, &FXPadding::SetLeft, 0)
//         .Event("OnChange", &FXPadding::OnChange)
//         .Build();
//     return info;
//   }
//
// Getters are anything callable with a const reference to the class,
// setters anything callable with a reference and the value (nullptr for a
// read-only property). The last argument, when given, is the stream default.

#include <concepts>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/core/ClassInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"

template <class C>
class TClassBuilder {
 public:
  // FName keeps only the view, so the name passed in must outlive the builder until Build.
  explicit TClassBuilder(std::string_view Name) : FName(Name) {
    // Every class but TObject needs an inherited alias naming its base, and that base's class info
    // becomes the parent.
    if constexpr (!std::is_same_v<C, TObject>) FParent = &C::inherited::StaticClass();
  }

  template <class G, class S>
  TClassBuilder& Integer(std::string_view Name, G Get, S Set, std::optional<int32_t> Default = std::nullopt) {
    // Simple casts the getter's result to the stored type, so a getter that returns short still
    // yields an int32_t TValue.
    return Simple<int32_t>(Name, TPropertyKind::Integer, Get, Set, Default);
  }
  template <class G, class S>
  TClassBuilder& Int64(std::string_view Name, G Get, S Set, std::optional<int64_t> Default = std::nullopt) {
    return Simple<int64_t>(Name, TPropertyKind::Int64, Get, Set, Default);
  }
  template <class G, class S>
  TClassBuilder& Float(std::string_view Name, G Get, S Set, std::optional<double> Default = std::nullopt) {
    return Simple<double>(Name, TPropertyKind::Float, Get, Set, Default);
  }
  template <class G, class S>
  TClassBuilder& Boolean(std::string_view Name, G Get, S Set, std::optional<bool> Default = std::nullopt) {
    return Simple<bool>(Name, TPropertyKind::Boolean, Get, Set, Default);
  }
  template <class G, class S>
  // The default is taken as a view: an optional string built in the
  // caller's frame sets off a false "maybe uninitialized" in optimised
  // builds of some compilers.
  TClassBuilder& String(std::string_view Name, G Get, S Set, std::optional<std::string_view> Default = std::nullopt) {
    // Copied into an owned string because Simple takes the default as an optional of the stored
    // type.
    std::optional<std::string> stored;
    if (Default) stored.emplace(*Default);
    return Simple<std::string>(Name, TPropertyKind::String, Get, Set, stored);
  }
  template <class G, class S>
  TClassBuilder& Color(std::string_view Name, G Get, S Set, std::optional<int32_t> Default = std::nullopt) {
    return Simple<int32_t>(Name, TPropertyKind::Color, Get, Set, Default);
  }

  template <PublishedEnum E, class G, class S>
  TClassBuilder& Enum(std::string_view Name, G Get, S Set, std::optional<E> Default = std::nullopt) {
    TPropInfo& p = Add(Name, TPropertyKind::Enumeration);
    p.Enum = &EnumInfo<E>();
    // Enumerations travel as their int32_t value; the setter casts that value back to E, so 2 read
    // from a value becomes E(2).
    p.Get = [Get](const TObject& o) {
      return TValue(static_cast<int32_t>(std::invoke(Get, static_cast<const C&>(o))));
    };
    // A setter of type nullptr_t leaves Set empty, which makes the property read-only; every
    // declaration below uses the same test.
    if constexpr (!std::is_null_pointer_v<S>)
      p.Set = [Set](TObject& o, const TValue& v) {
        std::invoke(Set, static_cast<C&>(o), static_cast<E>(v.AsInt32()));
      };
    if (Default) p.Default = TValue(static_cast<int32_t>(*Default));
    return *this;
  }

  template <PublishedEnum E, class G, class S>
  TClassBuilder& Set(std::string_view Name, G Get, S Set, std::optional<TSet<E>> Default = std::nullopt) {
    TPropInfo& p = Add(Name, TPropertyKind::Set);
    p.Enum = &EnumInfo<E>();
    p.Get = [Get](const TObject& o) {
      TSet<E> s = std::invoke(Get, static_cast<const C&>(o));
      // Sets travel as their bit mask widened to int64_t and come back through FromBits.
      return TValue(static_cast<int64_t>(s.Bits()));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.Set = [Set](TObject& o, const TValue& v) {
        std::invoke(Set, static_cast<C&>(o), TSet<E>::FromBits(static_cast<uint64_t>(v.AsInt64())));
      };
    if (Default) p.Default = TValue(static_cast<int64_t>(Default->Bits()));
    return *this;
  }

  // An owned sub-object (T* returned by the getter). Its setter, when there
  // is one, normally copies the given object's values (Assign).
  template <class G, class S>
  TClassBuilder& Object(std::string_view Name, G Get, S Set) {
    return ObjectLike(Name, TPropertyKind::Object, Get, Set);
  }
  // A reference to another component, stored by its name.
  template <class G, class S>
  TClassBuilder& Component(std::string_view Name, G Get, S Set) {
    return ObjectLike(Name, TPropertyKind::Component, Get, Set);
  }

  template <class Sig>
  TClassBuilder& Event(std::string_view Name, TEvent<Sig> C::*Member) {
    using Fn = std::function<Sig>;
    TPropInfo& p = Add(Name, TPropertyKind::Event);
    p.EventType = &typeid(Fn);
    p.Get = [Member](const TObject& o) {
      const TEvent<Sig>& e = static_cast<const C&>(o).*Member;
      // The handler name is taken even when no handler is assigned; Code is filled in only when
      // the event holds a handler.
      TMethodValue m{e.HandlerName(), {}};
      if (e) m.Code = e.Code();
      return TValue(std::move(m));
    };
    p.Set = [Member](TObject& o, const TValue& v) {
      const TMethodValue& m = v.AsMethod();
      TEvent<Sig>& e = static_cast<C&>(o).*Member;
      // An unassigned method value clears the event. An assigned one must hold exactly
      // std::function<Sig>, the type recorded in EventType, or std::any_cast throws
      // std::bad_any_cast.
      if (m.Assigned())
        e.Bind(m.Name, std::any_cast<const Fn&>(m.Code));
      else
        e = nullptr;
    };
    return *this;
  }

  // An event whose writes go through a setter (for classes that must react
  // to a handler being assigned).
  template <class Sig, class S>
  TClassBuilder& Event(std::string_view Name, const TEvent<Sig>& (C::*Get)() const, S Set) {
    using Fn = std::function<Sig>;
    TPropInfo& p = Add(Name, TPropertyKind::Event);
    p.EventType = &typeid(Fn);
    p.Get = [Get](const TObject& o) {
      const TEvent<Sig>& e = (static_cast<const C&>(o).*Get)();
      TMethodValue m{e.HandlerName(), {}};
      if (e) m.Code = e.Code();
      return TValue(std::move(m));
    };
    p.Set = [Set](TObject& o, const TValue& v) {
      const TMethodValue& m = v.AsMethod();
      // The setter gets a whole new event, empty when the value is unassigned, so the class sees
      // each assignment through a single call.
      TEvent<Sig> e;
      if (m.Assigned()) e.Bind(m.Name, std::any_cast<const Fn&>(m.Code));
      std::invoke(Set, static_cast<C&>(o), std::move(e));
    };
    return *this;
  }

  // A method that stored forms may name as an event handler.
  template <class R, class... A>
  TClassBuilder& Method(std::string_view Name, R (C::*Fn)(A...)) {
    using F = std::function<R(A...)>;
    TMethodInfo m;
    m.Name = std::string(Name);
    m.Type = &typeid(F);
    m.Bind = [Fn](TObject& o) -> std::any {
      C* self = &static_cast<C&>(o);
      // The bound function keeps a raw pointer to the object, so it may be called only while that
      // object lives.
      return F([self, Fn](A... args) -> R { return (self->*Fn)(std::forward<A>(args)...); });
    };
    FMethods.push_back(std::move(m));
    return *this;
  }

  // The last declared property is published but never stored in forms.
  TClassBuilder& NotStored() {
    // Must come right after a property declaration, since back() needs at least one property in
    // the list.
    FProps.back().Stored = false;
    return *this;
  }

  // Moves the lists out, leaving the builder's own lists moved-from, so call this once per
  // builder.
  TClassInfo Build() { return TClassInfo(FName, FParent, std::move(FProps), std::move(FMethods), Factory()); }

 private:
  // The returned reference points into FProps, and the next push_back can invalidate it, so each
  // caller finishes with it before declaring another property.
  TPropInfo& Add(std::string_view Name, TPropertyKind Kind) {
    TPropInfo p;
    p.Name = std::string(Name);
    p.Kind = Kind;
    FProps.push_back(std::move(p));
    return FProps.back();
  }

  template <class T, class G, class S>
  TClassBuilder& Simple(std::string_view Name, TPropertyKind Kind, G Get, S Set, const std::optional<T>& Default) {
    TPropInfo& p = Add(Name, Kind);
    p.Get = [Get](const TObject& o) { return TValue(static_cast<T>(std::invoke(Get, static_cast<const C&>(o)))); };
    if constexpr (!std::is_null_pointer_v<S>)
      p.Set = [Set](TObject& o, const TValue& v) { std::invoke(Set, static_cast<C&>(o), Canonical<T>(v)); };
    if (Default) p.Default = TValue(*Default);
    return *this;
  }

  template <class T>
  static T Canonical(const TValue& v) {
    // Any T not listed falls through to AsString, and only std::string reaches this branch.
    if constexpr (std::is_same_v<T, int32_t>) return v.AsInt32();
    else if constexpr (std::is_same_v<T, int64_t>) return v.AsInt64();
    else if constexpr (std::is_same_v<T, double>) return v.AsDouble();
    else if constexpr (std::is_same_v<T, bool>) return v.AsBool();
    else return v.AsString();
  }

  template <class G, class S>
  TClassBuilder& ObjectLike(std::string_view Name, TPropertyKind Kind, G Get, S Set) {
    using Ptr = std::invoke_result_t<G, const C&>;
    using T = std::remove_cv_t<std::remove_pointer_t<Ptr>>;
    TPropInfo& p = Add(Name, Kind);
    // Stores the StaticClass function itself, not its result.
    p.ObjectClass = &T::StaticClass;
    p.Get = [Get](const TObject& o) {
      // The const_cast is needed because a getter called on a const C may return a pointer to
      // const.
      return TValue(static_cast<TObject*>(const_cast<T*>(std::invoke(Get, static_cast<const C&>(o)))));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.Set = [Set](TObject& o, const TValue& v) {
        // The static_cast assumes the value holds a T or null.
        std::invoke(Set, static_cast<C&>(o), static_cast<T*>(v.AsObject()));
      };
    return *this;
  }

  static TComponentFactory Factory() {
    // Only concrete TComponent descendants that can be constructed from an owner pointer get a
    // factory; for every other class it is nullptr.
    if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                  std::is_constructible_v<C, TComponent*>)
      return [](TComponent* Owner) -> TComponent* { return new C(Owner); };
    else
      return nullptr;
  }

  std::string_view FName;
  // Stays null only for TObject itself.
  const TClassInfo* FParent = nullptr;
  std::vector<TPropInfo> FProps;
  std::vector<TMethodInfo> FMethods;
};
