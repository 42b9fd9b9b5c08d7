#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Application.h"
#include "platform/render/RasterSafety.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SdlInput.h"

// Sections: submission · geometry SDL can draw · mirrors of our textures · back-end construction.

namespace host {

namespace {

// SDL's software blitters have fast paths for ARGB8888 onto ARGB8888 (with blending, colour
// modulation and scaling); ABGR8888 there falls to its generic per-pixel blitter.
constexpr Uint32 kSdlFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_BlendMode ToSdl(BlendMode b) {
  switch (b) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

// RGBA bytes read as one little-endian word are ABGR: red and blue swap places.
std::uint32_t ArgbOf(std::uint32_t rgbaWord) {
  return (rgbaWord & 0xff00ff00u) | (rgbaWord & 0xffu) << 16 | (rgbaWord >> 16 & 0xffu);
}

// Texel `x` of a row of our pixels as ARGB, tinted as SDL tints: R8 reads as (v, 0, 0, 255),
// Alpha8 as (255, 255, 255, v).
std::uint32_t TintedArgb(const std::uint8_t* row, int x, TextureFormat format, Color32 tint) {
  std::uint32_t r, g, b, a;
  if (format == TextureFormat::RGBA32) {
    const std::uint8_t* p = row + x * 4;
    r = p[0], g = p[1], b = p[2], a = p[3];
  } else if (format == TextureFormat::R8) {
    r = row[x], g = 0, b = 0, a = 255;
  } else {
    r = g = b = 255, a = row[x];
  }
  auto mod = [](std::uint32_t c, std::uint32_t by) { return c * by / 255; };
  return mod(a, tint.a) << 24 | mod(r, tint.r) << 16 | mod(g, tint.g) << 8 | mod(b, tint.b);
}

// Our RGBA words in place as SDL's ARGB, each channel times the tint's / 255 (rounded down, as
// SDL tints), four at a time where SSE2 is there.
void ToTintedArgb(std::uint32_t* p, int n, Color32 tint) {
  const bool white = tint == Color32{255, 255, 255, 255};
  int x = 0;
#if defined(__SSE2__)
  const __m128i rb = _mm_set1_epi32(0xff), ga = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
  const __m128i by = _mm_setr_epi16(tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a);
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  // floor(v / 255) for v <= 255 * 255.
  auto div255 = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
  for (; x + 4 <= n; x += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
    v = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, ga), _mm_slli_epi32(_mm_and_si128(v, rb), 16)),
                     _mm_and_si128(_mm_srli_epi32(v, 16), rb));
    if (!white) {
      const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), by));
      const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), by));
      v = _mm_packus_epi16(lo, hi);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), v);
  }
#endif
  for (; x < n; ++x) {
    std::uint8_t rgba[4];
    std::memcpy(rgba, p + x, 4);
    p[x] = TintedArgb(rgba, 0, TextureFormat::RGBA32, tint);
  }
}

// SDL takes a texture's filter from this hint as it makes the texture.
SDL_Texture* MakeSdlTexture(SDL_Renderer* renderer, int access, int width, int height, bool smooth) {
  const char* before = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  const std::string saved = before != nullptr ? before : "";
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, smooth ? "linear" : "nearest", SDL_HINT_OVERRIDE);
  SDL_Texture* made = SDL_CreateTexture(renderer, kSdlFormat, access, width, height);
  if (before != nullptr) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, saved.c_str(), SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  }
  return made;
}

// A software GL (Mesa's llvmpipe under Xvfb, for one) redraws and swaps the whole window each
// present, which costs a core's worth on a screen where a hand waves. There the window is shown
// by copying only the changed part of its back buffer to the window; that buffer is then never
// swapped, so it keeps the last frame whole.
// GLX is reached through SDL's GL loader, so X's headers (and their macros) stay out.
struct SubBufferPresent {
  void* display = nullptr;
  unsigned long drawable = 0;
  void (*copy)(void* display, unsigned long drawable, int x, int y, int width, int height) = nullptr;
};

class SdlBackend final : public RenderBackend {
 public:
  // A window draws into `screen` (a target texture of the logical size), so screenshots and
  // draw coordinates are the same in both back ends whatever size the window has.
  SdlBackend(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, SDL_Texture* screen, int w, int h,
             std::optional<SubBufferPresent> subBuffer = std::nullopt)
      : window_(window), surface_(surface), renderer_(renderer), screen_(screen), width_(w), height_(h),
        subBuffer_(subBuffer) {
    SDL_SetRenderTarget(renderer_, screen_);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }

