// Costs of the binding hot paths: writes to an observable (equal and different values, with
// listeners), and a view's binding pass when its binds are reused for the next view model.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/ui/BindFactory.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"

namespace {

class Widget : public fw::IFieldChangeCb<std::string>, public fw::IComponentEvent<> {
 public:
  fw::FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override {
    return [this](const std::string& v) { shown = v; };
  }
  fw::EventRef<> GetComponentEvent(std::type_identity<fw::EventRef<>>) override {
    return fw::EventRef<>::Unowned(&click);
  }
  std::string shown;
  host::UIEvent<> click;
};

void EqualWrite(benchmark::State& state) {
  fw::ObservableProperty<int> p(1);
  std::vector<fw::ScopedUnRegister> handles;
  for (int i = 0; i < state.range(0); ++i) handles.emplace_back(p.AddListenerWithoutCall([](int) {}));
  for (auto _ : state) {
    p.SetValue(1);
    benchmark::DoNotOptimize(p.Value());
  }
}
BENCHMARK(EqualWrite)->Arg(0)->Arg(8);

void ChangingWrite(benchmark::State& state) {
  fw::ObservableProperty<int> p(0);
  int sum = 0;
  std::vector<fw::ScopedUnRegister> handles;
  for (int i = 0; i < state.range(0); ++i) handles.emplace_back(p.AddListenerWithoutCall([&](int v) { sum += v; }));
  int v = 0;
  for (auto _ : state) {
    p.SetValue(++v);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChangingWrite)->Arg(1)->Arg(8)->Arg(64);

void ListAppend(benchmark::State& state) {
  for (auto _ : state) {
    fw::ObservableList<int> list;
    int seen = 0;
    auto h = list.AddListenerWithoutCall([&](fw::NotifyCollectionChangedAction, const int&, int) { ++seen; });
    for (int i = 0; i < state.range(0); ++i) list.Add(i);
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ListAppend)->Arg(1000);

// One binding pass of a window with a text and ten buttons, for a new view model each time.
void RebindingPass(benchmark::State& state) {
  Widget text;
  std::vector<Widget> buttons(10);
  auto factory = std::make_shared<fw::BindFactory>();
  factory->Init(nullptr);
  fw::ObservableProperty<std::string> title("t");
  for (auto _ : state) {
    factory->Reset();
    factory->Bind(&text, title);
    for (auto& button : buttons) factory->BindCommand(&button, fw::Command([] {}));
  }
  state.counters["binds_made"] = static_cast<double>(factory->MadeCount());
}
BENCHMARK(RebindingPass);

}  // namespace

BENCHMARK_MAIN();
