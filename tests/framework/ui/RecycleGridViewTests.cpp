// The recycling grid inside a window from a template: scrolled with scripted drags, its cells
// checked against the items they show, and its edge cases.

#include "framework/ui/RecycleGridView.h"

#include <map>
#include <set>

#include "WindowFixture.h"
#include "framework/ui/UIComponent.h"
#include "platform/ui/Text.h"

namespace ui_test {
namespace {

// Carries the index a cell should show. The default source in OpenGrid makes a new one for each
// ask, so a reused cell gets its text through the view model change and not by a direct write.
class CellVM : public fw::ViewModel {
 public:
  int index = -1;
};

// View around a clone of the template's Item node. Its label is what the tests read back, and it
// holds an index only after a CellVM was attached.
class Cell : public fw::RecycleGridViewItem {
 public:
  host::Text* label = nullptr;

 protected:
  void OnCreated() override { label = GameObject()->Find("Label")->GetComponent<host::Text>(); }
  void OnVmChange() override {
    auto vm = std::dynamic_pointer_cast<CellVM>(GetViewModel());
    if (label != nullptr && vm) label->SetText(std::to_string(vm->index));
  }
};

// Gives the tests raw pointers to the grid and to the inactive Item node that cells are cloned
// from; both point into the window's own node tree.
class GridWindow : public fw::Window {
 public:
  fw::RecycleGridView* grid = nullptr;
  host::Node* itemTemplate = nullptr;

 protected:
  void OnCreated() override {
    grid = GameObject()->Find("Grid")->GetComponent<fw::RecycleGridView>();
    itemTemplate = GameObject()->Find("Grid/Viewport/Content/Item");
    Window::OnCreated();
  }
  void OnVmChange() override {}
};

// Cells are 240 wide and high with 20 between them, so neighbours start 260 apart. The numbers
// expected in the tests come from this and from the paddings: 20 at the left, top and bottom, 0 at
// the right. Content hangs from the viewport's top, so a growing anchoredPosition.y scrolls
// towards later rows. Item is inactive because it serves as the source of clones, and with inertia
// off a released drag doesn't coast on.
const char* kGrid = R"({
  "name": "GridWindow", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": "#F4EBDC"}}],
  "children": [{
    "name": "Grid", "rect": true, "layer": "UI",
    "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {-40, -200}, "anchoredPosition": {0, -60}},
    "components": [
      {"kind": "Image", "fields": {"color": "#E2D3BC"}},
      {"kind": "ScrollRect", "fields": {"content": {"node": "Grid/Viewport/Content"}, "viewport": {"node": "Grid/Viewport"}, "horizontal": false, "inertia": false, "movementType": "Clamped"}},
      {"kind": "RecycleGridView", "fields": {
        "itemPrefabDataList": [{"itemPrefab": {"node": "Grid/Viewport/Content/Item"}, "initCreateCount": 0}],
        "fixedRowOrColumnCount": 4, "itemSize": {240, 240}, "itemPadding": {20, 20},
        "padding": {"left": 20, "right": 0, "top": 20, "bottom": 20}}}
    ],
    "children": [{
      "name": "Viewport", "rect": true, "layer": "UI",
      "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
      "components": [{"kind": "RectMask2D"}],
      "children": [{
        "name": "Content", "rect": true, "layer": "UI",
        "transform": {"anchorMin": {0, 1}, "anchorMax": {1, 1}, "pivot": {0, 1}, "sizeDelta": {0, 0}},
        "children": [{
          "name": "Item", "rect": true, "layer": "UI", "active": false,
          "transform": {"sizeDelta": {240, 240}},
          "components": [{"kind": "Image", "fields": {"color": "#E07A3C"}}],
          "children": [{"name": "Label", "rect": true, "layer": "UI",
            "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
            "components": [{"kind": "Text", "fields": {"fontSize": 72, "color": "#FFFFFF", "alignment": "MiddleCenter", "raycastTarget": false}}]}]
        }]
      }]
    }]
  }]
})";

