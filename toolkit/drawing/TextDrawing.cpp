#include "toolkit/drawing/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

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

namespace {
// What decides a fitted height: the font's family and style, the text and
// the box. The search behind it measures the text at a dozen or more
// heights, and each new height costs the text layer a font lookup of its
// own, so rows that draw the same glyph in boxes of the same size fit it once.
struct TFitKey {
  std::string Name;
  uint64_t Style;
  std::string Text;
  int MaxWidth;
  int MaxHeight;
  auto operator<=>(const TFitKey&) const = default;
};

class TFitCache {
 public:
  std::optional<int> Find(const TFitKey& Key) {
    std::lock_guard lock(FLock);
    auto it = FHeights.find(Key);
    if (it == FHeights.end()) return std::nullopt;
    return it->second;
  }
  void Add(TFitKey Key, int Height) {
    std::lock_guard lock(FLock);
    // A bound, not an eviction policy: a program fits a handful of glyphs
    // into a handful of box sizes.
    if (FHeights.size() >= kMaxEntries) FHeights.clear();
    FHeights.emplace(std::move(Key), Height);
  }

 private:
  static constexpr std::size_t kMaxEntries = 256;
  std::mutex FLock;
  std::map<TFitKey, int> FHeights;
};

TFitCache& FitCache() {
  static TFitCache cache;
  return cache;
}
}  // namespace

int FitFontHeight(TCanvas& Canvas, const std::string& Text, int MaxWidth, int MaxHeight) {
  if (Text.empty()) return 0;
  TFont& font = Canvas.Font();
  TFitKey key{font.Name(), font.Style().Bits(), Text, MaxWidth, MaxHeight};
  if (std::optional<int> known = FitCache().Find(key)) {
    font.SetHeight(*known);
    return *known;
  }
  // The answer is one below the first character height from 11 up at which
  // the text no longer has room. Rather than measure every height from 11
  // up, one measurement predicts that height (the extent grows in step with
  // the height) and one or two more confirm it.
  auto extentAt = [&](int CharHeight) {
    font.SetHeight(-CharHeight);
    return Canvas.TextExtent(Text);
  };
  auto roomy = [&](TSize Size) { return Size.cx < MaxWidth && Size.cy < MaxHeight; };
  const TSize base = extentAt(11);
  int tight = 11;
  if (roomy(base)) {
    const double scale = std::min(static_cast<double>(MaxWidth) / std::max(base.cx, 1),
                                  static_cast<double>(MaxHeight) / std::max(base.cy, 1));
    tight = std::max(12, static_cast<int>(std::floor(11 * scale)));
    if (roomy(extentAt(tight))) {
      do ++tight;
      while (roomy(extentAt(tight)));
    } else {
      while (tight - 1 > 11 && !roomy(extentAt(tight - 1))) --tight;
    }
  }
  if (tight > 11) {
    font.SetHeight(-(tight - 1));
  } else {
    // No room even at 11: smaller heights down to a cell height of 1, one
    // by one, until the text fits.
    TSize size;
    do {
      font.SetHeight(font.Height() + 1);
      size = Canvas.TextExtent(Text);
    } while (!((size.cx <= MaxWidth && size.cy <= MaxHeight) || font.Height() == 1));
  }
  FitCache().Add(std::move(key), font.Height());
  return font.Height();
}
