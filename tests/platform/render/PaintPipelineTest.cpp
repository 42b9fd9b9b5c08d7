// The painting pipeline end to end on the headless back end: pen stamps into a single-channel
// canvas, the paint material shows them masked and tinted, the breath overlay pulses, and a
// snapshot camera's render texture is read back and written as PNG.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "RenderFixture.h"

namespace host {
namespace {

using testing::Near;
using testing::Solid;

// Fixture with a sprite that shows the paint canvas in front of a camera. The camera sees 2 units
// of height and sprites take 100 pixels per unit, so the canvas fills the middle of a 200-pixel
// screen: canvas column c is screen column c + 50.
class PaintPipeline : public testing::ScreenTest {
 protected:
  void SetUp() override {
    // googletest calls just the most derived SetUp, so the base one has to be called here.
    ScreenTest::SetUp();
    auto cam = Node::Create("cam");
    cam->transform()->SetPosition({0, 0, -10});
    camera_ = cam->AddComponent<Camera>();
    camera_->orthographicSize = 1.0f;
    camera_->backgroundColor = Color::black();

    // Region mask: alpha 255 on the left half of a 100 x 100 canvas, 0 on the right.
    mask_ = std::make_shared<Texture>(100, 100);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) mask_->SetPixel32(x, y, {0, 0, 0, static_cast<std::uint8_t>(x < 50 ? 255 : 0)});
    }
    mask_->Apply();
    canvas_ = std::make_shared<RenderTexture>(100, 100, TextureFormat::R8);
    auto node = Node::Create("PaintGo");
    auto* sr = node->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::FromTexture(Solid(100, 100, {255, 255, 255, 255}));
    paint_ = std::make_shared<Material>("paint");
    paint_->SetTexture("_PaintTex", canvas_);
    paint_->SetTexture("_AlphaTex", mask_);
    paint_->SetFloat("_MinClipValue", 10 / 255.0f);
    paint_->SetFloat("_MaxClipValue", 355 / 255.0f);
    paint_->SetVector("_ClipMask", {0, 0, 0, 1});
    paint_->SetColor(Color(1, 0, 0, 1));
    sr->SetSharedMaterial(paint_);
  }

  Camera* camera_ = nullptr;
  std::shared_ptr<Texture> mask_;
  std::shared_ptr<RenderTexture> canvas_;
  MaterialPtr paint_;
};

TEST_F(PaintPipeline, StampsShowInsideTheRegionOnlyAndUploadOnlyTheirRectangle) {
  // Draws the untouched scene once, so that its first uploads are over before ResetStats and the
  // count below covers the stamp alone.
  Application::RunFrames(1, 1.0f / 60.0f);
  EXPECT_TRUE(Near(At(70, 100), {0, 0, 0, 255}, 2)) << "nothing painted yet";
  Material pen("pen");
  auto disc = testing::DiscTexture(20);
  // Canvas pixels map 1:1 to screen pixels 50..150; a stamp over the mask's edge.
  Graphics::DrawTexture(*canvas_, Rect(40, 40, 20, 20), *disc, pen);
  host_->backend().ResetStats();
  Application::RunFrames(1, 1.0f / 60.0f);
  // Screen columns 95 and 105 are canvas columns 45 and 55. Both lie within the disc, but the
  // mask's region ends at column 49.
  EXPECT_TRUE(Near(At(95, 100), {255, 0, 0, 255}, 8)) << "painted inside the region";
  EXPECT_TRUE(Near(At(105, 100), {0, 0, 0, 255}, 8)) << "clipped outside the region";
  // The stamp spans columns 40 to 59, of which 40 to 49 are in the region: 10 x 20 pixels at 4
  // bytes make 800. Uploading the whole stamp would double that.
  EXPECT_EQ(host_->backend().stats().uploadedBytes, 10u * 20u * 4u)
      << "only the stamp's rectangle inside the region's box is uploaded";
}