  ~SdlBackend() override {
    for (auto& [id, m] : mirrors_) Destroy(m);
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
  void ResetStats() override {
    // What is held now is no count since the last reset.
    const BackendStats held = stats_;
    stats_ = {};
    stats_.heldCopyBytes = held.heldCopyBytes;
    stats_.heldMirrorBytes = held.heldMirrorBytes;
    stats_.heldScratchBytes = held.heldScratchBytes;
  }
  std::size_t MirrorCount() const override { return mirrors_.size(); }

  void Clear(RenderTexture* target, Color color) override {
    if (!target && screen_) {
      if (Holds()) {
        held_.push_back({Color32(color), {}, {}});
      } else {
        pendingClear_ = Color32(color);
      }
      return;
    }
    if (!target) {
      ScreenOp op;
      op.clear = Color32(color);
      op.print = 0x9e3779b97f4a7c15ull ^ (std::uint64_t{op.clear->r} << 24 | std::uint64_t{op.clear->g} << 16 |
                                          std::uint64_t{op.clear->b} << 8 | op.clear->a);
      if (Matches(op)) return;
      // Done at the next drawing, unless that draws over the whole screen anyway.
      pendingClear_ = op.clear;
      op.resets = true;
      Record(std::move(op));
      return;
    }
    BeforeChange(*target);
    SDL_Texture* t = Sent(*target);
    SDL_SetRenderTarget(renderer_, t);
    Color32 c(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    if (target) ReadBack(*target);
    SDL_SetRenderTarget(renderer_, screen_);
  }

  void Upload(const Texture& texture) override { Sent(texture); }

  void Submit(const DrawList& list, RenderTexture* target) override {
    if (++submits_ % 64 == 0) DropDeadMirrors();
    SDL_Texture* into = target ? Sent(*target) : screen_;
    // Mirror every texture first: uploads must not interleave with a target switch.
    for (const DrawItem& item : list.items()) {
      if (item.texture) MirrorOf(*item.texture);
    }
    if (target) {
      BeforeChange(*target);
      Draw(list, target, into);
      return;
    }
    if (screen_) {
      if (!Holds()) {
        Draw(list, nullptr, into);
        return;
      }
      HeldOp held{std::nullopt, list, {}};
      held.contents.reserve(list.items().size());
      for (const DrawItem& item : list.items()) {
        Mirror* m = item.texture ? &mirrors_.at(item.texture->id()) : nullptr;
        held.contents.push_back(m ? m->content : 0);
        // SDL's copy is what the held list is drawn with, so it must hold the pixels of now.
        if (m) Send(*item.texture, *m);
      }
      held_.push_back(std::move(held));
      return;
    }
    ScreenOp op;
    op.print = Fingerprint(list);
    if (Matches(op)) {
      // SDL's copy of each texture is what this list is drawn with should the frame differ
      // later, so it must hold the pixels of now.
      for (const DrawItem& item : list.items()) {
        if (item.texture) Send(*item.texture, mirrors_.at(item.texture->id()));
      }
      return;
    }
    op.resets = Draw(list, nullptr, into);
    op.list = list;
    Record(std::move(op));
  }

  // Draws into `into` (the target's mirror, or the screen); true when an opaque cover of the
  // whole target made what was there before irrelevant.
  bool Draw(const DrawList& list, RenderTexture* target, SDL_Texture* into) {
    bool covered = false;
    SDL_SetRenderTarget(renderer_, into);
    std::optional<SDL_Rect> clipRect;
    ToSdlSpace(list.vertices(), target);
    const auto& items = list.items();
    // What lies under an opaque cover of the whole target is never seen.
    std::size_t start = 0;
    for (std::size_t k = items.size(); k-- > 0;) {
      if (Covers(items[k], list.indices(), target)) {
        start = k;
        covered = true;
        if (!target) pendingClear_.reset();
        break;
      }
    }
    if (!target && !items.empty()) FlushClear();
    std::optional<ClipRect> currentClip;
    SetClip(target, std::nullopt);
    const SDL_Rect bounds = target ? SDL_Rect{0, 0, target->width(), target->height()} : SDL_Rect{0, 0, width_, height_};
    shownBounds_ = bounds;
    for (std::size_t i = start; i < items.size();) {
      const DrawItem& first = items[i];
      std::size_t j = i + 1;
      while (j < items.size() && items[j].texture == first.texture && items[j].blend == first.blend &&
             items[j].clip == first.clip) {
        ++j;
      }
      if (first.clip != currentClip) {
        currentClip = first.clip;
        if (currentClip) {
          const int y = target ? target->height() - currentClip->y - currentClip->height : currentClip->y;
          clipRect = SDL_Rect{currentClip->x, y, currentClip->width, currentClip->height};
        } else {
          clipRect.reset();
        }
        SetClip(target, clipRect);
        shownBounds_ = clipRect ? Intersect(*clipRect, bounds) : bounds;
      }
      Mirror* mirror = first.texture ? &mirrors_.at(first.texture->id()) : nullptr;
      const int texW = first.texture ? first.texture->width() : 0, texH = first.texture ? first.texture->height() : 0;
      const bool flat = mirror && mirror->uniform;
      auto triangles = [&] {
        if (mirror && !pendingIndices_.empty()) {
          Send(*first.texture, *mirror);
          SDL_SetTextureBlendMode(mirror->sdl, ToSdl(first.blend));
        }
        DrawTriangles(mirror ? mirror->sdl : nullptr, texW, texH, first.blend, target, first.clip);
      };
      // Quads SDL can copy as rectangles go as copies, the rest as triangles, in list order.
      pendingIndices_.clear();
      for (std::size_t k = i; k < j; ++k) {
        const int* t = list.indices().data() + items[k].firstIndex;
        const std::uint32_t n = items[k].indexCount;
        for (std::uint32_t q = 0; q + 2 < n; q += 6) {
          std::optional<raster::RectCopy> rect;
          // A texture of one colour copies as a fill, whatever its coordinates say.
          if (q + 6 <= n) rect = RectOf(t + q, flat ? 0 : texW, texH, target, first.clip);
          if (!rect) {
            // A turned sprite (the pen while it draws) goes as a turned copy; clipped ones stay
            // triangles.
            Vertex corners[4];
            std::optional<raster::TurnedCopy> turned;
            if (software_ && q + 6 <= n && mirror && !flat && !first.clip && QuadOf(t + q, corners)) {
              turned = raster::AsTurnedCopy(corners, texW, texH);
            }
            if (!turned || !CanTurn(*turned, *mirror)) {
              pendingIndices_.insert(pendingIndices_.end(), t + q, t + std::min(q + 6, n - n % 3));
              continue;
            }
            triangles();
            DrawTurned(*turned, *mirror, *first.texture, first.blend);
            continue;
          }
          triangles();
          DrawRect(*rect, mirror, first.texture.get(), first.blend);
        }
      }
      triangles();
      i = j;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target) ReadBack(*target);
    SDL_SetRenderTarget(renderer_, screen_);
    return covered;
  }

  void Present() override {
    // A whole picture's worth, uploaded or read back once, would stay held for good; what a
    // frame's painting needs stays.
    if (scratchPixels_.capacity() > kScratchKept) std::vector<std::uint8_t>().swap(scratchPixels_);
    stats_.heldScratchBytes = scratchPixels_.capacity();
    if (screen_) {
      PresentWindow();
      return;
    }
    ++frames_;
    if (!WholeMatch()) {
      Diverge();
      shown_ = std::move(drawn_);
    }
    drawn_.clear();
    StartFrame();
    FlushClear();
    SDL_RenderPresent(renderer_);
  }

  void PresentWindow() {
    ++frames_;
    bool drew = true;
    std::optional<SDL_Rect> changed;  // none: anywhere
    if (heldBroken_) {
      FlushClear();
      heldBroken_ = false;
      onScreenKnown_ = false;
    } else {
      drew = FlushHeld(&changed);
    }
    // The window keeps showing a frame until something covers it: an unchanged frame is not
    // shown again unless the window system asks for its pixels.
    if (!drew && !exposed_) return;
    if (exposed_) changed.reset();
    exposed_ = false;
    // The window shows the screen texture scaled to fit (letterboxed by the logical size).
    SDL_SetRenderTarget(renderer_, nullptr);
    if (ChooseScreenScaling()) changed.reset();
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (subBuffer_) {
      if (outW != backWidth_ || outH != backHeight_) changed.reset();
      ShowPart(changed, outW, outH);
    } else {
      DrawScreenWhole();
      SDL_RenderPresent(renderer_);
      stats_.shownPixels += static_cast<std::uint64_t>(outW) * outH;
    }
    ++stats_.shown;
    SDL_SetRenderTarget(renderer_, screen_);
  }

  // The window's back buffer: the screen texture scaled to fit, black around it.
  void DrawScreenWhole() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
  }

  // Brings the back buffer up to date where `part` (the screen's pixels; none: everywhere)
  // changed, and copies that part of it to the window.
  void ShowPart(const std::optional<SDL_Rect>& part, int outW, int outH) {
    if (!part) {
      DrawScreenWhole();
      SDL_RenderFlush(renderer_);
      subBuffer_->copy(subBuffer_->display, subBuffer_->drawable, 0, 0, outW, outH);
      backWidth_ = outW, backHeight_ = outH;
      stats_.shownPixels += static_cast<std::uint64_t>(outW) * outH;
      return;
    }
    // Filtering reaches a pixel past the part; the whole copy is drawn, cut to the part, so each
    // pixel comes out as a whole copy makes it.
    constexpr int kMargin = 2;
    const SDL_Rect r = Intersect({part->x - kMargin, part->y - kMargin, part->w + 2 * kMargin, part->h + 2 * kMargin},
                                 {0, 0, width_, height_});
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    SDL_Rect view;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The window's pixels of the part, a pixel wide for rounding; GL counts rows from the bottom.
    const int x0 = std::clamp(static_cast<int>(std::floor((view.x + r.x) * sx)) - 1, 0, outW);
    const int x1 = std::clamp(static_cast<int>(std::ceil((view.x + r.x + r.w) * sx)) + 1, 0, outW);
    const int y0 = std::clamp(static_cast<int>(std::floor((view.y + r.y) * sy)) - 1, 0, outH);
    const int y1 = std::clamp(static_cast<int>(std::ceil((view.y + r.y + r.h) * sy)) + 1, 0, outH);
    if (x1 <= x0 || y1 <= y0) return;
    subBuffer_->copy(subBuffer_->display, subBuffer_->drawable, x0, outH - y1, x1 - x0, y1 - y0);
    stats_.shownPixels += static_cast<std::uint64_t>(x1 - x0) * (y1 - y0);
  }

  std::shared_ptr<Texture> ReadScreen() override {
    if (screen_ && !held_.empty()) BreakHeld();
    if (!WholeMatch()) Diverge();
    FlushClear();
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
          case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false), exposed_ = true; break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED: exposed_ = true; break;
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
    SDL_Texture* sdl = nullptr;  // made at the first upload, or at once for a render texture
    std::size_t bytes = 0;       // of `sdl`
    bool smooth = false;  // made to filter linearly
    std::uint64_t version = 0;
    // What was uploaded, so copies of it can skip blending or become fills; unknown (false)
    // once SDL draws into it.
    bool opaque = false;
    bool uniform = false;
    std::uint32_t pixel = 0;  // the one ARGB value of a uniform texture
    std::uint64_t content = 0;  // counts every change of the pixels
    PixelRect lastChange;       // what the last one changed (the texture's rows, bottom first)
    // Every texel outside has alpha 0 (the texture's rows, bottom first): a blended copy of the
    // rest leaves the target as it was, so it is not drawn.
    PixelRect visible;
    // Changed on our side and not yet given to SDL: a texture drawn only through its scaled or
    // tinted copies (made from our pixels) never needs it.
    PixelRect unsent;
    // Copies of a part at another size or tint: SDL's software renderer blends an untinted,
    // unscaled copy many times faster than a scaled or tinted one.
    struct Variant {
      SDL_Rect src;
      int width, height;
      // The part of the copy at width x height it holds, the size of its texture: all of it, or
      // what shows of one held mostly out of sight.
      SDL_Rect part;
      Color32 tint;
      SDL_Texture* sdl;
      std::uint64_t content;  // the mirror's, when it was made
      std::uint64_t usedAt;   // submit count
      std::uint64_t usedIn;   // frame count
    };
    std::vector<Variant> variants;
    // The size it was last drawn at mostly out of sight, the frame it was first drawn at that
    // size without a break, and the last frame it was.
    int offScreenWidth = 0, offScreenHeight = 0;
    std::uint64_t offScreenSince = 0, offScreenIn = 0;
    // Turned copies: a sprite held at one angle (the pen while it draws) is turned once.
    struct Turn {
      SDL_Rect src;
      int width, height;  // before turning
      Color32 tint;
      double degrees;
      SDL_Texture* sdl;
      int boxWidth, boxHeight;
      SDL_Rect shows;  // the part of the box with alpha above 0
      std::uint64_t content;
      std::uint64_t usedAt;
      std::uint64_t usedIn;
    };
    std::vector<Turn> turns;
  };

