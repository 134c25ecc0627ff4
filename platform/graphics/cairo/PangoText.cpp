#include "platform/graphics/cairo/PangoText.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/graphics/Font.h"
#include "platform/graphics/Fonts.h"

namespace {

// Owns the thread's context; the thread-local object frees it when the
// thread ends, together with the thread's default font map and the fonts
// it has cached (Pango keeps the main thread's until the process ends).
struct TThreadContext {
  PangoContext* Context = nullptr;
  // Line heights by family, em size in 1/64 pixel, bold and italic: asking
  // Pango for font metrics is slow enough to matter per text call.
  std::map<std::tuple<std::string, int, bool, bool>, int> LineHeights;
  // Em size / line height, per family, for fonts given by cell height.
  std::map<std::string, double> EmPerLine;

  ~TThreadContext() {
    if (Context) g_object_unref(Context);
    pango_cairo_font_map_set_default(nullptr);
  }
};

TThreadContext& ThreadContext() {
  thread_local TThreadContext state;
  if (!state.Context) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    state.Context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(state.Context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(state.Context, 96.0);
    pango_context_set_round_glyph_positions(state.Context, TRUE);
  }
  return state;
}

PangoFontDescription* Description(const std::string& Family, double EmPixels, bool Bold, bool Italic) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, Family.c_str());
  pango_font_description_set_weight(desc, Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(desc, EmPixels * PANGO_SCALE);
  return desc;
}

int MeasureLineHeight(const std::string& Family, double EmPixels, bool Bold, bool Italic) {
  TThreadContext& state = ThreadContext();
  const auto key = std::make_tuple(Family, static_cast<int>(std::lround(EmPixels * 64)), Bold, Italic);
  if (auto it = state.LineHeights.find(key); it != state.LineHeights.end()) return it->second;
  // The logical height of an empty line is the font's ascent plus descent
  // exactly as Pango stacks lines, so heights measured here agree with the
  // layouts the canvas draws.
  TTextLayout layout(pango_layout_new(state.Context));
  PangoFontDescription* desc = Description(Family, EmPixels, Bold, Italic);
  pango_layout_set_font_description(layout.get(), desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout.get(), "", 0);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  state.LineHeights.emplace(key, height);
  return height;
}

// Pango sizes fonts by their em square; a cell height (ascent plus
// descent) is turned into an em size with the family's own proportions.
double EmPerLine(const std::string& Family) {
  TThreadContext& state = ThreadContext();
  if (auto it = state.EmPerLine.find(Family); it != state.EmPerLine.end()) return it->second;
  constexpr double Reference = 1000.0;
  const int line = MeasureLineHeight(Family, Reference, false, false);
  const double ratio = line > 0 ? Reference / line : 1.0;
  state.EmPerLine.emplace(Family, ratio);
  return ratio;
}

}  // namespace

PangoContext* TextContext() { return ThreadContext().Context; }

double FontEmPixels(const TFont& Font) {
  if (Font.Height() < 0) return -Font.Height();
  if (Font.Height() == 0) return 12.0;
  return Font.Height() * EmPerLine(ResolveFontFamily(Font.Name()));
}

PangoFontDescription* CreateFontDescription(const TFont& Font) {
  return Description(ResolveFontFamily(Font.Name()), FontEmPixels(Font), Font.Style().Contains(TFontStyle::fsBold),
                     Font.Style().Contains(TFontStyle::fsItalic));
}

TTextLayout CreateTextLayout(const TFont& Font, std::string_view Text, bool SingleLine) {
  TTextLayout owner(pango_layout_new(TextContext()));
  PangoLayout* layout = owner.get();
  PangoFontDescription* desc = CreateFontDescription(Font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_single_paragraph_mode(layout, SingleLine);
  if (IsIconFont(Font.Name())) {
    const std::string mapped = MapIconText(Text);
    pango_layout_set_text(layout, mapped.data(), static_cast<int>(mapped.size()));
  } else {
    pango_layout_set_text(layout, Text.data(), static_cast<int>(Text.size()));
  }
  const TFontStyles style = Font.Style();
  if (style.Contains(TFontStyle::fsUnderline) || style.Contains(TFontStyle::fsStrikeOut)) {
    PangoAttrList* attributes = pango_attr_list_new();
    if (style.Contains(TFontStyle::fsUnderline))
      pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style.Contains(TFontStyle::fsStrikeOut)) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  return owner;
}

int FontLineHeight(const TFont& Font) {
  return MeasureLineHeight(ResolveFontFamily(Font.Name()), FontEmPixels(Font),
                           Font.Style().Contains(TFontStyle::fsBold), Font.Style().Contains(TFontStyle::fsItalic));
}
