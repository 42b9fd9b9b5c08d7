#pragma once

// Draws the loaded scenes each frame: every enabled camera in depth order into its target, then
// the screen overlays (the UI toolkit's canvases), then presents. RenderHost ties a back end and
// a SceneRenderer into the frame loop.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Application.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace host {

// Borrows the back end; must not outlive it.
class SceneRenderer {
 public:
  // Emits screen-space items: the context maps screen pixels (origin bottom left) to target
  // pixels through ScreenToTarget and worldToTarget alike.
  using Overlay = std::function<void(DrawContext&, DrawList&)>;

  explicit SceneRenderer(RenderBackend& backend) : backend_(backend) {}

  // Draws one frame (without presenting).
  void Render();
  int AddOverlay(Overlay overlay);
  void RemoveOverlay(int token);
  // The last frame's screen list (of the last screen camera), for tests and tools.
  const DrawList& lastScreenList() const { return screenList_; }
  Color emptyScreenColor = Color::black();
  // Expires when the renderer goes: held by those that keep the renderer without owning it.
  std::weak_ptr<const void> LifeToken() const { return life_; }

 private:
  RenderBackend& backend_;
  std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
  DrawList list_;
  DrawList screenList_;
  std::vector<std::pair<int, Overlay>> overlays_;
  int nextToken_ = 1;
};

// Owns a back end and draws the scenes in the frame loop's render phase; pumps the back end's
// events at the start of every frame (a quit request becomes Application::Quit). Sets the
// host's screen size to the back end's. Remove it before the back end's SDL state goes.
class RenderHost {
 public:
  explicit RenderHost(std::unique_ptr<RenderBackend> backend);
  ~RenderHost();
  RenderHost(const RenderHost&) = delete;
  RenderHost& operator=(const RenderHost&) = delete;

  RenderBackend& backend() { return *backend_; }
  SceneRenderer& renderer() { return *renderer_; }
  // The screen as last drawn.
  std::shared_ptr<Texture> Screenshot() { return backend_->ReadScreen(); }

 private:
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<SceneRenderer> renderer_;
  HookToken early_;
  HookToken render_;
};

}  // namespace host
