// The toolkit's static controls in a window of the mixer's size: composing a
// whole 384 × 424 frame with 10 row panels (20 text boxes, 10 icon views),
// and repainting one icon view alone, as a row's icon changes. On the
// headless host: the toolkit's and the platform's drawing work alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Application.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/ApplicationUI.h"
#include "platform/ui/Form.h"
#include "toolkit/controls/IconView.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/controls/TextBox.h"
#include "toolkit/theme/ThemeManager.h"

namespace {

struct TRows {
  TForm* Form = nullptr;
  std::vector<FXIconView*> Icons;
};

// Ten rows of 42 pixels, each a panel with an icon view and two text boxes.
TRows BuildForm() {
  TRows rows;
  rows.Form = NewForm<TForm>(ApplicationComponent());
  rows.Form->SetClientWidth(384);
  rows.Form->SetClientHeight(424);
  for (int i = 0; i < 10; ++i) {
    auto* panel = new FXPanel(rows.Form);
    panel->SetParent(rows.Form);
    panel->SetBounds(0, i * 42, 384, 42);
    panel->SetBackgroundColor(FXBackgroundColor::Content);
    auto* icon = new FXIconView(rows.Form);
    icon->SetParent(panel);
    icon->SetBounds(10, 6, 40, 30);
    icon->Image()->SetSelectSegoe(i % 2 ? "\xEE\xA4\xBC" : "\xEE\x9F\xB5");  // U+E93C, U+E7F5
    rows.Icons.push_back(icon);
    auto* name = new FXTextBox(rows.Form);
    name->SetParent(panel);
    name->SetBounds(60, 4, 200, 20);
    name->SetText("Application " + std::to_string(i + 1));
    auto* level = new FXTextBox(rows.Form);
    level->SetParent(panel);
    level->SetBounds(300, 4, 60, 20);
    level->SetText(std::to_string(10 * i) + " %");
  }
  return rows;
}

class TFixture {
 public:
  TFixture() {
    SetHost(std::make_unique<THeadlessHost>());
    FPreviousStore = RegistryStore();
    SetRegistryStore(TRegistryStore::InMemory());
    SetThemeManager(std::make_unique<FXThemeManager>());
    Rows = BuildForm();
    Rows.Form->Show();
    Application().ProcessMessages();
  }
  ~TFixture() {
    FreeApplicationForms();
    Application().ProcessMessages();
    SetThemeManager(nullptr);
    SetRegistryStore(FPreviousStore);
    SetHost(nullptr);
  }
  TRows Rows;

 private:
  std::shared_ptr<TRegistryStore> FPreviousStore;
};

void BM_ComposeWholeFrame(benchmark::State& state) {
  TFixture fixture;
  for (auto _ : state) {
    fixture.Rows.Form->Invalidate();
    Application().ProcessMessages();
  }
}
BENCHMARK(BM_ComposeWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_RepaintOneIconView(benchmark::State& state) {
  TFixture fixture;
  FXIconView* icon = fixture.Rows.Icons[4];
  for (auto _ : state) {
    icon->Invalidate();
    Application().ProcessMessages();
  }
}
BENCHMARK(BM_RepaintOneIconView)->Unit(benchmark::kMicrosecond);

void BM_RenderOneTextBox(benchmark::State& state) {
  TFixture fixture;
  FXTextBox* text = nullptr;
  for (int i = 0; !text && i < fixture.Rows.Form->ComponentCount(); ++i)
    text = dynamic_cast<FXTextBox*>(fixture.Rows.Form->Components(i));
  int n = 0;
  for (auto _ : state) {
    text->SetText(++n % 2 ? "Application 1" : "Application one");
    Application().ProcessMessages();
  }
}
BENCHMARK(BM_RenderOneTextBox)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
