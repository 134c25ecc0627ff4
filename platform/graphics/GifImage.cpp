#include "platform/graphics/GifImage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicErrors.h"
#include "platform/graphics/pixbuf/PixbufCodec.h"

using namespace pixbuf;

namespace {

const std::string What = "GIF image";

[[noreturn]] void Fail(const std::string& Why) { throw EInvalidGraphic("Invalid GIF image: " + Why); }

// All frames of an animation together may hold at most this many pixels
// (a quarter of a gigabyte of frames): each frame is kept whole, and a
// small file can describe thousands of full-size frames.
constexpr uint64_t MaxTotalPixels = uint64_t{1} << 26;

struct TGifFacts {
  int Width = 0;
  int Height = 0;
  size_t Frames = 0;
  int LoopCount = 1;        // without the looping extension a GIF plays once
  std::vector<int> Delays;  // hundredths of a second, as stored
};

// The delay players use for a stored one, in milliseconds.
int PlayedDelay(int Hundredths) {
  if (Hundredths == 0) return 100;
  return std::max(20, Hundredths * 10);
}

// Walks the blocks of the file: the screen descriptor, extensions and
// image descriptors, each image's data sub-blocks, up to the trailer. It
// counts the frames and reads their delays; decoding is left to the library.
TGifFacts ReadBlocks(TBytes Data) {
  if (Data.size() < 13) Fail("the file is cut short");
  TGifFacts facts;
  facts.Width = Le16(Data, 6);
  facts.Height = Le16(Data, 8);
  CheckImageSize(facts.Width, facts.Height, What);
  size_t pos = 13;
  auto need = [&](size_t Count) {
    if (Data.size() - pos < Count) Fail("the file is cut short");
  };
  auto skipColorTable = [&](uint8_t Packed) {
    if (!(Packed & 0x80)) return;
    const size_t bytes = 3 * (size_t{2} << (Packed & 7));
    need(bytes);
    pos += bytes;
  };
  // Sub-blocks: a length byte and that many bytes, ended by a zero length.
  auto skipSubBlocks = [&] {
    for (;;) {
      need(1);
      const uint8_t length = Data[pos++];
      if (!length) return;
      need(length);
      pos += length;
    }
  };
  skipColorTable(Data[10]);
  int pendingDelay = 0;
  for (;;) {
    need(1);
    const uint8_t block = Data[pos++];
    if (block == 0x3B) break;
    if (block == 0x21) {
      need(1);
      const uint8_t label = Data[pos++];
      need(1);
      if (label == 0xF9 && Data[pos] == 4) {
        need(5);
        pendingDelay = Le16(Data, pos + 2);
      } else if (label == 0xFF && Data[pos] == 11) {
        need(12);
        const std::string_view application(reinterpret_cast<const char*>(Data.data() + pos + 1), 11);
        if (application == "NETSCAPE2.0" || application == "ANIMEXTS1.0") {
          const size_t sub = pos + 12;
          if (Data.size() - sub >= 4 && Data[sub] == 3 && Data[sub + 1] == 1) {
            const int loops = Le16(Data, sub + 2);
            // The stored count is the number of repeats after the first play.
            facts.LoopCount = loops == 0 ? 0 : loops + 1;
          }
        }
      }
      skipSubBlocks();
    } else if (block == 0x2C) {
      need(9);
      // A frame that starts beyond the picture's right or bottom edge shows
      // nothing, and the decoding library mishandles one whose area is to be
      // cleared afterwards (it clears a negative number of bytes).
      if (Le16(Data, pos) >= facts.Width || Le16(Data, pos + 2) >= facts.Height)
        Fail("a frame lies outside the picture");
      const uint8_t packed = Data[pos + 8];
      pos += 9;
      skipColorTable(packed);
      need(1);
      ++pos;  // the code size of the compressed data
      skipSubBlocks();
      ++facts.Frames;
      facts.Delays.push_back(pendingDelay);
      pendingDelay = 0;
    } else {
      Fail("unknown block " + std::to_string(block));
    }
  }
  if (facts.Frames == 0) Fail("the file holds no picture");
  if (facts.Frames * uint64_t(facts.Width) * uint64_t(facts.Height) > MaxTotalPixels)
    Fail("the animation is too large");
  return facts;
}

}  // namespace

