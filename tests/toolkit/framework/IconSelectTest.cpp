// The icon description: its stored defaults, when it asks its owner to
// repaint, Assign, drawing each kind, and freeing what it does not show.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormWriter.h"
#include "platform/graphics/CanvasTestSupport.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/RawImage.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/GraphicControl.h"
#include "toolkit/framework/IconSelect.h"
#include "toolkit/foundation/Padding.h"
#include "toolkit/theme/ThemeManager.h"

using namespace gfxtest;

namespace {

// Each constant is the UTF-8 byte sequence of the code point noted beside it. StarGlyph is the
// glyph a new description starts with; the other two only serve as values that differ from it and
// from each other.
constexpr const char* StarGlyph = "\xEE\x9C\xB4";    // U+E734
constexpr const char* VolumeGlyph = "\xEE\x85\x9D";  // U+E15D
constexpr const char* MuteGlyph = "\xEE\x86\x98";    // U+E198

// A control that owns an icon description, publishes it, and counts the
// repaints it is asked for.
class TIconOwner : public TGraphicControl {
  // The class description that the form writer uses comes from StaticClass, defined after this
  // namespace, which publishes Icon as a nested object property.
  DECLARE_CLASS(TIconOwner, TGraphicControl)
  explicit TIconOwner(TComponent* AOwner) : TGraphicControl(AOwner), FIcon(std::make_unique<FXIconSelect>(this)) {}
  FXIconSelect* Icon() const { return FIcon.get(); }
  // SetIcon copies into the description the owner already holds instead of replacing it, so the
  // pointer Icon returns stays the same object for the owner's whole life.
  void SetIcon(const FXIconSelect* Value) { FIcon->Assign(Value); }
  // Every repaint request from the description lands here. The count is taken before the base
  // call, so it is recorded whatever the base class does. Tests set Repaints to 0 after their
  // setup so that only the change under test is counted.
  void Invalidate() override {
    ++Repaints;
    TGraphicControl::Invalidate();
  }
  int Repaints = 0;

 private:
  // Built in the constructor with this control as its owner, which is how the description's
  // setters reach Invalidate.
  std::unique_ptr<FXIconSelect> FIcon;
};

// Premultiplied ARGB, as TRawImage holds it, for an opaque colour.
uint32_t Opaque(TColor C) { return 0xFF000000u | (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); }

// W x H pixels, the left half one colour and the right half another.
TPngImage TwoColourPng(int W, int H, TColor LeftColour, TColor RightColour) {
  // Pixels are pushed row by row, so index y * W + x holds pixel (x, y). Columns below W / 2 get
  // the left colour: for W = 5 that is columns 0 and 1, and the odd middle column goes to the
  // right colour.
  TRawImage raw;
  raw.Width = W;
  raw.Height = H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) raw.Pixels.push_back(Opaque(x < W / 2 ? LeftColour : RightColour));
  return TPngImage::FromRawImage(raw);
}

// A 24-bit canvas filled white, so InkBounds against clWhite finds only what a draw call added.
std::unique_ptr<TBitmap> WhiteCanvas(int W, int H) {
  auto b = std::make_unique<TBitmap>(W, H, TPixelFormat::pf24bit);
  Fill(*b, clWhite);
  return b;
}

}  // namespace

// Object binds the getter and SetIcon as the accessors of a property named Icon, which is why
// written forms show the description's fields as lines such as Icon.SelectSegoe.
const TClassInfo& TIconOwner::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TIconOwner>("TIconOwner").Object("Icon", &TIconOwner::Icon, &TIconOwner::SetIcon).Build();
  return info;
}

