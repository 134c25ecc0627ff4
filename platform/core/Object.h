#pragma once
// TObject: the root of every class that has run-time class information
// (published properties, creation by class name, liveness checks).

#include <memory>
#include <string_view>

#include "platform/core/ClassInfo.h"

// Put at the top of every class body that derives from TObject. It declares
// the class's table (defined in its .cpp with TClassBuilder) and leaves the
// access at public.
#define DECLARE_CLASS(Class, Base)                                          \
 public:                                                                    \
  using inherited = Base;                                                   \
  static const TClassInfo& StaticClass();                                   \
  const TClassInfo& ClassType() const override { return StaticClass(); }

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  std::string_view ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const TClassInfo& Class) const { return ClassType().InheritsFrom(Class); }

  // A token that expires when this object is destroyed. Callers that run
  // code which may destroy the object (event handlers, animation steps)
  // keep one and check it afterwards. Main thread only.
  std::weak_ptr<const void> LifeToken() const {
    if (!FLife) FLife = std::make_shared<const char>(0);
    return FLife;
  }

 private:
  mutable std::shared_ptr<const char> FLife;
};

// A non-owning reference that reads as null once its object is destroyed.
template <class T>
class TObjectRef {
 public:
  TObjectRef() = default;
  TObjectRef(T* Object) : FObject(Object) {
    if (Object) FToken = Object->LifeToken();
  }
  T* Get() const { return FObject && !FToken.expired() ? FObject : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when it was given an object that has since been destroyed.
  bool Expired() const { return FObject && FToken.expired(); }

 private:
  T* FObject = nullptr;
  std::weak_ptr<const void> FToken;
};

// The interface I of an object, or nullptr when the object does not support it.
template <class I>
I* Supports(TObject* Object) {
  return dynamic_cast<I*>(Object);
}
template <class I>
const I* Supports(const TObject* Object) {
  return dynamic_cast<const I*>(Object);
}
