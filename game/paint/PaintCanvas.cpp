/*
 * Connects the template's materials and textures and drives what the painting surface shows. Awake
 * must succeed first, as the drawing methods use the materials without checking them. BeginDraw
 * then sets the region on both materials, SetColor tints the paint and fetches its pattern, and
 * Update speeds up the breath overlay. The counter colorRequest_ links a late pattern to the
 * colour that asked for it. Clear hides the overlay and wipes the canvas.
 */
#include "game/paint/PaintCanvas.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "framework/res/ResComponent.h"
#include "framework/res/Unit.h"
#include "game/data/ReferenceCollector.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

namespace {

// Property ids are looked up once and shared, which spares a lookup by name at each change.
const int kAlphaTex = host::Shader::PropertyToID("_AlphaTex");
const int kBreathSpeed = host::Shader::PropertyToID("_BreathSpeed");
const int kMaxClip = host::Shader::PropertyToID("_MaxClipValue");
const int kMinClip = host::Shader::PropertyToID("_MinClipValue");
const int kClipMask = host::Shader::PropertyToID("_ClipMask");
const int kUVTex = host::Shader::PropertyToID("_UVTex");

// Turns a missing or wrongly typed entry into an error at creation, instead of a null pointer met
// later while drawing.
template <typename T>
std::shared_ptr<T> Required(const ReferenceCollector& rc, const char* key) {
  auto object = rc.Get<T>(key);
  if (!object) {
    throw std::runtime_error(fmt::format("paint canvas template {0} has no \"{1}\"", PaintCanvas::TemplatePath, key));
  }
  return object;
}

host::MaterialPtr RendererMaterial(host::Node& node, const char* what) {
  auto* sr = node.GetComponent<host::SpriteRenderer>();
  if (sr == nullptr) {
    throw std::runtime_error(
        fmt::format("paint canvas template {0}: {1} has no SpriteRenderer", PaintCanvas::TemplatePath, what));
  }
  return sr->material();
}

}  // namespace

// Must be added to the unit of the canvas node, since everything is found through that parent.
// ready_ is set last, so after a failure part way Update still does nothing.
void PaintCanvas::Awake() {
  auto* unit = dynamic_cast<fw::Unit*>(Parent());
  if (unit == nullptr) throw std::logic_error("PaintCanvas belongs on the unit of the canvas node");
  host::Node& node = unit->GameObject();
  node_ = host::NodeRef(&node);
  auto* rc = node.GetComponent<ReferenceCollector>();
  if (rc == nullptr) {
    throw std::runtime_error(fmt::format("paint canvas template {0} has no ReferenceCollector", TemplatePath));
  }
  penMat_ = Required<host::Material>(*rc, "PenMat");
  auto paintGo = Required<host::Node>(*rc, "PaintGo");
  paintRt_ = Required<host::RenderTexture>(*rc, "PaintRt");
  defaultTex_ = Required<host::Texture>(*rc, "DefaultTex");
  penCircleTex_ = Required<host::Texture>(*rc, "Circle");
  penCylinderTex_ = Required<host::Texture>(*rc, "Cylinder");
  breathMat_ = RendererMaterial(node, "the root node");
  paintMat_ = RendererMaterial(*paintGo, "\"PaintGo\"");
  paintGo_ = host::NodeRef(paintGo);
  paintRtSize_ = {static_cast<float>(paintRt_->width()), static_cast<float>(paintRt_->height())};
  // Bound once: what is later drawn into paintRt_ shows through the paint material without setting
  // it again.
  paintMat_->SetTexture("_PaintTex", paintRt_);
  ready_ = true;
}

// Throws when the node is gone, whereas Show and Hide quietly do nothing.
host::Node& PaintCanvas::CanvasNode() const {
  host::Node* n = node_.Get();
  if (n == nullptr) throw std::logic_error("the paint canvas node is gone");
  return *n;
}

void PaintCanvas::Show() {
  if (host::Node* n = node_.Get()) n->SetActive(true);
}

void PaintCanvas::Hide() {
  if (host::Node* n = node_.Get()) n->SetActive(false);
}

// Both materials get the same mask and limits, so the overlay covers the same region as the paint.
// Limits are scaled from 0..255 to 0..1: a range of 51 to 102 becomes 0.2 to 0.4.
void PaintCanvas::BeginDraw(const std::shared_ptr<const host::Texture>& mask, fw::Range<int> clipRange,
                            const host::Vector4& clipMask) {
  for (host::Material* m : {paintMat_.get(), breathMat_.get()}) {
    m->SetTexture(kAlphaTex, mask);
    m->SetFloat(kMinClip, static_cast<float>(clipRange.Min) / 255.0f);
    m->SetFloat(kMaxClip, static_cast<float>(clipRange.Max) / 255.0f);
    m->SetVector(kClipMask, clipMask);
  }
  ResetBreath();
}

