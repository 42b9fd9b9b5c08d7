#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace host::ui_testing {

// A fresh host with a 400 x 600 screen, the toolkit installed and the console captured.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    Time::UseSimulatedClock();
    Screen::SetSize(400, 600);
    Debug::SetSink([this](LogType, std::string_view msg) { logs.emplace_back(msg); });
    UISystem::Install();
  }
  void TearDown() override {
    UISystem::Uninstall();
    Application::Reset();
    Debug::SetSink({});
  }

  static void Frame(float dt = 1.0f / 60.0f) { Application::RunFrame(dt); }

  // An overlay canvas that pointer rays reach.
  Node* MakeCanvas(const std::string& name = "Canvas") {
    auto n = Node::CreateUI(name);
    n->AddComponent<Canvas>();
    n->AddComponent<GraphicRaycaster>();
    keep.push_back(n);
    return n.get();
  }
  // A child with a rectangle of `size` centred at `pos` from the parent's centre.
  static Node* Child(Node* parent, const std::string& name, Vector2 size, Vector2 pos = {}) {
    auto n = Node::Create(name, parent, true);
    n->rectTransform()->SetSizeDelta(size);
    n->rectTransform()->SetAnchoredPosition(pos);
    return n.get();
  }
  // Screen point of the canvas centre plus an offset (the screen is 400 x 600).
  static Vector2 At(float dx, float dy) { return {200.0f + dx, 300.0f + dy}; }

  static void Press(Vector2 p) {
    Input::FeedPointerMove(p);
    Input::FeedPointerButton(0, true, p);
    Frame();
  }
  static void Release(Vector2 p) {
    Input::FeedPointerMove(p);
    Input::FeedPointerButton(0, false, p);
    Frame();
  }
  static void MoveTo(Vector2 p) {
    Input::FeedPointerMove(p);
    Frame();
  }
  static void Click(Vector2 p) {
    Press(p);
    Release(p);
  }
  // Press, move in `steps` frames to `to`, release there.
  static void Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    for (int i = 1; i <= steps; ++i)
      MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Release(to);
  }

  static std::shared_ptr<Sprite> SolidSprite(int w, int h, Color32 c, Vector4 border = {}) {
    auto t = std::make_shared<Texture>(w, h);
    t->Fill(c);
    t->Apply();
    return Sprite::Create(t, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, 100.0f,
                          border);
  }

  bool Logged(std::string_view part) const {
    for (const auto& l : logs) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::shared_ptr<Node>> keep;
  std::vector<std::string> logs;
};

}  // namespace host::ui_testing
