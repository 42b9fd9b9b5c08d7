// A scripted player paints one region end to end on the headless back end: it drags the finger
// so that the pen (moved by the movement check, kept inside the region's polygon) sweeps the
// region row by row, stamps at the pen each frame, stops at the region's threshold, and the
// screen is compared with a reference image.
//
// The region is built here (an ellipse with its polygon): the shipped regions come with the art.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/Input.h"
#include "tests/common/ScreenReference.h"
#include "tests/game/paint/PaintFixture.h"

namespace {

using host::Vector2;
using host::Vector3;

constexpr float kA = 2.0f, kB = 1.4f;  // the ellipse's half axes, world units
constexpr float kThreshold = 0.85f;

class PaintedRegion : public paint_test::PaintTest {
 protected:
  // Screen pixels of a world point (the fixture's camera: 100 pixels per unit, origin centred).
  static Vector2 Screen(Vector3 w) {
    return {ui_test::kScreenW / 2.0f + w.x * 100.0f, ui_test::kScreenH / 2.0f + w.y * 100.0f};
  }
};

TEST_F(PaintedRegion, AScriptedStrokePaintsTheRegionOnScreenAndReachesItsThreshold) {
  auto mask = Mask(
      [](int x, int y) {
        const float dx = (x - 255.5f) / (kA * 100.0f), dy = (y - 255.5f) / (kB * 100.0f);
        return dx * dx + dy * dy <= 1.0f;
      },
      "ellipse region");
  auto area = host::Node::Create("PaintRange");
  auto* poly = area->AddComponent<host::PolygonCollider2D>();
  for (int i = 0; i < 24; ++i) {
    const float t = static_cast<float>(i) / 24.0f * 6.2831853f;
    poly->points.push_back({kA * std::cos(t) * 0.97f, kB * std::sin(t) * 0.97f});
  }
  moveCheck->SetMoveRange(poly, camera);
  BeginRegion(mask);
  painter->SetColor(game::FillImageColor("Assets/Res/Tests/PatternA.png", {236, 112, 99, 255}, {236, 112, 99, 255}));

  // Waypoints of the pen: rows across the ellipse, left and right in turn.
  std::vector<Vector3> waypoints;
  bool right = true;
  for (float y = 1.15f; y >= -1.16f; y -= 0.46f) {
    const float w = kA * std::sqrt(std::max(0.0f, 1.0f - (y / kB) * (y / kB))) - 0.2f;
    waypoints.push_back({right ? -w : w, y, 0});
    waypoints.push_back({right ? w : -w, y, 0});
    right = !right;
  }

  Vector3 target(0, 0, 0);
  Vector2 finger = Screen(target);
  host::Input::FeedPointerMove(finger);
  host::Input::FeedPointerButton(0, true, finger);
  Frame();
  Vector3 o;
  EXPECT_FALSE(moveCheck->Move(target, o));
  std::size_t next = 0;
  int frames = 0;
  for (; frames < 3000 && progress->Progress() < kThreshold && next < waypoints.size(); ++frames) {
    const Vector3 goal = waypoints[next];
    // The pen moves by the finger's motion times (70 / 60) squared: lead the finger by that.
    Vector2 step{(goal.x - target.x) * 100.0f / 1.36f, (goal.y - target.y) * 100.0f / 1.36f};
    const float len = std::sqrt(step.x * step.x + step.y * step.y);
    if (len > 8.0f) step = {step.x * 8.0f / len, step.y * 8.0f / len};
    if (len < 0.5f) step = {1.0f, 0.0f};
    finger = {finger.x + step.x, finger.y + step.y};
    host::Input::FeedPointerMove(finger);
    Frame();
    if (moveCheck->Move(target, o) && moveCheck->CanMove({target.x + o.x, target.y + o.y, target.z + o.z})) {
      target = {target.x + o.x, target.y + o.y, 0};
      painter->ClickDraw(target);
    }
    const float dx = goal.x - target.x, dy = goal.y - target.y;
    if (dx * dx + dy * dy < 0.05f * 0.05f || (frames % 400 == 399)) ++next;
  }
  host::Input::FeedPointerButton(0, false, finger);
  painter->EndDraw();
  EXPECT_GE(progress->Progress(), kThreshold) << "after " << frames << " frames, " << next << " rows' ends reached";
  for (int i = 0; i < 30; ++i) Frame();  // let the last stamps grow

  auto shot = render->Screenshot();
  const std::string out = ::testing::TempDir() + "PaintedRegion.png";
  host::SavePng(*shot, out);
  const char* source = std::getenv("DRAWGAME_SOURCE_DIR");  // set by ctest
  const auto reference = (source ? paint_test::fs::path(source) / "tests" / "game" / "paint"
                                 : paint_test::fs::path(__FILE__).parent_path()) /
                         "reference" / "PaintedRegion.png";
  ASSERT_TRUE(paint_test::fs::exists(reference) || std::getenv("DRAWGAME_UPDATE_REFERENCES") != nullptr)
      << "no reference; the screen is at " << out;
  auto want = testing_support::LoadReference(*shot, reference.string());
  // Tolerance: a channel may differ by 12, on at most 0.5 % of the pixels by more.
  const testing_support::ScreenDiff diff = testing_support::Diff(*shot, *want, 12);
  ASSERT_TRUE(diff.sameSize) << "the reference is not the screen's size";
  EXPECT_LE(diff.over, diff.pixels / 200) << "screen at " << out;
  // And what the reference shows: paint in the region's colour inside, the background outside.
  const host::Color32 inside = Pixel(ui_test::kScreenW / 2, ui_test::kScreenH / 2);
  EXPECT_GT(inside.r, 200);
  EXPECT_GT(inside.r - inside.g, 60) << "coral under the breath overlay's light";
  const host::Color32 outside = Pixel(ui_test::kScreenW / 2, ui_test::kScreenH / 2 - 200);
  EXPECT_GT(outside.g, 220) << "the light background above the region";
}

}  // namespace
