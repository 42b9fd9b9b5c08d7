/*
 * Keeps the process-wide sorting layers and gives renderers their materials on demand. A layer's
 * id stays fixed, while its place in the list decides the draw order. Renderers store the id and
 * look the place up when a sort key is needed.
 */
#include "platform/render/Renderer.h"

#include <unordered_map>

#include <fmt/format.h>

namespace host {

namespace {

struct LayerTable {
  std::vector<std::pair<std::string, int>> order{{"Default", 0}};  // (name, id) in draw order
  int nextId = 1;
};

LayerTable& Layers() {
  static LayerTable t;
  return t;
}

}  // namespace

int SortingLayers::Add(std::string_view name) {
  auto& t = Layers();
  for (auto& [n, id] : t.order) {
    if (n == name) return id;
  }
  t.order.emplace_back(std::string(name), t.nextId);
  return t.nextId++;
}

int SortingLayers::NameToID(std::string_view name) {
  for (auto& [n, id] : Layers().order) {
    if (n == name) return id;
  }
  throw RenderError(fmt::format("unknown sorting layer \"{}\"", name));
}

std::string SortingLayers::IDToName(int id) {
  for (auto& [n, i] : Layers().order) {
    if (i == id) return n;
  }
  return {};
}

int SortingLayers::ValueOf(int id) {
  auto& o = Layers().order;
  if (id == 0) {
    for (std::size_t i = 0; i < o.size(); ++i) {
      if (o[i].second == 0) return static_cast<int>(i);
    }
  }
  for (std::size_t i = 0; i < o.size(); ++i) {
    if (o[i].second == id) return static_cast<int>(i);
  }
  // Also the first layer's place, so an id left over from before Reset sorts with "Default".
  return 0;
}

void SortingLayers::Reset() { Layers() = LayerTable{}; }

const MaterialPtr& Renderer::sharedMaterial() const {
  if (!material_) material_ = std::make_shared<Material>(DefaultMaterialKind());
  return material_;
}

const MaterialPtr& Renderer::material() {
  if (!ownsMaterial_) {
    // Going through sharedMaterial() makes the default first when none is set. The copy replaces
    // the pointer, so sharedMaterial() returns it from then on.
    material_ = std::make_shared<Material>(*sharedMaterial());
    ownsMaterial_ = true;
  }
  return material_;
}

}  // namespace host
