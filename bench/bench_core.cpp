// Costs of the object model that every theme update and every stored form
// pays: property access by name, Assign by name, reading and writing forms.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"
#include "platform/core/Properties.h"
#include "toolkit/foundation/Padding.h"

namespace {
// A component with one integer, one string and one object property, so that reading and writing
// forms goes through each of these three kinds of property.
class TBenchItem : public TComponent {
  DECLARE_CLASS(TBenchItem, TComponent)
  using TComponent::TComponent;
  int Width() const { return FWidth; }
  void SetWidth(int V) { FWidth = V; }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  // Returns the address of the member itself, so a change made through it, such as MakeForm's
  // SetLeft, lands on this item's own padding.
  FXPadding* Padding() const { return const_cast<FXPadding*>(&FPadding); }
  // Copies V's values into the member through Assign and keeps the item's own padding object; the
  // pointer itself is never stored.
  void SetPadding(FXPadding* V) { FPadding.Assign(V); }

 private:
  int FWidth = 0;
  std::string FCaption;
  FXPadding FPadding;
};
}  // namespace

const TClassInfo& TBenchItem::StaticClass() {
  // Built once, on the first call, and kept from then on; each property is named and paired with
  // its getter and setter.
  static const TClassInfo info = TClassBuilder<TBenchItem>("TBenchItem")
                                     .Integer("Width", &TBenchItem::Width, &TBenchItem::SetWidth, 0)
                                     .String("Caption", &TBenchItem::Caption, &TBenchItem::SetCaption)
                                     .Object("Padding", &TBenchItem::Padding, &TBenchItem::SetPadding)
                                     .Build();
  return info;
}

static void BM_SetPropValueByName(benchmark::State& state) {
  FXPadding p;
  int i = 0;
  // ++i writes a different value on every pass (1, 2, 3 and so on), and the property is looked up
  // by its name on each call.
  for (auto _ : state) SetPropValue(p, "Bottom", ++i);
  // Reading the final value keeps the writes in the loop from being dropped as unused.
  benchmark::DoNotOptimize(p.Bottom());
}
BENCHMARK(BM_SetPropValueByName);

static void BM_AssignByName(benchmark::State& state) {
  FXPadding a, b;
  a.SetLeft(3);
  // Copies from the same source on every pass, so after the first pass b already holds a's values.
  for (auto _ : state) b.Assign(&a);
  benchmark::DoNotOptimize(b.Left());
}
BENCHMARK(BM_AssignByName);

static std::string MakeForm(int Count) {
  TComponent root(nullptr);
  for (int i = 0; i < Count; ++i) {
    // Each item is created with root as its owner and is not deleted here; only the text written
    // from root outlives the call.
    auto* item = new TBenchItem(&root);
    item->SetName("Item" + std::to_string(i));
    item->SetWidth(i);
    item->SetCaption("Application name " + std::to_string(i));
    item->Padding()->SetLeft(10);
  }
  return WriteComponentToText(&root);
}

static void BM_ReadTextForm(benchmark::State& state) {
  // The class is registered before any text is read.
  RegisterClasses<TBenchItem>();
  // The text is built before the timed loop, so only the reading is measured.
  const std::string text = MakeForm(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh root on each pass, so items read in one pass do not pile up into the next.
    TComponent root(nullptr);
    ReadComponentFromText(text, &root);
    benchmark::DoNotOptimize(root.ComponentCount());
  }
  // Reports iterations times the items in each form: for example, 1000 passes at Arg(100) report
  // 100000 items, so the rate reads per item.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadTextForm)->Arg(10)->Arg(100);

static void BM_WriteTextForm(benchmark::State& state) {
  TComponent root(nullptr);
  // These items keep their initial values and have no names, unlike MakeForm's items.
  for (int i = 0; i < state.range(0); ++i) new TBenchItem(&root);
  for (auto _ : state) benchmark::DoNotOptimize(WriteComponentToText(&root));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteTextForm)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
