#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/render/RasterSafety.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SdlInput.h"

// Sections: submission · geometry SDL can draw · mirrors of our textures · back-end construction.

namespace host {

namespace {

SDL_BlendMode ToSdl(BlendMode b) {
  switch (b) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

class SdlBackend final : public RenderBackend {
 public:
  // A window draws into `screen` (a target texture of the logical size), so screenshots and
  // draw coordinates are the same in both back ends whatever size the window has.
  SdlBackend(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, SDL_Texture* screen, int w, int h)
      : window_(window), surface_(surface), renderer_(renderer), screen_(screen), width_(w), height_(h) {
    SDL_SetRenderTarget(renderer_, screen_);
  }

  ~SdlBackend() override {
    for (auto& [id, m] : mirrors_) SDL_DestroyTexture(m.sdl);
    if (screen_) SDL_DestroyTexture(screen_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
      SDL_DestroyWindow(window_);
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      // The last user shuts SDL down fully, which also releases its D-Bus connection.
      if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
  }

  int width() const override { return width_; }
  int height() const override { return height_; }
  bool headless() const override { return window_ == nullptr; }
  const BackendStats& stats() const override { return stats_; }
  void ResetStats() override { stats_ = {}; }
  std::size_t MirrorCount() const override { return mirrors_.size(); }

  void Clear(RenderTexture* target, Color color) override {
    SDL_Texture* t = target ? MirrorOf(*target) : screen_;
    SDL_SetRenderTarget(renderer_, t);
    Color32 c(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    if (target) ReadBack(*target);
    SDL_SetRenderTarget(renderer_, screen_);
  }

  void Upload(const Texture& texture) override { MirrorOf(texture); }

  void Submit(const DrawList& list, RenderTexture* target) override {
    if (++submits_ % 64 == 0) DropDeadMirrors();
    SDL_Texture* t = target ? MirrorOf(*target) : screen_;
    // Mirror every texture first: uploads must not interleave with a target switch.
    for (const DrawItem& item : list.items()) {
      if (item.texture) MirrorOf(*item.texture);
    }
    SDL_SetRenderTarget(renderer_, t);
    const auto& items = list.items();
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    std::optional<ClipRect> currentClip;
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (std::size_t i = 0; i < items.size();) {
      const DrawItem& first = items[i];
      std::size_t j = i + 1;
      std::size_t count = first.indexCount;
      bool contiguous = true;
      while (j < items.size() && items[j].texture == first.texture && items[j].blend == first.blend &&
             items[j].clip == first.clip) {
        contiguous = contiguous && items[j].firstIndex == items[j - 1].firstIndex + items[j - 1].indexCount;
        count += items[j].indexCount;
        ++j;
      }
      SDL_Texture* tex = first.texture ? mirrors_.at(first.texture->id()).sdl : nullptr;
      const int texels = first.texture ? std::max(first.texture->width(), first.texture->height()) : 0;
      const Vertex* vertexPtr = verts.data();
      int vertexCount = static_cast<int>(verts.size());
      const int* indexPtr = idx.data() + first.firstIndex;
      if (!AllSafe(items, i, j, verts, idx, texels)) {
        Resplit(items, i, j, verts, idx, texels, BoundsOf(target, first.clip));
        vertexPtr = scratchVertices_.data();
        vertexCount = static_cast<int>(scratchVertices_.size());
        indexPtr = scratchIndices_.data();
        count = scratchIndices_.size();
      } else if (!contiguous) {
        scratchIndices_.clear();
        for (std::size_t k = i; k < j; ++k) {
          scratchIndices_.insert(scratchIndices_.end(), idx.begin() + items[k].firstIndex,
                                 idx.begin() + items[k].firstIndex + items[k].indexCount);
        }
        indexPtr = scratchIndices_.data();
      }
      if (first.clip != currentClip) {
        currentClip = first.clip;
        if (currentClip) {
          SDL_Rect r{currentClip->x, currentClip->y, currentClip->width, currentClip->height};
          SDL_RenderSetClipRect(renderer_, &r);
        } else {
          SDL_RenderSetClipRect(renderer_, nullptr);
        }
      }
      if (tex) {
        SDL_SetTextureBlendMode(tex, ToSdl(first.blend));
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(first.blend));
      }
      if (vertexCount > 0 && count > 0) {
        SDL_RenderGeometryRaw(renderer_, tex, &vertexPtr[0].x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&vertexPtr[0].color), sizeof(Vertex), &vertexPtr[0].u,
                              sizeof(Vertex), vertexCount, indexPtr, static_cast<int>(count), sizeof(int));
        ++stats_.drawCalls;
      }
      i = j;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target) ReadBack(*target);
    SDL_SetRenderTarget(renderer_, screen_);
  }

  void Present() override {
    if (screen_) {
      // The window shows the screen texture scaled to fit (letterboxed by the logical size).
      SDL_SetRenderTarget(renderer_, nullptr);
      ChooseScreenScaling();
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      SDL_RenderPresent(renderer_);
      SDL_SetRenderTarget(renderer_, screen_);
      return;
    }
    SDL_RenderPresent(renderer_);
  }

  std::shared_ptr<Texture> ReadScreen() override {
    SDL_SetRenderTarget(renderer_, screen_);
    auto tex = std::make_shared<Texture>(width_, height_, TextureFormat::RGBA32);
    tex->name = "screen";
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), width_ * 4) != 0) {
      throw RenderError(fmt::format("reading the screen failed: {}", SDL_GetError()));
    }
    std::size_t pitch = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
      std::memcpy(tex->MutableData() + static_cast<std::size_t>(height_ - 1 - y) * pitch, rows.data() + y * pitch, pitch);
    }
    tex->MarkChanged({0, 0, width_, height_});
    return tex;
  }

  bool PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit_ = true;
      if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
          // A minimised window is the desktop's form of an app sent to the background.
          case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
          case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
          default: break;
        }
      }
      FeedInput(e, width_, height_);
    }
    return !quit_;
  }

 private:
  struct Mirror {
    std::weak_ptr<const void> owner;
    SDL_Texture* sdl = nullptr;
    std::uint64_t version = 0;
  };

  // A window at least the logical size shows whole multiples of each pixel, sampled nearest, so
  // edges stay as crisp as in a screenshot; a smaller one averages rather than drops lines.
  void ChooseScreenScaling() {
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return;
    const bool enlarged = outW >= width_ && outH >= height_;
    if (scalingChosen_ && enlarged == enlarged_) return;
    scalingChosen_ = true;
    enlarged_ = enlarged;
    SDL_RenderSetIntegerScale(renderer_, enlarged ? SDL_TRUE : SDL_FALSE);
    SDL_SetTextureScaleMode(screen_, enlarged ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }

  // ------------------------------------------------------------------ geometry SDL can draw
  static bool AllSafe(const std::vector<DrawItem>& items, std::size_t from, std::size_t to,
                      const std::vector<Vertex>& verts, const std::vector<int>& idx, int texels) {
    for (std::size_t k = from; k < to; ++k) {
      const int* t = idx.data() + items[k].firstIndex;
      for (std::uint32_t n = 0; n + 2 < items[k].indexCount; n += 3) {
        if (!raster::TriangleIsSafe(verts[t[n]], verts[t[n + 1]], verts[t[n + 2]], texels)) return false;
      }
    }
    return true;
  }

  raster::Bounds BoundsOf(const RenderTexture* target, const std::optional<ClipRect>& clip) const {
    raster::Bounds b{0, 0, static_cast<float>(target ? target->width() : width_),
                     static_cast<float>(target ? target->height() : height_)};
    if (clip) {
      b.x0 = std::max(b.x0, static_cast<float>(clip->x));
      b.y0 = std::max(b.y0, static_cast<float>(clip->y));
      b.x1 = std::min(b.x1, static_cast<float>(clip->x + clip->width));
      b.y1 = std::min(b.y1, static_cast<float>(clip->y + clip->height));
    }
    return b;
  }

  // The batch's geometry in the scratch buffers: items SDL draws safely as they are (keeping
  // their shared corners, so its rectangle fast path still finds their quads), the others cut
  // to the target in separate triangles.
  void Resplit(const std::vector<DrawItem>& items, std::size_t from, std::size_t to, const std::vector<Vertex>& verts,
               const std::vector<int>& idx, int texels, const raster::Bounds& bounds) {
    scratchVertices_.clear();
    scratchIndices_.clear();
    const int cell = raster::SafeCell(texels);
    for (std::size_t k = from; k < to; ++k) {
      if (AllSafe(items, k, k + 1, verts, idx, texels)) {
        const auto first = idx.begin() + items[k].firstIndex, last = first + items[k].indexCount;
        if (first == last) continue;
        const auto [lo, hi] = std::minmax_element(first, last);
        const int base = static_cast<int>(scratchVertices_.size()) - *lo;
        scratchVertices_.insert(scratchVertices_.end(), verts.begin() + *lo, verts.begin() + *hi + 1);
        for (auto it = first; it != last; ++it) scratchIndices_.push_back(*it + base);
        continue;
      }
      const int* t = idx.data() + items[k].firstIndex;
      for (std::uint32_t n = 0; n + 2 < items[k].indexCount; n += 3) {
        const std::size_t start = scratchVertices_.size();
        raster::SplitTriangle(verts[t[n]], verts[t[n + 1]], verts[t[n + 2]], bounds, cell, scratchVertices_);
        for (std::size_t v = start; v < scratchVertices_.size(); ++v) scratchIndices_.push_back(static_cast<int>(v));
      }
    }
  }

  // ------------------------------------------------------------------ mirrors of our textures
  SDL_Texture* MirrorOf(const Texture& texture) {
    auto it = mirrors_.find(texture.id());
    if (it == mirrors_.end()) {
      bool target = dynamic_cast<const RenderTexture*>(&texture) != nullptr;
      SDL_Texture* sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                           target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                           texture.width(), texture.height());
      if (!sdl) {
        throw RenderError(fmt::format("texture \"{}\" ({}x{}) cannot be mirrored: {}", texture.name, texture.width(),
                                      texture.height(), SDL_GetError()));
      }
      it = mirrors_.emplace(texture.id(), Mirror{texture.LivenessToken(), sdl, 0}).first;
      texture.TakeUploadRect();
      UploadRect(texture, sdl, {0, 0, texture.width(), texture.height()});
      it->second.version = texture.version();
    } else if (it->second.version != texture.version()) {
      PixelRect r = texture.TakeUploadRect();
      if (!r.Empty()) UploadRect(texture, it->second.sdl, r);
      it->second.version = texture.version();
    }
    SDL_SetTextureScaleMode(it->second.sdl,
                            texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return it->second.sdl;
  }

  void UploadRect(const Texture& texture, SDL_Texture* sdl, const PixelRect& r) {
    SDL_Rect rect{r.x, r.y, r.width, r.height};
    std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
    if (texture.format() == TextureFormat::RGBA32) {
      const std::uint8_t* p = texture.Data() + (static_cast<std::size_t>(r.y) * texture.width() + r.x) * 4;
      SDL_UpdateTexture(sdl, &rect, p, texture.width() * 4);
    } else {
      // Expanded to RGBA as the textures read: R8 as (v, 0, 0, 255), Alpha8 as (255, 255, 255, v).
      scratchPixels_.resize(rowBytes * r.height);
      const bool red = texture.format() == TextureFormat::R8;
      for (int y = 0; y < r.height; ++y) {
        const std::uint8_t* src = texture.Data() + static_cast<std::size_t>(r.y + y) * texture.width() + r.x;
        std::uint8_t* dst = &scratchPixels_[y * rowBytes];
        for (int x = 0; x < r.width; ++x, dst += 4) {
          if (red) {
            dst[0] = src[x], dst[1] = 0, dst[2] = 0, dst[3] = 255;
          } else {
            dst[0] = dst[1] = dst[2] = 255, dst[3] = src[x];
          }
        }
      }
      SDL_UpdateTexture(sdl, &rect, scratchPixels_.data(), static_cast<int>(rowBytes));
    }
    stats_.uploadedBytes += rowBytes * r.height;
    ++stats_.uploads;
  }

  void ReadBack(RenderTexture& target) {
    std::vector<std::uint8_t>& buf = scratchPixels_;
    buf.resize(static_cast<std::size_t>(target.width()) * target.height() * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), target.width() * 4) != 0) {
      throw RenderError(fmt::format("reading render texture \"{}\" failed: {}", target.name, SDL_GetError()));
    }
    if (target.format() == TextureFormat::RGBA32) {
      std::memcpy(target.MutableData(), buf.data(), buf.size());
    } else {
      std::size_t n = static_cast<std::size_t>(target.width()) * target.height();
      int channel = target.format() == TextureFormat::R8 ? 0 : 3;
      for (std::size_t i = 0; i < n; ++i) target.MutableData()[i] = buf[i * 4 + channel];
    }
    // The mirror already holds these pixels: record them as seen, without an upload.
    target.MarkChanged({0, 0, target.width(), target.height()});
    target.TakeUploadRect();
    mirrors_.at(target.id()).version = target.version();
  }

  void DropDeadMirrors() {
    for (auto it = mirrors_.begin(); it != mirrors_.end();) {
      if (it->second.owner.expired()) {
        SDL_DestroyTexture(it->second.sdl);
        it = mirrors_.erase(it);
      } else {
        ++it;
      }
    }
  }

  SDL_Window* window_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  SDL_Texture* screen_;
  int width_, height_;
  bool quit_ = false;
  bool scalingChosen_ = false;
  bool enlarged_ = false;
  std::uint64_t submits_ = 0;
  std::unordered_map<std::uint64_t, Mirror> mirrors_;
  std::vector<int> scratchIndices_;
  std::vector<Vertex> scratchVertices_;
  std::vector<std::uint8_t> scratchPixels_;
  BackendStats stats_;
};

}  // namespace

