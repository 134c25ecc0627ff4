// The image control on a headless form: where each draw mode puts the
// picture, mirroring, inflation, opacity, its canvases and cache, automatic
// size, GIF playback, and stored forms. Pixels are read from the frame the
// form presented.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Stream.h"
#include "platform/graphics/CanvasTestSupport.h"
#include "platform/graphics/GifImage.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureTestFiles.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/RawImage.h"
#include "platform/ui/UITestSupport.h"
#include "toolkit/drawing/ImageControl.h"
#include "toolkit/drawing/ImageGifSettings.h"

using namespace gfxtest;

namespace {

// Ink is a sentinel: a sample with this colour only checks that the pixel is not white.
constexpr TColor Ink = clNone;  // in a sample: anything but the background

// Packs the colour as 0xAARRGGBB with full alpha, so clRed becomes 0xFFFF0000.
uint32_t Opaque(TColor C) { return 0xFF000000u | (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); }

// Pixels are appended row by row (y outer, x inner), in the order the raw image expects.
TPngImage PngOf(int W, int H, const std::function<TColor(int X, int Y)>& ColourAt) {
  TRawImage raw;
  raw.Width = W;
  raw.Height = H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) raw.Pixels.push_back(Opaque(ColourAt(x, y)));
  return TPngImage::FromRawImage(raw);
}

// 200 x 100 in four quadrants (red, blue / lime, yellow) with a black band
// along the left edge (x 0..9), so that every placement and mirroring
// shows.
TPngImage QuadrantPng() {
  return PngOf(200, 100, [](int X, int Y) {
    // The band test comes first, so the black band overrides both left quadrants.
    if (X < 10) return clBlack;
    if (Y < 50) return X < 100 ? clRed : clBlue;
    return X < 100 ? clLime : clYellow;
  });
}

struct TSample {
  int X, Y;
  TColor Colour;  // Ink: anything but white
};

// Fixture for the image control tests. It installs a manual clock so GIF frames change only when a
// test advances time, and it keeps the current form for pixel reads.
class ImageControlTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Application().SetClock(&Clock);
  }
  void TearDown() override {
    UITest::TearDown();
    Application().SetClock(nullptr);
  }

  // A white form of that client size with a shown image control filling it.
  TavrikImage* MakeImage(int Width = 100, int Height = 100) {
    // Each call replaces Form. The loops clear Forms after each case, so only the latest form is
    // shown.
    Form = MakeForm(Width, Height);
    auto* image = new TavrikImage(Form);
    image->SetParent(Form);
    image->SetBounds(0, 0, Width, Height);
    // The form is shown and its messages processed, so a first frame has been presented before the
    // test changes anything.
    Form->Show();
    Application().ProcessMessages();
    return image;
  }

  THeadlessWindow& Window() { return WindowOf(*Form); }

  // Paints what is pending and checks the samples against the frame.
  void ExpectSamples(const std::vector<TSample>& Samples, int Tolerance = 8) {
    // Pending invalidations are painted first, so the frame reflects the latest settings.
    Application().ProcessMessages();
    for (const TSample& s : Samples) {
      const TColor got = Window().Pixel(s.X, s.Y);
      const std::string where = "at (" + std::to_string(s.X) + ", " + std::to_string(s.Y) + ")";
      if (s.Colour == Ink) {
        EXPECT_NE(got, clWhite) << where;
        continue;
      }
      // Each channel may differ by up to Tolerance, so with 8, a 250 read for 255 passes, while a
      // blend far from the colour fails.
      const bool near = std::abs(GetRValue(got) - GetRValue(s.Colour)) <= Tolerance &&
                        std::abs(GetGValue(got) - GetGValue(s.Colour)) <= Tolerance &&
                        std::abs(GetBValue(got) - GetBValue(s.Colour)) <= Tolerance;
      EXPECT_TRUE(near) << where << ": got " << PixelOf(got) << ", expected " << PixelOf(s.Colour);
    }
  }

  // The clock begins at its default start. The GIF test measures from Clock.Now(), so the start
  // value does not matter.
  TManualClock Clock;
  TForm* Form = nullptr;
};

