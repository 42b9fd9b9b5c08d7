// The recycling list on plain host nodes: filling, scrolling, counts, refreshes and the position
// index.

#include "framework/ui/RecycleListView.h"

#include <gtest/gtest.h>

#include <any>

#include "WindowFixture.h"
#include "framework/ui/UIKinds.h"
#include "platform/core/Application.h"
#include "platform/core/Template.h"
#include "platform/core/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "tests/common/CanvasFixture.h"

namespace {

// Smallest item the list accepts: it shows nothing, as the tests look at indices, positions and
// counts.
class Row : public fw::RecycleListViewItem {
 protected:
  void OnVmChange() override {}
};

// Builds a ScrollRect of 300 by 500 with a viewport, content and an inactive row 100 high as
// template, then leaves the start of the list to Init, so a test can change settings first. The
// callbacks record each index asked for in asked and each row made in nodes, which is how the
// tests tell reuse from creation.
class ListTest : public testing_support::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    auto scrollNode = host::Node::Create("List", canvas.get(), true);
    scrollNode->rectTransform()->SetSizeDelta({300, 500});
    auto viewport = host::Node::Create("Viewport", scrollNode.get(), true);
    viewport->rectTransform()->SetAnchorMin({0, 0});
    viewport->rectTransform()->SetAnchorMax({1, 1});
    viewport->rectTransform()->SetSizeDelta({0, 0});
    content = host::Node::Create("Content", viewport.get(), true).get();
    content->rectTransform()->SetAnchorMin({0, 1});
    content->rectTransform()->SetAnchorMax({1, 1});
    content->rectTransform()->SetSizeDelta({0, 0});
    item = host::Node::Create("Row", content, true).get();
    item->rectTransform()->SetSizeDelta({300, 100});
    item->SetActive(false);
    scroll = scrollNode->AddComponent<host::ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->viewport = viewport->rectTransform();
    list = scrollNode->AddComponent<fw::RecycleListView>();
    list->mItemPrefabDataList.push_back({item, 10.0f, 0, 0.0f});
  }
  void Init(int count) {
    list->InitListView(
        count,
        [this](fw::RecycleListView& l, int index) -> fw::RecycleListViewItem* {
          asked.push_back(index);
          if (index == refuse) return nullptr;
          return l.NewListViewItem("Row");
        },
        [this]() -> std::shared_ptr<fw::RecycleListViewItem> {
          auto row = std::make_shared<Row>();
          nodes.push_back(host::Instantiate(*item, content));
          row->SetGameObject(nodes.back().get());
          return row;
        },
        "Row");
  }
  static void Frame() { host::Application::RunFrame(1.0f / 60.0f); }
  // Walks the shown rows in order: each index must be one above its predecessor, which rules out
  // gaps, repeats and swapped rows. An empty list passes, so a test that needs rows has to check
  // the count itself.
  void ExpectConsecutive() {
    const auto& items = list->ItemList();
    for (std::size_t i = 1; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->ItemIndex(), items[i - 1]->ItemIndex() + 1);
      EXPECT_NE(items[i], items[i - 1]);
    }
  }

  host::Node* content = nullptr;
  host::Node* item = nullptr;
  host::ScrollRect* scroll = nullptr;
  fw::RecycleListView* list = nullptr;
  std::vector<std::shared_ptr<host::Node>> nodes;
  std::vector<int> asked;
  // Index the source answers with null; -1 matches no index and so refuses nothing.
  int refuse = -1;
};

