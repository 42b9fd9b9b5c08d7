/*
 * Writes pixels to textures and checks what comes back, singly, as an array, by filtered sampling,
 * or after encoding and decoding an image. Row 0 is the bottom row. Pixel writes stay pending
 * until Apply commits them as one rectangle; a commit moves the version on and feeds the upload
 * rectangle, and the change log answers what happened since a given version. Failures are expected
 * as RenderError, in several cases with the texture or file named in the text.
 */
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include "platform/render/Png.h"

namespace host {
namespace {

TEST(Texture, PixelsRoundTripPerFormat) {
  struct Case {
    TextureFormat format;
    Color32 written;
    Color32 read;
  } cases[] = {
      {TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {TextureFormat::R8, {10, 20, 30, 40}, {10, 0, 0, 255}},
      {TextureFormat::Alpha8, {10, 20, 30, 40}, {255, 255, 255, 40}},
  };
  for (const Case& c : cases) {
    Texture t(4, 3, c.format);
    t.SetPixel32(2, 1, c.written);
    EXPECT_EQ(t.GetPixel32(2, 1), c.read) << "format " << static_cast<int>(c.format);
    // The array is row by row: (2, 1) in a texture 4 wide is index 1 * 4 + 2 = 6.
    EXPECT_EQ(t.GetPixels32()[1 * 4 + 2], c.read);
    // An untouched pixel is zero only in the channels its format stores; the others read as fixed
    // values, so R8 stays opaque and Alpha8 stays white.
    EXPECT_EQ(t.GetPixel32(0, 0), (c.format == TextureFormat::RGBA32 ? Color32{0, 0, 0, 0}
                                   : c.format == TextureFormat::R8   ? Color32{0, 0, 0, 255}
                                                                     : Color32{255, 255, 255, 0}));
  }
}

TEST(Texture, SamplingFollowsWrapAndFilter) {
  Texture t(2, 1);
  t.SetPixel32(0, 0, {0, 0, 0, 255});
  t.SetPixel32(1, 0, {200, 0, 0, 255});
  // No wrap mode has been set yet, so this also pins clamping as the default: x = 5 lands on
  // column 1.
  EXPECT_EQ(t.GetPixel32(5, 0).r, 200) << "clamped";
  t.wrapMode = WrapMode::Repeat;
  EXPECT_EQ(t.GetPixel32(2, 0).r, 0) << "repeated";
  // A negative coordinate must wrap to column 1; the plain C++ remainder of -1 by 2 would be -1.
  EXPECT_EQ(t.GetPixel32(-1, 0).r, 200);
  t.wrapMode = WrapMode::Clamp;
  // Texel centres lie at u = 0.25 and 0.75, so 0.5 weighs both equally: (0 + 200) / 2 = 100.
  EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 100 / 255.0f, 1e-3) << "half way between the centres";
  t.filterMode = FilterMode::Point;
  // Point filtering takes one texel: 0.5 * 2 = 1 selects column 1, hence the full 200.
  EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 200 / 255.0f, 1e-3);
}

TEST(Texture, ApplyCommitsOnlyTheChangedRectangle) {
  Texture t(64, 64);
  // Taking the rectangle also empties it, so the later check sees just the writes made below.
  EXPECT_EQ(t.TakeUploadRect(), (PixelRect{0, 0, 64, 64}));  // first upload is whole
  auto v = t.version();
  t.SetPixel32(10, 20, {1, 2, 3, 4});
  t.SetPixel32(12, 25, {1, 2, 3, 4});
  t.SetPixel32(-1, 5, {1, 2, 3, 4});  // ignored
  EXPECT_EQ(t.version(), v) << "nothing is committed before Apply";
  t.Apply();
  EXPECT_GT(t.version(), v);
  // The bounds include both written pixels: x 10 to 12 is 3 wide, y 20 to 25 is 6 high. Had the
  // write at (-1, 5) counted, the rectangle would start lower and further left.
  EXPECT_EQ(t.TakeUploadRect(), (PixelRect{10, 20, 3, 6}));
  EXPECT_TRUE(t.TakeUploadRect().Empty());
  t.Apply();
  EXPECT_TRUE(t.TakeUploadRect().Empty()) << "an Apply without writes uploads nothing";
}

TEST(Texture, ChangesSinceListsEachCommitUntilTheLogRunsOut) {
  Texture t(64, 64);
  const auto v = t.version();
  // Seeded with an entry so that a call which leaves the list untouched fails the check.
  std::vector<PixelRect> changes{{1, 1, 1, 1}};
  EXPECT_TRUE(t.ChangesSince(v, changes));
  EXPECT_TRUE(changes.empty()) << "nothing since: an empty list, not a stale one";
  t.MarkChanged({0, 0, 4, 4});
  t.MarkChanged({60, 60, 10, 10});  // clipped to the texture
  ASSERT_TRUE(t.ChangesSince(v, changes));
  EXPECT_EQ(changes, (std::vector<PixelRect>{{0, 0, 4, 4}, {60, 60, 4, 4}}));
  // ChangedSince merges the commits into one bounding box; two opposite corners already span the
  // whole texture.
  EXPECT_EQ(t.ChangedSince(v), (PixelRect{0, 0, 64, 64}));
  // With the two commits above, 42 entries now lie after v.
  for (int i = 0; i < 40; ++i) t.MarkChanged({i, 0, 1, 1});
  EXPECT_FALSE(t.ChangesSince(v, changes)) << "older than the log keeps";
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(t.ChangedSince(v), (PixelRect{0, 0, 64, 64})) << "then the whole texture counts as changed";
}

TEST(Texture, BadInputIsAClearError) {
  EXPECT_THROW(Texture(0, 5), RenderError);
  Texture t(2, 2);
  t.name = "canvas";
  try {
    t.SetPixels32(std::vector<Color32>(3));
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "texture \"canvas\" is 2x2 (4 pixels) but 3 pixels were given");
  }
  // This test sets no active render texture, so there is nothing to read from.
  EXPECT_THROW(t.ReadPixels(Rect(0, 0, 1, 1), 0, 0), RenderError);
}

