/*
 * Keeps texture pixels in CPU memory and tracks which rectangles changed, so that consumers can
 * redo or upload only those. Pixel writes land in the buffer at once but only widen a pending
 * rectangle; Apply then commits it, which raises the version, logs the rectangle in a ring and
 * widens the upload rectangle. Writers that go through the raw bytes commit directly with
 * MarkChanged. Readers of the log remember a version and ask what came after it, while a back end
 * takes the upload rectangle, which empties it.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <fmt/format.h>

namespace host {

namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};
std::weak_ptr<RenderTexture> g_activeRt;

// The C++ remainder keeps the sign of the dividend, so Repeat shifts negatives up: with size 4, v
// = -1 gives -1 and then 3, the last pixel. Clamp gives 0 there.
int WrapCoord(int v, int size, WrapMode mode) {
  if (mode == WrapMode::Repeat) {
    int m = v % size;
    return m < 0 ? m + size : m;
  }
  return std::clamp(v, 0, size - 1);
}

}  // namespace

// Empty operands are skipped because a default {0, 0, 0, 0} would otherwise stretch the result to
// the origin. {2, 3, 1, 1} with {5, 3, 1, 1} gives {2, 3, 4, 1}.
PixelRect PixelRect::Union(const PixelRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Texture::Texture(int width, int height, TextureFormat format)
    : width_(width), height_(height), format_(format), id_(g_nextTextureId.fetch_add(1)) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    throw RenderError(fmt::format("texture size {}x{} is out of range (1 to 16384)", width, height));
  }
  pixels_.assign(static_cast<std::size_t>(width) * height * BytesPerPixel(), 0);
  // A new texture owes a full upload although its version is still 1 and nothing is logged.
  uploadRect_ = {0, 0, width, height};
}

Color32 Texture::GetPixel32(int x, int y) const {
  x = WrapCoord(x, width_, wrapMode);
  y = WrapCoord(y, height_, wrapMode);
  std::size_t i = static_cast<std::size_t>(y) * width_ + x;
  switch (format_) {
    case TextureFormat::RGBA32: {
      const std::uint8_t* p = &pixels_[i * 4];
      return {p[0], p[1], p[2], p[3]};
    }
    case TextureFormat::R8:
      return {pixels_[i], 0, 0, 255};
    case TextureFormat::Alpha8:
      return {255, 255, 255, pixels_[i]};
  }
  return {};
}

Color Texture::GetPixelBilinear(float u, float v) const {
  // Pixel centres sit at half coordinates, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, so
  // pixels 1 and 2 blend equally; neighbours past an edge go through wrapMode in GetPixel.
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  if (filterMode == FilterMode::Point) {
    return GetPixel(static_cast<int>(std::floor(u * width_)), static_cast<int>(std::floor(v * height_)));
  }
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0);
  Color c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
  Color bottom = Color::LerpUnclamped(c00, c10, tx);
  Color top = Color::LerpUnclamped(c01, c11, tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<Color32> Texture::GetPixels32() const {
  std::vector<Color32> out(static_cast<std::size_t>(width_) * height_);
  if (format_ == TextureFormat::RGBA32) {
    std::memcpy(out.data(), pixels_.data(), pixels_.size());
    return out;
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) out[static_cast<std::size_t>(y) * width_ + x] = GetPixel32(x, y);
  }
  return out;
}

void Texture::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::size_t i = static_cast<std::size_t>(y) * width_ + x;
  switch (format_) {
    case TextureFormat::RGBA32:
      std::memcpy(&pixels_[i * 4], &c, 4);
      break;
    case TextureFormat::R8:
      pixels_[i] = c.r;
      break;
    case TextureFormat::Alpha8:
      pixels_[i] = c.a;
      break;
  }
  pendingRect_ = pendingRect_.Union({x, y, 1, 1});
}

void Texture::SetPixels32(const std::vector<Color32>& pixels) { SetPixels32(pixels.data(), pixels.size()); }

void Texture::SetPixels32(const Color32* pixels, std::size_t count) {
  std::size_t expected = static_cast<std::size_t>(width_) * height_;
  // The count is checked before any write, so a mismatch throws with the pixels untouched.
  if (count != expected) {
    throw RenderError(fmt::format("texture \"{}\" is {}x{} ({} pixels) but {} pixels were given", name,
                                  width_, height_, expected, count));
  }
  static_assert(sizeof(Color32) == 4);
  if (format_ == TextureFormat::RGBA32) {
    std::memcpy(pixels_.data(), pixels, count * 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      pixels_[i] = format_ == TextureFormat::R8 ? pixels[i].r : pixels[i].a;
    }
  }
  pendingRect_ = {0, 0, width_, height_};
}

void Texture::Fill(Color32 c) {
  if (format_ == TextureFormat::RGBA32) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], &c, 4);
  } else {
    std::fill(pixels_.begin(), pixels_.end(), format_ == TextureFormat::R8 ? c.r : c.a);
  }
  pendingRect_ = {0, 0, width_, height_};
}

// The version is raised first so that the entry's slot and its stored number agree; after 32
// further commits the slot is reused.
void Texture::Commit(const PixelRect& rect) {
  uploadRect_ = uploadRect_.Union(rect);
  ++version_;
  changes_[version_ % kChangeLog] = {version_, rect};
}

void Texture::Apply() {
  if (pendingRect_.Empty()) return;
  Commit(pendingRect_);
  pendingRect_ = {};
}

void Texture::MarkChanged(const PixelRect& rect) {
  PixelRect r = rect.Intersect({0, 0, width_, height_});
  if (r.Empty()) return;
  Commit(r);
}

template <typename Each>
bool Texture::EachChangeSince(std::uint64_t version, Each each) const {
  if (version >= version_) return true;
  // A reader 31 versions behind is still answered from the ring, one 32 behind is not.
  if (version_ - version >= kChangeLog) return false;
  for (std::uint64_t v = version + 1; v <= version_; ++v) {
    const Change& c = changes_[v % kChangeLog];
    // The stored number shows whether the slot belongs to v. Version 1 is never logged, so asking
    // from version 0 fails here and ChangedSince returns the whole texture.
    if (c.version != v) return false;
    each(c.rect);
  }
  return true;
}

PixelRect Texture::ChangedSince(std::uint64_t version) const {
  PixelRect out;
  if (!EachChangeSince(version, [&](const PixelRect& r) { out = out.Union(r); })) return {0, 0, width_, height_};
  return out;
}

bool Texture::ChangesSince(std::uint64_t version, std::vector<PixelRect>& out) const {
  out.clear();
  if (EachChangeSince(version, [&](const PixelRect& r) { out.push_back(r); })) return true;
  out.clear();
  return false;
}

// Can be const because uploadRect_ is mutable: taking clears it, so a second caller gets an empty
// rectangle until the next commit.
PixelRect Texture::TakeUploadRect() const {
  PixelRect r = uploadRect_;
  uploadRect_ = {};
  return r;
}

void Texture::ReadPixels(const Rect& rect, int destX, int destY) {
  // The slot is weak, so a render texture that has been destroyed counts as none.
  auto rt = RenderTexture::active();
  if (!rt) throw RenderError(fmt::format("ReadPixels into \"{}\" with no active render texture", name));
  ReadPixelsFrom(*rt, {static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.width),
                       static_cast<int>(rect.height)},
                 destX, destY);
}

void Texture::ReadPixelsFrom(const Texture& source, const PixelRect& rect, int destX, int destY) {
  PixelRect src = rect.Intersect({0, 0, source.width(), source.height()});
  if (src.Empty()) return;
  // Clip against the destination as well.
  PixelRect dst = PixelRect{destX + (src.x - rect.x), destY + (src.y - rect.y), src.width, src.height}.Intersect(
      {0, 0, width_, height_});
  if (dst.Empty()) return;
  // These offsets turn a destination pixel into its source pixel and reduce to rect.x - destX.
  // With rect.x = -2 and destX = 0, two columns are clipped, dst.x becomes 2 and offX is -2, so
  // column 2 reads source column 0.
  int offX = src.x - (destX + (src.x - rect.x)) , offY = src.y - (destY + (src.y - rect.y));
  for (int y = dst.y; y < dst.y + dst.height; ++y) {
    if (source.format() == format_ && format_ == TextureFormat::RGBA32) {
      std::memcpy(&pixels_[(static_cast<std::size_t>(y) * width_ + dst.x) * 4],
                  source.Data() + (static_cast<std::size_t>(y + offY) * source.width() + dst.x + offX) * 4,
                  static_cast<std::size_t>(dst.width) * 4);
      continue;
    }
    for (int x = dst.x; x < dst.x + dst.width; ++x) SetPixel32(x, y, source.GetPixel32(x + offX, y + offY));
  }
  // The row copy bypasses SetPixel32, so the rectangle is marked here; the caller still has to
  // Apply.
  pendingRect_ = pendingRect_.Union(dst);
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return g_activeRt.lock(); }
void RenderTexture::SetActive(const std::shared_ptr<RenderTexture>& rt) { g_activeRt = rt; }

}  // namespace host
