#pragma once

// What the window screenshot tests share: the game's backdrop behind the windows (a camera,
// the full-screen background and a card where the artboard sits), and the comparison of the
// screen with its reference under reference/ at a stated tolerance. The screen is saved in the
// build's screenshot folder; DRAWGAME_UPDATE_REFERENCES=1 writes the references anew.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/res/ResComponent.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Image.h"
#include "tests/common/ScreenReference.h"

namespace windows_test {

class ScreenBackdrop {
 public:
  ScreenBackdrop(host::Node& uiRoot, fw::ResComponent& res) {
    camNode_ = host::Node::Create("Camera");
    camNode_->transform()->SetPosition({0, 0, -10});
    auto* cam = camNode_->AddComponent<host::Camera>();
    cam->backgroundColor = host::Color(0.96f, 0.95f, 0.91f, 1);
    backdrop_ = host::Node::Create("Backdrop", uiRoot.Find("Canvas/Bg"), true);
    backdrop_->rectTransform()->SetAnchorMin({0, 0});
    backdrop_->rectTransform()->SetAnchorMax({1, 1});
    backdrop_->rectTransform()->SetSizeDelta({0, 0});
    backdrop_->AddComponent<host::Image>()->SetSprite(res.LoadAssetSync<host::Sprite>("Assets/Res/LoadArt/UI/Common/bg_main.png"));
    auto* board = host::Node::Create("Board", backdrop_.get(), true).get();
    board->rectTransform()->SetSizeDelta({900, 900});
    board->rectTransform()->SetAnchoredPosition({0, -40});
    auto* paper = board->AddComponent<host::Image>();
    paper->SetSprite(res.LoadAssetSync<host::Sprite>("Assets/Res/LoadArt/UI/Common/frame_card.png"));
    paper->SetType(host::Image::Type::Sliced);
  }
  ~ScreenBackdrop() {
    if (backdrop_) host::Destroy(backdrop_.get());
  }
  ScreenBackdrop(const ScreenBackdrop&) = delete;
  ScreenBackdrop& operator=(const ScreenBackdrop&) = delete;

 private:
  std::shared_ptr<host::Node> backdrop_, camNode_;
};

// Passes when the mean channel difference is at most `mean` and at most `share` of the pixels
// differ by more than `tolerance` in a channel.
inline void ExpectScreenLikeReference(host::RenderHost& render, const std::string& name, int tolerance = 24,
                                      double mean = 2.0, double share = 0.01) {
  auto shot = render.Screenshot();
  std::filesystem::create_directories(DRAWGAME_SHOT_DIR);
  host::SavePng(*shot, DRAWGAME_SHOT_DIR + name + ".png");
  const char* source = std::getenv("DRAWGAME_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "DRAWGAME_SOURCE_DIR not set";
  const std::string ref = std::string(source) + "/tests/game/windows/reference/" + name + ".png";
  std::shared_ptr<host::Texture> expected;
  try {
    expected = testing_support::LoadReference(*shot, ref);
  } catch (const std::exception& e) {
    FAIL() << "no reference " << ref << ": " << e.what();
  }
  ASSERT_NE(expected, nullptr) << ref;
  const testing_support::ScreenDiff diff = testing_support::Diff(*shot, *expected, tolerance);
  ASSERT_TRUE(diff.sameSize) << ref << " is not the screen's size";
  EXPECT_LE(diff.meanChannel, mean) << name << " differs from its reference (mean)";
  EXPECT_LE(static_cast<double>(diff.over) / diff.pixels, share) << name << " differs from its reference (" << diff.over << " pixels)";
}

}  // namespace windows_test
