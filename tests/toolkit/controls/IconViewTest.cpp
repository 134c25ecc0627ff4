// The toolkit's icon view: where the icon's square goes, what it draws for
// each kind of icon (pixels read back), and its colours in both themes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/FormReader.h"
#include "platform/core/Properties.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PngImage.h"
#include "platform/graphics/RawImage.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/IconView.h"

namespace {

// Packs the colour's red, green and blue into one opaque ARGB pixel, with alpha 0xFF in the top
// byte, and fills W times H of them; the count is taken in size_t rather than int.
TPngImage PngOf(int W, int H, TColor Colour) {
  TRawImage raw;
  raw.Width = W;
  raw.Height = H;
  const uint32_t argb = 0xFF000000u | (GetRValue(Colour) << 16) | (GetGValue(Colour) << 8) | GetBValue(Colour);
  raw.Pixels.assign(static_cast<size_t>(W) * H, argb);
  return TPngImage::FromRawImage(raw);
}

// Each test gets a 200 by 120 form holding one icon view, created with the form as owner and as
// parent.
class IconViewTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Form = MakeForm(200, 120);
    View = new FXIconView(Form);
    View->SetParent(Form);
  }
  // Pixels of the view near Colour, inside and outside Rect (view coordinates).
  std::pair<int, int> CountNear(TColor Colour, const TRect& Rect) {
    // Pixels are read from the form at the view's offset and matched with a tolerance of 40, while
    // Rect is tested in view coordinates. The outside count includes the rest of the icon's
    // square.
    int inside = 0, outside = 0;
    for (int y = 0; y < View->Height(); ++y)
      for (int x = 0; x < View->Width(); ++x)
        if (Near(PixelAt(Form, View->Left() + x, View->Top() + y), Colour, 40))
          (Rect.Contains({x, y}) ? inside : outside)++;
    return {inside, outside};
  }

  TForm* Form = nullptr;
  FXIconView* View = nullptr;
};

TEST_F(IconViewTest, TheIconsSquareIsPlacedByScaleAndLayout) {
  struct Row {
    const char* Name;
    int W, H;
    double Scale;
    FXLayout Horizontal, Vertical;
    TRect Expected;
  };
  // The side is the smaller of width and height times Scale, placed by layout. 40 by 30 gives 30
  // at x = (40 - 30) / 2 = 5. 60 by 60 at 1.5 gives 90 at (60 - 90) / 2 = -15. Ending on 100 by 40
  // puts 40 at 100 - 40 = 60. A NaN scale leaves an empty square at the centre (20, 15).
  const Row rows[] = {
      {"row icon, centred", 40, 30, 1.0, FXLayout::Center, FXLayout::Center, {5, 0, 35, 30}},
      {"half scale", 60, 60, 0.5, FXLayout::Center, FXLayout::Center, {15, 15, 45, 45}},
      {"overhanging", 60, 60, 1.5, FXLayout::Center, FXLayout::Center, {-15, -15, 75, 75}},
      {"at the end", 100, 40, 1.0, FXLayout::Ending, FXLayout::Center, {60, 0, 100, 40}},
      {"at the beginning", 100, 40, 1.0, FXLayout::Beginning, FXLayout::Beginning, {0, 0, 40, 40}},
      {"tall, at the bottom", 30, 80, 1.0, FXLayout::Center, FXLayout::Ending, {0, 50, 30, 80}},
      // Scales a stored form may hold (found by fuzzing): wider than any
      // screen is held at 2^20 pixels, not a number gives an empty square.
      {"beyond any screen", 40, 30, 1e300, FXLayout::Beginning, FXLayout::Beginning, {0, 0, 1 << 20, 1 << 20}},
      {"infinite", 40, 30, HUGE_VAL, FXLayout::Ending, FXLayout::Beginning, {40 - (1 << 20), 0, 40, 1 << 20}},
      {"not a number", 40, 30, std::nan(""), FXLayout::Center, FXLayout::Center, {20, 15, 20, 15}},
  };
  for (const Row& row : rows) {
    // Every row sets all four inputs, so no row depends on what an earlier row left on the shared
    // view.
    View->SetBounds(0, 0, row.W, row.H);
    View->SetScale(row.Scale);
    View->SetLayoutHorizontal(row.Horizontal);
    View->SetLayoutVertical(row.Vertical);
    EXPECT_EQ(View->IconRect(), row.Expected) << row.Name;
  }
}

TEST_F(IconViewTest, AViewReadFromAStoredFormPlacesItsSquareInItsStoredBounds) {
  View->SetName("View");
  ReadComponentFromText(
      "object View: FXIconView\n"
      "  Left = 10\n"
      "  Top = 6\n"
      "  Width = 40\n"
      "  Height = 30\n"
      "end\n",
      View);
  EXPECT_EQ(View->IconRect(), (TRect{5, 0, 35, 30}));
}

