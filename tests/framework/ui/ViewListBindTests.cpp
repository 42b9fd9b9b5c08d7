/*
 * Checks that binds made by the factory keep rows, cloned components and recycling views in step
 * with an observable list. The factory is the real one, while the window, views, grid and list it
 * works on are fakes that record the calls they get. A view the bind requests is parked in the
 * fake window until the test finishes it by its index, so loads can end in any order, even after
 * their row is gone. Results are read from the children of a content node, or from counters for
 * the recycling views, whose updates arrive with a later frame.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/async/Executors.h"
#include "framework/ui/UIBindFactory.h"
#include "framework/ui/ViewModel.h"
#include "platform/core/Application.h"
#include "platform/ui/Text.h"

namespace {

using fw::IBindView;
using fw::ObservableList;

// Named item, so that a row can be recognised by the view model attached to it.
class ItemVm : public fw::ViewModel {
 public:
  explicit ItemVm(std::string n = "") : name(std::move(n)) {}
  std::string name;
};
using Items = ObservableList<std::shared_ptr<ItemVm>>;

std::shared_ptr<ItemVm> Vm(const std::string& name) { return std::make_shared<ItemVm>(name); }

// Serves as a type argument alone: the fake window ignores the requested type and makes a
// FakeView.
class ItemView {};

// Records what the bind does to it. Disposing sets a flag and leaves the node alone, and Name
// reads the item attached last, or gives "-" when there is none.
class FakeView : public IBindView {
 public:
  explicit FakeView(std::shared_ptr<host::Node> n) : node(std::move(n)) {}
  host::Node* ViewNode() const override { return node.get(); }
  void AttachNode(host::Node* n) override { ++attaches, (void)n; }
  void AttachViewModel(const std::shared_ptr<fw::ViewModel>& model) override {
    if (model && model != vm) vm = model;
  }
  void ShowForList() override { shown = true; }
  void DisposeView() override { disposed = true; }
  bool IsViewDisposed() const override { return disposed; }
  std::string Name() const {
    auto item = std::dynamic_pointer_cast<ItemVm>(vm);
    return item ? item->name : "-";
  }

  std::shared_ptr<host::Node> node;
  std::shared_ptr<fw::ViewModel> vm;
  int attaches = 0;
  bool shown = false;
  bool disposed = false;
};

// A window whose sub-views finish when the test says so.
class FakeWindow : public fw::IBindContainer, public fw::IBindWindow {
 public:
  struct Pending {
    std::shared_ptr<fw::ViewModel> vm;
    ViewDone done;
  };
  void AddSubViewForBind(std::type_index, std::shared_ptr<fw::ViewModel> vm, ViewDone done) override {
    pending.push_back({std::move(vm), std::move(done)});
  }
  void CreateSubViewForBind(std::type_index, ViewDone done) override { pending.push_back({nullptr, std::move(done)}); }
  std::shared_ptr<IBindView> CreateViewWithGoForBind(std::type_index, host::Node* node, bool asSubView) override {
    createdWithGo.push_back(asSubView);
    auto view = std::make_shared<FakeView>(node->shared());
    made.push_back(view);
    return view;
  }
  // Finishes creation `i` (in asking order) with a new view.
  std::shared_ptr<FakeView> Finish(std::size_t i) {
    auto view = std::make_shared<FakeView>(host::Node::CreateUI("item"));
    made.push_back(view);
    // Moved out before the call because the callback may request the next view and so grow
    // pending, which can move its elements. The entry itself stays, so later indices keep their
    // meaning, and each one can be finished once.
    auto done = std::move(pending.at(i).done);
    done(view);
    return view;
  }

  std::vector<Pending> pending;
  std::vector<std::shared_ptr<FakeView>> made;
  std::vector<bool> createdWithGo;
};

class ViewListBindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    fw::Executors::Reset();
    fw::Executors::Create(true, true);
    content = host::Node::CreateUI("content");
    host::Node::Create("template", content.get(), true);
    factory = std::make_shared<fw::UIBindFactory>();
    factory->Init(&window);
  }
  void TearDown() override {
    // Ends the binds while the window they call into still exists.
    factory->Clear();
    host::Application::Reset();
    fw::Executors::Reset();
  }
  static void Frame() { host::Application::RunFrame(1.0f / 60.0f); }

  // Names of the content's live children after the template: "placeholder" or the row's item name.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < content->children().size(); ++i) {
      host::Node* child = content->children()[i].get();
      // A destroyed child can stay among the children until a frame runs, and tests read the rows
      // without running one.
      if (child->IsDestroyed()) continue;
      std::string label = child->name();
      for (const auto& view : window.made) {
        if (view->node.get() == child) label = view->Name();
      }
      out.push_back(label);
    }
    return out;
  }

  FakeWindow window;
  std::shared_ptr<host::Node> content;
  std::shared_ptr<fw::UIBindFactory> factory;
};

TEST_F(ViewListBindTest, RowsFollowTheListThroughOutOfOrderLoadsInsertsAndRemoves) {
  Items list{Vm("a"), Vm("b")};
  factory->BindViewList<ItemVm, ItemView>(list, content.get());
  ASSERT_EQ(window.pending.size(), 2u);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"placeholder", "placeholder"}));
  window.Finish(1);  // b finishes before a
  EXPECT_EQ(Rows(), (std::vector<std::string>{"placeholder", "b"}));
  // Request 0 is for a, 1 for b, and z becomes 2. Since a finishes after z took the front, its
  // view must go to its row's present place, 1, and not to the index it had when it was requested.
  list.Insert(0, Vm("z"));
  window.Finish(0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"placeholder", "a", "b"}));
  list.RemoveAt(2);  // b goes
  window.Finish(2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"z", "a"}));
  // No request is finished after this, so the row can show a2 only if its existing view is given
  // the new item.
  list.Set(1, Vm("a2"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"z", "a2"}));
  EXPECT_TRUE(window.made[0]->disposed);  // b's view went with its row
}

TEST_F(ViewListBindTest, AViewFinishingAfterItsRowWentIsDisposed) {
  Items list{Vm("a")};
  factory->BindViewList<ItemVm, ItemView>(list, content.get());
  // The row is removed while its load is still open. The late view must be disposed, since no row
  // is left to hold it.
  list.RemoveAt(0);
  auto late = window.Finish(0);
  EXPECT_TRUE(late->disposed);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ViewListBindTest, ClearStopsTheBindAndARebindShowsOnlyTheNewList) {
  Items first{Vm("a"), Vm("b")};
  factory->BindViewList<ItemVm, ItemView>(first, content.get());
  window.Finish(0);
  window.Finish(1);
  first.Clear();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(window.made[0]->disposed && window.made[1]->disposed);
  first.Add(Vm("c"));
  EXPECT_EQ(window.pending.size(), 2u) << "a cleared list is no longer followed";
  EXPECT_TRUE(Rows().empty());

  Items second{Vm("x")};
  factory->Reset();
  factory->BindViewList<ItemVm, ItemView>(second, content.get());
  // The old list changes after the rebind. Staying at 3 requests, for a, b and x, shows that it
  // lost its hold on the content.
  first.Add(Vm("ignored"));
  EXPECT_EQ(window.pending.size(), 3u);
  window.Finish(2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"x"}));
  second.Add(Vm("y"));
  window.Finish(3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"x", "y"})) << "the new bind follows its list";
}

TEST_F(ViewListBindTest, ComponentListKeepsClonesInListOrder) {
  auto* original = host::Node::Create("row", content.get(), true)->AddComponent<host::Text>();
  Items list{Vm("a"), Vm("b"), Vm("c")};
  int created = 0;
  std::vector<std::string> destroyed;
  factory->BindList<host::Text, std::shared_ptr<ItemVm>>(
      original, list,
      [&](host::Text* clone, const std::shared_ptr<ItemVm>& vm) {
        ++created;
        clone->SetText(vm->name);
      },
      [&](host::Text*, const std::shared_ptr<ItemVm>& vm) { destroyed.push_back(vm->name); });
  auto shownTexts = [&] {
    std::vector<std::string> out;
    for (const auto& child : content->children()) {
      auto* text = child->GetComponent<host::Text>();
      if (text && child.get() != original->node() && child->activeSelf()) out.push_back(text->text());
    }
    return out;
  };
  EXPECT_EQ(created, 3);
  list.Insert(1, Vm("m"));
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"a", "m", "b", "c"}));
  list.RemoveAt(0);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a"}));
  // Unlike the view list bind, this one goes on after Clear: the clones are put away without the
  // destroy callback, and the next Add shows a row again.
  list.Clear();  // clones go back without onDestroy
  EXPECT_EQ(destroyed.size(), 1u);
  EXPECT_TRUE(shownTexts().empty());
  list.Add(Vm("n"));
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"n"}));
}

// Notes the calls of the bind and keeps its callbacks, so the test can ask for cells the way a
// grid would. count is the number given at initialisation; later ones go to counts and leave it
// unchanged.
class FakeGrid : public fw::IRecycleGridView {
 public:
  bool IsInitedForBind() const override { return inited; }
  void InitForBind(int itemCount, GetItem onGetItem, CreateItem onCreateItem, const std::string& name) override {
    ++inits;
    inited = true;
    count = itemCount;
    getItem = std::move(onGetItem);
    create = std::move(onCreateItem);
    templateName = name;
  }
  void SetItemCountForBind(int itemCount, bool resetPosition) override {
    counts.push_back(itemCount);
    EXPECT_TRUE(resetPosition);
  }
  void RefreshAllShownItemForBind() override { ++refreshes; }
  std::shared_ptr<IBindView> NewItemForBind(const std::string&) override { return create ? create() : nullptr; }

  bool inited = false;
  int inits = 0, count = 0, refreshes = 0;
  std::vector<int> counts;
  GetItem getItem;
  CreateItem create;
  std::string templateName;
};

TEST_F(ViewListBindTest, RecyclingGridRefreshesOnceAFrameLaterAndStopsFollowingAfterReset) {
  auto cell = host::Node::CreateUI("Cell");
  FakeGrid grid;
  Items list;
  factory->BindViewList<ItemVm, ItemView>(list, static_cast<fw::IRecycleGridView*>(&grid), cell.get());
  for (int i = 0; i < 10; ++i) list.Add(Vm(std::to_string(i)));
  // Ten adds and three removals fall into one frame and must end as a single refresh with 10 - 3 =
  // 7 items, the first of which is "3".
  for (int i = 0; i < 3; ++i) list.RemoveAt(0);
  EXPECT_EQ(grid.refreshes, 0);
  Frame();
  EXPECT_EQ(grid.refreshes, 1);  // one refresh, a frame later, with the final count
  Frame();
  EXPECT_EQ(grid.inits, 1);
  EXPECT_EQ(grid.templateName, "Cell");
  EXPECT_EQ(grid.counts, (std::vector<int>{7}));
  EXPECT_EQ(grid.refreshes, 1);

  auto item = grid.getItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(static_cast<FakeView&>(*item).Name(), "3");
  // Valid indices are 0 to 6. One past the end and a negative one both give null and make no cell,
  // as the single entry in createdWithGo shows.
  EXPECT_EQ(grid.getItem(7), nullptr);
  EXPECT_EQ(grid.getItem(-1), nullptr);
  EXPECT_EQ(window.createdWithGo, (std::vector<bool>{true}));  // grid cells are sub-views

  Items other{Vm("x")};
  factory->Reset();
  factory->BindViewList<ItemVm, ItemView>(other, static_cast<fw::IRecycleGridView*>(&grid), cell.get());
  list.Add(Vm("old"));
  Frame();
  Frame();
  // The grid keeps the callbacks of the first bind because it is initialised once, so these have
  // to find the present list when they run.
  EXPECT_EQ(grid.inits, 1);  // initialised once
  EXPECT_EQ(grid.counts, (std::vector<int>{7, 1}));
  EXPECT_EQ(static_cast<FakeView&>(*grid.getItem(0)).Name(), "x");  // old callbacks serve the new list
}

// A recycling list that lives on a node, as the real one does.
class ListOnNode : public host::Component, public fw::IRecycleListView {
 public:
  bool IsInitedForBind() const override { return static_cast<bool>(create); }
  void InitForBind(int, GetItem onGetItem, CreateItem onCreateItem, const std::string&) override {
    getItem = std::move(onGetItem);
    create = std::move(onCreateItem);
  }
  void SetItemCountForBind(int, bool) override {}
  void RefreshAllShownItemForBind() override { ++refreshes; }
  std::shared_ptr<IBindView> NewItemForBind(const std::string&) override { return create ? create() : nullptr; }

  int refreshes = 0;
  GetItem getItem;
  CreateItem create;
};

TEST_F(ViewListBindTest, RecyclingListItemsGoWithTheBindAndAGoneListIsLeftAlone) {
  auto cell = host::Node::CreateUI("Cell");
  auto node = host::Node::CreateUI("List");
  auto* loop = node->AddComponent<ListOnNode>();
  // Holds the component past the end of its node, so its refresh count can still be read after the
  // destruction.
  auto keep = std::static_pointer_cast<ListOnNode>(loop->shared_from_this());
  Items list;
  for (int i = 0; i < 20; ++i) list.Add(Vm(std::to_string(i)));
  factory->BindViewList<ItemVm, ItemView>(list, static_cast<fw::IRecycleListView*>(loop), cell.get());
  list.Add(Vm("20"));
  Frame();
  Frame();
  ASSERT_EQ(loop->refreshes, 1);
  for (int i = 0; i < 21; ++i) ASSERT_NE(loop->getItem(i), nullptr);
  ASSERT_EQ(window.made.size(), 21u);
  EXPECT_EQ(window.createdWithGo, std::vector<bool>(21, false)) << "list items are no sub-views";

  // The list's node goes while the bind still follows the list: a late change must not reach it.
  host::Destroy(node.get());
  node.reset();
  Frame();
  list.Add(Vm("late"));
  Frame();
  Frame();
  EXPECT_EQ(keep->refreshes, 1) << "a destroyed list was refreshed";

  // List items are not sub-views of the window, so the bind itself has to dispose them.
  factory->Clear();
  for (std::size_t i = 0; i < window.made.size(); ++i) {
    EXPECT_TRUE(window.made[i]->disposed) << "item " << i << " outlived its bind";
  }
}

TEST_F(ViewListBindTest, IpairsMakesViewsForMatchingChildrenAndGivesLateOnesTheirItems) {
  auto root = host::Node::CreateUI("root");
  // Three of the four names fit the pattern, with cell[12] showing that the ? covers more than one
  // digit.
  for (const char* name : {"cell[0]", "other", "cell[1]", "cell[12]"}) host::Node::Create(name, root.get(), true);
  Items list{Vm("a"), Vm("b")};
  factory->BindIpairs<ItemVm, ItemView>(list, root.get(), "cell[?]");
  ASSERT_EQ(window.pending.size(), 1u);  // one after the other
  auto first = window.Finish(0);
  ASSERT_EQ(window.pending.size(), 2u);
  auto second = window.Finish(1);
  // The third view has no item in a list of two; finishing it must work all the same.
  window.Finish(2);
  EXPECT_EQ(first->Name(), "a");
  EXPECT_EQ(second->Name(), "b");
  factory->Reset();
  EXPECT_TRUE(first->disposed);
}

}  // namespace