TEST_F(ListTest, FillsToTheNewDistanceAndRecyclesWhileScrolling) {
  Init(50);
  EXPECT_TRUE(asked.empty()) << "nothing is asked for during initialisation";
  Frame();
  // 500 viewport + 200 beyond at 110 per row: rows 0..6 (row 6 starts at 660 < 700).
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(list->ShownItemCount(), 7);
  // The seven rows shown are measured at 110, the other 43 count 20 each, and the padding after
  // the last row is taken off: 770 + 860 - 10 = 1620.
  EXPECT_FLOAT_EQ(content->rectTransform()->rect().height, 7 * 110.0f + 43 * 20.0f - 10.0f) << "unmeasured rows count the default size";
  for (int i = 0; i < 30; ++i) {
    // Steps of 100 stay below a row's 110. The last position is 2900, where row 26, starting at
    // 2860, is at the viewport's top; rows above it may still be kept, hence the loose bound of 20
    // below.
    content->rectTransform()->SetAnchoredPosition({0, 100.0f * static_cast<float>(i)});
    Frame();
    ExpectConsecutive();
  }
  EXPECT_GT(list->ItemList().front()->ItemIndex(), 20);
  EXPECT_LE(list->ShownItemCount(), 12);
  EXPECT_LE(nodes.size(), 13u) << "rows are reused";

  list->SetListItemCount(50, true);
  EXPECT_GT(list->ItemList().front()->ItemIndex(), 20) << "the same count does nothing";
  list->SetListItemCount(20, true);
  EXPECT_EQ(list->ItemList().front()->ItemIndex(), 0) << "a new count shows item 0 again";
  list->SetListItemCount(0, true);
  EXPECT_EQ(list->ShownItemCount(), 0);
  // An empty list has no last padding to take off, so the height is 0 and not -10.
  EXPECT_FLOAT_EQ(content->rectTransform()->rect().height, 0.0f);
}

TEST_F(ListTest, RefreshWithAMissingItemNeverShowsOneRowTwice) {
  Init(10);
  Frame();
  ASSERT_GE(list->ShownItemCount(), 4);
  refuse = 2;
  list->RefreshItemByItemIndex(2);
  ExpectConsecutive();
  refuse = -1;
  list->RefreshAllShownItem();
  Frame();
  ExpectConsecutive();
  std::set<const fw::RecycleListViewItem*> seen(list->ItemList().begin(), list->ItemList().end());
  EXPECT_EQ(seen.size(), list->ItemList().size());
  const auto* pool = list->Pool("Row");
  ASSERT_NE(pool, nullptr);
  // Sets the rows resting in the pool plus the rows shown against all rows made: a lost row makes
  // the sum too small, a row both pooled and shown makes it too large.
  EXPECT_EQ(pool->PooledCount() + static_cast<std::size_t>(list->ShownItemCount()), nodes.size())
      << "every row is in exactly one place";
}

TEST_F(ListTest, MoveToAnIndexPastTheEndShowsTheLastItem) {
  Init(30);
  Frame();
  list->MovePanelToItemIndex(100, 0);
  Frame();
  ASSERT_GT(list->ShownItemCount(), 0);
  EXPECT_EQ(list->ItemList().back()->ItemIndex(), 29);
  ExpectConsecutive();
}

TEST_F(ListTest, RefusesToRunWithoutAScrollRect) {
  ui_test::Logs logs;
  auto bare = host::Node::CreateUI("Bare");
  auto* l = bare->AddComponent<fw::RecycleListView>();
  // Without a ScrollRect the list stays uninitialised, and the frame that follows checks that it
  // can be updated in this state.
  l->InitListView(3, nullptr, nullptr, "x");
  EXPECT_FALSE(l->IsInited());
  EXPECT_TRUE(logs.Error("ScrollRect component not found"));
  Frame();
  Init(5);
  Init(5);
  EXPECT_TRUE(logs.Error("RecycleListView.InitListView method can be called only once."));
}

TEST_F(ListTest, SnapSettlesTheNearestItemOnTheSnapPoint) {
  list->mItemSnapEnable = true;
  list->mViewPortSnapPivot = {0, 1};
  list->mItemSnapPivot = {0, 1};
  std::vector<int> finished;
  list->mOnSnapItemFinished = [&](fw::RecycleListView&, fw::RecycleListViewItem* snapped) {
    finished.push_back(snapped->ItemIndex());
  };
  Init(50);
  Frame();
  // Rows 1 and 2 start at 110 and 220. At 150 they are 40 and 70 away, so row 1 is the nearest and
  // the content goes back to 110.
  content->rectTransform()->SetAnchoredPosition({0, 150});  // row 1's top 40 above the viewport's top
  for (int i = 0; i < 240 && finished.empty(); ++i) Frame();
  ASSERT_EQ(finished, std::vector<int>{1});
  EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 110.0f, 0.11f);
  EXPECT_EQ(list->CurSnapNearestItemIndex(), 1);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(finished.size(), 1u);

  list->SetSnapTargetItemIndex(1000);
  EXPECT_EQ(list->CurSnapData().mSnapTargetIndex, 49) << "an index past the count aims at the last item";
}

