#pragma once
// Drawing SVG documents in a helper process, the SVG renderer. The system's
// SVG library aborts the process it runs in on some hostile documents, so
// none is drawn in ours: one renderer process serves the drawings one after
// another, is started when first needed, ends itself when idle, and is
// started afresh after it died or was stopped for taking too long. A
// document that ends the renderer is reported like any picture that cannot
// be read.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/RgbaImage.h"

enum class TSvgFit {
  Natural,  // at the size the document gives itself
  Exact,    // at the size given: the drawing keeps its proportions and is centred
  Within,   // as large as fits the size given, keeping its proportions
};

struct TSvgDrawing {
  TRgbaImage Image;
  int NaturalWidth = 0;  // the size the document gives itself
  int NaturalHeight = 0;
};

// Draws Document at Width x Height as Fit says (both 0 for Natural). Raises
// EInvalidGraphic naming What ("SVG image") when the document is refused,
// ends the renderer, takes longer than the time limit, or the renderer
// cannot be started. Safe to call from any thread; drawings are made one
// at a time.
TSvgDrawing RenderSvg(std::span<const uint8_t> Document, const std::string& What, TSvgFit Fit, int Width = 0,
                      int Height = 0);

// The renderer's program as this program finds it: next to an installed
// program first, else where the build put it.
std::string SvgRendererProgram();

struct TSvgRendererSettings {
  // The renderer's command line; empty: SvgRendererProgram() alone.
  std::vector<std::string> Command;
  // The longest a drawing may take, from the request to the last pixel.
  std::chrono::milliseconds TimeLimit{5000};
};
// For tests: another renderer or time limit. The running renderer is
// stopped; the next drawing starts the one set.
void SetSvgRendererSettings(const TSvgRendererSettings& Settings);
