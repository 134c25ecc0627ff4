// Which rule each kind of pixel value scales by when the resolution
// changes, at every place a control keeps one, up and back down: the
// platform's bounds by MulDiv (halves away from zero), a control's own
// sizes by Round of the product (halves to even), a padding's sides by
// Trunc. The rows pick ratios where the rules part ways.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/toolkit/ThemedUITest.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ScrollBar.h"
#include "toolkit/controls/Slider.h"

namespace {

class ScalingRulesTest : public ThemedUITest {};

TEST_F(ScalingRulesTest, EachValueScalesByItsChannelsRule) {
  struct Row {
    const char* Name;
    // Makes the control on Form and sets the value; gives the value's reader.
    std::function<std::function<int()>(TForm*)> Make;
    int Dpi;
    int Up, Down;  // the value at Dpi, then back at 96
  };
  const Row rows[] = {
      {"a control's width (MulDiv): 225 at 7/4 is 393.75", [](TForm* F) {
         auto* s = new FXSlider(F);
         s->SetParent(F);
         return std::function<int()>([s] { return s->Width(); });
       },
       168, 394, 225},
      {"a padding's side (Trunc): 5 at 3/2 is 7.5", [](TForm* F) {
         auto* s = new FXSlider(F);
         s->SetParent(F);
         s->PaddingFill()->SetLeft(5);
         return std::function<int()>([s] { return s->PaddingFill()->Left(); });
       },
       144, 7, 4},
      {"a slider's thumb (Round): 22 at 5/4 is 27.5", [](TForm* F) {
         auto* s = new FXSlider(F);
         s->SetParent(F);
         return std::function<int()>([s] { return s->IconSize(); });
       },
       120, 28, 22},
      {"a slider's track (Round): 6 at 7/4 is 10.5", [](TForm* F) {
         auto* s = new FXSlider(F);
         s->SetParent(F);
         return std::function<int()>([s] { return s->SliderHeight(); });
       },
       168, 10, 6},
      {"a scroll bar's thumb length (Round): 30 at 5/4 is 37.5", [](TForm* F) {
         auto* b = new FXScrollbar(F);
         b->SetParent(F);
         b->SetCustomScrollbarSize(30);
         return std::function<int()>([b] { return b->CustomScrollbarSize(); });
       },
       120, 38, 30},
      {"a button's margin (Round): 3 at 3/2 is 4.5", [](TForm* F) {
         auto* b = new FXButton(F);
         b->SetParent(F);
         b->SetMargin(3);
         return std::function<int()>([b] { return b->Margin(); });
       },
       144, 4, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TForm* form = MakeForm(400, 300);
    const std::function<int()> value = row.Make(form);
    THeadlessWindow& window = Show(form);
    window.ChangeDpi(row.Dpi);
    EXPECT_EQ(value(), row.Up) << "at " << row.Dpi << " dpi";
    window.ChangeDpi(96);
    EXPECT_EQ(value(), row.Down) << "back at 96 dpi";
  }
}

}  // namespace
