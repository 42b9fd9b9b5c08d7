// A recycling grid bound to an observable list of N item view models, scrolled down and back
// for 300 frames: the per-frame cost is reported for 100 and 10,000 items, with the number of
// item views made next to the cells a screen holds plus one row of slack.

#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/async/Executors.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/RecycleGridView.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIModule.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {

// Builds a complete small UI in code, with kernel, canvas, scroll area and grid window, and then
// moves the grid's content a little each frame. World does the setup in its constructor and undoes
// it in its destructor, so each call of the benchmark starts afresh. Setting the window's view
// model binds the list to the grid, which makes cells from the template node and gives each a
// CellVM to show. This global counts the cells made, so the report can show whether their number
// follows the screen or the list.
int gCreated = 0;

class CellVM : public fw::ViewModel {
 public:
  int index = 0;
};

class Cell : public fw::RecycleGridViewItem {
 protected:
  // Runs when a cell view is made, not when it is reused, so the counter measures recycling. The
  // label is looked up once here and kept for later changes; the template must have a child named
  // Label.
  void OnCreated() override {
    ++gCreated;
    label_ = GameObject()->Find("Label")->GetComponent<host::Text>();
  }
  // This is the work a recycled cell does for its new item. With no view model, or one of another
  // type, the label keeps its old text.
  void OnVmChange() override {
    if (auto vm = std::dynamic_pointer_cast<CellVM>(GetViewModel())) label_->SetText(std::to_string(vm->index));
  }

 private:
  host::Text* label_ = nullptr;
};

class GridVM : public fw::ViewModel {
 public:
  GridVM() { Items = AllocateObservable<fw::ObservableList<std::shared_ptr<CellVM>>>(); }
  std::shared_ptr<fw::ObservableList<std::shared_ptr<CellVM>>> Items;
};

class GridWindow : public fw::Window {
 public:
  fw::RecycleGridView* grid = nullptr;
  host::Node* item = nullptr;

 protected:
  // Reads grid and item, so both must be set before the window gets its view model, and that view
  // model must be a GridVM.
  void OnVmChange() override {
    auto vm = std::dynamic_pointer_cast<GridVM>(GetViewModel());
    Binding().BindViewList<CellVM, Cell>(*vm->Items, static_cast<fw::IRecycleGridView*>(grid), item);
  }
};

// Returns a pointer that does not own the node; the local owner ends here, so the tree has to keep
// the node alive.
host::Node* UI(const char* name, host::Node* parent, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 size) {
  auto n = host::Node::Create(name, parent, true);
  n->rectTransform()->SetAnchorMin(aMin);
  n->rectTransform()->SetAnchorMax(aMax);
  n->rectTransform()->SetSizeDelta(size);
  return n.get();
}

struct World {
  std::shared_ptr<host::Node> uiRoot;
  std::shared_ptr<GridWindow> window;
  std::shared_ptr<GridVM> vm;

  explicit World(int count) {
    host::Application::Reset();
    host::Time::UseSimulatedClock();
    host::Screen::SetSize(540, 960);
    fw::Executors::Reset();
    fw::Executors::Create(true, true);
    fw::Game::Close();
    // Swallows log lines, so that console output does not disturb the timing; the destructor takes
    // this sink out again.
    fw::Log::SetConsoleSink([](fw::LogLevel, std::string_view, const void*) {});
    auto& events = fw::Game::AddSingleton<fw::EventSystem>();
    fw::Game::AddSingleton<fw::TimeInfo>();
    fw::Game::AddSingleton<fw::IdGenerator>();
    auto& root = fw::Game::AddSingleton<fw::Root>();
    fw::TypeList types;
    fw::UIModule::Register(types);
    types.Add<GridWindow>(fw::UIAttribute("Assets/Res/Bench/Grid.prefab", false, false, true))
        .Add<Cell>(fw::UIAttribute("Assets/Res/Bench/Cell.prefab", false, false, true));
    events.Add(types);
    host::UISystem::Install();

    uiRoot = host::Node::Create("UIRoot");
    host::Node* canvas = UI("Canvas", uiRoot.get(), {0, 0}, {1, 1}, {0, 0});
    canvas->AddComponent<host::Canvas>();
    // The layers must exist before the window is made, as its parent is found by the name Common
    // below.
    for (const char* layer : {"Bg", "Common", "Pop", "Guide", "FullScreen", "Login"}) UI(layer, canvas, {0, 0}, {1, 1}, {0, 0});
    root.Scene()->AddComponent<fw::GlobalReferenceComponent>();
    auto ui = root.Scene()->AddComponent<fw::UIComponent>();

    host::Node* win = UI("GridWindow", canvas->Find("Common"), {0, 0}, {1, 1}, {0, 0});
    host::Node* gridNode = UI("Grid", win, {0, 0}, {1, 1}, {0, 0});
    host::Node* viewport = UI("Viewport", gridNode, {0, 0}, {1, 1}, {0, 0});
    viewport->AddComponent<host::RectMask2D>();
    host::Node* content = UI("Content", viewport, {0, 1}, {1, 1}, {0, 0});
    host::Node* item = UI("Item", content, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120});
    item->AddComponent<host::Image>();
    UI("Label", item, {0, 0}, {1, 1}, {0, 0})->AddComponent<host::Text>();
    // The item is only the template for cells and must not show up as a cell itself.
    item->SetActive(false);
    auto* scroll = gridNode->AddComponent<host::ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->viewport = viewport->rectTransform();
    scroll->horizontal = false;
    auto* grid = gridNode->AddComponent<fw::RecycleGridView>();
    // Four cells of 120 with three gaps of 10 take 510, which fits the screen width of 540.
    grid->mFixedRowOrColumnCount = 4;
    grid->mItemSize = {120, 120};
    grid->mItemPadding = {10, 10};
    grid->mItemPrefabDataList.push_back({item, 0});

