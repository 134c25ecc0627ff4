/*
 * Tests the text form parser and printer: ParseTextForm turns text into a tree of TFormObject
 * nodes whose properties hold typed TFormValue values and 1-based line positions, and
 * PrintTextForm writes such a tree back in one canonical layout. The tests check every value kind,
 * that printing parsed text reproduces it, that loose spellings are normalised, that long strings
 * are split at character boundaries, that floats survive bit for bit, and that unprintable values
 * and malformed text raise EFilerError. The error's Position carries the line for parse errors,
 * and for print errors it carries the Position stored on the offending property.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/TextForm.h"

namespace {

// A form with every kind of value the text can carry, in the printer's own
// layout, so that it also pins the canonical layout.
const char* const KitchenSink =
    "object Form1: TSampleContainer\n"
    "  Caption = 'It''s a test'#10'line two'#9'Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x82\xAC'\n"
    "  Count = 3\n"
    "  Big = 1099511627776\n"
    "  Small = -2147483649\n"
    "  Ratio = 1.25\n"
    "  Whole = 2.0\n"
    "  Active = True\n"
    "  Shape = Square\n"
    "  Shapes = [Circle, Triangle]\n"
    "  NoShapes = []\n"
    "  Color = clBtnFace\n"
    "  Font.Name = 'Open Sans'\n"
    "  OnClick = HandleClick\n"
    "  Buddy = nil\n"
    "  Empty = ''\n"
    "  Data = {\n"
    "    0102FFEE}\n"
    "  NoData = {}\n"
    "  Lines = (\n"
    "    'a'\n"
    "    (\n"
    "      1\n"
    "      [X])\n"
    "    'b')\n"
    "  NoLines = ()\n"
    "  Items = <\n"
    "    item\n"
    "      Caption = 'x'\n"
    "      Sub.Value = 2\n"
    "    end\n"
    "    item\n"
    "    end>\n"
    "  NoItems = <>\n"
    "  object Child1: TSampleComponent\n"
    "    object TSampleComponent\n"
    "      Count = 1\n"
    "    end\n"
    "  end\n"
    "end\n";

// Returns the first property with this name; throwing for a missing one makes the test fail with a
// message instead of reading an invalid reference.
const TFormProperty& Prop(const TFormObject& Obj, std::string_view Name) {
  for (const TFormProperty& p : Obj.Properties)
    if (p.Name == Name) return p;
  throw std::runtime_error("no property " + std::string(Name));
}

// Copies the double's bytes into an integer so that comparisons see the exact bit pattern; a plain
// double comparison would treat -0.0 and 0.0 as equal.
uint64_t Bits(double D) {
  uint64_t b;
  std::memcpy(&b, &D, sizeof b);
  return b;
}

}  // namespace

TEST(TextForm, ParsesEveryValueKindWithPositions) {
  TFormObject root = ParseTextForm(KitchenSink);
  EXPECT_EQ(root.ClassName, "TSampleContainer");
  EXPECT_EQ(root.Name, "Form1");
  EXPECT_EQ(root.Position, 1);

  using K = TFormValue::TKind;
  const TFormValue& caption = Prop(root, "Caption").Value;
  EXPECT_EQ(caption.Kind, K::String);
  EXPECT_EQ(caption.Text,
            "It's a test\nline two\tGr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC");
  EXPECT_EQ(Prop(root, "Caption").Position, 2);
  // 1 << 40 is 1099511627776; Small lies one below the 32-bit minimum, so both need the 64-bit Int
  // field.
  EXPECT_EQ(Prop(root, "Big").Value.Int, int64_t{1} << 40);
  EXPECT_EQ(Prop(root, "Small").Value.Int, -2147483649LL);
  EXPECT_EQ(Prop(root, "Ratio").Value.Kind, K::Float);
  // A decimal point makes the value a Float even when it is whole.
  EXPECT_EQ(Prop(root, "Whole").Value.Kind, K::Float);
  // True is parsed as an identifier; the parser has no separate boolean kind.
  EXPECT_EQ(Prop(root, "Active").Value.Kind, K::Ident);
  EXPECT_EQ(Prop(root, "Shapes").Value.Names, (std::vector<std::string>{"Circle", "Triangle"}));
  EXPECT_TRUE(Prop(root, "NoShapes").Value.Names.empty());
  // A dotted name is kept whole as a single property name rather than split into a sub-object.
  EXPECT_EQ(Prop(root, "Font.Name").Value.Text, "Open Sans");
  EXPECT_EQ(Prop(root, "Buddy").Value.Kind, K::Nil);
  EXPECT_EQ(Prop(root, "Data").Value.Bytes, (std::vector<uint8_t>{0x01, 0x02, 0xFF, 0xEE}));
  EXPECT_EQ(Prop(root, "Data").Position, 17);

  const TFormValue& lines = Prop(root, "Lines").Value;
  ASSERT_EQ(lines.Kind, K::List);
  // The three values are 'a', the nested list and 'b'; the nested list's second value is the set
  // [X].
  ASSERT_EQ(lines.Values.size(), 3u);
  EXPECT_EQ(lines.Values[1].Kind, K::List);
  EXPECT_EQ(lines.Values[1].Values[1].Kind, K::Set);

  const TFormValue& items = Prop(root, "Items").Value;
  ASSERT_EQ(items.Kind, K::Collection);
  ASSERT_EQ(items.Items.size(), 2u);
  EXPECT_EQ(items.Items[0].Position, 28);
  EXPECT_EQ(items.Items[0].Properties[1].Name, "Sub.Value");
  EXPECT_EQ(items.Items[0].Properties[1].Position, 30);
  EXPECT_TRUE(items.Items[1].Properties.empty());
  EXPECT_TRUE(Prop(root, "NoItems").Value.Items.empty());

  ASSERT_EQ(root.Children.size(), 1u);
  // The only child is Child1, and the unnamed object is its first child; at throws if that child
  // is missing.
  const TFormObject& unnamed = root.Children[0].Children.at(0);
  EXPECT_EQ(unnamed.Name, "");
  EXPECT_EQ(unnamed.ClassName, "TSampleComponent");
  EXPECT_EQ(unnamed.Position, 36);
}

TEST(TextForm, PrintingAParsedFormGivesTheSameText) {
  // Printing must be a fixed point: KitchenSink is already canonical, and printing the reparsed
  // output must give it again.
  std::string once = PrintTextForm(ParseTextForm(KitchenSink));
  EXPECT_EQ(once, KitchenSink);
  EXPECT_EQ(PrintTextForm(ParseTextForm(once)), once);
}

TEST(TextForm, AcceptsLooserSpellingsAndPrintsThemCanonically) {
  // Mixes upper-case keywords, CR LF line ends, tabs, several properties on one line, hex numbers,
  // '+' joins across blank lines, character codes and spaced hex digits.
  const char* loose =
      "OBJECT Form1 : TForm\r\n"
      "\tCount=$FF   Neg = -$10  Mask = $FFFFFFFFFFFFFFFF\r\n"
      "  Caption = 'long' +\n\n   ' text'#13#10 + #65'B'\n"
      "  Euro = #8364'!'\n"
      "  Set = [ A ,B ]\n"
      "  Data = { 01 0 2\n ff }\n"
      "  Real = 1e3  Tiny = -2.5E-3\n"
      "  Items = < Item End >\n"
      "END";
  // $FFFFFFFFFFFFFFFF becomes -1 because it fills all 64 bits; #13#10 stays as codes while #65'B'
  // joins into 'AB', and 1e3 prints as 1000.0.
  EXPECT_EQ(PrintTextForm(ParseTextForm(loose)),
            "object Form1: TForm\n"
            "  Count = 255\n"
            "  Neg = -16\n"
            "  Mask = -1\n"
            "  Caption = 'long text'#13#10'AB'\n"
            "  Euro = '\xE2\x82\xAC!'\n"
            "  Set = [A, B]\n"
            "  Data = {\n"
            "    0102FF}\n"
            "  Real = 1000.0\n"
            "  Tiny = -0.0025\n"
            "  Items = <\n"
            "    item\n"
            "    end>\n"
            "end\n");
}

TEST(TextForm, LongStringsAreSplitWithoutBreakingCharacters) {
  // 63 ASCII bytes, then a 3-byte character straddling the 64-byte cut.
  std::string text = std::string(63, 'a') + "\xE2\x82\xAC" + "tail";
  TFormObject obj;
  obj.ClassName = "T";
  // The third field of each property is its position, left at 0 because nothing here is parsed.
  obj.Properties.push_back({"S", TFormValue::String(text), 0});
  obj.Properties.push_back({"L", TFormValue::List({TFormValue::String(std::string(70, 'b'))}), 0});
  std::string printed = PrintTextForm(obj);
  // S splits after the 63 bytes of 'a' because a cut at 64 would fall inside the 3-byte character;
  // the 70 bytes of 'b' inside the list split as 64 plus 6, and each continuation line is indented
  // two more than the line it continues.
  EXPECT_EQ(printed,
            "object T\n"
            "  S = '" +
                std::string(63, 'a') +
                "' +\n"
                "    '\xE2\x82\xAC"
                "tail'\n"
                "  L = (\n"
                "    '" +
                std::string(64, 'b') +
                "' +\n"
                "      'bbbbbb')\n"
                "end\n");
  // Parsing joins the split pieces back into exactly the original bytes.
  EXPECT_EQ(Prop(ParseTextForm(printed), "S").Value.Text, text);
}

TEST(TextForm, FloatsReadBackBitIdentical) {
  // Covers values with no short decimal form, negative zero, the smallest denormal, the largest
  // finite double and large and small exponents.
  const double values[] = {0.1, 1.0 / 3.0, -0.0, 5e-324, 1.7976931348623157e308, 1e21, 123456789.0, -2.5e-7};
  for (double v : values) {
    SCOPED_TRACE(v);
    TFormObject obj;
    obj.ClassName = "T";
    obj.Properties.push_back({"F", TFormValue::Float(v), 0});
    TFormValue back = ParseTextForm(PrintTextForm(obj)).Properties.at(0).Value;
    ASSERT_EQ(back.Kind, TFormValue::TKind::Float);
    // Comparing bits rather than values catches a sign lost from -0.0.
    EXPECT_EQ(Bits(back.Real), Bits(v));
  }
}

// Each case puts one unprintable property at position 4; the printer must throw, name the problem
// in its message and report that position.
TEST(TextForm, RefusesToPrintWhatCannotBeReadBack) {
  struct Case {
    const char* name;
    TFormProperty prop;
    const char* message;
  } cases[] = {
      {"infinite float", {"F", TFormValue::Float(INFINITY), 4}, "infinite or not-a-number"},
      {"keyword as identifier", {"E", TFormValue::Ident("end"), 4}, "identifier 'end'"},
      {"spaces in identifier", {"E", TFormValue::Set({"a b"}), 4}, "identifier 'a b'"},
      {"bad property name", {"Font..Name", TFormValue::Integer(1), 4}, "property name 'Font..Name'"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TFormObject obj;
    obj.ClassName = "T";
    obj.Properties.push_back(k.prop);
    try {
      PrintTextForm(obj);
      ADD_FAILURE() << "no error";
    } catch (const EFilerError& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
      EXPECT_EQ(e.Position(), 4);
    }
  }
}

// Each message must match exactly and Position must equal the line the message names.
TEST(TextForm, MalformedTextNamesTheLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    const char* text;
    long long line;
    const char* message;
  };
  std::vector<Case> cases = {
      {"empty", "", 1, "Line 1: expected 'object' but found the end of the text"},
      {"missing equals", "object A: T\n  Count 3\nend", 2, "Line 2: expected '=' but found '3'"},
      {"missing class", "object A: 3\nend", 1, "Line 1: expected a class name but found '3'"},
      {"unterminated object", "object A: T\n  object B: T\n  end\n", 4,
       "Line 4: object A is not terminated: expected 'end'"},
      {"unterminated string", "object A: T\n  S = 'abc\nend", 2, "Line 2: string is not terminated"},
      {"string ends at '+'", "object A: T\n  S = 'a' +\nend", 3, "Line 3: expected a string after '+' but found 'e'"},
      {"missing value", "object A: T\n  S =\nend", 3, "Line 3: expected a value but found 'end'"},
      {"odd hex digits", "object A: T\n  D = {012}\nend", 2, "Line 2: binary data has an odd number of hex digits"},
      {"bad hex digit", "object A: T\n  D = {0G}\nend", 2, "Line 2: expected a hex digit or '}' but found 'G'"},
      {"unterminated binary", "object A: T\n  D = {01\n", 3,
       "Line 3: binary data starting on line 2 is not terminated: expected '}'"},
      {"unterminated list", "object A: T\n  L = ('a'\n", 3,
       "Line 3: list starting on line 2 is not terminated: expected ')'"},
      {"unterminated collection", "object A: T\n  C = <\n", 3,
       "Line 3: collection starting on line 2 is not terminated: expected '>'"},
      {"item without end", "object A: T\n  C = <item\n  X = 1\n", 4,
       "Line 4: collection item starting on line 2 is not terminated: expected 'end'"},
      {"not an item", "object A: T\n  C = <X = 1>\nend", 2, "Line 2: expected 'item' or '>' but found 'X'"},
      {"bad set separator", "object A: T\n  S = [A B]\nend", 2, "Line 2: expected ',' or ']' but found 'B'"},
      {"integer too large", "object A: T\n  I = 9223372036854775808\nend", 2,
       "Line 2: integer 9223372036854775808 is out of range"},
      {"hex too long", "object A: T\n  I = $10000000000000000\nend", 2, "Line 2: hex number has more than 16 digits"},
      {"bad character code", "object A: T\n  S = #55296\nend", 2, "Line 2: #55296 is not a character"},
      {"stray character", "object A: T\n  S = 1 ;\nend", 2, "Line 2: unexpected character ';'"},
      {"text after the form", "object A: T\nend\nobject B: T\nend", 3,
       "Line 3: expected the end of the text but found 'object'"},
      {"dangling dot", "object A: T\n  Font. = 1\nend", 2, "Line 2: expected a property name after '.' but found '='"},
  };
  const std::string deep = "object A: T\n  L = " + std::string(300, '(') + std::string(300, ')') + "\nend";
  const std::string deepObjects = [] {
    std::string t;
    for (int i = 0; i < 300; ++i) t += "object T\n";
    return t;
  }();
  // The pointers from c_str stay valid because deep and deepObjects outlive the loop that uses
  // them.
  cases.push_back({"nested lists", deep.c_str(), 2, "Line 2: nesting deeper than 200 levels"});
  cases.push_back({"nested objects", deepObjects.c_str(), 201, "Line 201: nesting deeper than 200 levels"});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      ParseTextForm(k.text);
      ADD_FAILURE() << "no error";
    } catch (const EFilerError& e) {
      EXPECT_EQ(std::string(e.what()), k.message);
      EXPECT_EQ(e.Position(), k.line);
    }
  }
}