  // A window at least the logical size shows whole multiples of each pixel, sampled nearest, so
  // edges stay as crisp as in a screenshot; a smaller one averages rather than drops lines.
  // True when it chose anew.
  bool ChooseScreenScaling() {
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    const bool enlarged = outW >= width_ && outH >= height_;
    if (scalingChosen_ && enlarged == enlarged_) return false;
    scalingChosen_ = true;
    enlarged_ = enlarged;
    SDL_RenderSetIntegerScale(renderer_, enlarged ? SDL_TRUE : SDL_FALSE);
    // This binds the screen texture behind the GL renderers' cached binding, which stays right
    // only because the screen's copy is the next thing drawn (nothing is queued before it).
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(screen_, enlarged ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return true;
  }

  // ------------------------------------------------------------------ geometry SDL can draw
  // SDL's textures are stored top row first (our textures bottom row first), so sprites drawn
  // upright are unflipped copies for it; render textures are drawn upside down to match.
  void ToSdlSpace(const std::vector<Vertex>& verts, const RenderTexture* target) {
    sdlVertices_.assign(verts.begin(), verts.end());
    const float height = target ? static_cast<float>(target->height()) : 0.0f;
    for (Vertex& v : sdlVertices_) {
      v.v = 1.0f - v.v;
      if (target) v.y = height - v.y;
    }
  }

  // The corners around the quad two triangles make: the first one's own corner, a shared one, the
  // second's own, the other shared one.
  bool QuadOf(const int* t, Vertex (&q)[4]) const {
    auto shared = [&](int v) { return v == t[3] || v == t[4] || v == t[5]; };
    int own1 = -1, own2 = -1, s1 = -1, s2 = -1;
    for (int k = 0; k < 3; ++k) {
      if (!shared(t[k])) {
        if (own1 >= 0) return false;
        own1 = t[k];
      } else {
        (s1 < 0 ? s1 : s2) = t[k];
      }
    }
    for (int k = 3; k < 6; ++k) {
      if (t[k] != s1 && t[k] != s2) own2 = t[k];
    }
    if (own1 < 0 || own2 < 0 || s2 < 0) return false;
    q[0] = sdlVertices_[own1], q[1] = sdlVertices_[s1], q[2] = sdlVertices_[own2], q[3] = sdlVertices_[s2];
    return true;
  }

  // Two triangles as a rectangle copy, when they form a quad SDL copies to the same pixels.
  std::optional<raster::RectCopy> RectOf(const int* t, int texW, int texH, const RenderTexture* target,
                                         const std::optional<ClipRect>& clipRect) const {
    Vertex q[4];
    if (!QuadOf(t, q)) return std::nullopt;
    std::optional<raster::RectCopy> r = raster::AsRectCopy(q, texW, texH);
    if (!r || texW == 0 || (r->srcWidth == r->width && r->srcHeight == r->height)) return r;
    // SDL scales a copy reaching off the target whole into a scratch surface, then copies the
    // part that shows: exact, if the copy is not huge. One inside the target but cut by the clip
    // rect would start its texels at whole ones, shifting the picture: that goes as triangles.
    const raster::Bounds view = BoundsOf(target, std::nullopt), clip = BoundsOf(target, clipRect);
    auto inside = [&](const raster::Bounds& b) {
      return r->x >= b.x0 && r->y >= b.y0 && r->x + r->width <= b.x1 && r->y + r->height <= b.y1;
    };
    if (r->x >= clip.x1 || r->y >= clip.y1 || r->x + r->width <= clip.x0 || r->y + r->height <= clip.y0) {
      return raster::RectCopy{};
    }
    if (inside(clip)) return r;
    if (!inside(view) && r->width <= 2 * (view.x1 - view.x0) && r->height <= 2 * (view.y1 - view.y0)) return r;
    return std::nullopt;
  }

  // ------------------------------------------------------------------ the window's frames
  // The window holds a frame's screen operations until it is shown, then draws them only where
  // they differ from the frame on the screen: its screen texture keeps the rest. A change of a
  // held list's texture (or a read of the screen) draws the held ones at once, and the rest of
  // that frame is drawn as it comes.
  struct HeldOp {
    std::optional<Color32> clear;
    DrawList list;
    std::vector<std::uint64_t> contents;  // each item's texture content when it was submitted
  };

  bool Holds() const { return screen_ != nullptr && !heldBroken_; }

  static bool Uses(const std::vector<HeldOp>& ops, const Texture& texture) {
    for (const HeldOp& op : ops) {
      for (const DrawItem& item : op.list.items()) {
        if (item.texture && item.texture->id() == texture.id()) return true;
      }
    }
    return false;
  }

  void BreakHeld() {
    FlushHeld();
    heldBroken_ = true;
  }

  // Draws the held operations where they differ from the screen; false when nothing differs.
  // `drawn`, if given, gets where it drew (none: anywhere).
  bool FlushHeld(std::optional<SDL_Rect>* drawn = nullptr) {
    std::optional<SDL_Rect> region;
    if (onScreenKnown_) {
      region = ChangedRegion();
      if (region && (region->w <= 0 || region->h <= 0)) {
        onScreen_ = std::move(held_);
        held_.clear();
        return false;
      }
    }
    region_ = region;
    if (drawn) *drawn = region;
    for (const HeldOp& op : held_) {
      if (op.clear) {
        SDL_SetRenderTarget(renderer_, screen_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, op.clear->r, op.clear->g, op.clear->b, op.clear->a);
        if (region_) {
          SDL_RenderFillRect(renderer_, &*region_);
        } else {
          SDL_RenderClear(renderer_);
        }
      } else {
        Draw(op.list, nullptr, screen_);
      }
    }
    region_.reset();
    onScreen_ = std::move(held_);
    held_.clear();
    onScreenKnown_ = true;
    return true;
  }

  static bool SameItem(const DrawList& a, std::size_t i, std::uint64_t contentA, const DrawList& b, std::size_t j,
                       std::uint64_t contentB) {
    const DrawItem &x = a.items()[i], &y = b.items()[j];
    if ((x.texture ? x.texture->id() : 0) != (y.texture ? y.texture->id() : 0) || contentA != contentB ||
        x.blend != y.blend || x.clip != y.clip || x.indexCount != y.indexCount) {
      return false;
    }
    for (std::uint32_t n = 0; n < x.indexCount; ++n) {
      const Vertex& v = a.vertices()[a.indices()[x.firstIndex + n]];
      const Vertex& w = b.vertices()[b.indices()[y.firstIndex + n]];
      if (std::memcmp(&v, &w, sizeof(Vertex)) != 0) return false;
    }
    return true;
  }

  // The screen pixels an item can touch.
  SDL_Rect ItemBounds(const DrawList& list, std::size_t i) const {
    const DrawItem& item = list.items()[i];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::uint32_t n = 0; n < item.indexCount; ++n) {
      const Vertex& v = list.vertices()[list.indices()[item.firstIndex + n]];
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    if (x0 > x1) return {0, 0, 0, 0};
    // A pixel's edge either side, for rounding.
    auto lo = [](float f, int most) { return std::clamp(static_cast<int>(std::floor(f)) - 1, 0, most); };
    auto hi = [](float f, int most) { return std::clamp(static_cast<int>(std::ceil(f)) + 1, 0, most); };
    SDL_Rect r{lo(x0, width_), lo(y0, height_), 0, 0};
    r.w = hi(x1, width_) - r.x, r.h = hi(y1, height_) - r.y;
    if (item.clip) r = Intersect(r, SDL_Rect{item.clip->x, item.clip->y, item.clip->width, item.clip->height});
    return r;
  }

  static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
  }

  // Where the held frame differs from the one on the screen: empty when nowhere, none when the
  // difference is too large or too unlike it to bound.
  std::optional<SDL_Rect> ChangedRegion() const {
    if (held_.size() != onScreen_.size()) return std::nullopt;
    SDL_Rect region{0, 0, 0, 0};
    for (std::size_t k = 0; k < held_.size(); ++k) {
      const HeldOp &now = held_[k], &before = onScreen_[k];
      if (now.clear.has_value() != before.clear.has_value()) return std::nullopt;
      if (now.clear) {
        if (!(*now.clear == *before.clear)) return std::nullopt;
        continue;
      }
      if (now.list.items().size() != before.list.items().size()) return std::nullopt;
      for (std::size_t i = 0; i < now.list.items().size(); ++i) {
        if (SameItem(now.list, i, now.contents[i], before.list, i, before.contents[i])) continue;
        region = Union(region, Union(ItemBounds(now.list, i), ItemBounds(before.list, i)));
      }
    }
    if (region.w <= 0 || region.h <= 0) return SDL_Rect{0, 0, 0, 0};
    if (software_) {
      // SDL's software renderer starts a scaled copy cut by the clip at whole texels, which
      // shifts its picture: a small one the region cuts is taken in whole (large ones go as
      // unscaled copies of a scaled copy, which cut exactly).
      for (int pass = 0; pass < 3; ++pass) {
        bool grew = false;
        for (const HeldOp& op : held_) {
          for (std::size_t i = 0; i < op.list.items().size(); ++i) {
            if (!op.list.items()[i].texture) continue;
            const SDL_Rect b = ItemBounds(op.list, i);
            const SDL_Rect cut = Intersect(b, region);
            if (cut.w <= 0 || cut.h <= 0 || SameRect(cut, b) || b.w * b.h >= kVariantArea) continue;
            region = Union(region, b);
            grew = true;
          }
        }
        if (!grew) break;
      }
    }
    // Past half the screen, bounding it saves little.
    if (static_cast<std::int64_t>(region.w) * region.h * 2 > static_cast<std::int64_t>(width_) * height_) return std::nullopt;
    return region;
  }

  // The clip SDL draws with: the item's, within the region a window frame redraws.
  void SetClip(const RenderTexture* target, const std::optional<SDL_Rect>& clip) {
    std::optional<SDL_Rect> c = clip;
    if (!target && region_) c = c ? Intersect(*c, *region_) : *region_;
    SDL_RenderSetClipRect(renderer_, c ? &*c : nullptr);
  }

  // ------------------------------------------------------------------ frames equal to the last
  // A frame that draws the same as the one on the screen (same lists, same texture contents)
  // is not drawn again, if that one began afresh (a clear or a full cover): the screen already
  // shows it. Its operations are compared as they come; at the first difference the ones that
  // matched are drawn after all (over the unchanged screen, which is what they would have drawn
  // over) and the frame goes on drawing.
  struct ScreenOp {
    std::optional<Color32> clear;
    DrawList list;
    std::uint64_t print = 0;
    bool resets = false;
  };