    window = ui->CreateViewWithGo<GridWindow>(nullptr, win);
    window->grid = grid;
    window->item = item;
    vm = root.Scene()->AddChild<GridVM>();
    std::vector<std::shared_ptr<CellVM>> vms;
    for (int i = 0; i < count; ++i) {
      auto c = std::make_shared<CellVM>();
      c->index = i;
      vms.push_back(c);
    }
    vm->Items->AddRange(vms);
    // Reset after the setup but before binding, so the cells made for the first screen are counted
    // and those of an earlier World are not.
    gCreated = 0;
    window->SetVm(vm);
    window->Show(true);
    // The first frames fill and lay out the grid, so the content has its height when the benchmark
    // reads it.
    for (int i = 0; i < 3; ++i) host::Application::RunFrame(1.0f / 60.0f);
  }
  ~World() {
    // The kernel closes first, while the UI system and the executors its views may use are still
    // there.
    fw::Game::Close();
    host::UISystem::Uninstall();
    host::Application::Reset();
    fw::Executors::Reset();
    fw::Log::SetConsoleSink(nullptr);
  }
};

void GridScroll(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world(count);
  fw::RecycleGridView* grid = world.window->grid;
  host::RectTransform* content = grid->ContainerTrans();
  // The cap keeps the speed bounded for long lists. At 130 a row, 100 items are 25 rows or about
  // 3,250 high, under the cap; 10,000 items are about 325,000 high, so they scroll over 40,000
  // only.
  const float range = std::min(content->rect().height - grid->ViewPortHeight(), 40000.0f);
  int frame = 0;
  for (auto _ : state) {
    // 300 frames per pass: down over `range` and back again.
    for (int i = 0; i < 300; ++i, ++frame) {
      // t runs from 0 to just under 2 and is folded at 1: frame 75 stands at half the range, frame
      // 150 at the far end, frame 225 at half again. Frame 300 is back at 0, so the passes join
      // without a jump.
      const float t = static_cast<float>(frame % 300) / 150.0f;
      content->SetAnchoredPosition({0, range * (t <= 1 ? t : 2 - t)});
      host::Application::RunFrame(1.0f / 60.0f);
    }
  }
  // A viewport of 960 with steps of 130 needs 7.4 rows, rounded up to 8; one more is added because
  // a scrolled grid can show part of a row at both edges. With the slack row, the counter below is
  // then 4 * 10 = 40.
  const int rowsOnScreen = static_cast<int>(std::ceil(grid->ViewPortHeight() / grid->ItemSizeWithPadding().y)) + 1;
  state.counters["items"] = count;
  state.counters["views_made"] = gCreated;
  state.counters["cells_on_screen_plus_row"] = 4 * (rowsOnScreen + 1);
  state.counters["shown"] = grid->ShownItemCount();
  // The rate is inverted, which gives time per frame in seconds: 10 passes in 3 s are 3,000
  // frames, so 0.001.
  state.counters["frame_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 300,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(GridScroll)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