TEST(Texture, ReadPixelsCopiesFromTheActiveRenderTextureAndClips) {
  auto rt = std::make_shared<RenderTexture>(8, 8);
  rt->Fill({200, 100, 50, 255});
  RenderTexture::SetActive(rt);
  Texture snap(4, 4);
  // Source columns and rows 6 and 7 exist, 8 and 9 do not, so the copy fills (1, 1) to (2, 2) and
  // leaves (3, 3) at zero.
  snap.ReadPixels(Rect(6, 6, 4, 4), 1, 1);  // only 2x2 of the source exists
  EXPECT_EQ(snap.GetPixel32(1, 1), (Color32{200, 100, 50, 255}));
  EXPECT_EQ(snap.GetPixel32(2, 2), (Color32{200, 100, 50, 255}));
  EXPECT_EQ(snap.GetPixel32(3, 3), (Color32{0, 0, 0, 0}));
  // The active render texture is shared by the whole process and would otherwise carry over into
  // later tests.
  RenderTexture::SetActive(nullptr);
  rt.reset();
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST(Png, EncodeDecodeKeepsPixelsAndRowOrder) {
  Texture t(3, 2);
  t.name = "tiny";
  // The two marked pixels sit in opposite corners with different colours and alpha, so a flipped
  // row order, swapped channels or lost alpha would show.
  t.SetPixel32(0, 0, {255, 0, 0, 255});    // bottom-left
  t.SetPixel32(2, 1, {0, 0, 255, 128});    // top-right
  auto bytes = EncodePng(t);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[1], 'P');
  auto back = DecodeImage(bytes, "tiny.png");
  ASSERT_EQ(back->width(), 3);
  ASSERT_EQ(back->height(), 2);
  EXPECT_EQ(back->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(back->GetPixel32(2, 1), (Color32{0, 0, 255, 128}));
}

TEST(Png, MissingOrCorruptImagesNameTheCulprit) {
  try {
    LoadImageFile("/nonexistent/pic.png");
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/pic.png"), std::string::npos) << e.what();
  }
  // The first four bytes match the PNG signature and the rest do not, so a check of the opening
  // bytes alone would let this through.
  std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
  try {
    DecodeImage(junk, "Assets/Res/broken.png");
    FAIL();
  } catch (const RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("Assets/Res/broken.png"), std::string::npos) << e.what();
  }
  EXPECT_THROW(DecodeImage(std::vector<std::uint8_t>{}, "empty.png"), RenderError);
}

}  // namespace
}  // namespace host
