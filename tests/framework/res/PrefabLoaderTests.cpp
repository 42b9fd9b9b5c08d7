/*
 * Feeds JSON text to the prefab parser and checks both the tree it returns and the errors it
 * throws. A good template becomes a node value whose children are nodes of the same kind; a bad
 * one raises a TemplateError whose message must name the source path handed in with the text. The
 * last test runs the same parser over the real content folder and is skipped where that folder
 * cannot be found.
 */
#include "framework/res/PrefabLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(PrefabLoader, ReadsTheNodeTreeWithComponentsAndFields) {
  const auto t = fw::PrefabLoader::Parse(R"({
    "name": "Pen", "layer": "UI", "rect": true, "active": false, "tag": "Player",
    "transform": {"sizeDelta": {10, 20}},
    "components": [{"kind": "Image", "fields": {"color": "#FF0000", "sprite": "Assets/Res/Art/Pen.png"}}],
    "children": [{"name": "Tip"}]
  })", "Assets/Res/Pen.prefab");
  EXPECT_EQ(t.name, "Pen");
  // A layer given by name is stored as its number: "UI" becomes 5.
  EXPECT_EQ(t.layer, 5);
  EXPECT_TRUE(t.rect);
  EXPECT_FALSE(t.active);
  EXPECT_EQ(t.tag, "Player");
  EXPECT_EQ(t.transform.AsObject()[0].value.AsVector2().y, 20.0f);
  ASSERT_EQ(t.components.size(), 1u);
  EXPECT_EQ(t.components[0].kind, "Image");
  // Index 1 is "sprite" because the fields keep the order of the text, after "color" at 0.
  EXPECT_EQ(t.components[0].fields.AsObject()[1].value.AsString(), "Assets/Res/Art/Pen.png");
  ASSERT_EQ(t.children.size(), 1u);
  EXPECT_EQ(t.children[0].name, "Tip");
}

TEST(PrefabLoader, BadTemplatesNameTheSourceNodeAndProblem) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The big numbers guard against narrowing before the range check: 4294967301 is 2^32 + 5 and
  // would pass as layer 5 if cut to 32 bits, and 1099511627776 is 2^40 and would become 0. The
  // last case is cut-off JSON, where just the source name is asked for.
  const Case cases[] = {
      {R"({"name": "A", "colour": 1})", "node \"A\": unknown member \"colour\""},
      {R"({"name": "A", "children": [{"name": "B", "layer": "Nope"}]})", "node \"A/B\": unknown layer \"Nope\""},
      {R"({"name": "A", "components": [{"fields": {}}]})", "a component without \"kind\""},
      {R"({"name": "A", "components": [{"kind": "X", "extra": 1}]})", "unknown member \"extra\" in component X"},
      {R"({"name": "A", "active": 1})", "\"active\" must be true or false"},
      {R"([1, 2])", "a node must be an object"},
      {R"({"name": "A", "layer": 4294967301})", "node \"A\": \"layer\" 4294967301 is out of range"},
      {R"({"name": "A", "layer": 40})", "\"layer\" 40 is out of range"},
      {R"({"name": "A", "hideFlags": 1099511627776})", "\"hideFlags\" 1099511627776 is out of range"},
      {R"({"name": "A", "hideFlags": 18446744073709551615})", "\"hideFlags\" 18446744073709551615 is out of range"},
      {R"({"name": )", "T.prefab"},
  };
  for (const Case& c : cases) {
    try {
      fw::PrefabLoader::Parse(c.text, "T.prefab");
      // Reached only when Parse returns; the failure is added, not asserted, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const host::TemplateError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << " -> " << message;
      EXPECT_NE(message.find("T.prefab"), std::string::npos) << message;
    }
  }
}

TEST(PrefabLoader, EveryShippedTemplateParses) {
  const char* source = std::getenv("DRAWGAME_SOURCE_DIR");
  if (source == nullptr) {
    GTEST_SKIP() << "DRAWGAME_SOURCE_DIR not set";
  }
  const auto root = std::filesystem::path(source) / "content" / "Assets" / "Res";
  if (!std::filesystem::exists(root)) {
    GTEST_SKIP() << "no content folder";
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".prefab") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NO_THROW(fw::PrefabLoader::Parse(text, entry.path().string())) << entry.path();
  }
}

}  // namespace
