/*
 * Operates a scroll view by dragging, wheel, scrollbar and direct setters, and reads the outcome
 * from the content's anchored y. The content hangs from the viewport's top, so y is the distance
 * scrolled: 0 at the top and 1000 - 200 = 800 at the bottom. The normalised position runs the
 * other way, y = (1 - n) x 800, and the scrollbar must agree with it. Inertia and spring-back need
 * time, so those tests step frames before checking.
 */
#include <cmath>

#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"

namespace host::ui_testing {
namespace {

// A 200 x 200 viewport over a 200 x 1000 content anchored at the viewport's top.
class ScrollRectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Node* canvas = MakeCanvas();
    Node* sv = Child(canvas, "Scroll View", {200, 200});
    sv->AddComponent<Image>();
    Node* viewport = Child(sv, "Viewport", {200, 200});
    viewport->AddComponent<RectMask2D>();
    content = Child(viewport, "Content", {200, 1000})->rectTransform();
    // Anchors and pivot all sit on the top edge; with a centred pivot, y = 0 would not mean that
    // the tops line up.
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    Node* bar = Child(sv, "Scrollbar", {10, 200}, {105, 0});
    Node* handle = Child(bar, "Handle", {0, 0});
    vbar = bar->AddComponent<Scrollbar>();
    // Puts value 1 at the top, the same sense as the vertical normalised position.
    vbar->direction = SliderDirection::BottomToTop;
    vbar->handleRect = ComponentRef<RectTransform>(handle->rectTransform());
    scroll = sv->AddComponent<ScrollRect>();
    scroll->content = ComponentRef<RectTransform>(content);
    scroll->viewport = ComponentRef<RectTransform>(viewport->rectTransform());
    scroll->horizontal = false;
    scroll->SetVerticalScrollbar(vbar);
    Frame();
  }
  float Y() const { return content->anchoredPosition().y; }

  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  Scrollbar* vbar = nullptr;
};

TEST_F(ScrollRectTest, DragMovesTheContentAndInertiaCarriesItOn) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "at the top";
  // Upwards by 100 in five frames; the drag starts after the first 20 (past the threshold),
  // and the release frame already coasts.
  Drag(At(0, -60), At(0, 40), 5);
  // The 20 units spent on the threshold leave 80 of the 100. Coasting in the release frame adds a
  // little more.
  float released = Y();
  EXPECT_GT(released, 80.0f);
  EXPECT_LT(released, 100.0f);
  EXPECT_GT(scroll->velocity().y, 100.0f);
  Frame();
  float after = Y();
  EXPECT_GT(after, released) << "keeps moving after the release";
  for (int i = 0; i < 300; ++i) Frame();
  // Compared exactly: the decaying velocity has to be set to zero at some point, not merely
  // approach it.
  EXPECT_EQ(scroll->velocity().y, 0.0f) << "and slows to a stop";
  EXPECT_GT(Y(), after);
  EXPECT_LE(Y(), 800.0f);
  EXPECT_NEAR(vbar->value(), scroll->verticalNormalizedPosition(), 1e-4f);
  // The handle shows the visible share of the content, 200 / 1000.
  EXPECT_NEAR(vbar->size(), 0.2f, 1e-3f);
}

TEST_F(ScrollRectTest, ElasticPullSpringsBackAndClampedNeverLeavesTheBounds) {
  Press(At(0, 0));
  for (int i = 1; i <= 4; ++i) MoveTo(At(0, -50.0f * i));  // pull down past the top by 200
  float pulled = Y();
  EXPECT_LT(pulled, 0.0f);
  EXPECT_GT(pulled, -200.0f) << "rubber band: less than the pointer moved";
  Release(At(0, -200));
  // The spring needs frames to run; the content must come to rest at the top again.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(Y(), 0.0f, 0.5f);

  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(At(0, 0), At(0, -200), 4);
  EXPECT_NEAR(Y(), 0.0f, 1e-3f);
  // The same downward drag that clamping blocked now moves the content, and a further 60 frames
  // must not bring it back.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  Drag(At(0, 0), At(0, -100), 4);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_LT(Y(), -50.0f) << "unrestricted content stays where it was left";
}

TEST_F(ScrollRectTest, NormalisedPositionScrollBarAndStopMovement) {
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(Y(), 800.0f, 0.01f) << "bottom";
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), 400.0f, 0.01f);
  // A bar value of 0.25 gives (1 - 0.25) x 800 = 600.
  vbar->SetValue(0.25f);  // the bar drives the scroll rect
  EXPECT_NEAR(Y(), 600.0f, 0.01f);
  scroll->SetVelocity({0, 500});
  scroll->StopMovement();
  // Without the stop, this frame would carry the content on at 500 units per second.
  Frame();
  EXPECT_NEAR(Y(), 600.0f, 0.01f);
  std::vector<Vector2> seen;
  scroll->onValueChanged().AddListener([&](Vector2 v) { seen.push_back(v); });
  // Upward velocity raises y, so the reported normalised position must fall below the 0.25 set
  // through the bar.
  scroll->SetVelocity({0, 600});
  Frame();
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.back().y, 0.25f);
}

TEST_F(ScrollRectTest, WheelScrollsBySensitivity) {
  scroll->scrollSensitivity = 30.0f;
  // The pointer has to be over the view for the wheel to reach it. Two notches at 30 units each
  // then scroll by 60.
  MoveTo(At(0, 0));
  Input::FeedScroll({0, -2});  // two notches down
  Frame();
  EXPECT_NEAR(Y(), 60.0f, 0.01f);
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Ten notches up would move 300 units, far beyond the 60 available, so the clamp decides the
  // result.
  Input::FeedScroll({0, 10});
  Frame();
  EXPECT_NEAR(Y(), 0.0f, 0.01f) << "clamped at the top";
}

}  // namespace
}  // namespace host::ui_testing
