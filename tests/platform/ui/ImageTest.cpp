/*
 * Builds images on a canvas, reads the mesh each one generates and compares its extent, vertex
 * count and texture coordinates with worked values. Bounds reduces a mesh to a rectangle in the
 * node's local space, so a centred 200 x 100 image spans -100 to 100 by -50 to 50. Geometry tests
 * read GetMesh straight after a setter and so also check that the setter invalidates the old mesh.
 * The modifier and draw list tests step a Frame first, and the latter follows a quad from its
 * graphic to a registered material rule.
 */
#include <algorithm>

#include "UiFixture.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"

namespace host::ui_testing {
namespace {

struct Extent {
  float x0, y0, x1, y1;
};

// Starts from an inverted box, so the first vertex replaces all four edges. An empty mesh leaves
// the box inverted (x0 = 1e9, x1 = -1e9), which cannot match a real edge by chance.
Extent Bounds(const VertexHelper& vh) {
  Extent e{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& v : vh.vertices()) {
    e.x0 = std::min(e.x0, v.position.x), e.y0 = std::min(e.y0, v.position.y);
    e.x1 = std::max(e.x1, v.position.x), e.y1 = std::max(e.y1, v.position.y);
  }
  return e;
}

// Flips every vertex across the rectangle's vertical centre line.
class FlipX : public Cloneable<FlipX, BaseMeshEffect> {
 public:
  void ModifyMesh(VertexHelper& vh) override {
    // Each vertex is edited in a local variable, so SetUIVertex has to write it back. Negating x
    // mirrors about the local origin, which is the pivot: a rectangle from 0 to 100 ends up at
    // -100 to 0.
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      v.position.x = -v.position.x;
      vh.SetUIVertex(v, i);
    }
  }
};

class ImageTest : public UiTest {
 protected:
  Image* MakeImage(Vector2 size, SpritePtr sprite) {
    Node* canvas = MakeCanvas();
    Node* n = Child(canvas, "Image", size);
    auto* img = n->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    return img;
  }
};

TEST_F(ImageTest, MeshOfEachTypeCoversWhatItShould) {
  // A 40 x 40 sprite with 10-pixel borders in a 200 x 100 rectangle.
  Image* img = MakeImage({200, 100}, SolidSprite(40, 40, {255, 255, 255, 255}, {10, 10, 10, 10}));
  struct Case {
    const char* what;
    Image::Type type;
    bool fillCenter;
    int verts;
  };
  // Each quad has 4 vertices: nine slices give 36, and 32 without the centre. For tiling, the
  // borders leave a 180 x 80 centre and a 40 - 2 x 10 = 20 unit tile, hence 9 x 4 tiles and 66
  // quads in all.
  const Case cases[] = {
      {"simple", Image::Type::Simple, true, 4},
      {"sliced", Image::Type::Sliced, true, 36},
      {"sliced without centre", Image::Type::Sliced, false, 32},
      {"tiled: 9 x 4 centre tiles of 20 x 20, 2 x 9 + 2 x 4 edges, 4 corners", Image::Type::Tiled, true,
       (36 + 26 + 4) * 4},
  };
  for (const auto& c : cases) {
    // One image serves all cases, so a mesh left over from the previous type would show up as a
    // wrong count. Dropping the centre must not change the outer bounds.
    img->SetType(c.type);
    img->SetFillCenter(c.fillCenter);
    const VertexHelper& vh = img->GetMesh();
    EXPECT_EQ(vh.currentVertCount(), c.verts) << c.what;
    Extent e = Bounds(vh);
    EXPECT_FLOAT_EQ(e.x0, -100) << c.what;
    EXPECT_FLOAT_EQ(e.x1, 100) << c.what;
    EXPECT_FLOAT_EQ(e.y0, -50) << c.what;
    EXPECT_FLOAT_EQ(e.y1, 50) << c.what;
  }
}

TEST_F(ImageTest, FilledImagesCutPositionsAndTextureTogether) {
  Image* img = MakeImage({100, 100}, SolidSprite(64, 64, {255, 255, 255, 255}));
  img->SetType(Image::Type::Filled);
  img->SetFillMethod(Image::FillMethod::Horizontal);
  // A quarter of 100 units from the left edge ends at -50 + 25 = -25. The texture must be cut at u
  // = 0.25 as well, or the whole sprite would be squeezed into the visible part.
  img->SetFillAmount(0.25f);
  Extent e = Bounds(img->GetMesh());
  EXPECT_FLOAT_EQ(e.x1, -25.0f);
  float maxU = 0;
  for (const auto& v : img->GetMesh().vertices()) maxU = std::max(maxU, v.uv0.x);
  EXPECT_FLOAT_EQ(maxU, 0.25f);

  img->SetFillOrigin(1);  // from the right
  e = Bounds(img->GetMesh());
  EXPECT_FLOAT_EQ(e.x0, 25.0f);

  // Origin 1 was set for the horizontal method. Had it survived the change, the fill would hang
  // from the top and span 0 to 50 instead of -50 to 0.
  img->SetFillMethod(Image::FillMethod::Vertical);
  img->SetFillAmount(0.5f);
  e = Bounds(img->GetMesh());
  EXPECT_FLOAT_EQ(e.y0, -50.0f);
  EXPECT_FLOAT_EQ(e.y1, 0.0f) << "origin back at the bottom after the method changed";

  img->SetFillMethod(Image::FillMethod::Radial360);
  img->SetFillAmount(0.25f);  // a quarter turn clockwise from the bottom: the lower-left quarter
  e = Bounds(img->GetMesh());
  EXPECT_FLOAT_EQ(e.x0, -50.0f);
  EXPECT_FLOAT_EQ(e.y0, -50.0f);
  EXPECT_FLOAT_EQ(e.x1, 0.0f);
  EXPECT_FLOAT_EQ(e.y1, 0.0f);
  // A zero fill produces no geometry, so the vertex count is tested here; Bounds has nothing to
  // measure.
  img->SetFillAmount(0.0f);
  EXPECT_EQ(img->GetMesh().currentVertCount(), 0);
}

// A bordered sprite keeps its ends' shape: a filled bar is a sliced bar of the filled length, and
// a rectangle smaller than the borders shrinks them alike on both axes (round ends stay round).
TEST_F(ImageTest, BorderedBarsKeepTheirEndsWhenFilledOrSqueezed) {
  struct Case {
    const char* what;
    Image::Type type;
    Vector2 size;
    float fill;
    float x1, cornerW, cornerH;  // right edge, width and height of the bottom-left corner quad
  };
  // At fill 0.5 the bar is 100 long, ends at x = 0 and has room for both 16-unit ends. At 0.05 it
  // is 10 long, ends at -100 + 10 = -90, and the 32 units of border shrink by 10 / 32, making each
  // corner 5 wide. The height follows the same factor even where it had room, as in the 10 x 100
  // case.
  const Case cases[] = {
      {"half-filled bar", Image::Type::Filled, {200, 32}, 0.5f, 0, 16, 16},
      {"bar filled below its borders", Image::Type::Filled, {200, 32}, 0.05f, -90, 5, 5},
      {"sliced narrower than its borders", Image::Type::Sliced, {10, 100}, 1, 5, 5, 5},
  };
  for (const Case& c : cases) {
    Image* img = MakeImage(c.size, SolidSprite(64, 32, {255, 255, 255, 255}, {16, 16, 16, 16}));
    img->SetType(c.type);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(c.fill);
    const VertexHelper& vh = img->GetMesh();
    // Must be fatal, because the loop below indexes the first four vertices.
    ASSERT_EQ(vh.currentVertCount(), 36) << c.what << ": drawn as nine slices";
    const Extent e = Bounds(vh);
    EXPECT_FLOAT_EQ(e.x0, -c.size.x / 2) << c.what;
    EXPECT_FLOAT_EQ(e.x1, c.x1) << c.what;
    // The first quad is the bottom-left corner.
    Extent corner{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 4; ++i) {
      const Vector3 p = vh.vertices()[static_cast<std::size_t>(i)].position;
      corner.x0 = std::min(corner.x0, p.x), corner.y0 = std::min(corner.y0, p.y);
      corner.x1 = std::max(corner.x1, p.x), corner.y1 = std::max(corner.y1, p.y);
    }
    EXPECT_NEAR(corner.x1 - corner.x0, c.cornerW, 1e-3f) << c.what;
    EXPECT_NEAR(corner.y1 - corner.y0, c.cornerH, 1e-3f) << c.what;
  }
}

TEST_F(ImageTest, PreserveAspectAndNativeSize) {
  Image* img = MakeImage({200, 100}, SolidSprite(50, 50, {255, 255, 255, 255}));
  // The square sprite fits the 200 x 100 rectangle as a centred 100 x 100 square, so x runs from
  // -50 to 50. SetNativeSize then resizes the rectangle itself to the sprite's 50 x 50.
  img->SetPreserveAspect(true);
  Extent e = Bounds(img->GetMesh());
  EXPECT_FLOAT_EQ(e.x0, -50.0f);
  EXPECT_FLOAT_EQ(e.x1, 50.0f);
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(50, 50));
}

