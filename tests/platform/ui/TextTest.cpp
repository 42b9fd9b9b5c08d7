/*
 * Checks text at three stages: the measured size and line count, the placed glyphs that Layout
 * returns, and the mesh built from them with four vertices per glyph. Glyph pixels live in an
 * atlas shared through Font, so a mesh depends on the atlas's size as well as on its own text.
 * Tests that scale the canvas step a Frame before laying out again, while changes through the
 * text's setters are read back at once. The last test covers the UTF-8 conversion alone.
 */
#include "UiFixture.h"
#include "platform/ui/Text.h"

namespace host::ui_testing {
namespace {

class TextTest : public UiTest {
 protected:
  // Each call makes a canvas of its own with the text directly below it, which is why tests can
  // reach the canvas through the node's parent to add a scaler.
  Text* MakeText(const std::string& s, Vector2 size = {300, 100}) {
    Node* canvas = MakeCanvas();
    auto* t = Child(canvas, "Text", size)->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText(s);
    return t;
  }
};

TEST_F(TextTest, MeasuresWrapsAndAlignsFromTheFontsAdvances) {
  Text* t = MakeText("Hello world");
  auto font = Font::Default();
  float want = 0;
  // The space counts here although it draws nothing: eleven advances make up the width, but only
  // ten glyphs are laid out.
  for (char c : std::string("Hello world")) want += font->GetGlyph(static_cast<char32_t>(c), 20).advance;
  EXPECT_FLOAT_EQ(t->preferredWidth(), want);
  EXPECT_EQ(t->lineCount(), 1);
  // Ten glyphs are drawn (the space has none); all inside the rectangle, starting at its left.
  auto glyphs = t->Layout(t->GetPixelAdjustedRect(), true);
  ASSERT_EQ(glyphs.size(), 10u);
  EXPECT_GE(glyphs.front().x, -150.0f);

  // At 60 percent of its full width the text cannot stay on one line, and the space is the only
  // place to break.
  t->rectTransform()->SetSizeDelta({want * 0.6f, 100});
  EXPECT_EQ(t->lineCount(), 2) << "wraps at the space";
  EXPECT_GT(t->preferredHeight(), font->LineHeight(20) * 1.5f);

  t->rectTransform()->SetSizeDelta({300, 100});
  t->SetAlignment(TextAnchor::MiddleRight);
  glyphs = t->Layout(t->GetPixelAdjustedRect(), true);
  float right = glyphs.back().x + static_cast<float>(glyphs.back().glyph.width);
  // The right edge is 300 / 2 = 150. The tolerance is there because the last glyph's cell need not
  // end exactly at its advance.
  EXPECT_NEAR(right, 150.0f, 3.0f);
}

TEST_F(TextTest, GlyphsAreDrawnAtTheScreensPixelSizeOfAScaledCanvas) {
  Text* t = MakeText("Wide text");
  const float unscaled = t->preferredWidth();
  const int unscaledHeight = t->Layout(t->GetPixelAdjustedRect(), true).front().glyph.height;
  auto* scaler = t->node()->parent()->AddComponent<CanvasScaler>();
  scaler->scaleFactor = 2.0f;
  Frame();
  auto glyphs = t->Layout(t->GetPixelAdjustedRect(), true);
  // Glyphs are rasterised at twice the size and scaled by half when placed, so they gain pixels
  // while the text keeps its size in canvas units.
  EXPECT_FLOAT_EQ(glyphs.front().scale, 0.5f);
  EXPECT_NEAR(static_cast<float>(glyphs.front().glyph.height), 2.0f * static_cast<float>(unscaledHeight),
              2.0f);
  EXPECT_NEAR(t->preferredWidth(), unscaled, unscaled * 0.05f) << "the same size in canvas units";
  EXPECT_NE(t->GetMesh().vertices().size(), 0u);
}

// A glyph's cell must land on as many screen pixels as it has, or every glyph is drawn
// stretched, a column or a row short or long (2/3 is a 1080 x 1920 layout on a 720 x 1280 phone).
TEST_F(TextTest, GlyphCellsCoverAsManyScreenPixelsAsTheyHave) {
  for (float factor : {2.0f / 3.0f, 0.6f, 0.7111f, 1.35f}) {
    Text* t = MakeText("Draw & Paint");
    t->SetFontSize(96);
    auto* scaler = t->node()->parent()->AddComponent<CanvasScaler>();
    scaler->scaleFactor = factor;
    Frame();
    // The product of scale and factor must be almost exactly 1. For 2/3 the scale is 1.5, and a
    // cell 60 pixels wide covers 60 x 1.5 x 2/3 = 60. Factors such as 0.7111 give 96 x 0.7111 =
    // 68.27, not a whole font size, and must still meet this.
    for (const auto& g : t->Layout(t->GetPixelAdjustedRect(), true)) {
      const float onScreen = static_cast<float>(g.glyph.width) * g.scale * factor;
      EXPECT_NEAR(onScreen, static_cast<float>(g.glyph.width), 0.05f) << "scale " << factor;
    }
  }
}

TEST_F(TextTest, RichTagsColourAndSizeTheirSpanAndUnknownTagsStayText) {
  Text* t = MakeText("a<color=#FF0000>b</color>c");
  auto glyphs = t->Layout(t->GetPixelAdjustedRect(), true);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].color, (Color32{255, 0, 0, 255}));
  EXPECT_EQ(glyphs[0].color, Color32(t->color()));
  EXPECT_EQ(glyphs[2].color, Color32(t->color()));

