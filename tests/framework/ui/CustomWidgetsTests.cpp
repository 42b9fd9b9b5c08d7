// The customised widgets, the pointer listener and the mesh flip on plain host nodes.

#include "framework/ui/CustomWidgets.h"

#include <gtest/gtest.h>

#include "framework/ui/BindTool.h"
#include "framework/ui/ComponentWrappers.h"
#include "framework/ui/EventTriggerListener.h"
#include "framework/ui/UIKinds.h"
#include "platform/core/Template.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "tests/common/CanvasFixture.h"

namespace {

// Each test gets a fresh canvas from the base fixture plus a raycaster, so pointer input fed into
// the toolkit can find the widgets built on it. CanvasFixture::SetUp must run first because it
// makes the canvas used here.
class WidgetTest : public testing_support::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    canvas->AddComponent<host::GraphicRaycaster>();
  }
  // The node is parented to the canvas, which keeps it alive once the local handle is gone;
  // callers hold a raw pointer that is good only while the node stays in that tree. The image
  // gives the pointer something to hit.
  host::Node* Widget(const char* name) {
    auto n = host::Node::Create(name, canvas.get(), true);
    n->rectTransform()->SetSizeDelta({200, 100});
    n->AddComponent<host::Image>();
    return n.get();
  }
  static void Frame(float dt = 0.05f) { host::Application::RunFrame(dt); }
  // Fed input is handled by the frame that follows, so the move and the press need the Frame call
  // to take effect. That frame also moves time on by 0.05 s, which counts towards holds and tap
  // gaps.
  static void Down() {
    host::Input::FeedPointerMove({200, 300});
    host::Input::FeedPointerButton(0, true, {200, 300});
    Frame();
  }
  static void Up() {
    host::Input::FeedPointerButton(0, false, {200, 300});
    Frame();
  }
};

// One counter for each button event, so a test can also check the events that must not have fired.
struct Counts {
  int down = 0, up = 0, single = 0, dbl = 0, longClick = 0, longPress = 0;
};

// The listeners keep a reference to the counts and are not removed again, so the Counts object has
// to live as long as the button can still raise events.
void Watch(fw::CustomButton& b, Counts& c) {
  b.OnDown().AddListener([&c] { ++c.down; });
  b.OnUp().AddListener([&c] { ++c.up; });
  b.OnSingleClick().AddListener([&c] { ++c.single; });
  b.OnDoubleClick().AddListener([&c] { ++c.dbl; });
  b.OnLongClick().AddListener([&c] { ++c.longClick; });
  b.OnLongPress().AddListener([&c] { ++c.longPress; });
}

// The gestures are told apart by time alone: the pointer stays at one place, and the frames run
// between Down and Up decide whether a press is a tap, a second tap or a hold.
TEST_F(WidgetTest, ButtonGesturesTapDoubleTapAndHold) {
  auto* b = Widget("Button")->AddComponent<fw::CustomButton>();
  Counts c;
  Watch(*b, c);
  int sounds = 0;
  // The sound hook is static and shared by all buttons, and this lambda refers to a local
  // variable. It therefore has to be cleared at the end of the test, or a later click would write
  // to a dead variable.
  fw::CustomButton::ClickSoundAction() = [&] { ++sounds; };
  Frame(1.0f);  // away from time zero
  Down();
  Up();
  EXPECT_EQ(c.down, 1);
  EXPECT_EQ(c.up, 1);
  EXPECT_EQ(c.single, 1);
  EXPECT_EQ(sounds, 2) << "the toolkit click and the single click";
  // This frame takes 0.1 s and the frames inside Down and Up take 0.05 s each, so the second
  // release comes 0.2 s after the first and lies within the 0.3 s window.
  Frame(0.1f);
  Down();
  Up();
  EXPECT_EQ(c.dbl, 1) << "a second tap within 0.3 s";
  EXPECT_EQ(c.single, 1) << "and no second single click";
  Frame(1.0f);
  Down();
  // Forty frames of 0.05 s make 2 s. The repeat after 1.9 s would be due at about 2.2 s, and even
  // with the frames of Down and Up the hold ends by 2.1 s, so the count of four has some slack.
  for (int i = 0; i < 40; ++i) Frame(0.05f);  // held for 2 s
  Up();
  EXPECT_EQ(c.longPress, 4) << "about 1.0, 1.3, 1.6 and 1.9 s";
  EXPECT_EQ(c.longClick, 1);
  fw::CustomButton::ClickSoundAction() = nullptr;
}