// Builds the window from kGrid and counts what the grid requests: created rises with each cell
// cloned in OpenGrid, asked with each cell the default source hands out. Comparing the two tells
// reuse from creation. A test that needs other settings before initialisation skips OpenGrid and
// calls InitGridView itself.
class GridTest : public WindowTest {
 protected:
  void RegisterTypes(fw::TypeList& types) override {
    types.Add<GridWindow>(fw::UIAttribute("Assets/Res/Test/Grid.prefab", false, false, true))
        .Add<Cell>(fw::UIAttribute("Assets/Res/Test/Grid.prefab", false, false, true));
  }
  void ExtraContent(const fs::path& res) override { WriteFile(res / "Test" / "Grid.prefab", kGrid); }

  // Opens the grid window and initialises its grid with `count` items whose cells show their
  // index; `source` may replace the item source.
  void OpenGrid(int count, fw::RecycleGridView::ItemSource source = nullptr) {
    window = Await<GridWindow>(ui->CreateWindow<GridWindow>(nullptr));
    ASSERT_TRUE(window);
    window->Show(false);
    grid = window->grid;
    auto create = [this]() -> std::shared_ptr<fw::RecycleGridViewItem> {
      auto node = host::Instantiate(*window->itemTemplate, window->itemTemplate->parent());
      ++created;
      return ui->CreateSubViewWithGo<Cell>(nullptr, node.get());
    };
    if (!source) {
      source = [this](fw::RecycleGridView& g, int index, int, int) -> fw::RecycleGridViewItem* {
        // The view handed back may have shown another index before, hence the new view model
        // below. A null result is passed on and isn't counted in asked.
        auto* item = g.NewListViewItem("Item");
        if (item == nullptr) return nullptr;
        auto vm = RootScene().AddChild<CellVM>();
        vm->index = index;
        item->SetVm(vm);
        ++asked;
        return item;
      };
    }
    grid->InitGridView(count, source, create, "Item");
    Frame();
  }

  // Every shown item sits in the cell of its index, shows that index, and no item is in two cells.
  void ExpectCellsConsistent() {
    std::set<const fw::RecycleGridViewItem*> seen;
    for (auto* group : grid->ShownGroups()) {
      for (auto* item = group->First(); item != nullptr; item = item->NextItem()) {
        EXPECT_TRUE(seen.insert(item).second) << "item shown twice: " << item->ItemIndex();
        EXPECT_EQ(item->ItemIndex(), grid->GetItemIndexByRowColumn(item->Row(), item->Column()));
        // Needs cells filled by the default source, since the text is compared with the index. The
        // downcast holds because create in OpenGrid makes nothing but Cell.
        EXPECT_EQ(static_cast<Cell*>(const_cast<fw::RecycleGridViewItem*>(item))->label->text(),
                  std::to_string(item->ItemIndex()));
        host::Vector2 p = grid->GetItemPos(item->Row(), item->Column());
        EXPECT_EQ(item->CachedRectTransform()->anchoredPosition(), p);
        EXPECT_TRUE(item->GameObject()->activeSelf());
      }
    }
  }
  int VisibleRowsPlusSlack() const {
    // A viewport 1700 high, for example, gives ceil(1700 / 260) = 7 rows, plus 3 makes 10, so the
    // tests would allow 4 * 10 = 40 cells.
    const float rowH = grid->ItemSizeWithPadding().y;
    return static_cast<int>(std::ceil(grid->ViewPortHeight() / rowH)) + 1 + 2;  // viewport, partial, recycle margins
  }

  std::shared_ptr<GridWindow> window;
  fw::RecycleGridView* grid = nullptr;
  int created = 0;
  int asked = 0;
};

