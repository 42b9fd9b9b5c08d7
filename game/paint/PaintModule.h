#pragma once

// The painting layer's registration: the asset types its templates refer to (materials and
// render textures, described by small JSON assets) and their names for the reference collector.
// Start-up calls it after the game data's; calling it again does no harm.
//
// Material asset:       {"kind": "pen", "color": {0, 0, 0, 1}, "floats": {"_Rotate": 0},
//                        "vectors": {...}, "textures": {"_BreathTex": "Assets/Res/..."}}
// Render texture asset: {"width": 512, "height": 512, "format": "R8"}   (R8, Alpha8 or RGBA32)

#include "framework/kernel/TypeRegistry.h"

namespace game {

void RegisterPaintAssetTypes();

// Both kinds of level's classes and event handlers, the colour-fill's first: of two handlers of
// one event (the finish button's), the colour-fill's runs first.
void AddPaintTypes(fw::TypeList& list);

}  // namespace game
