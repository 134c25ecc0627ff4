// Pictures drawn on a canvas. Each picture draws through a bitmap it makes
// once per change, so these tests change pictures between draws: a stale
// bitmap would draw the old content.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CanvasTestSupport.h"
#include "PictureTestFiles.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GifImage.h"
#include "platform/graphics/IconImage.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/SvgImage.h"

using gfxtest::PixelAt;
using gfxtest::TPixel;
using pictest::TBytes;

namespace {

// Draws PNG, GIF, SVG, icon and JPEG pictures onto a white 4 x 4 bitmap and reads pixels back,
// refilling with white wherever an earlier draw would hide the result. Colours here list blue
// first and red third.
constexpr TPixel White{255, 255, 255, 255};
constexpr TPixel Red{0, 0, 255, 255};
constexpr TPixel Blue{255, 0, 0, 255};

// A white 24-bit canvas of 4 x 4 pixels.
class PictureDraw : public testing::Test {
 protected:
  // The 24-bit target has no alpha channel, so the transparent parts of a picture show the white
  // beneath them.
  void SetUp() override { gfxtest::Fill(FTarget, clWhite); }
  TPixel At(int X, int Y) const { return PixelAt(FTarget, X, Y); }
  TCanvas& Canvas() { return FTarget.Canvas(); }

  TBitmap FTarget{4, 4, TPixelFormat::pf24bit};
};

TRawImage Solid(int Size, uint32_t Argb) {
  TRawImage raw;
  raw.Width = raw.Height = Size;
  raw.Pixels.assign(static_cast<size_t>(Size) * Size, Argb);
  return raw;
}

TEST_F(PictureDraw, PngDrawsWhatItHoldsNow) {
  // 0xFFFF0000 is opaque red in ARGB. Drawn into the 2 x 2 corner, it leaves (2, 2) white.
  TPngImage png = TPngImage::FromRawImage(Solid(2, 0xFFFF0000));
  png.Draw(Canvas(), TRect{0, 0, 2, 2});
  EXPECT_EQ(At(1, 1), Red);
  EXPECT_EQ(At(2, 2), White);

  png.LoadFromRawImage(Solid(2, 0xFF0000FF));
  png.Draw(Canvas(), TRect{0, 0, 4, 4});
  EXPECT_EQ(At(1, 1), Blue);
  EXPECT_EQ(At(3, 3), Blue) << "stretched over the whole rectangle";

  TMemoryStream stream(pictest::PalettePng());
  png.LoadFromStream(stream);
  gfxtest::Fill(FTarget, clWhite);
  png.Draw(Canvas(), TRect{0, 0, 4, 2});
  EXPECT_EQ(At(0, 0), Red);
  EXPECT_EQ(At(2, 0), White) << "the fully transparent blue entry shows the canvas";
  // Green at half alpha over white keeps green at 255 and brings red and blue to about 255 / 2 =
  // 127.
  EXPECT_TRUE(gfxtest::Near(At(1, 0), TPixel{127, 255, 127, 255}, 1)) << "green at half alpha over white";
}

TEST_F(PictureDraw, OpacityAppliesOnTopOfThePicturesAlpha) {
  TPngImage png = TPngImage::FromRawImage(Solid(1, 0xFFFF0000));
  // Opaque red at opacity 128 over white keeps red at 255 and brings blue and green to about 255 *
  // (1 - 128 / 255) = 127. Opacity 0 leaves the pixel white.
  png.DrawTransparent(Canvas(), TRect{0, 0, 1, 1}, 128);
  EXPECT_TRUE(gfxtest::Near(At(0, 0), TPixel{127, 127, 255, 255}, 1));
  png.DrawTransparent(Canvas(), TRect{1, 0, 2, 1}, 0);
  EXPECT_EQ(At(1, 0), White);
}

TEST_F(PictureDraw, GifDrawsItsCurrentFrame) {
  TGIFImage gif;
  TMemoryStream stream(pictest::TwoFrameGif());
  gif.LoadFromStream(stream);
  gif.Draw(Canvas(), TRect{0, 0, 2, 2});
  EXPECT_EQ(At(1, 1), White) << "transparent in the first frame";
  // There is no refill between the two draws, and (1, 1) stayed white after the first, so the red
  // here can only come from frame 1.
  gif.SetCurrentFrame(1);
  gif.Draw(Canvas(), TRect{0, 0, 2, 2});
  EXPECT_EQ(At(1, 1), Red);
}

TEST_F(PictureDraw, SvgDrawsItsNewRendering) {
  TSvgImage svg;
  TMemoryStream stream(pictest::Text(pictest::TwoSquaresSvg()));
  svg.LoadFromStream(stream);
  svg.Draw(Canvas(), TRect{0, 0, 4, 2});
  EXPECT_EQ(At(0, 0), Red);
  svg.SetSize(4, 4);  // now a 4 x 2 drawing centred in a 4 x 4 picture
  gfxtest::Fill(FTarget, clWhite);
  // Fitting 20 x 10 into 4 x 4 gives 4 x 2, centred with one empty row above, so row 0 stays white
  // and row 1 is red.
  svg.Draw(Canvas(), TRect{0, 0, 4, 4});
  EXPECT_EQ(At(0, 0), White);
  EXPECT_EQ(At(0, 1), Red);
}

TEST_F(PictureDraw, IconsAndPhotographsDraw) {
  TIcon icon;
  TMemoryStream iconStream(pictest::IconFile({pictest::BitmapIconEntry(16, 32, 0, 0, 255)}));
  icon.LoadFromStream(iconStream);
  icon.Draw(Canvas(), TRect{0, 0, 2, 2});
  EXPECT_EQ(At(0, 0), Blue);

  TJPEGImage jpeg;
  TMemoryStream jpegStream(pictest::GreyJpeg());
  jpeg.LoadFromStream(jpegStream);
  // The 1 x 1 photograph stretched into the lower right 2 x 2 square fills (3, 3) with its grey.
  jpeg.Draw(Canvas(), TRect{2, 2, 4, 4});
  EXPECT_EQ(At(3, 3), (TPixel{200, 200, 200, 255}));

  // A bitmap assigned from a picture holds the picture drawn in.
  TBitmap copy;
  copy.Assign(&jpeg);
  EXPECT_EQ(PixelAt(copy, 0, 0), (TPixel{200, 200, 200, 255}));
}

}  // namespace
