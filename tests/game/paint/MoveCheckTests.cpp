#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/game/paint/PlayerScope.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"

namespace {

using host::Vector2;
using host::Vector3;

constexpr float kDt = 1.0f / 60.0f;

// A 720 x 1280 screen seen by a camera of half height 5: 128 pixels per world unit, the world
// origin at the screen's centre. The movement area is the square (-1, -1) - (1, 1).
class MoveCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    host::Input::Reset();
    host::Screen::SetSize(720, 1280);
    camNode = host::Node::Create("cam");
    camNode->transform()->SetPosition({0, 0, -10});
    cam = camNode->AddComponent<host::Camera>();
    cam->orthographicSize = 5.0f;
    area = host::Node::Create("range");
    poly = area->AddComponent<host::PolygonCollider2D>();
    poly->points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    check = std::make_shared<game::PainterMoveCheckComponent>();
    check->Awake();
    check->SetMoveRange(poly, cam);
  }
  void TearDown() override {
    fw::Game::Close();
    player.reset();
    host::Input::Reset();
    host::Application::Reset();
  }

  static Vector2 Screen(float wx, float wy) { return {360.0f + wx * 128.0f, 640.0f + wy * 128.0f}; }
  void Press(Vector2 at) {
    host::Input::FeedPointerMove(at);
    host::Input::FeedPointerButton(0, true, at);
    host::Application::RunFrame(kDt);
  }
  void Drag(Vector2 to) {
    host::Input::FeedPointerMove(to);
    host::Application::RunFrame(kDt);
  }
  // One finger frame from `from` to `to` (screen pixels) with the pen at `pen`.
  bool Stroke(Vector2 from, Vector2 to, Vector3 pen, Vector3& offset) {
    Press(from);
    Vector3 o;
    EXPECT_FALSE(check->Move(pen, o)) << "the touch-down frame never moves the pen";
    EXPECT_EQ(o, Vector3(0, 0, 0));
    Drag(to);
    return check->Move(pen, offset);
  }

  std::unique_ptr<paint_test::PlayerScope> player;
  std::shared_ptr<host::Node> camNode, area;
  host::Camera* cam = nullptr;
  host::PolygonCollider2D* poly = nullptr;
  std::shared_ptr<game::PainterMoveCheckComponent> check;
};

TEST_F(MoveCheck, TheFingersMotionTimesTheSpeedTwiceMovesThePen) {
  Vector3 offset;
  // 24 pixels right is 0.1875 units; k = 70 / 60 applies in the search and again in the move.
  ASSERT_TRUE(Stroke(Screen(0, 0), Screen(0.1875f, 0), {0, 0, 0}, offset));
  const float k = 70.0f * kDt;
  EXPECT_NEAR(offset.x, 0.1875f * k * k, 1e-4f);
  EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
  EXPECT_EQ(offset.z, 0.0f);
  // A finger at rest gives no move.
  host::Application::RunFrame(kDt);
  EXPECT_FALSE(check->Move({0, 0, 0}, offset));
  EXPECT_EQ(offset, Vector3(0, 0, 0));
}

TEST_F(MoveCheck, ABlockedMoveTakesTheFirstTurnedDirectionThatFitsOrNone) {
  const float k = 70.0f * kDt;
  const float v = 0.1875f * k * 0.5f;  // the half-speed probe length
  struct Case {
    const char* what;
    Vector3 pen;
    bool moves;
    float wantX;  // sign of the turned direction's x
  } cases[] = {
      // Straight up leaves through the top; +10 degrees (anticlockwise) leaves through the left
      // edge, so -10 is the first that fits.
      {"near the top left corner", {-0.99f, 0.88f, 0}, true, 1.0f},
      // Every turn up to 50 degrees still climbs by at least v cos 50 past the top.
      {"at the top edge", {0.0f, 0.99f, 0}, false, 0.0f},
  };
  for (const Case& c : cases) {
    Vector3 offset;
    bool moved = Stroke(Screen(0, 0), Screen(0, 0.1875f), c.pen, offset);
    EXPECT_EQ(moved, c.moves) << c.what;
    if (c.moves) {
      const float rad = -10.0f * host::Mathf::Deg2Rad;
      EXPECT_NEAR(offset.x, -v * std::sin(rad) * k, 1e-4f) << c.what;
      EXPECT_NEAR(offset.y, v * std::cos(rad) * k, 1e-4f) << c.what;
      EXPECT_GT(offset.x * c.wantX, 0.0f) << c.what;
    } else {
      EXPECT_EQ(offset, Vector3(0, 0, 0)) << c.what;
    }
    host::Input::FeedPointerButton(0, false, Screen(0, 0.1875f));
    host::Application::RunFrame(kDt);
  }
}

