#pragma once

// The frame's one list of draw items. Renderers append items in target pixels; the list is
// sorted by sorting layer, then order, then submission, and a back end draws it with SDL2's
// geometry calls, merging neighbours that share texture, blend and clip into one call.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace host {

// Target pixels (x right, y down from the target's row 0) and texture coordinates whose v runs
// from the texture's row 0 (its bottom row) upward.
struct Vertex {
  float x = 0, y = 0;
  Color32 color{255, 255, 255, 255};
  float u = 0, v = 0;
};

enum class BlendMode : std::uint8_t { Alpha, Additive, Multiply, Opaque };

struct SortKey {
  std::int32_t layer = 0;  // sorting layer value (its place in the layer list, not its id)
  std::int32_t order = 0;
};

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

struct DrawItem {
  SortKey key;
  std::uint32_t seq = 0;
  BlendMode blend = BlendMode::Alpha;
  std::optional<ClipRect> clip;
  std::shared_ptr<const Texture> texture;  // none draws untextured, in vertex colours
  std::uint32_t firstIndex = 0;            // indices are absolute into the list's vertices
  std::uint32_t indexCount = 0;
};

// Rebuilt every frame; holds the textures it draws until Clear.
class DrawList {
 public:
  void Clear();
  void Reserve(std::size_t items, std::size_t vertices);

  // Corners in order around the quad (v[0]-v[1]-v[2], v[0]-v[2]-v[3]).
  void AddQuad(SortKey key, std::shared_ptr<const Texture> texture, const Vertex (&v)[4],
               BlendMode blend = BlendMode::Alpha, std::optional<ClipRect> clip = std::nullopt);
  // Indices are relative to `vertices`; each must be below its size, else RenderError.
  void AddMesh(SortKey key, std::shared_ptr<const Texture> texture, std::span<const Vertex> vertices,
               std::span<const int> indices, BlendMode blend = BlendMode::Alpha,
               std::optional<ClipRect> clip = std::nullopt);

  // Stable order: layer, order, submission.
  void Sort();

  const std::vector<DrawItem>& items() const { return items_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<DrawItem> items_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::uint32_t nextSeq_ = 0;
};

}  // namespace host