// Both halves leave a press open, take the button out of use and then run 2 s of frames. That is
// time enough for four long presses, as the gesture test shows, so a press that was still
// remembered would be noticed.
TEST_F(WidgetTest, ButtonForgetsItsPressWhenDisabledOrHidden) {
  host::Node* node = Widget("Button");
  auto* b = node->AddComponent<fw::CustomButton>();
  Counts c;
  Watch(*b, c);
  Frame(1.0f);
  Down();
  node->SetActive(false);
  EXPECT_FALSE(b->IsPointDown());
  // The node has to be active again before the wait; otherwise the missing long presses would only
  // show that a hidden button gets no updates.
  node->SetActive(true);
  for (int i = 0; i < 40; ++i) Frame(0.05f);
  EXPECT_EQ(c.longPress, 0) << "a hidden button's press is over";

  Down();
  b->SetInteractable(false);
  for (int i = 0; i < 40; ++i) Frame(0.05f);
  EXPECT_EQ(c.longPress, 0) << "a disabled button's press is over";
  Up();
  // The count covers the whole test: the first press was ended by hiding the node, without an up
  // event, and the only release comes while the button is not interactable.
  EXPECT_EQ(c.up, 0) << "a non-interactable button fires none of its events";
}

TEST_F(WidgetTest, ButtonLabelAndBindHooks) {
  host::Node* node = Widget("Button");
  // The label is a child of the button's node, and SetText and Text reach the text component
  // there; the button holds no separate copy that this test could read instead.
  auto label = host::Node::Create("Label", node, true);
  auto* text = label->AddComponent<host::Text>();
  auto* b = node->AddComponent<fw::CustomButton>();
  b->SetText("Replay");
  EXPECT_EQ(text->text(), "Replay");
  EXPECT_EQ(b->Text(), "Replay");
  // The type_identity argument carries no data, only the type that selects the overload. For bool
  // the returned callback switches the node's active state, so binding a flag to a button shows or
  // hides it.
  b->GetFieldChangeCb(std::type_identity<bool>{})(false);
  EXPECT_FALSE(node->activeSelf());
  // A binding that asks for an event without arguments gets the single click itself, compared by
  // address, and not one of the button's other events.
  EXPECT_EQ(b->GetComponentEvent(std::type_identity<fw::EventRef<>>{}).Get(), &b->OnSingleClick());
}

TEST_F(WidgetTest, TextSettersWriteInvariantText) {
  auto* t = Widget("Text")->AddComponent<fw::CustomText>();
  t->GetFieldChangeCb(std::type_identity<bool>{})(true);
  EXPECT_EQ(t->text(), "True");
  t->GetFieldChangeCb(std::type_identity<double>{})(2.5);
  EXPECT_EQ(t->text(), "2.5");
  // The number does not fit into 32 bits, so a setter that narrowed it on the way to the text
  // would be caught.
  t->GetFieldChangeCb(std::type_identity<std::int64_t>{})(-12345678901LL);
  EXPECT_EQ(t->text(), "-12345678901");
  auto* s = Widget("Slider")->AddComponent<fw::CustomSlider>();
  // The maximum is raised first so that 3 lies inside the slider's range and is not subject to
  // clamping.
  s->SetMaxValue(10);
  s->GetFieldChangeCb(std::type_identity<int>{})(3);
  EXPECT_FLOAT_EQ(s->value(), 3.0f);
}

