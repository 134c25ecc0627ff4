/*
 * Tests access to published properties by name: the sorted property list, reading and writing each
 * property kind, the text of each error, event handlers that keep the name they were set by, and
 * looking classes up in the registry. Every test works on a freshly built sample component.
 */
#include <gtest/gtest.h>

#include "SampleClasses.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Properties.h"

TEST(Properties, ListIsSortedByNameAcrossBaseClasses) {
  TSampleComponent c(nullptr);
  std::vector<std::string> names;
  // Properties() includes the inherited ones (Name, Tag), merged into a single name-sorted list.
  for (const TPropInfo* p : c.ClassType().Properties()) names.push_back(p->Name);
  std::vector<std::string> expected = {"Active", "Big",   "Buddy",  "Caption", "Color",         "Count",
                                       "Font",   "Name",  "OnClick", "OnValue", "Ratio",        "ReadOnlyValue",
                                       "Shape",  "Shapes", "Tag"};
  EXPECT_EQ(names, expected);
  // The name lookup ignores case, and a null object has no properties.
  EXPECT_TRUE(HasPublishedProperty(&c, "caption"));
  EXPECT_FALSE(HasPublishedProperty(&c, "Colour"));
  EXPECT_FALSE(HasPublishedProperty(nullptr, "Caption"));
}

TEST(Properties, GetAndSetEveryKindByName) {
  TSampleComponent c(nullptr);
  SetPropValue(c, "Count", 7);
  SetPropValue(c, "Big", int64_t{1} << 40);
  SetPropValue(c, "Ratio", 2);  // integers widen
  SetPropValue(c, "Active", true);
  SetPropValue(c, "Caption", "hello");
  SetPropValue(c, "Shape", "square");  // names compare without case
  SetPropValue(c, "Shapes", "[Circle, Triangle]");
  // The value is given as int64 and is stored by its bits, so the int32 read back is negative.
  SetPropValue(c, "Color", int64_t{0xFF000000});  // unsigned hex keeps its bits
  EXPECT_EQ(c.Count(), 7);
  EXPECT_EQ(c.Big(), int64_t{1} << 40);
  EXPECT_EQ(c.Ratio(), 2.0);
  EXPECT_TRUE(c.Active());
  EXPECT_EQ(c.Caption(), "hello");
  EXPECT_EQ(c.Shape(), TSampleShape::Square);
  EXPECT_EQ(c.Shapes(), (TSampleShapes{TSampleShape::Circle, TSampleShape::Triangle}));
  EXPECT_EQ(c.Color(), static_cast<int32_t>(0xFF000000u));

  // The enum comes back in the case it was declared with, not as it was written ("square"). The
  // set comes back as bracketed text.
  EXPECT_EQ(GetPropValue(c, "Shape"), TValue("Square"));
  EXPECT_EQ(GetPropValue(c, "Shapes"), TValue("[Circle, Triangle]"));
  EXPECT_EQ(GetPropValue(c, "ReadOnlyValue"), TValue(42));
}

TEST(Properties, ErrorsNameTheClassPropertyAndValue) {
  TSampleComponent c(nullptr);
  struct Case {
    const char* name;
    const char* prop;
    TValue value;
    const char* message;
  } cases[] = {
      {"unknown property", "Colour", 1, "Class TSampleComponent has no published property 'Colour'"},
      {"string into integer", "Count", "abc",
       "Property TSampleComponent.Count expects an integer, not a string ('abc')"},
      {"integer into string", "Caption", 3, "Property TSampleComponent.Caption expects a string, not an integer (3)"},
      {"unknown member", "Shape", "Hexagon", "'Hexagon' is not a member of TSampleShape"},
      {"unknown set member", "Shapes", "[Circle, Blob]", "'Blob' is not a member of TSampleShape"},
      {"integer out of range", "Count", int64_t{1} << 33, "out of range"},
      {"read-only", "ReadOnlyValue", 1, "Property TSampleComponent.ReadOnlyValue is read-only"},
      {"wrong object class", "Font", static_cast<TObject*>(&c), "expects a TSampleFont, not a TSampleComponent"},
  };
  // Each case must throw EPropertyError. The message is matched as a substring, so a case may
  // quote only part of it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      SetPropValue(c, k.prop, k.value);
      ADD_FAILURE() << "no error";
    } catch (const EPropertyError& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
  // The out-of-range and string writes to Count both failed, so it still holds 0.
  EXPECT_EQ(c.Count(), 0);  // nothing half-written
}

TEST(Properties, EventsCarryTheirHandlerAndCheckTheSignature) {
  TSampleComponent c(nullptr);
  // The method lookup ignores case, and Bind ties the method to c, so the handler can be stored as
  // an event.
  const TMethodInfo* click = c.ClassType().FindMethod("handleclick");
  ASSERT_NE(click, nullptr);
  SetPropValue(c, "OnClick", TMethodValue{"HandleClick", click->Bind(c)});
  c.OnClick(&c);
  EXPECT_EQ(c.Clicks, 1);
  EXPECT_EQ(GetPropValue(c, "OnClick").AsMethod().Name, "HandleClick");

  // A handler of another signature is refused.
  EXPECT_THROW(SetPropValue(c, "OnValue", TMethodValue{"HandleClick", click->Bind(c)}), EPropertyError);
  // Assigning in code forgets the stored name.
  c.OnClick = [](TObject*) {};
  // A handler assigned in code has no name, so the stored "HandleClick" is dropped.
  EXPECT_EQ(GetPropValue(c, "OnClick").AsMethod().Name, "");
  // An empty TMethodValue clears the event entirely.
  SetPropValue(c, "OnClick", TMethodValue{});
  EXPECT_FALSE(c.OnClick);
}

TEST(ClassRegistry, FindsRegisteredClassesByName) {
  RegisterClasses<TSampleComponent, TSampleContainer>();
  // The lookup ignores case and returns the class's single StaticClass object.
  EXPECT_EQ(&FindClass("tsamplecontainer"), &TSampleContainer::StaticClass());
  // For an unknown name, GetClass returns null, while FindClass throws.
  EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
  EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
  // The factory builds a component with a null owner, so the test must delete it.
  TComponent* made = FindClass("TSampleContainer").Factory()(nullptr);
  EXPECT_EQ(made->ClassName(), "TSampleContainer");
  delete made;
}
