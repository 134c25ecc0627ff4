/*
 * Reads the text form of a component tree into TFormObject values and prints such a tree back in
 * one canonical layout. A scanner keeps one token ahead of a recursive-descent parser, which
 * builds objects, properties and values and reports errors with the line they occur on. The
 * printer refuses names, identifiers and floats the parser could not read back the same way, and
 * breaks strings and binary data into lines the scanner joins again.
 */
#include "platform/core/TextForm.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"

namespace {

// ---------------------------------------------------------------------------
// Scanner: turns the text into tokens, tracking line numbers.

struct TToken {
  // End is what the scanner yields at the end of the text, and it keeps yielding it; Symbol covers
  // each single punctuation character.
  enum class TKind { End, Ident, Integer, Float, String, Binary, Symbol };
  TKind Kind = TKind::End;
  // Points into the scanned text, so it is valid only while that text lives; for a joined string
  // it spans the '+' and line breaks too.
  std::string_view Source;  // the token as written, for messages
  std::string Text;         // identifier name or string value
  int64_t Int = 0;
  double Real = 0;
  std::vector<uint8_t> Bytes;
  long long Line = 1;

  bool IsSymbol(char C) const { return Kind == TKind::Symbol && Source.size() == 1 && Source[0] == C; }
  // Keywords are identifiers compared without case, so END and End also close an object.
  bool IsKeyword(std::string_view Word) const { return Kind == TKind::Ident && SameText(Text, Word); }
  // How a message names this token: "'='", "'Caption'", "a string", ...
  std::string Describe() const {
    switch (Kind) {
      case TKind::End:
        return "the end of the text";
      case TKind::String:
        return "a string";
      case TKind::Binary:
        return "binary data";
      default:
        return "'" + std::string(Source) + "'";
    }
  }
};

bool IsIdentStart(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || IsDigit(C); }
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Holds the current token in FToken; the constructor scans the first one, so Peek is valid at
// once, and Next hands the token out and scans the following one.
class TScanner {
 public:
  explicit TScanner(std::string_view Text) : FText(Text) { Advance(); }

  const TToken& Peek() const { return FToken; }
  TToken Next() {
    TToken t = std::move(FToken);
    Advance();
    return t;
  }

  [[noreturn]] void Fail(long long Line, std::string_view Message) const {
    RaiseFormError(TFormPositionKind::Line, Line, Message);
  }

 private:
  // Past the end this gives '\0', which no scanner accepts as a digit, letter, quote or '+', so
  // lookahead needs no bounds checks.
  char Cur() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
  char At(size_t Offset) const { return FPos + Offset < FText.size() ? FText[FPos + Offset] : '\0'; }
  bool AtEnd() const { return FPos >= FText.size(); }

  // Only '\n' advances the line, so a "\r\n" pair counts once and a lone '\r' not at all.
  void SkipBlanks() {
    while (!AtEnd()) {
      char c = Cur();
      if (c == '\n')
        ++FLine;
      else if (c != ' ' && c != '\t' && c != '\r')
        return;
      ++FPos;
    }
  }

  // Chooses the scanner by the first character: '-' and '$' always start a number, so they never
  // become symbols. At the end the token stays End with an empty Source.
  void Advance() {
    SkipBlanks();
    size_t start = FPos;
    FToken = TToken();
    FToken.Line = FLine;
    if (AtEnd()) return;
    char c = Cur();
    if (IsIdentStart(c))
      ScanIdent();
    else if (IsDigit(c) || c == '-' || c == '$')
      ScanNumber();
    else if (c == '\'' || c == '#')
      ScanString();
    else if (c == '{')
      ScanBinary();
    else if (std::strchr("=:[](),<>.+", c))
      ScanSymbol();
    else
      Fail(FLine, "unexpected character " + DescribeChar(c));
    FToken.Source = FText.substr(start, FPos - start);
  }

