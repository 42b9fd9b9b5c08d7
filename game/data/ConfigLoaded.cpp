/*
 * Defers a set-up step until the configuration load reports its result, and keeps a failure in one
 * step from reaching the others.
 */
#include "game/data/ConfigLoaded.h"

#include <string>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/res/Config.h"

namespace game {

void WhenConfigLoaded(std::string_view who, std::weak_ptr<const void> owner, std::function<void()> step) {
  fw::ConfigComponent* config = fw::ConfigComponent::Instance();
  auto progress = config == nullptr ? nullptr : config->LoadProgress();
  if (progress == nullptr) {
    fw::Log::Error(std::string(who) + ": the configuration load has not started; the step is skipped");
    return;
  }
  // The name is copied into a string because the callback can run after the caller's text behind
  // the view is gone.
  progress->Callbackable()->OnCallback([name = std::string(who), owner = std::move(owner),
                                           step = std::move(step)](fw::IProgressResult<float>& r) {
    // Tested before the load result, so a vanished owner gets no error message either.
    if (owner.expired()) {
      return;
    }
    if (r.Exception()) {
      fw::Log::Error(name + ": the configuration did not load (" + fw::ErrorMessage(r.Exception()) +
                     "); the step is skipped");
      return;
    }
    try {
      step();
    } catch (const std::exception& e) {
      fw::Log::Error(name + ": " + e.what());
    }
  });
}

}  // namespace game