TEST_F(ImageTest, MeshModifiersRunAfterTheImageBuiltItAndRebuildWhenToggled) {
  Node* canvas = MakeCanvas();
  Node* n = Child(canvas, "Image", {100, 100}, {0, 0});
  n->rectTransform()->SetPivot({0, 0.5f});  // rectangle from x 0 to 100
  auto* img = n->AddComponent<Image>();
  auto* flip = n->AddComponent<FlipX>();
  Frame();
  EXPECT_FLOAT_EQ(Bounds(img->GetMesh()).x0, -100.0f);
  // Switching the modifier off has to invalidate the mesh; a stale one would still start at -100.
  flip->SetEnabled(false);
  Frame();
  EXPECT_FLOAT_EQ(Bounds(img->GetMesh()).x0, 0.0f);
}

TEST_F(ImageTest, RawImageShowsItsUvRectOfAnyTexture) {
  Node* canvas = MakeCanvas();
  auto* raw = Child(canvas, "Raw", {100, 50})->AddComponent<RawImage>();
  auto rt = std::make_shared<RenderTexture>(64, 32);
  raw->SetTexture(rt);
  // Left, bottom, width and height as fractions: the right half of the texture. Vertices 0 and 2
  // are opposite corners, so u goes from 0.5 to 1, and the native size is 64 x 0.5 by 32 x 1.
  raw->SetUvRect({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(raw->mainTexture(), rt);
  const auto& verts = raw->GetMesh().vertices();
  ASSERT_EQ(verts.size(), 4u);
  EXPECT_FLOAT_EQ(verts[0].uv0.x, 0.5f);
  EXPECT_FLOAT_EQ(verts[2].uv0.x, 1.0f);
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->rect().size(), Vector2(32, 32));
}

// A material kind that records which graphic it drew and draws nothing itself.
class RecordingRule : public MaterialRule {
 public:
  void EmitQuad(const Material&, const QuadRequest& q, DrawList&) const override {
    drawn.push_back(UISystem::CurrentGraphic());
    corners.push_back(q.corners[0]);
  }
  // EmitQuad is const, so both lists must be mutable to grow. Equal indexes in them belong to the
  // same quad.
  mutable std::vector<const Graphic*> drawn;
  mutable std::vector<Vertex> corners;
};

TEST_F(ImageTest, CustomMaterialKindsDrawTheirQuadByTheirRuleAndSeeTheGraphic) {
  auto rule = std::make_shared<RecordingRule>();
  // The material below selects the rule by this name. The test keeps its own pointer to read the
  // records after drawing.
  MaterialKinds::Register("test-focus", rule);
  Node* canvas = MakeCanvas();
  Node* n = Child(canvas, "Mask", {400, 600});
  auto* img = n->AddComponent<Image>();
  img->SetMaterial(std::make_shared<Material>("test-focus"));
  Child(canvas, "Plain", {10, 10})->AddComponent<Image>();
  Frame();
  DrawContext ctx;
  ctx.targetWidth = 400;
  ctx.targetHeight = 600;
  // Maps world y to 600 - y, so that rows count downwards. The mask's lower-left corner at world
  // (0, 0) lands on target pixel (0, 600).
  ctx.worldToTarget(1, 1) = -1.0f;
  ctx.worldToTarget(1, 3) = 600.0f;
  DrawList list;
  UISystem::Get().BuildDrawList(ctx, list);
  ASSERT_EQ(rule->drawn.size(), 1u);
  EXPECT_EQ(rule->drawn[0], img);
  // The current graphic is set only while quads are being emitted, and must be cleared afterwards.
  EXPECT_EQ(UISystem::CurrentGraphic(), nullptr);
  EXPECT_FLOAT_EQ(rule->corners[0].x, 0.0f);
  EXPECT_FLOAT_EQ(rule->corners[0].y, 600.0f) << "lower-left corner in target pixels (rows down)";
  EXPECT_EQ(list.items().size(), 1u) << "only the plain image went to the list";
}

}  // namespace
}  // namespace host::ui_testing