  void StartFrame() {
    if (unrecorded_) shown_.clear();
    unrecorded_ = false;
    matching_ = std::any_of(shown_.begin(), shown_.end(), [](const ScreenOp& o) { return o.resets; });
    matched_ = 0;
  }

  bool Matches(const ScreenOp& op) {
    if (matching_ && matched_ < shown_.size() && shown_[matched_].print == op.print &&
        shown_[matched_].clear == op.clear) {
      ++matched_;
      return true;
    }
    Diverge();
    return false;
  }

  // Draws the operations that matched, now that the frame differs, with the textures as they
  // were when they matched: SDL's copies, which no change has reached since.
  void Diverge() {
    if (!matching_) return;
    matching_ = false;
    drawingMatched_ = true;
    for (std::size_t k = 0; k < matched_; ++k) {
      ScreenOp& op = shown_[k];
      if (op.clear) {
        pendingClear_ = op.clear;
      } else {
        Draw(op.list, nullptr, screen_);
      }
      Record(std::move(op));
    }
    drawingMatched_ = false;
    matched_ = 0;
  }

  // Called before `texture` changes (its pixels, or SDL drawing into it): a matched list not
  // yet drawn that shows it is drawn first.
  void BeforeChange(const Texture& texture) {
    if (Holds() && Uses(held_, texture)) BreakHeld();
    if (!matching_ || matched_ == 0) return;
    for (std::size_t k = 0; k < matched_; ++k) {
      for (const DrawItem& item : shown_[k].list.items()) {
        if (item.texture && item.texture->id() == texture.id()) {
          Diverge();
          return;
        }
      }
    }
  }

  bool WholeMatch() const { return matching_ && matched_ == shown_.size(); }

  void Record(ScreenOp op) {
    // A caller that never presents gets no comparison, rather than a record without end.
    constexpr std::size_t kMostOps = 256;
    if (drawn_.size() >= kMostOps) {
      drawn_.clear();
      unrecorded_ = true;
    }
    drawn_.push_back(std::move(op));
  }

