#pragma once

// A drawing device: draws draw lists into the screen or into render textures with SDL2's
// renderer. Two kinds: a window (accelerated where available, vsync, real input) and a
// headless one (software renderer on an offscreen surface; needs no display).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/DrawList.h"

namespace host {

struct BackendStats {
  std::uint64_t uploadedBytes = 0;  // texture bytes uploaded since the last ResetStats
  std::uint64_t uploads = 0;
  std::uint64_t drawCalls = 0;  // geometry calls issued
  std::uint64_t copiedBytes = 0;  // written into the software renderer's scaled and turned copies
  std::uint64_t heldCopyBytes = 0;  // held in those copies now (not reset)
  std::uint64_t heldMirrorBytes = 0;  // held in the back end's own textures of ours now (not reset)
  std::uint64_t heldScratchBytes = 0;  // its staging buffer for uploads and read-backs, as of the last Present
  std::uint64_t shown = 0;        // frames a window put on the screen (an unchanged one is not)
  std::uint64_t shownPixels = 0;  // the window's pixels those frames put there
};

// Owned by the application; textures it mirrors may die at any time (mirrors are dropped).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool headless() const = 0;

  // Clears the screen (target null) or a render texture to a colour.
  virtual void Clear(RenderTexture* target, Color color) = 0;
  // Draws a sorted list. After drawing into a render texture its pixels are read back into
  // the texture, so CPU readers (ReadPixels, PNG) see what the camera drew.
  virtual void Submit(const DrawList& list, RenderTexture* target) = 0;
  // Uploads the texture's changed rectangle now (Submit does it for the textures it draws).
  virtual void Upload(const Texture& texture) = 0;
  virtual void Present() = 0;
  // The screen as last drawn, bottom row first.
  virtual std::shared_ptr<Texture> ReadScreen() = 0;

  // Feeds window and input events to the host's input; false once quit was asked for.
  virtual bool PumpEvents() = 0;

  virtual const BackendStats& stats() const = 0;
  virtual void ResetStats() = 0;
  // Number of mirrored textures alive (dead ones are dropped at the next Submit).
  virtual std::size_t MirrorCount() const = 0;
};

struct WindowOptions {
  std::string title = "drawgame";
  int width = 720;
  int height = 1280;
  bool vsync = true;
};

struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size a window of the logical size opens at on a desktop's usable area (none known: the
// logical size): the largest of 1, 3/4, 2/3 and 1/2 of it that fits with its frame, else the
// largest 1/n. A fraction is filtered smoothly, a whole size shows whole pixels.
WindowSize FitWindow(int width, int height, int usableWidth, int usableHeight);

// Both raise RenderError naming the SDL failure; the window's when there is no display.
std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height);
std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options);

}  // namespace host