TEST_F(IconViewTest, AnUnchangedPropertyRepaintsNothing) {
  Show(Form);
  const int paints = Form->PaintCount();
  // These write values the view already holds; the change to 0.5 below shows that a real change
  // does repaint.
  View->SetScale(1.0);
  View->SetLayoutHorizontal(FXLayout::Center);
  View->SetLayoutVertical(FXLayout::Center);
  View->SetTransparent(true);
  Application().ProcessMessages();
  EXPECT_EQ(Form->PaintCount(), paints);
  View->SetScale(0.5);
  Application().ProcessMessages();
  EXPECT_GT(Form->PaintCount(), paints);
}

TEST_F(IconViewTest, EachKindOfIconIsDrawnInItsSquare) {
  View->SetBounds(20, 20, 60, 40);
  View->SetTransparent(false);
  // The view is 60 by 40, so the side is 40, centred at (60 - 40) / 2 = 10.
  const TRect square = View->IconRect();  // (10, 0)-(50, 40)
  Show(Form);
  const TColor ink = View->DrawColors().ForeGround();

  // The default glyph, in the theme's text colour, inside the square only.
  auto [glyphIn, glyphOut] = CountNear(ink, square);
  EXPECT_GT(glyphIn, 30);
  EXPECT_EQ(glyphOut, 0);

  // A picture wider than high: full width, centred vertically.
  const TPngImage wide = PngOf(40, 20, clRed);
  TPicture picture;
  picture.SetGraphic(const_cast<TPngImage*>(&wide));
  View->Image()->SetIconType(FXIconType::Image);
  View->Image()->SetSelectPicture(&picture);
  View->Invalidate();
  // A 40 by 20 picture spans the 40-pixel square's width and is centred at top (40 - 20) / 2 = 10.
  // Up to 10 of its 800 pixels may miss the tolerance.
  auto [redIn, redOut] = CountNear(clRed, {10, 10, 50, 30});
  EXPECT_GE(redIn, 40 * 20 - 10);
  EXPECT_EQ(redOut, 0) << "nothing above or below the centred picture";

  // An image-list index draws nothing: the background only.
  View->Image()->SetIconType(FXIconType::ImageList);
  View->Invalidate();
  EXPECT_EQ(CountNear(clRed, square).first, 0);
  EXPECT_EQ(CountNear(ink, square).first, 0);
  // Form point (50, 40) is view point (30, 20), inside the square.
  EXPECT_TRUE(Near(PixelAt(Form, 50, 40), View->Background()));
}

TEST_F(IconViewTest, TheGlyphIsFittedAnewWhenTheBoxOrTheGlyphChanges) {
  View->SetBounds(0, 0, 30, 30);
  Show(Form);
  const TColor ink = View->DrawColors().ForeGround();
  auto inkPixels = [&] { return CountNear(ink, View->IconRect()).first; };
  const int small = inkPixels();
  View->SetBounds(0, 0, 60, 60);
  const int large = inkPixels();
  // Side 30 becomes side 60, four times the area. It is checked as more than three times to leave
  // room at the glyph's edges.
  EXPECT_GT(large, small * 3) << "twice the size, four times the area";
  View->SetBounds(0, 0, 30, 30);
  // Exact equality shows the glyph is fitted again for the smaller box, not kept from the larger
  // one.
  EXPECT_EQ(inkPixels(), small) << "the same box, the same glyph";
  View->Image()->SetSelectSegoe("\xEE\x86\x98");
  EXPECT_NE(inkPixels(), small) << "another glyph is fitted for itself";
}

TEST_F(IconViewTest, TheGlyphTakesTheThemesOrItsOwnColours) {
  struct Row {
    const char* Name;
    bool Dark, Custom;
    TColor Ink;
  };
  const Row rows[] = {
      {"light theme", false, false, 0x1B1B1A},
      {"dark theme", true, false, 0xFFFFFF},
      {"custom light", false, true, 0x0000C0},
      {"custom dark", true, true, 0x00C000},
  };
  for (const Row& row : rows) {
    ThemeManager().SetDarkTheme(row.Dark);
    // Both custom colours are written every row and only Enabled differs, so when enabled the
    // theme alone picks between them.
    View->CustomColors()->SetLightForeGround(0x0000C0);
    View->CustomColors()->SetDarkForeGround(0x00C000);
    View->CustomColors()->SetEnabled(row.Custom);
    View->UpdateTheme(false);
    EXPECT_EQ(View->DrawColors().ForeGround(), row.Ink) << row.Name;
    Show(Form);
    EXPECT_GT(CountNear(row.Ink, View->IconRect()).first, 30) << row.Name;
  }
}

TEST_F(IconViewTest, SettingTheDescriptionCopiesIt) {
  // As a copy by property name does: another view's own description is given.
  auto* other = new FXIconView(Form);
  other->Image()->SetSelectSegoe("\xEE\xA4\xBC");
  other->Image()->SetIconType(FXIconType::SegoeIcon);
  // The value got by name is the other view's own description; setting it must copy it rather than
  // share it.
  SetPropValue(*View, "Image", GetPropValue(*other, "Image"));
  EXPECT_NE(View->Image(), other->Image()) << "each view keeps its own";
  EXPECT_EQ(View->Image()->SelectSegoe(), "\xEE\xA4\xBC");
  delete other;
  EXPECT_EQ(View->Image()->SelectSegoe(), "\xEE\xA4\xBC") << "and it outlives the other view";
}

}  // namespace