  // Control characters and bytes from 0x7F up are shown by code, e.g. a tab as #9 and a byte 0xC3
  // as #195, so the message stays printable.
  static std::string DescribeChar(char C) {
    unsigned char u = static_cast<unsigned char>(C);
    if (u < 0x20 || u >= 0x7F) return "#" + std::to_string(u);
    return "'" + std::string(1, C) + "'";
  }

  void ScanSymbol() {
    FToken.Kind = TToken::TKind::Symbol;
    ++FPos;
  }

  void ScanIdent() {
    size_t start = FPos;
    while (IsIdentChar(Cur())) ++FPos;
    FToken.Kind = TToken::TKind::Ident;
    FToken.Text = std::string(FText.substr(start, FPos - start));
  }

  // A '.' joins the number only with a digit after it, and an exponent only with digits after its
  // sign, so 12.5 and 1e3 are floats while "1e" scans as the integer 1 followed by the identifier
  // e.
  void ScanNumber() {
    size_t start = FPos;
    bool negative = Cur() == '-';
    if (negative) ++FPos;
    if (Cur() == '$') return ScanHex(negative);
    if (!IsDigit(Cur())) Fail(FLine, "expected a number after '-'");
    bool isFloat = false;
    SkipDigits();
    if (Cur() == '.' && IsDigit(At(1))) {
      isFloat = true;
      ++FPos;
      SkipDigits();
    }
    if ((Cur() == 'e' || Cur() == 'E') && (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
      isFloat = true;
      FPos += IsDigit(At(1)) ? 1 : 2;
      SkipDigits();
    }
    std::string_view digits = FText.substr(start, FPos - start);
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (isFloat) {
      FToken.Kind = TToken::TKind::Float;
      auto r = std::from_chars(first, last, FToken.Real);
      // An exponent too large for a double, such as 1e400, fails here.
      if (r.ec != std::errc() || r.ptr != last) Fail(FLine, "number " + std::string(digits) + " is out of range");
    } else {
      FToken.Kind = TToken::TKind::Integer;
      auto r = std::from_chars(first, last, FToken.Int);
      // An integer outside int64, such as 9223372036854775808, fails here.
      if (r.ec != std::errc() || r.ptr != last) Fail(FLine, "integer " + std::string(digits) + " is out of range");
    }
  }

  void SkipDigits() {
    while (IsDigit(Cur())) ++FPos;
  }

  // Reads up to 16 hex digits, four bits each; the count is checked after the loop, so the wrapped
  // value of a longer run is never used.
  void ScanHex(bool Negative) {
    ++FPos;  // '$'
    uint64_t value = 0;
    int count = 0;
    for (; HexDigit(Cur()) >= 0; ++FPos, ++count) value = value << 4 | static_cast<uint64_t>(HexDigit(Cur()));
    if (count == 0) Fail(FLine, "expected hex digits after '$'");
    if (count > 16) Fail(FLine, "hex number has more than 16 digits");
    // Hex spells a bit pattern: $FFFFFFFFFFFFFFFF is -1.
    FToken.Kind = TToken::TKind::Integer;
    // Negation wraps in unsigned arithmetic: -$1 gives all ones, read as -1, while $FF gives 255.
    FToken.Int = static_cast<int64_t>(Negative ? 0 - value : value);
  }

  // A string value: pieces written next to each other ('abc'#10'def'), and
  // further such runs after a '+' (which may end a line).
  void ScanString() {
    FToken.Kind = TToken::TKind::String;
    for (;;) {
      ScanStringPieces();
      // Position and line are saved so that, when no '+' follows, the blanks and line breaks are
      // left for the next token and its Line stays right.
      size_t savedPos = FPos;
      long long savedLine = FLine;
      SkipBlanks();
      if (Cur() != '+') {
        FPos = savedPos;
        FLine = savedLine;
        return;
      }
      ++FPos;
      SkipBlanks();
      if (Cur() != '\'' && Cur() != '#')
        Fail(FLine, "expected a string after '+' but found " +
                        (AtEnd() ? std::string("the end of the text") : DescribeChar(Cur())));
    }
  }

  // Pieces must touch: 'a' 'b' scans as two string tokens, which the parser then rejects where it
  // expected a property or 'end'.
  void ScanStringPieces() {
    while (Cur() == '\'' || Cur() == '#') {
      if (Cur() == '\'')
        ScanQuoted();
      else
        ScanCharCode();
    }
  }

  // A doubled quote stands for one quote, so 'it''s' gives it's; a line break before the closing
  // quote is an error, so a quoted piece never spans lines.
  void ScanQuoted() {
    ++FPos;
    for (;;) {
      if (AtEnd() || Cur() == '\n' || Cur() == '\r') Fail(FLine, "string is not terminated");
      if (Cur() == '\'') {
        if (At(1) != '\'') {
          ++FPos;
          return;
        }
        ++FPos;  // '' is one quote
      }
      FToken.Text += Cur();
      ++FPos;
    }
  }

  // Reads a decimal code point and appends its UTF-8 form: #10 is a line feed, #233 two bytes. The
  // limit is checked after each digit, so the uint32 cannot overflow; surrogate codes are refused.
  void ScanCharCode() {
    ++FPos;  // '#'
    if (!IsDigit(Cur())) Fail(FLine, "expected a character code after '#'");
    uint32_t code = 0;
    while (IsDigit(Cur())) {
      code = code * 10 + static_cast<uint32_t>(Cur() - '0');
      if (code > 0x10FFFF) Fail(FLine, "character code is out of range");
      ++FPos;
    }
    if (code >= 0xD800 && code <= 0xDFFF) Fail(FLine, "#" + std::to_string(code) + " is not a character");
    AppendUtf8(FToken.Text, static_cast<char32_t>(code));
  }

  // Blanks and line breaks are skipped anywhere inside the braces, even between the two digits of
  // a byte, and digits pair up high then low: {0A 1B} gives 0x0A and 0x1B.
  void ScanBinary() {
    long long startLine = FLine;
    ++FPos;  // '{'
    int high = -1;
    for (;;) {
      SkipBlanks();
      if (AtEnd())
        Fail(FLine, "binary data starting on line " + std::to_string(startLine) + " is not terminated: expected '}'");
      if (Cur() == '}') break;
      int digit = HexDigit(Cur());
      if (digit < 0) Fail(FLine, "expected a hex digit or '}' but found " + DescribeChar(Cur()));
      if (high < 0) {
        high = digit;
      } else {
        FToken.Bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
        high = -1;
      }
      ++FPos;
    }
    // An unpaired last digit, as in {0A1}, is refused rather than padded.
    if (high >= 0) Fail(FLine, "binary data has an odd number of hex digits");
    ++FPos;  // '}'
    FToken.Kind = TToken::TKind::Binary;
  }

  std::string_view FText;
  size_t FPos = 0;
  long long FLine = 1;
  TToken FToken;
};

// ---------------------------------------------------------------------------
// Parser: recursive descent over the tokens.

class TParser {
 public:
  explicit TParser(std::string_view Text) : FScan(Text) {}