TEST(IconSelect, ANewDescriptionShowsTheStarGlyphAndStoresOnlyWhatDiffers) {
  TIconOwner owner(nullptr);
  const FXIconSelect& icon = *owner.Icon();
  EXPECT_FALSE(icon.Enabled());
  EXPECT_EQ(icon.IconType(), FXIconType::SegoeIcon);
  EXPECT_EQ(icon.SelectSegoe(), StarGlyph);
  EXPECT_EQ(icon.SelectImageIndex(), 0);
  EXPECT_TRUE(icon.SelectPicture()->Empty());
  EXPECT_TRUE(icon.SelectBitmap()->Empty());

  // The glyph and the index 0 are written; the kind and the switch are at
  // their defaults and are not.
  const std::string stored = WriteComponentToText(&owner);
  // Index 0 is the constructor's value but not the stream default of -1, so it is written; once
  // the index is set to -1 below, the line disappears.
  EXPECT_NE(stored.find("Icon.SelectImageIndex = 0"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Icon.SelectSegoe = "), std::string::npos) << stored;
  EXPECT_EQ(stored.find("IconType"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("Enabled"), std::string::npos) << stored;

  owner.Icon()->SetSelectImageIndex(-1);
  // Moving the kind off its default makes IconType appear, spelled by its enumerator name.
  owner.Icon()->SetIconType(FXIconType::BitMap);
  const std::string changed = WriteComponentToText(&owner);
  EXPECT_EQ(changed.find("SelectImageIndex"), std::string::npos) << "-1 is the stream default\n" << changed;
  EXPECT_NE(changed.find("Icon.IconType = BitMap"), std::string::npos) << changed;
}

// Each of the four contents repaints the owner only while it is the kind
// shown; the kind and the switch themselves repaint nothing.
TEST(IconSelect, ASetterRepaintsTheOwnerOnlyForTheKindShown) {
  // A 4 x 2 image, so a copied picture of width 4 can be recognised below.
  const TPngImage png = TwoColourPng(4, 2, clRed, clBlue);
  TPicture picture;
  picture.SetGraphic(const_cast<TPngImage*>(&png));
  TBitmap bitmap(3, 3, TPixelFormat::pf24bit);
  // shown is the kind set before the change, repaints is the expected count of Invalidate calls,
  // and ownerLoading puts the owner in its loading state first.
  struct Case {
    const char* name;
    FXIconType shown;
    std::function<void(FXIconSelect&)> change;
    int repaints;
    bool ownerLoading = false;
  } cases[] = {
      {"glyph while the glyph shows", FXIconType::SegoeIcon, [](FXIconSelect& I) { I.SetSelectSegoe(MuteGlyph); }, 1},
      {"glyph while the bitmap shows", FXIconType::BitMap, [](FXIconSelect& I) { I.SetSelectSegoe(MuteGlyph); }, 0},
      {"glyph, no change", FXIconType::SegoeIcon, [](FXIconSelect& I) { I.SetSelectSegoe(StarGlyph); }, 0},
      {"glyph while the owner is loading", FXIconType::SegoeIcon, [](FXIconSelect& I) { I.SetSelectSegoe(MuteGlyph); },
       0, true},
      {"picture while the picture shows", FXIconType::Image, [&](FXIconSelect& I) { I.SetSelectPicture(&picture); }, 1},
      {"picture while the glyph shows", FXIconType::SegoeIcon, [&](FXIconSelect& I) { I.SetSelectPicture(&picture); },
       0},
      {"bitmap while the bitmap shows", FXIconType::BitMap, [&](FXIconSelect& I) { I.SetSelectBitmap(&bitmap); }, 1},
      {"bitmap while the list shows", FXIconType::ImageList, [&](FXIconSelect& I) { I.SetSelectBitmap(&bitmap); }, 0},
      {"index while the list shows", FXIconType::ImageList, [](FXIconSelect& I) { I.SetSelectImageIndex(3); }, 1},
      {"index, no change", FXIconType::ImageList, [](FXIconSelect& I) { I.SetSelectImageIndex(0); }, 0},
      {"index while the picture shows", FXIconType::Image, [](FXIconSelect& I) { I.SetSelectImageIndex(3); }, 0},
      {"the kind", FXIconType::SegoeIcon, [](FXIconSelect& I) { I.SetIconType(FXIconType::Image); }, 0},
      {"the switch", FXIconType::SegoeIcon, [](FXIconSelect& I) { I.SetEnabled(true); }, 0},
  };
  // Each case gets a fresh owner, so neither content nor count carries over from the previous
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIconOwner owner(nullptr);
    owner.Icon()->SetIconType(c.shown);
    // In the loading state, even a changed glyph of the shown kind asks for no repaint, as the
    // loading case in the table expects.
    if (c.ownerLoading) owner.IncludeState(TComponentStateFlag::csLoading);
    // Reset after the setup so the count holds only what the change under test caused.
    owner.Repaints = 0;
    c.change(*owner.Icon());
    EXPECT_EQ(owner.Repaints, c.repaints);
  }

  // The content is stored all the same, and an owner that is not a control
  // is simply not asked.
  TIconOwner owner(nullptr);
  owner.Icon()->SetIconType(FXIconType::BitMap);
  owner.Icon()->SetSelectSegoe(VolumeGlyph);
  owner.Icon()->SetSelectPicture(&picture);
  EXPECT_EQ(owner.Icon()->SelectSegoe(), VolumeGlyph);
  EXPECT_EQ(owner.Icon()->SelectPicture()->Width(), 4);
  // The setter copies into the description's own picture: the width comes from the PNG, but the
  // pointer differs from the caller's.
  EXPECT_NE(owner.Icon()->SelectPicture(), &picture) << "a copy, not the caller's picture";
  FXPadding notAControl;
  // FXPadding is not a control, so the description has no control to invalidate; the setter must
  // still store the glyph.
  FXIconSelect loose(&notAControl);
  loose.SetSelectSegoe(MuteGlyph);
  EXPECT_EQ(loose.SelectSegoe(), MuteGlyph);
}

TEST(IconSelect, AssignCopiesEverythingIntoItsOwnObjectsAndRepaintsOnce) {
  const TPngImage png = TwoColourPng(4, 2, clRed, clBlue);
  FXIconSelect source;
  source.SetEnabled(true);
  source.SetIconType(FXIconType::Image);
  TPicture picture;
  picture.SetGraphic(const_cast<TPngImage*>(&png));
  source.SetSelectPicture(&picture);
  TBitmap bitmap(3, 5, TPixelFormat::pf24bit);
  Fill(bitmap, clLime);
  source.SetSelectBitmap(&bitmap);
  source.SetSelectSegoe(MuteGlyph);
  source.SetSelectImageIndex(7);

  TIconOwner owner(nullptr);
  FXIconSelect& dest = *owner.Icon();
  // Kept to show that Assign fills the picture object the destination already had rather than
  // swapping in another.
  TPicture* ownPicture = dest.SelectPicture();
  owner.Repaints = 0;
  dest.Assign(&source);
  // Several fields change in this one call, yet the owner is asked to repaint once.
  EXPECT_EQ(owner.Repaints, 1);
  EXPECT_TRUE(dest.Enabled());
  EXPECT_EQ(dest.IconType(), FXIconType::Image);
  EXPECT_EQ(dest.SelectSegoe(), MuteGlyph);
  EXPECT_EQ(dest.SelectImageIndex(), 7);
  EXPECT_EQ(dest.SelectPicture(), ownPicture) << "copied into the picture it already had";
  ASSERT_NE(dest.SelectPicture()->Graphic(), nullptr);
  // The graphic itself is a separate copy, not shared with the source's picture.
  EXPECT_NE(dest.SelectPicture()->Graphic(), source.SelectPicture()->Graphic());
  EXPECT_EQ(dest.SelectPicture()->Width(), 4);
  ASSERT_EQ(dest.SelectBitmap()->Width(), 3);
  // (2, 4) is the bottom-right pixel of the 3 x 5 lime bitmap, so the pixels were copied and not
  // only the size.
  EXPECT_EQ(PixelAt(*dest.SelectBitmap(), 2, 4), PixelOf(clLime));

  // Later changes of the source stay there.
  source.SetSelectBitmap(nullptr);
  source.SetSelectPicture(nullptr);
  EXPECT_EQ(dest.SelectBitmap()->Height(), 5);
  EXPECT_FALSE(dest.SelectPicture()->Empty());

  // From anything else: refused, and nothing changes.
  FXPadding padding;
  // Assign accepts only another icon description. The index still being 7 afterwards shows that
  // the refused call left the earlier copy alone.
  EXPECT_THROW(dest.Assign(&padding), EConvertError);
  EXPECT_EQ(dest.SelectImageIndex(), 7);
}

namespace {

// Drawing needs the theme's icon font: a theme manager over an in-memory
// settings store.
class IconSelectDrawing : public ::testing::Test {
 protected:
  // The current settings store is saved and an in-memory one installed before the theme manager is
  // created. TearDown drops the manager first and then restores the saved store, the reverse of
  // this order.
  void SetUp() override {
    PreviousStore = RegistryStore();
    SetRegistryStore(TRegistryStore::InMemory());
    SetThemeManager(std::make_unique<FXThemeManager>());
  }
  void TearDown() override {
    SetThemeManager(nullptr);
    SetRegistryStore(PreviousStore);
  }

  // The glyph's pixels on a white canvas, drawn into (10, 10, 50, 50) in red.
  std::vector<std::string> GlyphMask(FXIconSelect& Icon) {
    auto canvas = WhiteCanvas(60, 60);
    canvas->Canvas().Font().SetColor(clRed);
    canvas->Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Icon.DrawIcon(canvas->Canvas(), {10, 10, 50, 50});
    return Mask(*canvas, [](const TPixel& P) { return P.R > 200 && P.G < 100 && P.B < 100; });
  }

  std::shared_ptr<TRegistryStore> PreviousStore;
};

// The rectangle holding every '#' of a mask.
TRect MaskBounds(const std::vector<std::string>& Mask) {
  // Left and Top start above any position in a mask, and Right and Bottom below it, so the first
  // '#' sets all four edges. Right and Bottom are exclusive: a lone '#' at column 3, row 2 gives
  // {3, 2, 4, 3}.
  TRect r{1000, 1000, 0, 0};
  for (int y = 0; y < static_cast<int>(Mask.size()); ++y)
    for (int x = 0; x < static_cast<int>(Mask[y].size()); ++x)
      if (Mask[y][x] == '#')
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.IsEmpty() ? TRect{} : r;
}

}  // namespace

TEST_F(IconSelectDrawing, AGlyphIsDrawnInTheIconFontInsideTheRectangleAndTheFontIsRestored) {
  FXIconSelect icon;  // not enabled: DrawIcon draws all the same
  auto canvas = WhiteCanvas(60, 60);
  TFont& font = canvas->Canvas().Font();
  // The canvas font is given its own name, height, colour and style so that the checks at the end
  // can show DrawIcon restores each of them after drawing.
  font.SetName("Segoe UI");
  font.SetHeight(-13);
  font.SetColor(clRed);
  font.SetStyle(TFontStyles{TFontStyle::fsBold});
  canvas->Canvas().Brush().SetStyle(TBrushStyle::bsClear);
  icon.DrawIcon(canvas->Canvas(), {10, 10, 50, 50});

  const TRect ink = InkBounds(*canvas, clWhite);
  EXPECT_FALSE(ink.IsEmpty()) << "the star is drawn";
  // A rectangle equals its intersection with the target only when it lies wholly inside it.
  EXPECT_EQ(ink.Intersect({10, 10, 50, 50}), ink) << "nothing outside the rectangle: " << Show(ink);
  // More than 20 of the 40 pixels of width shows the glyph is sized to the rectangle, not drawn at
  // the small height the canvas font was given.
  EXPECT_GT(ink.Width(), 20) << "as large as fits: " << Show(ink);
  const std::vector<std::string> red =
      Mask(*canvas, [](const TPixel& P) { return P.R > 200 && P.G < 100 && P.B < 100; });
  EXPECT_FALSE(MaskBounds(red).IsEmpty()) << "in the font's colour";
  EXPECT_EQ(font.Name(), "Segoe UI");
  EXPECT_EQ(font.Height(), -13);
  EXPECT_EQ(font.Color(), clRed);
  EXPECT_EQ(font.Style(), TFontStyles{TFontStyle::fsBold});

  // Another glyph draws other pixels; a font without the glyph draws
  // something else again, so the theme's icon font is the one used.
  const std::vector<std::string> star = GlyphMask(icon);
  icon.SetSelectSegoe(MuteGlyph);
  EXPECT_NE(GlyphMask(icon), star);
  icon.SetSelectSegoe(StarGlyph);
  // Changing only the theme's icon font changes the star's pixels, so DrawIcon takes its font from
  // the theme manager and not from the canvas.
  ThemeManager().SetIconFont("DejaVu Sans");
  EXPECT_NE(GlyphMask(icon), star);
}

TEST_F(IconSelectDrawing, PicturesAndBitmapsAreCentredAndFittedAndAnIndexDrawsNothing) {
  // A 200 x 100 image fitted into the 40 x 40 rectangle scales by 0.2 to 40 x 20 and is centred
  // vertically: top = 10 + (40 - 20) / 2 = 20, hence the expected ink {10, 20, 50, 40}.
  const TPngImage png = TwoColourPng(200, 100, clRed, clBlue);
  TPicture picture;
  picture.SetGraphic(const_cast<TPngImage*>(&png));
  TBitmap bitmap(200, 100, TPixelFormat::pf24bit);
  Fill(bitmap, clRed);
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) {
      // The first byte of each 24-bit pixel is its blue channel, as the check for blue at column
      // 45 expects, so the bitmap's right half matches the PNG's blue half.
      uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = 255;
      p[1] = p[2] = 0;
    }
  struct Case {
    const char* name;
    FXIconType kind;
    TRect ink;
  } cases[] = {
      {"picture", FXIconType::Image, {10, 20, 50, 40}},
      {"bitmap", FXIconType::BitMap, {10, 20, 50, 40}},
      {"image list", FXIconType::ImageList, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FXIconSelect icon;
    icon.SetSelectPicture(&picture);
    icon.SetSelectBitmap(&bitmap);
    icon.SetIconType(c.kind);
    auto canvas = WhiteCanvas(60, 60);
    icon.DrawIcon(canvas->Canvas(), {10, 10, 50, 50});
    EXPECT_EQ(InkBounds(*canvas, clWhite), c.ink) << Show(InkBounds(*canvas, clWhite));
    // The image-list kind leaves the canvas white, so there is no colour to check.
    if (c.ink.IsEmpty()) continue;
    // The drawn image spans columns 10 to 50, with its halves meeting at 30, so column 15 falls in
    // the red half and column 45 in the blue.
    EXPECT_EQ(PixelAt(*canvas, 15, 30), PixelOf(clRed));
    EXPECT_EQ(PixelAt(*canvas, 45, 30), PixelOf(clBlue));
  }
}

TEST(IconSelect, FreeUnusedAssetsEmptiesWhatIsNotShownAndLeavesItUsable) {
  const TPngImage png = TwoColourPng(4, 2, clRed, clBlue);
  TPicture picture;
  picture.SetGraphic(const_cast<TPngImage*>(&png));
  TBitmap bitmap(3, 3, TPixelFormat::pf24bit);
  struct Case {
    const char* name;
    FXIconType shown;
    bool pictureKept, bitmapKept;
  } cases[] = {
      {"picture shown", FXIconType::Image, true, false},
      {"bitmap shown", FXIconType::BitMap, false, true},
      {"glyph shown", FXIconType::SegoeIcon, false, false},
      {"list shown", FXIconType::ImageList, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIconOwner owner(nullptr);
    FXIconSelect& icon = *owner.Icon();
    icon.SetSelectPicture(&picture);
    icon.SetSelectBitmap(&bitmap);
    icon.SetIconType(c.shown);
    owner.Repaints = 0;
    // Only the content of the kind shown survives: the picture for Image, the bitmap for BitMap,
    // and neither for the glyph or the list.
    icon.FreeUnusedAssets();
    EXPECT_EQ(!icon.SelectPicture()->Empty(), c.pictureKept);
    EXPECT_EQ(!icon.SelectBitmap()->Empty(), c.bitmapKept);
    EXPECT_EQ(owner.Repaints, 0) << "what is not shown needs no repaint";
    // Freed or not, both take new content again.
    icon.SetSelectPicture(&picture);
    icon.SetSelectBitmap(&bitmap);
    EXPECT_EQ(icon.SelectPicture()->Width(), 4);
    EXPECT_EQ(icon.SelectBitmap()->Width(), 3);
  }
}
