// A scripted player paints one shipped region end to end on the headless back end at the
// reference screen of 720 x 1280: the region's mask, movement area, colour and threshold come from
// the packed content (the house's roof, level 1). The player drags the finger so that the pen
// (moved by the movement check, kept inside the area) sweeps the area row by row, stamps at the
// pen each frame and notes when the region's threshold is reached; it sweeps on to the last row
// so that the screen, compared with a reference, shows the whole region clipped to its mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/res/IRes.h"
#include "framework/res/PrefabLoader.h"
#include "framework/res/ResComponent.h"
#include "framework/util/Json.h"
#include "platform/core/Input.h"
#include "platform/render/Collider2D.h"
#include "tests/common/ScreenReference.h"
#include "tests/game/paint/PaintFixture.h"

namespace {

using host::Vector2;
using host::Vector3;

constexpr int kW = 720, kH = 1280;
// The game's camera at the reference screen: half height 5, so 128 pixels per world unit.
constexpr float kCameraSize = 5.0f;
constexpr float kPixelsPerUnit = kH / (2.0f * kCameraSize);
constexpr const char* kLevel = "LoadArt/Game/Level/1";
constexpr int kRegion = 1;

class PaintedRegion : public paint_test::PaintTest {
 protected:
  void ExtraContent(const paint_test::fs::path& res) override {
    PaintTest::ExtraContent(res);
    for (const char* folder : {kLevel, "FillImages", "Config/CustomConfig"}) CopyGenerated(res, folder);
  }
  // The reference screen in place of the window fixture's smaller one.
  void BeforeScene() override {
    host::UISystem::Uninstall();
    render.reset();
    host::Screen::SetSize(kW, kH);
    render = std::make_unique<host::RenderHost>(host::CreateHeadlessBackend(kW, kH));
    host::UISystem::Install(&render->renderer());
    camera->orthographicSize = kCameraSize;
  }
  static Vector2 Screen(Vector3 w) { return {kW / 2.0f + w.x * kPixelsPerUnit, kH / 2.0f + w.y * kPixelsPerUnit}; }
  static host::Color32 At(const host::Texture& shot, Vector3 w) {
    const Vector2 s = Screen(w);
    return shot.GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // The level's record in the packed picture table.
  host::FieldValue LevelRecord() {
    auto text = scene->GetComponent<fw::ResComponent>()->LoadAssetSync<fw::TextAsset>(
        "Assets/Res/Config/CustomConfig/ImageData.json");
    host::FieldValue table = fw::PrefabLoader::ToFieldValue(fw::ParseJson(text->text()));
    const host::FieldValue* level = table.Find("1");
    if (level == nullptr) throw std::runtime_error("the picture table has no level 1");
    return *level;
  }
};

// Rows across a convex polygon, `step` apart and `inset` inside its edges, left and right in turn.
std::vector<Vector3> Sweep(const std::vector<Vector2>& poly, float step, float inset) {
  float top = poly[0].y, bottom = poly[0].y;
  for (const Vector2& p : poly) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
  std::vector<Vector3> out;
  bool right = true;
  for (float y = top - inset; y >= bottom + inset * 0.5f; y -= step) {
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
      if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
      const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    if (hi - lo < 2 * inset) continue;
    lo += inset, hi -= inset;
    out.push_back({right ? lo : hi, y, 0});
    out.push_back({right ? hi : lo, y, 0});
    right = !right;
  }
  return out;
}

TEST_F(PaintedRegion, AScriptedStrokePaintsAShippedRegionOnScreenAndReachesItsThreshold) {
  const host::FieldValue level = LevelRecord();
  auto text = [&](const char* key) { return level.Find(key)->AsArray().at(kRegion).AsString(); };
  const float threshold = level.Find("PaintFinishProgress")->AsArray().at(kRegion).AsFloat();
  const host::FieldValue& colour = level.Find("PaintColors")->AsArray().at(3 * kRegion);
  auto channel = [&](const char* part, const char* c) {
    return static_cast<std::uint8_t>(colour.Find(part)->Find(c)->AsInt());
  };
  const host::Color32 fill{channel("FillColor", "r"), channel("FillColor", "g"), channel("FillColor", "b"), 255};
  const host::Color32 pen{channel("PenColor", "r"), channel("PenColor", "g"), channel("PenColor", "b"), 255};
  const Vector2 start = level.Find("PaintStartPos")->AsArray().at(kRegion).AsVector2();

  auto* res = scene->GetComponent<fw::ResComponent>();
  auto mask = res->LoadAssetSync<host::Texture>(text("PaintPaths"));
  auto range = res->InstantiateSync(text("PaintRanges"));
  auto* poly = range->GetComponent<host::PolygonCollider2D>();
  ASSERT_NE(poly, nullptr) << text("PaintRanges") << " has no polygon";
  moveCheck->SetMoveRange(poly, camera);
  BeginRegion(mask);
  ASSERT_GT(progress->totalCount(), 50) << "the roof's mask gives samples";
  painter->SetColor(game::FillImageColor(colour.Find("FillImagePath")->AsString(), fill, pen));

  const std::vector<Vector3> waypoints = Sweep(poly->points, 0.4f, 0.15f);
  ASSERT_GE(waypoints.size(), 4u);
  Vector3 target(start.x, start.y, 0);
  ASSERT_TRUE(moveCheck->CanMove(target)) << "the level's start position lies in its area";
  Vector2 finger = Screen(target);
  host::Input::FeedPointerMove(finger);
  host::Input::FeedPointerButton(0, true, finger);
  Frame();
  Vector3 o;
  EXPECT_FALSE(moveCheck->Move(target, o));
  std::size_t next = 0;
  int frames = 0, reachedAt = -1;
  for (; frames < 3000 && next < waypoints.size(); ++frames) {
    const Vector3 goal = waypoints[next];
    // The pen moves by the finger's world motion times (70 / 60) squared: lead the finger by that.
    Vector2 step{(goal.x - target.x) * kPixelsPerUnit / 1.36f, (goal.y - target.y) * kPixelsPerUnit / 1.36f};
    const float len = std::sqrt(step.x * step.x + step.y * step.y);
    if (len > 8.0f) step = {step.x * 8.0f / len, step.y * 8.0f / len};
    if (len < 0.5f) step = {1.0f, 0.0f};
    finger = {finger.x + step.x, finger.y + step.y};
    host::Input::FeedPointerMove(finger);
    Frame();
    if (moveCheck->Move(target, o) && moveCheck->CanMove({target.x + o.x, target.y + o.y, target.z + o.z})) {
      target = {target.x + o.x, target.y + o.y, 0};
      painter->ClickDraw(target);
    }
    const float dx = goal.x - target.x, dy = goal.y - target.y;
    if (dx * dx + dy * dy < 0.05f * 0.05f || (frames % 400 == 399)) ++next;
    if (reachedAt < 0 && progress->Progress() >= threshold) reachedAt = frames;
  }
  host::Input::FeedPointerButton(0, false, finger);
  painter->EndDraw();
  EXPECT_GE(reachedAt, 0) << "threshold " << threshold << " not reached: " << progress->Progress() << " after " << frames
                          << " frames, " << next << " of " << waypoints.size() << " row ends reached";
  EXPECT_GT(progress->Progress(), 0.95f) << "the whole sweep covers the region";
  for (int i = 0; i < 30; ++i) Frame();  // let the last stamps grow

  auto shot = render->Screenshot();
  const std::string out = ::testing::TempDir() + "PaintedRegion.png";
  host::SavePng(*shot, out);
  const char* source = std::getenv("DRAWGAME_SOURCE_DIR");  // set by ctest
  const auto reference = (source ? paint_test::fs::path(source) / "tests" / "game" / "paint"
                                 : paint_test::fs::path(__FILE__).parent_path()) /
                         "reference" / "PaintedRegion.png";
  ASSERT_TRUE(paint_test::fs::exists(reference) || std::getenv("DRAWGAME_UPDATE_REFERENCES") != nullptr)
      << "no reference; the screen is at " << out;
  auto want = testing_support::LoadReference(*shot, reference.string());
  // Tolerance: a channel may differ by 12, on at most 0.5 % of the pixels by more.
  const testing_support::ScreenDiff diff = testing_support::Diff(*shot, *want, 12);
  ASSERT_TRUE(diff.sameSize) << "the reference is not the screen's size";
  EXPECT_LE(diff.over, diff.pixels / 200) << "screen at " << out;
  // And what the reference shows: the region's colour inside the roof, the background beside it.
  const host::Color32 inside = At(*shot, {0, 0.5f, 0});
  for (auto [got, expected] : {std::pair{inside.r, fill.r}, {inside.g, fill.g}, {inside.b, fill.b}}) {
    EXPECT_LT(std::abs(got - expected), 40) << "the region's colour through its pattern";
  }
  const host::Color32 outside = At(*shot, {-1.6f, 1.2f, 0});
  EXPECT_GT(outside.g, 220) << "the light background beside the roof";
  EXPECT_LT(std::abs(outside.r - outside.b), 40) << "no paint outside the region";
  host::Destroy(range.get());
}

}  // namespace
