#include "game/data/DrawingConstants.h"

#include <stdexcept>

#include "platform/core/Node.h"

namespace game {

int LayerTools::PaintLayer() {
  // Looked up at each use (a table of 32 names), so a host that names the layer late still works.
  const int layer = host::NameToLayer("Paint");
  if (layer < 0) {
    throw std::runtime_error("the host has no layer named \"Paint\"; the picture cannot be drawn or captured");
  }
  return layer;
}

}  // namespace game
