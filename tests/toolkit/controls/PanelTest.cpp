// The toolkit's panel: its colours in both themes, the accent bar, and how
// a theme change reaches the controls inside it.

#include <gtest/gtest.h>

#include "platform/core/FormReader.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/TextBox.h"

namespace {

// A themed control that counts the theme updates it is asked for.
class TThemedChild : public TCustomControl, public FXControl {
 public:
  // Counts every UpdateTheme call and ignores the flag, so a test sees how often the call reaches
  // it. IsContainer returns false, and its background is its own Color.
  explicit TThemedChild(TWinControl* AParent) : TCustomControl(AParent) { SetParent(AParent); }
  bool IsContainer() override { return false; }
  void UpdateTheme(bool UpdateChildren) override { ++Updates; }
  TColor Background() override { return Color(); }
  int Updates = 0;
};

class PanelTest : public ThemedUITest {};

TEST_F(PanelTest, PaintsTheThemesBackgroundOrContentColour) {
  struct Row {
    const char* Name;
    bool Dark;
    FXBackgroundColor Kind;
    TColor Expected;
  };
  const Row rows[] = {
      {"light background", false, FXBackgroundColor::Background, 0xF3F3F3},
      {"light content", false, FXBackgroundColor::Content, 0xFBFBFB},
      {"dark background", true, FXBackgroundColor::Background, 0x202020},
      {"dark content", true, FXBackgroundColor::Content, 0x2B2B2B},
  };
  for (const Row& row : rows) {
    // Earlier forms are cleared and each row builds a new form after the theme is set, so the
    // panel and text box are created under that row's theme.
    Forms.clear();
    ThemeManager().SetDarkTheme(row.Dark);
    TForm* form = MakeForm(200, 120);
    auto* panel = new FXPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 180, 100);
    panel->SetBackgroundColor(row.Kind);
    // A text box on it takes the panel's colour: it shows no box of its own.
    auto* text = new FXTextBox(form);
    text->SetParent(panel);
    text->SetLeft(20);
    text->UpdateTheme(false);
    Show(form);
    EXPECT_EQ(panel->Background(), row.Expected) << row.Name;
    // Form point (150, 90) is panel point (140, 80), inside the 180 by 100 panel.
    EXPECT_TRUE(Near(PixelAt(form, 150, 90), row.Expected)) << row.Name;
    EXPECT_EQ(text->Background(), row.Expected) << row.Name;
    const TRect box = text->BoundsRect();
    // The text box's bounds are in panel coordinates. Adding the panel's 10-pixel offset gives the
    // form pixel just inside its top-right corner, which must still be the panel's colour.
    EXPECT_TRUE(Near(PixelAt(form, 10 + box.Right - 1, 10 + box.Top + 1), row.Expected)) << row.Name << ": box corner";
  }
}

TEST_F(PanelTest, AThemeChangeReachesGrandchildrenOnlyThroughContainersThatPassItOn) {
  TForm* form = MakeForm(200, 120);
  auto* outer = new FXPanel(form);
  outer->SetParent(form);
  auto* inner = new FXPanel(form);
  inner->SetParent(outer);
  auto* child = new TThemedChild(inner);

  // outer holds inner, which holds the counting child, so the child sits two levels below the
  // panel that is told.
  outer->UpdateTheme(false);
  EXPECT_EQ(child->Updates, 0) << "without UpdateChildren nothing below is told";
  outer->UpdateTheme(true);
  EXPECT_EQ(child->Updates, 1) << "each panel passes the flag it was given";

  ThemeManager().SetDarkTheme(true);
  // 0xF3F3F3 is the light background and 0x202020 the dark one, as in the colour table of the test
  // above.
  EXPECT_EQ(inner->Background(), 0xF3F3F3) << "not re-themed until asked";
  outer->UpdateTheme(true);
  EXPECT_EQ(inner->Background(), 0x202020);
}

TEST_F(PanelTest, TheAccentBarStaysOnItsEdgeThroughRepaintsAndResizes) {
  TForm* form = MakeForm(200, 160);
  auto* panel = new FXPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetAccentLine(true);
  const TColor accent = panel->DrawColors().Accent();
  Show(form);
  // For a 200 by 100 panel the bar starts 10 pixels in from the left, top and bottom and is 8
  // wide, so x = 14 is its middle.
  EXPECT_EQ(panel->AccentLineRect(), (TRect{10, 10, 18, 90}));
  EXPECT_TRUE(Near(PixelAt(form, 14, 50), accent)) << std::hex << PixelAt(form, 14, 50);
  EXPECT_TRUE(Near(PixelAt(form, 30, 50), 0xF3F3F3)) << "right of the bar";
  EXPECT_TRUE(Near(PixelAt(form, 14, 95), 0xF3F3F3)) << "below the bar";

  panel->SetHeight(150);
  // At height 150 the bar runs to 140, so y = 130 is inside it. Width 20 then spans 10 to 30,
  // which holds x = 27.
  EXPECT_TRUE(Near(PixelAt(form, 14, 130), accent)) << "the bar follows the height";
  panel->SetAccentLineWidth(20);
  EXPECT_TRUE(Near(PixelAt(form, 27, 130), accent));
  panel->SetAccentLine(false);
  EXPECT_TRUE(Near(PixelAt(form, 14, 50), 0xF3F3F3));
}

TEST_F(PanelTest, CustomColoursReplaceTheThemesAndAStoredFormReadsThemQuietly) {
  TForm* form = MakeForm(200, 120);
  auto* panel = new FXPanel(form);
  panel->SetParent(form);
  panel->SetName("Panel");
  ReadComponentFromText(
      "object Panel: FXPanel\n"
      "  CustomColors.Enabled = True\n"
      "  CustomColors.LightBackGround = $00102030\n"
      "  CustomColors.LightBackGroundInterior = $00405060\n"
      "  BackgroundColor = Content\n"
      "  AccentLineWidth = 12\n"
      "end\n",
      panel);
  EXPECT_EQ(panel->AccentLineWidth(), 12);
  // Once the theme is applied, the Content kind takes the stored LightBackGroundInterior and the
  // Background kind takes the stored LightBackGround.
  panel->UpdateTheme(true);
  EXPECT_EQ(panel->Background(), 0x405060) << "the custom content colour";
  panel->SetBackgroundColor(FXBackgroundColor::Background);
  EXPECT_EQ(panel->Background(), 0x102030);
  EXPECT_FALSE(panel->ParentColor());
}

}  // namespace