// Materials are compared by pointer: equal settings must lead to the same object and different
// ones to separate objects. A setting left out of that comparison would let one text change the
// look of another.
TEST_F(WidgetTest, RichTextsShareAMaterialOnlyWithEqualSettings) {
  auto make = [&](auto setup) {
    auto n = host::Node::Create("Rich", canvas.get(), true);
    auto* r = n->AddComponent<fw::CustomRichText>();
    setup(*r);
    r->Awake();  // as the template build does after the fields are set
    return r->fontMaterial();
  };
  auto plain = [](fw::CustomRichText&) {};
  auto shadowed = [](fw::CustomRichText& r) { r.shadow = true; };
  // The two offset cases use the same numbers in swapped places, 0.5 and 0.2. A key that merely
  // added or mixed them without regard to order would treat both as equal.
  auto offsetA = [](fw::CustomRichText& r) { r.shadow = true, r.offsetX = 0.5f, r.offsetY = 0.2f; };
  auto offsetB = [](fw::CustomRichText& r) { r.shadow = true, r.offsetX = 0.2f, r.offsetY = 0.5f; };
  auto widthOnly = [](fw::CustomRichText& r) { r.customOutLineWidth = 2.0f; };  // alpha 0
  EXPECT_EQ(make(plain), make(plain));
  EXPECT_NE(make(plain), make(shadowed));
  EXPECT_NE(make(offsetA), make(offsetB)) << "swapped shadow offsets are different settings";
  EXPECT_NE(make(plain), make(widthOnly)) << "an outline width without alpha still differs";
  auto outlined = host::Node::Create("Outlined", canvas.get(), true)->AddComponent<fw::CustomRichText>();
  outlined->customOutLineColor = {255, 0, 0, 0};
  outlined->customOutLineWidth = 3;
  outlined->Awake();
  EXPECT_FLOAT_EQ(outlined->outlineWidth(), 3.0f);
}

// The rectangle is 200 by 100 around the origin, so mirroring x gives 2 * 0 - (-100) = 100 and
// mirroring y gives 2 * 0 - (-50) = 50. One corner is enough to tell all four modes apart.
TEST_F(WidgetTest, ImageFlipMirrorsAroundTheRectCentre) {
  host::Node* node = Widget("Flip");
  auto* flip = node->AddComponent<fw::ImageFlip>();
  struct Case {
    fw::FlipType type;
    host::Vector3 expected;
  } cases[] = {{fw::FlipType::Nothing, {-100, -50, 0}},
               {fw::FlipType::Horizontally, {100, -50, 0}},
               {fw::FlipType::Vertically, {-100, 50, 0}},
               {fw::FlipType::Both, {100, 50, 0}}};
  for (const auto& c : cases) {
    // ModifyMesh changes the vertices in place, so each case needs a new helper; a reused one
    // would carry the previous flip along.
    host::VertexHelper vh;
    vh.AddVert({-100, -50, 0}, {255, 255, 255, 255}, {});
    flip->SetFlipType(c.type);
    flip->ModifyMesh(vh);
    EXPECT_EQ(vh.vertices()[0].position, c.expected) << "flip " << static_cast<int>(c.type);
  }
}

// Get works as find-or-add: the second call returns the first listener, and the node ends up with
// one component. Subscribers added through different Get calls therefore share the same events.
TEST_F(WidgetTest, EventTriggerListenerRelaysInOrder) {
  host::Node* node = Widget("Target");
  auto* l = fw::EventTriggerListener::Get(*node);
  EXPECT_EQ(fw::EventTriggerListener::Get(*node), l);
  EXPECT_EQ(node->GetComponents<fw::EventTriggerListener>().size(), 1u);
  std::vector<std::string> calls;
  l->onDown.AddListener([&] { calls.push_back("down1"); });
  // The returned token names this one subscription. Lambdas cannot be compared, so the token is
  // what allows its removal later while the first subscriber stays.
  auto second = l->onDown.AddListener([&] { calls.push_back("down2"); });
  l->onUp.AddListener([&] { calls.push_back("up"); });
  Frame();
  Down();
  Up();
  EXPECT_EQ(calls, (std::vector<std::string>{"down1", "down2", "up"})) << "a click without subscribers does nothing";
  l->onDown.RemoveListener(second);
  calls.clear();
  Down();
  EXPECT_EQ(calls, std::vector<std::string>{"down1"});
}