  t->SetText("<size=40>A</size>A");
  glyphs = t->Layout(t->GetPixelAdjustedRect(), true);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_GT(glyphs[0].glyph.height, glyphs[1].glyph.height);

  t->SetText("<wave>x");
  // Six characters of tag and the x. Below, with rich text off, even a known tag counts in full: 3
  // + 1 + 4 = 8.
  EXPECT_EQ(t->Layout(t->GetPixelAdjustedRect(), true).size(), 7u) << "an unknown tag is shown as it is";
  t->SetSupportRichText(false);
  t->SetText("<b>x</b>");
  EXPECT_EQ(t->Layout(t->GetPixelAdjustedRect(), true).size(), 8u);
}

TEST_F(TextTest, CharactersNoFontHasDrawNothing) {
  // A \U escape takes exactly eight hex digits, so the A after it is a letter of its own. It is
  // the one glyph expected, with its four vertices.
  Text* t = MakeText("\U0010FFFDA\U0010FFFD");
  auto glyphs = t->Layout(t->GetPixelAdjustedRect(), true);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(t->GetMesh().currentVertCount(), 4);
}

TEST_F(TextTest, ChineseComesFromTheFallbackOnTheSameBaseline) {
  auto font = Font::Default();
  // The fallback depends on the fonts of the machine, so its absence skips the test instead of
  // failing it.
  if (!font->fallback()) GTEST_SKIP() << "no Chinese font installed";
  const auto& hua = font->GetGlyph(U'画', 40);
  const auto& h = font->GetGlyph(U'H', 40);
  ASSERT_TRUE(hua.present);
  EXPECT_GT(hua.width, 20);
  // Both cells start at the line's top, so their ink must end near the same baseline row.
  auto inkBottom = [](const Font::Glyph& g) {
    const auto& atlas = *Font::Atlas();
    for (int row = 0; row < g.height; ++row) {  // atlas rows count from the bottom
      for (int x = 0; x < g.width; ++x) {
        if (atlas.GetPixel32(g.atlasX + x, g.atlasY + row).a > 128) return g.height - row;
      }
    }
    return 0;
  };
  EXPECT_NEAR(inkBottom(hua), inkBottom(h), 6);
  Text* t = MakeText("画A笔");
  EXPECT_EQ(t->Layout(t->GetPixelAdjustedRect(), true).size(), 3u);
}

// The glyph atlas starts small and grows as it fills: cells placed before keep their pixels
// under their moved coordinates, and a text's mesh made before is remade.
TEST_F(TextTest, TheAtlasGrowsKeepingEveryGlyphAndRemakesOlderMeshes) {
  auto font = Font::Default();
  // Held by reference on purpose: its atlas coordinates are read again after the growth and must
  // by then be the moved ones.
  const Font::Glyph& a = font->GetGlyph(U'A', 200);
  // The sum of alpha over the cell serves as a fingerprint, equal before and after if the pixels
  // moved intact. The atlas is fetched on each call, so the current one is read.
  auto ink = [](const Font::Glyph& g) {
    const auto& atlas = *Font::Atlas();
    long sum = 0;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) sum += atlas.GetPixel32(g.atlasX + x, g.atlasY + y).a;
    }
    return sum;
  };
  const long inkBefore = ink(a);
  ASSERT_GT(inkBefore, 0);
  Text* t = MakeText("A");
  t->SetFontSize(200);
  // Asks for the mesh anew on each call, so the second use sees whether it was remade. Dividing by
  // the atlas's width gives v because the atlas is as high as it is wide.
  auto firstV = [&] {
    UIVertex v;
    t->GetMesh().PopulateUIVertex(v, 0);
    return v.uv0.y;
  };
  EXPECT_FLOAT_EQ(firstV(), static_cast<float>(a.atlasY) / Font::Atlas()->width());
  const std::uint64_t generation = Font::AtlasGeneration();
  const int size = Font::Atlas()->width();
  // Large glyphs fill the atlas quickly, and the loop stops at the first growth. The bound at z
  // ends it if no growth happens, which the next check then reports.
  for (char32_t c = U'B'; c <= U'z' && Font::AtlasGeneration() == generation; ++c) font->GetGlyph(c, 200);
  ASSERT_NE(Font::AtlasGeneration(), generation) << "the atlas did not grow";
  EXPECT_EQ(Font::Atlas()->width(), size * 2);
  EXPECT_EQ(ink(a), inkBefore);
  // Nothing has touched the text since its first mesh. Only noticing the new atlas generation can
  // give it coordinates for the doubled size.
  EXPECT_FLOAT_EQ(firstV(), static_cast<float>(a.atlasY) / Font::Atlas()->width());
}

