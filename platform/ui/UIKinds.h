#pragma once

// What the toolkit's per-frame walks need to know of a component, worked out once per dynamic
// type (a dynamic_cast per component per frame was most of a frame's cost).

#include <cstdint>

#include "platform/core/Node.h"

namespace host {

enum UIKind : std::uint32_t {
  kCanvasKind = 1u << 0,
  kCanvasGroupKind = 1u << 1,
  kGraphicKind = 1u << 2,
  kMaskKind = 1u << 3,
  kRectMaskKind = 1u << 4,
  kRaycasterKind = 1u << 5,
  kLayoutElementKind = 1u << 6,
  kLayoutControllerKind = 1u << 7,
  kFitterKind = 1u << 8,
  kLayoutIgnorerKind = 1u << 9,
};

std::uint32_t UIKindOf(const Component* c);

}  // namespace host