  std::uint64_t Fingerprint(const DrawList& list) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
      const std::size_t part = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), bytes));
      h = (h ^ part) * 1099511628211ull;
    };
    for (const DrawItem& item : list.items()) {
      const std::uint64_t id = item.texture ? item.texture->id() : 0;
      const std::uint64_t fields[4] = {id, item.texture ? mirrors_.at(id).content : 0,
                                       static_cast<std::uint64_t>(item.blend) | std::uint64_t{item.clip.has_value()} << 8,
                                       std::uint64_t{item.firstIndex} << 32 | item.indexCount};
      mix(fields, sizeof fields);
      if (item.clip) mix(&*item.clip, sizeof(ClipRect));
    }
    mix(list.vertices().data(), list.vertices().size() * sizeof(Vertex));
    mix(list.indices().data(), list.indices().size() * sizeof(int));
    return h;
  }

  void FlushClear() {
    if (!pendingClear_) return;
    const Color32 c = *pendingClear_;
    pendingClear_.reset();
    SDL_SetRenderTarget(renderer_, screen_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }

  // Whether the item sets every pixel of the target whatever was there.
  bool Covers(const DrawItem& item, const std::vector<int>& idx, const RenderTexture* target) const {
    if (item.indexCount != 6 || (item.blend != BlendMode::Alpha && item.blend != BlendMode::Opaque)) return false;
    const Mirror* mirror = item.texture ? &mirrors_.at(item.texture->id()) : nullptr;
    const bool textured = mirror && !mirror->uniform;
    const std::optional<raster::RectCopy> r = RectOf(idx.data() + item.firstIndex, textured ? item.texture->width() : 0,
                                                     textured ? item.texture->height() : 0, target, item.clip);
    const raster::Bounds view = BoundsOf(target, std::nullopt), clip = BoundsOf(target, item.clip);
    if (!r || clip.x0 > view.x0 || clip.y0 > view.y0 || clip.x1 < view.x1 || clip.y1 < view.y1) return false;
    if (r->x > view.x0 || r->y > view.y0 || r->x + r->width < view.x1 || r->y + r->height < view.y1) return false;
    if (item.blend == BlendMode::Opaque) return true;
    if (!mirror) return r->color.a == 255;
    if (mirror->uniform) return (mirror->pixel >> 24) == 255 && r->color.a == 255;
    return mirror->opaque && r->color.a == 255;
  }

  // SDL's turned copy rotates through scratch surfaces every time, and blends a tinted one
  // through its slow generic blitter: the turned, tinted pixels are made here once for each
  // angle and copied as a rectangle. The centre is held to whole pixels, as SDL's own is.
  struct TurnKey {
    SDL_Rect src;
    int width, height;
    double degrees;
  };
  static TurnKey KeyOf(const raster::TurnedCopy& r) {
    // Angles a float's rounding apart are one angle (a twentieth of a degree moves no pixel).
    return {SDL_Rect{r.srcX, r.srcY, r.srcWidth, r.srcHeight}, std::max(1, static_cast<int>(std::lround(r.width))),
            std::max(1, static_cast<int>(std::lround(r.height))), std::round(r.degrees * 20.0) / 20.0};
  }
  // The box a turn's copy is drawn in, about its centre: room for the turned size and a pixel.
  static SDL_Rect TurnBox(const TurnKey& k, double centreX, double centreY) {
    const double rad = k.degrees * 3.14159265358979323846 / 180.0;
    const double cs = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
    const int w = static_cast<int>(std::ceil(k.width * cs + k.height * sn)) + 2;
    const int h = static_cast<int>(std::ceil(k.width * sn + k.height * cs)) + 2;
    return {static_cast<int>(std::lround(centreX - w * 0.5)), static_cast<int>(std::lround(centreY - h * 0.5)), w, h};
  }
  std::vector<Mirror::Turn>::iterator FindTurn(Mirror& mirror, const TurnKey& k, Color32 tint) {
    return std::find_if(mirror.turns.begin(), mirror.turns.end(), [&](const Mirror::Turn& c) {
      return c.width == k.width && c.height == k.height && c.degrees == k.degrees && c.tint == tint &&
             SameRect(c.src, k.src);
    });
  }
  // A turn is made from our pixels, which are newer than a matched list being drawn late.
  bool CanTurn(const raster::TurnedCopy& r, Mirror& mirror) {
    const TurnKey key = KeyOf(r);
    if (!WorthACopy(TurnBox(key, r.centreX, r.centreY), mirror)) return false;  // as triangles, SDL fills only what shows
    if (!drawingMatched_) return true;
    auto it = FindTurn(mirror, key, r.color);
    return it != mirror.turns.end() && it->content == mirror.content;
  }

  void DrawTurned(const raster::TurnedCopy& r, Mirror& mirror, const Texture& texture, BlendMode blend) {
    const TurnKey key = KeyOf(r);
    const SDL_Rect src = key.src;
    const int w = key.width, h = key.height;
    const double degrees = key.degrees;
    auto it = FindTurn(mirror, key, r.color);
    if (it == mirror.turns.end()) {
      const SDL_Rect turned = TurnBox(key, r.centreX, r.centreY);
      const int boxW = turned.w, boxH = turned.h;
      // One angle at a time per size: a turn in progress reuses its texture.
      it = std::find_if(mirror.turns.begin(), mirror.turns.end(), [&](const Mirror::Turn& c) {
        return c.boxWidth == boxW && c.boxHeight == boxH && c.usedIn != frames_;
      });
      if (it == mirror.turns.end()) {
        constexpr std::size_t kMostTurns = 2;
        SDL_Texture* sdl = RoomFor(mirror.turns, kMostTurns, boxW, boxH);
        if (!sdl) return;
        mirror.turns.push_back({src, w, h, r.color, degrees, sdl, boxW, boxH, {0, 0, boxW, boxH}, 0, submits_, frames_});
        it = mirror.turns.end() - 1;
      }
      it->src = src, it->width = w, it->height = h, it->tint = r.color, it->degrees = degrees, it->content = 0;
    }
    it->usedAt = submits_;
    it->usedIn = frames_;
    if (it->content != mirror.content) {
      Turn(*it, texture);
      stats_.copiedBytes += static_cast<std::uint64_t>(it->boxWidth) * it->boxHeight * 4;
      it->content = mirror.content;
    }
    SDL_SetTextureBlendMode(it->sdl, ToSdl(blend));
    SDL_SetTextureColorMod(it->sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(it->sdl, 255);
    const int left = static_cast<int>(std::lround(r.centreX - it->boxWidth * 0.5));
    const int top = static_cast<int>(std::lround(r.centreY - it->boxHeight * 0.5));
    // As with any unscaled copy, alpha 0 leaves these blends' target as it was.
    SDL_Rect part{0, 0, it->boxWidth, it->boxHeight};
    if (blend == BlendMode::Alpha || blend == BlendMode::Additive) part = it->shows;
    if (part.w <= 0 || part.h <= 0) return;
    const SDL_Rect box{left + part.x, top + part.y, part.w, part.h};
    SDL_RenderCopy(renderer_, it->sdl, &part, &box);
    ++stats_.drawCalls;
  }

  // The turn's pixels: each box pixel's centre turned back onto the texture, nearest.
  static void Turn(Mirror::Turn& t, const Texture& source) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t.sdl, nullptr, &pixels, &pitch) != 0) return;
    const double rad = t.degrees * 3.14159265358979323846 / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const int texW = source.width(), texH = source.height();
    const int channels = source.format() == TextureFormat::RGBA32 ? 4 : 1;
    int x0 = t.boxWidth, x1 = 0, y0 = t.boxHeight, y1 = 0;
    for (int py = 0; py < t.boxHeight; ++py) {
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + py * pitch);
      const double dy = py + 0.5 - t.boxHeight * 0.5;
      for (int px = 0; px < t.boxWidth; ++px) {
        const double dx = px + 0.5 - t.boxWidth * 0.5;
        const double u = (dx * cs + dy * sn) / t.width + 0.5, v = (-dx * sn + dy * cs) / t.height + 0.5;
        out[px] = 0;
        if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;
        const int sx = std::clamp(t.src.x + static_cast<int>(u * t.src.w), 0, texW - 1);
        const int sy = std::clamp(t.src.y + static_cast<int>(v * t.src.h), 0, texH - 1);
        const std::uint8_t* row = source.Data() + static_cast<std::size_t>(texH - 1 - sy) * texW * channels;
        out[px] = TintedArgb(row, sx, source.format(), t.tint);
        if ((out[px] >> 24) != 0) x0 = std::min(x0, px), x1 = std::max(x1, px + 1), y0 = std::min(y0, py), y1 = py + 1;
      }
    }
    SDL_UnlockTexture(t.sdl);
    t.shows = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  // A copy of a destination mostly out of sight (a zoom that overshoots the screen) would hold
  // and fill pixels nobody sees.
  bool MostlyShown(const SDL_Rect& box) const {
    const SDL_Rect shown = Intersect(box, shownBounds_);
    return std::int64_t{box.w} * box.h * 4 <= std::int64_t{shown.w} * shown.h * 5;
  }
  // ...unless it is held at one size and not much larger than what it is drawn on (a background
  // overshooting the screen): drawn scaled by SDL every frame it would cost several times the
  // frame. Only a size kept from the last frame on is copied, so a zoom passing through sizes
  // keeps none, and a picture zoomed far past the screen stays uncopied.
  bool WorthACopy(const SDL_Rect& box, Mirror& mirror) {
    if (MostlyShown(box)) return true;
    // A list drawn twice in one frame does not make a size held: it must have been drawn in an
    // earlier frame, and in every frame since.
    if (mirror.offScreenWidth != box.w || mirror.offScreenHeight != box.h || mirror.offScreenIn + 1 < frames_) {
      mirror.offScreenWidth = box.w, mirror.offScreenHeight = box.h, mirror.offScreenSince = frames_;
    }
    mirror.offScreenIn = frames_;
    return mirror.offScreenSince < frames_ && std::int64_t{box.w} * box.h <= std::int64_t{shownBounds_.w} * shownBounds_.h * 3;
  }

  void DrawRect(const raster::RectCopy& r, Mirror* mirror, const Texture* texture, BlendMode blend) {
    if (r.width <= 0 || r.height <= 0) return;
    const SDL_Rect dst{r.x, r.y, r.width, r.height};
    ++stats_.drawCalls;
    if (mirror && !mirror->uniform) {
      const SDL_Rect asked{r.srcX, r.srcY, r.srcWidth, r.srcHeight};
      SDL_Rect src = asked;
      SDL_Texture* from = nullptr;
      Color32 tint = r.color;
      // Worth it for large copies only; small ones would crowd the variants out.
      const bool tinted = !(tint == Color32{255, 255, 255, 255});
      SDL_Rect to = dst;
      SDL_Rect held{0, 0, dst.w, dst.h};  // of the copy at the drawn size, what `from` holds
      if (software_ && dst.w * dst.h >= kVariantArea && (src.w != dst.w || src.h != dst.h || tinted) &&
          WorthACopy(dst, *mirror)) {
        // Pixels out of sight would only be filled and held: an unscaled copy is clipped exactly,
        // so the part that shows draws what the whole would.
        if (!MostlyShown(dst)) {
          const SDL_Rect shown = Intersect(dst, shownBounds_);
          held = {shown.x - dst.x, shown.y - dst.y, shown.w, shown.h};
        }
        SDL_Texture* variant = held.w > 0 && held.h > 0 ? VariantOf(*mirror, *texture, src, dst.w, dst.h, held, tint) : nullptr;
        if (variant) {
          from = variant;
          src = {0, 0, held.w, held.h};
          to = {dst.x + held.x, dst.y + held.y, held.w, held.h};
          tint = {255, 255, 255, 255};
        }
      }
      if (!from) from = Send(*texture, *mirror);
      // Alpha and additive blending leave the target as it was under a texel of alpha 0: an
      // unscaled copy draws only the part that can show.
      if ((blend == BlendMode::Alpha || blend == BlendMode::Additive) && src.w == to.w && src.h == to.h) {
        const int texH = texture->height();
        SDL_Rect shows = SdlRows(mirror->visible, texH);
        if (from != mirror->sdl) {
          shows = PixelsSampling(mirror->visible, asked, dst.w, dst.h, texH);
          shows.x -= held.x, shows.y -= held.y;
        }
        const SDL_Rect part = Intersect(src, shows);
        if (part.w <= 0 || part.h <= 0) return;
        to = {to.x + part.x - src.x, to.y + part.y - src.y, part.w, part.h};
        src = part;
      }
      SDL_SetTextureColorMod(from, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(from, tint.a);
      // Blending an opaque copy over anything gives the copy: SDL's plain copy is far faster.
      const bool plain = blend == BlendMode::Alpha && mirror->opaque && r.color.a == 255;
      SDL_SetTextureBlendMode(from, plain ? SDL_BLENDMODE_NONE : ToSdl(blend));
      SDL_RenderCopy(renderer_, from, &src, &to);
      return;
    }
    // A copy of one colour is a fill of that colour tinted as SDL tints.
    Color32 c = r.color;
    if (mirror) {
      const std::uint32_t p = mirror->pixel;
      auto tint = [](std::uint32_t texel, std::uint8_t by) { return static_cast<std::uint8_t>(texel * by / 255); };
      c = {tint(p >> 16 & 0xff, c.r), tint(p >> 8 & 0xff, c.g), tint(p & 0xff, c.b), tint(p >> 24, c.a)};
    }
    const bool plain = blend == BlendMode::Alpha && c.a == 255;
    SDL_SetRenderDrawBlendMode(renderer_, plain ? SDL_BLENDMODE_NONE : ToSdl(blend));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &dst);
  }

  // The pending triangles as one geometry call; those SDL would overflow on are cut to the
  // target first.
  void DrawTriangles(SDL_Texture* tex, int texW, int texH, BlendMode blend, const RenderTexture* target,
                     const std::optional<ClipRect>& clip) {
    if (pendingIndices_.empty()) return;
    const int texels = std::max(texW, texH);
    const Vertex* vertexPtr = sdlVertices_.data();
    int vertexCount = static_cast<int>(sdlVertices_.size());
    const int* indexPtr = pendingIndices_.data();
    int count = static_cast<int>(pendingIndices_.size());
    // SDL draws the triangles as they are, or they go through copies SDL draws safely.
    bool asTheyAre = true;
    for (std::size_t n = 0; n + 2 < pendingIndices_.size() && asTheyAre; n += 3) {
      const Vertex &a = sdlVertices_[pendingIndices_[n]], &b = sdlVertices_[pendingIndices_[n + 1]],
                   &c = sdlVertices_[pendingIndices_[n + 2]];
      asTheyAre = raster::TriangleIsSafe(a, b, c, texels) && !(tex && raster::SamplesPastEdge(a, b, c));
    }
    if (!asTheyAre) {
      scratchVertices_.clear();
      const raster::Bounds bounds = BoundsOf(target, clip);
      const int cell = raster::SafeCell(texels);
      for (std::size_t n = 0; n + 2 < pendingIndices_.size(); n += 3) {
        const Vertex &a = sdlVertices_[pendingIndices_[n]], &b = sdlVertices_[pendingIndices_[n + 1]],
                     &c = sdlVertices_[pendingIndices_[n + 2]];
        if (raster::TriangleIsSafe(a, b, c, texels)) {
          scratchVertices_.insert(scratchVertices_.end(), {a, b, c});
        } else {
          raster::SplitTriangle(a, b, c, bounds, cell, scratchVertices_);
        }
      }
      if (tex) {
        for (std::size_t n = 0; n + 2 < scratchVertices_.size(); n += 3) {
          raster::KeepSamplesInside(&scratchVertices_[n], texW, texH);
        }
      }
      vertexPtr = scratchVertices_.data();
      vertexCount = static_cast<int>(scratchVertices_.size());
      indexPtr = nullptr;
      count = 0;
    }
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    }
    if (vertexCount > 0) {
      SDL_RenderGeometryRaw(renderer_, tex, &vertexPtr[0].x, sizeof(Vertex),
                            reinterpret_cast<const SDL_Color*>(&vertexPtr[0].color), sizeof(Vertex), &vertexPtr[0].u,
                            sizeof(Vertex), vertexCount, indexPtr, count, sizeof(int));
      ++stats_.drawCalls;
    }
    pendingIndices_.clear();
  }

  // In SDL's space: a render texture's clip is turned upside down with its drawing.
  raster::Bounds BoundsOf(const RenderTexture* target, const std::optional<ClipRect>& clip) const {
    const int height = target ? target->height() : height_;
    raster::Bounds b{0, 0, static_cast<float>(target ? target->width() : width_), static_cast<float>(height)};
    if (clip) {
      const int y = target ? height - clip->y - clip->height : clip->y;
      b.x0 = std::max(b.x0, static_cast<float>(clip->x));
      b.y0 = std::max(b.y0, static_cast<float>(y));
      b.x1 = std::min(b.x1, static_cast<float>(clip->x + clip->width));
      b.y1 = std::min(b.y1, static_cast<float>(y + clip->height));
    }
    return b;
  }

  // ------------------------------------------------------------------ mirrors of our textures
  SDL_Texture* MirrorOf(const Texture& texture) {
    // SDL's software triangles sample nearest; its copies then do too, so a picture does not
    // change its look with the way it is drawn.
    const bool smooth = !software_ && texture.filterMode != FilterMode::Point;
    auto it = mirrors_.find(texture.id());
    if (it != mirrors_.end() && it->second.smooth != smooth) {
      // The filter is fixed when SDL makes the texture: SDL_SetTextureScaleMode binds the texture
      // behind the GL renderers' cached binding, so a later copy can draw another texture.
      BeforeChange(texture);
      Destroy(it->second);
      mirrors_.erase(it);
      it = mirrors_.end();
    }
    if (it == mirrors_.end()) {
      BeforeChange(texture);
      Mirror made;
      made.owner = texture.LivenessToken();
      made.smooth = smooth;
      // A texture drawn only through its copies or as fills never needs SDL's own: that is made
      // at its first upload. SDL draws into a render texture's at once.
      if (dynamic_cast<const RenderTexture*>(&texture) != nullptr) Create(texture, made, SDL_TEXTUREACCESS_TARGET);
      it = mirrors_.emplace(texture.id(), std::move(made)).first;
      texture.TakeUploadRect();
      Note(texture, it->second, {0, 0, texture.width(), texture.height()});
      it->second.version = texture.version();
    } else if (it->second.version != texture.version()) {
      BeforeChange(texture);
      PixelRect r = texture.TakeUploadRect();
      if (!r.Empty()) Note(texture, it->second, r);
      it->second.version = texture.version();
    }
    return it->second.sdl;
  }

  SDL_Texture* MakeTexture(int access, int width, int height, bool smooth) {
    return MakeSdlTexture(renderer_, access, width, height, smooth);
  }

  void Create(const Texture& texture, Mirror& mirror, int access) {
    mirror.sdl = MakeTexture(access, texture.width(), texture.height(), mirror.smooth);
    if (!mirror.sdl) {
      throw RenderError(fmt::format("texture \"{}\" ({}x{}) cannot be mirrored: {}", texture.name, texture.width(),
                                    texture.height(), SDL_GetError()));
    }
    mirror.bytes = static_cast<std::size_t>(texture.width()) * texture.height() * 4;
    stats_.heldMirrorBytes += mirror.bytes;
  }

  // The texture's mirror with every change given to SDL.
  SDL_Texture* Sent(const Texture& texture) {
    MirrorOf(texture);
    return Send(texture, mirrors_.at(texture.id()));
  }

  SDL_Texture* Send(const Texture& texture, Mirror& mirror) {
    if (!mirror.sdl) {
      Create(texture, mirror, SDL_TEXTUREACCESS_STATIC);
      mirror.unsent = {0, 0, texture.width(), texture.height()};
    }
    if (!mirror.unsent.Empty()) {
      UploadRect(texture, mirror, mirror.unsent);
      mirror.unsent = {};
    }
    return mirror.sdl;
  }

  // Records a change of `r`: what it makes of the texture's look, for the copies and shortcuts
  // that depend on it, and what SDL has yet to be given.
  void Note(const Texture& texture, Mirror& mirror, const PixelRect& r) {
    ++mirror.content;
    mirror.lastChange = r;
    mirror.unsent = mirror.unsent.Union(r);
    const bool whole = r.x == 0 && r.y == 0 && r.width == texture.width() && r.height == texture.height();
    // A change inside the visible box of a texture neither opaque nor of one colour changes
    // nothing the shortcuts know (a canvas painted where it was painted before).
    if (!whole && !mirror.opaque && !mirror.uniform && mirror.visible.Intersect(r) == r) return;
    const Look look = LookOf(texture, r);
    if (whole) {
      mirror.opaque = look.opaque;
      mirror.uniform = look.uniform;
      if (look.uniform) mirror.pixel = look.pixel;
      mirror.visible = look.visible;
    } else {
      mirror.opaque = mirror.opaque && look.opaque;
      mirror.uniform = mirror.uniform && look.uniform && look.pixel == mirror.pixel;
      mirror.visible = mirror.visible.Union(look.visible);
    }
  }

  struct Look {
    bool opaque = true, uniform = true;
    std::uint32_t pixel = 0;  // ARGB, the first texel's
    PixelRect visible;        // of the texels with alpha above 0
  };

  // Read from our pixels in their own format: R8 reads as (v, 0, 0, 255), Alpha8 as
  // (255, 255, 255, v).
  static Look LookOf(const Texture& texture, const PixelRect& r) {
    Look look;
    if (r.Empty()) return look;
    const int W = texture.width();
    const std::uint8_t* data = texture.Data();
    auto rowOf = [&](int y) { return data + (static_cast<std::size_t>(y) * W + r.x) * texture.BytesPerPixel(); };
    const bool rgba = texture.format() == TextureFormat::RGBA32;
    if (rgba) {
      std::uint32_t first;
      std::memcpy(&first, rowOf(r.y), 4);
      std::uint32_t alphas = 0xff000000u, differs = 0;
      for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint8_t* row = rowOf(y);
        for (int x = 0; x < r.width; ++x) {
          std::uint32_t p;
          std::memcpy(&p, row + x * 4, 4);
          alphas &= p;
          differs |= p ^ first;
        }
      }
      look.pixel = ArgbOf(first);
      look.opaque = alphas == 0xff000000u;
      look.uniform = differs == 0;
    } else {
      const bool red = texture.format() == TextureFormat::R8;
      const std::uint8_t first = *rowOf(r.y);
      std::uint8_t lowest = 255, differs = 0;
      for (int y = r.y; y < r.y + r.height; ++y) {
        const std::uint8_t* row = rowOf(y);
        for (int x = 0; x < r.width; ++x) {
          lowest = std::min(lowest, row[x]);
          differs |= row[x] ^ first;
        }
      }
      look.pixel = red ? 0xff000000u | std::uint32_t{first} << 16 : std::uint32_t{first} << 24 | 0x00ffffffu;
      look.uniform = differs == 0;
      look.opaque = red || lowest == 255;
    }
    if (look.opaque) {
      look.visible = r;
      return look;
    }
    // Alpha is the fourth byte of RGBA, the only byte of Alpha8.
    const int step = rgba ? 4 : 1, alpha = rgba ? 3 : 0;
    int x0 = r.width, x1 = 0, y0 = r.y + r.height, y1 = r.y;
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* row = rowOf(y) + alpha;
      int lo = 0, hi = r.width;
      while (lo < hi && row[lo * step] == 0) ++lo;
      if (lo == hi) continue;
      while (row[(hi - 1) * step] == 0) --hi;
      x0 = std::min(x0, lo), x1 = std::max(x1, hi), y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x0 < x1) look.visible = {r.x + x0, y0, x1 - x0, y1 - y0};
    return look;
  }

  // Our rows are stored bottom first and RGBA; SDL's top first and ARGB.
  void UploadRect(const Texture& texture, Mirror& mirror, const PixelRect& r) {
    const SDL_Rect rect{r.x, texture.height() - r.y - r.height, r.width, r.height};
    const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
    scratchPixels_.resize(rowBytes * r.height);
    const int channels = texture.format() == TextureFormat::RGBA32 ? 4 : 1;
    const bool red = texture.format() == TextureFormat::R8;
    for (int row = 0; row < r.height; ++row) {
      const int y = r.y + r.height - 1 - row;
      const std::uint8_t* src = texture.Data() + (static_cast<std::size_t>(y) * texture.width() + r.x) * channels;
      auto* dst = reinterpret_cast<std::uint32_t*>(&scratchPixels_[row * rowBytes]);
      if (channels == 4) {
        for (int x = 0; x < r.width; ++x) {
          std::uint32_t p;
          std::memcpy(&p, src + x * 4, 4);
          dst[x] = ArgbOf(p);
        }
      } else if (red) {  // R8 reads as (v, 0, 0, 255)
        for (int x = 0; x < r.width; ++x) dst[x] = 0xff000000u | std::uint32_t{src[x]} << 16;
      } else {  // Alpha8 as (255, 255, 255, v)
        for (int x = 0; x < r.width; ++x) dst[x] = std::uint32_t{src[x]} << 24 | 0x00ffffffu;
      }
    }
    SDL_UpdateTexture(mirror.sdl, &rect, scratchPixels_.data(), static_cast<int>(rowBytes));
    stats_.uploadedBytes += rowBytes * r.height;
    ++stats_.uploads;
  }

  void ReadBack(RenderTexture& target) {
    std::vector<std::uint8_t>& buf = scratchPixels_;
    buf.resize(static_cast<std::size_t>(target.width()) * target.height() * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), target.width() * 4) != 0) {
      throw RenderError(fmt::format("reading render texture \"{}\" failed: {}", target.name, SDL_GetError()));
    }
    // SDL holds the picture top row first.
    const int w = target.width(), h = target.height();
    const std::size_t pitch = static_cast<std::size_t>(w) * 4;
    if (target.format() == TextureFormat::RGBA32) {
      for (int y = 0; y < h; ++y) {
        std::memcpy(target.MutableData() + static_cast<std::size_t>(h - 1 - y) * pitch, buf.data() + y * pitch, pitch);
      }
    } else {
      const int channel = target.format() == TextureFormat::R8 ? 0 : 3;
      for (int y = 0; y < h; ++y) {
        std::uint8_t* out = target.MutableData() + static_cast<std::size_t>(h - 1 - y) * w;
        const std::uint8_t* in = buf.data() + y * pitch;
        for (int x = 0; x < w; ++x) out[x] = in[x * 4 + channel];
      }
    }
    // The mirror already holds these pixels: record them as seen, without an upload.
    target.MarkChanged({0, 0, target.width(), target.height()});
    target.TakeUploadRect();
    Mirror& mirror = mirrors_.at(target.id());
    mirror.version = target.version();
    mirror.opaque = mirror.uniform = false;
    ++mirror.content;
    mirror.lastChange = mirror.visible = {0, 0, target.width(), target.height()};
    mirror.unsent = {};
  }

  void Destroy(Mirror& m) {
    for (const Mirror::Variant& c : m.variants) DropCopy(c);
    for (const Mirror::Turn& c : m.turns) DropCopy(c);
    if (!m.sdl) return;
    SDL_DestroyTexture(m.sdl);
    stats_.heldMirrorBytes -= std::min<std::uint64_t>(stats_.heldMirrorBytes, m.bytes);
  }

  void DropDeadMirrors() {
    constexpr std::uint64_t kVariantUnusedFor = 64;
    for (auto it = mirrors_.begin(); it != mirrors_.end();) {
      if (it->second.owner.expired()) {
        Destroy(it->second);
        it = mirrors_.erase(it);
        continue;
      }
      std::erase_if(it->second.variants, [&](const Mirror::Variant& c) {
        if (c.usedAt + kVariantUnusedFor >= submits_) return false;
        DropCopy(c);
        return true;
      });
      std::erase_if(it->second.turns, [&](const Mirror::Turn& c) {
        if (c.usedAt + kVariantUnusedFor >= submits_) return false;
        DropCopy(c);
        return true;
      });
      ++it;
    }
  }

  // A texture for one more copy in a cache of `most`: the least recently used one that this
  // frame has not drawn makes room. One this frame draws is kept: taking its place would remake
  // a copy at every draw (a texture drawn at five sizes), so the cache grows, to a hard limit.
  template <typename Copy>
  SDL_Texture* RoomFor(std::vector<Copy>& cache, std::size_t most, int width, int height) {
    if (cache.size() >= most) {
      auto idle = cache.end();
      for (auto c = cache.begin(); c != cache.end(); ++c) {
        if (c->usedIn != frames_ && (idle == cache.end() || c->usedAt < idle->usedAt)) idle = c;
      }
      if (idle != cache.end()) {
        DropCopy(*idle);
        cache.erase(idle);
      } else if (cache.size() >= 4 * most) {
        return nullptr;
      }
    }
    // All copies together stay within a budget: the least recently used ones go first, never
    // one this frame still draws.
    constexpr std::size_t kCopyBudget = std::size_t{48} << 20;
    const std::size_t need = static_cast<std::size_t>(width) * height * 4;
    while (stats_.heldCopyBytes + need > kCopyBudget && DropOldestCopy()) {
    }
    SDL_Texture* sdl = MakeTexture(SDL_TEXTUREACCESS_STREAMING, width, height, false);
    if (sdl) stats_.heldCopyBytes += need;
    return sdl;
  }

  static std::size_t Bytes(const Mirror::Variant& c) { return static_cast<std::size_t>(c.part.w) * c.part.h * 4; }
  static std::size_t Bytes(const Mirror::Turn& c) { return static_cast<std::size_t>(c.boxWidth) * c.boxHeight * 4; }
  template <typename Copy>
  void DropCopy(const Copy& c) {
    SDL_DestroyTexture(c.sdl);
    stats_.heldCopyBytes -= std::min<std::uint64_t>(stats_.heldCopyBytes, Bytes(c));
  }

  bool DropOldestCopy() {
    Mirror* owner = nullptr;
    bool turn = false;
    std::size_t at = 0;
    std::uint64_t oldest = ~std::uint64_t{0};
    for (auto& [id, m] : mirrors_) {
      for (std::size_t k = 0; k < m.variants.size(); ++k) {
        if (m.variants[k].usedIn != frames_ && m.variants[k].usedAt < oldest) {
          oldest = m.variants[k].usedAt, owner = &m, turn = false, at = k;
        }
      }
      for (std::size_t k = 0; k < m.turns.size(); ++k) {
        if (m.turns[k].usedIn != frames_ && m.turns[k].usedAt < oldest) oldest = m.turns[k].usedAt, owner = &m, turn = true, at = k;
      }
    }
    if (owner == nullptr) return false;
    if (turn) {
      DropCopy(owner->turns[at]);
      owner->turns.erase(owner->turns.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      DropCopy(owner->variants[at]);
      owner->variants.erase(owner->variants.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return true;
  }

  // The part `src` (in SDL's rows) of the texture at `width` x `height`, tinted as SDL tints,
  // sampled nearest; of that, the pixels `part`. Made from the texture's own pixels, and remade
  // only where they changed: a canvas painted a little each frame costs a little each frame.
  SDL_Texture* VariantOf(Mirror& mirror, const Texture& source, const SDL_Rect& src, int width, int height,
                         const SDL_Rect& part, Color32 tint) {
    auto it = std::find_if(mirror.variants.begin(), mirror.variants.end(), [&](const Mirror::Variant& c) {
      return c.width == width && c.height == height && SameRect(c.src, src) && SameRect(c.part, part) && c.tint == tint;
    });
    if (drawingMatched_ && (it == mirror.variants.end() || it->content != mirror.content)) return nullptr;
    if (it == mirror.variants.end()) {
      // A fading copy asks for a new tint every frame, a held one moved a new part: it takes over
      // the texture of one of its size this frame has not used, rather than making one.
      it = std::find_if(mirror.variants.begin(), mirror.variants.end(), [&](const Mirror::Variant& c) {
        return c.width == width && c.height == height && c.part.w == part.w && c.part.h == part.h && c.usedIn != frames_;
      });
      if (it != mirror.variants.end()) {
        // Another alpha of the same pixels differs only where a texel is visible: elsewhere the
        // copy holds alpha 0 and the texel's own colour either way.
        const bool fade = it->content == mirror.content && SameRect(it->src, src) && SameRect(it->part, part) &&
                          it->tint.r == tint.r && it->tint.g == tint.g && it->tint.b == tint.b;
        it->src = src;
        it->part = part;
        it->tint = tint;
        if (fade) {
          stats_.copiedBytes += Refill(*it, source, mirror.visible);
        } else {
          it->content = 0;
        }
      }
    }
    if (it == mirror.variants.end()) {
      // A size neither this frame nor the last drew is one a zoom has passed, and another part
      // of this copy that this frame has not drawn one a move has left: they make room first.
      std::erase_if(mirror.variants, [&](const Mirror::Variant& c) {
        const bool otherPart = c.width == width && c.height == height && SameRect(c.src, src) && c.usedIn != frames_;
        if (c.usedIn + 1 >= frames_ && !otherPart) return false;
        DropCopy(c);
        return true;
      });
      constexpr std::size_t kMostVariants = 4;
      SDL_Texture* sdl = RoomFor(mirror.variants, kMostVariants, part.w, part.h);
      if (!sdl) return nullptr;
      mirror.variants.push_back({src, width, height, part, tint, sdl, 0, submits_, frames_});
      it = mirror.variants.end() - 1;
    }
    it->usedAt = submits_;
    it->usedIn = frames_;
    if (it->content != mirror.content) {
      const bool oneBehind = it->content != 0 && it->content + 1 == mirror.content;
      stats_.copiedBytes +=
          Refill(*it, source, oneBehind ? mirror.lastChange : PixelRect{0, 0, source.width(), source.height()});
      it->content = mirror.content;
    }
    return it->sdl;
  }

  // The pixels of a copy of `src` (SDL's rows) at `width` x `height` that sample `part` (the
  // texture's rows, bottom first); a little wide, which costs nothing. Copy pixel d samples
  // texel from + (2d + 1) * size / (2 * out).
  static SDL_Rect PixelsSampling(const PixelRect& part, const SDL_Rect& src, int width, int height, int texH) {
    auto span = [](int lo, int hi, int from, int size, int out, int& first, int& last) {
      first = std::clamp(static_cast<int>(static_cast<std::int64_t>(lo - from) * out / size) - 1, 0, out);
      last = std::clamp(static_cast<int>(static_cast<std::int64_t>(hi - from) * out / size) + 2, 0, out);
    };
    if (part.Empty()) return {0, 0, 0, 0};
    int x0, x1, y0, y1;
    span(part.x, part.x + part.width, src.x, src.w, width, x0, x1);
    span(texH - part.y - part.height, texH - part.y, src.y, src.h, height, y0, y1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  static SDL_Rect SdlRows(const PixelRect& r, int texH) { return {r.x, texH - r.y - r.height, r.width, r.height}; }
  static SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  static bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  }

  // Redoes the variant's pixels that sample `changed` (the texture's rows, bottom first).
  // Returns the bytes it wrote.
  static std::uint64_t Refill(const Mirror::Variant& v, const Texture& source, const PixelRect& changed) {
    const int texH = source.height();
    auto sample = [](int d, int from, int size, int out) {
      return from + static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * size / (2 * static_cast<std::int64_t>(out)));
    };
    // In the pixels of the copy at the full size; its texture starts at the part's corner.
    const SDL_Rect rect = Intersect(PixelsSampling(changed, v.src, v.width, v.height, texH), v.part);
    if (rect.w <= 0 || rect.h <= 0) return 0;
    const int x0 = rect.x, x1 = rect.x + rect.w, y0 = rect.y, y1 = rect.y + rect.h;
    const SDL_Rect locked{rect.x - v.part.x, rect.y - v.part.y, rect.w, rect.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(v.sdl, &locked, &pixels, &pitch) != 0) return 0;
    const int channels = source.format() == TextureFormat::RGBA32 ? 4 : 1;
    thread_local std::vector<int> columns;
    columns.resize(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) columns[x - x0] = std::clamp(sample(x, v.src.x, v.src.w, v.width), 0, source.width() - 1);
    int lastSy = -1;
    for (int y = y0; y < y1; ++y) {
      const int sy = std::clamp(sample(y, v.src.y, v.src.h, v.height), 0, texH - 1);
      const std::uint8_t* row = source.Data() + static_cast<std::size_t>(texH - 1 - sy) * source.width() * channels;
      auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (y - y0) * pitch);
      // Enlarged, a row samples the texels its neighbour above did.
      if (sy == lastSy) {
        std::memcpy(out, reinterpret_cast<const std::uint8_t*>(out) - pitch, static_cast<std::size_t>(x1 - x0) * 4);
        continue;
      }
      lastSy = sy;
      if (channels == 4) {
        const int* col = columns.data();
        for (int x = 0; x < x1 - x0; ++x) std::memcpy(out + x, row + col[x] * 4, 4);
        ToTintedArgb(out, x1 - x0, v.tint);
        continue;
      }
      for (int x = x0; x < x1; ++x) out[x - x0] = TintedArgb(row, columns[x - x0], source.format(), v.tint);
    }
    SDL_UnlockTexture(v.sdl);
    return static_cast<std::uint64_t>(rect.w) * rect.h * 4;
  }

  SDL_Window* window_;
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  SDL_Texture* screen_;
  int width_, height_;
  // Scaled copies at least this large (in pixels) are drawn from a copy of that size.
  static constexpr int kVariantArea = 64 * 64;
  bool quit_ = false;
  bool exposed_ = true;  // the window must be shown again, changed or not
  bool scalingChosen_ = false;
  bool enlarged_ = false;
  std::uint64_t submits_ = 0;
  std::uint64_t frames_ = 0;  // presents
  SDL_Rect shownBounds_{0, 0, 0, 0};  // what the current draw can change: its target, clipped
  std::unordered_map<std::uint64_t, Mirror> mirrors_;
  std::vector<Vertex> scratchVertices_;
  std::vector<Vertex> sdlVertices_;  // this submit's vertices in SDL's space
  std::vector<int> pendingIndices_;  // triangles of the batch not yet drawn
  std::optional<Color32> pendingClear_;  // the screen's clear, not yet drawn
  std::vector<ScreenOp> shown_;          // what made the screen as it is
  std::vector<ScreenOp> drawn_;          // this frame's operations drawn so far
  bool matching_ = false;                // this frame has so far equalled the shown one
  bool unrecorded_ = false;              // this frame's record was dropped
  std::size_t matched_ = 0;
  bool software_ = false;                  // SDL's software renderer
  bool drawingMatched_ = false;            // Diverge draws: copies of our pixels would be too new
  std::vector<HeldOp> held_;               // the window's frame, not yet drawn
  std::vector<HeldOp> onScreen_;           // what its screen texture shows
  bool onScreenKnown_ = false;             // onScreen_ made the screen texture as it is
  bool heldBroken_ = false;                // this frame is drawn as it comes
  std::optional<SDL_Rect> region_;         // where Draw may change the screen; none: anywhere
  std::optional<SubBufferPresent> subBuffer_;
  int backWidth_ = 0, backHeight_ = 0;     // of the back buffer when it was last drawn whole
  std::vector<std::uint8_t> scratchPixels_;
  static constexpr std::size_t kScratchKept = std::size_t{1} << 20;
  BackendStats stats_;
};

}  // namespace