TEST_F(GridTest, ScrolledByDragsShowsOnlyTheCellsInReachEachWithItsOwnItem) {
  OpenGrid(100);
  ASSERT_TRUE(grid->IsRunning());
  EXPECT_EQ(grid->RowCount(), 25);
  EXPECT_EQ(grid->ColumnCount(), 4);
  // Twenty-five rows of 260 count one gap too many, as none follows the last row: 20 + 6500 - 20 +
  // 20 = 6520.
  EXPECT_FLOAT_EQ(grid->ContainerTrans()->rect().height, 20 + 260 * 25 - 20 + 20);
  ASSERT_GT(grid->ShownItemCount(), 0);
  ExpectCellsConsistent();
  const int shownAtStart = grid->ShownItemCount();
  EXPECT_LE(shownAtStart, 4 * VisibleRowsPlusSlack());
  Screenshot("grid_top.png");

  // Each drag moves the pointer up by 500 in ten steps of 50, then the next starts again from the
  // bottom, so the content advances from drag to drag. The small steps make the grid recycle rows
  // frame by frame instead of in one jump.
  host::Vector2 from{270, 300}, to{270, 800};
  for (int drag = 0; drag < 3; ++drag) {
    host::Input::FeedPointerMove(from);
    host::Input::FeedPointerButton(0, true, from);
    Frame();
    for (int i = 1; i <= 10; ++i) {
      host::Input::FeedPointerMove(from + (to - from) * (static_cast<float>(i) / 10.0f));
      Frame();
      if (drag == 1 && i == 5) {
        EXPECT_TRUE(grid->IsDraging());
        ExpectCellsConsistent();
      }
    }
    host::Input::FeedPointerButton(0, false, to);
    Frame();
  }
  EXPECT_FALSE(grid->IsDraging());
  EXPECT_GT(grid->ContainerTrans()->anchoredPosition().y, 1000.0f) << "the drags scrolled the content";
  const auto& range = grid->CurFrameItemRangeData();
  EXPECT_GT(range.mMinRow, 0);
  ExpectCellsConsistent();
  EXPECT_LE(created, 4 * VisibleRowsPlusSlack()) << "items are reused, not made per cell";
  Screenshot("grid_scrolled.png");

  // The drawn first visible cell is the one the grid says.
  auto* first = grid->GetShownItemByRowColumn(range.mMinRow + 1, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<Cell*>(first)->label->text(), std::to_string(grid->GetItemIndexByRowColumn(range.mMinRow + 1, 0)));
}

TEST_F(GridTest, CountChangesRefreshAndMoves) {
  OpenGrid(10);
  EXPECT_EQ(grid->RowCount(), 3) << "10 items in 4 columns";
  EXPECT_EQ(grid->ShownItemCount(), 10);
  EXPECT_EQ(grid->GetShownItemByRowColumn(2, 2), nullptr) << "cells past the end are never asked for";

  const int before = asked;
  grid->SetListItemCount(10, true);
  EXPECT_EQ(asked, before) << "the same count does nothing";
  grid->RefreshAllShownItem();
  EXPECT_EQ(asked, before + 10) << "a refresh asks again for every shown cell";
  ExpectCellsConsistent();

  // With fewer items than the fixed four columns, the column count drops to the item count: 3
  // items give 1 row of 3 columns.
  grid->SetListItemCount(3, true);
  Frame();
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->ColumnCount(), 3);
  EXPECT_EQ(grid->ShownItemCount(), 3);
  grid->SetListItemCount(0, true);
  EXPECT_EQ(grid->ShownItemCount(), 0);
  EXPECT_FLOAT_EQ(grid->ContainerTrans()->rect().height, 20 - 20 + 20) << "paddings less one item padding";

  // 200 items fill 50 rows, so the last index, 199, sits in row 49, column 3. The grid was empty
  // just before, which also covers growing from nothing.
  grid->SetListItemCount(200, true);
  Frame();
  grid->MovePanelToItemByIndex(1000, 0, 0);
  Frame();
  EXPECT_NE(grid->GetShownItemByItemIndex(199), nullptr) << "an index past the end moves to the last item";
  ExpectCellsConsistent();
  grid->MovePanelToItemByRowColumn(0, 0, 0, 0);
  Frame();
  EXPECT_FLOAT_EQ(grid->ContainerTrans()->anchoredPosition().y, 20.0f) << "the top padding scrolls out of view";
}

TEST_F(GridTest, ArrangementsPlaceCellsFromTheirCorner) {
  OpenGrid(8);
  // Cell (1, 1) lies one step of 260 plus the padding of the starting side away from its corner:
  // 20 + 260 = 280 from the left, top or bottom, and 0 + 260 = 260 from the right. Starting from
  // the right makes x negative, starting from the top makes y negative.
  struct Case {
    fw::GridItemArrangeType type;
    host::Vector2 cell11;
  } cases[] = {
      {fw::GridItemArrangeType::TopLeftToBottomRight, {280, -280}},
      {fw::GridItemArrangeType::BottomLeftToTopRight, {280, 280}},
      {fw::GridItemArrangeType::TopRightToBottomLeft, {-260, -280}},
      {fw::GridItemArrangeType::BottomRightToTopLeft, {-260, 280}},
  };
  for (const auto& c : cases) {
    grid->SetArrangeType(c.type);
    grid->UpdateAllGridSetting();
    EXPECT_EQ(grid->GetItemPos(1, 1), c.cell11) << "arrangement " << static_cast<int>(c.type);
  }
  // A negative index is clamped to the first cell. There is no clamp at the upper end: 9 is past
  // the 8 items and still maps by plain division, 9 / 4 = 2 and 9 % 4 = 1.
  EXPECT_EQ(grid->GetRowColumnByItemIndex(-5), (fw::RowColumnPair{0, 0}));
  EXPECT_EQ(grid->GetRowColumnByItemIndex(9), (fw::RowColumnPair{2, 1}));
}

