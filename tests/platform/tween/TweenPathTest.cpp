/*
 * Tests the component that moves its node along a list of waypoints. A path starts from the node's
 * position at the time it is played, shares its duration among the legs by length, and keeps its
 * finished tween so that DORestart can use it again. Apart from autoplay, which needs one frame to
 * start, DOPlay begins the movement directly and the following frames advance it.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/tween/TweenPath.h"
#include "tests/platform/tween/TweenFixture.h"

namespace host {
namespace {

using testing_tween::TweenTest;

class TweenPathTest : public TweenTest {
 protected:
  // From the origin the path has legs of 1 and 2 units. Over 1.5 s, or 12 frames, that is 2 units
  // per second, a quarter of a unit per frame. The node is handed back through the parameter
  // because it owns the returned component.
  TweenPath* MakePath(std::shared_ptr<Node>& node, bool autoPlay) {
    node = Node::Create("path");
    auto* path = node->AddComponent<TweenPath>();
    path->waypoints = {{1, 0, 0}, {1, 2, 0}};
    path->duration = 1.5f;
    path->ease = Ease::Linear;
    path->autoPlay = autoPlay;
    return path;
  }
};

void ExpectAt(const Node& n, const Vector3& want, const char* what) {
  Vector3 p = n.transform()->localPosition();
  EXPECT_NEAR(p.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(p.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(p.z, want.z, 1e-4f) << what;
}

TEST_F(TweenPathTest, TravelsAtASteadySpeedAndRestartsFromWhereTheNodeIs) {
  std::shared_ptr<Node> node;
  TweenPath* path = MakePath(node, true);
  Frames(1);  // started; plays from the next frame
  Frames(4);
  ExpectAt(*node, {1, 0, 0}, "a third of the way: the end of the short leg");
  Frames(4);
  ExpectAt(*node, {1, 1, 0}, "two thirds");
  Frames(4);
  ExpectAt(*node, {1, 2, 0}, "end");
  EXPECT_TRUE(path->tween().IsComplete());

  // The legs are now 4 and 2 units long, still covered in 1.5 s, so the speed is 4 units per
  // second. Six frames cover 3 units, from y = -4 to -1.
  node->transform()->SetLocalPosition({1, -4, 0});
  path->DORestart();
  Frames(6);
  ExpectAt(*node, {1, -1, 0}, "restarted, halfway along the first leg");
}

TEST_F(TweenPathTest, ACurvedPathBendsBetweenItsWaypointsAndPassesThroughThem) {
  std::shared_ptr<Node> node;
  TweenPath* path = MakePath(node, false);
  path->pathType = TweenPath::PathType::CatmullRom;
  path->DOPlay();
  Frames(2);  // halfway along the first leg
  // A straight first leg would stay at y = 0. The curve dips below it because it already leans
  // into the upward turn at the waypoint.
  EXPECT_LT(node->transform()->localPosition().y, -0.01f);
  Frames(2);
  ExpectAt(*node, {1, 0, 0}, "the first waypoint, on time");
  Frames(8);
  ExpectAt(*node, {1, 2, 0}, "end");
}

TEST_F(TweenPathTest, RelativeAndClosedPathsReturnAndClonesPlayOnTheirOwn) {
  std::shared_ptr<Node> node;
  TweenPath* path = MakePath(node, false);
  path->relative = true;
  path->closePath = true;  // legs of 1, 2 and sqrt(5)
  node->transform()->SetLocalPosition({10, 10, 0});
  // The copy is made before anything plays, at the same position. It has a tween of its own, so
  // starting the original leaves the clone idle until its own DOPlay.
  auto copy = Instantiate(*node);
  path->DOPlay();
  EXPECT_FALSE(copy->GetComponent<TweenPath>()->tween().IsActive());
  copy->GetComponent<TweenPath>()->DOPlay();
  // Relative waypoints are offsets, so the path runs from (10, 10) through (11, 10) and (11, 12)
  // and the closing leg leads back to the start.
  Frames(12);
  ExpectAt(*node, {10, 10, 0}, "closed path back home");
  ExpectAt(*copy, {10, 10, 0}, "clone back home");

  path->loops = -1;
  path->DORestart();
  Frames(2);
  // The local shared pointer still holds the node, so path can be read after the destruction.
  Destroy(node.get());
  Frames(1);
  EXPECT_FALSE(path->tween().IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the clone's finished tween waits for a restart
}

}  // namespace
}  // namespace host
