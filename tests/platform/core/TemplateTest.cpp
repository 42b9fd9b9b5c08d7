/*
 * Checks the path from loosely typed field values to a live node tree. FieldValue readers convert
 * a value or throw a FieldError that says what was found; registered component kinds use those
 * readers to fill their fields; InstantiateTemplate builds the nodes, applies the fields, resolves
 * assets and references, and wakes the components. The template fixture registers a Painter kind
 * and a context whose asset resolver logs the keys it serves. Failures are compared by their full
 * text, so a change of wording in an error message has to be made here as well.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

using testing_host::HostTest;
using Journal = std::vector<std::string>;
using FV = FieldValue;

TEST(FieldValueTest, ReadersConvertOrNameWhatWasWrong) {
  EXPECT_EQ(FV(3).AsFloat(), 3.0f);
  EXPECT_EQ(FV(2.0).AsInt(), 2);
  EXPECT_EQ(FV::MakeArray({1, 2.5}).AsVector2(), Vector2(1, 2.5f));
  // A vector may be shorter or in another order than its target: a missing z becomes 0, and object
  // members are matched by name, so y before x still gives (1, 4, 0).
  EXPECT_EQ(FV::MakeArray({1, 2}).AsVector3(), Vector3(1, 2, 0));
  EXPECT_EQ(FV::MakeObject({{"y", 4}, {"x", 1}}).AsVector3(), Vector3(1, 4, 0));
  EXPECT_EQ(FV::MakeArray({1, 0, 0}).AsColor(), Color(1, 0, 0, 1));
  // The last two hex digits are alpha: 80 is 128 of 255. The three-element array above has no
  // alpha and gets 1.
  EXPECT_EQ(FV("#00FF0080").AsColor(), Color(Color32(0, 255, 0, 128)));
  // The length of (0, 0, 0, 2) is 2, and dividing by it gives (0, 0, 0, 1), the identity.
  EXPECT_EQ(FV::MakeArray({0, 0, 0, 2}).AsQuaternion(), Quaternion::identity()) << "normalised";
  enum class Mode { Simple = 0, Sliced = 1 };
  EXPECT_EQ(FV("Sliced").AsEnum<Mode>({{"Simple", Mode::Simple}, {"Sliced", Mode::Sliced}}), Mode::Sliced);
  // An enum can also be given as its number: 1 is the value of Sliced.
  EXPECT_EQ(FV(1).AsEnum<Mode>({{"Simple", Mode::Simple}, {"Sliced", Mode::Sliced}}), Mode::Sliced);
  FV obj = FV::MakeObject({{"b", true}, {"a", nullptr}});
  // b was inserted before a, so a container that sorts its keys would fail here.
  EXPECT_EQ(obj.AsObject().front().key, "b") << "insertion order";
  // A member that is present but null is found and reports IsNull, while an absent one gives a
  // null pointer. Callers can tell the two apart.
  EXPECT_TRUE(obj.Find("a")->IsNull());
  EXPECT_EQ(obj.Find("zz"), nullptr);

  struct Case {
    std::function<void()> read;
    const char* message;
  };
  // Each read has to throw with exactly this text. The range cases sit outside their types: 1 <<
  // 40 is 1099511627776, far above the 32-bit limit, and 1e39 is above the largest float, about
  // 3.4e38. For vectors the message also names the element or member at fault.
  const Case cases[] = {
      {[] { (void)FV("x").AsFloat(); }, "expected a number, got string \"x\""},
      {[] { (void)FV(2.5).AsInt(); }, "expected an integer, got number 2.5"},
      {[] { (void)FV(int64_t{1} << 40).AsInt(); },
       "expected an integer in 32-bit range, got integer 1099511627776"},
      {[] { (void)FV(1e300).AsFloat(); }, "expected a number in float range, got number 1e+300"},
      {[] { (void)FV::MakeArray({1, -1e39}).AsVector2(); }, "expected a number in float range, got number -1e+39"},
      {[] { (void)FV::MakeArray({1}).AsVector2(); }, "expected a 2-vector, got array of 1"},
      {[] {
         (void)FV::MakeArray({1, "a"}).AsVector2();
       },
       "expected a 2-vector, element 1 is string \"a\""},
      {[] {
         (void)FV::MakeObject({{"x", 1}, {"q", 2}}).AsVector2();
       },
       "expected a 2-vector, got unknown member \"q\""},
      {[] {
         (void)FV::MakeObject({{"x", 1}}).AsVector2();
       },
       "expected a 2-vector, missing \"y\""},
      {[] { (void)FV("#GG").AsColor(); }, "expected a colour, got string \"#GG\""},
      {[] { (void)FV(nullptr).AsBool(); }, "expected a bool, got null"},
      {[] {
         enum class E { A };
         (void)FV("B").AsEnum<E>({{"A", E::A}});
       },
       "expected one of A, got string \"B\""},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      // A read that wrongly succeeds is recorded without leaving the loop, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted; wanted: " << c.message;
    } catch (const FieldError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A component kind as the render and UI layers register theirs.
struct Sprite {
  std::string key;
};

// Holds one field of each sort a template can fill: plain values, a shared asset, and plain
// pointers to a node and to another component, which it does not own. Awake logs the two
// references as they are at that moment, which shows whether they were resolved in time. It stays
// silent while journal is null, as it is for components made through the "Painter" kind.
struct Painter : Component {
  Color color = Color::white();
  int order = 0;
  std::shared_ptr<Sprite> sprite;
  Node* target = nullptr;
  Painter* peer = nullptr;
  Journal* journal = nullptr;
  void Awake() override {
    if (journal != nullptr) {
      journal->push_back(name() + " awake, target " + (target != nullptr ? target->name() : "none") +
                         ", peer " + (peer != nullptr ? peer->name() : "none"));
    }
  }
};

class TemplateTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    FieldTable<Painter> t;
    // Plain values are converted and stored at once. References pass a setter to the context
    // instead, so a component on the root can name a node further down, such as "Tip/Point". The
    // setter holds the component by reference, so the component must still exist when the setter
    // runs.
    t.Add("color", [](Painter& p, const FV& v, TemplateContext&) { p.color = v.AsColor(); })
        .Add("order", [](Painter& p, const FV& v, TemplateContext&) { p.order = v.AsInt(); })
        .Add("sprite", [](Painter& p, const FV& v, TemplateContext& cx) { p.sprite = cx.Asset<Sprite>(v); })
        .Add("target", [](Painter& p, const FV& v,
                          TemplateContext& cx) { cx.ResolveNode(v, [&p](Node* n) { p.target = n; }); })
        .Add("peer", [](Painter& p, const FV& v, TemplateContext& cx) {
          cx.ResolveComponent<Painter>(v, [&p](Painter* c) { p.peer = c; });
        });
    ComponentRegistry::Register<Painter>("Painter", t);
    ctx =
        TemplateContext("Assets/Res/Tools/Test.prefab",
                        [this](const std::string& key, const std::type_info& type) -> std::shared_ptr<void> {
                          // Null is the answer for a wrong type or the key "missing", and such
                          // requests are not logged. The template code turns it into an "asset not
                          // found" error.
                          if (type != typeid(Sprite) || key == "missing") return nullptr;
                          resolved.push_back(key);
                          return std::make_shared<Sprite>(Sprite{key});
                        });
  }

  // Builds a valid tree, Tool with child Tip and grandchild Point, that tests then extend or
  // spoil. Children are copied in by push_back, so each node has to be complete before it is added
  // to its parent.
  NodeTemplate Sample() {
    NodeTemplate root;
    root.name = "Tool";
    root.transform = FV::MakeObject(
        {{"localPosition", FV::MakeArray({1, 2, 3})}, {"localScale", FV::MakeArray({2, 2, 2})}});
    root.components.push_back(
        {"Painter", FV::MakeObject({{"color", "#FF0000"},
                                    {"sprite", "Assets/Res/Art/brush.png"},
                                    {"target", FV::MakeObject({{"node", "Tip/Point"}})},
                                    {"peer", FV::MakeObject({{"node", "Tip"}, {"component", "Painter"}})}})});
    NodeTemplate tip;
    tip.name = "Tip";
    tip.layer = 8;
    // Gives Tip a RectTransform, without which anchorMin and sizeDelta below would be unknown
    // fields.
    tip.rect = true;
    tip.transform =
        FV::MakeObject({{"anchorMin", FV::MakeArray({0, 0})}, {"sizeDelta", FV::MakeArray({10, 20})}});
    // A null reference is legal and must build without an error.
    tip.components.push_back({"Painter", FV::MakeObject({{"order", 3}, {"target", nullptr}})});
    NodeTemplate point;
    point.name = "Point";
    point.active = false;
    tip.children.push_back(point);
    root.children.push_back(tip);
    return root;
  }

  TemplateContext ctx;
  Journal resolved;
};

TEST_F(TemplateTest, BuildsTreeFieldsAssetsAndInnerReferencesBeforeWaking) {
  Journal j;
  NodeTemplate t = Sample();
  auto parent = Node::Create("Parent");
  // The template's local position is (1, 2, 3), so under this parent the world position must come
  // out as (11, 2, 3).
  parent->transform()->SetPosition({10, 0, 0});
  // Awake must see resolved references: set the journal through a registered wrapper kind.
  ComponentRegistry::Register(
      "Probe",
      [&j] {
        // The factory sets the journal before any field is applied, so it is in place when Awake
        // runs.
        auto p = std::make_shared<Painter>();
        p->journal = &j;
        return std::static_pointer_cast<Component>(p);
      },
      [](Component& c, const FV& f, TemplateContext& cx) {
        // The cast holds because the factory of this kind makes nothing but Painters.
        auto& p = static_cast<Painter&>(c);
        for (const auto& m : f.AsObject()) {
          if (m.key != "target") TemplateContext::UnknownField(m.key);
          cx.ResolveNode(m.value, [&p](Node* n) { p.target = n; });
        }
      });
  t.components.push_back({"Probe", FV::MakeObject({{"target", FV::MakeObject({{"node", "Tip"}})}})});

  auto root = InstantiateTemplate(t, parent.get(), ctx);
  EXPECT_EQ(root->parent(), parent.get());
  EXPECT_EQ(root->transform()->position(), Vector3(11, 2, 3)) << "local values kept under the parent";
  // The root now carries two Painters, one from Sample and one from Probe. The checks below need
  // the first, which Sample listed before Probe was appended.
  auto* p = root->GetComponent<Painter>();
  EXPECT_EQ(p->color, Color::red());
  ASSERT_NE(p->sprite, nullptr);
  EXPECT_EQ(p->sprite->key, "Assets/Res/Art/brush.png");
  Node* tip = root->Find("Tip");
  EXPECT_EQ(p->target, root->Find("Tip/Point"));
  EXPECT_EQ(p->peer, tip->GetComponent<Painter>());
  EXPECT_EQ(tip->layer(), 8);
  ASSERT_NE(tip->rectTransform(), nullptr);
  EXPECT_EQ(tip->rectTransform()->sizeDelta(), Vector2(10, 20));
  EXPECT_EQ(tip->GetComponent<Painter>()->order, 3);
  EXPECT_FALSE(root->Find("Tip/Point")->activeSelf());
  // Three Painters wake, but only the one made by Probe has a journal, so there is a single line.
  // Its target is already Tip, which proves that references are resolved before Awake.
  EXPECT_EQ(j, (Journal{"Tool awake, target Tip, peer none"}));
  EXPECT_EQ(resolved, (Journal{"Assets/Res/Art/brush.png"}));

  // The built tree clones like any other (Painter has no Clone, so it names the kind).
  EXPECT_THROW(Instantiate(*root), NodeError);
}

TEST_F(TemplateTest, BadTemplatesNameTheirPlaceAndLeaveNothing) {
  struct Case {
    std::function<void(NodeTemplate&)> spoil;
    const char* message;
  };
  // Each entry breaks a valid sample in one place. Assigning fields replaces the whole object, so
  // no other field of that component can fail first. The message must lead to the spot: template,
  // node path, component and field.
  const Case cases[] = {
      {[](NodeTemplate& t) {
         t.children[0].components.push_back({"Nope", nullptr});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool/Tip': unknown component kind 'Nope'"},
      {[](NodeTemplate& t) {
         t.components[0].fields = FV::MakeObject({{"colour", "#FFF"}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Painter': unknown field 'colour'"},
      {[](NodeTemplate& t) {
         t.components[0].fields = FV::MakeObject({{"order", "high"}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Painter': field 'order': expected "
       "an integer, "
       "got string \"high\""},
      {[](NodeTemplate& t) {
         t.components[0].fields = FV::MakeObject({{"sprite", "missing"}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Painter': field 'sprite': asset "
       "'missing' "
       "not found"},
      {[](NodeTemplate& t) {
         t.components[0].fields = FV::MakeObject({{"target", FV::MakeObject({{"node", "Tip/X"}})}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Painter': field 'target': "
       "node path 'Tip/X' not found in the template"},
      {[](NodeTemplate& t) {
         // Tip/Point exists but carries no Painter, so this fails on the component and not on the
         // path.
         t.components[0].fields = FV::MakeObject({{"peer", FV::MakeObject({{"node", "Tip/Point"}})}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Painter': field 'peer': "
       "node 'Tip/Point' has no component of the referenced type"},
      {[](NodeTemplate& t) {
         t.children[0].transform = FV::MakeObject({{"pivot", 3}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool/Tip', component 'RectTransform': field 'pivot': "
       "expected "
       "a 2-vector, got integer 3"},
      {[](NodeTemplate& t) {
         t.transform = FV::MakeObject({{"localPosition", FV::MakeArray({1e300, 0})}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Transform': field 'localPosition': "
       "expected a number in float range, got number 1e+300"},
      {[](NodeTemplate& t) {
         // The same field is valid on Tip; the root has a plain Transform, which does not know it.
         t.transform = FV::MakeObject({{"anchorMin", FV::MakeArray({0, 0})}});
       },
       "Template 'Assets/Res/Tools/Test.prefab': node 'Tool', component 'Transform': unknown field "
       "'anchorMin'"},
  };
  for (const auto& c : cases) {
    NodeTemplate t = Sample();
    c.spoil(t);
    // Counted before the attempt, so that a root left behind by a failed build shows up as a
    // difference.
    int roots = SceneManager::GetActiveScene().rootCount();
    try {
      InstantiateTemplate(t, nullptr, ctx);
      ADD_FAILURE() << "accepted; wanted: " << c.message;
    } catch (const TemplateError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), roots) << c.message;
  }
  // Without a resolver an asset reference is refused, not ignored.
  TemplateContext bare("T");
  // Sample's root has a sprite field, which is what makes this context without a resolver fail.
  NodeTemplate t = Sample();
  EXPECT_THROW(InstantiateTemplate(t, nullptr, bare), TemplateError);
}

}  // namespace
}  // namespace host