TEST_F(GridTest, SourceHandingOutAShownItemLeavesTheCellEmpty) {
  fw::RecycleGridViewItem* only = nullptr;
  // After the first cell, each further ask gets a view that already stands in the grid. Accepting
  // it would link one item into the chains several times.
  OpenGrid(6, [&](fw::RecycleGridView& g, int, int, int) -> fw::RecycleGridViewItem* {
    if (only == nullptr) only = g.NewListViewItem("Item");
    return only;  // a broken source: the same view for every cell
  });
  EXPECT_EQ(grid->ShownItemCount(), 1) << "one view never stands for two cells";
  EXPECT_TRUE(logs.Error("the cell stays empty"));
}

TEST_F(GridTest, RefusesToRunWithoutWhatItNeeds) {
  // Three setups each lack one thing the grid needs: a ScrollRect, its content, and a column count
  // above zero. The first two set a valid column count so that the missing part is what stops
  // them.
  auto bare = host::Node::CreateUI("Bare");
  auto* g = bare->AddComponent<fw::RecycleGridView>();
  g->mFixedRowOrColumnCount = 3;
  g->InitGridView(5, nullptr, nullptr, "x");
  // A refused start still uses up the single initialisation: IsInited turns true while IsRunning
  // stays false.
  EXPECT_TRUE(g->IsInited());
  EXPECT_FALSE(g->IsRunning());
  EXPECT_TRUE(logs.Error("ScrollRect component not found"));
  Frame();  // inert, no crash

  auto noContent = host::Node::CreateUI("NoContent");
  noContent->AddComponent<host::ScrollRect>();
  auto* g2 = noContent->AddComponent<fw::RecycleGridView>();
  g2->mFixedRowOrColumnCount = 3;
  g2->InitGridView(5, nullptr, nullptr, "x");
  EXPECT_FALSE(g2->IsRunning());
  EXPECT_TRUE(logs.Error("has no content"));

  window = Await<GridWindow>(ui->CreateWindow<GridWindow>(nullptr));
  window->grid->mFixedRowOrColumnCount = 0;
  window->grid->InitGridView(5, nullptr, nullptr, "Item");
  EXPECT_FALSE(window->grid->IsRunning()) << "a zero column count is refused, not divided by";
  EXPECT_TRUE(logs.Error("mFixedRowOrColumnCount must be at least 1"));
  window->grid->InitGridView(5, nullptr, nullptr, "Item");
  EXPECT_TRUE(logs.Error("RecycleGridView.InitListView method can be called only once."));
  // Finding the row of index 7 would divide by the zero column count here; the grid answers with
  // the first cell instead.
  EXPECT_EQ(window->grid->GetRowColumnByItemIndex(7), (fw::RowColumnPair{0, 0}));
}

TEST_F(GridTest, SnapGlidesTheNearestCellOntoTheSnapPoint) {
  window = Await<GridWindow>(ui->CreateWindow<GridWindow>(nullptr));
  window->Show(false);
  grid = window->grid;
  grid->mItemSnapEnable = true;
  grid->mViewPortSnapPivot = {0, 1};
  grid->mItemSnapPivot = {0, 1};
  std::vector<int> finished;
  grid->mOnSnapItemFinished = [&](fw::RecycleGridView&, fw::RecycleGridViewItem* item) {
    finished.push_back(item->ItemIndex());
  };
  auto create = [this]() -> std::shared_ptr<fw::RecycleGridViewItem> {
    auto node = host::Instantiate(*window->itemTemplate, window->itemTemplate->parent());
    return ui->CreateSubViewWithGo<Cell>(nullptr, node.get());
  };
  grid->InitGridView(100, [](fw::RecycleGridView& g, int, int, int) { return g.NewListViewItem("Item"); }, create,
                     "Item");
  Frame();
  // Half a row down: the snap brings row 2's top to the viewport's top.
  grid->ContainerTrans()->SetAnchoredPosition({0, 20 + 260 * 2 - 100});
  for (int i = 0; i < 240 && finished.empty(); ++i) Frame();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0], 8);
  EXPECT_NEAR(grid->ContainerTrans()->anchoredPosition().y, 20 + 260 * 2, 0.11f);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(finished.size(), 1u) << "a finished snap stays idle";
}