// ------------------------------------------------------------------ back-end construction
float WindowScale(int width, int height, int usableWidth, int usableHeight) {
  // Room is left for the desktop's window frame.
  const float fit = std::min(usableWidth * 0.95f / width, usableHeight * 0.9f / height);
  if (fit >= 1.0f || !(fit > 0.0f)) return 1.0f;
  return 1.0f / std::ceil(1.0f / fit);
}

std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height) {
  if (width <= 0 || height <= 0) throw RenderError(fmt::format("headless screen size {}x{} is invalid", width, height));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) throw RenderError(fmt::format("offscreen surface failed: {}", SDL_GetError()));
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    throw RenderError(fmt::format("software renderer failed: {}", SDL_GetError()));
  }
  return std::make_unique<SdlBackend>(nullptr, surface, renderer, nullptr, width, height);
}

std::unique_ptr<RenderBackend> CreateWindowBackend(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw RenderError(fmt::format("video start-up failed: {}", SDL_GetError()));
  }
  // Without a display SDL falls back to drivers that show nothing; a window nobody can see is a
  // failure unless that driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw RenderError(fmt::format(
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none that answers; only SDL's \"{}\" "
        "driver is left, which shows nothing)",
        driver));
  }
  // A 1280-pixel-high phone screen does not fit most desktops: shrink the window to the usable
  // area; the renderer keeps drawing at the requested logical size (and maps the mouse back).
  int winW = options.width, winH = options.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const float scale = WindowScale(winW, winH, usable.w, usable.h);
    winW = std::max(1, static_cast<int>(winW * scale));
    winH = std::max(1, static_cast<int>(winH * scale));
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW,
                                        winH, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw RenderError(fmt::format("window \"{}\" cannot be opened: {}", options.title, err));
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::string err = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw RenderError(fmt::format("no renderer for the window: {}", err));
  }
  // Mouse coordinates come back in logical pixels of the requested size.
  SDL_RenderSetLogicalSize(renderer, options.width, options.height);
  SDL_Texture* screen =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, options.width, options.height);
  if (!screen) {
    std::string err = SDL_GetError();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw RenderError(fmt::format("no screen texture for the window: {}", err));
  }
  // Typed text reaches input fields only as SDL_TEXTINPUT events, which need text input on. It is
  // not stopped on close: another window may still use it, and quitting video ends it anyway.
  SDL_StartTextInput();
  return std::make_unique<SdlBackend>(window, nullptr, renderer, screen, options.width, options.height);
}

}  // namespace host
