/*
 * Gathers quads and meshes into shared vertex and index arrays, with one item per call that points
 * at its slice of the indices. Each add shifts the caller's indices by the vertex count so far and
 * gives the item a running number, which breaks ties in the sort. Sorting moves only the items, so
 * their index ranges stay good.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include <fmt/format.h>

namespace host {

void DrawList::Clear() {
  items_.clear();
  vertices_.clear();
  indices_.clear();
  nextSeq_ = 0;
}

void DrawList::Reserve(std::size_t items, std::size_t vertices) {
  items_.reserve(items);
  vertices_.reserve(vertices);
  // A quad takes 6 indices for its 4 vertices, hence 3 / 2.
  indices_.reserve(vertices * 3 / 2);
}

void DrawList::AddQuad(SortKey key, std::shared_ptr<const Texture> texture, const Vertex (&v)[4], BlendMode blend,
                       std::optional<ClipRect> clip) {
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + 4);
  auto first = static_cast<std::uint32_t>(indices_.size());
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  items_.push_back({key, nextSeq_++, blend, clip, std::move(texture), first, 6});
}

void DrawList::AddMesh(SortKey key, std::shared_ptr<const Texture> texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend, std::optional<ClipRect> clip) {
  // Both checks run before anything is appended, so a throw leaves the list as it was.
  for (int i : indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
      throw RenderError(fmt::format("mesh index {} is outside its {} vertices", i, vertices.size()));
    }
  }
  if (indices.size() % 3 != 0) {
    throw RenderError(fmt::format("mesh has {} indices, not a whole number of triangles", indices.size()));
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  auto first = static_cast<std::uint32_t>(indices_.size());
  for (int i : indices) indices_.push_back(base + i);
  items_.push_back({key, nextSeq_++, blend, clip, std::move(texture), first,
                    static_cast<std::uint32_t>(indices.size())});
}

void DrawList::Sort() {
  // std::sort is not stable by itself; seq keeps equal keys in submission order.
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.key.layer != b.key.layer) return a.key.layer < b.key.layer;
    if (a.key.order != b.key.order) return a.key.order < b.key.order;
    return a.seq < b.seq;
  });
}

}  // namespace host
