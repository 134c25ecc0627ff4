#pragma once
// The class registry: class name -> class table, so that stored forms can
// create components by class name.

#include <string_view>

class TClassInfo;

// Registers a class (and thereby its factory). Registering again is harmless.
void RegisterClass(const TClassInfo& Class);
template <class... C>
void RegisterClasses() {
  (RegisterClass(C::StaticClass()), ...);
}
// The registered class of that name (case-insensitive), or nullptr.
const TClassInfo* GetClass(std::string_view Name);
// Like GetClass, but raises EClassNotFound for an unknown name.
const TClassInfo& FindClass(std::string_view Name);
