/*
 * Keeps the registered colour-name tables behind one mutex. Both lookups scan every table
 * linearly, in registration order.
 */
#include "platform/core/ColorIdents.h"

#include <mutex>
#include <vector>

#include "platform/core/Text.h"

namespace {
struct TTable {
  const TIdentMapEntry* Map;
  size_t Count;
};
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::vector<TTable>& Tables() {
  static std::vector<TTable> t;
  return t;
}
}  // namespace

void RegisterColorIdents(const TIdentMapEntry* Map, size_t Count) {
  std::lock_guard<std::mutex> g(Lock());
  // Only the pointer and count are stored; the entries themselves are never copied.
  Tables().push_back({Map, Count});
}

bool ColorToIdent(int32_t Color, std::string& Ident) {
  std::lock_guard<std::mutex> g(Lock());
  for (const TTable& t : Tables())
    for (size_t i = 0; i < t.Count; ++i)
      if (t.Map[i].Value == Color) {
        Ident = t.Map[i].Name;
        return true;
      }
  return false;
}

bool IdentToColor(std::string_view Ident, int32_t& Color) {
  std::lock_guard<std::mutex> g(Lock());
  for (const TTable& t : Tables())
    for (size_t i = 0; i < t.Count; ++i)
      if (SameText(t.Map[i].Name, Ident)) {
        Color = t.Map[i].Value;
        return true;
      }
  return false;
}
