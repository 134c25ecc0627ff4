/*
 * Reads sample component trees from text and binary forms and checks what the reader builds. It
 * covers property values of every kind, ownership and parents, references and events resolved
 * through the root, and the csLoading and csReading states around the Loaded calls. Text and
 * binary round trips of Golden must reproduce it exactly. Errors are EFilerError, whose Position
 * is a line number for text input and a byte offset for binary input. The static Live counters
 * show that a failed read leaves no components or items behind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "SampleClasses.h"
#include "platform/core/BinaryForm.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Stream.h"

namespace {

// Every property kind, a collection with a reference in an item, binary
// data, nested children, events on the root and on a child, references to
// components stored later, named and unnamed colours, and a string with
// quotes, control characters and UTF-8. It is the writer's own output, so
// reading it and writing again must give it back unchanged.
const char* const Golden =
    "object Form1: TSampleContainer\n"
    "  Active = True\n"
    "  Big = 1099511627776\n"
    "  Buddy = Child2\n"
    "  Caption = 'It''s a test'#10'line two'#9'Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x82\xAC'\n"
    "  Color = clBtnFace\n"
    "  Count = 3\n"
    "  Font.Name = 'Open Sans'\n"
    "  Font.Size = 12\n"
    "  Items = <\n"
    "    item\n"
    "      Caption = 'first'\n"
    "      Target = Child1\n"
    "    end\n"
    "    item\n"
    "      Value = 2\n"
    "    end>\n"
    "  OnClick = HandleClick\n"
    "  OnValue = HandleValue\n"
    "  Ratio = 1.25\n"
    "  Shape = Square\n"
    "  Shapes = [Circle, Triangle]\n"
    "  Tag = -5\n"
    "  Data = {\n"
    "    0102FFEE}\n"
    "  object Child1: TSampleContainer\n"
    "    Font.Name = 'Sans'\n"
    "    object Grand: TSampleComponent\n"
    "      Buddy = Child2\n"
    "      Font.Name = 'Sans'\n"
    "      OnClick = HandleClick\n"
    "      Ratio = 0.1\n"
    "    end\n"
    "  end\n"
    "  object Child2: TSampleComponent\n"
    "    Big = -9007199254740993\n"
    "    Buddy = Form1\n"
    "    Color = 4278190112\n"
    "    Font.Name = 'Sans'\n"
    "    Ratio = -2.5e-07\n"
    "  end\n"
    "end\n";

class FormReading : public ::testing::Test {
 protected:
  // Registers the sample classes by name so the reader can create them from the class names stored
  // in a form.
  void SetUp() override {
    // TSampleFont is registered although it is no component, to show that
    // the reader only creates what can be created by name.
    RegisterClasses<TSampleComponent, TSampleContainer, TSampleFont>();
    RegisterSampleColorIdents();
  }
  // Trace is static and outlives the test. It is cleared here so a hook that captured a finished
  // test's locals is never called again.
  void TearDown() override { TSampleComponent::Trace = nullptr; }

  // Returns nullptr both when no component has that name and when the one found is not a
  // TSampleComponent.
  TSampleComponent* Find(TComponent& Root, std::string_view Name) {
    return dynamic_cast<TSampleComponent*>(Root.FindComponent(Name));
  }
};

// L stands for csLoading and R for csReading, in that order, and "-" for neither, so each
// component's state fits in one log token.
std::string Flags(const TComponent& C) {
  std::string f;
  if (C.HasState(TComponentStateFlag::csLoading)) f += 'L';
  if (C.HasState(TComponentStateFlag::csReading)) f += 'R';
  return f.empty() ? "-" : f;
}

// Writes the tree under Root to a fresh stream and returns its bytes.
std::vector<uint8_t> Binary(TComponent& Root) {
  TMemoryStream s;
  WriteComponent(s, &Root);
  return s.Bytes();
}

}  // namespace

TEST_F(FormReading, TextRoundTripKeepsEveryPropertyKind) {
  TSampleContainer form(nullptr);
  ReadComponentFromText(Golden, &form);

  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_TRUE(form.Active());
  EXPECT_EQ(form.Big(), int64_t{1} << 40);
  EXPECT_EQ(form.Caption(),
            "It's a test\nline two\tGr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC");
  EXPECT_EQ(form.Color(), static_cast<int32_t>(0xFF00000Fu));
  EXPECT_EQ(form.Font()->Name(), "Open Sans");
  EXPECT_EQ(form.Font()->Size(), 12);
  EXPECT_EQ(form.Ratio(), 1.25);
  EXPECT_EQ(form.Shape(), TSampleShape::Square);
  EXPECT_EQ(form.Shapes(), (TSampleShapes{TSampleShape::Circle, TSampleShape::Triangle}));
  EXPECT_EQ(form.Tag(), -5);
  EXPECT_EQ(form.Blob, (std::vector<uint8_t>{0x01, 0x02, 0xFF, 0xEE}));

  TSampleComponent* child1 = Find(form, "Child1");
  TSampleComponent* grand = Find(form, "Grand");
  TSampleComponent* child2 = Find(form, "Child2");
  ASSERT_TRUE(child1 && grand && child2);
  EXPECT_EQ(form.ComponentCount(), 3);  // all owned by the root
  EXPECT_EQ(child1->Parent(), &form);
  EXPECT_EQ(grand->Parent(), child1);
  EXPECT_EQ(form.Buddy(), child2);
  EXPECT_EQ(grand->Buddy(), child2);  // stored before Child2 existed
  EXPECT_EQ(child2->Buddy(), &form);
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so an exact match shows this
  // value was not carried through a double.
  EXPECT_EQ(child2->Big(), -9007199254740993LL);
  EXPECT_EQ(child2->Color(), static_cast<int32_t>(0xFF000020u));

  ASSERT_EQ(form.Items()->Count(), 2);
  auto* first = static_cast<TSampleItem*>(form.Items()->Items(0));
  EXPECT_EQ(first->Caption(), "first");
  EXPECT_EQ(first->Target(), child1);
  EXPECT_EQ(static_cast<TSampleItem*>(form.Items()->Items(1))->Value(), 2);

  // The output must equal Golden, and reading that output into a fresh root must give Golden
  // again, so writing is stable and not merely parseable.
  std::string written = WriteComponentToText(&form);
  EXPECT_EQ(written, Golden);
  TSampleContainer again(nullptr);
  ReadComponentFromText(written, &again);
  EXPECT_EQ(WriteComponentToText(&again), Golden);
}

TEST_F(FormReading, BinaryRoundTripGivesTheSameBytesAndText) {
  TSampleContainer form(nullptr);
  ReadComponentFromText(Golden, &form);
  std::vector<uint8_t> bytes = Binary(form);

  TMemoryStream converted;
  ObjectTextToBinary(Golden, converted);
  // The writer's bytes must equal Golden converted directly from text, so both paths produce one
  // layout.
  EXPECT_EQ(converted.Bytes(), bytes);

  TMemoryStream stream(bytes);
  TSampleContainer copy(nullptr);
  ReadComponent(stream, &copy);
  // Reading the bytes into a fresh root and writing again must give the same bytes and the same
  // text.
  EXPECT_EQ(Binary(copy), bytes);
  EXPECT_EQ(WriteComponentToText(&copy), Golden);

  TMemoryStream back(bytes);
  // Converting the bytes without building any components yields Golden as well.
  EXPECT_EQ(ObjectBinaryToText(back), Golden);
}

TEST_F(FormReading, StatesFollowTheReadingAndLoadedComesLastInCreationOrder) {
  const char* text =
      "object Form1: TSampleContainer\n"
      "  Caption = 'root'\n"
      "  object Child1: TSampleContainer\n"
      "    Caption = 'c1'\n"
      "    object Grand: TSampleComponent\n"
      "      Caption = 'g'\n"
      "    end\n"
      "  end\n"
      "  object Child2: TSampleComponent\n"
      "    Caption = 'c2'\n"
      "  end\n"
      "end\n";
  TSampleContainer form(nullptr);
  std::vector<std::string> log;
  // Each step with the states of the root and of everything it owns so far.
  TSampleComponent::Trace = [&](TSampleComponent& c, std::string_view what) {
    std::string line = std::string(what) + " " + c.Name() + " |";
    line += " Form1:" + Flags(form);
    for (int i = 0; i < form.ComponentCount(); ++i)
      line += " " + form.Components(i)->Name() + ":" + Flags(*form.Components(i));
    log.push_back(line);
  };
  ReadComponentFromText(text, &form);

  // A subtree loses csReading once it has been read: Child1 and Grand drop R before Child2 starts.
  // csLoading stays on everything until the Loaded calls. Each component's L is cleared only after
  // its own Loaded, so the Loaded calls run in creation order with each component still loading.
  std::vector<std::string> expected = {
      "Caption Form1 | Form1:LR",
      "Parent Child1 | Form1:LR Child1:LR",  // named and placed before its properties
      "Caption Child1 | Form1:LR Child1:LR",
      "Parent Grand | Form1:LR Child1:LR Grand:LR",
      "Caption Grand | Form1:LR Child1:LR Grand:LR",
      "Parent Child2 | Form1:LR Child1:L Grand:L Child2:LR",  // Child1's subtree is done
      "Caption Child2 | Form1:LR Child1:L Grand:L Child2:LR",
      "Loaded Form1 | Form1:L Child1:L Grand:L Child2:L",
      "Loaded Child1 | Form1:- Child1:L Grand:L Child2:L",
      "Loaded Grand | Form1:- Child1:- Grand:L Child2:L",
      "Loaded Child2 | Form1:- Child1:- Grand:- Child2:L",
  };
  EXPECT_EQ(log, expected);
  for (TSampleComponent* c :
       {static_cast<TSampleComponent*>(&form), Find(form, "Child1"), Find(form, "Grand"), Find(form, "Child2")}) {
    // Each component got exactly one Loaded call, was still csLoading during it, and ends with no
    // state flags.
    EXPECT_EQ(c->LoadedCalls, 1) << c->Name();
    EXPECT_TRUE(c->WasLoadingWhenLoaded) << c->Name();
    EXPECT_EQ(Flags(*c), "-") << c->Name();
  }
}

TEST_F(FormReading, EventsCallTheRootsMethodsEvenOnChildren) {
  TSampleContainer form(nullptr);
  ReadComponentFromText(Golden, &form);
  TSampleComponent* grand = Find(form, "Grand");

  // Golden binds OnClick on both the root and Grand to HandleClick, resolved on the root. So both
  // calls count on form, and none on grand.
  form.OnClick(&form);
  grand->OnClick(grand);
  form.OnValue(&form, 7);
  EXPECT_EQ(form.Clicks, 2);
  EXPECT_EQ(grand->Clicks, 0);
  EXPECT_EQ(form.LastValue, 7);
}

TEST_F(FormReading, RootMayBeOfADerivedClassAndNilClearsReferences) {
  TSampleContainer form(nullptr);
  TSampleComponent other(nullptr);
  // The root starts with a reference and a handler set, so the read can be seen clearing them with
  // nil.
  form.SetBuddy(&other);
  form.OnClick = [](TObject*) {};
  // The stored class is TSampleComponent, not the root's own class, and the read is still
  // accepted. Storing TSampleFont for this root fails in the error cases below.
  ReadComponentFromText(
      "object Form1: TSampleComponent\n"
      "  Buddy = nil\n"
      "  OnClick = nil\n"
      "  Ratio = 2\n"
      "end\n",
      &form);
  EXPECT_EQ(form.Buddy(), nullptr);
  EXPECT_FALSE(form.OnClick);
  EXPECT_EQ(form.Ratio(), 2.0);  // integers are accepted for floats
}

TEST_F(FormReading, CreatingTheRootOwnsTheTreeUnderIt) {
  TComponent owner(nullptr);
  int live = TSampleComponent::Live;
  // The created root is owned by owner. Item1 is found under Popup, and its Buddy resolves back to
  // the root just created.
  TComponent* made = CreateComponentFromText(
      "object Popup: TSampleContainer\n"
      "  OnClick = HandleClick\n"
      "  object Item1: TSampleComponent\n"
      "    Buddy = Popup\n"
      "  end\n"
      "end\n",
      &owner);
  auto* popup = dynamic_cast<TSampleContainer*>(made);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Owner(), &owner);
  EXPECT_EQ(popup->Name(), "Popup");
  TSampleComponent* item = Find(*popup, "Item1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Buddy(), popup);
  EXPECT_EQ(popup->LoadedCalls, 1);
  popup->OnClick(popup);
  EXPECT_EQ(popup->Clicks, 1);

  // A failure frees the created root with everything under it.
  EXPECT_THROW(CreateComponentFromText("object Popup2: TSampleContainer\n"
                                       "  object Item1: TSampleComponent\n"
                                       "    Count = 'x'\n"
                                       "  end\n"
                                       "end\n",
                                       &owner),
               EFilerError);
  // Only Popup remains in owner, and Live has grown only by Popup and Item1. So Popup2 and its
  // child were destroyed when the bad Count failed.
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(TSampleComponent::Live, live + 2);
  EXPECT_THROW(CreateComponentFromText("object X: TNoSuchClass\nend\n", &owner), EFilerError);
  // A name already taken in the owner is an error too, and leaves nothing.
  EXPECT_THROW(CreateComponentFromText("object Popup: TSampleComponent\nend\n", &owner), EFilerError);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(TSampleComponent::Live, live + 2);
}

namespace {

// A form whose last child receives the line under test (line 12), after
// other children, a collection and a reference have been read, so that a
// failure has something to clean up.
std::string FormWithBadLine(const std::string& Line) {
  // Eleven lines come before Line. A Line that opens an object carries its own "\n    end", so the
  // error is still reported at that Line's first line.
  const std::string before =
      "object Form1: TSampleContainer\n"
      "  Buddy = Child1\n"
      "  object Child1: TSampleContainer\n"
      "    Items = <\n"
      "      item\n"
      "        Caption = 'x'\n"
      "      end>\n"
      "    object Grand: TSampleComponent\n"
      "    end\n"
      "  end\n"
      "  object Child2: TSampleComponent\n";
  // Closes Child2 and Form1 after Line, so the text is well formed apart from whatever Line gets
  // wrong.
  return before + "    " + Line + "\n  end\nend\n";
}

}  // namespace

TEST_F(FormReading, ErrorsNameTheLineAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::string text;
    long long line;
    std::string message;
  } cases[] = {
      {"unknown property", FormWithBadLine("Colr = 1"), 12, "Line 12: TSampleComponent has no property 'Colr'"},
      {"unknown sub-property", FormWithBadLine("Font.Colr = 1"), 12, "Line 12: TSampleFont has no property 'Colr'"},
      {"dotted through a non-object", FormWithBadLine("Count.X = 1"), 12,
       "Line 12: property Count of TSampleComponent is not an object"},
      {"string for integer", FormWithBadLine("Count = 'three'"), 12,
       "Line 12: property Count expects an integer, found a string"},
      {"list for string", FormWithBadLine("Caption = ('a')"), 12,
       "Line 12: property Caption expects a string, found a list"},
      {"integer out of range", FormWithBadLine("Count = 99999999999"), 12,
       "Line 12: Value 99999999999 is out of range"},
      {"string for enumeration", FormWithBadLine("Shape = 'Square'"), 12,
       "Line 12: property Shape expects an enumeration member, found a string"},
      {"unknown member", FormWithBadLine("Shape = Hexagon"), 12, "Line 12: 'Hexagon' is not a member of TSampleShape"},
      {"unknown set member", FormWithBadLine("Shapes = [Circle, Blob]"), 12,
       "Line 12: 'Blob' is not a member of TSampleShape (property Shapes)"},
      {"not a Boolean", FormWithBadLine("Active = Maybe"), 12,
       "Line 12: property Active expects a Boolean, found the identifier Maybe"},
      {"unknown colour", FormWithBadLine("Color = clNoSuch"), 12,
       "Line 12: 'clNoSuch' is not a colour name (property Color)"},
      {"read-only", FormWithBadLine("ReadOnlyValue = 1"), 12,
       "Line 12: Property TSampleComponent.ReadOnlyValue is read-only"},
      {"unknown handler", FormWithBadLine("OnClick = HandleKlick"), 12,
       "Line 12: TSampleContainer has no method 'HandleKlick' for event OnClick"},
      {"handler of another signature", FormWithBadLine("OnClick = HandleValue"), 12,
       "Line 12: Handler HandleValue does not have the signature of event TSampleComponent.OnClick"},
      {"unknown reference", FormWithBadLine("Buddy = Nobody"), 12,
       "Line 12: component 'Nobody' not found (property Buddy)"},
      {"string for reference", FormWithBadLine("Buddy = 'Child1'"), 12,
       "Line 12: property Buddy expects a component reference, found a string"},
      {"text for binary data", FormWithBadLine("Data = 'abc'"), 12,
       "Line 12: property Data expects binary data, found a string"},
      {"value for a sub-object", FormWithBadLine("Font = 3"), 12,
       "Line 12: property Font expects its own properties (Font.Name = ...), found an integer"},
      {"unknown class", FormWithBadLine("object X: TNoSuchClass\n    end"), 12,
       "Line 12: class TNoSuchClass not found"},
      {"class not creatable", FormWithBadLine("object X: TSampleFont\n    end"), 12,
       "Line 12: class TSampleFont cannot be created by name"},
      {"duplicate name", FormWithBadLine("object Child1: TSampleComponent\n    end"), 12,
       "Line 12: A component named Child1 already exists"},
      {"unterminated object", "object Form1: TSampleContainer\n  object Child1: TSampleComponent\n  end\n", 4,
       "Line 4: object Form1 is not terminated: expected 'end'"},
      {"unterminated string", "object Form1: TSampleContainer\n  Caption = 'abc\nend\n", 2,
       "Line 2: string is not terminated"},
      {"stored class does not match", "object Form1: TSampleFont\nend\n", 1,
       "Line 1: the stored form is a TSampleFont, which TSampleContainer is not"},
      {"bad property in a collection item",
       "object Form1: TSampleContainer\n"
       "  object Child1: TSampleComponent\n"
       "  end\n"
       "  Items = <\n"
       "    item\n"
       "      Valu = 1\n"
       "    end>\n"
       "end\n",
       6, "Line 6: TSampleItem has no property 'Valu'"},
      {"bad reference in a collection item",
       "object Form1: TSampleContainer\n"
       "  Items = <\n"
       "    item\n"
       "      Target = Nobody\n"
       "    end>\n"
       "end\n",
       4, "Line 4: component 'Nobody' not found (property Target)"},
      {"collection for a plain property", FormWithBadLine("Count = <>"), 12,
       "Line 12: property Count expects an integer, found a collection"},
  };
  // The counts are taken once before the loop. Each case must return to them, and the extra
  // component is the form declared inside the loop.
  int liveComponents = TSampleComponent::Live;
  int liveItems = TSampleItem::Live;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    {
      TSampleContainer form(nullptr);
      try {
        ReadComponentFromText(k.text, &form);
        ADD_FAILURE() << "no error";
      } catch (const EFilerError& e) {
        // Only the start of the message is compared, so text the reader adds after the expected
        // words does not fail the case.
        EXPECT_EQ(std::string(e.what()).substr(0, k.message.size()), k.message);
        EXPECT_EQ(e.Position(), k.line);
      }
      // After any failure the root owns nothing and carries neither state flag, even though
      // Child1, Grand and a collection item were already built.
      EXPECT_EQ(form.ComponentCount(), 0);
      EXPECT_EQ(Flags(form), "-");
      EXPECT_EQ(TSampleComponent::Live, liveComponents + 1);
    }
    // Checked after form is destroyed, so items in the root's own collection have been freed too,
    // as well as those of its freed children.
    EXPECT_EQ(TSampleItem::Live, liveItems);
  }
}

TEST_F(FormReading, EveryTruncatedBinaryFormFailsCleanly) {
  TSampleContainer source(nullptr);
  ReadComponentFromText(Golden, &source);
  std::vector<uint8_t> bytes = Binary(source);
  int live = TSampleComponent::Live;
  // Every proper prefix of a valid binary form, down to an empty stream, must throw, leave the
  // root without components, and leave only the form counted in Live.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    TSampleContainer form(nullptr);
    EXPECT_THROW(ReadComponent(s, &form), EFilerError);
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(TSampleComponent::Live, live + 1);
  }
}

TEST_F(FormReading, BinaryErrorsNameTheOffset) {
  TMemoryStream s;
  ObjectTextToBinary("object Form1: TSampleContainer\n  Count = 'x'\nend\n", s);
  // Reading starts at the stream's current position, as the back-to-back reads in the binary form
  // tests show, so the stream is rewound to its first byte.
  s.SetPosition(0);
  TSampleContainer form(nullptr);
  try {
    ReadComponent(s, &form);
    ADD_FAILURE() << "no error";
  } catch (const EFilerError& e) {
    // Signature (4), class name (17) and component name (6) come first.
    EXPECT_EQ(std::string(e.what()), "Offset 27: property Count expects an integer, found a string");
    EXPECT_EQ(e.Position(), 27);
  }
}
