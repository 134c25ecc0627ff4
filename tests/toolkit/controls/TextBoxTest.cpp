// The toolkit's text box: it sizes itself to its text and its padding,
// repaints only on a real change, survives a resize handler that frees it,
// and takes its parent's background.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/core/FormReader.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/SizeConstraints.h"
#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/TextBox.h"

namespace {

// Each test gets a 300 x 120 form holding one new text box. Renders counts OnPaintBuffer calls on
// that box.
class TextBoxTest : public ThemedUITest {
 protected:
  void SetUp() override {
    ThemedUITest::SetUp();
    Form = MakeForm(300, 120);
    Box = new FXTextBox(Form);
    Box->SetParent(Form);
    Box->OnPaintBuffer = [this](TObject*) { ++Renders; };
  }
  // The width and height of Text in the box's font.
  TSize Measure(const std::string& Text) {
    // A 1 x 1 bitmap supplies a canvas to measure on; only the box's font matters.
    TBitmap scratch(1, 1);
    scratch.Canvas().SetFont(Box->Font());
    return {scratch.Canvas().TextWidth(Text), scratch.Canvas().TextHeight(Text)};
  }

  TForm* Form = nullptr;
  FXTextBox* Box = nullptr;
  int Renders = 0;
};

TEST_F(TextBoxTest, AutoSizeFollowsTheTextAndThePadding) {
  struct Row {
    const char* Name;
    std::string Text;
    int PadLeft, PadRight, PadTop, PadBottom;
  };
  const Row rows[] = {
      {"a word", "Output", 0, 0, 0, 0},
      {"a longer name", "Applications playing sound", 0, 0, 0, 0},
      {"padded", "Audio output", 5, 7, 2, 3},
  };
  // The rows share one box in order, and each sets all four paddings, so no padding carries over
  // from the row before.
  for (const Row& row : rows) {
    Box->SetText(row.Text);
    Box->PaddingFill()->SetLeft(row.PadLeft);
    Box->PaddingFill()->SetRight(row.PadRight);
    Box->PaddingFill()->SetTop(row.PadTop);
    Box->PaddingFill()->SetBottom(row.PadBottom);
    const TSize text = Measure(row.Text);
    EXPECT_EQ(Box->Width(), text.cx + row.PadLeft + row.PadRight) << row.Name;
    EXPECT_EQ(Box->Height(), text.cy + row.PadTop + row.PadBottom) << row.Name;
  }
  Box->SetAutoSize(false);
  Box->SetText("A text that is much longer than the box was");
  // The last row's padding, 5 + 7 = 12, still applies, so the width stays at "Audio output" plus
  // 12.
  EXPECT_EQ(Box->Width(), Measure("Audio output").cx + 12) << "without AutoSize the size stays";
}

TEST_F(TextBoxTest, AResizeHandlerThatFailsLeavesAutoSizeWorking) {
  bool fail = true;
  Box->OnResize = [&](TObject*) {
    if (fail) throw std::runtime_error("resize failed");
  };
  // SetText lets the handler's exception through to the caller.
  EXPECT_THROW(Box->SetText("Output"), std::runtime_error);
  fail = false;
  Box->SetText("Applications");
  // The second SetText still sizes the box, so the failed resize left AutoSize working.
  EXPECT_EQ(Box->Width(), Measure("Applications").cx);
}

// The rows run in order on one shown box. The first three expect no render, so the box starts with
// the text "Hello World", horizontal layout Beginning and no ellipsis.
TEST_F(TextBoxTest, OnlyARealChangeRendersTheBox) {
  Show(Form);
  struct Row {
    const char* Name;
    std::function<void(FXTextBox&)> Change;
    bool Renders;
  };
  const Row rows[] = {
      {"same text: no change", [](FXTextBox& B) { B.SetText("Hello World"); }, false},
      {"same layout: no change", [](FXTextBox& B) { B.SetLayoutHorizontal(FXLayout::Beginning); }, false},
      {"same ellipsis: no change", [](FXTextBox& B) { B.SetElipsis(false); }, false},
      {"new text", [](FXTextBox& B) { B.SetText("Output"); }, true},
      {"new layout", [](FXTextBox& B) { B.SetLayoutVertical(FXLayout::Ending); }, true},
      {"inner margin: stored only", [](FXTextBox& B) { B.SetInnerMargin(4); }, false},
  };
  for (const Row& row : rows) {
    const int before = Renders;
    row.Change(*Box);
    // Only whether the box rendered is checked, not how many times.
    EXPECT_EQ(Renders > before, row.Renders) << row.Name;
  }
}

// Elipsis is kept (stored forms and their owners set it) and draws the
// same as without: a line too long for the box is cut at its edge.
TEST_F(TextBoxTest, ElipsisDrawsTheSameAsWithout) {
  // Fixed 120 x 30 bounds at the form's origin make the text run past the right edge.
  Box->SetAutoSize(false);
  Box->SetBounds(0, 0, 120, 30);
  Box->SetText("A very long application name that goes on");
  Show(Form);
  // The box's area of the shown form is read pixel by pixel, so the two drawings can be compared
  // whole.
  auto pixels = [&] {
    std::vector<TColor> all;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) all.push_back(PixelAt(Form, x, y));
    return all;
  };
  const std::vector<TColor> without = pixels();
  Box->SetElipsis(true);
  EXPECT_TRUE(Box->Elipsis());
  EXPECT_EQ(pixels(), without);
}

