// A form moving between monitors of the usual resolutions scales every
// kind of value it holds by one rule, so that a value scales to the same
// result wherever it is kept: positions (negative ones too), sizes, margins,
// constraints, fonts, panel borders, scroll bars, the title bar and hints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/Font.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Margins.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/TitleBarPanel.h"
#include "tests/platform/ui/UITestSupport.h"

namespace {

// Values that fall on a half for one or another of the ratios between the
// usual resolutions (3 at 144/96 is 4.5, 2 at 120/96 is 2.5, 4 at 120/192
// is 2.5, 3 at 96/192 is 1.5), so that two rounding rules cannot agree.
constexpr int Values[] = {2, 3, 4, 6, 7};
constexpr int Resolutions[] = {96, 120, 144, 168, 192};

class THintProbe : public THintWindow {
 public:
  using THintWindow::PaddingX;
  using THintWindow::PaddingY;
  using THintWindow::THintWindow;
};

// What one value became, and what the rule makes of it.
struct TScaled {
  std::string Shape;
  int Actual;
  int Expected;
};

}  // namespace

TEST_F(UITest, EveryKindOfValueScalesByOneRuleBetweenTheUsualResolutions) {
  for (int from : Resolutions)
    for (int to : Resolutions) {
      if (from == to) continue;
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " dpi");
      auto scaled = [&](int Value) { return MulDiv(Value, to, from); };
      // A fresh form per pair, opened on a monitor of the first resolution.
      TMonitor monitor;
      monitor.Bounds = monitor.WorkArea = {0, 0, 1280, 800};
      monitor.PixelsPerInch = from;
      monitor.Primary = true;
      HostOf().SetMonitors({monitor});
      TForm* form = MakeForm(400, 300);
      form->SetPixelsPerInch(from);

      struct TPlaced {
        int Value;
        TPanel* Panel;
        TProbe* Negative;
        TScrollBox* Box;
      };
      std::vector<TPlaced> placed;
      for (int v : Values) {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(v, v, 40 + v, 30 + v);
        panel->Margins()->SetMargins(v, v + 1, v + 2, v + 3);
        panel->Constraints()->SetMinWidth(v);
        panel->Constraints()->SetMinHeight(v);
        panel->Constraints()->SetMaxWidth(100 + v);
        panel->Constraints()->SetMaxHeight(100 + v);
        panel->Font()->SetHeight(-(10 + v));
        panel->SetBorderWidth(v);
        auto* negative = new TProbe(form, nullptr, "", TRect::FromBounds(-v, -3 * v, 20, 20));
        auto* box = new TScrollBox(form);
        box->SetParent(form);
        box->SetBounds(200, 200, 60, 60);
        TControlScrollBar* bar = box->VertScrollBar();
        bar->SetSize(10 + v);
        bar->SetButtonSize(v);
        bar->SetIncrement(v);
        bar->SetRange(1000 + v);
        bar->SetPosition(10 + v);
        placed.push_back({v, panel, negative, box});
      }
      auto* titlePanel = new TTitleBarPanel(form);
      titlePanel->SetParent(form);
      form->CustomTitleBar()->SetControl(titlePanel);
      form->CustomTitleBar()->SetEnabled(true);
      std::unique_ptr<THintProbe> hint(NewForm<THintProbe>(nullptr));
      form->Show();
      WindowOf(*form).ChangeDpi(to);
      hint->SetPixelsPerInch(to);
      ASSERT_EQ(form->PixelsPerInch(), to);

      std::vector<TScaled> results;
      results.push_back({"the form's width", form->ClientWidth(), scaled(400)});
      for (const TPlaced& p : placed) {
        const int v = p.Value;
        const std::string of = " of " + std::to_string(v);
        results.push_back({"left" + of, p.Panel->Left(), scaled(v)});
        results.push_back({"right edge" + of, p.Panel->BoundsRect().Right, scaled(v + 40 + v)});
        results.push_back({"negative left" + of, p.Negative->Left(), scaled(-v)});
        results.push_back({"negative top" + of, p.Negative->Top(), scaled(-3 * v)});
        results.push_back({"left margin" + of, p.Panel->Margins()->Left(), scaled(v)});
        results.push_back({"top margin" + of, p.Panel->Margins()->Top(), scaled(v + 1)});
        results.push_back({"right margin" + of, p.Panel->Margins()->Right(), scaled(v + 2)});
        results.push_back({"bottom margin" + of, p.Panel->Margins()->Bottom(), scaled(v + 3)});
        results.push_back({"minimum width" + of, p.Panel->Constraints()->MinWidth(), scaled(v)});
        results.push_back({"maximum height" + of, p.Panel->Constraints()->MaxHeight(), scaled(100 + v)});
        results.push_back({"font height" + of, p.Panel->Font()->Height(), scaled(-(10 + v))});
        results.push_back({"panel border" + of, p.Panel->BorderWidth(), scaled(v)});
        const TControlScrollBar& bar = *p.Box->VertScrollBar();
        results.push_back({"scroll bar thickness" + of, bar.Size(), scaled(10 + v)});
        results.push_back({"scroll button length" + of, bar.ButtonSize(), scaled(v)});
        results.push_back({"scroll increment" + of, bar.Increment(), scaled(v)});
        results.push_back({"scroll range" + of, bar.StoredRange(), scaled(1000 + v)});
        results.push_back({"scroll position" + of, bar.Position(), scaled(10 + v)});
      }
      // The title bar and hints are drawn to the desktop's measures at 96 dpi.
      TTitleBar& titleBar = *form->CustomTitleBar();
      results.push_back({"title bar height", titleBar.EffectiveHeight(), MulDiv(32, to, 96)});
      results.push_back({"title bar panel", titlePanel->Height(), MulDiv(32, to, 96)});
      results.push_back(
          {"caption button width", titleBar.ButtonRect(TCaptionButton::cbClose).Width(), MulDiv(46, to, 96)});
      results.push_back({"hint padding across", hint->PaddingX(), MulDiv(4, to, 96)});
      results.push_back({"hint padding down", hint->PaddingY(), MulDiv(2, to, 96)});
      for (const TScaled& r : results) EXPECT_EQ(r.Actual, r.Expected) << r.Shape;
      hint.reset();
      Forms.clear();
    }
}
