// Windows animated by keyframe clips from their templates, hint animations, and UI particles
// drawn in canvas order over a pop-up.

#include "framework/ui/WindowAnimation.h"

#include <algorithm>
#include <cstdlib>

#include "WindowFixture.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/Window.h"
#include "platform/ui/UIParticleSystem.h"

namespace ui_test {
namespace {

// The windows here are opened with a null view model, so there is nothing to bind when it changes.
class AnimatedWindow : public fw::Window {
 protected:
  void OnVmChange() override {}
};
class BrokenWindow : public AnimatedWindow {};
class WakingWindow : public AnimatedWindow {};
// Overrides the level to Pop, which puts it above the AnimatedWindow the confetti test opens
// behind it.
class ConfettiWindow : public fw::Window {
 public:
  fw::UILevel GetUILevel() const override { return fw::UILevel::Pop; }

 protected:
  void OnVmChange() override {}
};

// The root's Animation does not play by itself; its clips run when the ClipAnimation for entering
// or leaving starts them. The "in" clip takes 0.25 s and drives two targets, the window's own
// scale and, through the relative path "Card", the card's alpha. The "out" clip takes 0.2 s. The
// Hint's Animation leaves playAutomatically unset and is expected to loop without being started.
const char* kAnimated = R"({
  "name": "Animated", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [
    {"kind": "Image", "fields": {"color": "#F4EBDC"}},
    {"kind": "Animation", "fields": {"playAutomatically": false, "clips": [
      {"name": "in", "tracks": [
        {"property": "scale", "keys": [{"time": 0, "value": 0.8, "ease": "OutBack"}, {"time": 0.25, "value": 1}]},
        {"path": "Card", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]}]},
      {"name": "out", "tracks": [
        {"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.2, "value": 0.8, "ease": "InQuad"}]}]}
    ]}},
    {"kind": "ClipAnimation", "fields": {"animationType": "EnterAnimation", "clip": "in"}},
    {"kind": "ClipAnimation", "fields": {"animationType": "ExitAnimation", "clip": "out"}}
  ],
  "children": [{
    "name": "Card", "rect": true, "layer": "UI", "transform": {"sizeDelta": {800, 600}},
    "components": [{"kind": "CanvasGroup"}, {"kind": "Image", "fields": {"color": "#FFFFFF"}}],
    "children": [{
      "name": "Hint", "rect": true, "layer": "UI", "transform": {"sizeDelta": {120, 120}},
      "components": [{"kind": "Image", "fields": {"color": "#E07A3C"}},
        {"kind": "Animation", "fields": {"clips": [{"name": "pulse", "wrap": "Loop", "tracks": [
          {"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 1.2}, {"time": 1, "value": 1}]}]}]}}]
    }]
  }]
})";

// The ClipAnimation asks for "fade" while the Animation beside it holds just "in", so the lookup
// fails although the component is there.
const char* kBroken = R"({
  "name": "Broken", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Animation", "fields": {"clips": [{"name": "in", "tracks": []}]}},
                 {"kind": "ClipAnimation", "fields": {"animationType": "EnterAnimation", "clip": "fade"}}]
})";

// Enter, exit and activation clips on one animation.
const char* kWaking = R"({
  "name": "Waking", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [
    {"kind": "Animation", "fields": {"playAutomatically": false, "clips": [
      {"name": "in", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 0.8}, {"time": 0.5, "value": 1}]}]},
      {"name": "out", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.2, "value": 0.8}]}]},
      {"name": "wake", "tracks": [{"property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.3, "value": 1.1}]}]}
    ]}},
    {"kind": "ClipAnimation", "fields": {"animationType": "EnterAnimation", "clip": "in"}},
    {"kind": "ClipAnimation", "fields": {"animationType": "ExitAnimation", "clip": "out"}},
    {"kind": "ClipAnimation", "fields": {"animationType": "ActivationAnimation", "clip": "wake"}}
  ]
})";

