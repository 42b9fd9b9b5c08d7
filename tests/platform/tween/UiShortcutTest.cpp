/*
 * Runs the UI tween shortcuts on a canvas group, an image and a text in one node tree, and
 * compares their values halfway and at the end. The tests start the tweens first and then step
 * them with Frames. The second test destroys the node under a running tween and passes a null
 * image.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/tween/UiShortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/tween/TweenFixture.h"

namespace host {
namespace {

using testing_tween::TweenTest;

class UiShortcutTest : public TweenTest {};

TEST_F(UiShortcutTest, FadesColoursAndFillsReachTheirTargets) {
  auto node = Node::CreateUI("ui");
  auto* group = node->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  auto* image = Node::Create("image", node.get(), true)->AddComponent<Image>();
  auto* text = Node::Create("text", node.get(), true)->AddComponent<Text>();
  image->SetFillAmount(0.9f);
  text->SetColor(Color::white());

  DOFade(group, 1.0f, 1.0f).SetEase(Ease::Linear);
  DOFade(image, 0.5f, 1.0f).SetEase(Ease::Linear);
  DOColor(text, Color(1, 0, 0, 1), 1.0f).SetEase(Ease::Linear);
  // OutBack runs past its end value before it settles, so a fill going from 0.9 to 1.0 would
  // briefly exceed 1. This keeps the largest fill seen over the updates.
  float highest = 0.0f;
  DOFillAmount(image, 1.0f, 1.0f).SetEase(Ease::OutBack).OnUpdate([&] {
    highest = std::max(highest, image->fillAmount());
  });
  // Four frames are half of the one-second tweens: the image's alpha has gone from 1 to 0.75 on
  // its way to 0.5.
  Frames(4);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FLOAT_EQ(image->color().a, 0.75f);
  EXPECT_FLOAT_EQ(text->color().g, 0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(image->color().a, 0.5f);
  EXPECT_EQ(text->color(), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(highest, 1.0f);  // the overshoot is clamped
}

TEST_F(UiShortcutTest, AUiTweenStopsWithItsComponentAndRefusesNone) {
  auto node = Node::CreateUI("ui");
  auto* group = node->AddComponent<CanvasGroup>();
  Tween t = DOFade(group, 0.0f, 1.0f);
  Frames(1);
  Destroy(node.get());
  Frames(2);
  EXPECT_FALSE(t.IsActive());
  try {
    DOFillAmount(nullptr, 1.0f, 1.0f);
    // Reached only if the call above throws nothing.
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "DOFillAmount: the image is null");
  }
}

}  // namespace
}  // namespace host
