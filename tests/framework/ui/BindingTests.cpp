#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/ui/BindFactory.h"
#include "framework/ui/ComponentWrappers.h"
#include "framework/ui/UIBindFactory.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/core/HostFixture.h"

namespace {

using fw::BindFactory;
using fw::EventRef;
using fw::FieldSetter;
using fw::ObservableList;
using fw::ObservableProperty;

// A widget that offers its own setter and events, as the customised widgets do.
class FakeWidget : public fw::IFieldChangeCb<std::string>,
                   public fw::IFieldChangeCb<int>,
                   public fw::IComponentEvent<>,
                   public fw::IComponentEvent<int> {
 public:
  FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override {
    return [this](const std::string& v) { shown.push_back(v); };
  }
  FieldSetter<int> GetFieldChangeCb(std::type_identity<int>) override {
    return [this](const int& v) { shown.push_back("int " + std::to_string(v)); };
  }
  EventRef<> GetComponentEvent(std::type_identity<EventRef<>>) override { return EventRef<>::Unowned(&click); }
  EventRef<int> GetComponentEvent(std::type_identity<EventRef<int>>) override {
    return EventRef<int>::Unowned(&changed);
  }

  std::vector<std::string> shown;
  host::UIEvent<> click;
  host::UIEvent<int> changed;
};

// A widget with nothing to offer.
class PlainWidget {
 public:
  virtual ~PlainWidget() = default;
};

std::shared_ptr<BindFactory> NewFactory() {
  auto factory = std::make_shared<BindFactory>();
  factory->Init(nullptr);
  return factory;
}

TEST(BindFactory, OneWayBindShowsAtOnceAndOnEveryChangeUntilReset) {
  FakeWidget widget;
  ObservableProperty<std::string> name("a");
  auto factory = NewFactory();
  factory->Bind(&widget, name, nullptr, fw::ValueWrap<std::string>([](const std::string& v) { return v + "!"; }));
  name.SetValue("b");
  name.SetValue("b");
  factory->Reset();
  name.SetValue("c");
  EXPECT_EQ(widget.shown, (std::vector<std::string>{"a!", "b!"}));
}

TEST(BindFactory, RevertBindWritesEventValuesAndTwoWayStopsAtTheChangeTest) {
  FakeWidget widget;
  ObservableProperty<int> value(1);
  auto factory = NewFactory();
  factory->RevertBind(&widget, value);
  EXPECT_EQ(value.Value(), 1);  // nothing written while binding
  widget.changed.Invoke(5);
  EXPECT_EQ(value.Value(), 5);
  factory->Reset();

  // Two-way: a widget that echoes every shown value back through its event.
  ObservableProperty<int> echoed(0);
  int shows = 0;
  factory->TwoWayBind(&widget, echoed, EventRef<int>{},
                      FieldSetter<int>([&](const int& v) {
                        ++shows;
                        widget.changed.Invoke(v);
                      }));
  EXPECT_EQ(factory->ClearableCount(), 2u);
  widget.changed.Invoke(9);
  EXPECT_EQ(echoed.Value(), 9);
  EXPECT_EQ(shows, 2);  // once at binding, once for 9; the echo changed nothing
}

TEST(BindFactory, PositionalReuseMakesEachBindOnce) {
  FakeWidget widget;
  auto factory = NewFactory();
  for (int pass = 0; pass < 3; ++pass) {
    ObservableProperty<std::string> text("t");
    ObservableProperty<int> level(pass);
    factory->Reset();
    factory->BindCommand(&widget, fw::Command([] {}));
    factory->BindConvert<FakeWidget, int, std::string>(&widget, level, [](const int& v) { return std::to_string(v); });
    for (int i = 0; i < 9; ++i) {
      factory->BindCommand(&widget, fw::Command([] {}));
    }
    factory->BindData<int>(level, [](const int&) {});
    EXPECT_EQ(factory->ClearableCount(), 12u);
  }
  EXPECT_EQ(factory->MadeCount(), 11u);
  factory->Reset();
  EXPECT_EQ(factory->CachedCount(), 11u);  // the BindData handle took no place
  factory->Clear();
  factory->Clear();
  EXPECT_EQ(factory->CachedCount(), 0u);
  EXPECT_EQ(factory->ClearableCount(), 0u);
}

TEST(BindFactory, AChangedBindingSequenceGetsFreshBindsInsteadOfFailing) {
  FakeWidget widget;
  ObservableProperty<std::string> text("x");
  auto factory = NewFactory();
  factory->Bind(&widget, text);
  factory->Reset();
  int clicks = 0;
  factory->BindCommand(&widget, fw::Command([&] { ++clicks; }));
  widget.click.Invoke();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(factory->CachedCount(), 0u);
}

TEST(BindFactory, MissingSetterOrEventFailsWhileBindingAndRecordsNothing) {
  PlainWidget plain;
  ObservableProperty<int> value(3);
  auto factory = NewFactory();
  EXPECT_THROW(factory->Bind(&plain, value), fw::NullReferenceError);
  EXPECT_THROW(factory->RevertBind(&plain, value), fw::NullReferenceError);
  EXPECT_THROW(factory->BindCommand(&plain, fw::Command([] {})), fw::NullReferenceError);
  EXPECT_EQ(factory->ClearableCount(), 0u);
  EXPECT_EQ(value.ListenerCount(), 0u);

  // A converting bind with both directions whose event is missing leaves nothing subscribed.
  class SetterOnly : public fw::IFieldChangeCb<std::string> {
   public:
    FieldSetter<std::string> GetFieldChangeCb(std::type_identity<std::string>) override {
      return [](const std::string&) {};
    }
  } setterOnly;
  EXPECT_THROW((factory->TwoWayBindConvert<SetterOnly, int, std::string>(
                   &setterOnly, value, [](const std::string& s) { return std::stoi(s); },
                   [](const int& v) { return std::to_string(v); })),
               fw::NullReferenceError);
  // The one-way half was recorded; the failing half left nothing behind.
  factory->Reset();
  EXPECT_EQ(value.ListenerCount(), 0u);
}

TEST(BindFactory, TwoValueBindAndBindDataPushEveryCombination) {
  FakeWidget widget;
  ObservableProperty<int> a(1);
  ObservableProperty<int> b(2);
  auto factory = NewFactory();
  std::vector<std::string> shown;
  factory->Bind<FakeWidget, int, int, std::string>(
      &widget, a, b, [](const int& x, const int& y) { return std::to_string(x) + "+" + std::to_string(y); },
      FieldSetter<std::string>([&](const std::string& v) { shown.push_back(v); }));
  a.SetValue(3);
  b.SetValue(4);
  EXPECT_EQ(shown, (std::vector<std::string>{"1+2", "1+2", "1+2", "3+2", "3+4"}));

  std::vector<int> sums;
  factory->BindData<int, int>(a, b, [&](const int& x, const int& y) { sums.push_back(x + y); });
  a.SetValue(10);
  EXPECT_EQ(sums, (std::vector<int>{7, 7, 14}));
}

TEST(BindFactory, CommandsFireOncePerEventAndNeverAfterReset) {
  FakeWidget widget;
  auto factory = NewFactory();
  int runs = 0;
  int wraps = 0;
  factory->BindCommand(&widget, fw::Command([&] { ++runs; }));
  factory->BindCommand(&widget, fw::Command([&] { ++runs; }), EventRef<>{}, fw::CommandWrap([&](const fw::Command& c) {
                         ++wraps;
                         return c;
                       }));
  widget.click.Invoke();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(wraps, 1);
  factory->Reset();
  widget.click.Invoke();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(widget.click.ListenerCount(), 0);

  factory->BindCommand(&widget, fw::Command(nullptr));  // an absent command accepts clicks
  widget.click.Invoke();
  factory->BindCommand(&widget, fw::Command([] {}), EventRef<>{},
                       fw::CommandWrap([](const fw::Command&) { return fw::Command(); }));
  EXPECT_THROW(widget.click.Invoke(), fw::NullReferenceError);

  std::vector<int> got;
  factory->BindCommand<FakeWidget, int>(&widget, fw::CommandWith<int>([&](int v) { got.push_back(v); }));
  widget.changed.Invoke(4);
  EXPECT_EQ(got, (std::vector<int>{4}));
}

TEST(BindFactory, AClearedBindIgnoresACallStillDueInTheSameRaise) {
  ObservableProperty<int> value(0);
  std::vector<int> shown;
  auto factory = NewFactory();
  // An earlier listener resets the factory in the middle of the raise; the bind's listener is
  // still in the chain for this raise but must not reach the widget.
  auto early = value.AddListenerWithoutCall([&](int v) {
    if (v == 1) factory->Clear();
  });
  FakeWidget widget;
  factory->Bind(&widget, value, FieldSetter<int>([&](const int& v) { shown.push_back(v); }));
  factory->BindData<int>(value, [&](const int& v) { shown.push_back(100 + v); });
  value.SetValue(1);
  EXPECT_EQ(shown, (std::vector<int>{0, 100}));

  // The factory going away entirely detaches too.
  ObservableProperty<int> other(0);
  {
    auto scoped = NewFactory();
    scoped->Bind(&widget, other, FieldSetter<int>([&](const int& v) { shown.push_back(v); }));
  }
  EXPECT_EQ(other.ListenerCount(), 0u);
}

// ----------------------------------------------------------------------- toolkit widgets

class WrapperTest : public host::testing_host::HostTest {
 protected:
  template <typename T>
  T* Widget(const std::string& name = "w") {
    nodes.push_back(host::Node::CreateUI(name));
    return nodes.back()->AddComponent<T>();
  }
  std::vector<std::shared_ptr<host::Node>> nodes;
};

TEST_F(WrapperTest, ChoosesTheWrapperByWidgetKind) {
  class FancyButton : public host::Button {};
  struct Case {
    host::Component* widget;
    const std::type_info& wrapper;
  };
  const Case cases[] = {
      {Widget<host::Text>(), typeid(fw::TextWrapper)},      {Widget<host::RichText>(), typeid(fw::RichWrapper)},
      {Widget<host::Button>(), typeid(fw::ButtonWrapper)},  {Widget<FancyButton>(), typeid(fw::ButtonWrapper)},
      {Widget<host::Toggle>(), typeid(fw::ToggleWrapper)},  {Widget<host::Image>(), typeid(fw::ImageWrapper)},
      {Widget<host::RawImage>(), typeid(fw::RawImageWrapper)}, {Widget<host::Canvas>(), typeid(fw::DefaultWrapper)},
      {Widget<host::Slider>(), typeid(fw::SliderWrapper)},    {Widget<host::InputField>(), typeid(fw::InputFieldWrapper)},
      {Widget<host::RichInputField>(), typeid(fw::RichInputFieldWrapper)},
      {Widget<host::Dropdown>(), typeid(fw::DropdownWrapper)},
  };
  for (const auto& c : cases) {
    auto wrapper = fw::BindTool::GetDefaultWrapper(nullptr, c.widget, nullptr);
    EXPECT_EQ(std::type_index(typeid(*wrapper)), std::type_index(c.wrapper)) << c.widget->TypeName();
  }
}

TEST_F(WrapperTest, TextShowsNumbersAndFlagsHideItsNode) {
  auto* text = Widget<host::Text>();
  auto factory = NewFactory();
  ObservableProperty<float> third(1.0f / 3.0f);
  ObservableProperty<double> thirdD(1.0 / 3.0);
  ObservableProperty<bool> shown(true);
  factory->Bind(text, third);
  EXPECT_EQ(text->text(), "0.3333333");
  third.SetValue(0.1f);
  EXPECT_EQ(text->text(), "0.1");
  factory->Bind(text, thirdD);
  EXPECT_EQ(text->text(), "0.333333333333333");
  factory->Bind(text, shown);
  shown.SetValue(false);
  EXPECT_FALSE(text->node()->activeSelf());

  ObservableProperty<int> level(12);
  factory->BindConvert<host::Text, int, std::string>(text, level, [](const int& v) { return "Lv." + std::to_string(v); });
  EXPECT_EQ(text->text(), "Lv.12");
  host::DestroyImmediate(text->node());
  level.SetValue(13);  // the widget went: the setter does nothing
}

TEST_F(WrapperTest, ButtonsAndTogglesDriveCommandsBothWays) {
  auto* button = Widget<host::Button>("b");
  auto label = host::Node::Create("label", button->node(), true);
  auto* text = label->AddComponent<host::Text>();
  auto* toggle = Widget<host::Toggle>("t");
  auto factory = NewFactory();
  int clicks = 0;
  factory->BindCommand(button, fw::Command([&] { ++clicks; }));
  ObservableProperty<int> count(3);
  factory->Bind(button, count);
  EXPECT_EQ(text->text(), "3");
  button->onClick().Invoke();
  EXPECT_EQ(clicks, 1);

  std::vector<bool> states;
  ObservableProperty<bool> on(false);
  factory->TwoWayBind(toggle, on);
  factory->BindCommand<host::Toggle, bool>(toggle, fw::CommandWith<bool>([&](bool v) { states.push_back(v); }));
  toggle->SetIsOn(true);
  EXPECT_TRUE(on.Value());
  on.SetValue(false);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(states, (std::vector<bool>{true, false}));

  host::DestroyImmediate(button->node());
  factory->Reset();  // detaching from a widget that went is harmless
}

TEST_F(WrapperTest, SlidersInputFieldsAndDropdownsBindBothWays) {
  auto* slider = Widget<host::Slider>();
  auto* input = Widget<host::InputField>();
  auto* dropdown = Widget<host::Dropdown>();
  auto factory = std::make_shared<fw::UIBindFactory>();
  factory->Init(nullptr);

  ObservableProperty<float> volume(0.5f);
  factory->TwoWayBind(slider, volume);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  slider->SetValue(0.75f);
  EXPECT_FLOAT_EQ(volume.Value(), 0.75f);

  ObservableProperty<std::string> name("bob");
  factory->TwoWayBind(input, name);
  EXPECT_EQ(input->text(), "bob");
  input->onEndEdit().Invoke("ann");
  EXPECT_EQ(name.Value(), "ann");

  using Option = host::Dropdown::OptionData;
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& o : dropdown->options()) out.push_back(o.text);
    return out;
  };
  ObservableProperty<int> choice(0);
  ObservableList<Option> options{Option{"a", nullptr}, Option{"b", nullptr}};
  factory->BindDropDown(dropdown, choice, options);
  EXPECT_EQ(factory->ClearableCount(), 7u);
  options.Insert(1, Option{"m", nullptr});
  options.Set(0, Option{"a2", nullptr});
  EXPECT_EQ(texts(), (std::vector<std::string>{"a2", "m", "b"}));
  dropdown->SetValue(2);
  EXPECT_EQ(choice.Value(), 2);
  options.RemoveAt(2);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a2", "m"}));

  ObservableList<Option> other{Option{"x", nullptr}};
  factory->Reset();
  EXPECT_TRUE(texts().empty());  // the old options go with the old list
  factory->BindDropDown(dropdown, choice, other);
  EXPECT_EQ(texts(), (std::vector<std::string>{"x"}));
  other.Clear();
  EXPECT_TRUE(texts().empty());
}