// A pop-up card with a full-screen confetti burst over it.
const char* kConfetti = R"({
  "name": "Confetti", "rect": true, "layer": "UI",
  "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
  "components": [{"kind": "Image", "fields": {"color": {0.1, 0.1, 0.15, 0.5}}}],
  "children": [
    {"name": "Card", "rect": true, "layer": "UI", "transform": {"sizeDelta": {760, 860}},
     "components": [{"kind": "Image", "fields": {"color": "#FFFFFF"}}],
     "children": [{"name": "Title", "rect": true, "layer": "UI", "transform": {"anchoredPosition": {0, 280}, "sizeDelta": {700, 120}},
       "components": [{"kind": "Text", "fields": {"text": "Well done!", "fontSize": 72, "color": "#3A3A3A", "alignment": "MiddleCenter", "raycastTarget": false}}]}]},
    {"name": "ConfettiFullscreen", "rect": true, "layer": "UI", "active": false,
     "transform": {"anchorMin": {0, 0}, "anchorMax": {1, 1}, "sizeDelta": {0, 0}},
     "components": [{"kind": "UIParticleSystem", "fields": {
       "burstCount": 140, "rate": 80, "duration": 1.5, "lifetime": {2.5, 3.5}, "speed": {150, 900},
       "direction": 270, "spread": 20, "size": {26, 44}, "aspect": 0.55, "gravity": 600, "drag": 0.5,
       "shape": "TopEdge", "seed": 7,
       "colors": ["#E07A3C", "#3C9BE0", "#F2C14E", "#5BBF7A", "#D9587E"]}}]}
  ]
})";

