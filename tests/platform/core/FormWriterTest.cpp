/*
 * Tests that WriteComponentToText renders a component as an indented "object … end" block, keeping
 * only the properties worth storing. A local class with no stream defaults shows which values are
 * still dropped when no default exists. A table of cases then sets one property at a time on a
 * fresh sample container and compares the whole text. A last test checks which component
 * references are written, depending on where the referenced component sits.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SampleClasses.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/FormWriter.h"

namespace {

// A component whose properties have no stream defaults, and whose getter
// notes whether the component was marked as being written.
class TBareComponent : public TComponent {
  DECLARE_CLASS(TBareComponent, TComponent)
  using TComponent::TComponent;

  // The writer reads this getter, so it records whether the component was in the csWriting state
  // at that moment.
  int Plain() const {
    SawWriting = HasState(TComponentStateFlag::csWriting);
    return FPlain;
  }
  void SetPlain(int V) { FPlain = V; }
  bool Flag() const { return false; }
  TSampleShape Shape() const { return TSampleShape::Circle; }
  TSampleShapes Shapes() const { return {}; }
  int32_t Color() const { return 0; }
  double Ratio() const { return 0; }
  std::string Text() const { return ""; }
  // Serves as the setter for every property except Plain, discarding the value, since the test
  // only reads those properties.
  template <class T>
  void Ignore(T) {}

  // Mutable so the const getter Plain can set it.
  mutable bool SawWriting = false;

 private:
  int FPlain = 0;
};

// The function-local static builds the class info once, on the first call, and later calls return
// the same object.
const TClassInfo& TBareComponent::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TBareComponent>("TBareComponent")
          .Integer("Plain", &TBareComponent::Plain, &TBareComponent::SetPlain)
          .Boolean("Flag", &TBareComponent::Flag, &TBareComponent::Ignore<bool>)
          .Enum<TSampleShape>("Shape", &TBareComponent::Shape, &TBareComponent::Ignore<TSampleShape>)
          .Set<TSampleShape>("Shapes", &TBareComponent::Shapes, &TBareComponent::Ignore<TSampleShapes>)
          .Color("Color", &TBareComponent::Color, &TBareComponent::Ignore<int32_t>)
          .Float("Ratio", &TBareComponent::Ratio, &TBareComponent::Ignore<double>)
          .String("Text", &TBareComponent::Text, &TBareComponent::Ignore<std::string>)
          .Build();
  return info;
}

}  // namespace

TEST(FormWriter, WithoutDefaultsOnlyEmptyStringsAndZeroFloatsAreLeftOut) {
  TBareComponent c(nullptr);
  // Ratio (0.0) and Text ("") are missing, while the zero integer and colour, False, Circle and
  // the empty set are still written. Properties appear in name order.
  EXPECT_EQ(WriteComponentToText(&c),
            "object TBareComponent\n"
            "  Color = 0\n"
            "  Flag = False\n"
            "  Plain = 0\n"
            "  Shape = Circle\n"
            "  Shapes = []\n"
            "end\n");
  // csWriting was set while the writer read the properties and was cleared again afterwards.
  EXPECT_TRUE(c.SawWriting);
  EXPECT_FALSE(c.HasState(TComponentStateFlag::csWriting));
}

TEST(FormWriter, StoresOnlyWhatDiffersFromTheDefaults) {
  // Registers the colour names, so the "named colour" case writes clRed instead of a number.
  RegisterSampleColorIdents();
  struct Case {
    const char* name;
    std::function<void(TSampleContainer&)> setup;
    const char* body;
  } cases[] = {
      // The sample's font name is cleared below, so a fresh component
      // (defaults everywhere, an empty collection, a sub-object with nothing
      // to store, a read-only property) writes no property at all.
      {"all defaults", [](TSampleContainer&) {}, ""},
      {"integer", [](TSampleContainer& c) { c.SetCount(5); }, "  Count = 5\n"},
      {"int64", [](TSampleContainer& c) { c.SetTag(-1); }, "  Tag = -1\n"},
      {"float without default", [](TSampleContainer& c) { c.SetRatio(2); }, "  Ratio = 2.0\n"},
      {"string", [](TSampleContainer& c) { c.SetCaption("x"); }, "  Caption = 'x'\n"},
      {"Boolean", [](TSampleContainer& c) { c.SetActive(true); }, "  Active = True\n"},
      {"enumeration", [](TSampleContainer& c) { c.SetShape(TSampleShape::Triangle); }, "  Shape = Triangle\n"},
      {"set", [](TSampleContainer& c) { c.SetShapes({TSampleShape::Square}); }, "  Shapes = [Square]\n"},
      {"named colour", [](TSampleContainer& c) { c.SetColor(0x0000FF); }, "  Color = clRed\n"},
      {"unnamed colour", [](TSampleContainer& c) { c.SetColor(0x123456); }, "  Color = 1193046\n"},
      {"sub-object", [](TSampleContainer& c) { c.Font()->SetSize(11); }, "  Font.Size = 11\n"},
      {"handler assigned in code", [](TSampleContainer& c) { c.OnClick = [](TObject*) {}; }, ""},
      {"collection",
       [](TSampleContainer& c) {
         // Add returns the base item type, so it is cast to reach SetValue. The second item keeps
         // its defaults and is still written as an empty item block.
         static_cast<TSampleItem*>(c.Items()->Add())->SetValue(4);
         c.Items()->Add();
       },
       "  Items = <\n    item\n      Value = 4\n    end\n    item\n    end>\n"},
      {"binary data", [](TSampleContainer& c) { c.Blob = {0xAB}; }, "  Data = {\n    AB}\n"},
      {"reference to an unnamed component", [](TSampleContainer& c) { c.SetBuddy(new TSampleComponent(nullptr)); }, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TSampleContainer c(nullptr);
    // With an empty name the Font sub-object has nothing to store, so each case's expected body
    // shows only what its setup changed.
    c.Font()->SetName("");
    k.setup(c);
    EXPECT_EQ(WriteComponentToText(&c), std::string("object TSampleContainer\n") + k.body + "end\n");
    // Frees the unowned component that the last case assigns as Buddy, since no owner will delete
    // it.
    delete c.Buddy();
  }
}

TEST(FormWriter, ReferencesAreStoredOnlyWhenAReaderCanFindThem) {
  TSampleContainer form(nullptr);
  form.SetName("Form1");
  form.Font()->SetName("");
  // Mine is owned by the form, so it is written as a nested object.
  auto* mine = new TSampleComponent(&form);
  mine->SetName("Mine");
  mine->Font()->SetName("");
  // Points back to the root, which a reader of this text can resolve by the name Form1.
  mine->SetBuddy(&form);
  // Not owned by the form, so the form's reference to it is left out of the text below.
  TSampleComponent elsewhere(nullptr);
  elsewhere.SetName("Elsewhere");
  form.SetBuddy(&elsewhere);

  EXPECT_EQ(WriteComponentToText(&form),
            "object Form1: TSampleContainer\n"
            "  object Mine: TSampleComponent\n"
            "    Buddy = Form1\n"
            "  end\n"
            "end\n");
  // The form's Buddy is now its own child, so it is written as "Buddy = Mine", ahead of the
  // child's object block.
  form.SetBuddy(mine);
  EXPECT_EQ(WriteComponentToText(&form),
            "object Form1: TSampleContainer\n"
            "  Buddy = Mine\n"
            "  object Mine: TSampleComponent\n"
            "    Buddy = Form1\n"
            "  end\n"
            "end\n");
}
