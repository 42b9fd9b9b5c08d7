// Mesh effects, the sprite animation and the screen fit on plain host nodes.

#include "framework/ui/GraphicEffects.h"

#include <gtest/gtest.h>

#include "framework/ui/ScreenFit.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "tests/common/CanvasFixture.h"

namespace {

// The node is owned by the canvas and the member is only a raw pointer to it. Its size of 100 by
// 100 matches the quad below, so effects that read the rectangle and effects that read the
// vertices see the same bounds.
class EffectTest : public testing_support::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    node = host::Node::Create("Graphic", canvas.get(), true).get();
    node->rectTransform()->SetSizeDelta({100, 100});
  }
  // One quad over the rectangle (-50..50), drawn by the image's own mesh builder.
  static host::VertexHelper Quad(host::Color32 c = {255, 255, 255, 255}) {
    // The corners run bottom left, top left, top right, bottom right. Four stored vertices and two
    // triangles become six vertices in GetUIVertexStream, which is the base number for the counts
    // in the mirror test.
    host::VertexHelper vh;
    vh.AddVert({-50, -50, 0}, c, {0, 0, 0, 0});
    vh.AddVert({-50, 50, 0}, c, {0, 1, 0, 0});
    vh.AddVert({50, 50, 0}, c, {1, 1, 0, 0});
    vh.AddVert({50, -50, 0}, c, {1, 0, 0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
    return vh;
  }
  // Each call makes a new texture and sprite, so the animation test can recognise a frame by
  // comparing pointers.
  static host::SpritePtr Sprite(int n) {
    auto t = std::make_shared<host::Texture>(n, n);
    t->Apply();
    return host::Sprite::Create(t, host::Rect(0, 0, static_cast<float>(n), static_cast<float>(n)), {0.5f, 0.5f}, 100.0f);
  }
  host::Node* node = nullptr;
};

// ModifyMesh is called directly on a hand-made quad, so no canvas rebuild is involved. At the
// default angle the blend runs from left to right, and the corners must show the pure end colours.
TEST_F(EffectTest, GradientRecoloursByAngleAndKeepsTransparency) {
  node->AddComponent<host::Image>();
  auto* g = node->AddComponent<fw::Gradient>();
  g->m_StartColor = {255, 0, 0, 255};
  g->m_EndColor = {0, 0, 255, 255};
  // The quad's alpha of 128 differs from the 255 in both gradient colours, so a gradient that
  // overwrote the alpha would be noticed.
  auto vh = Quad({255, 255, 255, 128});
  g->ModifyMesh(vh);
  std::vector<host::UIVertex> out;
  vh.GetUIVertexStream(out);
  for (const auto& v : out) {
    if (v.position.x < 0) {
      EXPECT_EQ(v.color.r, 255) << "left edge: start colour";
    }
    if (v.position.x > 0) {
      EXPECT_EQ(v.color.b, 255) << "right edge: end colour";
    }
    EXPECT_EQ(v.color.a, 128) << "the graphic's own transparency stays";
  }
  // The angle is brought back into one turn while the mesh is modified: 450 - 360 = 90. The result
  // is written to the field itself, so reading it afterwards gives 90.
  g->m_Angle = 450;
  auto again = Quad();
  g->ModifyMesh(again);
  EXPECT_FLOAT_EQ(g->m_Angle, 90.0f);
  vh = Quad();
  // Both bottom corners must have the full start red and both top corners the full end blue, so
  // for this angle the blend runs straight up and is not slanted by the 30 degrees.
  g->m_Angle = -30;  // bottom (start) to top (end)
  g->ModifyMesh(vh);
  vh.GetUIVertexStream(out);
  for (const auto& v : out) {
    if (v.position.y < 0) {
      EXPECT_EQ(v.color.r, 255);
    }
    if (v.position.y > 0) {
      EXPECT_EQ(v.color.b, 255);
    }
  }
}

TEST_F(EffectTest, MirrorSqueezesAndCopiesAndLeavesFilledImagesAlone) {
  auto* image = node->AddComponent<host::Image>();
  auto* m = node->AddComponent<fw::Mirror>();
  auto vh = Quad();
  m->ModifyMesh(vh);
  std::vector<host::UIVertex> out;
  vh.GetUIVertexStream(out);
  // This has to be an ASSERT: the loop below reads up to index 11 and would run past the end of a
  // shorter stream.
  ASSERT_EQ(out.size(), 12u) << "the vertex count doubles";
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_LE(out[i].position.x, 0.0f) << "the original is squeezed into the left half";
    EXPECT_GE(out[i + 6].position.x, 0.0f) << "its mirror fills the right half";
  }
  m->SetMirrorType(fw::MirrorType::Quarter);
  // A new quad is needed for each mode because ModifyMesh writes its result back into the helper.
  // Four copies of the six stream vertices give the 24 expected here.
  vh = Quad();
  m->ModifyMesh(vh);
  vh.GetUIVertexStream(out);
  EXPECT_EQ(out.size(), 24u) << "a quarter mirror quadruples it";
  image->SetType(host::Image::Type::Filled);
  vh = Quad();
  m->ModifyMesh(vh);
  // This counts the vertices stored in the helper, four for an untouched quad, and not the six
  // that the triangle stream would give.
  EXPECT_EQ(vh.currentVertCount(), 4) << "filled images are left as they are";
}