  // A document is exactly one top-level object; anything after its 'end' is an error.
  TFormObject ParseDocument() {
    TFormObject root = ParseObject();
    if (FScan.Peek().Kind != TToken::TKind::End) Expected("the end of the text", FScan.Peek());
    return root;
  }

 private:
  // Reports at the offending token's line, not the scanner's current line, which may already be
  // further on.
  [[noreturn]] void Expected(std::string_view What, const TToken& Found) {
    FScan.Fail(Found.Line, "expected " + std::string(What) + " but found " + Found.Describe());
  }

  void ExpectSymbol(char C) {
    TToken t = FScan.Next();
    if (!t.IsSymbol(C)) Expected("'" + std::string(1, C) + "'", t);
  }

  // Keywords are identifiers here, so a name such as 'end' is accepted where a name is expected.
  std::string ExpectIdent(std::string_view What) {
    TToken t = FScan.Next();
    if (t.Kind != TToken::TKind::Ident) Expected(What, t);
    return std::move(t.Text);
  }

  // Counts the nesting of objects and values; see MaxFormDepth.
  struct TNesting {
    TParser& Parser;
    // Each object and each value counts one level while it is parsed: an element of a list held by
    // a child object's property sits at depth four. Exceeding MaxFormDepth fails before recursing
    // further; the destructor gives the level back as each parse returns.
    TNesting(TParser& P, long long Line) : Parser(P) {
      if (++Parser.FDepth > MaxFormDepth)
        Parser.FScan.Fail(Line, "nesting deeper than " + std::to_string(MaxFormDepth) + " levels");
    }
    ~TNesting() { --Parser.FDepth; }
  };

