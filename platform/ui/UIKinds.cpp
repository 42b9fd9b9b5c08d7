#include "platform/ui/UIKinds.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace host {

std::uint32_t UIKindOf(const Component* c) {
  // Keyed by the type_info's address: one object per type in the program. A small direct-mapped
  // table in front of the map answers the few types of a frame without hashing.
  struct Slot {
    const void* type = nullptr;
    std::uint32_t kind = 0;
  };
  static Slot fast[64];
  static std::unordered_map<const void*, std::uint32_t> cache;
  const std::type_info& t = typeid(*c);
  Slot& slot = fast[(reinterpret_cast<std::uintptr_t>(&t) >> 4) & 63];
  if (slot.type == &t) return slot.kind;
  auto it = cache.find(&t);
  if (it != cache.end()) {
    slot = {&t, it->second};
    return it->second;
  }
  std::uint32_t k = 0;
  if (dynamic_cast<const Canvas*>(c) != nullptr) k |= kCanvasKind;
  if (dynamic_cast<const CanvasGroup*>(c) != nullptr) k |= kCanvasGroupKind;
  if (dynamic_cast<const Graphic*>(c) != nullptr) k |= kGraphicKind;
  if (dynamic_cast<const Mask*>(c) != nullptr) k |= kMaskKind;
  if (dynamic_cast<const RectMask2D*>(c) != nullptr) k |= kRectMaskKind;
  if (dynamic_cast<const GraphicRaycaster*>(c) != nullptr) k |= kRaycasterKind;
  if (dynamic_cast<const ILayoutElement*>(c) != nullptr) k |= kLayoutElementKind;
  if (dynamic_cast<const ILayoutController*>(c) != nullptr) k |= kLayoutControllerKind;
  if (dynamic_cast<const ContentSizeFitter*>(c) != nullptr) k |= kFitterKind;
  if (dynamic_cast<const ILayoutIgnorer*>(c) != nullptr) k |= kLayoutIgnorerKind;
  cache.emplace(&t, k);
  slot = {&t, k};
  return k;
}

}  // namespace host