// Each stretch of 0.21 s is just long enough for one step. The three stretches lead from frame 0
// to 1, from 1 to 2, and then to the end of the non-looping run.
TEST_F(EffectTest, SpriteAnimationStepsAtItsFrameRate) {
  auto* image = node->AddComponent<host::Image>();
  auto* anim = node->AddComponent<fw::ImageSpriteAnimation>();
  anim->SpriteFrames = {Sprite(2), Sprite(3), Sprite(4)};
  anim->Loop = false;
  host::Application::RunFrame(0.0f);  // awake and start
  ASSERT_TRUE(anim->IsPlaying());
  auto advance = [](float seconds) {
    // The small margin absorbs the rounding error of adding 0.01 repeatedly, so 0.21 s gives 21
    // frames and not sometimes 22.
    for (float t = 0; t < seconds - 1e-4f; t += 0.01f) host::Application::RunFrame(0.01f);
  };
  advance(0.21f);
  EXPECT_EQ(image->sprite(), anim->SpriteFrames[1]);
  advance(0.21f);
  EXPECT_EQ(image->sprite(), anim->SpriteFrames[2]);
  advance(0.21f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(image->sprite(), anim->SpriteFrames[2]) << "the last frame stays";
  // Stop puts the animation back to frame 0, and Loop has to be on before the reverse run:
  // stepping back from 0 can only go on by wrapping to index 2, the last of three.
  anim->Stop();
  anim->Loop = true;
  anim->PlayReverse();
  advance(0.21f);
  EXPECT_EQ(anim->CurFrame(), 2) << "backwards from frame 0 wraps to the last";
}

// The visible height is twice the orthographic size, 2 * 8 = 16, and the width follows from the
// screen: 16 * 1080 / 2340 is about 7.38. The screen size is set before the camera's first frame
// for that reason.
TEST_F(EffectTest, OrthographicCameraFitsTheDesignHeight) {
  host::Screen::SetSize(1080, 2340);
  auto cam = host::Node::Create("Camera");
  cam->AddComponent<host::Camera>();
  auto* fit = cam->AddComponent<fw::ViewportHandler>();
  host::Application::RunFrame(0.0f);
  EXPECT_EQ(fw::ViewportHandler::Instance(), fit);
  EXPECT_FLOAT_EQ(cam->GetComponent<host::Camera>()->orthographicSize, 8.0f);
  EXPECT_FLOAT_EQ(fit->Height(), 16.0f);
  EXPECT_NEAR(fit->Width(), 7.38f, 0.01f);

  auto pinned = host::Node::Create("Pinned");
  auto* anchor = pinned->AddComponent<fw::CameraAnchor>();
  anchor->anchorType = fw::AnchorType::TopRight;
  anchor->anchorOffset = {-1, -1, 0};
  // With the top edge at y = 8, the offset of -1 puts the pinned node at 7. A few frames are run
  // so that the anchor has had its updates before the position is read.
  for (int i = 0; i < 3; ++i) host::Application::RunFrame(0.02f);
  EXPECT_NEAR(pinned->transform()->position().x, fit->TopRight().x - 1, 1e-4f);
  EXPECT_NEAR(pinned->transform()->position().y, 7.0f, 1e-4f);
}

// A page is asked for at the end of the drag, and only if the content is still pulled far enough
// past an end. The cases place the limit between 0.2 and 0.35 of overshoot; below 0 leads to
// PageUp and above 1 to PageDown.
TEST_F(EffectTest, PullPastAnEndAsksForAPage) {
  auto* scroll = node->AddComponent<fw::RefreshScrollRect>();
  auto content = host::Node::Create("Content", node, true);
  content->AddComponent<host::ContentSizeFitter>();
  content->rectTransform()->SetSizeDelta({100, 1000});
  host::Application::RunFrame(0.0f);
  int up = 0, down = 0;
  scroll->PageUp = [&] { ++up; };
  scroll->PageDown = [&] { ++down; };
  struct Case {
    float reach;  // normalised y at the furthest point of the drag
    float release;
    // The last case reaches -0.35 but is let go at -0.1, so having been far enough once is not
    // sufficient: moving back cancels the request.
    int up, down;
  } cases[] = {{-0.35f, -0.35f, 1, 0}, {1.35f, 1.35f, 0, 1}, {-0.2f, -0.2f, 0, 0}, {-0.35f, -0.1f, 0, 0}};
  for (const auto& c : cases) {
    up = down = 0;
    host::PointerEventData e;
    scroll->OnBeginDrag(e);
    // The scroll position is reported through the event directly, so the test picks exact values
    // and does not depend on the toolkit's drag or elastic movement.
    scroll->onValueChanged().Invoke({0, c.reach});
    scroll->onValueChanged().Invoke({0, c.release});
    scroll->OnEndDrag(e);
    EXPECT_EQ(up, c.up) << "reach " << c.reach << " release " << c.release;
    EXPECT_EQ(down, c.down) << "reach " << c.reach << " release " << c.release;
  }
}

}  // namespace