class WindowAnimationTest : public WindowTest {
 protected:
  // Each path must match a file written by ExtraContent: "Assets/Res/Test/Animated.prefab" is res
  // / "Test" / "Animated.prefab", because res already points at Assets/Res.
  void RegisterTypes(fw::TypeList& types) override {
    types.Add<AnimatedWindow>(fw::UIAttribute("Assets/Res/Test/Animated.prefab", false, false, true))
        .Add<BrokenWindow>(fw::UIAttribute("Assets/Res/Test/Broken.prefab", false, false, true))
        .Add<WakingWindow>(fw::UIAttribute("Assets/Res/Test/Waking.prefab", false, false, true))
        .Add<ConfettiWindow>(fw::UIAttribute("Assets/Res/Test/Confetti.prefab", false, false, true));
  }
  void ExtraContent(const fs::path& res) override {
    WriteFile(res / "Test" / "Animated.prefab", kAnimated);
    WriteFile(res / "Test" / "Broken.prefab", kBroken);
    WriteFile(res / "Test" / "Waking.prefab", kWaking);
    WriteFile(res / "Test" / "Confetti.prefab", kConfetti);
  }
  template <typename T>
  std::shared_ptr<T> Open() {
    // Creation is asynchronous; Await runs frames until it finishes and gives nullptr on failure,
    // hence the ASSERT_TRUE after most calls.
    return Await<T>(ui->CreateWindow<T>(nullptr));
  }
  // Advances simulated time by n/60 s, so 6 frames are 0.1 s and 60 are one second.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

TEST_F(WindowAnimationTest, EnterAndExitClipsCarryTheWindowThroughTheirStates) {
  auto window = Open<AnimatedWindow>();
  ASSERT_TRUE(window);
  std::vector<fw::WindowState> states;
  // Records every state, including the activation ones, which are filtered out before the
  // comparison further down.
  window->StateChanged().AddListener([&](fw::Window*, const fw::WindowStateEventArgs& e) { states.push_back(e.State()); });
  host::Node* node = window->GameObject();
  auto* card = node->Find("Card")->GetComponent<host::CanvasGroup>();

  auto shown = window->Show(false);
  EXPECT_FALSE(shown->IsDone()) << "the enter clip is playing";
  // Checked before any frame has run: Show must apply the first keys at once, or the window would
  // be drawn at full size for a frame.
  EXPECT_FLOAT_EQ(node->transform()->localScale().x, 0.8f);
  EXPECT_FLOAT_EQ(card->alpha, 0.0f);
  Frames(6);  // 0.1 s: the out-back curve is past half-way already
  // A linear curve would only reach 0.8 + 0.2 * 0.4 = 0.88 by now, so passing 0.9 also proves that
  // the easing is applied.
  EXPECT_GT(node->transform()->localScale().x, 0.9f);
  // Alpha has no easing: 0.1 s of 0.25 s gives about 0.4, and the bounds leave room for a frame
  // either way.
  EXPECT_GT(card->alpha, 0.3f);
  EXPECT_LT(card->alpha, 0.5f);
  // 30 frames are 0.5 s, twice the clip's length, so a clip that never reports its end fails here
  // instead of hanging.
  ASSERT_TRUE(FramesUntil([&] { return shown->IsDone(); }, 30));
  EXPECT_FLOAT_EQ(node->transform()->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(card->alpha, 1.0f);
  EXPECT_TRUE(window->Activated());

  auto* hint = node->Find("Card/Hint")->GetComponent<host::Animation>();
  EXPECT_EQ(hint->clipName(), "pulse") << "what the guide logs";
  EXPECT_TRUE(hint->IsPlaying("pulse")) << "a hint plays by itself";
  // The pulse is above 1 everywhere except at the ends of its one-second loop, so a larger scale
  // shows that it has really advanced.
  EXPECT_GT(hint->node()->transform()->localScale().x, 1.0f);

  auto hidden = window->Hide(false);
  EXPECT_FALSE(hidden->IsDone());
  EXPECT_TRUE(window->Visibility()) << "visible while the exit clip plays";
  ASSERT_TRUE(FramesUntil([&] { return hidden->IsDone(); }, 30));
  EXPECT_FALSE(window->Visibility());
  // The last key of the exit clip stays applied; hiding does not put the scale back to 1.
  EXPECT_FLOAT_EQ(node->transform()->localScale().x, 0.8f);
  using S = fw::WindowState;
  // The order is the contract: VISIBLE comes before the enter clip begins, and INVISIBLE only
  // after the exit clip has ended.
  const std::vector<S> enterExit{S::VISIBLE, S::ENTER_ANIMATION_BEGIN, S::ENTER_ANIMATION_END, S::EXIT_ANIMATION_BEGIN,
                                 S::EXIT_ANIMATION_END, S::INVISIBLE};
  std::vector<S> seen;
  for (S s : states) {
    if (std::find(enterExit.begin(), enterExit.end(), s) != enterExit.end()) seen.push_back(s);
  }
  EXPECT_EQ(seen, enterExit);

  // Shown again straight away: the clip starts over.
  auto again = window->Show(false);
  EXPECT_FLOAT_EQ(node->transform()->localScale().x, 0.8f);
  EXPECT_TRUE(FramesUntil([&] { return again->IsDone(); }, 30));
}

TEST_F(WindowAnimationTest, HidingDuringTheEnterClipLeavesNoAnimationWaiting) {
  auto window = Open<WakingWindow>();
  ASSERT_TRUE(window);
  auto shown = window->Show(false);
  // 0.05 s into an enter clip of 0.5 s, so Hide arrives well before its end.
  Frames(3);
  ASSERT_FALSE(shown->IsDone()) << "the enter clip is playing";
  auto hidden = window->Hide(false);
  // The interrupted Show must complete as well as the Hide; code awaiting the first would
  // otherwise never go on.
  ASSERT_TRUE(FramesUntil([&] { return shown->IsDone() && hidden->IsDone(); }, 60));
  EXPECT_FALSE(window->Visibility());
  // The enter, exit and activation ClipAnimations share one Animation component, so one of them
  // could be left waiting for a clip that another has replaced.
  for (auto* clip : window->GameObject()->GetComponents<fw::ClipAnimation>()) {
    EXPECT_FALSE(clip->IsPlaying()) << clip->clip << " still waits for its clip";
  }
  auto again = window->Show(false);
  // Even run one after the other, the enter clip (0.5 s) and the activation clip (0.3 s) need
  // about 48 frames, which fits in the 60 allowed.
  EXPECT_TRUE(FramesUntil([&] { return again->IsDone(); }, 60)) << "the window can be shown again";
}

TEST_F(WindowAnimationTest, AMissingClipEndsAtOnceAndSaysWhich) {
  auto window = Open<BrokenWindow>();
  ASSERT_TRUE(window);
  auto shown = window->Show(false);
  // Done without a single frame, and the window still becomes active below: a bad template costs
  // the animation, not the window.
  EXPECT_TRUE(shown->IsDone()) << "a window never waits on a clip that is not there";
  // The message carries the node's name, which is the window type's here and not the template's
  // "Broken".
  EXPECT_TRUE(logs.Error("ClipAnimation on \"BrokenWindow\": no animation clip \"fade\""));
  EXPECT_TRUE(window->Activated());
}

TEST_F(WindowAnimationTest, ConfettiDrawsOverThePopUpAndRestartsWhenShownAgain) {
  auto behind = Open<AnimatedWindow>();
  behind->Show(true);
  auto pop = Open<ConfettiWindow>();
  ASSERT_TRUE(pop);
  pop->Show(false);
  host::Node* confettiNode = pop->GameObject()->Find("ConfettiFullscreen");
  auto* confetti = confettiNode->GetComponent<host::UIParticleSystem>();
  ASSERT_NE(confetti, nullptr);
  // The template does not set raycastTarget for the particles, so this checks the component's own
  // default.
  EXPECT_FALSE(confetti->raycastTarget) << "the effect lets taps through";
  // The node is inactive in the template, so nothing is emitted until this call.
  confettiNode->SetActive(true);  // as the reward window does once the bar is full
  Frame();
  // At least rather than exactly 140, because the steady rate of 80 per second may add a piece or
  // two in the same frame.
  EXPECT_GE(confetti->particleCount(), 140) << "the burst comes in the first frame shown";
  const float top = confettiNode->rectTransform()->rect().yMax();
  // The fastest piece covers 900 / 60 = 15 units in one frame, so a margin of 20 accepts that
  // movement but not a start further down.
  for (const auto& piece : confetti->particles()) ASSERT_GT(piece.position.y, top - 20) << "pieces start along the top edge";
  // One second lets the pieces fall across the card, and with a shortest lifetime of 2.5 s none
  // has expired yet.
  Frames(60);
  Screenshot("window_confetti.png");

  // Pieces over the white card keep their own colours: the effect is drawn after the card.
  const host::Color32 palette[] = {{0xE0, 0x7A, 0x3C, 255}, {0x3C, 0x9B, 0xE0, 255}, {0xF2, 0xC1, 0x4E, 255},
                                   {0x5B, 0xBF, 0x7A, 255}, {0xD9, 0x58, 0x7E, 255}};
  auto shot = render->Screenshot();
  host::Vector3 c[4];
  pop->GameObject()->Find("Card")->rectTransform()->GetWorldCorners(c);
  int onCard = 0;
  // Corners 0 and 2 are the bottom-left and top-right, used directly as pixel coordinates with y
  // going up. The inset of 2 pixels keeps the card's blended edges out of the count.
  for (int y = static_cast<int>(c[0].y) + 2; y < static_cast<int>(c[2].y) - 2; ++y) {
    for (int x = static_cast<int>(c[0].x) + 2; x < static_cast<int>(c[2].x) - 2; ++x) {
      const host::Color32 p = shot->GetPixel32(x, y);
      for (const auto& want : palette) {
        // The summed channel difference allows for rounding, and the break counts a pixel once at
        // most. The card's white and the title's grey are far outside this tolerance.
        if (std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < 12) {
          ++onCard;
          break;
        }
      }
    }
  }
  EXPECT_GT(onCard, 500) << "confetti pieces cover parts of the card";

  confettiNode->SetActive(false);
  // Deactivating drops the live pieces immediately, without waiting for a frame, so the count
  // after the restart comes from the new burst.
  EXPECT_EQ(confetti->particleCount(), 0);
  confettiNode->SetActive(true);
  Frame();
  EXPECT_GE(confetti->particleCount(), 140) << "shown again, it bursts again";
  // 50 steps of 0.1 s make 5 s, which equals the 1.5 s of emission plus the longest lifetime of
  // 3.5 s; the frame already run takes it just beyond.
  for (int i = 0; i < 50; ++i) confetti->Simulate(0.1f);  // past the emission and every lifetime
  EXPECT_EQ(confetti->particleCount(), 0) << "a burst that does not loop ends";
  EXPECT_FALSE(confetti->isPlaying());
}

}  // namespace
}  // namespace ui_test
