#pragma once

// The one way the painting services wait for a unit's node: the continuation runs only while the
// waiting entity and the unit are both alive, and a failed load is logged naming what it was for
// (a load cancelled because its unit went is no failure).

#include <functional>
#include <string>

#include "framework/kernel/Entity.h"
#include "framework/res/Unit.h"

namespace game {

void WhenUnitLoaded(fw::Entity& owner, fw::Unit& unit, std::string what, std::function<void(fw::Unit&)> ready);

}  // namespace game
