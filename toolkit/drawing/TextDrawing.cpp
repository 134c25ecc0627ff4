#include "toolkit/drawing/TextDrawing.h"

#include "platform/core/Math.h"
#include "platform/graphics/Canvas.h"

namespace {
// The canvas's height of a text, 0 for an empty one: wrapped blocks count
// empty lines as nothing when they are centred or bottom-aligned.
int CanvasTextHeight(TCanvas& Canvas, const std::string& Text) { return Text.empty() ? 0 : Canvas.TextHeight(Text); }

struct TWrapLayout {
  std::vector<std::string> Lines;
  int Offset = 0;  // from the rectangle's top to the block's top
  int Height = 0;  // the block's height, line heights summed
};

TWrapLayout LayOut(TCanvas& Canvas, const TRect& Rect, const std::string& Text, FXTextFlags Flags) {
  TWrapLayout layout;
  layout.Lines = WrapTextLines(Canvas, Text, Rect);
  int total = 0;
  for (const std::string& line : layout.Lines) total += CanvasTextHeight(Canvas, line);
  if (Flags.Contains(FXTextFlag::VerticalCenter))
    layout.Offset = static_cast<int>(Round(Rect.Height() / 2.0 - total / 2.0));
  if (Flags.Contains(FXTextFlag::Bottom)) layout.Offset = Rect.Height() - (layout.Offset + total);
  for (const std::string& line : layout.Lines) layout.Height += TextLineHeight(Canvas, line);
  return layout;
}

bool Wraps(TCanvas& Canvas, const TRect& Rect, const std::string& Text, FXTextFlags Flags) {
  return Flags.Contains(FXTextFlag::WordWrap) ||
         (Flags.Contains(FXTextFlag::Auto) && Canvas.TextWidth(Text) > Rect.Width());
}
}  // namespace

void DrawTextRect(TCanvas& Canvas, TRect Rect, const std::string& Text, FXTextFlags Flags, int Padding) {
  if (Padding != 0) Rect.Inflate(-Padding, -Padding);
  if (Text.empty()) return;
  if (!Wraps(Canvas, Rect, Text, Flags)) {
    TTextFormats format{TTextFormat::tfSingleLine};
    if (Flags.Contains(FXTextFlag::Center)) format.Include(TTextFormat::tfCenter);
    if (Flags.Contains(FXTextFlag::Right)) format.Include(TTextFormat::tfRight);
    if (Flags.Contains(FXTextFlag::VerticalCenter)) format.Include(TTextFormat::tfVerticalCenter);
    if (Flags.Contains(FXTextFlag::Bottom)) format.Include(TTextFormat::tfBottom);
    if (Flags.Contains(FXTextFlag::NoClip)) format.Include(TTextFormat::tfNoClip);
    Canvas.TextRect(Rect, Text, format);
    return;
  }
  TTextFormats lineFormat;
  if (Flags.Contains(FXTextFlag::Left)) lineFormat.Include(TTextFormat::tfLeft);
  if (Flags.Contains(FXTextFlag::Center)) lineFormat.Include(TTextFormat::tfCenter);
  if (Flags.Contains(FXTextFlag::Right)) lineFormat.Include(TTextFormat::tfRight);
  if (Flags.Contains(FXTextFlag::NoClip)) lineFormat.Include(TTextFormat::tfNoClip);
  const TWrapLayout layout = LayOut(Canvas, Rect, Text, Flags);
  int y = Rect.Top + layout.Offset;
  for (const std::string& line : layout.Lines) {
    const int h = TextLineHeight(Canvas, line);
    TRect lineRect{Rect.Left, y, Rect.Right, y + h};
    Canvas.TextRect(lineRect, line, lineFormat);
    y += h;
  }
}

TRect GetTextRect(TCanvas& Canvas, TRect Rect, const std::string& Text, FXTextFlags Flags, int Padding) {
  if (Padding != 0) Rect.Inflate(-Padding, -Padding);
  if (Text.empty()) return {Rect.Left, Rect.Top, Rect.Right, Rect.Top};
  if (!Wraps(Canvas, Rect, Text, Flags)) return Rect;
  const TWrapLayout layout = LayOut(Canvas, Rect, Text, Flags);
  const int top = Rect.Top + layout.Offset;
  return {Rect.Left, top, Rect.Right, top + layout.Height};
}

std::vector<std::string> WrapTextLines(TCanvas& Canvas, const std::string& Text, const TRect& Rect) {
  // Words at every space; each keeps its space except the last.
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    size_t space = Text.find(' ', start);
    if (space == std::string::npos) {
      words.push_back(Text.substr(start));
      break;
    }
    words.push_back(Text.substr(start, space - start) + ' ');
    start = space + 1;
  }
  // Carriage returns become words of their own.
  for (size_t i = 0; i < words.size(); ++i) {
    size_t p = words[i].find('\r');
    if (p == std::string::npos) continue;
    if (p == 0) p = 1;
    if (p >= words[i].size()) continue;
    std::string rest = words[i].substr(p);
    words[i].resize(p);
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }
  std::vector<std::string> lines(1);
  int width = 0;
  for (const std::string& word : words) {
    if (!word.empty() && word[0] == '\r') {
      lines.emplace_back();
      width = 0;
      continue;
    }
    const int w = Canvas.TextWidth(word);
    // Tested even on an empty line: a word wider than the rectangle starts
    // after an empty line.
    if (Rect.Width() < width + w) {
      lines.emplace_back();
      width = 0;
    }
    lines.back() += word;
    width += w;
  }
  return lines;
}

int TextLineHeight(TCanvas& Canvas, const std::string& Text) {
  const int h = CanvasTextHeight(Canvas, Text);
  return h != 0 ? h : Canvas.TextHeight("|");
}

int FitFontHeight(TCanvas& Canvas, const std::string& Text, int MaxWidth, int MaxHeight) {
  if (Text.empty()) return 0;
  TFont& font = Canvas.Font();
  font.SetHeight(-10);
  TSize size;
  do {
    font.SetHeight(font.Height() - 1);
    size = Canvas.TextExtent(Text);
  } while (size.cx < MaxWidth && size.cy < MaxHeight);
  do {
    font.SetHeight(font.Height() + 1);
    size = Canvas.TextExtent(Text);
  } while (!((size.cx <= MaxWidth && size.cy <= MaxHeight) || font.Height() == 1));
  return font.Height();
}
