#pragma once

// A palette entry: the swatch image, the colour painted and the pen's tint. Two entries are the
// same colour when image and fill colour agree; the pen tint takes no part (the painting code
// decides whether a region got its right colour with this).

#include <cstddef>
#include <functional>
#include <string>

#include "framework/util/Reflect.h"
#include "platform/core/Math.h"

namespace game {

struct FillImageColor {
  std::string FillImagePath;
  host::Color32 FillColor;
  host::Color32 PenColor;

  FillImageColor() = default;
  FillImageColor(std::string fillImagePath, host::Color32 fillColor, host::Color32 penColor)
      : FillImagePath(std::move(fillImagePath)), FillColor(fillColor), PenColor(penColor) {}

  friend bool operator==(const FillImageColor& a, const FillImageColor& b) {
    return a.FillImagePath == b.FillImagePath && a.FillColor.r == b.FillColor.r && a.FillColor.g == b.FillColor.g &&
           a.FillColor.b == b.FillColor.b && a.FillColor.a == b.FillColor.a;
  }
  std::size_t Hash() const;

  FW_RECORD(FillImageColor, FillImagePath, FillColor, PenColor)
};

}  // namespace game

template <>
struct std::hash<game::FillImageColor> {
  std::size_t operator()(const game::FillImageColor& c) const { return c.Hash(); }
};
