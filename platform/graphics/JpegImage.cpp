/*
 * Checks a JPEG file's marker structure before decoding, so a file cut short or lacking its end
 * marker is refused instead of drawn partly grey. ReadMarkers walks every segment to collect the
 * frame's size, channel count and progressive flag. LoadFromStream then decodes with the shared
 * decoder and refuses a result whose size differs from the frame header. The file's bytes are kept
 * for SaveToStream, which only writes them back, and the pixels are drawn through a bitmap made on
 * first draw.
 */
#include "platform/graphics/JpegImage.h"

#include <string>
#include <utility>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/PixbufCodec.h"

using namespace pixbuf;

namespace {

const std::string What = "JPEG image";

[[noreturn]] void Fail(const std::string& Why) { throw EInvalidGraphic("Invalid JPEG image: " + Why); }

struct TJpegFacts {
  int Width = 0;
  int Height = 0;
  int Components = 0;
  bool Progressive = false;
};

// Markers 0xC4, 0xC8 and 0xCC lie in the frame range but are not frame headers.
bool IsFrameMarker(uint8_t M) { return M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC; }

// Walks the markers from the start-of-image to the end-of-image marker,
// stepping over every segment by its length and over entropy-coded data to
// the next marker. A file that ends before the end marker is cut short.
TJpegFacts ReadMarkers(TBytes Data) {
  if (Data.size() < 3 || Data[0] != 0xFF || Data[1] != 0xD8) Fail("the start-of-image marker is missing");
  TJpegFacts facts;
  bool seenFrame = false, seenScan = false;
  // Parsing starts after the two-byte start-of-image marker.
  size_t pos = 2;
  for (;;) {
    if (pos >= Data.size() || Data[pos] != 0xFF)
      Fail(pos >= Data.size() ? "the file is cut short" : "a marker is missing");
    while (pos < Data.size() && Data[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= Data.size()) Fail("the file is cut short");
    const uint8_t marker = Data[pos++];
    if (marker == 0xD9) {
      if (!seenScan) Fail("the file ends before any picture data");
      break;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment follows
    if (Data.size() - pos < 2) Fail("the file is cut short");
    const uint16_t length = Be16(Data, pos);
    // The length counts its own two bytes, so a value below 2 is malformed and exactly 2 means an
    // empty segment.
    if (length < 2 || length > Data.size() - pos) Fail("the file is cut short");
    const TBytes segment = Data.subspan(pos + 2, length - 2u);
    pos += length;
    if (IsFrameMarker(marker)) {
      if (segment.size() < 6) Fail("a frame header is too short");
      // The frame header holds the sample precision at byte 0, then height, width and the
      // component count.
      facts.Height = Be16(segment, 1);
      facts.Width = Be16(segment, 3);
      facts.Components = segment[5];
      facts.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      // A height of zero would be given later in the file; such files are rare and refused.
      CheckImageSize(facts.Width, facts.Height, What);
      seenFrame = true;
    } else if (marker == 0xDA) {
      if (!seenFrame) Fail("picture data comes before the frame header");
      seenScan = true;
      // Entropy-coded data: 0xFF is followed by a stuffed zero or a restart
      // marker inside it; any other marker ends it.
      while (pos + 1 < Data.size() &&
             !(Data[pos] == 0xFF && Data[pos + 1] != 0x00 && !(Data[pos + 1] >= 0xD0 && Data[pos + 1] <= 0xD7)))
        ++pos;
      // Reaching the last byte without a marker means no end marker can follow.
      if (pos + 1 >= Data.size()) Fail("the file is cut short");
    }
  }
  return facts;
}

}  // namespace

const TClassInfo& TJPEGImage::StaticClass() {
  static const TClassInfo info = TClassBuilder<TJPEGImage>("TJPEGImage").Build();
  return info;
}

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

TBitmap& TJPEGImage::DrawBitmap() {
  if (!FDrawBitmap) FDrawBitmap = FImage.ToBitmap();
  return *FDrawBitmap;
}

void TJPEGImage::Draw(TCanvas& Canvas, const TRect& Rect) {
  if (!Empty()) DrawBitmap().Draw(Canvas, Rect);
}

void TJPEGImage::DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) {
  if (!Empty()) DrawBitmap().DrawTransparent(Canvas, Rect, Opacity);
}

void TJPEGImage::LoadFromStream(TStream& Stream) {
  std::vector<uint8_t> data = ReadRest(Stream, What);
  const TJpegFacts facts = ReadMarkers(data);
  TDecoded decoded = Decode("jpeg", data, What);
  // The marker walk and the decoder must agree on the size; state is set only after both checks
  // pass, so a refused file leaves the image unchanged.
  if (decoded.Image.Width() != facts.Width || decoded.Image.Height() != facts.Height)
    Fail("the decoded size differs from the frame header's");
  FImage = std::move(decoded.Image);
  FGrayscale = facts.Components == 1;
  FProgressive = facts.Progressive;
  FSource = std::move(data);
  FDrawBitmap.reset();
  Changed();
}

void TJPEGImage::SaveToStream(TStream& Stream) const {
  // Only a loaded file can be saved, since nothing here encodes pixels; an image assigned from an
  // empty one is refused as well.
  if (FSource.empty()) throw EInvalidGraphicOperation("Cannot save an empty JPEG image");
  Stream.WriteBuffer(FSource.data(), FSource.size());
}

void TJPEGImage::Assign(const TPersistent* Source) {
  const auto* jpeg = dynamic_cast<const TJPEGImage*>(Source);
  if (!jpeg) {
    inherited::Assign(Source);
    return;
  }
  if (jpeg == this) return;
  FImage = jpeg->FImage;
  FGrayscale = jpeg->FGrayscale;
  FProgressive = jpeg->FProgressive;
  FSource = jpeg->FSource;
  FDrawBitmap.reset();
  Changed();
  SetTransparent(jpeg->Transparent());
}
