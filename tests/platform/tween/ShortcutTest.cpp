/*
 * Exercises the shortcut functions that build tweens for transforms, cameras and sprites. The
 * tests call a shortcut, run frames and read the component back, often collecting values in
 * OnUpdate to judge the whole movement and not just its end. Shakes draw on a random source that
 * the base fixture seeds, so runs repeat exactly. Shortcut tweens are tied to their component,
 * which lets DOKill find them and ends them when the component is destroyed.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Shortcuts.h"
#include "tests/platform/tween/TweenFixture.h"

namespace host {
namespace {

using testing_tween::TweenTest;

class ShortcutTest : public TweenTest {
 protected:
  void SetUp() override {
    TweenTest::SetUp();
    node = Node::Create("n");
    t = node->transform();
  }
  std::shared_ptr<Node> node;
  Transform* t = nullptr;
};

void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(ShortcutTest, MovesScalesAndRotationsReachTheirTargets) {
  auto parent = Node::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  auto child = Node::Create("child", parent.get());
  // The parent sits at x = 10, so the child starts at world position 10 and ends at 12, which is 2
  // in local terms. After one of four frames it has covered a quarter: 10.5 and 0.5.
  DOMove(child->transform(), {12, 2, 0}, 0.5f).SetEase(Ease::Linear);
  DOLocalMove(t, {4, 0, 0}, 0.5f, true).SetEase(Ease::Linear);
  Frames(1);
  ExpectNear(child->transform()->position(), {10.5f, 0.5f, 0}, "world move");
  ExpectNear(t->localPosition(), {1, 0, 0}, "snapped local move");  // 1.0 exactly after rounding
  Frames(3);
  ExpectNear(child->transform()->position(), {12, 2, 0}, "world move end");
  ExpectNear(child->transform()->localPosition(), {2, 2, 0}, "world move end, local");

  t->SetLocalScale({0.5f, 0.5f, 0.5f});
  DOScale(t, 1.0f, 1.0f).SetEase(Ease::OutBack);
  // At 0.75 of the time the out-back curve is at about 1.064, so the scale is 0.5 + 0.5 * 1.064,
  // or about 1.03, before it settles on 1.
  Frames(6);
  EXPECT_GT(t->localScale().x, 1.0f);  // the out-back overshoot
  Frames(2);
  ExpectNear(t->localScale(), {1, 1, 1}, "scale end");

  struct Case {
    Vector3 from, to;
    RotateMode mode;
    float wantMidZ;
  };
  // Fast takes the shorter arc: from 350 to 10 is 20 degrees forward, with the middle at 360, the
  // same as 0. FastBeyond360 follows the numbers as given, so 10 to 190 passes 100.
  const Case cases[] = {
      {{0, 0, -5}, {0, 0, 5}, RotateMode::Fast, 0.0f},
      {{0, 0, 350}, {0, 0, 10}, RotateMode::Fast, 0.0f},  // the short way, through 0
      {{0, 0, 10}, {0, 0, 190}, RotateMode::FastBeyond360, 100.0f},
  };
  for (const auto& c : cases) {
    t->SetLocalEulerAngles(c.from);
    DOLocalRotate(t, c.to, 0.25f, c.mode).SetEase(Ease::Linear);
    Frames(1);
    float z = t->localEulerAngles().z;
    // DeltaAngle compares directions, not numbers, so a reading of 359.9999 counts as close to 0.
    EXPECT_NEAR(Mathf::DeltaAngle(z, c.wantMidZ), 0.0f, 1e-3f) << c.from.z << " → " << c.to.z;
    Frames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(t->localEulerAngles().z, c.to.z), 0.0f, 1e-3f)
        << c.from.z << " → " << c.to.z;
  }
}

TEST_F(ShortcutTest, ScaleShakeStaysInsideItsStrengthFadesAndEndsOnTheStart) {
  std::vector<Vector3> seen;
  Tween shake = DOShakeScale(t, 1.5f, Vector3(0.1f, 0.2f, 0.0f), 5, 90.0f, true).OnUpdate([&] {
    seen.push_back(t->localScale());
  });
  // The shake lasts 90 frames of 1/60 s. One more frame covers rounding in the summed time.
  Application::RunFrames(91, 1.0f / 60.0f);
  ASSERT_FALSE(shake.IsActive());
  ExpectNear(t->localScale(), {1, 1, 1}, "end");
  float early = 0.0f, late = 0.0f;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Vector3& s = seen[i];
    // Each axis is held to its own strength. The z strength is 0, so z must not change at all.
    EXPECT_LE(std::fabs(s.x - 1.0f), 0.1f + 1e-5f) << i;
    EXPECT_LE(std::fabs(s.y - 1.0f), 0.2f + 1e-5f) << i;
    EXPECT_EQ(s.z, 1.0f) << i;
    float dev = (s - Vector3::one()).magnitude();
    // The largest deviation in the first quarter is compared with the largest in the last quarter,
    // which shows the fading without depending on single random values.
    if (i < seen.size() / 4) early = std::max(early, dev);
    if (i >= seen.size() * 3 / 4) late = std::max(late, dev);
  }
  EXPECT_GT(early, 0.05f);
  EXPECT_LT(late, early * 0.5f);

  // The same seed shakes the same way.
  Tweens::SetShakeSeed(12345);
  std::vector<Vector3> again;
  DOShakeScale(t, 1.5f, Vector3(0.1f, 0.2f, 0.0f), 5, 90.0f, true).OnUpdate([&] {
    again.push_back(t->localScale());
  });
  Application::RunFrames(91, 1.0f / 60.0f);
  ASSERT_EQ(again.size(), seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(again[i].ExactlyEquals(seen[i])) << i;
}

TEST_F(ShortcutTest, AnEndlessShakeKilledAndRestartedDoesNotStack) {
  auto button = Node::Create("button")->transform();
  Tween first = DOShakeScale(button, 1.5f, Vector3(0.1f, 0.2f, 0.0f), 5, 90.0f, true).SetLoops(-1);
  Application::RunFrames(200, 1.0f / 60.0f);  // past two loops
  EXPECT_TRUE(first.IsActive());
  first.Kill();
  // Kill leaves the scale in the middle of a swing, and a shake moves around the value it starts
  // from. Without this reset the new shake would be centred on the leftover offset and could
  // exceed the limit checked below.
  button->SetLocalScale(Vector3::one());
  DOShakeScale(button, 1.5f, Vector3(0.1f, 0.2f, 0.0f), 5, 90.0f, true).SetLoops(-1);
  for (int i = 0; i < 200; ++i) {
    Application::RunFrame(1.0f / 60.0f);
    ASSERT_LE(std::fabs(button->localScale().y - 1.0f), 0.2f + 1e-5f) << i;
  }
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(ShortcutTest, PunchesAndPositionShakesAreRelativeToTheStart) {
  t->SetLocalPosition({3, 4, 7});
  float peak = 0.0f;
  DOPunchPosition(t, {2, 0, 0}, 1.0f, 7, 0.5f).OnUpdate([&] {
    peak = std::max(peak, t->localPosition().x - 3.0f);
  });
  Frames(8);
  ExpectNear(t->localPosition(), {3, 4, 7}, "punch end");
  EXPECT_NEAR(peak, 2.0f, 1e-4f);

  // The flags are combined over all updates, so one bad frame is enough to leave its flag false.
  bool whole = true, flat = true, inside = true;
  // The last argument turns on snapping here, whereas in the DOShakeScale calls above the argument
  // in that place controls fading. The start 3, 4 is whole, so the rounded positions are too. A
  // single number as strength shakes x and y and leaves z at 7.
  DOShakePosition(t, 2.0f, 5.0f, 10, 90.0f, true).OnUpdate([&] {
    Vector3 p = t->localPosition();
    whole = whole && p.x == std::nearbyint(p.x) && p.y == std::nearbyint(p.y);
    flat = flat && p.z == 7.0f;
    inside = inside && std::fabs(p.x - 3.0f) <= 5.0f && std::fabs(p.y - 4.0f) <= 5.0f;
  });
  Frames(16);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(flat);
  EXPECT_TRUE(inside);
  ExpectNear(t->localPosition(), {3, 4, 7}, "shake end");
}

TEST_F(ShortcutTest, CameraAndSpriteTweensDieWithTheirComponent) {
  auto* camera = node->AddComponent<Camera>();
  camera->orthographicSize = 5.0f;
  auto* sprite = Node::Create("s")->AddComponent<SpriteRenderer>();
  DOOrthoSize(camera, 7.0f, 0.25f).SetEase(Ease::Linear);
  DOColor(sprite, Color(0, 0, 0, 1), 0.25f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.0f);
  EXPECT_FLOAT_EQ(sprite->color.r, 0.5f);

  int after = 0;
  // Both callbacks raise the same counter. The one frame before Destroy accounts for the single
  // count, so after the destruction neither an update nor the kill callback may run.
  Tween fade = DOFade(sprite, 0.0f, 1.0f).OnUpdate([&] { ++after; }).OnKill([&] { ++after; });
  Frames(1);
  Destroy(sprite);
  Application::RunFrames(3, kFrame);  // the component is gone after the first of these
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(after, 1);
}

TEST_F(ShortcutTest, DOKillStopsOnlyTheTweensOfThatComponent) {
  auto other = Node::Create("other")->transform();
  DOLocalMove(t, {1, 0, 0}, 1.0f);
  DOScale(t, 2.0f, 1.0f);
  Tween kept = DOScale(other, 2.0f, 1.0f);
  // The two tweens of t are found through their component, whichever property they move, and the
  // return value is the number killed.
  EXPECT_EQ(DOKill(t), 2);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(ShortcutTest, BadTargetsAndSettingsAreNamed) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  const Case cases[] = {
      {[] { DOMove(nullptr, {}, 1.0f); }, "DOMove: the transform is null"},
      {[] { DOShakeScale(nullptr, 1.0f); }, "DOShakeScale: the transform is null"},
      {[] { DOOrthoSize(nullptr, 1.0f, 1.0f); }, "DOOrthoSize: the camera is null"},
      {[this] { DOShakePosition(t, 1.0f, 1.0f, 0); }, "DOShakePosition: vibrato must be at least 1, not 0"},
      {[this] { DOScale(t, 1.0f, -2.0f); },
       "DOScale: the duration must be a finite number of seconds >= 0, not -2"},
  };
  // The shortcuts check their arguments as they are called, so the errors appear without running a
  // frame.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message << ": no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace host
