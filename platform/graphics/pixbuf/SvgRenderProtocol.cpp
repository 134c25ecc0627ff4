/*
 * Builds and parses the byte messages between the program and its SVG renderer. The encoders
 * append each field's raw bytes to a vector with Put and PutBytes. The readers pull the same
 * fields, in the same order, through a caller's TReadExactly. ExpectHeader checks the four-byte
 * magic and the version before any other field is read. Every short read, and every value outside
 * the agreed limits, becomes ERenderProtocol. An answer carries either a drawn image or a refusal
 * with a nonempty reason.
 */
#include "platform/graphics/pixbuf/SvgRenderProtocol.h"

#include <cstring>
#include <string_view>

namespace pixbuf {

namespace {

// The two magics differ, so a request read where an answer is expected, or the reverse, fails the
// header check.
constexpr std::string_view RequestMagic = "SVGQ";
constexpr std::string_view AnswerMagic = "SVGA";
constexpr uint32_t Version = 1;
// These are the only two status values; ReadRenderAnswer rejects any other.
constexpr uint32_t StatusDrawn = 0;
constexpr uint32_t StatusRefused = 1;

// Copies the object's bytes as they lie in memory, so integers go out in the host's byte order and
// at their own width; the callers pass only fixed-width types.
template <class T>
void Put(std::vector<uint8_t>& Out, T Value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&Value);
  Out.insert(Out.end(), bytes, bytes + sizeof(T));
}

void PutBytes(std::vector<uint8_t>& Out, const void* Data, size_t Size) {
  const auto* bytes = static_cast<const uint8_t*>(Data);
  Out.insert(Out.end(), bytes, bytes + Size);
}

// The value starts zeroed, and a short read throws with the field's name, as in "the message ends
// before its width".
template <class T>
T Get(const TReadExactly& Read, const char* Field) {
  T value{};
  if (!Read(&value, sizeof(T))) throw ERenderProtocol(std::string("the message ends before its ") + Field);
  return value;
}

// The first byte is read alone, so that input ending before any byte can be told from input cut
// inside the header. With EndedCleanly given, that case sets it and returns; with null, it throws
// "no message".
void ExpectHeader(const TReadExactly& Read, std::string_view Magic, bool* EndedCleanly) {
  char magic[4];
  if (!Read(magic, 1)) {
    if (EndedCleanly) {
      *EndedCleanly = true;
      return;
    }
    throw ERenderProtocol("no message");
  }
  if (!Read(magic + 1, 3) || std::string_view(magic, 4) != Magic) throw ERenderProtocol("not a message of ours");
  if (Get<uint32_t>(Read, "version") != Version) throw ERenderProtocol("a message of another version");
}

// A Size of 0 gives an empty string without calling Read; callers bound Size first, so the
// string's allocation stays within the Max constants.
std::string GetText(const TReadExactly& Read, uint32_t Size, const char* Field) {
  std::string text(Size, '\0');
  if (Size && !Read(text.data(), Size)) throw ERenderProtocol(std::string("the message ends inside its ") + Field);
  return text;
}

}  // namespace

std::vector<uint8_t> EncodeRenderRequest(TRenderFit Fit, int Width, int Height, const std::string& What,
                                         TBytes Document) {
  // The name is cut to the same limit ReadRenderRequest enforces; a longer name would make the
  // renderer reject the whole request.
  const std::string what = What.substr(0, MaxRenderNameBytes);
  std::vector<uint8_t> out;
  // The 32 fixed bytes are magic 4, version 4, fit 4, width 4, height 4, name length 4 and
  // document length 8.
  out.reserve(32 + what.size() + Document.size());
  PutBytes(out, RequestMagic.data(), RequestMagic.size());
  Put<uint32_t>(out, Version);
  Put<uint32_t>(out, static_cast<uint32_t>(Fit));
  Put<int32_t>(out, Width);
  Put<int32_t>(out, Height);
  Put<uint32_t>(out, static_cast<uint32_t>(what.size()));
  Put<uint64_t>(out, Document.size());
  PutBytes(out, what.data(), what.size());
  PutBytes(out, Document.data(), Document.size());
  return out;
}

