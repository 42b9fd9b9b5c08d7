/*
 * Checks how canvases scale, sort, mask and map screen points. The ray tests build a small node
 * tree, run a frame and then ask which node is topmost at a point. After a component changes,
 * another frame runs before the next question, so the answer reflects the new state.
 */
#include "UiFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace host::ui_testing {
namespace {

class CanvasTest : public UiTest {
 protected:
  std::string TopAt(Vector2 p) {
    auto hits = UISystem::Get().Raycast(p);
    return hits.empty() ? "<none>" : hits.front().gameObject()->name();
  }
};

TEST_F(CanvasTest, ScalerFitsTheReferenceResolution) {
  struct Case {
    CanvasScaler::ScaleMode mode;
    float match;
    int w, h;
    float want;
  };
  // Width alone gives 1080/540 = 2 and height alone 2340/960 = 2.4375. With match 0.5 the two
  // ratios, 2 and 960/960 = 1, blend to their geometric mean, sqrt(2) = 1.4142, not to the average
  // 1.5.
  const Case cases[] = {
      {CanvasScaler::ScaleMode::ConstantPixelSize, 0.0f, 400, 600, 1.0f},
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.0f, 1080, 1920, 1080.0f / 540.0f},  // width
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, 1.0f, 1080, 2340, 2340.0f / 960.0f},  // height
      {CanvasScaler::ScaleMode::ScaleWithScreenSize, 0.5f, 1080, 960, 1.4142135f},         // between
  };
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    Node* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    scaler->referenceResolution = {540, 960};
    scaler->matchWidthOrHeight = c.match;
    Frame();
    auto* cv = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(cv->scaleFactor(), c.want, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas rect is in scaled units, so multiplying by the factor must give back the screen
    // size in pixels on both axes, whatever the match value.
    Rect r = canvas->rectTransform()->rect();
    EXPECT_NEAR(r.width * cv->scaleFactor(), static_cast<float>(c.w), 0.01f);
    EXPECT_NEAR(r.height * cv->scaleFactor(), static_cast<float>(c.h), 0.01f);
    DestroyImmediate(canvas);
  }
}

TEST_F(CanvasTest, RaysHitTheTopmostGraphicAndRespectGroupsTargetsAndMasks) {
  Node* canvas = MakeCanvas();
  Node* back = Child(canvas, "Back", {300, 300});
  back->AddComponent<Image>();
  Node* front = Child(canvas, "Front", {100, 100});
  auto* frontImage = front->AddComponent<Image>();
  // The mask covers y 150 to 250, while its child covers 50 to 350. At y 120 the ray is inside the
  // child but outside the mask, so it falls through to Back, which reaches up to 150.
  Node* clipper = Child(canvas, "Clipper", {100, 100}, {0, 200});
  clipper->AddComponent<RectMask2D>();
  Node* clipped = Child(clipper, "Clipped", {100, 300});  // sticks out below its mask
  clipped->AddComponent<Image>();
  Frame();
  EXPECT_EQ(TopAt(At(0, 0)), "Front");
  EXPECT_EQ(TopAt(At(120, 0)), "Back");
  EXPECT_EQ(TopAt(At(0, 200)), "Clipped");
  EXPECT_EQ(TopAt(At(0, 120)), "Back") << "outside its mask the clipped image is not hit";

  frontImage->raycastTarget = false;
  Frame();
  EXPECT_EQ(TopAt(At(0, 0)), "Back");
  // Restored so that the next miss on Front can only come from the group's blocksRaycasts.
  frontImage->raycastTarget = true;
  front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Frame();
  EXPECT_EQ(TopAt(At(0, 0)), "Back");
  EXPECT_EQ(TopAt(At(0, 400)), "<none>");
}

TEST_F(CanvasTest, NestedCanvasWithOverrideSortingDrawsAndHitsAboveOnlyWithItsOwnRaycaster) {
  Node* canvas = MakeCanvas();
  Node* button = Child(canvas, "Target", {80, 80});
  button->AddComponent<Image>();
  Node* mask = Child(canvas, "Mask", {400, 600});  // drawn after the target: covers it
  mask->AddComponent<Image>();
  Frame();
  EXPECT_EQ(TopAt(At(0, 0)), "Mask");

  auto* nested = button->AddComponent<Canvas>();
  nested->overrideSorting = true;
  // Sorting on its own, the target's canvas is drawn after the mask, although the target comes
  // first among the siblings.
  nested->sortingOrder = 1;
  Frame();
  EXPECT_EQ(TopAt(At(0, 0)), "Mask") << "a nested canvas without its own raycaster takes no rays";
  const auto& batches = UISystem::Get().batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches.back().canvas->node()->name(), "Target") << "drawn last, above the mask";

  button->AddComponent<GraphicRaycaster>();
  Frame();
  EXPECT_EQ(TopAt(At(0, 0)), "Target");
}

TEST_F(CanvasTest, CameraCanvasMapsScreenPointsThroughItsCamera) {
  auto camNode = Node::Create("Main Camera");
  camNode->SetTag("MainCamera");
  auto* cam = camNode->AddComponent<Camera>();
  // Half the view height: 10 world units span the 600 pixels, 60 pixels per unit. The box, 100
  // pixels right of the centre of a 400x600 screen, must land at (300, 300) even though the camera
  // is away from the origin.
  cam->orthographicSize = 5.0f;
  camNode->transform()->SetPosition({3, 1, -10});
  Node* canvas = MakeCanvas();
  auto* cv = canvas->GetComponent<Canvas>();
  cv->renderMode = RenderMode::ScreenSpaceCamera;
  cv->worldCamera = ComponentRef<Camera>(cam);
  cv->planeDistance = 10.0f;
  Node* box = Child(canvas, "Box", {100, 100}, {100, 0});
  box->AddComponent<Image>();
  Frame();
  Vector3 corners[4];
  box->rectTransform()->GetWorldCorners(corners);
  // Corners 0 and 2 are opposite, so their mean is the box's centre.
  Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, (corners[0] + corners[2]) * 0.5f);
  EXPECT_NEAR(screen.x, 300.0f, 0.01f);
  EXPECT_NEAR(screen.y, 300.0f, 0.01f);
  EXPECT_EQ(TopAt({300, 300}), "Box");
  EXPECT_EQ(TopAt({200, 300}), "<none>");
}

}  // namespace
}  // namespace host::ui_testing