// The pen is opaque black whatever the colour, because it only marks coverage; the tint belongs to
// the paint material. The answer is the number ApplyPattern compares.
std::uint64_t PaintCanvas::ApplyColor(const FillImageColor& color) {
  penMat_->SetColor(host::Color(0, 0, 0, 1));
  paintMat_->SetColor(host::Color(color.FillColor));
  return ++colorRequest_;
}

bool PaintCanvas::ApplyPattern(std::uint64_t request, std::shared_ptr<const host::Texture> pattern) {
  // Loads may finish out of order. If colour 2 was chosen while pattern 1 was loading, request 1
  // no longer matches and the newer look stays.
  if (request != colorRequest_) return false;
  paintMat_->SetTexture(kUVTex, std::move(pattern));
  return true;
}

void PaintCanvas::SetColor(const FillImageColor& color) {
  const std::uint64_t request = ApplyColor(color);
  // The patterns' own facade, let go at each level's end: the scene's would keep a handle per
  // tap for the whole run.
  auto* res = GetComponent<fw::ResComponent>();
  if (res == nullptr || res->IsDisposed()) res = AddComponent<fw::ResComponent>().get();
  auto load = res->LoadAsset<host::Texture>(color.FillImagePath);
  // The callback may run after the canvas is gone, so it holds a reference that can turn out empty
  // rather than a bare this.
  fw::EntityRef<PaintCanvas> self(this);
  std::string path = color.FillImagePath;
  load->Callbackable()->OnCallback([self, request, path](fw::IProgressResult<float, std::shared_ptr<host::Texture>>& done) {
    PaintCanvas* canvas = self.Get();
    if (canvas == nullptr) return;
    if (done.Exception()) {
      fw::Log::Error(fmt::format("paint pattern {0} failed to load: {1}", path, fw::FullErrorText(done.Exception())));
      return;
    }
    canvas->ApplyPattern(request, done.Result());
  });
}

void PaintCanvas::ReleasePatterns() {
  if (auto* res = GetComponent<fw::ResComponent>(); res && !res->IsDisposed()) res->Release();
}

// Sets the overlay's tiling, denser for a smaller count and kept within 1 to 4. Type 1 with count
// 60 gives 630 / 420 = 1.5; another type with count 165 gives 210 / 105 = 2. Both formulas reach 1
// at count 270.
void PaintCanvas::RefreshBreath(int painterType, int count) {
  float x = painterType == 1 ? (690.0f - static_cast<float>(count)) / 420.0f : (375.0f - static_cast<float>(count)) / 105.0f;
  x = std::clamp(x, 1.0f, 4.0f);
  breathMat_->SetVector("_BreathTex_ST", {x, x, 0, 0});
}

void PaintCanvas::ResetBreath() {
  breathSpeedTimer_ = 0.0f;
  breathSpeed_ = 2.0f;
  breathMat_->SetFloat(kBreathSpeed, 2.0f);
}

// Adds 0.03 to the speed each time more than 0.4 seconds have gathered, up to 5. From 2 that takes
// about 100 steps, so over 40 seconds. The timer restarts at zero, so a long frame still counts as
// one step.
void PaintCanvas::Update(float deltaTime) {
  if (!ready_) return;
  breathSpeedTimer_ += deltaTime;
  if (breathSpeedTimer_ > 0.4f) {
    breathSpeedTimer_ = 0.0f;
    breathSpeed_ = std::clamp(breathSpeed_ + 0.03f, 2.0f, 5.0f);
    breathMat_->SetFloat(kBreathSpeed, breathSpeed_);
  }
}

// Zeroes the overlay's clip limits only; the next BeginDraw sets them again.
void PaintCanvas::Clear() {
  breathMat_->SetFloat(kMinClip, 0.0f);
  breathMat_->SetFloat(kMaxClip, 0.0f);
  host::Graphics::Blit(*defaultTex_, *paintRt_);
  host::RenderTexture::SetActive(nullptr);
}

void PaintCanvas::OnDestroy() {
  ready_ = false;
  // Any pattern request handed out earlier stops matching, so ApplyPattern refuses it.
  ++colorRequest_;
}

}  // namespace game