TEST_F(TextTest, AMissingFontIsAClearError) {
  Text* t = MakeText("x");
  try {
    t->SetFontPath("/nowhere/NoSuch.ttf");
    FAIL() << "expected UIError";
  } catch (const UIError& e) {
    EXPECT_STREQ(e.what(), "font not found: /nowhere/NoSuch.ttf");
  }
  // The failed load must throw before the current font is replaced.
  EXPECT_EQ(t->font(), Font::Default()) << "the text keeps its font";
}

TEST_F(TextTest, RichTextDrawsUnderlayAndOutlineCopiesBehindTheFace) {
  Node* canvas = MakeCanvas();
  auto* r = Child(canvas, "Rich", {300, 100})->AddComponent<RichText>();
  r->SetText("ab");
  EXPECT_EQ(r->GetMesh().currentVertCount(), 8);
  r->SetOutlineColor({0, 0, 0, 255});
  r->SetOutlineWidth(0.2f);
  EXPECT_EQ(r->GetMesh().currentVertCount(), 8 * 9) << "eight outline copies and the face";
  r->SetOutlineColor({0, 0, 0, 0});
  EXPECT_EQ(r->GetMesh().currentVertCount(), 8) << "a transparent outline draws nothing";
  // The text must hold a material of its own here, so that the edits below concern this text
  // alone.
  const MaterialPtr& own = r->fontMaterial();
  EXPECT_TRUE(r->hasOwnMaterial());
  own->SetColor("_UnderlayColor", Color(0, 0, 0, 0.5f));
  own->SetFloat("_UnderlayOffsetY", -0.5f);
  // The material is edited directly, not through the text's setters, so this call is needed after
  // each edit for the mesh to take it up.
  r->UpdateMeshPadding();
  EXPECT_EQ(r->GetMesh().currentVertCount(), 8) << "underlay properties without UNDERLAY_ON draw nothing";
  own->EnableKeyword("UNDERLAY_ON");
  r->UpdateMeshPadding();
  const auto& verts = r->GetMesh().vertices();
  ASSERT_EQ(verts.size(), 16u);
  // Alpha 0.5 becomes 127.5, rounded to 128. Vertices 0 to 7 are the underlay and 8 to 15 the
  // face, so 0 and 8 are the same corner of the same letter.
  EXPECT_EQ(verts[0].color.a, 128) << "underlay first, in its colour";
  EXPECT_LT(verts[0].position.y, verts[8].position.y) << "offset downwards";
  own->DisableKeyword("UNDERLAY_ON");
  r->UpdateMeshPadding();
  EXPECT_EQ(r->GetMesh().currentVertCount(), 8) << "turning the keyword off removes the underlay";
}

TEST_F(TextTest, Utf8RoundTripsAndMalformedBytesBecomeReplacementCharacters) {
  // The four characters take one, two, three and four bytes, covering every sequence length.
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("Aé画😀")), "Aé画😀");
  // The literal is split because a \x escape takes in every hex digit that follows, and b is one.
  // Only the bad byte is replaced; the b after it survives.
  EXPECT_EQ(DecodeUtf8("a\xFF"
                       "b"),
            (std::u32string{U'a', U'\uFFFD', U'b'}));
  // The first byte announces three and only two are there. Each of them yields its own replacement
  // character, not one for the pair.
  EXPECT_EQ(DecodeUtf8("\xE7\x94"), (std::u32string{U'\uFFFD', U'\uFFFD'})) << "truncated sequence";
}

}  // namespace
}  // namespace host::ui_testing
