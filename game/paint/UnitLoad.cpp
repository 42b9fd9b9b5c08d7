/*
 * Starts a unit's load and calls `ready` with the unit once its node has arrived, or logs the
 * error.
 */
#include "game/paint/UnitLoad.h"

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"

namespace game {

namespace {

// An exception_ptr cannot be inspected directly, so it is rethrown and its type caught.
bool IsCancellation(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const fw::OperationCanceledError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void WhenUnitLoaded(fw::Entity& owner, fw::Unit& unit, std::string what, std::function<void(fw::Unit&)> ready) {
  fw::EntityRef<fw::Entity> ownerRef(&owner);
  fw::EntityRef<fw::Unit> unitRef(&unit);
  unit.LoadTransAsync()->Callbackable()->OnCallback(
      [ownerRef, unitRef, what = std::move(what), ready = std::move(ready)](fw::IProgressResult<float, fw::NodePtr>& done) {
        fw::Unit* u = unitRef.Get();
        // Tested before the error, so a load that fails after either has gone is not logged.
        if (ownerRef.Get() == nullptr || u == nullptr) return;
        if (done.Exception()) {
          if (!IsCancellation(done.Exception())) {
            fw::Log::Error(fmt::format("{0} failed to load: {1}", what, fw::FullErrorText(done.Exception())));
          }
          return;
        }
        ready(*u);
      });
}

}  // namespace game
