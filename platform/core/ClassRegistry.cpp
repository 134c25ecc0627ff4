/*
 * Keeps one process-wide list of class tables behind a mutex, matched by name without regard to
 * case. Both the mutex and the list are function-local statics, so they are created on first use.
 */
#include "platform/core/ClassRegistry.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace {
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::vector<const TClassInfo*>& Registry() {
  static std::vector<const TClassInfo*> r;
  return r;
}
}  // namespace

void RegisterClass(const TClassInfo& Class) {
  std::lock_guard<std::mutex> g(Lock());
  for (const TClassInfo*& c : Registry())
    if (SameText(c->Name(), Class.Name())) {
      // A name already present has its entry replaced by the new table, so the last registration
      // wins and the list never holds two entries for one name.
      c = &Class;
      return;
    }
  Registry().push_back(&Class);
}

const TClassInfo* GetClass(std::string_view Name) {
  std::lock_guard<std::mutex> g(Lock());
  for (const TClassInfo* c : Registry())
    if (SameText(c->Name(), Name)) return c;
  return nullptr;
}

const TClassInfo& FindClass(std::string_view Name) {
  const TClassInfo* c = GetClass(Name);
  if (!c) throw EClassNotFound("Class " + std::string(Name) + " not found");
  return *c;
}