// The quadrant picture at CenterFit in a 100 x 100 control: x 0..100, y 25..75.
const std::vector<TSample> CenterFitSamples = {
    {25, 37, clRed},   {75, 37, clBlue},  {25, 62, clLime},   {75, 62, clYellow}, {2, 50, clBlack},
    {25, 24, clWhite}, {25, 25, Ink},     {25, 74, Ink},      {25, 75, clWhite},  {50, 10, clWhite},
};

}  // namespace

TEST_F(ImageControlTest, ANewControlIsEmptyAndPaintsNothingButADesignersFrame) {
  TavrikImage probe(nullptr);
  // These are the defaults of a control created without an owner: 150 x 100, CenterFit, full
  // opacity, smoothing on and GIF playback off at speed 100.
  EXPECT_EQ(probe.Width(), 150);
  EXPECT_EQ(probe.Height(), 100);
  EXPECT_EQ(probe.DrawMode(), TDrawMode::CenterFit);
  EXPECT_EQ(probe.Opacity(), 255);
  EXPECT_TRUE(probe.Smooth());
  EXPECT_TRUE(probe.Transparent());
  EXPECT_FALSE(probe.GifSettings()->Enable());
  EXPECT_EQ(probe.GifSettings()->AnimationSpeed(), 100);

  TavrikImage* image = MakeImage();
  // With no picture, nothing but white is painted, so the bounds of non-white pixels are empty.
  EXPECT_EQ(InkBounds(Window().Frame(), clWhite), TRect{});
  // In design mode the control draws a frame whose ink spans the whole control, with its inside
  // left white.
  image->SetDesigning(true);
  image->Invalidate();
  Application().ProcessMessages();
  EXPECT_EQ(InkBounds(Window().Frame(), clWhite), (TRect{0, 0, 100, 100})) << "a frame along the edges";
  EXPECT_EQ(Window().Pixel(50, 50), clWhite);
}

