// GIF pictures: frames composed as a player shows them, their delays, how
// often they loop, and stepping through them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "PictureTestFiles.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GifImage.h"
#include "platform/graphics/GraphicErrors.h"

using gfxtest::PixelAt;
using gfxtest::TPixel;
using pictest::TBytes;

namespace {

using pictest::PrintTo;

// Loads the shared two-frame test file, and copies of it patched or cut at known byte positions,
// through TGIFImage, and checks what a player would see: each frame as a whole bitmap, delays in
// milliseconds, the play count and the current frame. LoadGif reads a whole byte buffer through a
// memory stream, so each check starts from a freshly loaded image. The stepping and copying tests
// also count OnChange calls to check that only a real change of frame raises the event.
std::unique_ptr<TGIFImage> LoadGif(const TBytes& Bytes) {
  auto gif = std::make_unique<TGIFImage>();
  TMemoryStream stream(Bytes);
  gif->LoadFromStream(stream);
  return gif;
}

// Components are listed blue first and red third, so these differ from the TRgba values used
// elsewhere. Clear is all zero, which is how a fully transparent premultiplied pixel reads.
constexpr TPixel Red{0, 0, 255, 255};
constexpr TPixel Green{0, 255, 0, 255};
constexpr TPixel Blue{255, 0, 0, 255};
constexpr TPixel Clear{0, 0, 0, 0};

// The second frame covers one pixel; the others still show the first
// frame, and the first frame's transparent pixel is transparent.
TEST(GifImage, FramesAreWholePicturesWithTheirDelays) {
  const auto gif = LoadGif(pictest::TwoFrameGif());
  EXPECT_EQ(gif->Width(), 2);
  EXPECT_EQ(gif->Height(), 2);
  ASSERT_EQ(gif->FrameCount(), 2);
  EXPECT_TRUE(gif->Animated());
  EXPECT_EQ(gif->Delay(0), 100);
  EXPECT_EQ(gif->Delay(1), 300);
  EXPECT_EQ(gif->LoopCount(), 0);

  const TBitmap& first = gif->Frame(0);
  EXPECT_EQ(first.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(first.AlphaFormat(), TAlphaFormat::afPremultiplied);
  EXPECT_EQ(PixelAt(first, 0, 0), Red);
  EXPECT_EQ(PixelAt(first, 1, 0), Green);
  EXPECT_EQ(PixelAt(first, 0, 1), Blue);
  EXPECT_EQ(PixelAt(first, 1, 1), Clear);

  const TBitmap& second = gif->Frame(1);
  EXPECT_EQ(PixelAt(second, 0, 0), Red);
  EXPECT_EQ(PixelAt(second, 1, 0), Green);
  EXPECT_EQ(PixelAt(second, 0, 1), Blue);
  // Pixel (1, 1) was Clear in the first frame and is Red here, while the other three pixels repeat
  // the first frame, so the second frame is painted over the first rather than replacing it.
  EXPECT_EQ(PixelAt(second, 1, 1), Red);
}

struct TTimingCase {
  const char* Name;
  int Stored1;  // hundredths of a second, as stored
  int Stored2;
  int Played1;  // milliseconds
  int Played2;
};

class GifTiming : public testing::TestWithParam<TTimingCase> {};

// A delay of 0 is meant as "some default" and very short delays would
// lock up a player; both are shown as players show them.
TEST_P(GifTiming, DelaysAreWhatPlayersShow) {
  const TTimingCase& c = GetParam();
  TBytes file = pictest::TwoFrameGif();
  // The cast keeps only the low byte of each delay, which is enough because every table value is
  // below 256.
  file[pictest::GifDelay1At] = static_cast<uint8_t>(c.Stored1);
  file[pictest::GifDelay2At] = static_cast<uint8_t>(c.Stored2);
  const auto gif = LoadGif(file);
  ASSERT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->Delay(0), c.Played1);
  EXPECT_EQ(gif->Delay(1), c.Played2);
  EXPECT_EQ(PixelAt(gif->Frame(1), 1, 1), Red) << "frames stay in step whatever the delays";
}

// Ordinary values are multiplied by ten (10 gives 100 ms). A stored 0 reads as 100 ms, while 5
// still reads as 50 ms. Stored 1 and 2 would be 10 and 20 ms, and both read as 20 ms. The lambda
// names each case by its Name field.
INSTANTIATE_TEST_SUITE_P(Delays, GifTiming,
                         testing::Values(TTimingCase{"Ordinary", 10, 30, 100, 300},
                                         TTimingCase{"ZeroMeansDefault", 0, 5, 100, 50},
                                         TTimingCase{"TooFastIsSlowed", 1, 2, 20, 20}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(GifImage, LoopCountFollowsTheLoopingExtension) {
  TBytes repeats = pictest::TwoFrameGif();
  // A stored repeat count of 3 gives LoopCount 4 because the first play is counted too. The
  // unpatched file reads as 0.
  repeats[pictest::GifRepeatCountAt] = 3;
  EXPECT_EQ(LoadGif(repeats)->LoopCount(), 4) << "three repeats after the first play";

  TBytes once = pictest::TwoFrameGif();
  // Erasing GifLoopExtensionSize bytes at GifLoopExtensionAt leaves a file without the looping
  // extension. That file must read as a single play, with its frames and delays unchanged.
  once.erase(once.begin() + pictest::GifLoopExtensionAt,
             once.begin() + pictest::GifLoopExtensionAt + pictest::GifLoopExtensionSize);
  const auto gif = LoadGif(once);
  EXPECT_EQ(gif->LoopCount(), 1);
  ASSERT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->Delay(1), 300) << "the last frame of a single play keeps its delay";
}

TEST(GifImage, StillPictureHasOneFrame) {
  // The first frame alone, then the trailer.
  TBytes file = pictest::Prefix(pictest::TwoFrameGif(), 69);
  file.push_back(0x3B);
  const auto gif = LoadGif(file);
  EXPECT_EQ(gif->FrameCount(), 1);
  EXPECT_FALSE(gif->Animated());
  EXPECT_EQ(gif->Delay(0), 100);
  // The blue pixel at (0, 1) shows that the first frame's image data lies within the 69 bytes
  // kept.
  EXPECT_EQ(PixelAt(gif->Frame(0), 0, 1), Blue);
}

TEST(GifImage, CurrentFrameSteps) {
  const auto gif = LoadGif(pictest::TwoFrameGif());
  int changes = 0;
  gif->OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(gif->CurrentFrame(), 0);
  gif->SetCurrentFrame(1);
  EXPECT_EQ(gif->CurrentFrame(), 1);
  EXPECT_EQ(changes, 1);
  gif->SetCurrentFrame(1);
  EXPECT_EQ(changes, 1) << "no change, no event";
  // Indices past the last frame or below zero throw from SetCurrentFrame, Frame and Delay alike.
  // The checks that follow show a refused call leaves both the current frame and the change count
  // as they were.
  EXPECT_THROW(gif->SetCurrentFrame(2), EInvalidGraphicOperation);
  EXPECT_THROW(gif->SetCurrentFrame(-1), EInvalidGraphicOperation);
  EXPECT_THROW(gif->Frame(2), EInvalidGraphicOperation);
  EXPECT_THROW(gif->Delay(-1), EInvalidGraphicOperation);
  EXPECT_EQ(gif->CurrentFrame(), 1);
  EXPECT_EQ(changes, 1);

  // Loading starts again at the first frame.
  TMemoryStream again(pictest::TwoFrameGif());
  // Reloading into the same object sets the current frame back from 1 to 0.
  gif->LoadFromStream(again);
  EXPECT_EQ(gif->CurrentFrame(), 0);
}

TEST(GifImage, AssignCopiesFramesAndSavingWritesTheFile) {
  const auto source = LoadGif(pictest::TwoFrameGif());
  source->SetCurrentFrame(1);
  TGIFImage copy;
  // Assign carries over the current frame as well as the frames. The differing addresses show that
  // the copy holds its own bitmaps.
  copy.Assign(source.get());
  ASSERT_EQ(copy.FrameCount(), 2);
  EXPECT_EQ(copy.CurrentFrame(), 1);
  EXPECT_NE(&copy.Frame(1), &source->Frame(1));
  EXPECT_EQ(PixelAt(copy.Frame(1), 1, 1), Red);
  EXPECT_EQ(copy.Delay(1), 300);
  TMemoryStream saved;
  // Saving the copy gives the original file byte for byte, so the encoded file survives both
  // loading and Assign.
  copy.SaveToStream(saved);
  EXPECT_EQ(saved.Bytes(), pictest::TwoFrameGif());
}

}  // namespace