// The template names its components by string, so the kinds have to be registered before it is
// instantiated. Another test registers them too, which means the call must bear being repeated in
// one process.
TEST_F(WidgetTest, TemplatesCarryTheFrameworkKindsWithTheirToolkitFields) {
  fw::RegisterUIKinds();
  host::NodeTemplate t;
  t.name = "Button";
  t.rect = true;
  t.components = {{"Image", host::FieldValue::MakeObject({})},
                  {"CustomButton", host::FieldValue::MakeObject({{"interactable", false}, {"longClickTime", 2.0f}})}};
  host::TemplateContext ctx("test");
  auto node = host::InstantiateTemplate(t, canvas.get(), ctx);
  auto* b = node->GetComponent<fw::CustomButton>();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->interactable()) << "a toolkit field of the base kind";
  EXPECT_FLOAT_EQ(b->longClickTime, 2.0f);
  host::NodeTemplate bad = t;
  // Index 1 is the CustomButton entry of the copied template. Its fields are replaced as a whole,
  // so the unknown name is the only possible cause of the throw.
  bad.components[1].fields = host::FieldValue::MakeObject({{"colour", 1}});
  EXPECT_THROW(host::InstantiateTemplate(bad, canvas.get(), ctx), host::TemplateError) << "unknown fields are refused";
}

// Both kinds run through the same steps: build from a template, look up by the base type, wrap for
// binding, clone. Only the expected rich or plain branch differs.
TEST_F(WidgetTest, InputFieldKindsTakeTheirToolkitFieldsAndBindThroughTheirBase) {
  fw::RegisterUIKinds();
  struct Case {
    const char* kind;
    bool rich;
  };
  for (const Case& c : {Case{"CustomInputField", false}, Case{"CustomInputFieldRich", true}}) {
    host::NodeTemplate t;
    t.name = "Field";
    t.rect = true;
    t.components = {{c.kind, host::FieldValue::MakeObject({{"text", "abc"}, {"characterLimit", 5}})}};
    host::TemplateContext ctx("test");
    auto node = host::InstantiateTemplate(t, canvas.get(), ctx);
    auto* field = node->GetComponent<host::InputFieldBase>();
    ASSERT_NE(field, nullptr) << c.kind;
    EXPECT_EQ(field->TypeName(), c.kind);
    EXPECT_EQ(field->text(), "abc") << c.kind;
    EXPECT_EQ(field->characterLimit, 5) << c.kind;
    EXPECT_EQ(dynamic_cast<host::RichInputField*>(field) != nullptr, c.rich) << c.kind;
    // The field is passed as a base pointer, so the wrapper has to be chosen by the object's real
    // type. A rich kind must get the rich wrapper although no wrapper is named for the custom kind
    // itself.
    auto wrapper = fw::BindTool::GetDefaultWrapper(nullptr, field, node.get());
    const bool wrappedAsItsBase = c.rich ? dynamic_cast<fw::RichInputFieldWrapper*>(wrapper.get()) != nullptr
                                         : dynamic_cast<fw::InputFieldWrapper*>(wrapper.get()) != nullptr;
    EXPECT_TRUE(wrappedAsItsBase) << c.kind;
    auto clone = host::Instantiate(*node, canvas.get());
    EXPECT_EQ(clone->GetComponent<host::InputFieldBase>()->TypeName(), c.kind) << "a clone keeps the kind";
  }
}

}  // namespace
