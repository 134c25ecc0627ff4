#pragma once
// The messages between the program and its SVG renderer, a helper process
// that draws vector images (see SvgRenderer.h for why). One request, one
// answer, in the byte order of the machine both run on. Internal to
// platform/graphics.
//
//   request: "SVGQ", version, fit, width, height, length of the name the
//            error messages use, length of the document, the name, the
//            document
//   answer:  "SVGA", version, status; drawn: natural width and height,
//            width and height, the pixels (straight RGBA, rows top to
//            bottom); refused: the length of the message, the message

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/pixbuf/ImageBytes.h"
#include "platform/graphics/pixbuf/PixbufCodec.h"

namespace pixbuf {

// Reads exactly Size bytes into Buffer; false when the bytes ran out (or
// did not come in time) first.
using TReadExactly = std::function<bool(void* Buffer, size_t Size)>;

// Neither side of the conversation takes more than this as a name.
constexpr size_t MaxRenderNameBytes = 256;
// Nor as the message of a refusal.
constexpr size_t MaxRenderMessageBytes = 4096;

struct TRenderRequest {
  TRenderFit Fit = TRenderFit::Exact;
  int Width = 0;  // 0 x 0: the natural size
  int Height = 0;
  std::string What;  // "SVG image", as error messages name the picture
  std::vector<uint8_t> Document;
};

// What the renderer answered: the drawing, or why the document was refused.
struct TRenderAnswer {
  std::optional<TDecoded> Drawn;
  std::string Refusal;
};

// A message that breaks the protocol: the other side is not (or no longer)
// the program it should be.
class ERenderProtocol : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<uint8_t> EncodeRenderRequest(TRenderFit Fit, int Width, int Height, const std::string& What,
                                         TBytes Document);
// The next request; nullopt when the input ended cleanly before one began.
// Raises ERenderProtocol for anything else that is not a whole request.
std::optional<TRenderRequest> ReadRenderRequest(const TReadExactly& Read);

std::vector<uint8_t> EncodeDrawnAnswer(const TDecoded& Drawn);
std::vector<uint8_t> EncodeRefusedAnswer(const std::string& Message);
// The answer to a request for Width x Height (0 x 0: the natural size).
// Raises ERenderProtocol for an answer cut short, of another version, or
// with sizes that no request could have brought.
TRenderAnswer ReadRenderAnswer(const TReadExactly& Read, TRenderFit Fit, int Width, int Height);

}  // namespace pixbuf
