/*
 * Builds and queries the run-time class tables. The constructor merges the base's already sorted
 * property list with the class's own properties and sorts the result without regard to case, so
 * FindProperty can binary-search it. InheritsFrom and FindMethod instead walk the FParent chain,
 * so a method is found in the nearest class first.
 */
#include "platform/core/ClassInfo.h"

#include <algorithm>

#include "platform/core/Text.h"

// Returns the noun with its article so it can be dropped straight into an error sentence; the
// return after the switch covers a value outside the listed enumerators.
const char* KindName(TPropertyKind Kind) {
  switch (Kind) {
    case TPropertyKind::Integer: return "an integer";
    case TPropertyKind::Int64: return "a 64-bit integer";
    case TPropertyKind::Float: return "a floating-point number";
    case TPropertyKind::Boolean: return "a Boolean";
    case TPropertyKind::String: return "a string";
    case TPropertyKind::Enumeration: return "an enumeration member";
    case TPropertyKind::Set: return "a set";
    case TPropertyKind::Color: return "a colour";
    case TPropertyKind::Object: return "an object";
    case TPropertyKind::Component: return "a component reference";
    case TPropertyKind::Event: return "an event handler";
  }
  return "a value";
}

TClassInfo::TClassInfo(std::string_view Name, const TClassInfo* Parent, std::vector<TPropInfo> Props,
                       std::vector<TMethodInfo> Methods, TComponentFactory Factory)
    : FName(Name), FParent(Parent), FOwnProps(std::move(Props)), FMethods(std::move(Methods)), FFactory(Factory) {
  // The sorted list points into FOwnProps and into the base's list; both live
  // as long as the program (class tables are function-local statics) and a
  // move of this object keeps the vectors' storage.
  if (FParent) {
    // An inherited property is kept unless an own property has the same name ignoring case. The
    // base's list already holds its own ancestors' entries, so one pass covers the whole chain.
    for (const TPropInfo* p : FParent->Properties()) {
      bool redeclared = std::any_of(FOwnProps.begin(), FOwnProps.end(),
                                    [&](const TPropInfo& own) { return SameText(own.Name, p->Name); });
      if (!redeclared) FSorted.push_back(p);
    }
  }
  for (const TPropInfo& p : FOwnProps) FSorted.push_back(&p);
  std::stable_sort(FSorted.begin(), FSorted.end(), [](const TPropInfo* a, const TPropInfo* b) {
    int c = CompareText(a->Name, b->Name);
    // Names equal apart from case are ordered by plain byte comparison; for example "Top" sorts
    // before "top" because 'T' is less than 't'.
    return c != 0 ? c < 0 : a->Name < b->Name;
  });
}

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == &Other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view Name) const {
  // Binary search over the case-insensitively sorted list.
  auto it = std::lower_bound(FSorted.begin(), FSorted.end(), Name,
                             [](const TPropInfo* p, std::string_view n) { return CompareText(p->Name, n) < 0; });
  // lower_bound yields the first entry not less than Name ignoring case. SameText rejects an entry
  // that merely follows where Name would sit, so a miss gives nullptr.
  if (it != FSorted.end() && SameText((*it)->Name, Name)) return *it;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const TMethodInfo& m : c->FMethods)
      if (SameText(m.Name, Name)) return &m;
  return nullptr;
}
