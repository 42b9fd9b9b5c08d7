/*
 * Checks how the camera manager sizes an orthographic camera to the screen and brings it back to
 * its default framing. Each test gets a fresh host with one tagged camera, sets the screen size,
 * and only then adds the manager, which adapts the camera as it starts.
 */
#include "game/data/CameraMgrComponent.h"

#include <gtest/gtest.h>

#include "framework/kernel/Game.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"

namespace {

// The game is closed and the host reset on both sides of a test, so no singleton or node carries
// over. The camera node is made after the reset.
class CameraMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    fw::Game::Close();
    node = host::Node::Create("Main Camera");
    node->SetTag("MainCamera");
    camera = node->AddComponent<host::Camera>();
  }
  void TearDown() override {
    fw::Game::Close();
    host::Application::Reset();
  }

  std::shared_ptr<host::Node> node;
  // Owned by `node`; not to be used once that node is destroyed.
  host::Camera* camera = nullptr;
};

TEST_F(CameraMgrTest, TheDefaultSizeKeepsTheReferenceWidthOnEveryScreenAndDoesNotCompound) {
  struct Case {
    int width, height;
    float size, rate;
  };
  // The rate is the screen's height/width over that of 720x1280. For 1080x2400 it is 2.222 / 1.778
  // = 1.25, so the size 5 becomes 6.25.
  const Case cases[] = {{720, 1280, 5.0f, 1.0f}, {1080, 2400, 6.25f, 1.25f}, {1536, 2048, 3.75f, 0.75f}};
  for (const Case& c : cases) {
    host::Screen::SetSize(c.width, c.height);
    // Twice per screen: a second start-up (or fixture) gets the same size, not a compounded one.
    for (int run = 0; run < 2; ++run) {
      // Closing drops the manager but leaves the camera at its adapted size. Scaling from that
      // size would give 6.25 * 1.25 = 7.8125 on the second run.
      fw::Game::Close();
      auto& manager = fw::Game::AddSingleton<game::CameraMgrComponent>();
      EXPECT_FLOAT_EQ(game::CameraMgrComponent::DefaultCameraSize, c.size) << c.width << "x" << c.height;
      EXPECT_FLOAT_EQ(camera->orthographicSize, c.size) << c.width << "x" << c.height;
      EXPECT_FLOAT_EQ(manager.GetAdapterCameraSize(4.0f), 4.0f * c.rate) << c.width << "x" << c.height;
      EXPECT_EQ(manager.CurCamera(), camera);
    }
  }
}

TEST_F(CameraMgrTest, MovesBackToTheDefaultFramingAtOnceOrTogetherOverTheTweenTime) {
  host::Screen::SetSize(1080, 2400);
  auto& manager = fw::Game::AddSingleton<game::CameraMgrComponent>();
  node->transform()->SetPosition({3, 4, -10});
  camera->orthographicSize = 2;
  manager.MoveCameraToDefaultPosAndSize(true, 1.0f);
  // Four steps of 0.125 s reach the middle of the one-second tween, so size and position must both
  // be under way. Six more pass its end.
  host::Application::RunFrames(4, 0.125f);
  EXPECT_GT(camera->orthographicSize, 2.0f);
  EXPECT_LT(camera->orthographicSize, 6.25f);
  EXPECT_LT(node->transform()->position().x, 3.0f);
  EXPECT_GT(node->transform()->position().x, 0.0f);
  host::Application::RunFrames(6, 0.125f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.25f);
  EXPECT_EQ(node->transform()->position(), (host::Vector3{0, 0, -10}));

  node->transform()->SetPosition({1, 1, -10});
  camera->orthographicSize = 1;
  manager.MoveCameraToDefaultPosAndSize(false, 1.0f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.25f);
  EXPECT_EQ(node->transform()->position(), (host::Vector3{0, 0, -10}));

  // Once the camera is gone the calls do nothing.
  host::DestroyImmediate(node.get());
  // The fixture still holds `node`, so it is the destruction, not a released pointer, that the
  // manager has to notice.
  manager.MoveCameraToDefaultPosAndSize(false, 0);
  manager.UpdateCameraOrthographicSize();
  EXPECT_EQ(manager.CurCamera(), nullptr);
}

}  // namespace