const TClassInfo& TGIFImage::StaticClass() {
  static const TClassInfo info = TClassBuilder<TGIFImage>("TGIFImage").Build();
  return info;
}

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

void TGIFImage::CheckIndex(int Index) const {
  if (Index < 0 || Index >= FrameCount())
    throw EInvalidGraphicOperation("Frame " + std::to_string(Index) + " out of range (the GIF image has " +
                                   std::to_string(FrameCount()) + ")");
}

const TBitmap& TGIFImage::Frame(int Index) const {
  CheckIndex(Index);
  return *FFrames[static_cast<size_t>(Index)];
}

int TGIFImage::Delay(int Index) const {
  CheckIndex(Index);
  return FDelays[static_cast<size_t>(Index)];
}

void TGIFImage::SetCurrentFrame(int Value) {
  if (Value == FCurrentFrame) return;
  CheckIndex(Value);
  FCurrentFrame = Value;
  Changed();
}

void TGIFImage::Draw(TCanvas& Canvas, const TRect& Rect) {
  if (!FFrames.empty()) FFrames[static_cast<size_t>(FCurrentFrame)]->Draw(Canvas, Rect);
}

void TGIFImage::DrawTransparent(TCanvas& Canvas, const TRect& Rect, uint8_t Opacity) {
  if (!FFrames.empty()) FFrames[static_cast<size_t>(FCurrentFrame)]->DrawTransparent(Canvas, Rect, Opacity);
}

void TGIFImage::LoadFromStream(TStream& Stream) {
  std::vector<uint8_t> data = ReadRest(Stream, What);
  if (SniffImage(data) != TImageKind::Gif) Fail("the GIF signature is missing");
  const TGifFacts facts = ReadBlocks(data);
  std::vector<TFrame> decoded = DecodeGifFrames(data, facts.Frames, What);
  std::vector<std::unique_ptr<TBitmap>> frames;
  std::vector<int> delays;
  for (size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i].Image.Width() != facts.Width || decoded[i].Image.Height() != facts.Height)
      Fail("a frame's size differs from the picture's");
    frames.push_back(decoded[i].Image.ToBitmap());
    // The last frame of an animation that does not repeat has no delay of
    // its own in the library's playing; the file's is used.
    delays.push_back(decoded[i].DelayMs >= 0 ? decoded[i].DelayMs : PlayedDelay(facts.Delays[i]));
  }
  FWidth = facts.Width;
  FHeight = facts.Height;
  FLoopCount = facts.LoopCount;
  FFrames = std::move(frames);
  FDelays = std::move(delays);
  FCurrentFrame = 0;
  FSource = std::move(data);
  Changed();
}

void TGIFImage::SaveToStream(TStream& Stream) const {
  if (FSource.empty()) throw EInvalidGraphicOperation("Cannot save an empty GIF image");
  Stream.WriteBuffer(FSource.data(), FSource.size());
}

void TGIFImage::Assign(const TPersistent* Source) {
  const auto* gif = dynamic_cast<const TGIFImage*>(Source);
  if (!gif) {
    inherited::Assign(Source);
    return;
  }
  if (gif == this) return;
  std::vector<std::unique_ptr<TBitmap>> frames;
  for (const auto& frame : gif->FFrames) {
    frames.push_back(std::make_unique<TBitmap>());
    frames.back()->Assign(frame.get());
  }
  FWidth = gif->FWidth;
  FHeight = gif->FHeight;
  FLoopCount = gif->FLoopCount;
  FFrames = std::move(frames);
  FDelays = gif->FDelays;
  FCurrentFrame = gif->FCurrentFrame;
  FSource = gif->FSource;
  Changed();
  SetTransparent(gif->Transparent());
}