TEST_F(ImageControlTest, EachDrawModePlacesThePictureWhereItsLayoutSays) {
  const TPngImage quadrants = QuadrantPng();
  // 30 x 20, left half red, right half blue: tiles at x 0, 30, 60, 90.
  const TPngImage tile = PngOf(30, 20, [](int X, int) { return X < 15 ? clRed : clBlue; });
  struct Case {
    const char* name;
    TDrawMode mode;
    const TPngImage* picture;
    std::vector<TSample> samples;
  } cases[] = {
      {"CenterFit: scaled to fit and centred", TDrawMode::CenterFit, &quadrants, CenterFitSamples},
      {"Fit: scaled to fit at the top", TDrawMode::Fit, &quadrants,
       {{25, 12, clRed}, {75, 37, clYellow}, {2, 25, clBlack}, {25, 49, Ink}, {25, 50, clWhite}}},
      {"Stretch: the whole control", TDrawMode::Stretch, &quadrants,
       {{25, 25, clRed}, {75, 25, clBlue}, {25, 75, clLime}, {75, 75, clYellow}, {2, 98, clBlack}}},
      {"Center: natural size, centred", TDrawMode::Center, &quadrants,
       {{5, 25, clRed}, {45, 25, clRed}, {55, 25, clBlue}, {55, 75, clYellow}}},
      {"Normal: natural size at the top-left", TDrawMode::Normal, &quadrants,
       {{5, 25, clBlack}, {95, 25, clRed}, {95, 75, clLime}}},
      {"Fill: covers the control from the top-left", TDrawMode::Fill, &quadrants,
       {{5, 25, clBlack}, {95, 25, clRed}}},
      {"CenterFill: the overflow shared on both sides", TDrawMode::CenterFill, &quadrants,
       {{5, 25, clRed}, {45, 25, clRed}, {55, 25, clBlue}}},
      {"Center3Fill: a third of the overflow on the left", TDrawMode::Center3Fill, &quadrants,
       {{5, 25, clRed}, {64, 25, clRed}, {70, 25, clBlue}}},
      {"Tile: copies in rows, cut at the edges", TDrawMode::Tile, &tile,
       {{5, 5, clRed}, {25, 5, clBlue}, {35, 25, clRed}, {95, 85, clRed}, {55, 95, clBlue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage();
    image->SetDrawMode(c.mode);
    image->Picture()->SetGraphic(const_cast<TPngImage*>(c.picture));
    ExpectSamples(c.samples);
    // Destroying the form makes the next case start from a new control.
    Forms.clear();
  }
}

TEST_F(ImageControlTest, FlippingMirrorsThePictureInItsPlace) {
  const TPngImage quadrants = QuadrantPng();
  struct Case {
    const char* name;
    bool flipX, flipY, gifPlayback;
    std::vector<TSample> samples;
  } cases[] = {
      {"no flip", false, false, false, CenterFitSamples},
      {"FlipX", true, false, false,
       {{25, 37, clBlue}, {75, 37, clRed}, {25, 62, clYellow}, {75, 62, clLime}, {97, 50, clBlack}, {2, 37, clBlue},
        {25, 24, clWhite}, {25, 75, clWhite}}},
      {"FlipY", false, true, false,
       {{25, 37, clLime}, {75, 37, clYellow}, {25, 62, clRed}, {75, 62, clBlue}, {2, 50, clBlack}}},
      {"both", true, true, false, {{25, 37, clYellow}, {75, 37, clLime}, {25, 62, clBlue}, {75, 62, clRed}}},
      // The graphic's own drawing, which GIF playback uses, cannot mirror.
      {"FlipX with GIF playback on", true, false, true, {{25, 37, clBlue}, {75, 37, clRed}, {97, 50, clBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage();
    image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
    image->GifSettings()->SetEnable(c.gifPlayback);
    image->SetFlipX(c.flipX);
    image->SetFlipY(c.flipY);
    ExpectSamples(c.samples);
    Forms.clear();
  }
}

TEST_F(ImageControlTest, InflationGrowsOrShrinksEveryDestinationOnEachSide) {
  const TPngImage quadrants = QuadrantPng();
  struct Case {
    const char* name;
    int inflation;
    std::vector<TSample> samples;
  } cases[] = {
      {"none", 0, CenterFitSamples},
      {"10 pixels larger", 10,
       {{25, 14, clWhite}, {25, 15, Ink}, {25, 20, clRed}, {25, 80, clLime}, {25, 84, Ink}, {25, 85, clWhite}}},
      {"10 pixels smaller", -10,
       {{5, 50, clWhite}, {25, 34, clWhite}, {25, 36, Ink}, {30, 40, clRed}, {25, 64, Ink}, {25, 65, clWhite},
        {95, 50, clWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage();
    image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
    image->SetInflationValue(c.inflation);
    ExpectSamples(c.samples);
    Forms.clear();
  }
}

TEST_F(ImageControlTest, OpacityBlendsThePictureWithWhatLiesBehind) {
  const TPngImage quadrants = QuadrantPng();
  struct Case {
    const char* name;
    int opacity;
    TColor background;
    TColor expected;  // in the red quadrant
  } cases[] = {
      {"half over white", 128, clWhite, RGB(255, 127, 127)},
      {"half over black", 128, clBlack, RGB(128, 0, 0)},
      {"opaque", 255, clBlack, clRed},
      {"invisible", 0, clBlack, clBlack},
      {"beyond the range counts as opaque", 1000, clBlack, clRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage();
    Form->SetColor(c.background);
    image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
    image->SetOpacity(c.opacity);
    Application().ProcessMessages();
    // (25, 37) lies in the red quadrant of the CenterFit placement, and (50, 10) lies in the band
    // above it.
    const TColor got = Window().Pixel(25, 37);
    EXPECT_TRUE(Near(PixelOf(got), PixelOf(c.expected), 3)) << PixelOf(got);
    EXPECT_EQ(Window().Pixel(50, 10), c.background) << "outside the picture";
    Forms.clear();
  }
}

// Smooth draws a scaled picture with the finer filter, which keeps an
// enlarged edge sharp where the other one blurs it; the design's inverted
// flag would make Smooth the blurred one.
TEST_F(ImageControlTest, SmoothEnlargesWithTheSharperFilter) {
  // White with a red column at x 1.
  const TPngImage column = PngOf(4, 4, [](int X, int) { return X == 1 ? clRed : clWhite; });
  // The 4-pixel picture is stretched 25 times. The lambda counts pixels in row 50 whose green is
  // neither near 255 (white) nor near 0 (red), that is, pixels blended at the column's edges.
  auto intermediates = [&](bool Smooth) {
    TavrikImage* image = MakeImage();
    image->SetDrawMode(TDrawMode::Stretch);
    image->Picture()->SetGraphic(const_cast<TPngImage*>(&column));
    image->SetSmooth(Smooth);
    Application().ProcessMessages();
    int count = 0;
    for (int x = 0; x < 100; ++x) {
      const int g = GetGValue(Window().Pixel(x, 50));
      count += g > 16 && g < 239;
    }
    Forms.clear();
    return count;
  };
  EXPECT_LT(intermediates(true), intermediates(false));
}

TEST_F(ImageControlTest, ASetterRepaintsOnAChangeAndNotOnTheSameValue) {
  const TPngImage quadrants = QuadrantPng();
  struct Case {
    const char* name;
    std::function<void(TavrikImage&)> change, again;
  } cases[] = {
      {"DrawMode", [](TavrikImage& I) { I.SetDrawMode(TDrawMode::Stretch); },
       [](TavrikImage& I) { I.SetDrawMode(TDrawMode::Stretch); }},
      {"Opacity", [](TavrikImage& I) { I.SetOpacity(100); }, [](TavrikImage& I) { I.SetOpacity(100); }},
      {"Smooth", [](TavrikImage& I) { I.SetSmooth(false); }, [](TavrikImage& I) { I.SetSmooth(false); }},
      {"FlipY", [](TavrikImage& I) { I.SetFlipY(true); }, [](TavrikImage& I) { I.SetFlipY(true); }},
      {"InflationValue", [](TavrikImage& I) { I.SetInflationValue(3); },
       [](TavrikImage& I) { I.SetInflationValue(3); }},
      // Repaints, but the picture is not drawn rotated.
      {"RotationAngle", [](TavrikImage& I) { I.SetRotationAngle(90); },
       [](TavrikImage& I) { I.SetRotationAngle(90); }},
      {"TransparentGraphic", [](TavrikImage& I) { I.SetTransparentGraphic(true); },
       [](TavrikImage& I) { I.SetTransparentGraphic(true); }},
      {"Transparent", [](TavrikImage& I) { I.SetTransparent(false); },
       [](TavrikImage& I) { I.SetTransparent(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage();
    image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
    // The picture's own paint is settled first, so the counts that follow see only the setter's
    // repaint.
    Application().ProcessMessages();
    int before = Window().PresentCount();
    c.change(*image);
    Application().ProcessMessages();
    EXPECT_GT(Window().PresentCount(), before) << "a change repaints";
    before = Window().PresentCount();
    c.again(*image);
    Application().ProcessMessages();
    // Setting the value it already holds must present no new frame.
    EXPECT_EQ(Window().PresentCount(), before) << "the same value does not";
    Forms.clear();
  }

  TavrikImage* image = MakeImage();
  image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
  // The angle is stored and read back, but the samples match the unrotated CenterFit picture.
  image->SetRotationAngle(90);
  EXPECT_EQ(image->RotationAngle(), 90);
  ExpectSamples(CenterFitSamples);
}

TEST_F(ImageControlTest, TheControlIsOpaqueOnlyWhereAnOpaqueGraphicCoversIt) {
  const TPngImage quadrants = QuadrantPng();
  struct Case {
    const char* name;
    TDrawMode mode;
    bool transparentGraphic, withPicture, opaque;
  } cases[] = {
      {"stretched over the control", TDrawMode::Stretch, false, true, true},
      {"fitted, with bands beside it", TDrawMode::CenterFit, false, true, false},
      {"stretched but transparent", TDrawMode::Stretch, true, true, false},
      {"no picture", TDrawMode::Stretch, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage image(nullptr);
    image.SetBounds(0, 0, 100, 100);
    image.SetDrawMode(c.mode);
    image.SetTransparentGraphic(c.transparentGraphic);
    if (c.withPicture) image.Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
    // csOpaque is set only when a non-transparent graphic is stretched over the whole control.
    // Bands beside a fitted picture, a transparent graphic or no picture all leave it off.
    EXPECT_EQ(image.ControlStyle().Contains(TControlStyleFlag::csOpaque), c.opaque);
    if (c.withPicture) {
      // SetTransparentGraphic is passed on to the graphic's own Transparent flag.
      EXPECT_EQ(image.Picture()->Graphic()->Transparent(), c.transparentGraphic);
    }
  }
}

TEST_F(ImageControlTest, CanvasIsThePicturesBitmapAndRefusesOtherPictures) {
  TavrikImage* image = MakeImage();
  // An empty picture first gets a bitmap of the control's size; drawing on
  // it shows in the control.
  TCanvas& canvas = image->Canvas();
  auto* bitmap = dynamic_cast<TBitmap*>(image->Picture()->Graphic());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(&canvas, &bitmap->Canvas());
  EXPECT_EQ(bitmap->Width(), 100);
  EXPECT_EQ(bitmap->Height(), 100);
  canvas.Brush().SetColor(clRed);
  canvas.FillRect({0, 0, 100, 100});
  // A tolerance of 0 requires the exact red that was filled.
  ExpectSamples({{50, 50, clRed}, {5, 95, clRed}}, 0);
  EXPECT_EQ(&image->Canvas(), &canvas) << "a bitmap picture keeps its bitmap";
  EXPECT_EQ(&image->CachedCanvas(), &canvas) << "without a cache, the picture's canvas";

  const TPngImage quadrants = QuadrantPng();
  image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
  // A try/catch is used instead of EXPECT_THROW so the message text can be checked. ADD_FAILURE
  // fires if no exception is thrown.
  try {
    image->Canvas();
    ADD_FAILURE() << "a PNG has no canvas to draw on";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Can only modify an image if it contains a bitmap");
  }
  EXPECT_THROW(image->CachedCanvas(), EInvalidOperation);
}

TEST_F(ImageControlTest, TheCacheFollowsDrawCacheAndHoldsTheLatestPaint) {
  const TPngImage quadrants = QuadrantPng();
  TavrikImage* image = MakeImage();
  image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
  // Checks that a cache exists at W x H and serves as the cached canvas. It samples the red
  // quadrant at a quarter of the width and 37% of the height, and checks that the cache is
  // transparent above the fitted picture.
  auto expectCache = [&](int W, int H) {
    Application().ProcessMessages();
    ASSERT_TRUE(image->CacheCreated());
    TBitmap& cache = *image->CacheBitmap();
    EXPECT_EQ(cache.Width(), W);
    EXPECT_EQ(cache.Height(), H);
    EXPECT_EQ(&image->CachedCanvas(), &cache.Canvas());
    EXPECT_TRUE(Near(PixelAt(cache, W / 4, H * 37 / 100), PixelOf(clRed), 8)) << PixelAt(cache, W / 4, H * 37 / 100);
    EXPECT_EQ(PixelAt(cache, W / 2, 2).A, 0) << "transparent where nothing was drawn";
  };
  // The cache is switched on and off twice, to show that switching it off frees the bitmap and
  // switching it on again builds a new one.
  for (const char* round : {"on", "on again"}) {
    SCOPED_TRACE(round);
    image->SetDrawCache(true);
    expectCache(100, 100);
    image->SetDrawCache(false);
    EXPECT_FALSE(image->CacheCreated());
    EXPECT_EQ(image->CacheBitmap(), nullptr);
  }
  image->SetDrawCache(true);
  // Resizing the control resizes the cache to 80 x 60.
  image->SetBounds(0, 0, 80, 60);
  expectCache(80, 60);

  // Half transparent, painted twice: the cache shows one paint, not two
  // piled up.
  image->SetOpacity(128);
  image->Invalidate();
  Application().ProcessMessages();
  image->InvalidateControl();
  const TPixel p = PixelAt(*image->CacheBitmap(), 20, 22);
  EXPECT_TRUE(Near(p, TPixel{0, 0, 128, 128}, 3)) << p;

  // Without a picture the cache is empty again.
  image->Picture()->SetGraphic(nullptr);
  Application().ProcessMessages();
  // With the graphic removed, the cache is repainted with nothing covering it.
  EXPECT_EQ(CoverageBounds(*image->CacheBitmap()), TRect{});
}

TEST_F(ImageControlTest, AutoSizeTakesThePicturesSizeAlongTheFreeSides) {
  const TPngImage small = PngOf(30, 20, [](int, int) { return clRed; });
  struct Case {
    const char* name;
    TAlign align;
    bool withPicture;
    TSize size;
  } cases[] = {
      {"not aligned", TAlign::alNone, true, {30, 20}},
      {"aligned to the top: the height", TAlign::alTop, true, {300, 20}},
      {"aligned to the left: the width", TAlign::alLeft, true, {30, 200}},
      {"filling the parent: neither", TAlign::alClient, true, {300, 200}},
      {"no picture: nothing", TAlign::alNone, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage(300, 200);
    image->SetBounds(0, 0, 70, 70);
    image->SetAlign(c.align);
    if (c.withPicture) image->Picture()->SetGraphic(const_cast<TPngImage*>(&small));
    image->SetAutoSize(true);
    EXPECT_EQ((TSize{image->Width(), image->Height()}), c.size);
    Forms.clear();
  }

  // A new picture resizes an auto-sized control; a resize by hand is undone.
  TavrikImage* image = MakeImage(300, 200);
  image->SetAutoSize(true);
  image->Picture()->SetGraphic(const_cast<TPngImage*>(&small));
  EXPECT_EQ((TSize{image->Width(), image->Height()}), (TSize{30, 20}));
  // A manual resize keeps the new position (5, 6), but the size returns to the picture's 30 x 20.
  image->SetBounds(5, 6, 100, 100);
  EXPECT_EQ(image->BoundsRect(), (TRect{5, 6, 35, 26}));
}

TEST_F(ImageControlTest, InflateGrowsTheBoundsOutwards) {
  TavrikImage image(nullptr);
  image.SetBounds(10, 20, 30, 40);
  // The bounds start as {10, 20, 40, 60}. Growing by 1 up, 2 right, 3 down and 4 left gives {6,
  // 19, 42, 63}.
  image.Inflate(1, 2, 3, 4);  // up, right, down, left
  EXPECT_EQ(image.BoundsRect(), (TRect{6, 19, 42, 63}));
}

// The two-frame GIF of the picture tests, stretched over a 20 x 20
// control: its bottom-right pixel is transparent in frame 1 (100 ms) and
// red in frame 2 (300 ms).
TEST_F(ImageControlTest, GifPlaybackShowsEachFrameForItsDelayScaledBySpeedAndLoops) {
  struct TStep {
    int at;  // ms since playback was switched on
    int frame;
  };
  struct Case {
    const char* name;
    bool enable;
    int speed;
    std::vector<TStep> steps;
  } cases[] = {
      {"its own pace", true, 100, {{99, 0}, {100, 1}, {399, 1}, {400, 0}, {500, 1}}},
      {"twice as fast", true, 200, {{49, 0}, {50, 1}, {199, 1}, {200, 0}}},
      {"half as fast", true, 50, {{199, 0}, {200, 1}, {799, 1}, {800, 0}}},
      {"off", false, 100, {{1000, 0}}},
      {"speed 0 holds the frame", true, 0, {{1000, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavrikImage* image = MakeImage(20, 20);
    image->SetDrawMode(TDrawMode::Stretch);
    TMemoryStream stream(pictest::TwoFrameGif());
    image->Picture()->LoadFromStream(stream);
    auto* gif = dynamic_cast<TGIFImage*>(image->Picture()->Graphic());
    ASSERT_NE(gif, nullptr);
    image->GifSettings()->SetAnimationSpeed(c.speed);
    image->GifSettings()->SetEnable(c.enable);
    const int64_t start = Clock.Now();
    for (const TStep& s : c.steps) {
      // Each step advances the clock to start + at, however far earlier steps moved it.
      Application().AdvanceTime(start + s.at - Clock.Now());
      EXPECT_EQ(gif->CurrentFrame(), s.frame) << "at " << s.at << " ms";
      // (15, 15) of the stretched 20 x 20 control shows the GIF's bottom-right pixel: red in frame
      // 1 and white (the form behind it) in frame 0.
      ExpectSamples({{15, 15, s.frame == 1 ? clRed : clWhite}});
    }
    Forms.clear();
  }

  // Switched off on the second frame, the picture stays there.
  TavrikImage* image = MakeImage(20, 20);
  TMemoryStream stream(pictest::TwoFrameGif());
  image->Picture()->LoadFromStream(stream);
  image->GifSettings()->SetEnable(true);
  // After 100 ms frame 1 is showing. Switching playback off there holds it for the 1000 ms that
  // follow.
  Application().AdvanceTime(100);
  image->GifSettings()->SetEnable(false);
  Application().AdvanceTime(1000);
  EXPECT_EQ(dynamic_cast<TGIFImage*>(image->Picture()->Graphic())->CurrentFrame(), 1);
  // Settings given as a whole object are copied and take effect.
  TavrikImageGif settings;
  settings.SetEnable(true);
  settings.SetAnimationSpeed(300);
  image->SetGifSettings(&settings);
  // The control keeps its own copy of the settings, not the object passed in.
  EXPECT_NE(image->GifSettings(), &settings);
  Application().AdvanceTime(99);
  // At speed 300 the 300 ms delay of frame 1 becomes 100 ms, counted from when the settings were
  // applied, so frame 1 holds through 99 ms and gives way at 100.
  EXPECT_EQ(dynamic_cast<TGIFImage*>(image->Picture()->Graphic())->CurrentFrame(), 1) << "300 ms at triple speed";
  Application().AdvanceTime(1);
  EXPECT_EQ(dynamic_cast<TGIFImage*>(image->Picture()->Graphic())->CurrentFrame(), 0);
}

TEST_F(ImageControlTest, AStoredFormKeepsThePictureAndTheSettings) {
  RegisterClasses<TavrikImage>();
  const TPngImage quadrants = QuadrantPng();
  TavrikImage* image = MakeImage();
  image->SetName("Image1");
  image->Picture()->SetGraphic(const_cast<TPngImage*>(&quadrants));
  image->SetFlipX(true);
  image->SetOpacity(200);
  image->GifSettings()->SetAnimationSpeed(150);
  const std::string stored = WriteComponentToText(Form);
  // The picture is written as data, and a DrawMode left at its default is not written at all.
  EXPECT_NE(stored.find("Picture.Data = {"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("DrawMode"), std::string::npos) << "defaults are left out\n" << stored;

  Forms.push_back(std::unique_ptr<TForm>(NewForm<TForm>(nullptr, stored)));
  TForm* copy = Forms.back().get();
  auto* read = dynamic_cast<TavrikImage*>(copy->FindComponent("Image1"));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->FlipX());
  EXPECT_EQ(read->Opacity(), 200);
  EXPECT_EQ(read->GifSettings()->AnimationSpeed(), 150);
  ASSERT_NE(read->Picture()->Graphic(), nullptr);
  // The read picture keeps the 200-pixel width of the quadrant picture.
  EXPECT_EQ(read->Picture()->Width(), 200);
}

// Settings read from a stored form take effect once the form is loaded:
// the cache at the size read (not the size when DrawCache was read) and
// the automatic size from the picture.
TEST_F(ImageControlTest, WhatIsReadWhileLoadingAppliesOnceLoaded) {
  RegisterClasses<TavrikImage>();
  const std::string stored =
      "object F: TForm\n"
      "  object Image1: TavrikImage\n"
      "    DrawCache = True\n"
      "    GifSettings.Enable = True\n"
      "    Left = 5\n"
      "    Width = 60\n"
      "    Height = 40\n"
      "  end\n"
      "end\n";
  Forms.push_back(std::unique_ptr<TForm>(NewForm<TForm>(nullptr, stored)));
  auto* image = dynamic_cast<TavrikImage*>(Forms.back()->FindComponent("Image1"));
  ASSERT_NE(image, nullptr);
  // DrawCache is read before Width and Height, yet the cache is 60 x 40. It is built only after
  // loading ends, at the final size.
  ASSERT_TRUE(image->CacheCreated());
  EXPECT_EQ(image->CacheBitmap()->Width(), 60);
  EXPECT_EQ(image->CacheBitmap()->Height(), 40);
  EXPECT_TRUE(image->GifSettings()->Enable());

  // A GIF given afterwards plays at once.
  TMemoryStream stream(pictest::TwoFrameGif());
  image->Picture()->LoadFromStream(stream);
  Application().AdvanceTime(100);
  // Enable was read as true while loading, so a GIF loaded later reaches frame 1 after its 100 ms
  // delay.
  EXPECT_EQ(dynamic_cast<TGIFImage*>(image->Picture()->Graphic())->CurrentFrame(), 1);
}
