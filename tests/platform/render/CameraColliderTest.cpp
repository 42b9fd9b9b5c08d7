/*
 * Checks how a camera maps world points to screen pixels and back, which camera counts as the main
 * one, and which colliders contain a point. The expected numbers follow from the node's position,
 * scale and turn, so a change to a transform means working them out again. Tags, switched-off
 * nodes and disabled components must show in the very next query, with no step in between.
 */
#include <gtest/gtest.h>

#include "platform/core/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider2D.h"
#include "RenderFixture.h"

namespace host {
namespace {

using CameraTest = testing::HostTest;
using ColliderTest = testing::HostTest;

TEST_F(CameraTest, WorldAndScreenConvertBothWays) {
  Screen::SetSize(720, 1280);
  auto node = Node::Create("cam");
  node->transform()->SetPosition({1, 2, -10});
  auto* cam = node->AddComponent<Camera>();
  // Half the view's height: 10 world units over 1280 pixels make 128 pixels a unit, so the 720
  // pixels across show 5.625 units, 2.8125 on each side of x = 1.
  cam->orthographicSize = 5;
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{1, 2, 0}, {360, 640, 10}},                  // centre, 10 in front of the camera
      {{1, 7, 0}, {360, 1280, 10}},                 // top edge: size is half the height
      {{1 - 5 * 0.5625f, -3, 0}, {0, 0, 10}},       // bottom-left corner
  };
  for (const Case& c : cases) {
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    // The screen point's z is the distance from the camera; 10 leads from the camera's z of -10
    // back to 0.
    Vector3 back = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
    EXPECT_NEAR(back.z, 0, 1e-4);
  }
  // A render texture target decides the pixel size.
  cam->targetTexture = std::make_shared<RenderTexture>(256, 256);
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_NEAR(cam->WorldToScreenPoint({1, 7, 0}).y, 256, 1e-3);
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraAndSkipsInactiveOnes) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto a = Node::Create("a");
  auto* ca = a->AddComponent<Camera>();
  auto b = Node::Create("b");
  auto* cb = b->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), ca);
  b->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), cb);
  b->SetActive(false);
  EXPECT_EQ(Camera::main(), ca);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(ColliderTest, ShapesTestPointsInTheirNodesSpace) {
  auto node = Node::Create("shapes");
  node->transform()->SetPosition({2, 1, 0});
  node->transform()->SetLocalScale({2, 2, 1});
  // A local point (x, y) is scaled, turned counterclockwise and moved, and lands at (2 - 2y, 1 +
  // 2x). The box therefore covers x 1.5 to 2.5 and y 0 to 2, and the circle's radius becomes 0.5.
  node->transform()->SetEulerAngles({0, 0, 90});
  auto* box = node->AddComponent<BoxCollider2D>();
  box->size = {1, 0.5f};  // world: 1 wide, 2 high after scale and turn
  auto* circle = node->AddComponent<CircleCollider2D>();
  circle->radius = 0.25f;
  circle->offset = {1, 0};  // world centre (2, 3)
  auto* poly = node->AddComponent<PolygonCollider2D>();
  poly->points = {{0, 0}, {1, 0}, {0, 1}};  // a triangle, concave-free
  struct Case {
    Collider2D* c;
    Vector2 p;
    bool in;
  } cases[] = {
      {box, {2, 1.9f}, true},   {box, {2.4f, 1}, true},  {box, {2.6f, 1}, false}, {box, {2, 2.1f}, false},
      {circle, {2, 3.4f}, true}, {circle, {2, 3.6f}, false},
      {poly, {1.5f, 1.5f}, true},  // local (0.25, 0.25)
      {poly, {0.5f, 2.5f}, false}, {poly, {2, 1}, true},  // a vertex counts as inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c->OverlapPoint(c.p), c.in) << c.c->TypeName() << " at " << c.p.x << "," << c.p.y;
  }
}

TEST_F(ColliderTest, Physics2DFindsEnabledCollidersOnActiveNodesOfTheMaskedLayers) {
  auto a = Node::Create("a");
  auto* ca = a->AddComponent<BoxCollider2D>();
  auto b = Node::Create("b");
  b->SetLayer(8);
  auto* cb = b->AddComponent<CircleCollider2D>();
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);
  // The mask holds one bit per layer: 1 << 8 leaves only b, and the mask 1 below leaves only a on
  // layer 0.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 8), cb);
  EXPECT_EQ(Physics2D::Raycast({0.1f, 0.1f}, {}, 1).collider, ca);
  ca->SetEnabled(false);
  b->SetActive(false);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
  // A direction other than zero is refused, not ignored.
  EXPECT_THROW(Physics2D::Raycast({0, 0}, {1, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace host