TEST(GridItemPool, TakesBackLastInFirstOutAndRefusesASecondGiveBack) {
  host::Application::Reset();
  auto parent = host::Node::CreateUI("Parent");
  Logs logs;
  struct Item : fw::RecycleGridViewItem {
    void OnVmChange() override {}
  };
  std::vector<std::shared_ptr<host::Node>> nodes;
  int made = 0;
  fw::GridItemPool pool;
  pool.Init(
      [&]() -> std::shared_ptr<fw::RecycleGridViewItem> {
        ++made;
        auto item = std::make_shared<Item>();
        nodes.push_back(host::Node::CreateUI("Cell"));
        item->SetGameObject(nodes.back().get());
        return item;
      },
      "Cell", 3, parent->rectTransform());
  EXPECT_EQ(made, 3);
  EXPECT_EQ(pool.PooledCount(), 3u);
  EXPECT_FALSE(nodes[2]->activeSelf());
  auto* a = pool.GetItem();
  auto* b = pool.GetItem();
  EXPECT_EQ(a->GameObject(), nodes[2].get()) << "last put away, first out";
  // a is the third view made and b the second, so ids that rise from a to b must be given on
  // handing out and not on creation.
  EXPECT_EQ(b->ItemId(), a->ItemId() + 1);
  pool.RecycleItem(a);
  pool.RecycleItem(a);
  EXPECT_TRUE(logs.Error("given back twice"));
  EXPECT_EQ(pool.TmpCount(), 1u);
  EXPECT_EQ(pool.GetItem(), a) << "taken back this frame: handed out first, never switched off";
  EXPECT_TRUE(a->GameObject()->activeSelf());
  // One of the first three views is left. The first call takes it, and the second finds the pool
  // empty and makes the fourth.
  pool.GetItem();
  pool.GetItem();
  EXPECT_EQ(made, 4);
  host::Application::Reset();
}

TEST(GridItemGroup, ChainOperations) {
  struct Item : fw::RecycleGridViewItem {
    void OnVmChange() override {}
  };
  Item a, b, c, d;
  a.SetColumn(0), b.SetColumn(1), c.SetColumn(2), d.SetColumn(9);
  fw::GridItemGroup g;
  EXPECT_EQ(g.RemoveFirst(), nullptr);
  g.AddLast(&b);
  g.AddFirst(&a);
  g.AddLast(&c);
  EXPECT_EQ(g.Count(), 3);
  // d takes a's place at the head, so First, d's next link and b's previous link all have to
  // change; missing one would leave the chain right in one direction and wrong in the other.
  g.ReplaceItem(&a, &d);
  EXPECT_EQ(g.First(), &d);
  EXPECT_EQ(d.NextItem(), &b);
  EXPECT_EQ(b.PrevItem(), &d);
  EXPECT_EQ(g.GetItemByColumn(2), &c);
  EXPECT_EQ(g.RemoveLast(), &c);
  EXPECT_EQ(g.RemoveFirst(), &d);
  // Taking out the last item has to clear both ends, or Last would still point to b.
  EXPECT_EQ(g.RemoveFirst(), &b);
  EXPECT_EQ(g.First(), nullptr);
  EXPECT_EQ(g.Last(), nullptr);
  EXPECT_EQ(g.Count(), 0);
  EXPECT_TRUE((fw::RowColumnPair{2, 3} == fw::RowColumnPair{2, 3}));
  EXPECT_FALSE((fw::RowColumnPair{2, 3} == fw::RowColumnPair{3, 2}));
}

}  // namespace
}  // namespace ui_test
