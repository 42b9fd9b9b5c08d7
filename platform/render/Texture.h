#pragma once

// CPU-side textures: the pixels live here; a back end mirrors them in its own textures and
// uploads only the rectangle that changed since its last upload.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace host {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TextureFormat : std::uint8_t { RGBA32, R8, Alpha8 };
enum class FilterMode : std::uint8_t { Point, Bilinear };
enum class WrapMode : std::uint8_t { Clamp, Repeat };

// Integer pixel rectangle, row 0 at the bottom (as texture coordinates run).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  // Smallest rectangle holding both; an empty operand is ignored.
  PixelRect Union(const PixelRect& o) const;
  PixelRect Intersect(const PixelRect& o) const;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A texture is shared by whoever shows it (sprites, materials, back-end caches hold it through
// std::shared_ptr); a back end drops its mirror once the texture is gone.
class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int BytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 1; }
  // Unique for the life of the process; back ends key their mirrors by it.
  std::uint64_t id() const { return id_; }
  // Expires with the texture, so a cache can tell a dead texture from a live one.
  std::weak_ptr<const void> LivenessToken() const { return alive_; }
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  // Pixel access; (x, y) with row 0 at the bottom. Out-of-range reads clamp or wrap after
  // wrapMode; out-of-range writes are ignored. Single-channel textures read as (v, 0, 0, 1)
  // for R8 and (1, 1, 1, v) for Alpha8 and write the red or alpha channel respectively.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
  // Bilinear or point sample at texture coordinates (u, v) in [0, 1].
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color32> GetPixels32() const;
  void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32(c)); }
  void SetPixel32(int x, int y, Color32 c);
  // The array holds width * height pixels, row by row from the bottom; else RenderError.
  void SetPixels32(const std::vector<Color32>& pixels);
  void SetPixels32(const Color32* pixels, std::size_t count);
  // Fills every pixel.
  void Fill(Color32 c);

  // Commits the pixel writes since the last Apply; only their bounding rectangle is uploaded.
  void Apply();
  // Raw bytes, bottom row first, width * BytesPerPixel() per row. Writers through MutableData
  // must report the rectangle they changed with MarkChanged (committed at once).
  const std::uint8_t* Data() const { return pixels_.data(); }
  std::uint8_t* MutableData() { return pixels_.data(); }
  void MarkChanged(const PixelRect& rect);

  // Bumped by each committed change; caches compare it with what they last saw.
  std::uint64_t version() const { return version_; }
  // Union of the committed changes after `version` (the whole texture when that is too old to
  // know); lets CPU consumers redo only what changed.
  PixelRect ChangedSince(std::uint64_t version) const;
  // The committed changes after `version` one by one, into `out` (cleared first); false when
  // that is too old to know, and then `out` is left empty.
  bool ChangesSince(std::uint64_t version, std::vector<PixelRect>& out) const;
  // The committed rectangle not yet taken by a back end (empty when none); a back end takes it
  // when it uploads.
  PixelRect TakeUploadRect() const;
  const PixelRect& PendingUploadRect() const { return uploadRect_; }

  // Copies rect of the currently active render texture into this texture at (destX, destY),
  // as a host does after a camera rendered; no active render texture is a RenderError.
  void ReadPixels(const Rect& rect, int destX, int destY);
  // Same, from an explicit source.
  void ReadPixelsFrom(const Texture& source, const PixelRect& rect, int destX, int destY);

 private:
  int width_;
  int height_;
  TextureFormat format_;
  std::uint64_t id_;
  std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
  std::uint64_t version_ = 1;
  std::vector<std::uint8_t> pixels_;
  PixelRect pendingRect_;
  struct Change {
    std::uint64_t version;
    PixelRect rect;
  };
  static constexpr int kChangeLog = 32;
  Change changes_[kChangeLog] = {};
  void Commit(const PixelRect& rect);
  // `each` with every committed change after `version` in order; false when that is too old to know.
  template <typename Each>
  bool EachChangeSince(std::uint64_t version, Each each) const;
  mutable PixelRect uploadRect_;  // upload bookkeeping, taken by a back end through const views
};

// A texture that cameras render into and stamps are drawn into. The active render texture is a
// process-wide slot (held weakly) that ReadPixels reads from.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, TextureFormat format = TextureFormat::RGBA32)
      : Texture(width, height, format) {}

  static std::shared_ptr<RenderTexture> active();
  static void SetActive(const std::shared_ptr<RenderTexture>& rt);
};

using TexturePtr = std::shared_ptr<Texture>;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace host