// ------------------------------------------------------------------ back-end construction
WindowSize FitWindow(int width, int height, int usableWidth, int usableHeight) {
  // Room is left for the desktop's window frame and title bar.
  constexpr int kFrameWidth = 16, kFrameHeight = 48;
  if (usableWidth <= 0 || usableHeight <= 0) return {width, height};
  auto fits = [&](int num, int den) {
    const int w = (width * num + den / 2) / den, h = (height * num + den / 2) / den;
    return w + kFrameWidth <= usableWidth && h + kFrameHeight <= usableHeight;
  };
  auto scaled = [&](int num, int den) { return WindowSize{(width * num + den / 2) / den, (height * num + den / 2) / den}; };
  constexpr int kFractions[][2] = {{1, 1}, {3, 4}, {2, 3}, {1, 2}};
  for (const auto& f : kFractions) {
    if (fits(f[0], f[1])) return scaled(f[0], f[1]);
  }
  int den = 3;
  while (den < 16 && !fits(1, den)) ++den;
  return scaled(1, den);
}

// The part copy, where the window's GL context rasterises in software on X and can copy part of
// its back buffer to the window.
std::optional<SubBufferPresent> FindSubBufferPresent(SDL_Window* window, SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  const char* video = SDL_GetCurrentVideoDriver();
  if (video == nullptr || SDL_strcmp(video, "x11") != 0 || SDL_GetRendererInfo(renderer, &info) != 0 ||
      SDL_strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentWindow() != window) {
    return std::nullopt;
  }
  auto find = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  auto display = reinterpret_cast<void* (*)()>(find("glXGetCurrentDisplay"));
  auto drawable = reinterpret_cast<unsigned long (*)()>(find("glXGetCurrentDrawable"));
  auto context = reinterpret_cast<void* (*)()>(find("glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<int (*)(void*, void*, int, int*)>(find("glXQueryContext"));
  auto extensions = reinterpret_cast<const char* (*)(void*, int)>(find("glXQueryExtensionsString"));
  auto rendererInteger = reinterpret_cast<int (*)(int, unsigned*)>(find("glXQueryCurrentRendererIntegerMESA"));
  auto copy = reinterpret_cast<decltype(SubBufferPresent::copy)>(find("glXCopySubBufferMESA"));
  if (!display || !drawable || !context || !queryContext || !extensions || !rendererInteger || !copy) return std::nullopt;
  // SDL on X may also draw GL through EGL: then no GLX context is current.
  void* x = display();
  const unsigned long win = drawable();
  void* ctx = context();
  constexpr int kGlxScreen = 0x800C;
  int screen = 0;
  if (x == nullptr || win == 0 || ctx == nullptr || queryContext(x, ctx, kGlxScreen, &screen) != 0) return std::nullopt;
  const char* list = extensions(x, screen);
  auto has = [list](std::string_view name) {
    for (std::string_view rest = list != nullptr ? list : ""; !rest.empty();) {
      const std::size_t end = std::min(rest.find(' '), rest.size());
      if (rest.substr(0, end) == name) return true;
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
  };
  if (!has("GLX_MESA_copy_sub_buffer") || !has("GLX_MESA_query_renderer")) return std::nullopt;
  constexpr int kRendererAccelerated = 0x8186;  // GLX_RENDERER_ACCELERATED_MESA
  unsigned accelerated = 1;
  if (!rendererInteger(kRendererAccelerated, &accelerated) || accelerated != 0) return std::nullopt;
  return SubBufferPresent{x, win, copy};
}

std::unique_ptr<RenderBackend> CreateHeadlessBackend(int width, int height) {
  if (width <= 0 || height <= 0) throw RenderError(fmt::format("headless screen size {}x{} is invalid", width, height));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kSdlFormat);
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
    const WindowSize fit = FitWindow(winW, winH, usable.w, usable.h);
    winW = std::max(1, fit.width);
    winH = std::max(1, fit.height);
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW,
                                        winH, SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::string err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw RenderError(fmt::format("window \"{}\" cannot be opened: {}", options.title, err));
  }
  // SDL's software renderer would otherwise show its window surface through an OpenGL texture
  // (on X11), which under a software GL costs more than all its drawing; X's own image put is
  // what software drawing needs. A choice made in the environment stands.
  auto plainFramebuffer = [] {
    if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  };
  const char* rendererAsked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (rendererAsked != nullptr && SDL_strcasecmp(rendererAsked, "software") == 0) plainFramebuffer();
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) {
    plainFramebuffer();
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    std::string err = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw RenderError(fmt::format("no renderer for the window: {}", err));
  }
  // Mouse coordinates come back in logical pixels of the requested size.
  SDL_RenderSetLogicalSize(renderer, options.width, options.height);
  SDL_Texture* screen = MakeSdlTexture(renderer, SDL_TEXTUREACCESS_TARGET, options.width, options.height, false);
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
  return std::make_unique<SdlBackend>(window, nullptr, renderer, screen, options.width, options.height,
                                      FindSubBufferPresent(window, renderer));
}

}  // namespace host