TEST_F(ListTest, ARelayoutDuringADragKeepsTheRowsUnderTheFinger) {
  Init(50);
  Frame();
  list->MovePanelToItemIndex(20, 0);  // rows 7..19 are still at the default size
  Frame();
  auto rowY = [this] { return list->GetShownItemByItemIndex(20)->GameObject()->transform()->position().y; };
  const float before = rowY();
  // The drag events as the event system hands them to the node's handlers.
  host::PointerEventData e;
  e.position = e.pressPosition = {200, 500};
  scroll->OnBeginDrag(e);
  list->OnBeginDrag(e);
  for (int i = 1; i <= 45; ++i) {
    e.position.y -= 30;
    scroll->OnDrag(e);
    list->OnDrag(e);
    Frame();
    // Near the top the rows come in at their measured size, which lays the list out again.
    EXPECT_NEAR(rowY() - before, -30.0f * static_cast<float>(i), 0.5f) << "step " << i;
  }
  ASSERT_TRUE(list->IsDraging());
  EXPECT_LT(list->ItemList().front()->ItemIndex(), 18) << "rows above were measured during the drag";
  scroll->OnEndDrag(e);
  list->OnEndDrag(e);
  EXPECT_FALSE(list->IsDraging());
}

TEST_F(ListTest, InitParamsScrollBarPressAndShownItemQueries) {
  auto barNode = host::Node::Create("Bar", list->node(), true);
  auto* bar = barNode->AddComponent<host::Scrollbar>();
  // Attached before InitListView, so that the list finds the bar when it starts: the listener
  // looked up later is put on the bar's node by the list and not by the test.
  scroll->SetVerticalScrollbar(bar);
  fw::RecycleListViewInitParam param;
  param.mSmoothDumpRate = 0.5f;
  param.mSnapFinishThreshold = 0.02f;
  param.mSnapVecThreshold = 99.0f;
  list->InitListView(
      20, [](fw::RecycleListView& l, int) { return l.NewListViewItem("Row"); },
      [this]() -> std::shared_ptr<fw::RecycleListViewItem> {
        auto row = std::make_shared<Row>();
        nodes.push_back(host::Instantiate(*item, content));
        row->SetGameObject(nodes.back().get());
        return row;
      },
      "Row", &param);
  EXPECT_FLOAT_EQ(list->mSmoothDumpRate, 0.5f);
  EXPECT_FLOAT_EQ(list->mSnapFinishThreshold, 0.02f);
  EXPECT_FLOAT_EQ(list->mSnapVecThreshold, 99.0f);
  Frame();
  ASSERT_GE(list->ShownItemCount(), 3);

  std::vector<int> seen;
  // The argument travels as std::any and must be cast back to the type it was passed as, here int.
  // Rows 0, 1 and 2 give 0, 10 and 20.
  list->DoActionForEachShownItem(
      [&](fw::RecycleListViewItem* row, const std::any& step) { seen.push_back(row->ItemIndex() * std::any_cast<int>(step)); },
      10);
  ASSERT_EQ(static_cast<int>(seen.size()), list->ShownItemCount());
  EXPECT_EQ(seen[2], 20);
  list->DoActionForEachShownItem(nullptr, {});
  EXPECT_EQ(list->GetShownItemByIndexWithoutCheck(1), list->GetShownItemByIndex(1));
  int index = -1;
  float start = -1;
  // Rows start every 110, so 230 falls into row 2, which begins at 220; the start of the row is
  // returned, not the given position.
  ASSERT_TRUE(list->GetPlusItemIndexAndPosAtGivenPos(230, index, start));
  EXPECT_EQ(index, 2);
  EXPECT_FLOAT_EQ(start, 220.0f);

  list->SetSnapTargetItemIndex(5);
  ASSERT_EQ(list->CurSnapData().mSnapStatus, fw::SnapStatus::TargetHasSet);
  auto* listener = barNode->GetComponent<fw::ClickEventListener>();
  ASSERT_NE(listener, nullptr);
  host::PointerEventData e;
  listener->OnPointerDown(e);
  EXPECT_EQ(list->CurSnapData().mSnapStatus, fw::SnapStatus::NoTargetSet) << "a press on the bar drops the snap";
  bar->SetValue(0.25f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f) << "the held bar drives the list";
  listener->OnPointerUp(e);
  bar->SetValue(0.75f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f) << "a released bar's value is ignored";
}

