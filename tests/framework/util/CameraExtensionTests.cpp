/*
 * Renders small scenes without a window and checks camera captures pixel by pixel, then covers the
 * ambient light setter and a component that plays a tween path. The scene, screen and render
 * settings are global to host::Application, so every test resets them before and after. A capture
 * draws only while a back end is lent through a CaptureBackendScope, so tests create the scope
 * before the captures that should succeed.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "framework/util/CameraExtension.h"
#include "framework/util/Test.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenPath.h"

namespace {

using fw::CameraExtension;
using host::Color32;

const Color32 kRed{255, 0, 0, 255};
const Color32 kBlue{0, 0, 255, 255};

// A 200 x 200 screen seen by an orthographic camera of size 1 (100 pixels per world unit) on a
// transparent blue background, with a red 1 x 1 unit square filling the bottom-left screen
// quarter.
class CaptureCameraTest : public ::testing::Test {
 protected:
  // The screen size has to match the back end's. An orthographic size of 1 is half the view's
  // height, so 200 pixels show 2 world units.
  void SetUp() override {
    host::Application::Reset();
    backend_ = host::CreateHeadlessBackend(200, 200);
    host::Screen::SetSize(200, 200);
    auto camNode = host::Node::Create("Main Camera");
    camNode->transform()->SetPosition({0, 0, -10});
    camera_ = camNode->AddComponent<host::Camera>();
    camera_->orthographicSize = 1.0f;
    camera_->backgroundColor = host::Color(0, 0, 1, 0);  // the capture must still read opaque

    auto square = host::Node::Create("square");
    // Centred at -0.5 with a side of 1 (100 texels at 100 per unit), the square covers -1 to 0 on
    // both axes, which is screen pixels 0 to 99.
    square->transform()->SetPosition({-0.5f, -0.5f, 0});
    auto tex = std::make_shared<host::Texture>(100, 100);
    tex->Fill(kRed);
    tex->Apply();
    square->AddComponent<host::SpriteRenderer>()->sprite = host::Sprite::FromTexture(tex, 100.0f);
  }
  void TearDown() override {
    // The scene goes first, while the back end it was drawn with still exists.
    host::Application::Reset();
    backend_.reset();
  }

  std::unique_ptr<host::RenderBackend> backend_;
  // Owned by its node, so it is invalid after the reset in TearDown.
  host::Camera* camera_ = nullptr;
};

TEST_F(CaptureCameraTest, ReadsTheRectOfTheCamerasPictureOpaqueAndPutsTargetsBack) {
  // Both targets have sizes unlike the capture's and unlike each other, so a target left over from
  // the capture cannot be mistaken for either one.
  auto ownTarget = std::make_shared<host::RenderTexture>(8, 8);
  camera_->targetTexture = ownTarget;
  auto active = std::make_shared<host::RenderTexture>(4, 4);
  host::RenderTexture::SetActive(active);

  fw::CaptureBackendScope lend(*backend_);
  // Starts inside the red quarter and runs into the blue; fractions of the size are dropped.
  auto shot = CameraExtension::CaptureCamera(camera_, host::Rect(50, 50, 100.9f, 100.4f));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 100);
  EXPECT_EQ(shot->height(), 100);

  // The capture starts at screen pixel 50 and the red ends at 99, so the border lies at texture
  // pixel 50: 45 maps to 95 and is red, 55 maps to 105 and is blue. The probes at (10, 80) and
  // (80, 10) would turn red if the picture were flipped along one axis. Blue is expected with
  // alpha 255 although the background's alpha is 0.
  struct Probe {
    int x, y;  // texture pixel, row 0 at the bottom = screen pixel (50 + x, 50 + y)
    bool red;
  } probes[] = {{0, 0, true},    {45, 45, true},  {55, 55, false},
                {99, 99, false}, {10, 80, false}, {80, 10, false}};
  for (const auto& p : probes) {
    Color32 got = shot->GetPixel32(p.x, p.y);
    EXPECT_EQ(got, p.red ? kRed : kBlue) << "pixel " << p.x << "," << p.y << " got " << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b) << "," << int(got.a);
  }
  EXPECT_EQ(camera_->targetTexture, ownTarget);
  EXPECT_EQ(host::RenderTexture::active(), active);
}

TEST_F(CaptureCameraTest, RefusesMissingBackEndAndEmptyRectAndIgnoresAbsentCamera) {
  // Has to run before the scope below is created, as it needs the state in which no back end is
  // lent.
  try {
    (void)CameraExtension::CaptureCamera(camera_, host::Rect(0, 0, 10, 10));
    FAIL() << "no back end lent";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no render back end"), std::string::npos) << e.what();
  }
  fw::CaptureBackendScope lend(*backend_);
  try {
    (void)CameraExtension::CaptureCamera(camera_, host::Rect(0, 0, 0.9f, 10));
    FAIL() << "empty rect";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("0.9 x 10"), std::string::npos) << e.what();
  }
  // A refused capture must leave the camera's target as it was. An absent camera is no error and
  // simply gives null.
  EXPECT_EQ(camera_->targetTexture, nullptr);
  EXPECT_EQ(CameraExtension::CaptureCamera(nullptr, host::Rect(0, 0, 10, 10)), nullptr);
}

TEST_F(CaptureCameraTest, DemonstrationCapturesTheMainCamera) {
  // The example takes no camera argument, so the tag is what marks this one as the main camera.
  camera_->node()->SetTag("MainCamera");
  fw::CaptureBackendScope lend(*backend_);
  EXPECT_NO_THROW(CameraExtension::Example());
}

TEST(LightmapExtensionTest, AmbientColourFromHtmlTextOrOpaqueBlack) {
  host::Application::Reset();
  fw::LightmapExtension::SetAmbientLightHTMLStringColor("#C5563CFF");
  EXPECT_EQ(Color32(host::RenderSettings::ambientLight()), Color32(0xC5, 0x56, 0x3C, 0xFF));
  // Text that cannot be parsed replaces the colour set above with opaque black; the earlier colour
  // is not kept.
  fw::LightmapExtension::SetAmbientLightHTMLStringColor("not a colour");
  EXPECT_EQ(host::RenderSettings::ambientLight(), host::Color(0, 0, 0, 1));
  host::Application::Reset();
}

class TestComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { host::Application::Reset(); }
  void TearDown() override { host::Application::Reset(); }
  // Steps of 0.125 s are exact in binary, so the elapsed time adds up without rounding error.
  static void Frames(int n) { host::Application::RunFrames(n, 0.125f); }
};

TEST_F(TestComponentTest, Start1PlaysThePathOfItsNode) {
  auto node = host::Node::Create("path");
  auto* path = node->AddComponent<host::TweenPath>();
  path->waypoints = {{2, 0, 0}};
  path->duration = 1.0f;
  path->ease = host::Ease::Linear;
  // Turned off so that any movement can come only from Start1. The two frames that follow would
  // reveal a path that starts by itself.
  path->autoPlay = false;
  auto* test = node->AddComponent<fw::Test>();
  Frames(2);
  EXPECT_EQ(node->transform()->localPosition(), host::Vector3(0, 0, 0)) << "nothing plays before Start1";

  test->Start1();
  // 12 frames of 0.125 s make 1.5 s, longer than the 1 s path, so the node must rest exactly on
  // the last waypoint.
  Frames(12);
  EXPECT_EQ(node->transform()->localPosition(), host::Vector3(2, 0, 0));
}

TEST_F(TestComponentTest, Start1WithoutAPathWarnsAndPlaysNothing) {
  std::vector<std::string> warnings;
  // The sink holds a reference to the local list, so it is removed before the assertions: a
  // failing ASSERT returns early and would otherwise leave it pointing at a dead vector.
  host::Debug::SetSink([&](host::LogType type, std::string_view msg) {
    if (type == host::LogType::Warning) warnings.emplace_back(msg);
  });
  auto node = host::Node::Create("bare");
  node->AddComponent<fw::Test>()->Start1();
  host::Debug::SetSink({});
  // Exactly one warning is expected, and it must quote the node's name so that the object lacking
  // a path can be found.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"bare\""), std::string::npos) << warnings[0];
}

}  // namespace
