/*
 * Checks how a ReferenceCollector is filled by the template loader and how its typed lookups
 * answer. Build parses template text and instantiates it with a context that can resolve a single
 * texture, while node references resolve inside the tree being built. The tests then look at
 * lookups by key, at copies and destroyed nodes, at references that cannot be resolved, and at the
 * order of keys.
 */
#include "game/data/ReferenceCollector.h"

#include <gtest/gtest.h>

#include "framework/res/PrefabLoader.h"
#include "framework/ui/UIErrors.h"
#include "platform/core/Application.h"
#include "platform/core/Template.h"

namespace {

class ReferenceCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    // The kind has to be registered before Build runs, because the templates name the component by
    // its kind string.
    game::ReferenceCollector::RegisterKind();
    texture = std::make_shared<host::Texture>(4, 4);
    // Both the key and the requested type must match. Anything else gives null, which is how the
    // Missing.png case further down becomes a load error.
    ctx = host::TemplateContext("Canvas.prefab", [this](const std::string& key, const std::type_info& type) {
      return key == "Assets/Res/Tools/SnapShot.png" && type == typeid(host::Texture) ? std::static_pointer_cast<void>(texture)
                                                                                       : nullptr;
    });
  }
  void TearDown() override { host::Application::Reset(); }

  std::shared_ptr<host::Node> Build(const char* text) {
    return host::InstantiateTemplate(fw::PrefabLoader::Parse(text, "Canvas.prefab"), nullptr, ctx);
  }

  std::shared_ptr<host::Texture> texture;
  host::TemplateContext ctx;
};

// The key Top appears twice with different nodes, so a lookup shows which pair wins; the Empty key
// has a pair but no object.
constexpr const char* kCanvas = R"({
  "name": "Canvas",
  "components": [{"kind": "ReferenceCollector", "fields": {"data": [
    {"key": "Top", "gameObject": {"node": "Tips/Top"}},
    {"key": "DefaultTex", "gameObject": {"asset": "Assets/Res/Tools/SnapShot.png", "type": "Texture"}},
    {"key": "Top", "gameObject": {"node": "Tips"}},
    {"key": "Empty", "gameObject": null}
  ]}}],
  "children": [{"name": "Tips", "children": [{"name": "Top"}]}]
})";

TEST_F(ReferenceCollectorTest, TheTemplateLoaderFillsItAndTheFirstPairOfAKeyWins) {
  auto root = Build(kCanvas);
  auto* collector = root->GetComponent<game::ReferenceCollector>();
  ASSERT_NE(collector, nullptr);
  // All four pairs are kept, the repeated key included; the first match is chosen at lookup, not
  // while loading.
  ASSERT_EQ(collector->data.size(), 4u);
  auto top = collector->Get<host::Node>("Top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top.get(), root->transform()->Find("Tips/Top")->node());
  EXPECT_EQ(collector->Get<host::Texture>("DefaultTex"), texture);
  // Absent keys, other cases and empty objects give none without an error.
  EXPECT_EQ(collector->GetObject("top"), nullptr);
  EXPECT_EQ(collector->Get<host::Texture>("Top "), nullptr);
  EXPECT_EQ(collector->Get<host::Texture>("Empty"), nullptr);
  // A key that holds an object of another type throws, unlike an absent key or an empty object,
  // which give null.
  EXPECT_THROW(collector->Get<host::Texture>("Top"), fw::InvalidCastError);
  EXPECT_THROW(collector->Get<host::Node>("DefaultTex"), fw::InvalidCastError);
  EXPECT_THROW(collector->Get<host::RenderTexture>("DefaultTex"), fw::InvalidCastError);
}

TEST_F(ReferenceCollectorTest, ACopyPointsIntoItsOwnTreeAndAGoneNodeAnswersNone) {
  auto original = Build(kCanvas);
  auto copy = host::Instantiate(*original);
  auto* collector = copy->GetComponent<game::ReferenceCollector>();
  auto top = collector->Get<host::Node>("Top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top.get(), copy->transform()->Find("Tips/Top")->node());
  // The test still holds top here, so the null that follows comes from the node being destroyed
  // and not from its last reference going away.
  host::DestroyImmediate(top.get());
  EXPECT_EQ(collector->Get<host::Node>("Top"), nullptr);
  EXPECT_NE(original->GetComponent<game::ReferenceCollector>()->Get<host::Node>("Top"), nullptr);
}

TEST_F(ReferenceCollectorTest, BadReferencesNameTheFieldAndTheProblem) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"asset": "Assets/Res/Tools/SnapShot.png"})", "needs its \"type\""},
      {R"({"asset": "Assets/Res/Tools/SnapShot.png", "type": "Mesh"})", "unknown object type \"Mesh\""},
      {R"({"asset": "Assets/Res/Tools/Missing.png", "type": "Texture"})", "Missing.png"},
      {R"({"node": "Nowhere"})", "Nowhere"},
  };
  // Each reference is wrapped in the same one-pair template, so the expected text can only concern
  // that reference. Build must throw a TemplateError; returning normally is a failure.
  for (const auto& [ref, expected] : cases) {
    const std::string text = std::string(R"({"name": "C", "components": [{"kind": "ReferenceCollector", "fields": {"data": [{"key": "K", "gameObject": )") +
                             ref + "}]}}]}";
    try {
      Build(text.c_str());
      ADD_FAILURE() << "accepted " << ref;
    } catch (const host::TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << ref << " -> " << e.what();
    }
  }
}

// Ordinal order compares character codes: P is 80 and p is 112, so Pen sorts before pen. Ignoring
// case would make the two equal.
TEST(ReferenceCollectorDataComparer, OrdersByOrdinalKey) {
  game::ReferenceCollectorDataComparer less;
  game::ReferenceCollectorData a{"Pen", {}};
  game::ReferenceCollectorData b{"pen", {}};
  EXPECT_TRUE(less(a, b));
  EXPECT_LT(less.Compare(a, b), 0);
  EXPECT_EQ(less.Compare(a, a), 0);
}

}  // namespace