TEST_F(PaintPipeline, BreathOverlayPulsesOverTheRegionAndShowsNothingWithZeroClips) {
  auto node = Node::Create("breath");
  auto* sr = node->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromTexture(Solid(100, 100, {255, 255, 255, 255}));
  // Puts the overlay above the paint sprite, which sits at the same position.
  sr->SetSortingOrder(1);
  auto breath = std::make_shared<Material>("breath");
  breath->SetTexture("_AlphaTex", mask_);
  breath->SetFloat("_MinClipValue", 10 / 255.0f);
  breath->SetFloat("_MaxClipValue", 355 / 255.0f);
  breath->SetVector("_ClipMask", {0, 0, 0, 1});
  breath->SetFloat("_BreathSpeed", 2.0f);
  sr->SetSharedMaterial(breath);
  // Pulse 0.5 + 0.5 sin(2 t): near 1 at t = 0.78 s, near 0 at t = 2.36 s.
  Application::RunFrames(47, 1.0f / 60.0f);
  // 47 frames are 0.783 s, so the sine's argument is 1.57, near its peak. After 94 more, at 2.35
  // s, it is 4.7, near its trough.
  int bright = At(80, 100).r;
  Application::RunFrames(94, 1.0f / 60.0f);
  int dark = At(80, 100).r;
  EXPECT_GT(bright, 50);
  EXPECT_LT(dark, 10);
  EXPECT_LT(At(120, 100).r, 5) << "nothing outside the region";
  breath->SetFloat("_MinClipValue", 0);
  breath->SetFloat("_MaxClipValue", 0);
  Application::RunFrames(188, 1.0f / 60.0f);  // a full period later: the pulse is high again
  EXPECT_LT(At(80, 100).r, 5);
}

TEST_F(PaintPipeline, SnapshotCameraRendersThePaintLayerIntoATextureThatEncodesAsPng) {
  const int paintLayer = NameToLayer("Paint");
  // A missing layer must stop the test here, since shifting 1 by a negative number below would be
  // undefined.
  ASSERT_GE(paintLayer, 0) << "the host's layer table has no \"Paint\"";
  auto picture = Node::Create("picture");
  picture->SetLayer(paintLayer);
  // The main camera sees about 1 unit to either side of x = 0, so at 20 the picture is in view of
  // the snapshot camera alone.
  picture->transform()->SetPosition({20, 0, 0});
  picture->AddComponent<SpriteRenderer>()->sprite = Sprite::FromTexture(Solid(100, 200, {0, 0, 255, 255}));
  auto snapNode = Node::Create("SnapShotCamera");
  snapNode->transform()->SetPosition({20, 0, -10});
  auto* snapCam = snapNode->AddComponent<Camera>();
  snapCam->orthographicSize = 1.0f;
  snapCam->cullingMask = 1 << paintLayer;
  // Alpha 0 is what leaves the picture's surroundings transparent in the PNG.
  snapCam->backgroundColor = Color(0, 0, 0, 0);
  auto rt = std::make_shared<RenderTexture>(32, 32);
  snapCam->targetTexture = rt;
  Application::RunFrames(1, 1.0f / 60.0f);

  // ReadPixels reads from the active render texture. That is global state, so the previous one is
  // kept and put back afterwards.
  auto previous = RenderTexture::active();
  RenderTexture::SetActive(rt);
  Texture snap(32, 32);
  snap.ReadPixels(Rect(0, 0, 32, 32), 0, 0);
  snap.Apply();
  RenderTexture::SetActive(previous);
  auto png = DecodeImage(EncodePng(snap), "snapshot.png");
  // The view is 2 units across 32 pixels, so the 1-unit picture fills columns 8 to 23: column 16
  // is inside it and column 2 outside.
  EXPECT_TRUE(Near(png->GetPixel32(16, 16), {0, 0, 255, 255}, 2)) << "the picture, 1 unit wide in the middle";
  EXPECT_EQ(png->GetPixel32(2, 16).a, 0) << "transparent around it";
  EXPECT_TRUE(Near(At(100, 100), {0, 0, 0, 255}, 2)) << "the picture lies outside the main camera's view";
}

}  // namespace
}  // namespace host