std::optional<TRenderRequest> ReadRenderRequest(const TReadExactly& Read) {
  bool ended = false;
  // ended is set only when no byte at all came, which is the renderer's normal end between
  // requests.
  ExpectHeader(Read, RequestMagic, &ended);
  if (ended) return std::nullopt;
  TRenderRequest request;
  const auto fit = Get<uint32_t>(Read, "fit");
  // Values above Within are rejected before the cast, so Fit only ever holds Exact or Within.
  if (fit > static_cast<uint32_t>(TRenderFit::Within)) throw ERenderProtocol("an unknown fit");
  request.Fit = static_cast<TRenderFit>(fit);
  request.Width = Get<int32_t>(Read, "width");
  request.Height = Get<int32_t>(Read, "height");
  // Each side must lie in 0..MaxImageSide, and both sides must be zero or neither: 0x0 asks for
  // the natural size, while 0x100 is refused.
  if (request.Width < 0 || request.Height < 0 || request.Width > MaxImageSide || request.Height > MaxImageSide ||
      (request.Width == 0) != (request.Height == 0))
    throw ERenderProtocol("a size no picture has");
  const auto whatSize = Get<uint32_t>(Read, "name's length");
  const auto documentSize = Get<uint64_t>(Read, "document's length");
  // Both lengths are checked before anything is allocated, so a length in the message cannot size
  // a buffer past the limits.
  if (whatSize > MaxRenderNameBytes) throw ERenderProtocol("a name too long");
  if (documentSize > MaxImageFileBytes) throw ERenderProtocol("a document too long");
  request.What = GetText(Read, whatSize, "name");
  request.Document.resize(documentSize);
  if (documentSize && !Read(request.Document.data(), documentSize))
    throw ERenderProtocol("the message ends inside its document");
  return request;
}

std::vector<uint8_t> EncodeDrawnAnswer(const TDecoded& Drawn) {
  const TRgbaImage& image = Drawn.Image;
  std::vector<uint8_t> out;
  // The 28 fixed bytes are magic, version, status and four sizes of 4 bytes each, followed by 4
  // bytes for each pixel.
  out.reserve(28 + static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 4);
  PutBytes(out, AnswerMagic.data(), AnswerMagic.size());
  Put<uint32_t>(out, Version);
  Put<uint32_t>(out, StatusDrawn);
  Put<int32_t>(out, Drawn.NaturalWidth);
  Put<int32_t>(out, Drawn.NaturalHeight);
  Put<int32_t>(out, image.Width());
  Put<int32_t>(out, image.Height());
  // Each row sends exactly Width*4 bytes, which is the amount ReadRenderAnswer reads back per row.
  for (int y = 0; y < image.Height(); ++y) PutBytes(out, image.Row(y), static_cast<size_t>(image.Width()) * 4);
  return out;
}

std::vector<uint8_t> EncodeRefusedAnswer(const std::string& Message) {
  // The message is cut to the reader's limit. The reader rejects an empty message, so callers must
  // pass a nonempty one.
  const std::string message = Message.substr(0, MaxRenderMessageBytes);
  std::vector<uint8_t> out;
  PutBytes(out, AnswerMagic.data(), AnswerMagic.size());
  Put<uint32_t>(out, Version);
  Put<uint32_t>(out, StatusRefused);
  Put<uint32_t>(out, static_cast<uint32_t>(message.size()));
  PutBytes(out, message.data(), message.size());
  return out;
}

TRenderAnswer ReadRenderAnswer(const TReadExactly& Read, TRenderFit Fit, int Width, int Height) {
  // With null, input that ends before the answer begins raises "no message" rather than ending
  // cleanly.
  ExpectHeader(Read, AnswerMagic, nullptr);
  TRenderAnswer answer;
  const auto status = Get<uint32_t>(Read, "status");
  if (status == StatusRefused) {
    const auto size = Get<uint32_t>(Read, "message's length");
    if (size > MaxRenderMessageBytes) throw ERenderProtocol("a message too long");
    answer.Refusal = GetText(Read, size, "message");
    // An empty reason is treated as a broken answer, so a nonempty Refusal is how callers tell a
    // refusal from a drawing.
    if (answer.Refusal.empty()) throw ERenderProtocol("a refusal without a reason");
    return answer;
  }
  if (status != StatusDrawn) throw ERenderProtocol("an unknown status");
  TDecoded drawn;
  drawn.NaturalWidth = Get<int32_t>(Read, "natural width");
  drawn.NaturalHeight = Get<int32_t>(Read, "natural height");
  const auto width = Get<int32_t>(Read, "width");
  const auto height = Get<int32_t>(Read, "height");
  // Only the size asked for can come back; anything else would be drawn
  // where the caller has no room for it.
  bool fits = width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide;
  // Width > 0 means a size was asked for; for a 0x0 request, any size up to MaxImageSide passes.
  // For 200x100 asked, Exact accepts only 200x100, while Within accepts 150x100 but not 201x100.
  if (fits && Width > 0) {
    fits = Fit == TRenderFit::Exact ? width == Width && height == Height : width <= Width && height <= Height;
  }
  if (!fits)
    throw ERenderProtocol("a drawing of " + std::to_string(width) + "x" + std::to_string(height) +
                          " pixels where " + std::to_string(Width) + "x" + std::to_string(Height) +
                          " were asked for");
  // The image is allocated only after the size checks, so it never exceeds MaxImageSide pixels on
  // a side.
  drawn.Image = TRgbaImage(width, height);
  for (int y = 0; y < height; ++y)
    if (!Read(drawn.Image.Row(y), static_cast<size_t>(width) * 4))
      throw ERenderProtocol("the message ends inside its pixels");
  answer.Drawn = std::move(drawn);
  return answer;
}

}  // namespace pixbuf