// A view stand-in that loads pictures when told to.
class ManualLoader : public fw::IBindContainer {
 public:
  void LoadSpriteForBind(const std::string& path, std::function<void(host::SpritePtr)> done) override {
    pending.push_back({path, std::move(done)});
  }
  struct Load {
    std::string path;
    std::function<void(host::SpritePtr)> done;
  };
  std::vector<Load> pending;
};

TEST_F(WrapperTest, AnOlderPictureLoadNeverReplacesTheNewerOne) {
  auto* image = Widget<host::Image>();
  ManualLoader loader;
  auto factory = std::make_shared<BindFactory>();
  factory->Init(&loader);
  ObservableProperty<std::string> path("a.png");
  factory->Bind(image, path);
  path.SetValue("b.png");
  ASSERT_EQ(loader.pending.size(), 2u);
  auto b = std::make_shared<host::Sprite>();
  auto a = std::make_shared<host::Sprite>();
  loader.pending[1].done(b);
  loader.pending[0].done(a);  // completes last, but was asked for first
  EXPECT_EQ(image->sprite(), b);

  // An empty path after a pending load keeps the shown picture and drops the late one.
  path.SetValue("c.png");
  path.SetValue("");
  loader.pending[2].done(std::make_shared<host::Sprite>());
  EXPECT_EQ(image->sprite(), b);

  // Without a view to load through, a path is an error.
  auto bare = NewFactory();
  ObservableProperty<std::string> other("c.png");
  EXPECT_THROW(bare->Bind(image, other), fw::NullReferenceError);
}

}  // namespace
