#pragma once
// TFont: the typeface a canvas writes text with: a family name, a height in
// pixels (or a size in points), a style and a colour.

#include <string>

#include "platform/core/Events.h"
#include "platform/core/Persistent.h"
#include "platform/core/TypeInfo.h"
#include "platform/graphics/Color.h"

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
PUBLISH_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut");
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
  DECLARE_CLASS(TFont, TPersistent)

  TFont() = default;

  // The family as the program names it; ResolveFontFamily (Fonts.h) gives
  // the installed family that is drawn instead when it is not installed.
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);

  // Negative: the character height in pixels, which is the em size.
  // Positive: the cell height in pixels, the font's ascent plus descent.
  // Zero: the default of 12 pixels per em.
  // Held within MaxHeight either way (8192 pixels, taller than any screen):
  // the text layer counts sizes in 1/1024 of a point in an int, which a
  // height of a billion pixels (a damaged stored form) overflows, and at
  // 65536 pixels the font renderer fails, a failure the text layer answers
  // by losing memory.
  static constexpr int MaxHeight = 1 << 13;
  int Height() const { return FHeight; }
  void SetHeight(int Value);

  // The size in points at PixelsPerInch: -Height * 72 / PixelsPerInch,
  // rounded. A positive Height (a cell height) gives a negative size, and
  // setting a negative size sets a cell height.
  int Size() const;
  void SetSize(int Value);

  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // The resolution that relates Size to Height. Changing it keeps Height,
  // so the same pixels are drawn and Size reads differently.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);

  // Copies name, style and colour, and the height; when the two fonts have
  // different resolutions, the point size is copied instead so that the
  // text keeps its physical size. One change signal.
  void Assign(const TPersistent* Source) override;

  // Raised after any property changed.
  TNotifyEvent OnChange;

 private:
  void Changed();

  std::string FName = "Segoe UI";
  int FHeight = -12;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  int FPixelsPerInch = 96;
};
