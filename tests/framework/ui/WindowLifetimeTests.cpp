// A window closed from inside one of its own steps: every listener, hook and continuation that
// can run during Show / Hide, with and without animations.

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/Window.h"
#include "platform/core/Template.h"

namespace ui_test {
namespace {

// Starts at Play and ends when the test says so.
class StepAnim : public fw::UIAnimation {
 public:
  IAnimation& Play() override {
    playing = true;
    OnStart();
    return *this;
  }
  void End() {
    playing = false;
    OnEnd();
  }
  bool playing = false;
};

class CloserWindow : public fw::Window {
 public:
  std::function<void(CloserWindow&)> onShow, onHide;

 protected:
  void OnVmChange() override {}
  void OnShow() override {
    if (onShow) onShow(*this);
  }
  void OnHide() override {
    if (onHide) onHide(*this);
  }
};
class AnimatedCloser : public CloserWindow {};
// A sub-view that takes itself off its window when it goes, as a pooled item does.
class LeavingView : public fw::View {
 public:
  std::weak_ptr<fw::Window> owner;  // not an EntityRef: the window is already marked disposed

 protected:
  void OnVmChange() override {}
  void OnDestroy() override {
    if (auto w = owner.lock()) w->RemoveSubView(*this);
    View::OnDestroy();
  }
};

const char* kPlain = R"({
  "name": "Plain", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": "#808080"}}]
})";
const char* kAnimated = R"({
  "name": "Animated", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": "#808080"}},
    {"kind": "StepAnim", "fields": {"type": 0}}, {"kind": "StepAnim", "fields": {"type": 1}},
    {"kind": "StepAnim", "fields": {"type": 2}}, {"kind": "StepAnim", "fields": {"type": 3}}]
})";

class SingleWindow : public CloserWindow {};

class WindowLifetimeTest : public WindowTest {
 protected:
  void RegisterTypes(fw::TypeList& types) override {
    types.Add<CloserWindow>(fw::UIAttribute("Assets/Res/Test/Plain.prefab", false, false, true))
        .Add<AnimatedCloser>(fw::UIAttribute("Assets/Res/Test/Animated.prefab", false, false, true))
        .Add<LeavingView>(fw::UIAttribute("Assets/Res/Test/Plain.prefab", false, false, true))
        .Add<SingleWindow>(fw::UIAttribute("Assets/Res/Test/Plain.prefab", true, false, true));
    host::FieldTable<StepAnim> table;
    table.Add("type", [](StepAnim& a, const host::FieldValue& v, host::TemplateContext&) {
      a.animationType = static_cast<fw::AnimationType>(v.AsInt());
    });
    host::ComponentRegistry::Register<StepAnim>("StepAnim", table);
  }
  void ExtraContent(const fs::path& res) override {
    WriteFile(res / "Test" / "Plain.prefab", kPlain);
    WriteFile(res / "Test" / "Animated.prefab", kAnimated);
  }
  // Ends every animation that is playing until none is left (each end may start the next).
  static void EndAnimations(host::Node* node) {
    for (bool again = true; again;) {
      again = false;
      for (StepAnim* a : node->GetComponents<StepAnim>()) {
        if (!a->playing) continue;
        a->End();
        again = true;
      }
    }
  }
};

struct CloseCase {
  std::string name;
  bool animated;
  bool hide;  // the step under test is Hide (after a Show), else Show
  std::function<void(CloserWindow&)> arm;
};

void CloseOnState(CloserWindow& w, fw::WindowState state) {
  (void)w.StateChanged().AddListener([state](fw::Window* window, const fw::WindowStateEventArgs& args) {
    if (args.State() == state) window->Close();
  });
}

