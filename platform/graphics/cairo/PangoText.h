#pragma once
// Text layout with Pango for the canvas, inside platform/ only. Every
// thread that lays out text gets its own Pango context (Pango objects are
// not shared between threads) with fixed rendering options, so that text
// looks and measures the same whatever the desktop's font settings are.

#include <pango/pangocairo.h>

#include <memory>
#include <string_view>

class TFont;

// The calling thread's context: grey-scale anti-aliasing, slight hinting,
// glyph advances in whole pixels.
PangoContext* TextContext();

// The size in pixels of Font's em square.
double FontEmPixels(const TFont& Font);

// A new font description for Font (the caller frees it): the resolved
// family, weight, slant and absolute size.
PangoFontDescription* CreateFontDescription(const TFont& Font);

// Owns one reference to a Pango (GObject) object.
struct TGObjectUnref {
  void operator()(void* Object) const { g_object_unref(Object); }
};
using TTextLayout = std::unique_ptr<PangoLayout, TGObjectUnref>;

// A new layout of Text in Font, with underline and strike-out applied and
// icon fonts' text mapped. A single-line layout shows line breaks as
// characters instead of starting new lines.
TTextLayout CreateTextLayout(const TFont& Font, std::string_view Text, bool SingleLine);

// The height of Font's line box in pixels: ascent plus descent.
int FontLineHeight(const TFont& Font);