// Sizing the box to its text runs the owner's resize handler, which may
// free the box: what set the text, the wrapping or the font touches it no
// more.
TEST_F(TextBoxTest, AResizeHandlerMayFreeTheBox) {
  struct Row {
    const char* Name;
    bool Narrow;  // held narrower than its text, so that wrapping makes it taller
    std::function<void(FXTextBox&)> Change;
  };
  const Row rows[] = {
      {"a new text", false, [](FXTextBox& B) { B.SetText("Applications playing sound"); }},
      {"wrapping", true, [](FXTextBox& B) { B.SetWordWrap(true); }},
      {"a new font", false, [](FXTextBox& B) { B.Font()->SetSize(20); }},
  };
  // Each row adds a new box to the same form, and the box made in SetUp stays.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto* box = new FXTextBox(Form);
    box->SetParent(Form);
    box->SetText("Output and applications");
    // A MaxWidth of 60 keeps the box narrower than its text, so turning wrapping on makes it
    // taller and fires OnResize.
    if (row.Narrow) box->Constraints()->SetMaxWidth(60);
    Show(Form);
    TObjectRef<FXTextBox> ref(box);
    // The handler deletes the box from inside the change call.
    box->OnResize = [box](TObject*) { delete box; };
    row.Change(*box);
    EXPECT_FALSE(ref.Get()) << "the handler freed it";
    // Messages left queued for the freed box are processed here.
    Application().ProcessMessages();
  }
}

TEST_F(TextBoxTest, ItsColoursComeFromTheParentTheThemeOrItsOwnSet) {
  auto* panel = new FXPanel(Form);
  panel->SetParent(Form);
  panel->SetBackgroundColor(FXBackgroundColor::Content);
  Box->SetParent(panel);
  // UpdateTheme gives the box the panel's content background.
  Box->UpdateTheme(false);
  EXPECT_EQ(Box->Background(), 0xFBFBFB) << "the panel's content colour";
  EXPECT_EQ(Box->DrawColors().ForeGround(), 0x1B1B1A);

  Box->CustomColors()->SetLightForeGround(0x0000AA);
  Box->CustomColors()->SetLightBackGround(0x00AA00);
  // The custom colours take effect only once the set is enabled.
  Box->CustomColors()->SetEnabled(true);
  EXPECT_EQ(Box->DrawColors().ForeGround(), 0x0000AA) << "enabling the set re-themes the box";
  EXPECT_EQ(Box->Background(), 0x00AA00);

  // In the dark theme, disabling the set returns to the theme's colours, with a white foreground.
  ThemeManager().SetDarkTheme(true);
  Box->CustomColors()->SetEnabled(false);
  EXPECT_EQ(Box->DrawColors().ForeGround(), 0xFFFFFF);
}

TEST_F(TextBoxTest, ABoxReadFromAStoredFormLaysItsTextOutInItsStoredBounds) {
  Box->SetName("Box");
  // AutoSize False keeps the stored 200 x 60, and the text is laid out in all of it.
  ReadComponentFromText(
      "object Box: FXTextBox\n"
      "  Width = 200\n"
      "  Height = 60\n"
      "  AutoSize = False\n"
      "end\n",
      Box);
  Show(Form);
  EXPECT_EQ(Box->TextRect(), (TRect{0, 0, 200, 60}));
}

TEST_F(TextBoxTest, WhileLoadingTheTextDoesNotResizeTheBoxUntilItIsShown) {
  Box->SetName("Box");
  ReadComponentFromText(
      "object Box: FXTextBox\n"
      "  Width = 77\n"
      "  Caption = 'Applications'\n"
      "  AutoSize = True\n"
      "end\n",
      Box);
  // The caption is read while loading, so the stored width of 77 stays until the form is shown.
  EXPECT_EQ(Box->Width(), 77) << "not sized while it was read";
  Show(Form);
  EXPECT_EQ(Box->Width(), Measure("Applications").cx) << "sized once it is part of the shown form";
}

}  // namespace
