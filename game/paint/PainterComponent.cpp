/*
 * Runs a region's painting as a sequence: BeginDraw sets up the canvas and the coverage samples,
 * ClickDraw stamps each pen position, RenderUpdate grows those stamps, and DrawFinish or Clear
 * ends it. Coverage is counted from the pen's positions and size, not from the painted pixels. Two
 * pieces of state tie the calls together: lastPaintPos_, which gives a stamp its direction, and
 * the fade list, whose entries scale with the current penSize_ and are therefore dropped when a
 * region begins or ends.
 */
#include "game/paint/PainterComponent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/res/Unit.h"
#include "game/paint/PaintAnalytics.h"
#include "game/paint/PaintCanvas.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PainterProgressComponent.h"
#include "game/paint/UnitLoad.h"

namespace game {

namespace {
const int kRotate = host::Shader::PropertyToID("_Rotate");
}  // namespace

void PainterComponent::Awake() {
  auto unit = AddChild<fw::Unit>(true, std::string(PaintCanvas::TemplatePath));
  // canvas_ is set only in this callback. If the component cannot be built, the error is logged
  // and canvas_ stays null, so a later BeginDraw or ClickDraw raises std::logic_error.
  WhenUnitLoaded(*this, *unit, fmt::format("the paint canvas {0}", PaintCanvas::TemplatePath), [this](fw::Unit& u) {
    std::shared_ptr<PaintCanvas> canvas;
    try {
      canvas = u.AddComponent<PaintCanvas>();
    } catch (const std::exception& e) {
      fw::Log::Error(e.what());  // names the template and what it lacks
      return;
    }
    canvas->Hide();
    canvas_ = fw::EntityRef<PaintCanvas>(canvas.get());
    TrackCrashTest("PainterComponent.Awake");
  });
}

void PainterComponent::Start() {
  if (auto* scene = Domain()) painterProgress_ = scene->GetComponent<PainterProgressComponent>();
}

PaintCanvas* PainterComponent::Canvas() const { return canvas_.Get(); }

PaintCanvas& PainterComponent::RequireCanvas(const char* call) const {
  PaintCanvas* c = canvas_.Get();
  if (c == nullptr) {
    throw std::logic_error(fmt::format("PainterComponent.{0}: the paint canvas {1} has not loaded", call,
                                       PaintCanvas::TemplatePath));
  }
  return *c;
}

host::Transform& PainterComponent::CanvasTransform() const {
  return *RequireCanvas("CanvasTransform").CanvasNode().transform();
}

// Truncation makes the grid symmetric about zero: 0.05 becomes 0.04 and -0.05 becomes -0.04.
float PainterComponent::Snap(float v) { return std::trunc(v / 0.02f) * 0.02f; }

void PainterComponent::BeginDraw(const std::shared_ptr<const host::Texture>& mask,
                                 std::optional<fw::Range<int>> clipRange, std::optional<host::Vector4> clipMask,
                                 char whichValue, const std::vector<host::Color32>* color32s, float brushScale,
                                 int drawNullFrameCount, int painterType) {
  PaintCanvas& canvas = RequireCanvas("BeginDraw");
  PainterProgressComponent* progress = painterProgress_.Get();
  if (progress == nullptr) throw std::logic_error("PainterComponent.BeginDraw: the scene has no PainterProgressComponent");
  if (!mask) throw std::invalid_argument("PainterComponent.BeginDraw: no mask texture");
  drawNullFrameCount_ = drawNullFrameCount;
  // An undone region's growing stamps must not land on the cleared canvas.
  spareFades_.splice(spareFades_.end(), fadeDrawDatas_);
  canvas.Clear();
  canvas.Show();
  // Mask channels are bytes, so the default upper bound of 355 excludes nothing; only values below
  // 10 are rejected.
  const fw::Range<int> range = clipRange.value_or(fw::Range<int>(10, 355));
  canvas.BeginDraw(mask, range, clipMask.value_or(host::Vector4(0, 0, 0, 1)));
  // The fraction is cut off: a draw range of 45 at brush scale 1.5 gives 67, not 67.5.
  penSize_ = static_cast<int>(PaintPlayer::CurrentPenDrawRange() * brushScale);
  if (penSize_ < PainterProgressComponent::MinPenSize) {
    fw::Log::Error(fmt::format("pen size {0} (draw range {1} x {2}) is below {3}; painting with {3}", penSize_,
                               PaintPlayer::CurrentPenDrawRange(), brushScale, PainterProgressComponent::MinPenSize));
    penSize_ = PainterProgressComponent::MinPenSize;
  }
  if (color32s == nullptr) {
    maskPixels_ = mask->GetPixels32();
    color32s = &maskPixels_;
  }
  // The measure gets the final, clamped pen size because its sample spacing comes from it. This
  // has to precede RefreshBreath, which is passed the sample count made here.
  progress->SetDataByTexture(*color32s, mask->width(), mask->height(), penSize_, range, whichValue,
                             mask->name.empty() ? std::string("(unnamed mask)") : mask->name);
  canvas.RefreshBreath(painterType, progress->totalCount());
  lastPaintPos_.reset();
}

void PainterComponent::SetColor(const FillImageColor& color) { RequireCanvas("SetColor").SetColor(color); }

// The canvas is centred on its node at 100 pixels per local unit. With a 512 pixel width, a local
// x of 1.28 gives (128 + 256) / 512 = 0.75.
host::Vector3 PainterComponent::SpriteHitPoint2UV(const host::Vector3& hitPoint) const {
  const host::Vector3 local = CanvasTransform().InverseTransformPoint(hitPoint);
  const float w = static_cast<float>(renderTexWidth_), h = static_cast<float>(renderTexHeight_);
  return {(local.x * 100.0f + w * 0.5f) / w, (local.y * 100.0f + h * 0.5f) / h, 0.0f};
}

bool PainterComponent::InUv(float u, float v) const {
  return u >= uv_.x && u < uv_.x + uv_.width && v >= uv_.y && v < uv_.y + uv_.height;
}

// Draws a square of `size` pixels centred on (u, v). The y coordinate is flipped because v grows
// upward while the rectangle's y grows downward: at height 512, v 0.25 and size 70, the top edge
// is 512 - 128 - 35 = 349.
void PainterComponent::Stamp(PaintCanvas& canvas, const host::Texture& tex, float u, float v, float size, float rotate) {
  canvas.PenMat()->SetFloat(kRotate, rotate);
  const host::Vector2 wh = canvas.PaintRTSize();
  host::Graphics::DrawTexture(*canvas.PaintRt(), host::Rect(u * wh.x - size / 2.0f, wh.y - v * wh.y - size / 2.0f, size, size),
                              tex, *canvas.PenMat());
}

void PainterComponent::ClickDraw(const host::Vector3& worldPos) {
  PaintCanvas& canvas = RequireCanvas("ClickDraw");
  PainterProgressComponent* progress = painterProgress_.Get();
  if (progress == nullptr) throw std::logic_error("PainterComponent.ClickDraw: the scene has no PainterProgressComponent");
  isDrawing_ = true;
  const host::Vector3 snapped(Snap(worldPos.x), Snap(worldPos.y), 0.0f);
  // Coverage gets the fully grown size at once, without waiting for the fade. The measure takes a
  // third of it as its radius: pen size 70 gives 105 and a radius of 35, which is the radius of
  // the first round stamp.
  progress->ClickDraw(snapped, static_cast<int>(fadeScale_ * static_cast<float>(penSize_)));
  const host::Vector3 uv = SpriteHitPoint2UV(snapped);

  float rot = 0.0f;
  bool wide = false;
  if (lastPaintPos_) {
    const host::Vector3& L = *lastPaintPos_;
    const float dx = snapped.x - L.x, dy = snapped.y - L.y, dz = -L.z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    float ux = 0.0f, uy = 0.0f;
    if (len > 0.00001f) ux = dx / len, uy = dy / len;
    const float lengths = std::sqrt(ux * ux + uy * uy) * 1.0f;
    float angle = 0.0f;
    // The angle is measured in degrees from straight up, positive to the right: a move right gives
    // 90, a move left -90. A repeated position has no direction and gives 0.
    if (lengths >= 1e-15f) angle = std::acos(std::clamp(uy / lengths, -1.0f, 1.0f)) * 57.29578f;
    rot = ux >= 0.0f ? angle : -angle;
    // The elongated stamp needs a step of more than 0.1 units and a turn of at most 45 degrees
    // since the last angle; slow strokes and sharp corners get the round one.
    wide = len > 0.1f && std::abs(rot - lastRotate_) <= 45.0f;
    lastRotate_ = rot;
  }
  // Outside the canvas nothing is stamped, though coverage has already been told. lastPaintPos_
  // stays put, so the next direction is taken from the last stamp that was drawn.
  if (!InUv(uv.x, uv.y)) return;
  const host::Texture& tex = wide ? *canvas.PenCylinderTex() : *canvas.PenCircleTex();
  const float size = static_cast<float>(wide ? penSize_ * 2 : penSize_);
  Stamp(canvas, tex, uv.x, uv.y, size, rot);
  if (spareFades_.empty()) spareFades_.emplace_back();
  fadeDrawDatas_.splice(fadeDrawDatas_.end(), spareFades_, spareFades_.begin());
  // The entry may be a recycled one with old values, so every field has to be set here.
  FadeDrawData& f = fadeDrawDatas_.back();
  f.UvPos = {uv.x, uv.y, 0.0f};
  f.StartScale = wide ? 2.0f : 1.0f;
  f.EndScale = f.StartScale * fadeScale_;
  f.NeedNullFrame = drawNullFrameCount_;
  f.Rotate = rot;
  f.Tex = &tex;
  lastPaintPos_ = snapped;
}

void PainterComponent::RenderUpdate(float deltaTime) {
  if (!isDrawing_ || fadeDrawDatas_.empty()) return;
  PaintCanvas* canvas = canvas_.Get();
  if (canvas == nullptr) {
    spareFades_.splice(spareFades_.end(), fadeDrawDatas_);
    return;
  }
  for (auto it = fadeDrawDatas_.begin(); it != fadeDrawDatas_.end();) {
    FadeDrawData& f = *it;
    // Each growth step is followed by a pause of drawNullFrameCount_ frames. At 60 frames a second
    // a step adds about 0.17, so a round stamp goes from 1.0 to 1.5 in about three steps, the last
    // one clamped.
    if (f.NeedNullFrame > 0) {
      --f.NeedNullFrame;
    } else if (f.StartScale < f.EndScale) {
      f.StartScale = std::clamp(f.StartScale + deltaTime * 10.0f, 0.0f, f.EndScale);
      if (InUv(f.UvPos.x, f.UvPos.y)) {
        Stamp(*canvas, *f.Tex, f.UvPos.x, f.UvPos.y, f.StartScale * static_cast<float>(penSize_), f.Rotate);
      }
      f.NeedNullFrame = drawNullFrameCount_;
    }
    if (f.StartScale >= f.EndScale) {
      // The iterator advances before the splice; afterwards the node belongs to spareFades_, and
      // stepping from it would walk the wrong list.
      auto done = it++;
      spareFades_.splice(spareFades_.end(), fadeDrawDatas_, done);
    } else {
      ++it;
    }
  }
}

// Pending fades are dropped, so stamps that were still growing keep the size they have reached.
// The canvas is hidden but not cleared, unlike in Clear.
void PainterComponent::DrawFinish() {
  isDrawing_ = false;
  lastPaintPos_.reset();
  spareFades_.splice(spareFades_.end(), fadeDrawDatas_);
  if (PaintCanvas* c = canvas_.Get()) c->Hide();
}

void PainterComponent::Clear() {
  lastPaintPos_.reset();
  isDrawing_ = false;
  spareFades_.splice(spareFades_.end(), fadeDrawDatas_);
  if (PaintCanvas* c = canvas_.Get()) {
    c->Clear();
    c->ReleasePatterns();
  }
}

void PainterComponent::OnDestroy() {
  // The canvas unit is a child and may already be gone with the scene.
  if (PaintCanvas* c = canvas_.Get()) c->Clear();
  fadeDrawDatas_.clear();
}

}  // namespace game
