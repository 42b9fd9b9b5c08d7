/*
 * Captures a camera's view into a readable texture, and sets the ambient light from an HTML
 * colour. CaptureCamera points the camera at a temporary render texture, has RenderOnce collect,
 * sort and submit the draws, then copies the wanted rect out. The back end is passed in or taken
 * from a global pointer that CaptureBackendScope sets and later puts back.
 */
#include "framework/util/CameraExtension.h"

#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "framework/util/VectorExtension.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace fw {
namespace {

// Null while no scope is live, which the overload without a back end reports by throwing.
host::RenderBackend* g_captureBackend = nullptr;

// One pass of one camera into its target, as the scene renderer draws each camera.
void RenderOnce(host::Camera& cam, host::RenderBackend& backend) {
  std::vector<host::Renderer*> renderers;
  std::vector<const host::SpriteMask*> masks;
  host::ForEachActiveNode([&](host::Node& n) {
    for (const auto& c : n.components()) {
      // The node walk selects active nodes; a component on one can still be destroyed or disabled,
      // so that is tested here.
      if (c->IsDestroyed() || !c->enabled()) continue;
      if (auto* r = dynamic_cast<host::Renderer*>(c.get())) {
        if (cam.Sees(n.layer())) renderers.push_back(r);
      } else if (auto* m = dynamic_cast<host::SpriteMask*>(c.get())) {
        if (cam.Sees(n.layer())) masks.push_back(m);
      }
    }
  });
  host::RenderTexture* target = cam.targetTexture.get();
  host::DrawContext ctx;
  ctx.camera = &cam;
  ctx.worldToTarget = cam.WorldToTargetMatrix();
  ctx.targetWidth = cam.pixelWidth();
  ctx.targetHeight = cam.pixelHeight();
  ctx.toTexture = target != nullptr;
  ctx.time = host::Time::time();
  ctx.masks = std::move(masks);
  host::DrawList list;
  for (host::Renderer* r : renderers) {
    // A renderer that throws is logged and the loop goes on, so one failing object does not lose
    // the whole picture.
    try {
      r->Emit(ctx, list);
    } catch (const std::exception& e) {
      host::Debug::LogError(
          fmt::format("{} on \"{}\" failed to draw: {}", r->TypeName(), r->node()->name(), e.what()));
    }
  }
  list.Sort();
  // With other clear flags, nothing is cleared here before the draws are submitted.
  if (cam.clearFlags == host::CameraClearFlags::SolidColor) {
    backend.Clear(target, cam.backgroundColor);
  }
  backend.Submit(list, target);
}

}  // namespace

CaptureBackendScope::CaptureBackendScope(host::RenderBackend& backend) : previous_(g_captureBackend) {
  g_captureBackend = &backend;
}

// Scopes must end in reverse order of creation; otherwise this could reinstate a back end whose
// scope is already over.
CaptureBackendScope::~CaptureBackendScope() { g_captureBackend = previous_; }

std::shared_ptr<host::Texture> CameraExtension::CaptureCamera(host::Camera* camera, const host::Rect& rect) {
  if (g_captureBackend == nullptr) {
    throw std::runtime_error("CaptureCamera: no render back end is lent (CaptureBackendScope)");
  }
  return CaptureCamera(camera, rect, *g_captureBackend);
}

std::shared_ptr<host::Texture> CameraExtension::CaptureCamera(host::Camera* camera, const host::Rect& rect,
                                                              host::RenderBackend& backend) {
  if (!host::IsAlive(camera)) {
    return nullptr;
  }
  // The cast drops fractions: 100.9 becomes 100, and 0.9 becomes 0, which is refused below.
  const int width = static_cast<int>(rect.width);
  const int height = static_cast<int>(rect.height);
  if (width < 1 || height < 1) {
    throw std::invalid_argument(
        fmt::format("CaptureCamera: rect {} x {} is smaller than one pixel", rect.width, rect.height));
  }
  auto rt = std::make_shared<host::RenderTexture>(host::Screen::width(), host::Screen::height());
  rt->name = "CaptureCamera";
  // The original left the camera with no target and no active render texture; putting both
  // back keeps a camera that draws into its own texture working.
  host::RenderTexturePtr previousTarget = camera->targetTexture;
  std::shared_ptr<host::RenderTexture> previousActive = host::RenderTexture::active();
  // Restores from its destructor, so the camera gets its target back on a normal return and when a
  // later step throws. It refers to the two saved locals, so it must be declared after them to be
  // destroyed first.
  struct Restore {
    host::Camera* cam;
    host::RenderTexturePtr& target;
    std::shared_ptr<host::RenderTexture>& active;
    ~Restore() {
      cam->targetTexture = target;
      host::RenderTexture::SetActive(active);
    }
  } restore{camera, previousTarget, previousActive};

  // Must precede RenderOnce, which takes its target and pixel size from the camera.
  camera->targetTexture = rt;
  RenderOnce(*camera, backend);
  // ReadPixels is given no source, so the texture to read has to be made active first.
  host::RenderTexture::SetActive(rt);

  auto shot = std::make_shared<host::Texture>(width, height);
  shot->name = "CaptureCamera";
  // Uses the whole-number size so that the area read matches the new texture; x and y keep their
  // fractions.
  shot->ReadPixels(host::Rect(rect.x, rect.y, static_cast<float>(width), static_cast<float>(height)), 0, 0);
  // RGB without alpha: every pixel reads opaque.
  std::vector<host::Color32> pixels = shot->GetPixels32();
  for (auto& p : pixels) p.a = 255;
  shot->SetPixels32(pixels);
  shot->Apply();
  return shot;
}

void LightmapExtension::SetAmbientLightHTMLStringColor(std::string_view htmlStringColor) {
  host::RenderSettings::SetAmbientLight(ColorExtension::HtmlStringToColor(htmlStringColor));
}

}  // namespace fw