TEST_F(ListTest, TemplatesSetTheSnapValuesAndPivotsAndClonesKeepThem) {
  fw::RegisterUIKinds();
  host::NodeTemplate t;
  t.name = "List";
  t.rect = true;
  // Field names match the members without their leading m. The values given as whole numbers, such
  // as 50 and 1000, must arrive as floats.
  t.components = {{"RecycleListView", host::FieldValue::MakeObject({{"itemSnapEnable", true},
                                                                     {"viewPortSnapPivot", host::FieldValue::MakeArray({0.5f, 0.5f})},
                                                                     {"itemSnapPivot", host::FieldValue::MakeArray({0, 1})},
                                                                     {"smoothDumpRate", 0.2f},
                                                                     {"snapFinishThreshold", 0.5f},
                                                                     {"snapVecThreshold", 50},
                                                                     {"snapMoveDefaultMaxAbsVec", 1000}})}};
  host::TemplateContext ctx("test");
  auto made = host::InstantiateTemplate(t, canvas.get(), ctx);
  auto clone = host::Instantiate(*made, canvas.get());
  // The clone is made from the first instance and not from the template, so it shows whether
  // copying a component carries these fields along.
  for (host::Node* n : {made.get(), clone.get()}) {
    const auto* l = n->GetComponent<fw::RecycleListView>();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->ItemSnapEnable());
    EXPECT_EQ(l->mViewPortSnapPivot, (host::Vector2{0.5f, 0.5f}));
    EXPECT_EQ(l->mItemSnapPivot, (host::Vector2{0, 1}));
    EXPECT_FLOAT_EQ(l->mSmoothDumpRate, 0.2f);
    EXPECT_FLOAT_EQ(l->mSnapFinishThreshold, 0.5f);
    EXPECT_FLOAT_EQ(l->mSnapVecThreshold, 50.0f);
    EXPECT_FLOAT_EQ(l->mSnapMoveDefaultMaxAbsVec, 1000.0f);
  }
}

TEST(ItemPosMgr, StartsFollowMeasuredSizes) {
  fw::ItemPosMgr mgr(20.0f);
  mgr.SetItemMaxCount(150);
  EXPECT_FLOAT_EQ(mgr.GetItemPos(120), 2400.0f);
  EXPECT_FLOAT_EQ(mgr.TotalSize(), 3000.0f);
  // Item 5 grows from 20 to 50, which moves each later start by 30, so item 120 goes from 2400 to
  // 2430. Position 2431 then lies inside that item, and the lookup reports the item's start.
  mgr.SetItemSize(5, 50.0f);
  EXPECT_FLOAT_EQ(mgr.GetItemPos(120), 2430.0f);
  int index = -1;
  float pos = -1;
  ASSERT_TRUE(mgr.GetItemIndexAndPosAtGivenPos(2431.0f, index, pos));
  EXPECT_EQ(index, 120);
  EXPECT_FLOAT_EQ(pos, 2430.0f);

  fw::ItemPosMgr grow(20.0f);
  grow.SetItemMaxCount(50);
  // Growing from 50 to 150 treats two parts differently: slots 50 to 99 in the first group add
  // nothing, so item 100 starts at 1000, while the 49 items from 100 to 148 add 20 each, giving
  // 1980 for item 149.
  grow.SetItemMaxCount(150);
  EXPECT_FLOAT_EQ(grow.GetItemPos(100), 50 * 20.0f) << "items 50..99 cleared to 0";
  EXPECT_FLOAT_EQ(grow.GetItemPos(149), 50 * 20.0f + 49 * 20.0f) << "the new group has the default";

  // With size 0 all ten items start at 0, and the lookup must still end and pick the first.
  fw::ItemPosMgr zero(0.0f);
  zero.SetItemMaxCount(10);
  ASSERT_TRUE(zero.GetItemIndexAndPosAtGivenPos(0.0f, index, pos));
  EXPECT_EQ(index, 0);
  EXPECT_FLOAT_EQ(pos, 0.0f);
}

}  // namespace
