/*
 * Checks that component descriptions held as plain field data turn into working drawing
 * components, and that bad descriptions fail with a useful message. The fixture registers the
 * component kinds and prepares a context whose resolver knows a single sprite. One test
 * instantiates a three-level tree and reads the fields back from the live components; the other
 * instantiates broken descriptions and searches the exception text.
 */
#include "platform/render/RenderKinds.h"

#include <gtest/gtest.h>

#include "platform/core/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "RenderFixture.h"

namespace host {
namespace {

class RenderKinds : public testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The kinds must be known before a template naming "Camera" or "SpriteMask" is instantiated,
    // and the base SetUp has just reset the host, so registration comes after it.
    RegisterRenderKinds();
    sprite_ = Sprite::FromTexture(testing::Solid(4, 4, {255, 255, 255, 255}));
    // The resolver answers one path, and only when a Sprite is asked for. Anything else yields a
    // null pointer, which is what the missing-sprite case below relies on to get its error.
    ctx_ = TemplateContext("Assets/Res/Tools/Test.prefab", [this](const std::string& key, const std::type_info& type) {
      if (key == "Assets/Res/Tools/EmptySprite.png" && type == typeid(Sprite)) return std::shared_ptr<void>(sprite_);
      return std::shared_ptr<void>();
    });
  }
  static FieldValue O(std::initializer_list<std::pair<std::string, FieldValue>> m) { return FieldValue::MakeObject(m); }

  SpritePtr sprite_;
  TemplateContext ctx_;
};

TEST_F(RenderKinds, TemplatesBuildDrawingComponentsWithTheirFields) {
  NodeTemplate root;
  root.name = "Root";
  root.components.push_back({"Camera", O({{"orthographicSize", 6.25}, {"cullingMask", FieldValue::MakeArray({"Paint"})},
                                          {"clearFlags", "Depth"}})});
  NodeTemplate mask;
  mask.name = "Mask";
  mask.components.push_back({"SpriteMask", O({{"sprite", "Assets/Res/Tools/EmptySprite.png"}, {"alphaCutoff", 0.5},
                                              {"isCustomRangeActive", true}, {"frontSortingOrder", 99}})});
  NodeTemplate line;
  line.name = "Line";
  line.components.push_back({"SpriteRenderer", O({{"sprite", "Assets/Res/Tools/EmptySprite.png"},
                                                  {"color", FieldValue::MakeArray({1, 0, 0, 1})},
                                                  {"sortingOrder", 103},
                                                  {"maskInteraction", "VisibleInsideMask"}})});
  line.components.push_back({"PolygonCollider2D", O({{"points", FieldValue::MakeArray({FieldValue::MakeArray({0, 0}),
                                                                                      FieldValue::MakeArray({1, 0}),
                                                                                      FieldValue::MakeArray({0, 1})})}})});
  line.components.push_back({"ParticleSystem", O({{"burstCount", 5}, {"startColor", "#FF0000"}})});
  // push_back copies the template, so each child must be complete before it is added to its
  // parent: line into mask, then mask into root.
  mask.children.push_back(line);
  root.children.push_back(mask);

  auto node = InstantiateTemplate(root, nullptr, ctx_);
  auto* cam = node->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 6.25f);
  // Layer names in the template become bits of an integer mask, so a single name gives exactly one
  // set bit.
  EXPECT_EQ(cam->cullingMask, 1 << NameToLayer("Paint"));
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
  auto* m = node->Find("Mask")->GetComponent<SpriteMask>();
  // Compares pointers: the component must hold the very sprite the resolver returned.
  EXPECT_EQ(m->sprite, sprite_);
  EXPECT_TRUE(m->isCustomRangeActive);
  EXPECT_EQ(m->frontSortingOrder, 99);
  auto* sr = node->Find("Mask/Line")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sr->color, Color::red());
  EXPECT_EQ(sr->sortingOrder(), 103);
  EXPECT_EQ(sr->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  // The points form the triangle (0, 0), (1, 0), (0, 1). The probe's coordinates add up to 0.4,
  // below the slanted edge where they add up to 1, so it is inside.
  EXPECT_TRUE(node->Find("Mask/Line")->GetComponent<PolygonCollider2D>()->OverlapPoint({0.2f, 0.2f}));
  EXPECT_EQ(node->Find("Mask/Line")->GetComponent<ParticleSystem>()->burstCount, 5);
}

TEST_F(RenderKinds, BadFieldsNameTheKindAndTheField) {
  struct Case {
    const char* kind;
    FieldValue fields;
    const char* mentions;
  } cases[] = {
      {"SpriteRenderer", O({{"colour", "#FFFFFF"}}), "colour"},
      {"SpriteRenderer", O({{"sortingLayerName", "Nope"}}), "unknown sorting layer \"Nope\""},
      {"SpriteRenderer", O({{"drawMode", "Tiled"}}), "drawMode"},
      {"Camera", O({{"cullingMask", FieldValue::MakeArray({"NoSuchLayer"})}}), "NoSuchLayer"},
      {"SpriteMask", O({{"sprite", "Assets/Res/Missing.png"}}), "Assets/Res/Missing.png"},
  };
  for (const Case& c : cases) {
    NodeTemplate t;
    t.name = "Bad";
    t.components.push_back({c.kind, c.fields});
    try {
      InstantiateTemplate(t, nullptr, ctx_);
      // Reached when nothing was thrown. ADD_FAILURE is non-fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << c.kind << " " << c.mentions << ": no error";
    } catch (const std::exception& e) {
      // The message has to contain both the offending field or value and the component kind, so
      // that a template's author can find the entry.
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.kind), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace host