  // Accepts 'object Name: Class' or 'object Class'; a ':' after the first identifier decides
  // which, and Position is the line of 'object'.
  TFormObject ParseObject() {
    TNesting nest(*this, FScan.Peek().Line);
    TToken head = FScan.Next();
    if (!head.IsKeyword("object")) Expected("'object'", head);
    TFormObject obj;
    obj.Position = head.Line;
    std::string first = ExpectIdent("a component or class name");
    if (FScan.Peek().IsSymbol(':')) {
      FScan.Next();
      obj.Name = std::move(first);
      obj.ClassName = ExpectIdent("a class name");
    } else {
      obj.ClassName = std::move(first);
    }
    ParseObjectBody(obj);
    return obj;
  }

  // Properties and child objects may be interleaved, but they go to separate vectors, so their
  // relative order is not kept.
  void ParseObjectBody(TFormObject& Obj) {
    for (;;) {
      const TToken& t = FScan.Peek();
      if (t.Kind == TToken::TKind::End)
        FScan.Fail(t.Line,
                   "object " + (Obj.Name.empty() ? Obj.ClassName : Obj.Name) + " is not terminated: expected 'end'");
      if (t.IsKeyword("end")) {
        FScan.Next();
        return;
      }
      if (t.IsKeyword("object"))
        Obj.Children.push_back(ParseObject());
      else if (t.Kind == TToken::TKind::Ident)
        Obj.Properties.push_back(ParseProperty());
      else
        Expected("a property, 'object' or 'end'", t);
    }
  }

  // Dotted names are joined from separate tokens, so "Font . Name = 'x'" with blanks also gives
  // Font.Name.
  TFormProperty ParseProperty() {
    TFormProperty prop;
    prop.Position = FScan.Peek().Line;
    prop.Name = ExpectIdent("a property name");
    while (FScan.Peek().IsSymbol('.')) {
      FScan.Next();
      prop.Name += '.';
      prop.Name += ExpectIdent("a property name after '.'");
    }
    ExpectSymbol('=');
    prop.Value = ParseValue();
    return prop;
  }

  TFormValue ParseValue() {
    TNesting nest(*this, FScan.Peek().Line);
    TToken t = FScan.Next();
    switch (t.Kind) {
      case TToken::TKind::Integer:
        return TFormValue::Integer(t.Int);
      case TToken::TKind::Float:
        return TFormValue::Float(t.Real);
      case TToken::TKind::String:
        return TFormValue::String(std::move(t.Text));
      case TToken::TKind::Binary:
        return TFormValue::Binary(std::move(t.Bytes));
      case TToken::TKind::Ident:
        return IdentValue(t);
      case TToken::TKind::Symbol:
        if (t.IsSymbol('[')) return ParseSet();
        if (t.IsSymbol('(')) return ParseList(t.Line);
        if (t.IsSymbol('<')) return ParseCollection(t.Line);
        break;
      case TToken::TKind::End:
        break;
    }
    Expected("a value", t);
  }

