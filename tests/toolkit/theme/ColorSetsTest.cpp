/*
 * Checks the theme colour-set classes: the values each constructor gives, which writes ask the
 * owning control to refresh its theme, index-based setters, GetColor lookups, loading one theme's
 * colours into a single set, Assign, and form streaming. TColorOwner is a themed component that
 * publishes one light-and-dark set and one button state set and records each UpdateTheme call.
 * Values reads every published property through reflection into a name-sorted map, so comparing
 * whole maps catches changes to properties a check did not name. FillDistinct gives every colour
 * its own value, so a copied colour can be traced back to its source name. Putting the owner in
 * its reading state silences all notifications.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Properties.h"
#include "toolkit/foundation/FXControl.h"
#include "toolkit/theme/ColorSet.h"
#include "toolkit/theme/ColorSets.h"
#include "toolkit/theme/ColorStateSet.h"
#include "toolkit/theme/ColorStateSets.h"
#include "toolkit/theme/CompleteColorSet.h"
#include "toolkit/theme/CompleteColorSets.h"
#include "toolkit/theme/SingleColorStateSet.h"
#include "toolkit/theme/SingleColorStateSets.h"

namespace {
// A themed control that publishes a per-theme colour set and a button's
// state colours, as the toolkit's controls do, and records theme updates.
class TColorOwner : public TComponent, public FXControl {
  // StaticClass, defined after this namespace, publishes the two sets as the object properties
  // CustomColors and CustomButtonColors that the form reader and writer use.
  DECLARE_CLASS(TColorOwner, TComponent)
  explicit TColorOwner(TComponent* AOwner) : TComponent(AOwner), FCustomColors(this), FCustomButtonColors(this) {}
  bool IsContainer() override { return false; }
  // Both sets are built with this component as owner, so their notifying writes arrive here; the
  // argument is recorded first and then OnUpdate runs to inspect the sets at that moment.
  void UpdateTheme(bool UpdateChildren) override {
    Updates.push_back(UpdateChildren);
    if (OnUpdate) OnUpdate();
  }
  TColor Background() override { return clWhite; }

  // The getters hand out the owner's own set, so writes through CustomColors() act on it and
  // notify this owner.
  FXColorSets* CustomColors() const { return const_cast<FXColorSets*>(&FCustomColors); }
  // The setter copies with Assign and keeps the same set object; Assign notifies just as its
  // individual writes would.
  void SetCustomColors(FXColorSets* Value) { FCustomColors.Assign(Value); }
  FXColorStateSets* CustomButtonColors() const { return const_cast<FXColorStateSets*>(&FCustomButtonColors); }
  void SetCustomButtonColors(FXColorStateSets* Value) { FCustomButtonColors.Assign(Value); }

  // The argument of every UpdateTheme call, in order.
  std::vector<bool> Updates;
  // Runs inside each UpdateTheme, to look at the sets at that moment.
  std::function<void()> OnUpdate;

 private:
  FXColorSets FCustomColors;
  FXColorStateSets FCustomButtonColors;
};

// Every published property of a set by name: colours as their value,
// Enabled as 0 or 1. Comparing whole maps shows that nothing else changed.
using TValues = std::map<std::string, int64_t>;

// Boolean properties go in as 0 or 1 and every other kind as its 64-bit integer. std::map keeps
// the keys sorted by name, so expected tables may list them in any order.
TValues Values(const TObject& Set) {
  TValues values;
  for (const TPropInfo* p : Set.ClassType().Properties()) {
    TValue v = GetPropValue(Set, *p);
    values[p->Name] = p->Kind == TPropertyKind::Boolean ? v.AsBool() : v.AsInt64();
  }
  return values;
}

// TValues with some entries replaced.
TValues With(TValues Base, const TValues& Changes) {
  // at throws for a name the set does not publish, so a misspelled name makes the check fail
  // instead of adding an entry.
  for (const auto& [name, value] : Changes) Base.at(name) = value;
  return Base;
}

// Gives every colour of Set its own value (Base, Base + 1, ... in name
// order) and turns Enabled on where it is published.
void FillDistinct(TPersistent& Set, int32_t Base) {
  // Base++ is evaluated only in the colour branch, so Enabled takes no number. With Base 0x10, a
  // ColorSets gets Accent 0x10, DarkBackGround 0x11, DarkForeGround 0x12, Enabled true,
  // LightBackGround 0x13 and LightForeGround 0x14.
  for (const TPropInfo* p : Set.ClassType().Properties())
    SetPropValue(Set, *p, p->Kind == TPropertyKind::Boolean ? TValue(true) : TValue(Base++));
}
}  // namespace

// Object binds each getter and setter pair, so a stored form addresses the sets' colours as
// CustomColors.Accent and so on.
const TClassInfo& TColorOwner::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TColorOwner>("TColorOwner")
          .Object("CustomColors", &TColorOwner::CustomColors, &TColorOwner::SetCustomColors)
          .Object("CustomButtonColors", &TColorOwner::CustomButtonColors, &TColorOwner::SetCustomButtonColors)
          .Build();
  return info;
}

TEST(ColorSets, ConstructorDefaults) {
  // Unowned sources for the cases built from sets; the lambdas capture them by reference, so they
  // must exist before the table.
  const FXColorSets lightDark(false);
  const FXCompleteColorSets complete;
  const FXColorStateSets states;
  const FXSingleColorStateSets singles;
  // Make receives the fresh owner so that owned variants can pass it on, and Owned says whether
  // the set must report that owner. Of the focus-control ColorSets, only the two background
  // colours differ. Owned light-and-dark sets keep the unowned values, while owned state sets
  // start at 0.
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<FXPersistentColor>(TColorOwner*)> Make;
    bool Owned;
    TValues Expected;
  } cases[] = {
      {"ColorSets",
       [](TColorOwner*) { return std::make_unique<FXColorSets>(); },
       false,
       {{"Enabled", 0},
        {"Accent", 13924352},
        {"LightBackGround", 15987699},
        {"LightForeGround", 1776410},
        {"DarkBackGround", 2105376},
        {"DarkForeGround", clWhite}}},
      {"ColorSets, focus control",
       [](TColorOwner*) { return std::make_unique<FXColorSets>(true); },
       false,
       {{"Enabled", 0},
        {"Accent", 13924352},
        {"LightBackGround", 16514043},
        {"LightForeGround", 1776410},
        {"DarkBackGround", 2829099},
        {"DarkForeGround", clWhite}}},
      {"ColorSets, owned",
       [](TColorOwner* o) { return std::make_unique<FXColorSets>(o); },
       true,
       {{"Enabled", 0},
        {"Accent", 13924352},
        {"LightBackGround", 15987699},
        {"LightForeGround", 1776410},
        {"DarkBackGround", 2105376},
        {"DarkForeGround", clWhite}}},
      {"ColorSets, owned focus control",
       [](TColorOwner* o) { return std::make_unique<FXColorSets>(o, true); },
       true,
       {{"Enabled", 0},
        {"Accent", 13924352},
        {"LightBackGround", 16514043},
        {"LightForeGround", 1776410},
        {"DarkBackGround", 2829099},
        {"DarkForeGround", clWhite}}},
      {"CompleteColorSets",
       [](TColorOwner*) { return std::make_unique<FXCompleteColorSets>(); },
       false,
       {{"Enabled", 0},
        {"Accent", 13924352},
        {"LightBackGround", 15987699},
        {"LightForeGround", 1776410},
        {"DarkBackGround", 2105376},
        {"DarkForeGround", clWhite},
        {"LightBackGroundInterior", 16514043},
        {"DarkBackGroundInterior", 2829099}}},
      {"CompleteColorSets, owned",
       [](TColorOwner* o) { return std::make_unique<FXCompleteColorSets>(o); },
       true,
       {{"Enabled", 0},
        {"Accent", 13924352},
        {"LightBackGround", 15987699},
        {"LightForeGround", 1776410},
        {"DarkBackGround", 2105376},
        {"DarkForeGround", clWhite},
        {"LightBackGroundInterior", 16514043},
        {"DarkBackGroundInterior", 2829099}}},
      {"ColorSet",
       [](TColorOwner*) { return std::make_unique<FXColorSet>(); },
       false,
       {{"Accent", 0xD47800}, {"BackGround", 0}, {"ForeGround", 0}}},
      {"ColorSet, owned",
       [](TColorOwner* o) { return std::make_unique<FXColorSet>(o); },
       true,
       {{"Accent", 0xD47800}, {"BackGround", 0}, {"ForeGround", 0}}},
      {"ColorSet, from light sets",
       [&](TColorOwner*) { return std::make_unique<FXColorSet>(lightDark, false); },
       false,
       {{"Accent", 0xD47800}, {"BackGround", 0xF3F3F3}, {"ForeGround", 0x1B1B1A}}},
      {"ColorSet, owned, from dark sets",
       [&](TColorOwner* o) { return std::make_unique<FXColorSet>(o, lightDark, true); },
       true,
       {{"Accent", 0xD47800}, {"BackGround", 0x202020}, {"ForeGround", 0xFFFFFF}}},
      {"CompleteColorSet",
       [](TColorOwner*) { return std::make_unique<FXCompleteColorSet>(); },
       false,
       {{"Accent", 0xD47800}, {"BackGround", 0}, {"ForeGround", 0}, {"BackGroundInterior", 0}}},
      {"CompleteColorSet, owned",
       [](TColorOwner* o) { return std::make_unique<FXCompleteColorSet>(o); },
       true,
       {{"Accent", 0xD47800}, {"BackGround", 0}, {"ForeGround", 0}, {"BackGroundInterior", 0}}},
      {"CompleteColorSet, from dark sets",
       [&](TColorOwner*) { return std::make_unique<FXCompleteColorSet>(complete, true); },
       false,
       {{"Accent", 0xD47800}, {"BackGround", 0x202020}, {"ForeGround", 0xFFFFFF}, {"BackGroundInterior", 0x2B2B2B}}},
      {"ColorStateSets",
       [](TColorOwner*) { return std::make_unique<FXColorStateSets>(); },
       false,
       {{"Enabled", 0},
        {"Accent", 0xD47800},
        {"LightBackgroundNone", 0x8B8B8B},
        {"LightBackgroundHover", 0x9F9F9F},
        {"LightBackgroundPress", 0x757575},
        {"LightForeGroundNone", 0x1B1B1B},
        {"LightForeGroundHover", 0x1B1B1B},
        {"LightForeGroundPress", 0x878787},
        {"DarkBackGroundNone", 0xA29F9D},
        {"DarkBackGroundHover", 0xB7B5B3},
        {"DarkBackGroundPress", 0x8D8987},
        {"DarkForeGroundNone", 0xFFFFFF},
        {"DarkForeGroundHover", 0xFFFFFF},
        {"DarkForeGroundPress", 0xCECECE}}},
      // Owned state sets start black, the accent included, until a form
      // or code gives them colours.
      {"ColorStateSets, owned",
       [](TColorOwner* o) { return std::make_unique<FXColorStateSets>(o); },
       true,
       {{"Enabled", 0},
        {"Accent", 0},
        {"LightBackgroundNone", 0},
        {"LightBackgroundHover", 0},
        {"LightBackgroundPress", 0},
        {"LightForeGroundNone", 0},
        {"LightForeGroundHover", 0},
        {"LightForeGroundPress", 0},
        {"DarkBackGroundNone", 0},
        {"DarkBackGroundHover", 0},
        {"DarkBackGroundPress", 0},
        {"DarkForeGroundNone", 0},
        {"DarkForeGroundHover", 0},
        {"DarkForeGroundPress", 0}}},
      {"ColorStateSet",
       [](TColorOwner*) { return std::make_unique<FXColorStateSet>(); },
       false,
       {{"Enabled", 0},
        {"Accent", 0},
        {"BackgroundNone", 0},
        {"BackgroundHover", 0},
        {"BackgroundPress", 0},
        {"ForeGroundNone", 0},
        {"ForeGroundHover", 0},
        {"ForeGroundPress", 0}}},
      {"ColorStateSet, from dark sets",
       [&](TColorOwner*) { return std::make_unique<FXColorStateSet>(states, true); },
       false,
       {{"Enabled", 0},
        {"Accent", 0xD47800},
        {"BackgroundNone", 0xA29F9D},
        {"BackgroundHover", 0xB7B5B3},
        {"BackgroundPress", 0x8D8987},
        {"ForeGroundNone", 0xFFFFFF},
        {"ForeGroundHover", 0xFFFFFF},
        {"ForeGroundPress", 0xCECECE}}},
      {"SingleColorStateSets",
       [](TColorOwner*) { return std::make_unique<FXSingleColorStateSets>(); },
       false,
       {{"Enabled", 0},
        {"Accent", 0xD47800},
        {"LightNone", 0x8B8B8B},
        {"LightHover", 0x9F9F9F},
        {"LightPress", 0x757575},
        {"DarkNone", 0xA29F9D},
        {"DarkHover", 0xB7B5B3},
        {"DarkPress", 0x8D8987}}},
      {"SingleColorStateSets, owned",
       [](TColorOwner* o) { return std::make_unique<FXSingleColorStateSets>(o); },
       true,
       {{"Enabled", 0},
        {"Accent", 0},
        {"LightNone", 0},
        {"LightHover", 0},
        {"LightPress", 0},
        {"DarkNone", 0},
        {"DarkHover", 0},
        {"DarkPress", 0}}},
      {"SingleColorStateSet",
       [](TColorOwner*) { return std::make_unique<FXSingleColorStateSet>(); },
       false,
       {{"Enabled", 0}, {"Accent", 0}, {"None", 0}, {"Hover", 0}, {"Press", 0}}},
      {"SingleColorStateSet, three colours",
       [](TColorOwner*) { return std::make_unique<FXSingleColorStateSet>(1, 2, 3); },
       false,
       {{"Enabled", 0}, {"Accent", 0}, {"None", 1}, {"Hover", 2}, {"Press", 3}}},
      // Loading from sets takes the state colours only, not the accent.
      {"SingleColorStateSet, from light sets",
       [&](TColorOwner*) { return std::make_unique<FXSingleColorStateSet>(singles, false); },
       false,
       {{"Enabled", 0}, {"Accent", 0}, {"None", 0x8B8B8B}, {"Hover", 0x9F9F9F}, {"Press", 0x757575}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TColorOwner owner(nullptr);
    // Held through the common base so that one loop covers every class; Values still sees the
    // concrete class's properties through ClassType.
    std::unique_ptr<FXPersistentColor> set = c.Make(&owner);
    // The expected table names every published property: this also checks
    // the stored spellings.
    EXPECT_EQ(Values(*set), c.Expected);
    // Owner is a public field, and GetOwner must return the same pointer.
    EXPECT_EQ(set->Owner, c.Owned ? &owner : nullptr);
    EXPECT_EQ(set->GetOwner(), set->Owner);
    EXPECT_TRUE(owner.Updates.empty()) << "constructors never notify";
  }
}

TEST(ColorSets, WhichWritesNotifyTheOwner) {
  // The cases show these rules. On the light-and-dark sets, each colour write notifies, even when
  // unchanged or out of range, while Enabled notifies only when it changes. The accent of state
  // sets stays silent. ColorStateSet and SingleColorStateSet notify on Enabled but not for their
  // listed colour writes and loads. An owner in the reading state hears nothing.
  struct Case {
    const char* Name;
    bool Reading;  // the owner is being read from a stored form
    std::function<void(TColorOwner&)> Act;
    size_t Expected;  // UpdateTheme calls
  } cases[] = {
      {"ColorSets: a new colour", false, [](TColorOwner& o) { FXColorSets(&o).SetLightBackGround(1); }, 1},
      {"ColorSets: an unchanged colour", false,
       [](TColorOwner& o) {
         FXColorSets s(&o);
         // Writing back the value just read still counts as a notifying write.
         s.SetAccent(s.Accent());
       },
       1},
      {"ColorSets: every colour", false,
       [](TColorOwner& o) {
         FXColorSets s(&o);
         // Indices 0 to 4 are the five colours, one notification each.
         for (int i = 0; i < 5; ++i) s.SetByIndex(i, 1);
       },
       5},
      {"ColorSets: index out of range", false,
       [](TColorOwner& o) {
         FXColorSets s(&o);
         // 5 is one past the last index and -1 lies before the first; neither stores a colour, yet
         // each still notifies, hence 2.
         s.SetByIndex(5, 1);
         s.SetByIndex(-1, 1);
       },
       2},
      {"ColorSets: Enabled on", false, [](TColorOwner& o) { FXColorSets(&o).SetEnabled(true); }, 1},
      {"ColorSets: Enabled unchanged", false, [](TColorOwner& o) { FXColorSets(&o).SetEnabled(false); }, 0},
      {"ColorSets: Enabled on, on, off", false,
       [](TColorOwner& o) {
         FXColorSets s(&o);
         // The second true changes nothing and stays silent, and turning Enabled off notifies, so
         // 2 in all.
         s.SetEnabled(true);
         s.SetEnabled(true);
         s.SetEnabled(false);
       },
       2},
      {"ColorSets: while loading", true,
       [](TColorOwner& o) {
         FXColorSets s(&o);
         s.SetDarkForeGround(1);
         s.SetEnabled(true);
       },
       0},
      {"CompleteColorSets: interiors, one unchanged", false,
       [](TColorOwner& o) {
         FXCompleteColorSets s(&o);
         // The unchanged interior still notifies, like the inherited colours, so the total is 2.
         s.SetLightBackGroundInterior(s.LightBackGroundInterior());
         s.SetDarkBackGroundInterior(1);
       },
       2},
      {"CompleteColorSets: an inherited colour", false,
       [](TColorOwner& o) { FXCompleteColorSets(&o).SetDarkBackGround(1); }, 1},
      {"CompleteColorSets: while loading", true,
       [](TColorOwner& o) {
         FXCompleteColorSets s(&o);
         s.SetLightBackGroundInterior(1);
         s.SetAccent(1);
       },
       0},
      {"ColorSet: plain writes and loads", false,
       [](TColorOwner& o) {
         // A single-theme set with this owner, filled from a ColorSets; none of the writes, loads
         // or UpdateSource below reach UpdateTheme.
         FXColorSet s(&o, FXColorSets(), true);
         s.SetAccent(1);
         s.SetBackGround(2);
         s.SetForeGround(3);
         s.LoadFrom(FXColorSets(true), false);
         s.UpdateSource();
       },
       0},
      {"CompleteColorSet: plain writes and loads", false,
       [](TColorOwner& o) {
         FXCompleteColorSet s(&o);
         s.SetBackGroundInterior(1);
         s.SetAccent(1);
         s.LoadFrom(FXCompleteColorSets(), true);
       },
       0},
      {"ColorStateSets: a new colour", false, [](TColorOwner& o) { FXColorStateSets(&o).SetDarkForeGroundPress(1); },
       1},
      {"ColorStateSets: an unchanged colour", false,
       [](TColorOwner& o) { FXColorStateSets(&o).SetLightBackgroundNone(0); }, 1},
      {"ColorStateSets: index out of range", false,
       [](TColorOwner& o) {
         FXColorStateSets s(&o);
         // 12 is one past the last of the twelve state colours, which run from index 0 to 11.
         s.SetByIndex(12, 1);
         s.SetByIndex(-1, 1);
       },
       2},
      {"ColorStateSets: the accent", false, [](TColorOwner& o) { FXColorStateSets(&o).SetAccent(1); }, 0},
      {"ColorStateSets: Enabled on, off", false,
       [](TColorOwner& o) {
         FXColorStateSets s(&o);
         s.SetEnabled(true);
         s.SetEnabled(false);
       },
       2},
      {"ColorStateSets: while loading", true,
       [](TColorOwner& o) {
         FXColorStateSets s(&o);
         s.SetDarkBackGroundHover(1);
         s.SetByIndex(40, 1);
         s.SetEnabled(true);
       },
       0},
      {"ColorStateSet: plain writes and loads", false,
       [](TColorOwner& o) {
         FXColorStateSet s(&o);
         s.SetAccent(1);
         s.SetBackgroundHover(1);
         s.SetForeGroundPress(1);
         s.LoadFrom(FXColorStateSets(), true);
       },
       0},
      {"ColorStateSet: Enabled on", false, [](TColorOwner& o) { FXColorStateSet(&o).SetEnabled(true); }, 1},
      {"SingleColorStateSets: new, unchanged, out of range", false,
       [](TColorOwner& o) {
         FXSingleColorStateSets s(&o);
         s.SetLightHover(1);
         s.SetDarkPress(0);
         // Three writes give three notifications: a new value, an unchanged one, and index 6, one
         // past the six colours.
         s.SetByIndex(6, 1);
       },
       3},
      {"SingleColorStateSets: the accent", false, [](TColorOwner& o) { FXSingleColorStateSets(&o).SetAccent(1); }, 0},
      {"SingleColorStateSets: light and dark triples", false,
       [](TColorOwner& o) {
         FXSingleColorStateSets s(&o);
         // Each whole triple gives one notification, changed or not.
         s.SetLightColor(1, 2, 3);
         s.SetDarkColor(0, 0, 0);
       },
       2},
      {"SingleColorStateSets: while loading", true,
       [](TColorOwner& o) {
         FXSingleColorStateSets s(&o);
         s.SetDarkNone(1);
         s.SetLightColor(1, 2, 3);
         s.SetEnabled(true);
       },
       0},
      {"SingleColorStateSet: plain writes, loads and copies", false,
       [](TColorOwner& o) {
         FXSingleColorStateSet s(&o);
         s.SetNone(1);
         s.SetAccent(1);
         // SetStateColor, LoadColors and CopyFrom store colours silently, like the plain setters.
         s.SetStateColor(2, 1);
         s.LoadColors(1, 2, 3);
         s.LoadColors(FXSingleColorStateSets(), true);
         s.CopyFrom(FXSingleColorStateSet(4, 5, 6));
       },
       0},
      {"SingleColorStateSet: Enabled on", false, [](TColorOwner& o) { FXSingleColorStateSet(&o).SetEnabled(true); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TColorOwner owner(nullptr);
    // With csReading on the owner, every write in the case stays silent.
    if (c.Reading) owner.IncludeState(TComponentStateFlag::csReading);
    c.Act(owner);
    EXPECT_EQ(owner.Updates.size(), c.Expected);
    // Each notifying set calls UpdateTheme(true); a vector of that many trues checks every
    // recorded argument.
    EXPECT_EQ(owner.Updates, std::vector<bool>(owner.Updates.size(), true)) << "the owner updates its children too";
  }
}

TEST(ColorSets, OwnersThatAreNotThemedControlsAreNotAskedToUpdate) {
  TComponent plain(nullptr);
  // A plain TComponent is not an FXControl, so there is no UpdateTheme to call, yet both writes
  // are stored.
  FXColorStateSets states(&plain);
  states.SetDarkBackGroundNone(5);
  states.SetEnabled(true);
  EXPECT_EQ(states.DarkBackGroundNone(), 5);
  EXPECT_TRUE(states.Enabled());

  // With no owner at all, the write is still stored.
  FXColorSets free;
  free.SetAccent(7);
  EXPECT_EQ(free.Accent(), 7);

  // Once loading has ended, a change notifies again.
  TColorOwner owner(nullptr);
  // The write made while reading is stored but silent; only the one after ExcludeState is counted.
  owner.IncludeState(TComponentStateFlag::csReading);
  owner.CustomColors()->SetAccent(1);
  owner.ExcludeState(TComponentStateFlag::csReading);
  owner.CustomColors()->SetAccent(2);
  EXPECT_EQ(owner.Updates.size(), 1u);
}

TEST(ColorSets, SetByIndexWritesTheColourOfThatIndex) {
  // Each index's colour, by its published name; any other index stores nothing.
  auto check = [](FXPersistentColor& set, const std::vector<std::string>& names,
                  const std::function<void(int, TColor)>& setByIndex) {
    const TColor value = 0x0A0B0C;
    // i runs from -1 to names.size(), so both neighbours of the valid range are tried. An in-range
    // index must change only its own name, and an out-of-range one must change nothing.
    for (int i = -1; i <= static_cast<int>(names.size()); ++i) {
      SCOPED_TRACE(i);
      TValues before = Values(set);
      setByIndex(i, value);
      bool inRange = i >= 0 && i < static_cast<int>(names.size());
      EXPECT_EQ(Values(set), inRange ? With(before, {{names[i], value}}) : before);
      // Puts the colour back so the next index starts from the set's original values; names[i] is
      // read only when inRange, since the conditional above evaluates one branch.
      if (inRange) SetPropValue(set, names[i], TValue(before.at(names[i])));  // back, for the next index
    }
  };
  {
    SCOPED_TRACE("ColorSets");
    FXColorSets s;
    // Index 0 is Accent here, followed by light before dark. The state sets below have no accent
    // index and start at their light background.
    check(s, {"Accent", "LightBackGround", "LightForeGround", "DarkBackGround", "DarkForeGround"},
          [&](int i, TColor v) { s.SetByIndex(i, v); });
  }
  {
    SCOPED_TRACE("ColorStateSets");
    FXColorStateSets s;
    check(s,
          {"LightBackgroundNone", "LightBackgroundHover", "LightBackgroundPress", "LightForeGroundNone",
           "LightForeGroundHover", "LightForeGroundPress", "DarkBackGroundNone", "DarkBackGroundHover",
           "DarkBackGroundPress", "DarkForeGroundNone", "DarkForeGroundHover", "DarkForeGroundPress"},
          [&](int i, TColor v) { s.SetByIndex(i, v); });
  }
  {
    SCOPED_TRACE("SingleColorStateSets");
    FXSingleColorStateSets s;
    check(s, {"LightNone", "LightHover", "LightPress", "DarkNone", "DarkHover", "DarkPress"},
          [&](int i, TColor v) { s.SetByIndex(i, v); });
  }
  {
    SCOPED_TRACE("SingleColorStateSet.SetStateColor");
    FXSingleColorStateSet s;
    check(s, {"None", "Hover", "Press"}, [&](int i, TColor v) { s.SetStateColor(i, v); });
  }
}

TEST(ColorSets, GetColorPicksThemeLayerAndState) {
  constexpr auto None = FXControlState::None;
  constexpr auto Hover = FXControlState::Hover;
  constexpr auto Press = FXControlState::Press;
  // 3 and -1 fall outside the three states, and every GetColor must return 0 for them.
  const FXControlState outOfRange[] = {static_cast<FXControlState>(3), static_cast<FXControlState>(-1)};

  FXColorStateSets sets;
  // Each fill base is nonzero and the values count up from it, so no valid lookup can return the 0
  // that marks an out-of-range state.
  FillDistinct(sets, 0x100);
  const TValues sv = Values(sets);
  struct SetsCase {
    bool Dark, Fore;
    FXControlState State;
    const char* Name;
  } setsCases[] = {
      {false, false, None, "LightBackgroundNone"},   {false, false, Hover, "LightBackgroundHover"},
      {false, false, Press, "LightBackgroundPress"}, {false, true, None, "LightForeGroundNone"},
      {false, true, Hover, "LightForeGroundHover"},  {false, true, Press, "LightForeGroundPress"},
      {true, false, None, "DarkBackGroundNone"},     {true, false, Hover, "DarkBackGroundHover"},
      {true, false, Press, "DarkBackGroundPress"},   {true, true, None, "DarkForeGroundNone"},
      {true, true, Hover, "DarkForeGroundHover"},    {true, true, Press, "DarkForeGroundPress"},
  };
  for (const SetsCase& c : setsCases) EXPECT_EQ(sets.GetColor(c.Dark, c.Fore, c.State), sv.at(c.Name)) << c.Name;
  for (FXControlState s : outOfRange)
    for (int dark = 0; dark < 2; ++dark)
      for (int fore = 0; fore < 2; ++fore) EXPECT_EQ(sets.GetColor(dark, fore, s), 0);

  FXColorStateSet set;
  FillDistinct(set, 0x200);
  const TValues v = Values(set);
  struct SetCase {
    bool Fore;
    FXControlState State;
    const char* Name;
  } setCases[] = {
      {false, None, "BackgroundNone"}, {false, Hover, "BackgroundHover"}, {false, Press, "BackgroundPress"},
      {true, None, "ForeGroundNone"},  {true, Hover, "ForeGroundHover"},  {true, Press, "ForeGroundPress"},
  };
  for (const SetCase& c : setCases) EXPECT_EQ(set.GetColor(c.Fore, c.State), v.at(c.Name)) << c.Name;
  for (FXControlState s : outOfRange) {
    EXPECT_EQ(set.GetColor(false, s), 0);
    EXPECT_EQ(set.GetColor(true, s), 0);
  }

  FXSingleColorStateSets singles;
  FillDistinct(singles, 0x300);
  const TValues gv = Values(singles);
  struct SinglesCase {
    bool Dark;
    FXControlState State;
    const char* Name;
  } singlesCases[] = {
      {false, None, "LightNone"}, {false, Hover, "LightHover"}, {false, Press, "LightPress"},
      {true, None, "DarkNone"},   {true, Hover, "DarkHover"},   {true, Press, "DarkPress"},
  };
  for (const SinglesCase& c : singlesCases) EXPECT_EQ(singles.GetColor(c.Dark, c.State), gv.at(c.Name)) << c.Name;
  for (FXControlState s : outOfRange) {
    EXPECT_EQ(singles.GetColor(false, s), 0);
    EXPECT_EQ(singles.GetColor(true, s), 0);
  }

  // The three-colour constructor fills None, Hover and Press in that order.
  FXSingleColorStateSet single(11, 22, 33);
  EXPECT_EQ(single.GetColor(None), 11);
  EXPECT_EQ(single.GetColor(Hover), 22);
  EXPECT_EQ(single.GetColor(Press), 33);
  for (FXControlState s : outOfRange) EXPECT_EQ(single.GetColor(s), 0);
}

TEST(ColorSets, LoadingTakesOneThemesColours) {
  // Sources with a distinct value in every colour, and Enabled on, which no
  // load copies.
  FXColorSets sets;
  FillDistinct(sets, 0x10);
  FXCompleteColorSets complete;
  FillDistinct(complete, 0x20);
  FXColorStateSets states;
  FillDistinct(states, 0x40);
  FXSingleColorStateSets singles;
  FillDistinct(singles, 0x60);
  // The fills go in name order, so these are the values the table expects.
  ASSERT_EQ(Values(sets), (TValues{{"Accent", 0x10},
                                   {"DarkBackGround", 0x11},
                                   {"DarkForeGround", 0x12},
                                   {"Enabled", 1},
                                   {"LightBackGround", 0x13},
                                   {"LightForeGround", 0x14}}));
  // In name order, the complete set's interiors sit among its plain colours: Accent 0x20,
  // DarkBackGround 0x21, DarkBackGroundInterior 0x22, DarkForeGround 0x23, LightBackGround 0x24,
  // LightBackGroundInterior 0x25, LightForeGround 0x26.
  ASSERT_EQ(complete.DarkBackGroundInterior(), 0x22);
  ASSERT_EQ(complete.LightBackGroundInterior(), 0x25);
  // Singles run Accent 0x60, DarkHover 0x61, DarkNone 0x62, DarkPress 0x63, LightHover 0x64,
  // LightNone 0x65, LightPress 0x66, so a loaded None, Hover, Press triple shows which names it
  // came from.
  ASSERT_EQ(singles.DarkHover(), 0x61);
  ASSERT_EQ(singles.LightPress(), 0x66);

  // Every expected table has Enabled at 0 where it is published, although every source has it on.
  // ColorSet, CompleteColorSet and ColorStateSet take the source's Accent, while LoadColors keeps
  // the single set's own.
  struct Case {
    const char* Name;
    std::function<TValues()> Load;
    TValues Expected;
  } cases[] = {
      {"ColorSet, light",
       [&] {
         FXColorSet s;
         s.LoadFrom(sets, false);
         return Values(s);
       },
       {{"Accent", 0x10}, {"BackGround", 0x13}, {"ForeGround", 0x14}}},
      {"ColorSet, dark",
       [&] {
         FXColorSet s;
         s.LoadFrom(sets, true);
         return Values(s);
       },
       {{"Accent", 0x10}, {"BackGround", 0x11}, {"ForeGround", 0x12}}},
      {"ColorSet, created dark",
       [&] { return Values(FXColorSet(sets, true)); },
       {{"Accent", 0x10}, {"BackGround", 0x11}, {"ForeGround", 0x12}}},
      {"CompleteColorSet, light",
       [&] {
         FXCompleteColorSet s;
         s.LoadFrom(complete, false);
         return Values(s);
       },
       {{"Accent", 0x20}, {"BackGround", 0x24}, {"ForeGround", 0x26}, {"BackGroundInterior", 0x25}}},
      {"CompleteColorSet, dark",
       [&] { return Values(FXCompleteColorSet(complete, true)); },
       {{"Accent", 0x20}, {"BackGround", 0x21}, {"ForeGround", 0x23}, {"BackGroundInterior", 0x22}}},
      {"ColorStateSet, light",
       [&] {
         FXColorStateSet s;
         s.LoadFrom(states, false);
         return Values(s);
       },
       {{"Enabled", 0},
        {"Accent", 0x40},
        {"BackgroundNone", states.LightBackgroundNone()},
        {"BackgroundHover", states.LightBackgroundHover()},
        {"BackgroundPress", states.LightBackgroundPress()},
        {"ForeGroundNone", states.LightForeGroundNone()},
        {"ForeGroundHover", states.LightForeGroundHover()},
        {"ForeGroundPress", states.LightForeGroundPress()}}},
      {"ColorStateSet, dark",
       [&] { return Values(FXColorStateSet(states, true)); },
       {{"Enabled", 0},
        {"Accent", 0x40},
        {"BackgroundNone", states.DarkBackGroundNone()},
        {"BackgroundHover", states.DarkBackGroundHover()},
        {"BackgroundPress", states.DarkBackGroundPress()},
        {"ForeGroundNone", states.DarkForeGroundNone()},
        {"ForeGroundHover", states.DarkForeGroundHover()},
        {"ForeGroundPress", states.DarkForeGroundPress()}}},
      {"SingleColorStateSet, dark, keeps its accent",
       [&] {
         FXSingleColorStateSet s;
         s.SetAccent(7);
         // A dark load takes None, Hover and Press from DarkNone 0x62, DarkHover 0x61 and
         // DarkPress 0x63, and the accent 7 stays.
         s.LoadColors(singles, true);
         return Values(s);
       },
       {{"Enabled", 0}, {"Accent", 7}, {"None", 0x62}, {"Hover", 0x61}, {"Press", 0x63}}},
      {"SingleColorStateSet, light",
       [&] {
         FXSingleColorStateSet s;
         s.LoadColors(singles, false);
         return Values(s);
       },
       {{"Enabled", 0}, {"Accent", 0}, {"None", 0x65}, {"Hover", 0x64}, {"Press", 0x66}}},
      {"SingleColorStateSet, copy takes the accent but not Enabled",
       [&] {
         FXSingleColorStateSet from(1, 2, 3), s;
         from.SetAccent(4);
         from.SetEnabled(true);
         // CopyFrom takes the three colours and the accent; Enabled stays 0.
         s.CopyFrom(from);
         return Values(s);
       },
       {{"Enabled", 0}, {"Accent", 4}, {"None", 1}, {"Hover", 2}, {"Press", 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Load(), c.Expected) << c.Name;
}

TEST(ColorSets, AssignCopiesTheSharedNames) {
  // Copied lists the properties whose source value must arrive, and everything else keeps the
  // destination's own value. Only names both classes publish are copied, so ColorSet from
  // ColorSets gets just Accent, since BackGround has no counterpart among the light and dark
  // names.
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<FXPersistentColor>()> Dest, Source;
    std::vector<std::string> Copied;
  } cases[] = {
      {"CompleteColorSet from CompleteColorSet",
       [] { return std::make_unique<FXCompleteColorSet>(); },
       [] { return std::make_unique<FXCompleteColorSet>(); },
       {"Accent", "BackGround", "BackGroundInterior", "ForeGround"}},
      {"ColorSet from CompleteColorSet",
       [] { return std::make_unique<FXColorSet>(); },
       [] { return std::make_unique<FXCompleteColorSet>(); },
       {"Accent", "BackGround", "ForeGround"}},
      {"CompleteColorSet from ColorSet",
       [] { return std::make_unique<FXCompleteColorSet>(); },
       [] { return std::make_unique<FXColorSet>(); },
       {"Accent", "BackGround", "ForeGround"}},
      {"ColorSets from CompleteColorSets",
       [] { return std::make_unique<FXColorSets>(); },
       [] { return std::make_unique<FXCompleteColorSets>(); },
       {"Accent", "DarkBackGround", "DarkForeGround", "Enabled", "LightBackGround", "LightForeGround"}},
      {"CompleteColorSets from ColorSets",
       [] { return std::make_unique<FXCompleteColorSets>(); },
       [] { return std::make_unique<FXColorSets>(); },
       {"Accent", "DarkBackGround", "DarkForeGround", "Enabled", "LightBackGround", "LightForeGround"}},
      {"ColorSet from ColorSets",
       [] { return std::make_unique<FXColorSet>(); },
       [] { return std::make_unique<FXColorSets>(); },
       {"Accent"}},
      {"ColorStateSet from ColorStateSets",
       [] { return std::make_unique<FXColorStateSet>(); },
       [] { return std::make_unique<FXColorStateSets>(); },
       {"Accent", "Enabled"}},
      {"SingleColorStateSet from ColorStateSet",
       [] { return std::make_unique<FXSingleColorStateSet>(); },
       [] { return std::make_unique<FXColorStateSet>(); },
       {"Accent", "Enabled"}},
      {"SingleColorStateSets from SingleColorStateSets",
       [] { return std::make_unique<FXSingleColorStateSets>(); },
       [] { return std::make_unique<FXSingleColorStateSets>(); },
       {"Accent", "DarkHover", "DarkNone", "DarkPress", "Enabled", "LightHover", "LightNone", "LightPress"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto dest = c.Dest();
    auto source = c.Source();
    // Distinct source values make each copied property show up as a change against the
    // destination's own values.
    FillDistinct(*source, 0x500);
    TValues expected = Values(*dest);
    TValues from = Values(*source);
    // at throws if a listed name is missing from either map, so Copied may only name properties
    // both classes publish.
    for (const std::string& name : c.Copied) expected.at(name) = from.at(name);
    dest->Assign(source.get());
    EXPECT_EQ(Values(*dest), expected);
  }
}

TEST(ColorSets, AssignWritesThroughTheSettersInNameOrder) {
  TColorOwner owner(nullptr);
  FXColorSets& dest = *owner.CustomColors();
  FXCompleteColorSets source;
  FillDistinct(source, 0x700);
  // At each theme update, the names whose new value has arrived.
  std::vector<std::vector<std::string>> arrived;
  // At each UpdateTheme, lists the destination names that already hold the source's value; the
  // growing lists reveal the order of the writes.
  owner.OnUpdate = [&] {
    std::vector<std::string> names;
    // want.at needs every destination name in the source, which holds because a CompleteColorSets
    // publishes every ColorSets name.
    TValues now = Values(dest), want = Values(source);
    for (const auto& [name, value] : now)
      if (want.at(name) == value) names.push_back(name);
    arrived.push_back(names);
  };

  // Six updates result: one per colour and one for Enabled, which goes from off to the source's
  // on. The lists grow in name order, with Enabled between DarkForeGround and LightBackGround.
  dest.Assign(&source);
  // Five colours notify through SetByIndex, Enabled once as it changes.
  EXPECT_EQ(arrived,
            (std::vector<std::vector<std::string>>{
                {"Accent"},
                {"Accent", "DarkBackGround"},
                {"Accent", "DarkBackGround", "DarkForeGround"},
                {"Accent", "DarkBackGround", "DarkForeGround", "Enabled"},
                {"Accent", "DarkBackGround", "DarkForeGround", "Enabled", "LightBackGround"},
                {"Accent", "DarkBackGround", "DarkForeGround", "Enabled", "LightBackGround", "LightForeGround"},
            }));

  // Again: the colours notify though unchanged; Enabled no longer does.
  owner.Updates.clear();
  dest.Assign(&source);
  // Enabled already matches, so only the five colour writes notify.
  EXPECT_EQ(owner.Updates.size(), 5u);

  // State sets: twelve notifying colours, a plain accent, Enabled unchanged.
  owner.OnUpdate = nullptr;
  owner.Updates.clear();
  FXColorStateSets defaults;
  // An unowned FXColorStateSets holds the nonzero defaults of the constructor table, so all twelve
  // state colours are written; its accent is copied silently, and Enabled, off on both sides,
  // stays silent.
  owner.CustomButtonColors()->Assign(&defaults);
  EXPECT_EQ(owner.Updates.size(), 12u);
  // The whole assigned set, accent and Enabled included, now equals the unowned defaults.
  EXPECT_EQ(Values(*owner.CustomButtonColors()), Values(defaults));

  // While the owner is read from a form, an Assign notifies nobody.
  owner.Updates.clear();
  owner.IncludeState(TComponentStateFlag::csReading);
  // This source is the CompleteColorSets from above, which shares only Accent and Enabled with the
  // state sets; even Enabled turning on stays silent while reading.
  owner.CustomButtonColors()->Assign(&source);
  EXPECT_TRUE(owner.Updates.empty());
}

TEST(ColorSets, AssignFromAnythingButAColourSetRaisesTheConversionError) {
  TColorOwner owner(nullptr);
  FXColorSets& dest = *owner.CustomColors();
  const TValues before = Values(dest);
  TComponent unrelated(nullptr);
  try {
    // The message names the source class first and then the destination class.
    dest.Assign(&unrelated);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a FXColorSets");
  }
  // A null source is refused the same way.
  EXPECT_THROW(dest.Assign(nullptr), EConvertError);
  // Neither refused call changed a value or notified.
  EXPECT_EQ(Values(dest), before);
  EXPECT_TRUE(owner.Updates.empty());
}

TEST(ColorSets, AStoredFormSetsThePublishedSetWithoutThemeUpdates) {
  TColorOwner owner(nullptr);
  // Colours may be given by name, as a decimal number or as $ hex. The lowercase
  // lightbackgroundnone line still reaches LightBackgroundNone, so property names match regardless
  // of case.
  ReadComponentFromText(
      "object Owner: TColorOwner\n"
      "  CustomColors.Enabled = True\n"
      "  CustomColors.Accent = clRed\n"
      "  CustomColors.LightBackGround = 1\n"
      "  CustomColors.LightForeGround = $00102030\n"
      "  CustomColors.DarkBackGround = clWhite\n"
      "  CustomColors.DarkForeGround = clBlack\n"
      "  CustomButtonColors.DarkForeGroundPress = 99\n"
      "  CustomButtonColors.lightbackgroundnone = 98\n"
      "end\n",
      &owner);
  EXPECT_EQ(Values(*owner.CustomColors()), (TValues{{"Enabled", 1},
                                                    {"Accent", clRed},
                                                    {"LightBackGround", 1},
                                                    {"LightForeGround", 0x102030},
                                                    {"DarkBackGround", clWhite},
                                                    {"DarkForeGround", 0}}));
  EXPECT_EQ(owner.CustomButtonColors()->DarkForeGroundPress(), 99);
  EXPECT_EQ(owner.CustomButtonColors()->LightBackgroundNone(), 98);
  EXPECT_TRUE(owner.Updates.empty()) << "no theme update while reading";
  // The reader takes csReading off the owner when it is done; otherwise the write below would stay
  // silent.
  EXPECT_FALSE(owner.HasState(TComponentStateFlag::csReading));

  // Once loaded, changes notify again.
  owner.CustomColors()->SetEnabled(false);
  // Enabled was read as True, so switching it off is a change and notifies.
  EXPECT_EQ(owner.Updates.size(), 1u);
}

TEST(ColorSets, AStoredFormCarriesEveryColour) {
  // No colour has a default that would let the writer leave it out: an
  // owned state set, all black, is written in full.
  TColorOwner owner(nullptr);
  // The written form begins with the owner's name, so one must be set.
  owner.SetName("Owner");
  owner.CustomColors()->SetEnabled(true);
  // Lines come sorted by property path. Colours with a name appear as that name, such as clBlack
  // or clWhite, and others as decimal numbers; every property is written, values equal to the
  // constructor's included.
  EXPECT_EQ(WriteComponentToText(&owner),
            "object Owner: TColorOwner\n"
            "  CustomButtonColors.Accent = clBlack\n"
            "  CustomButtonColors.DarkBackGroundHover = clBlack\n"
            "  CustomButtonColors.DarkBackGroundNone = clBlack\n"
            "  CustomButtonColors.DarkBackGroundPress = clBlack\n"
            "  CustomButtonColors.DarkForeGroundHover = clBlack\n"
            "  CustomButtonColors.DarkForeGroundNone = clBlack\n"
            "  CustomButtonColors.DarkForeGroundPress = clBlack\n"
            "  CustomButtonColors.Enabled = False\n"
            "  CustomButtonColors.LightBackgroundHover = clBlack\n"
            "  CustomButtonColors.LightBackgroundNone = clBlack\n"
            "  CustomButtonColors.LightBackgroundPress = clBlack\n"
            "  CustomButtonColors.LightForeGroundHover = clBlack\n"
            "  CustomButtonColors.LightForeGroundNone = clBlack\n"
            "  CustomButtonColors.LightForeGroundPress = clBlack\n"
            "  CustomColors.Accent = 13924352\n"
            "  CustomColors.DarkBackGround = 2105376\n"
            "  CustomColors.DarkForeGround = clWhite\n"
            "  CustomColors.Enabled = True\n"
            "  CustomColors.LightBackGround = 15987699\n"
            "  CustomColors.LightForeGround = 1776410\n"
            "end\n");

  // And it reads back into a fresh owner unchanged.
  TColorOwner copy(nullptr);
  // Writing and reading back must reproduce every value of both sets.
  ReadComponentFromText(WriteComponentToText(&owner), &copy);
  EXPECT_EQ(Values(*copy.CustomColors()), Values(*owner.CustomColors()));
  EXPECT_EQ(Values(*copy.CustomButtonColors()), Values(*owner.CustomButtonColors()));
}
