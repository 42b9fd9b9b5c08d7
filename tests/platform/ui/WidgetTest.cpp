/*
 * Drives the toolkit's controls through simulated frames. A test builds a small node tree under
 * one canvas, feeds pointer, key or text input, and reads back values, looks and listener calls.
 * Pointer positions are offsets from the screen centre, which is also where the canvas centre
 * lies. The pointer helpers run a frame per step, so a check right after them sees that input
 * handled.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace host::ui_testing {
namespace {

class WidgetTest : public UiTest {
 protected:
  // Eight frames of 1/60 s make about 0.133 s, longer than the 0.1 s fade, so a colour read
  // afterwards is the final one and not a blend.
  static void Settle() {
    for (int i = 0; i < 8; ++i) Frame();
  }
  // Covers 100 x 40 around pos, so a click at pos lands well inside. A caller that needs only the
  // button leaves imageOut null.
  Button* MakeButton(Node* parent, const std::string& name, Vector2 pos, Image** imageOut = nullptr) {
    Node* n = Child(parent, name, {100, 40}, pos);
    auto* img = n->AddComponent<Image>();
    if (imageOut != nullptr) *imageOut = img;
    return n->AddComponent<Button>();
  }
};

TEST_F(WidgetTest, ButtonClicksOnlyWhileInteractableAndShowsItsStateLook) {
  Node* canvas = MakeCanvas();
  Image* img = nullptr;
  Button* b = MakeButton(canvas, "Button", {0, 0}, &img);
  int clicks = 0;
  b->onClick().AddListener([&] { ++clicks; });
  Frame();
  EXPECT_EQ(img->tint(), b->colors.normalColor);
  Press(At(0, 0));
  // The pressed look fades in over the fade duration (0.1 s, six frames).
  Color partway = img->tint();
  // One frame into the fade the tint must lie strictly between the two colours; a jump straight to
  // the pressed colour would fail the second check.
  EXPECT_LT(partway.r, b->colors.normalColor.r);
  EXPECT_GT(partway.r, b->colors.pressedColor.r);
  Settle();
  EXPECT_EQ(img->tint(), b->colors.pressedColor);
  Release(At(0, 0));
  EXPECT_EQ(clicks, 1);

  b->SetInteractable(false);
  Settle();
  EXPECT_EQ(img->tint(), b->colors.disabledColor);
  // This click lands while the button is disabled and must add nothing. The button is enabled
  // again before the group blocks it, so the second click tests the group alone.
  Click(At(0, 0));
  b->SetInteractable(true);
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  Settle();
  Click(At(0, 0));
  EXPECT_EQ(clicks, 1) << "neither a disabled button nor one under a non-interactable group clicks";
  EXPECT_EQ(img->tint(), b->colors.disabledColor);
}

TEST_F(WidgetTest, SpriteSwapShowsThePressedSprite) {
  Node* canvas = MakeCanvas();
  Image* img = nullptr;
  Button* b = MakeButton(canvas, "Button", {0, 0}, &img);
  auto normal = SolidSprite(4, 4, {255, 255, 255, 255});
  auto pressed = SolidSprite(4, 4, {0, 0, 0, 255});
  img->SetSprite(normal);
  b->transition = Selectable::Transition::SpriteSwap;
  b->spriteState.pressedSprite = pressed;
  Frame();
  Press(At(0, 0));
  // No Settle here: unlike the colour fade, the swap has to show within the single frame that
  // Press runs.
  EXPECT_EQ(img->activeSprite(), pressed);
  Release(At(0, 0));
  EXPECT_EQ(img->activeSprite(), normal);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOnAndSetWithoutNotifyRaisesNothing) {
  Node* canvas = MakeCanvas();
  auto* group = canvas->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    // The centres fall at x = -100, 0 and 100 with a width of 60, so the toggles do not overlap
    // and a click at the canvas centre reaches the middle one.
    Node* n = Child(canvas, "T" + std::to_string(i), {60, 60}, {-100.0f + 100.0f * i, 0});
    n->AddComponent<Image>();
    auto* t = n->AddComponent<Toggle>();
    t->SetGroup(group);
    t->onValueChanged().AddListener([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  Frame();
  Click(At(0, 0));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  Click(At(0, 0));
  EXPECT_TRUE(toggles[1]->isOn()) << "the only toggle on cannot switch off without allowSwitchOff";
  // Toggle 0 counts two changes, on by code and off when toggle 1 took over; toggle 1 counts one.
  // The refused second click adds nothing.
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));

  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 0})) << "neither the toggle nor the one it turned off notified";
}

TEST_F(WidgetTest, SliderFollowsThePointerAndMovesFillAndHandle) {
  Node* canvas = MakeCanvas();
  Node* sn = Child(canvas, "Slider", {200, 20});
  Node* area = Child(sn, "Fill Area", {200, 20});
  Node* fill = Child(area, "Fill", {0, 0});
  fill->AddComponent<Image>();
  Node* handleArea = Child(sn, "Handle Area", {200, 20});
  Node* handle = Child(handleArea, "Handle", {10, 20});
  handle->AddComponent<Image>();
  sn->AddComponent<Image>();
  auto* s = sn->AddComponent<Slider>();
  s->fillRect = ComponentRef<RectTransform>(fill->rectTransform());
  s->handleRect = ComponentRef<RectTransform>(handle->rectTransform());
  s->SetMaxValue(10);
  std::vector<float> seen;
  s->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
  Frame();
  // The slider spans x = -100 to 100, so offset 50 is 150 of 200, or 0.75, which of the maximum 10
  // gives 7.5.
  Click(At(50, 0));  // three quarters along
  EXPECT_NEAR(s->value(), 7.5f, 0.01f);
  EXPECT_NEAR(fill->rectTransform()->anchorMax().x, 0.75f, 1e-4f);
  EXPECT_NEAR(handle->rectTransform()->anchorMin().x, 0.75f, 1e-4f);
  s->SetWholeNumbers(true);
  // The three moves pass offsets 0, -50 and -100, ending at the slider's left edge, so the last
  // notified value is 0.
  Drag(At(50, 0), At(-100, 0), 3);
  EXPECT_EQ(s->value(), 0.0f);
  // Whole numbers are still on, so 4.4 becomes 4 on the silent path too.
  s->SetValueWithoutNotify(4.4f);
  EXPECT_EQ(s->value(), 4.0f);
  EXPECT_EQ(seen.back(), 0.0f) << "no notice for the silent set";
}

TEST_F(WidgetTest, InputFieldTypesFiltersAndEndsTheEditOnReturn) {
  Node* canvas = MakeCanvas();
  Node* fn = Child(canvas, "Input", {200, 40});
  fn->AddComponent<Image>();
  auto* label = Child(fn, "Text", {200, 40})->AddComponent<Text>();
  auto* placeholder = Child(fn, "Placeholder", {200, 40})->AddComponent<Text>();
  auto* field = fn->AddComponent<InputField>();
  field->textComponent = ComponentRef<TextGraphic>(label);
  field->placeholder = ComponentRef<Graphic>(placeholder);
  field->contentType = InputFieldBase::ContentType::IntegerNumber;
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->onEndEdit().AddListener([&](std::string s) { ended.push_back(s); });
  Frame();
  EXPECT_TRUE(placeholder->enabled());
  Click(At(0, 0));
  EXPECT_TRUE(field->isFocused());
  // The refused letter does not use up the limit of 4: the digits 1 to 4 are taken and 5, 6 and 7
  // are dropped.
  EventSystem::FeedText("12a34567");
  Frame();
  EXPECT_EQ(field->text(), "1234") << "letters refused, limit kept";
  Input::FeedKey(KeyCode::Backspace, true);
  Frame();
  Input::FeedKey(KeyCode::Backspace, false);
  EXPECT_EQ(field->text(), "123");
  Input::FeedKey(KeyCode::Return, true);
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"123"}));
  EXPECT_EQ(label->text(), "123");
  EXPECT_FALSE(placeholder->enabled());
}

TEST_F(WidgetTest, DropdownOpensItsListAndPicksAnOption) {
  Node* canvas = MakeCanvas();
  Node* dn = Child(canvas, "Dropdown", {160, 40}, {0, 100});
  dn->AddComponent<Image>();
  auto* caption = Child(dn, "Label", {160, 40})->AddComponent<Text>();
  auto* d = dn->AddComponent<Dropdown>();
  d->captionText = ComponentRef<TextGraphic>(caption);
  d->AddOptions({"Red", "Green", "Blue"});
  std::vector<int> picked;
  d->onValueChanged().AddListener([&](int v) { picked.push_back(v); });
  Frame();
  EXPECT_EQ(caption->text(), "Red");
  Click(At(0, 100));
  ASSERT_TRUE(d->IsExpanded());
  Frame();
  // Rows of 40 hang below the dropdown (whose bottom is at +80): the third is centred at -20.
  Click(At(0, -20));
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(caption->text(), "Blue");
  EXPECT_EQ(picked, (std::vector<int>{2}));
  // A click beside an open list closes it without a choice.
  Click(At(0, 100));
  Frame();
  // The dropdown spans x = -80 to 80 and its three rows end at y = -40, so this point misses both,
  // yet at 350, 50 it is still on the screen.
  Click(At(150, -250));
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(picked.size(), 1u);
}

}  // namespace
}  // namespace host::ui_testing