  // nil is matched without case and becomes Nil; True, False and every other identifier stay Ident
  // values for the reader to interpret.
  TFormValue IdentValue(TToken& T) {
    if (T.IsKeyword("nil")) return TFormValue::Nil();
    // A value left out before the next line's keyword would otherwise read
    // the keyword as an identifier and report a confusing error later.
    if (T.IsKeyword("end") || T.IsKeyword("object")) Expected("a value", T);
    return TFormValue::Ident(std::move(T.Text));
  }

  // Accepts [] and [A, B]; a trailing comma as in [A,] fails when the next member name is
  // expected.
  TFormValue ParseSet() {
    std::vector<std::string> members;
    if (FScan.Peek().IsSymbol(']')) {
      FScan.Next();
      return TFormValue::Set(std::move(members));
    }
    for (;;) {
      members.push_back(ExpectIdent("a set member"));
      TToken t = FScan.Next();
      if (t.IsSymbol(']')) break;
      if (!t.IsSymbol(',')) Expected("',' or ']'", t);
    }
    return TFormValue::Set(std::move(members));
  }

  // Values are separated by blanks alone, with no commas; each goes through ParseValue, so nested
  // lists count towards the depth.
  TFormValue ParseList(long long StartLine) {
    std::vector<TFormValue> values;
    for (;;) {
      const TToken& t = FScan.Peek();
      if (t.Kind == TToken::TKind::End) Unterminated("list", StartLine, "')'", t.Line);
      if (t.IsSymbol(')')) break;
      values.push_back(ParseValue());
    }
    FScan.Next();
    return TFormValue::List(std::move(values));
  }

  TFormValue ParseCollection(long long StartLine) {
    std::vector<TFormItem> items;
    for (;;) {
      TToken t = FScan.Next();
      if (t.Kind == TToken::TKind::End) Unterminated("collection", StartLine, "'>'", t.Line);
      if (t.IsSymbol('>')) break;
      if (!t.IsKeyword("item")) Expected("'item' or '>'", t);
      items.push_back(ParseItem(t.Line));
    }
    return TFormValue::Collection(std::move(items));
  }

  // An item holds only properties, no child objects; its Position is the line of 'item', and the
  // closing 'end' is consumed after the loop.
  TFormItem ParseItem(long long StartLine) {
    TFormItem item;
    item.Position = StartLine;
    for (;;) {
      const TToken& t = FScan.Peek();
      if (t.Kind == TToken::TKind::End) Unterminated("collection item", StartLine, "'end'", t.Line);
      if (t.IsKeyword("end")) break;
      if (t.Kind != TToken::TKind::Ident) Expected("a property or 'end'", t);
      item.Properties.push_back(ParseProperty());
    }
    FScan.Next();
    return item;
  }

  // Reports at the line where the text ran out, while the message names the line the construct
  // opened on.
  [[noreturn]] void Unterminated(std::string_view What, long long StartLine, std::string_view Closer, long long Line) {
    FScan.Fail(Line, std::string(What) + " starting on line " + std::to_string(StartLine) +
                         " is not terminated: expected " + std::string(Closer));
  }

  TScanner FScan;
  int FDepth = 0;
};

// ---------------------------------------------------------------------------
// Printer: the canonical layout.

// Strings are cut into pieces of at most this many bytes, one per line, so
// that long texts stay readable and diffs stay local.
constexpr size_t StringPieceBytes = 64;
// Binary data is written with this many bytes per line.
constexpr size_t BinaryLineBytes = 32;

// The words the parser gives a meaning of their own; an identifier value spelled like one, in any
// case, would not read back as that value.
bool IsKeyword(std::string_view Name) {
  return SameText(Name, "end") || SameText(Name, "object") || SameText(Name, "item") || SameText(Name, "nil");
}

// Appends to FOut and moves it out in Print, so an instance prints one tree. A failed check throws
// EFilerError with the element's Position and the partial text is dropped.
class TPrinter {
 public:
  std::string Print(const TFormObject& Root) {
    PrintObject(Root, 0);
    return std::move(FOut);
  }

 private:
  [[noreturn]] static void Unwritable(const std::string& What, long long Position) {
    throw EFilerError("cannot write " + What + " as text", Position);
  }

