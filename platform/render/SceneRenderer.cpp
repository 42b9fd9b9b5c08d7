/*
 * Collects the enabled cameras, renderers and masks of the active nodes afresh each frame, then
 * runs one pass per camera: emit, sort, clear, submit. Overlays follow in a pass of their own on
 * top of the screen. RenderHost hooks this into the frame loop, pumping events early and
 * presenting after the drawing.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace host {

void SceneRenderer::Render() {
  std::vector<Camera*> cameras;
  std::vector<Renderer*> renderers;
  std::vector<SpriteMask*> masks;
  ForEachActiveNode([&](Node& n) {
    for (const auto& c : n.components()) {
      if (c->IsDestroyed() || !c->enabled()) continue;
      if (auto* cam = dynamic_cast<Camera*>(c.get())) cameras.push_back(cam);
      else if (auto* r = dynamic_cast<Renderer*>(c.get())) renderers.push_back(r);
      else if (auto* m = dynamic_cast<SpriteMask*>(c.get())) masks.push_back(m);
    }
  });
  // Stable, so cameras of equal depth keep the order in which their nodes were visited.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  const float now = Time::time();
  bool screenDrawn = false;
  for (Camera* cam : cameras) {
    RenderTexture* target = cam->targetTexture.get();
    DrawContext ctx;
    ctx.camera = cam;
    ctx.worldToTarget = cam->WorldToTargetMatrix();
    ctx.targetWidth = cam->pixelWidth();
    ctx.targetHeight = cam->pixelHeight();
    ctx.toTexture = target != nullptr;
    ctx.time = now;
    for (SpriteMask* m : masks) {
      if (cam->Sees(m->node()->layer())) ctx.masks.push_back(m);
    }
    // Screen cameras get their own list so that texture passes and overlays, which reuse list_, do
    // not overwrite what lastScreenList() returns.
    DrawList& list = target ? list_ : screenList_;
    list.Clear();
    for (Renderer* r : renderers) {
      if (!cam->Sees(r->node()->layer())) continue;
      try {
        r->Emit(ctx, list);
      } catch (const std::exception& e) {
        // One failing renderer costs only its own drawing; the pass goes on with the others.
        Debug::LogError(fmt::format("{} on \"{}\" failed to draw: {}", r->TypeName(), r->node()->name(), e.what()));
      }
    }
    list.Sort();
    if (cam->clearFlags == CameraClearFlags::SolidColor) {
      backend_.Clear(target, cam->backgroundColor);
    } else if (!target && !screenDrawn) {
      // The first screen camera starts from a cleared screen whatever its flags; later ones
      // without SolidColor draw over it.
      backend_.Clear(nullptr, emptyScreenColor);
    }
    backend_.Submit(list, target);
    if (!target) screenDrawn = true;
  }
  if (!screenDrawn) {
    screenList_.Clear();
    backend_.Clear(nullptr, emptyScreenColor);
  }
  if (!overlays_.empty()) {
    DrawContext ctx;
    ctx.targetWidth = backend_.width();
    ctx.targetHeight = backend_.height();
    ctx.time = now;
    // Flips y as ScreenToTarget does: with a height of 1280, screen y 0 becomes 1280 and y 1280
    // becomes 0.
    ctx.worldToTarget(1, 1) = -1.0f;
    ctx.worldToTarget(1, 3) = static_cast<float>(backend_.height());
    list_.Clear();
    // Iterates over a copy, so an overlay may add or remove overlays while it runs; the change
    // shows next frame.
    auto overlays = overlays_;
    for (auto& [token, overlay] : overlays) {
      try {
        overlay(ctx, list_);
      } catch (const std::exception& e) {
        Debug::LogError(fmt::format("screen overlay failed to draw: {}", e.what()));
      }
    }
    list_.Sort();
    backend_.Submit(list_, nullptr);
  }
}

int SceneRenderer::AddOverlay(Overlay overlay) {
  overlays_.emplace_back(nextToken_, std::move(overlay));
  return nextToken_++;
}

void SceneRenderer::RemoveOverlay(int token) {
  std::erase_if(overlays_, [&](const auto& o) { return o.first == token; });
}

RenderHost::RenderHost(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), renderer_(std::make_unique<SceneRenderer>(*backend_)) {
  Screen::SetSize(backend_->width(), backend_->height());
  early_ = Application::AddHook(FramePhase::EarlyUpdate, [this] {
    if (!backend_->PumpEvents()) Application::Quit();
  });
  render_ = Application::AddHook(FramePhase::Render, [this] {
    // A minimised window (the app in the background) shows nothing: drawing would only cost.
    if (Application::isPaused()) return;
    renderer_->Render();
    backend_->Present();
  });
}

RenderHost::~RenderHost() {
  // The hooks capture this, so they must go before the members they use are destroyed.
  Application::RemoveHook(early_);
  Application::RemoveHook(render_);
}

}  // namespace host
