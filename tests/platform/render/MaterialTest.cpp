/*
 * Checks material state, pen stamps, blits and the masked paint and breath drawing by reading back
 * pixels, versions and changed rectangles. Edits raise a material's or texture's version, and
 * cached drawing is redone from it, so many tests note a version, act, then ask what changed
 * since. Pixel row 0 is the bottom of a texture while stamp rectangles count from the top edge,
 * hence the 511 - y and 49 - y conversions.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Tests pixel centres, hence the added 0.5, and gives a hard edge. For size 70 the radius is 35;
// pixel (0, 0) is 34.5 off on both axes, and 2380.5 exceeds 1225, so corners stay empty.
std::shared_ptr<Texture> Disc(int size) {
  auto t = std::make_shared<Texture>(size, size, TextureFormat::Alpha8);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      t->SetPixel32(x, y, {0, 0, 0, static_cast<std::uint8_t>(dx * dx + dy * dy <= r * r ? 255 : 0)});
    }
  }
  t->Apply();
  return t;
}

TEST(Material, UnknownKindIsRefusedByName) {
  try {
    // Must come before the registration below, because "glow" has to be unknown at this point.
    Material m("glow");
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "unknown material kind \"glow\"");
  }
  MaterialKinds::Register("glow", std::make_shared<MaterialRule>());
  EXPECT_NO_THROW(Material("glow"));
}

TEST(Material, PropertiesByNameOrIdAndCopiesAreIndependent) {
  Material m("paint");
  int id = Shader::PropertyToID("_MinClipValue");
  EXPECT_EQ(Shader::PropertyToID("_MinClipValue"), id);
  auto v = m.version();
  m.SetFloat(id, 0.25f);
  EXPECT_GT(m.version(), v);
  EXPECT_FLOAT_EQ(m.GetFloat("_MinClipValue"), 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 7.0f), 7.0f);
  // The _ST vector holds scale in x and y and offset in z and w. Setting the offset must leave the
  // 1.5 scale alone.
  m.SetVector("_BreathTex_ST", {1.5f, 1.5f, 0, 0});
  m.SetTextureOffset("_BreathTex", {0.25f, 0.5f});
  EXPECT_EQ(m.GetTextureScale("_BreathTex"), Vector2(1.5f, 1.5f));
  EXPECT_EQ(m.GetTextureOffset("_BreathTex"), Vector2(0.25f, 0.5f));
  m.SetColor(Color::red());
  Material copy(m);
  copy.SetColor(Color::blue());
  EXPECT_EQ(m.color(), Color::red());
  EXPECT_EQ(copy.color(), Color::blue());
  EXPECT_EQ(copy.kind(), "paint");
}

TEST(Material, KeywordsToggleBumpTheVersionOnlyOnChangeAndTravelWithCopies) {
  Material m("ui");
  EXPECT_FALSE(m.IsKeywordEnabled("UNDERLAY_ON"));
  auto v = m.version();
  m.EnableKeyword("UNDERLAY_ON");
  m.EnableKeyword("OUTLINE_ON");
  EXPECT_GT(m.version(), v) << "a keyword change must redo cached drawing";
  v = m.version();
  m.EnableKeyword("UNDERLAY_ON");
  m.DisableKeyword("GLOW_ON");
  EXPECT_EQ(m.version(), v) << "no-op changes keep caches";
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"UNDERLAY_ON", "OUTLINE_ON"}));
  EXPECT_FALSE(m.IsKeywordEnabled("underlay_on")) << "names are case-sensitive";

  Material copy(m);
  EXPECT_TRUE(copy.IsKeywordEnabled("UNDERLAY_ON"));
  copy.DisableKeyword("UNDERLAY_ON");
  EXPECT_FALSE(copy.IsKeywordEnabled("UNDERLAY_ON"));
  EXPECT_TRUE(m.IsKeywordEnabled("UNDERLAY_ON")) << "the copy owns its keywords";
  EXPECT_EQ(copy.shaderKeywords(), (std::vector<std::string>{"OUTLINE_ON"}));
}

TEST(Graphics, PenStampCoversTheDiscOnlyAndReportsItsRectangle) {
  RenderTexture canvas(512, 512, TextureFormat::R8);
  canvas.TakeUploadRect();
  auto since = canvas.version();
  Material pen("pen");
  pen.SetColor(Color::black());
  // 70-pixel square whose top-left is (100, 50) from the top edge.
  Graphics::DrawTexture(canvas, Rect(100, 50, 70, 70), *Disc(70), pen);
  int centreRow = 511 - 85;  // 85 from the top
  // Column 135 is the disc's middle. The pen is black yet red reads 255: the canvas holds
  // coverage, not the pen's colour.
  EXPECT_EQ(canvas.GetPixel32(135, centreRow).r, 255);
  EXPECT_EQ(canvas.GetPixel32(101, 511 - 51).r, 0) << "the disc's corner stays empty";
  EXPECT_EQ(canvas.GetPixel32(99, centreRow).r, 0) << "nothing outside the square";
  // Rows 50 to 119 from the top are rows 392 to 461 from the bottom, so y is 512 - 120 = 392.
  EXPECT_EQ(canvas.ChangedSince(since), (PixelRect{100, 512 - 120, 70, 70}));
  EXPECT_EQ(canvas.TakeUploadRect(), (PixelRect{100, 512 - 120, 70, 70}));
  // Off-canvas stamps are clipped, not written out of bounds.
  Graphics::DrawTexture(canvas, Rect(-35, 490, 70, 70), *Disc(70), pen);
  // This disc is centred at x = 0, 13 rows below the canvas, so pixel (0, 0) is about 13.5 from
  // the centre and inside the radius of 35.
  EXPECT_EQ(canvas.GetPixel32(0, 0).r, 255);
}

TEST(Graphics, RotateTurnsTheStampClockwise) {
  // A stamp that is a bar from its centre up: turned clockwise by 90 it points right.
  auto bar = std::make_shared<Texture>(10, 10, TextureFormat::Alpha8);
  for (int y = 5; y < 10; ++y) {
    for (int x = 4; x < 6; ++x) bar->SetPixel32(x, y, {0, 0, 0, 255});
  }
  bar->Apply();
  Material pen("pen");
  struct Case {
    float rotate;
    int x, yFromTop;  // a pixel that must be covered
    int emptyX, emptyYFromTop;
  } cases[] = {{0, 25, 2, 25, 47}, {90, 47, 25, 2, 25}, {-90, 2, 25, 47, 25}};
  for (const Case& c : cases) {
    // A new target per case: the bar left by the 90 case would fill the pixel that the -90 case
    // needs empty.
    RenderTexture rt(50, 50, TextureFormat::R8);
    pen.SetFloat("_Rotate", c.rotate);
    Graphics::DrawTexture(rt, Rect(0, 0, 50, 50), *bar, pen);
    EXPECT_EQ(rt.GetPixel32(c.x, 49 - c.yFromTop).r, 255) << "rotate " << c.rotate;
    EXPECT_EQ(rt.GetPixel32(c.emptyX, 49 - c.emptyYFromTop).r, 0) << "rotate " << c.rotate;
  }
}

TEST(Graphics, BlitCopiesAndScales) {
  auto src = std::make_shared<Texture>(2, 2);
  src->SetPixel32(0, 0, {255, 0, 0, 255});
  src->SetPixel32(1, 1, {0, 255, 0, 255});
  RenderTexture dst(4, 4);
  Graphics::Blit(*src, dst);
  // Each source pixel becomes a 2 x 2 block, so (1, 1) shows source (0, 0) unblended, and (3, 0)
  // shows the unwritten (1, 0).
  EXPECT_EQ(dst.GetPixel32(1, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(dst.GetPixel32(3, 3), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(dst.GetPixel32(3, 0), (Color32{0, 0, 0, 0}));
}

// Fixture for the paint rule: the mask decides where paint may show, the canvas's red channel
// where it lies, and the material's colour tints it. Tests edit these shared objects and draw
// again.
class PaintRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mask: alpha 200 on the left half, 5 on the right half.
    mask_ = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) mask_->SetPixel32(x, y, {0, 0, 0, static_cast<std::uint8_t>(x < 4 ? 200 : 5)});
    }
    mask_->Apply();
    paint_ = std::make_shared<RenderTexture>(8, 8, TextureFormat::R8);
    mat_.SetTexture("_PaintTex", paint_);
    mat_.SetTexture("_AlphaTex", mask_);
    mat_.SetFloat("_MinClipValue", 10 / 255.0f);
    // About 1.39, above the highest possible mask value of 1, so the upper end excludes nothing
    // until a test lowers it.
    mat_.SetFloat("_MaxClipValue", 355 / 255.0f);
    mat_.SetVector("_ClipMask", {0, 0, 0, 1});
    mat_.SetColor(Color(1, 0.5f, 0, 1));
  }

  // Runs the rule once and returns the texture it emitted, or null if there was none. Later calls
  // update that same texture, so tests may ignore the result and keep checking an earlier one.
  std::shared_ptr<const Texture> Draw() {
    DrawList list;
    QuadRequest q;
    q.corners[1].u = 1;
    mat_.rule().EmitQuad(mat_, q, list);
    return list.empty() ? nullptr : list.items()[0].texture;
  }

  std::shared_ptr<Texture> mask_;
  std::shared_ptr<RenderTexture> paint_;
  Material mat_{"paint"};
};

TEST_F(PaintRuleTest, ShowsPaintOnlyInsideTheClipRangeTintedByTheColour) {
  paint_->Fill({255, 0, 0, 0});
  paint_->Apply();
  auto out = Draw();
  ASSERT_TRUE(out);
  // Half green is 127.5 and rounds to 128. Alpha is 255 although the mask holds 200: the mask
  // admits or rejects a pixel, it does not scale it.
  EXPECT_EQ(out->GetPixel32(1, 1), (Color32{255, 128, 0, 255}));
  EXPECT_EQ(out->GetPixel32(6, 1).a, 0) << "mask value 5 is below the range";
}

TEST_F(PaintRuleTest, ARangeEndQualifies) {
  paint_->Fill({255, 0, 0, 0});
  mask_->SetPixel32(1, 1, {0, 0, 0, 10});   // exactly the minimum
  mask_->SetPixel32(2, 1, {0, 0, 0, 9});
  mask_->Apply();
  mat_.SetFloat("_MaxClipValue", 200 / 255.0f);
  auto out = Draw();
  EXPECT_EQ(out->GetPixel32(1, 1).a, 255);
  EXPECT_EQ(out->GetPixel32(2, 1).a, 0);
  EXPECT_EQ(out->GetPixel32(0, 0).a, 255) << "200, the maximum";
}

TEST_F(PaintRuleTest, RedoesOnlyWhatTheStampChanged) {
  auto out = Draw();
  auto v = out->version();
  paint_->SetPixel32(2, 3, {255, 0, 0, 0});
  paint_->Apply();
  out = Draw();
  EXPECT_EQ(out->ChangedSince(v), (PixelRect{2, 3, 1, 1}));
  EXPECT_EQ(out->GetPixel32(2, 3).a, 255);
  auto v2 = out->version();
  Draw();
  EXPECT_EQ(out->version(), v2) << "no change, no work";
  mat_.SetColor(Color::green());
  Draw();
  // Mask value 200 is in range on columns 0 to 3 of all 8 rows, which gives the 4 x 8 box.
  EXPECT_EQ(out->ChangedSince(v2), (PixelRect{0, 0, 4, 8})) << "a colour change redoes the clip's box, no more";
}

TEST_F(PaintRuleTest, RedoesEachStampsRowsAndMarksOnlyWhatItsPaintChanged) {
  auto out = Draw();
  // Index 56 is pixel (0, 7) at one byte per pixel. The write must follow the first Draw, which
  // would otherwise show it; after that it appears only if a redo covers the stamps' joint box
  // instead of their rows.
  paint_->MutableData()[7 * 8 + 0] = 255;  // written unreported: inside the stamps' box, in neither's rows
  auto v = out->version();
  paint_->SetPixel32(0, 0, {255, 0, 0, 0});
  paint_->Apply();
  paint_->SetPixel32(3, 7, {255, 0, 0, 0});
  paint_->Apply();
  Draw();
  EXPECT_EQ(out->GetPixel32(0, 0).a, 255);
  EXPECT_EQ(out->GetPixel32(3, 7).a, 255);
  EXPECT_EQ(out->GetPixel32(0, 7).a, 0) << "a row is redone only between the ends of the stamps crossing it";
  EXPECT_EQ(out->ChangedSince(v), (PixelRect{0, 0, 4, 8}));
  v = out->version();
  paint_->SetPixel32(0, 0, {255, 0, 0, 0});
  paint_->Apply();
  paint_->SetPixel32(3, 7, {255, 0, 0, 0});
  paint_->Apply();
  Draw();
  EXPECT_EQ(out->version(), v) << "paint laid over paint changes nothing shown, so nothing is marked";
}

// The paint rule counts range ends as inside, by which a range of 0 to 0 would admit this all-zero
// mask. Two zero clip values must show nothing instead, though one quad is still emitted.
TEST(BreathRule, NothingShowsWithBothClipValuesZero) {
  auto mask = std::make_shared<Texture>(4, 4);
  mask->Fill({0, 0, 0, 0});
  Material breath("breath");
  breath.SetTexture("_AlphaTex", mask);
  breath.SetFloat("_MinClipValue", 0);
  breath.SetFloat("_MaxClipValue", 0);
  DrawList list;
  QuadRequest q;
  breath.rule().EmitQuad(breath, q, list);
  ASSERT_EQ(list.items().size(), 1u);
  for (Color32 c : list.items()[0].texture->GetPixels32()) EXPECT_EQ(c.a, 0);
}

}  // namespace
}  // namespace host