  static void CheckName(const std::string& Name, long long Position) {
    if (!IsValidIdent(Name)) Unwritable("the name '" + Name + "'", Position);
  }

  // Each dot-separated part must be an identifier, so Font.Name passes while Font..Name, .Name and
  // Font. fail on an empty part; for the last part dot is npos and substr takes the rest.
  static void CheckPropertyName(const std::string& Name, long long Position) {
    size_t start = 0;
    for (;;) {
      size_t dot = Name.find('.', start);
      if (!IsValidIdent(std::string_view(Name).substr(start, dot - start)))
        Unwritable("the property name '" + Name + "'", Position);
      if (dot == std::string::npos) return;
      start = dot + 1;
    }
  }

  static void CheckIdentValue(const std::string& Name, long long Position) {
    if (!IsValidIdent(Name) || IsKeyword(Name)) Unwritable("the identifier '" + Name + "'", Position);
  }

  void Indent(int Level) { FOut.append(static_cast<size_t>(Level) * 2, ' '); }

  void PrintObject(const TFormObject& Obj, int Level) {
    CheckName(Obj.ClassName, Obj.Position);
    Indent(Level);
    FOut += "object ";
    // An unnamed object prints as 'object Class', which the parser reads back with an empty Name.
    if (!Obj.Name.empty()) {
      CheckName(Obj.Name, Obj.Position);
      FOut += Obj.Name + ": ";
    }
    FOut += Obj.ClassName + "\n";
    PrintProperties(Obj.Properties, Level + 1);
    for (const TFormObject& child : Obj.Children) PrintObject(child, Level + 1);
    Indent(Level);
    FOut += "end\n";
  }

  void PrintProperties(const std::vector<TFormProperty>& Props, int Level) {
    for (const TFormProperty& p : Props) {
      CheckPropertyName(p.Name, p.Position);
      Indent(Level);
      FOut += p.Name + " = ";
      PrintValue(p.Value, Level, p.Position);
      FOut += '\n';
    }
  }

  // Level is the indentation of the line the value starts on; lines inside
  // the value are indented one level deeper.
  void PrintValue(const TFormValue& V, int Level, long long Position) {
    switch (V.Kind) {
      case TFormValue::TKind::Integer:
        FOut += std::to_string(V.Int);
        return;
      case TFormValue::TKind::Float:
        PrintFloat(V.Real, Position);
        return;
      case TFormValue::TKind::String:
        PrintString(V.Text, Level);
        return;
      case TFormValue::TKind::Ident:
        CheckIdentValue(V.Text, Position);
        FOut += V.Text;
        return;
      case TFormValue::TKind::Set:
        PrintSet(V.Names, Position);
        return;
      case TFormValue::TKind::Binary:
        PrintBinary(V.Bytes, Level);
        return;
      case TFormValue::TKind::List:
        PrintList(V.Values, Level, Position);
        return;
      case TFormValue::TKind::Collection:
        PrintCollection(V.Items, Level);
        return;
      case TFormValue::TKind::Nil:
        FOut += "nil";
        return;
    }
  }

  // to_chars gives the shortest text that reads back as the same double; NaN and infinities are
  // refused because the scanner has no spelling for them.
  void PrintFloat(double Value, long long Position) {
    if (!std::isfinite(Value)) Unwritable("an infinite or not-a-number float", Position);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, Value);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    FOut += text;
    // The shortest form of a whole number has no '.', and would read back as
    // an integer.
    if (text.find_first_of(".e") == std::string_view::npos) FOut += ".0";
  }

  // Long text is split into pieces joined by " +" and a line break, continued one level deeper,
  // which the scanner joins into one string again: 150 ASCII bytes print as pieces of 64, 64 and
  // 22.
  void PrintString(std::string_view Text, int Level) {
    if (Text.empty()) {
      FOut += "''";
      return;
    }
    bool first = true;
    while (!Text.empty()) {
      size_t cut = PieceLength(Text);
      if (!first) {
        FOut += " +\n";
        Indent(Level + 1);
      }
      PrintStringPiece(Text.substr(0, cut));
      Text.remove_prefix(cut);
      first = false;
    }
  }

