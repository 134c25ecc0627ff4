#pragma once
// Decoding and encoding pictures through gdk-pixbuf. Internal to
// platform/graphics: the picture classes check a file's structure
// themselves and hand the pixels' decoding to these functions.

#include <string>
#include <vector>

#include "platform/graphics/RgbaImage.h"
#include "platform/graphics/pixbuf/ImageBytes.h"

namespace pixbuf {

struct TDecoded {
  TRgbaImage Image;
  // The size the file describes; differs from the image's for vector
  // images rendered at another size.
  int NaturalWidth = 0;
  int NaturalHeight = 0;
};

// How a vector image is sized when rendered at a size of the caller's.
enum class TRenderFit {
  Exact,   // at the size given
  Within,  // as large as fits the size given, keeping its proportions
};

// Decodes a still picture with the gdk-pixbuf loader named Type ("png",
// "jpeg", "ico", "svg"). Vector images are rendered at RenderWidth x
// RenderHeight as Fit says, or at their natural size when those are 0.
// Raises EInvalidGraphic naming What ("PNG image") for data the loader
// refuses, an image of absurd size, or one cut short.
TDecoded Decode(const char* Type, TBytes Data, const std::string& What, int RenderWidth = 0, int RenderHeight = 0,
                TRenderFit Fit = TRenderFit::Exact);

struct TFrame {
  TRgbaImage Image;  // the whole picture as it looks while this frame shows
  int DelayMs = 0;
};

// The first FrameCount frames of a GIF animation, each composed onto the
// frames before it as a player shows them.
std::vector<TFrame> DecodeGifFrames(TBytes Data, size_t FrameCount, const std::string& What);

// Encodes an image with the gdk-pixbuf saver named Type ("png").
std::vector<uint8_t> Encode(const TRgbaImage& Image, const char* Type, const std::string& What);

}  // namespace pixbuf
