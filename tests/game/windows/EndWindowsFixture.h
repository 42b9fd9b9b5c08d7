#pragma once

// The level-end and reward windows on a live line level: the line-level fixture with the real
// window manager on the main scene, the game's window registrations and handlers, and the level
// machine behind the windows' start-new-level hook.

#include <memory>
#include <string>

#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIModule.h"
#include "game/paint/PaintGameFsm.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/WindowsModule.h"
#include "tests/game/paint/LineLevelFixture.h"

namespace endwin_test {

class EndWindowsTest : public line_test::LineLevelTest {
 protected:
  void AddTypes(fw::TypeList& types) override { game::AddGameWindowTypes(types); }

  void BeforeMainScene() override {
    uiRoot = rootRes->InstantiateSync("Assets/Res/UI/UIRoot.prefab");
    uiRoot->SetName("UIRoot");
    RootScene().AddComponent<fw::GlobalReferenceComponent>();
    fw::UIModule::InstallSceneManagers();
    game::WindowHooks::Current().startNewLevel = [](fw::Scene& s) {
      ++Starts();
      if (auto* fsm = game::PaintGameFsm::OfScene(s)) {
        fsm->StartNew();
      } else {
        s.AddComponent<game::PaintGameFsm>();
      }
    };
  }

  void SetUp() override {
    Starts() = 0;
    LineLevelTest::SetUp();
  }

  void TearDown() override {
    game::WindowHooks::Current() = {};
    if (scene) scene->Dispose();
    scene.reset();
    uiRoot.reset();
    LineLevelTest::TearDown();
  }

  static int& Starts() {
    static int starts = 0;
    return starts;
  }

  fw::UIComponent& UI() { return *scene->GetComponent<fw::UIComponent>(); }
  template <typename T>
  T* Open() {
    T* w = UI().Get<T>();
    return w != nullptr && !w->IsDisposed() ? w : nullptr;
  }
  template <typename T>
  T* WaitOpen(int maxFrames = 600) {
    FramesUntil([&] { return Open<T>() != nullptr && Open<T>()->Visibility(); }, maxFrames);
    return Open<T>();
  }
  // Runs the loop for `ms` of game time.
  void Wait(int ms) { Frames(static_cast<int>(ms / (setup.dt * 1000.0f)) + 2); }

  static bool Shown(host::Node* n) { return n != nullptr && n->activeInHierarchy(); }
  template <typename C>
  static bool Shown(C* c) {
    return c != nullptr && Shown(c->node());
  }
  template <typename C>
  static void Click(C* button) {
    ASSERT_NE(button, nullptr);
    button->OnSingleClick().Invoke();
  }

  int EventCount(const std::string& name) const {
    int n = 0;
    for (const auto& e : kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) n += e.name == name;
    return n;
  }
  int ReviewRequests() const {
    int n = 0;
    for (const auto& c : kit->review->log.Calls()) n += c == "RequestReviewFlow";
    return n;
  }

  // A pen the player does not own at the start.
  static int LastBrushId() {
    int id = 0;
    for (const auto& [key, brush] : game::BrushDataFactory::Instance()->GetAll()) id = key;
    return id;
  }

  std::shared_ptr<host::Node> uiRoot;
};

}  // namespace endwin_test