  // At most StringPieceBytes, but never inside a UTF-8 sequence.
  static size_t PieceLength(std::string_view Text) {
    // A byte of the form 10xxxxxx continues a UTF-8 sequence, so the cut steps back to a first
    // byte: with a two-byte character at bytes 63 and 64 the piece ends at 63. If every byte back
    // to the start continues a sequence, the full 64 is used.
    if (Text.size() <= StringPieceBytes) return Text.size();
    size_t cut = StringPieceBytes;
    while (cut > 0 && (static_cast<unsigned char>(Text[cut]) & 0xC0) == 0x80) --cut;
    return cut > 0 ? cut : StringPieceBytes;
  }

  // Printable characters (and all of UTF-8 beyond ASCII) go inside quotes;
  // control characters are written as #N between quoted runs.
  void PrintStringPiece(std::string_view Piece) {
    // Switches between quoted runs and #N codes, so "a\nb" prints as 'a'#10'b', and a quote inside
    // the text is doubled.
    bool quoted = false;
    for (char c : Piece) {
      unsigned char u = static_cast<unsigned char>(c);
      bool control = u < 0x20 || u == 0x7F;
      if (control) {
        if (quoted) FOut += '\'';
        quoted = false;
        FOut += '#' + std::to_string(u);
        continue;
      }
      if (!quoted) FOut += '\'';
      quoted = true;
      FOut += c;
      if (c == '\'') FOut += '\'';
    }
    if (quoted) FOut += '\'';
  }

  // Members are checked like identifier values and printed as [A, B]; an empty set prints as [].
  void PrintSet(const std::vector<std::string>& Names, long long Position) {
    FOut += '[';
    for (size_t i = 0; i < Names.size(); ++i) {
      CheckIdentValue(Names[i], Position);
      if (i) FOut += ", ";
      FOut += Names[i];
    }
    FOut += ']';
  }

  // Uppercase hex with a line break before every 32nd byte, the first included; an empty value
  // prints as {}, and the scanner skips the breaks on reading.
  void PrintBinary(const std::vector<uint8_t>& Bytes, int Level) {
    static const char hex[] = "0123456789ABCDEF";
    FOut += '{';
    for (size_t i = 0; i < Bytes.size(); ++i) {
      if (i % BinaryLineBytes == 0) {
        FOut += '\n';
        Indent(Level + 1);
      }
      FOut += hex[Bytes[i] >> 4];
      FOut += hex[Bytes[i] & 0xF];
    }
    FOut += '}';
  }

  // Each value goes on its own line with no separator, matching the parser's blank-separated
  // lists; an empty list prints as ().
  void PrintList(const std::vector<TFormValue>& Values, int Level, long long Position) {
    FOut += '(';
    for (const TFormValue& v : Values) {
      FOut += '\n';
      Indent(Level + 1);
      PrintValue(v, Level + 1, Position);
    }
    FOut += ')';
  }

  // Items go one level deeper than the property line and their properties one more, each item
  // closed by 'end' before the final '>'.
  void PrintCollection(const std::vector<TFormItem>& Items, int Level) {
    FOut += '<';
    for (const TFormItem& item : Items) {
      FOut += '\n';
      Indent(Level + 1);
      FOut += "item\n";
      PrintProperties(item.Properties, Level + 2);
      Indent(Level + 1);
      FOut += "end";
    }
    FOut += '>';
  }

  std::string FOut;
};

}  // namespace

// The returned tree holds its own strings and bytes, so Text only has to live for the call.
TFormObject ParseTextForm(std::string_view Text) { return TParser(Text).ParseDocument(); }

std::string PrintTextForm(const TFormObject& Root) { return TPrinter().Print(Root); }