TEST_F(MoveCheck, GroupAClampsEachAxisToTwoTenths) {
  player = std::make_unique<paint_test::PlayerScope>();
  player->user().ABTest().SetValue("A");
  player->user().CurrentDrawSpeed().SetValue(39.0f);
  check->Awake();
  EXPECT_FLOAT_EQ(check->speed(), 39.0f) << "39 / 720 of a 720-pixel screen";
  EXPECT_FLOAT_EQ(check->MaxMoveDis(), 0.2f);
  Vector3 offset;
  ASSERT_TRUE(Stroke(Screen(0, 0), Screen(0.8f, 0.8f), {0, 0, 0}, offset));
  EXPECT_FLOAT_EQ(offset.x, 0.2f);
  EXPECT_FLOAT_EQ(offset.y, 0.2f);
}

// The same finger path moves the pen the same distance at any frame rate: a slow path (the
// speed factor) and a fast one in group A (the per-axis limit), each as at 60 frames a second.
TEST_F(MoveCheck, TheSameFingerPathMovesThePenTheSameDistanceAtAnyFrameRate) {
  poly->points = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  // The pen's travel when the finger goes `units` to the right in `seconds` at `fps`.
  auto travel = [&](int fps, float units, float seconds) {
    const float dt = 1.0f / static_cast<float>(fps);
    const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(fps)));
    Vector3 offset, total{0, 0, 0};
    host::Input::FeedPointerMove(Screen(0, 0));
    host::Input::FeedPointerButton(0, true, Screen(0, 0));
    host::Application::RunFrame(dt);
    check->Move({0, 0, 0}, offset);
    for (int i = 1; i <= frames; ++i) {
      host::Input::FeedPointerMove(Screen(units * static_cast<float>(i) / static_cast<float>(frames), 0));
      host::Application::RunFrame(dt);
      if (check->Move({0, 0, 0}, offset)) total = {total.x + offset.x, total.y + offset.y, 0};
    }
    host::Input::FeedPointerButton(0, false, Screen(units, 0));
    host::Application::RunFrame(dt);
    return total.x;
  };
  const float k = 70.0f / 60.0f;
  for (int fps : {30, 60, 120}) EXPECT_NEAR(travel(fps, 0.5f, 0.5f), 0.5f * k * k, 1e-3f) << fps << " fps";

  player = std::make_unique<paint_test::PlayerScope>();
  player->user().ABTest().SetValue("A");
  player->user().CurrentDrawSpeed().SetValue(39.0f);
  check->Awake();
  // Two units in 1/30 s: every frame meets the limit of 0.2 per 1/60 s.
  for (int fps : {30, 60, 120}) EXPECT_NEAR(travel(fps, 2.0f, 1.0f / 30.0f), 0.4f, 1e-4f) << fps << " fps, group A";
}

TEST_F(MoveCheck, CanMoveAndTheAreaHeldWeakly) {
  EXPECT_TRUE(check->CanMove({0.5f, 0.5f, 0.0f}));
  EXPECT_TRUE(check->CanMove({0.5f, 0.5f, 0.001f}));
  EXPECT_FALSE(check->CanMove({0.5f, 0.5f, -0.0001f}));
  EXPECT_FALSE(check->CanMove({0.5f, 0.5f, 0.002f}));
  EXPECT_FALSE(check->CanMove({1.5f, 0.5f, 0.0f}));
  // The level's area node goes without MoveFinish: nothing dangles.
  host::DestroyImmediate(area.get());
  area.reset();
  EXPECT_EQ(check->range(), nullptr);
  EXPECT_FALSE(check->CanMove({0.5f, 0.5f, 0.0f}));
  Vector3 offset;
  EXPECT_FALSE(Stroke(Screen(0, 0), Screen(0.1f, 0), {0, 0, 0}, offset));
  check->MoveFinish();
}

TEST_F(MoveCheck, MoveFinishDestroysTheAreaNode) {
  host::NodeRef node(area.get());
  check->MoveFinish();
  host::Application::RunFrame(kDt);  // destruction happens at the end of the frame
  EXPECT_FALSE(node.IsAlive());
  EXPECT_EQ(check->range(), nullptr);
}

}  // namespace