TEST_F(WindowLifetimeTest, ClosingFromInsideAStepStopsItAndFreesTheWindow) {
  using S = fw::WindowState;
  std::vector<CloseCase> cases = {
      {"OnShow", false, false, [](CloserWindow& w) { w.onShow = [](CloserWindow& self) { self.Close(); }; }},
      {"OnHide", false, true, [](CloserWindow& w) { w.onHide = [](CloserWindow& self) { self.Close(); }; }},
      {"visibility on show", false, false,
       [](CloserWindow& w) { (void)w.VisibilityChanged().AddListener([](fw::View* v) { static_cast<fw::Window*>(v)->Close(); }); }},
      {"visibility on hide", false, true,
       [](CloserWindow& w) { (void)w.VisibilityChanged().AddListener([](fw::View* v) { static_cast<fw::Window*>(v)->Close(); }); }},
      {"WaitShow continuation", false, false,
       [](CloserWindow& w) {
         fw::EntityRef<CloserWindow> self(&w);
         fw::WindowExtensions::WaitShow(w)->Callbackable()->OnCallback([self](fw::IAsyncResult<>&) {
           if (auto* live = self.Get()) live->Close();
         });
       }},
      {"activated", false, false,
       [](CloserWindow& w) { (void)w.ActivatedChanged().AddListener([](fw::Window* window) { window->Close(); }); }},
      {"passivated", false, true,
       [](CloserWindow& w) { (void)w.ActivatedChanged().AddListener([](fw::Window* window) { window->Close(); }); }},
  };
  // States only an animation passes through are tried with one; the others with and without.
  const auto animatedOnly = [](S s) {
    return s != S::VISIBLE && s != S::ACTIVATED && s != S::PASSIVATED && s != S::INVISIBLE;
  };
  for (S state : {S::VISIBLE, S::ENTER_ANIMATION_BEGIN, S::ENTER_ANIMATION_END, S::ACTIVATION_ANIMATION_BEGIN,
                  S::ACTIVATION_ANIMATION_END, S::ACTIVATED, S::PASSIVATED, S::PASSIVATION_ANIMATION_BEGIN,
                  S::PASSIVATION_ANIMATION_END, S::EXIT_ANIMATION_BEGIN, S::EXIT_ANIMATION_END, S::INVISIBLE}) {
    const bool hide = static_cast<int>(state) >= static_cast<int>(S::PASSIVATION_ANIMATION_BEGIN);
    for (bool animated : {true, false}) {
      if (!animated && animatedOnly(state)) continue;
      cases.push_back({"state " + std::to_string(static_cast<int>(state)), animated, hide,
                       [state](CloserWindow& w) { CloseOnState(w, state); }});
    }
  }

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + (c.animated ? " (animated)" : ""));
    std::shared_ptr<CloserWindow> w = c.animated ? std::shared_ptr<CloserWindow>(Await<AnimatedCloser>(ui->CreateWindow<AnimatedCloser>(nullptr)))
                                                 : Await<CloserWindow>(ui->CreateWindow<CloserWindow>(nullptr));
    ASSERT_TRUE(w);
    host::Node* node = w->GameObject();
    if (c.hide) {
      w->Show(false);
      EndAnimations(node);
      ASSERT_TRUE(w->Activated());
    }
    c.arm(*w);
    std::weak_ptr<CloserWindow> weak = w;
    CloserWindow* raw = w.get();
    w.reset();
    auto step = c.hide ? raw->Hide(false) : raw->Show(false);
    // An animation cut short by the close never ends: the step must not wait for it.
    if (weak.expired()) {
      EXPECT_TRUE(step->IsDone()) << "done when the window goes";
    }
    EndAnimations(node);
    EXPECT_TRUE(step->IsDone()) << "nothing is left pending";
    EXPECT_TRUE(weak.expired()) << "the closed window is freed";
    EXPECT_TRUE(ui->ShowedViews(fw::UILevel::Common).empty());
    Frame();
  }
}

TEST_F(WindowLifetimeTest, ClosingAWindowDisposesEverySubViewEvenWhenOneLeavesOnItsWay) {
  auto w = Await<CloserWindow>(ui->CreateWindow<CloserWindow>(nullptr));
  ASSERT_TRUE(w);
  std::vector<std::shared_ptr<LeavingView>> subs;
  for (int i = 0; i < 4; ++i) {
    auto node = host::Node::Create("Sub");
    auto sub = w->AddSubViewWithGo<LeavingView>(nullptr, node.get());
    sub->owner = w;
    subs.push_back(sub);
  }
  w->Close();
  for (std::size_t i = 0; i < subs.size(); ++i) {
    EXPECT_TRUE(subs[i]->IsDisposed()) << "sub-view " << i << " skipped";
  }
}

// A single window asked for again, while it loads or once open, keeps its view model; the one
// it was asked with is not applied and goes at once instead of living until the scene ends.
TEST_F(WindowLifetimeTest, ASingleWindowAskedForAgainDisposesTheViewModelItIgnores) {
  auto kept = RootScene().AddChild<fw::ViewModel>();
  auto loading = ui->CreateWindow<SingleWindow>(kept);
  auto whileLoading = RootScene().AddChild<fw::ViewModel>();
  EXPECT_EQ(ui->CreateWindow<SingleWindow>(whileLoading), loading);
  auto window = Await<SingleWindow>(loading);
  ASSERT_TRUE(window);
  auto onceOpen = RootScene().AddChild<fw::ViewModel>();
  EXPECT_EQ(Await<SingleWindow>(ui->CreateWindow<SingleWindow>(onceOpen)), window);
  EXPECT_TRUE(whileLoading->IsDisposed());
  EXPECT_TRUE(onceOpen->IsDisposed());
  EXPECT_FALSE(kept->IsDisposed());
  EXPECT_EQ(window->GetViewModel(), kept);
  auto again = Await<SingleWindow>(ui->CreateWindow<SingleWindow>(kept));
  EXPECT_FALSE(kept->IsDisposed()) << "the window's own view model given again";
  window->Close();
  EXPECT_TRUE(kept->IsDisposed());
}

}  // namespace
}  // namespace ui_test
