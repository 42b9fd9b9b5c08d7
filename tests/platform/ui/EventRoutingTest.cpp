/*
 * Feeds mouse and touch input to small node trees and checks which handlers run, in what order and
 * how often. Recorder and ClickOnly append short strings to a log owned by the test, and the
 * expectations compare or count those strings. A frame runs after each tree is built and before
 * input is sent, so the first ray finds the new nodes. Components on one node get an event in the
 * order they were added, which several tests rely on.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace host::ui_testing {
namespace {

// Records every pointer event it gets, prefixed with its tag.
class Recorder : public Cloneable<Recorder, Component>,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  Recorder() = default;
  // The log is borrowed, not owned, and Add uses it without a null check, so a recorder that is to
  // receive events must be made with this constructor.
  Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  // The count is part of the entry, so a first click logs "click1" and a double one "click2".
  void OnPointerClick(PointerEventData& e) override { Add("click" + std::to_string(e.clickCount)); }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("end"); }

 private:
  void Add(const std::string& what) { log_->push_back(tag_ + ":" + what); }
  std::vector<std::string>* log_ = nullptr;
  std::string tag_;
};

class ClickOnly : public Cloneable<ClickOnly, Component>, public IPointerClickHandler {
 public:
  // The default argument also makes this the default constructor.
  explicit ClickOnly(std::vector<std::string>* log = nullptr) : log_(log) {}
  void OnPointerClick(PointerEventData&) override { log_->push_back("parent:click"); }
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

class EventRoutingTest : public UiTest {};

TEST_F(EventRoutingTest, EveryHandlerOnTheHitNodeGetsDownUpClickInOrder) {
  Node* canvas = MakeCanvas();
  Node* box = Child(canvas, "Box", {100, 100});
  box->AddComponent<Image>();
  Log log;
  box->AddComponent<Recorder>(&log, "a");
  box->AddComponent<Recorder>(&log, "b");
  Frame();
  // The move comes first so that the enter events are logged before the press.
  MoveTo(At(0, 0));
  Click(At(0, 0));
  // Each phase goes through all handlers on the node before the next begins: both get down, then
  // both get up, then both get the click.
  EXPECT_EQ(log, (Log{"a:enter", "b:enter", "a:down", "b:down", "a:up", "b:up", "a:click1", "b:click1"}));
  // Pointer -1 is the one MoveTo and Click drive here.
  EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject(-1));
  log.clear();
  // The box reaches only 50 from the centre, so x 150 is outside it.
  MoveTo(At(150, 0));
  EXPECT_EQ(log, (Log{"a:exit", "b:exit"}));
  EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(-1));
}

TEST_F(EventRoutingTest, EventsBubbleToTheFirstAncestorWithAHandlerAndSecondTapCountsTwo) {
  Node* canvas = MakeCanvas();
  Node* panel = Child(canvas, "Panel", {200, 200});
  Log log;
  panel->AddComponent<ClickOnly>(&log);
  // The icon takes the ray but handles nothing, so the click climbs to the panel, which has a
  // handler but no graphic of its own.
  Node* icon = Child(panel, "Icon", {50, 50});
  icon->AddComponent<Image>();
  Frame();
  Click(At(0, 0));
  Click(At(0, 0));
  EXPECT_EQ(log, (Log{"parent:click", "parent:click"}));
  EXPECT_EQ(EventSystem::current().GetPointerData(-1)->clickCount, 2) << "two taps within 0.3 s";
  // A press that is released elsewhere is no click.
  log.clear();
  Press(At(0, 0));
  // This point is outside both the icon and the panel, whose half size is 100.
  Release(At(180, 250));
  EXPECT_TRUE(log.empty());
}

TEST_F(EventRoutingTest, DragStartsPastTheThresholdAndEndsOnRelease) {
  Node* canvas = MakeCanvas();
  Node* box = Child(canvas, "Box", {300, 300});
  box->AddComponent<Image>();
  Log log;
  box->AddComponent<Recorder>(&log, "r");
  Frame();
  Press(At(0, 0));
  MoveTo(At(5, 0));  // under the 10-pixel threshold
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:begin"), 0);
  // Passing the threshold yields both the begin and the first drag in this move. The next move
  // adds the second, which makes the two drags counted below.
  MoveTo(At(30, 0));
  MoveTo(At(60, 0));
  Release(At(60, 0));
  // Begin before the drags, end after the release.
  auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  EXPECT_LT(pos("r:begin"), pos("r:drag"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "r:drag"), 2);
  EXPECT_LT(pos("r:up"), pos("r:end"));
}

TEST_F(EventRoutingTest, ClickThatDestroysItsOwnWindowIsSafe) {
  Node* canvas = MakeCanvas();
  Node* window = Child(canvas, "Window", {300, 300});
  Node* close = Child(window, "Close", {80, 40});
  close->AddComponent<Image>();
  auto* button = close->AddComponent<Button>();
  Log log;
  // Tracks whether the window is still alive without keeping it alive, so the handler can destroy
  // it and the test can ask afterwards.
  NodeRef windowRef(window);
  button->onClick().AddListener([&] {
    log.push_back("close");
    Destroy(windowRef.Get());
  });
  // Added after the button, so the button's listener has already destroyed the window when this
  // recorder's turn comes.
  close->AddComponent<Recorder>(&log, "after");
  Frame();
  Click(At(0, 0));
  // The recorder after the button on the same node is skipped once the node is destroyed.
  EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "after:click1"), 0);
  EXPECT_FALSE(windowRef.IsAlive());
  Frame();
  Click(At(0, 0));  // nothing is left to hit
  EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 1);
}

TEST_F(EventRoutingTest, AThrowingHandlerIsLoggedAndTheNextHandlerStillRuns) {
  Node* canvas = MakeCanvas();
  Node* box = Child(canvas, "Box", {100, 100});
  box->AddComponent<Image>();
  // The button comes before the recorder, so the exception is thrown while a handler is still
  // waiting. The log entry names the component type, the node's path and the exception's text.
  box->AddComponent<Button>()->onClick().AddListener([] { throw std::runtime_error("boom"); });
  Log log;
  box->AddComponent<Recorder>(&log, "next");
  Frame();
  Click(At(0, 0));
  EXPECT_EQ(std::count(log.begin(), log.end(), "next:click1"), 1);
  EXPECT_TRUE(Logged("Button on \"Canvas/Box\" failed to handle a pointer event: boom"));
}

TEST_F(EventRoutingTest, TwoFingersPressAndClickTwoButtonsIndependently) {
  Node* canvas = MakeCanvas();
  int left = 0, right = 0;
  for (auto [name, x, counter] : {std::tuple{"Left", -100.0f, &left}, std::tuple{"Right", 100.0f, &right}}) {
    Node* n = Child(canvas, name, {80, 80}, {x, 0});
    n->AddComponent<Image>();
    // The pointer is copied into the lambda because the loop's variables are gone by the time the
    // button is clicked.
    n->AddComponent<Button>()->onClick().AddListener([c = counter] { ++*c; });
  }
  Frame();
  Input::FeedTouch(0, TouchPhase::Began, At(-100, 0));
  Input::FeedTouch(1, TouchPhase::Began, At(100, 0));
  Frame();
  // Finger 1 lifts while finger 0 stays down. Only the right button may count a click, and the
  // left press must survive to be completed by the later release.
  Input::FeedTouch(1, TouchPhase::Ended, At(100, 0));
  Input::FeedTouch(0, TouchPhase::Stationary, At(-100, 0));
  Frame();
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  Input::FeedTouch(0, TouchPhase::Ended, At(-100, 0));
  Frame();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
}

}  // namespace
}  // namespace host::ui_testing
