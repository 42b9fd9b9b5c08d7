/*
 * Checks the helper functions that adjust UI elements: tints, alpha, fill, interactability and
 * event listeners. Each test gets a fresh node from the fixture, adds the component it needs,
 * calls a helper and reads the state back from the component. Most helpers return the element they
 * were given, even if it is null or destroyed, so calls can be chained. The main distinction is
 * between an element's own colour, which persists, and its render tint, which the colour helpers
 * replace.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "framework/util/UiExtension.h"
#include "platform/core/Application.h"
#include "platform/core/Node.h"

namespace {

using fw::GraphicExtension;
using fw::ImageExtension;
using fw::SelectableExtension;
using fw::TextExtension;
using fw::ToggleExtension;
using fw::UiEventExtension;
using host::Color;

class UiExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application state is reset before and after each test, so nothing created by one test
    // reaches the next.
    host::Application::Reset();
    node_ = host::Node::CreateUI("element");
  }
  void TearDown() override { host::Application::Reset(); }

  std::shared_ptr<host::Node> node_;
};

TEST_F(UiExtensionTest, ImageTintsChangeTheRenderTintAndKeepTheOwnColour) {
  auto* image = node_->AddComponent<host::Image>();
  // All four channels differ, so a mix-up of channels, or of tint and own colour, shows in the
  // comparisons below.
  const Color own(0.2f, 0.4f, 0.6f, 0.8f);
  image->SetColor(own);

  EXPECT_EQ(ImageExtension::ChangeColor(image, Color(1, 0, 0, 0.5f)), image);
  EXPECT_EQ(image->tint(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(image->color(), own);

  ImageExtension::ColorHide(image);
  // The hidden tint is built from the own colour and not from the current tint, so the red set
  // above is gone and only alpha is 0.
  EXPECT_EQ(image->tint(), Color(own.r, own.g, own.b, 0));
  ImageExtension::ColorShow(image);
  // Showing sets alpha to a full 1 and does not restore the own colour's 0.8.
  EXPECT_EQ(image->tint(), Color(own.r, own.g, own.b, 1));
  EXPECT_EQ(image->color(), own);

  EXPECT_EQ(ImageExtension::FillAmount(image, 0.25f), image);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
}

TEST_F(UiExtensionTest, TextTintAndGraphicAlpha) {
  auto* text = node_->AddComponent<host::Text>();
  const Color own = text->color();
  EXPECT_EQ(TextExtension::ChangeColor(text, Color(0, 1, 0, 1)), text);
  EXPECT_EQ(text->tint(), Color(0, 1, 0, 1));
  EXPECT_EQ(text->color(), own);

  // Alpha goes to the graphic's own colour, not the tint; r, g, b stay.
  EXPECT_EQ(GraphicExtension::ColorAlpha(text, 0.3f), text);
  EXPECT_EQ(text->color(), Color(own.r, own.g, own.b, 0.3f));
  // The green tint set earlier is untouched, which shows that ColorAlpha and ChangeColor write to
  // separate state.
  EXPECT_EQ(text->tint(), Color(0, 1, 0, 1));

  auto rich = host::Node::CreateUI("rich");
  auto* richText = rich->AddComponent<host::RichText>();
  // RichText is a separate component type, and the same helper has to accept it.
  TextExtension::ChangeColor(richText, Color(0, 0, 1, 1));
  EXPECT_EQ(richText->tint(), Color(0, 0, 1, 1));
}

TEST_F(UiExtensionTest, AbsentElementsAreLeftAloneAndReturned) {
  auto* image = node_->AddComponent<host::Image>();
  host::Destroy(image);  // answers "destroyed" until the frame ends
  // The pointer is still not null here, so a plain null check would let the helpers through. They
  // have to ask whether the element is alive.
  ASSERT_FALSE(host::IsAlive(image));
  EXPECT_EQ(ImageExtension::FillAmount(image, 0.0f), image);
  EXPECT_EQ(ImageExtension::ChangeColor(image, Color(1, 0, 0, 1)), image);
  EXPECT_EQ(ImageExtension::ColorHide(image), image);
  EXPECT_EQ(ImageExtension::ColorShow(image), image);
  EXPECT_EQ(GraphicExtension::ColorAlpha(image, 0.0f), image);
  EXPECT_EQ(ImageExtension::FillAmount(nullptr, 0.0f), nullptr);
  // A bare nullptr carries no element type, so the cast tells the helper which one is meant.
  EXPECT_EQ(TextExtension::ChangeColor(static_cast<host::Text*>(nullptr), Color()), nullptr);
  EXPECT_EQ(SelectableExtension::DisableInteract(static_cast<host::Button*>(nullptr)), nullptr);
  // There is no result to compare; the call passes if registering on a null toggle returns without
  // a crash.
  ToggleExtension::RegOnValueChangedEvent(nullptr, [](bool) {});
}

TEST_F(UiExtensionTest, SelectableInteractAndTransitions) {
  auto* button = node_->AddComponent<host::Button>();
  ASSERT_TRUE(button->interactable());
  EXPECT_EQ(SelectableExtension::DisableInteract(button), button);
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(SelectableExtension::EnableInteract(button), button);
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(SelectableExtension::CancalAllTransitions(button), button);
  // Turning transitions off is separate from interactability, which was switched back on just
  // before.
  EXPECT_EQ(button->transition, host::Selectable::Transition::None);
}

TEST_F(UiExtensionTest, ToggleListenerHearsEveryChange) {
  auto* toggle = node_->AddComponent<host::Toggle>();
  std::vector<bool> heard;
  ToggleExtension::RegOnValueChangedEvent(toggle, [&](bool on) { heard.push_back(on); });
  // Each call changes the state, first to on and then to off, so the listener is expected to hear
  // exactly two values in that order.
  toggle->SetIsOn(true);
  toggle->SetIsOn(false);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UiExtensionTest, AddOnlyOneListenerReplacesEveryEarlierListener) {
  auto* button = node_->AddComponent<host::Button>();
  std::vector<int> calls;
  (void)button->onClick().AddListener([&] { calls.push_back(1); });
  (void)button->onClick().AddListener([&] { calls.push_back(2); });
  UiEventExtension::AddOnlyOneListener(button->onClick(), [&] { calls.push_back(3); });
  // The second call also removes the listener the first one added, so of the four registered
  // actions only the last runs.
  UiEventExtension::AddOnlyOneListener(button->onClick(), [&] { calls.push_back(4); });
  button->onClick().Invoke();
  EXPECT_EQ(calls, (std::vector<int>{4}));
  EXPECT_EQ(button->onClick().ListenerCount(), 1);

  // An empty action leaves the event with no listener at all.
  UiEventExtension::AddOnlyOneListener(button->onClick(), {});
  EXPECT_EQ(button->onClick().ListenerCount(), 0);
  button->onClick().Invoke();
  // The count is still 1 from the first Invoke, so this second Invoke reached no listener.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UiExtensionTest, DemonstrationsRun) {
  // Only completion without an exception is checked; what the examples do to their elements is
  // not.
  EXPECT_NO_THROW(ImageExtension::Example());
  EXPECT_NO_THROW(GraphicExtension::Example());
}

}  // namespace
