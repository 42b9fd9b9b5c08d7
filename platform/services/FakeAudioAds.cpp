/*
 * Keeps units, callbacks and icon anchors in maps keyed by placement id, and plays the SDK's part
 * only when the test asks. The code under test registers callbacks with SetCallbacks; the test
 * then calls a Fire method, which copies the callback out and passes it to the delivery. Showing
 * or removing an ad is merely logged and fires nothing by itself. One mutex guards the maps and
 * the publisher id, while the simple flags are atomic.
 */
#include "platform/services/FakeAudioAds.h"

#include <fmt/format.h>

namespace host {

// Returns a copy so that the mutex is free again before a callback runs; a callback may therefore
// call SetCallbacks or IsAdAvailable without deadlock. An unknown placement gives a default set.
AudioPlacementCallbacks FakeAudioAdsSdk::CallbacksOf(const std::string& placementId) const {
  std::lock_guard guard(mutex_);
  auto it = callbacks_.find(placementId);
  return it == callbacks_.end() ? AudioPlacementCallbacks{} : it->second;
}

// Only notifies: the available flag, which IsAdAvailable reads, is left for the test to set. The
// callback is the one registered at this moment, even if a held delivery runs after SetCallbacks
// has replaced it.
void FakeAudioAdsSdk::FireAvailability(const std::string& placementId, bool isAvailable) {
  if (auto f = CallbacksOf(placementId).availabilityChanged) {
    delivery.Deliver([f, isAvailable] { f(isAvailable); });
  }
}

// Needs no check of its own, since Deliver ignores an empty callback.
void FakeAudioAdsSdk::FireShow(const std::string& placementId) { delivery.Deliver(CallbacksOf(placementId).show); }

void FakeAudioAdsSdk::FireClose(const std::string& placementId, AudioCloseReason reason) {
  if (auto f = CallbacksOf(placementId).close) {
    delivery.Deliver([f, reason] { f(reason); });
  }
}

void FakeAudioAdsSdk::FireImpression(const std::string& placementId, AudioImpressionData data) {
  if (auto f = CallbacksOf(placementId).impression) {
    delivery.Deliver([f, data = std::move(data)] { f(data); });
  }
}

AudioIconAnchor FakeAudioAdsSdk::Anchor(const std::string& placementId) const {
  std::lock_guard guard(mutex_);
  auto it = anchors_.find(placementId);
  return it == anchors_.end() ? AudioIconAnchor{} : it->second;
}

void FakeAudioAdsSdk::SetLogLevel(AudioLogLevel level) {
  log.Add(fmt::format("SetLogLevel {}", static_cast<int>(level)));
}

void FakeAudioAdsSdk::Initialize(const std::string& appKey, std::function<void()> onSuccess,
                                 std::function<void(std::string, int)> onFailure) {
  log.Add("Initialize " + appKey);
  if (initFailure) {
    // The failure is copied at the call, so later changes to initFailure do not reach a pending
    // answer.
    delivery.Deliver([onFailure = std::move(onFailure), failure = *initFailure] {
      // Checked here because Deliver sees only the wrapping lambda, which is never empty.
      if (onFailure) {
        onFailure(failure.first, failure.second);
      }
    });
    return;
  }
  delivery.Deliver([this, onSuccess = std::move(onSuccess)] {
    // Set inside the delivery and before onSuccess: with Held, IsInitialized stays false until
    // RunHeld, and onSuccess already sees it true.
    initialized_ = true;
    if (onSuccess) {
      onSuccess();
    }
  });
}

bool FakeAudioAdsSdk::IsInitialized() const { return initialized_; }

void FakeAudioAdsSdk::OnApplicationPause(bool paused) {
  log.Add(fmt::format("OnApplicationPause {}", paused));
  paused_ = paused;
}

void FakeAudioAdsSdk::CreateAdUnit(AudioPlacementType type, const std::string& placementId) {
  log.Add(fmt::format("CreateAdUnit {} {}", static_cast<int>(type), placementId));
  std::lock_guard guard(mutex_);
  // Creating the same placement again replaces its type.
  units_[placementId] = type;
}

bool FakeAudioAdsSdk::IsPlacementExist(const std::string& placementId) const {
  std::lock_guard guard(mutex_);
  return units_.count(placementId) != 0;
}

void FakeAudioAdsSdk::SetCallbacks(const std::string& placementId, AudioPlacementCallbacks callbacks) {
  log.Add("SetCallbacks " + placementId);
  std::lock_guard guard(mutex_);
  callbacks_[placementId] = std::move(callbacks);
}

bool FakeAudioAdsSdk::IsAdAvailable(const std::string& placementId) const {
  // Both conditions must hold: with available true but no CreateAdUnit for the placement, the
  // answer is false. IsPlacementExist takes the mutex itself, so it must not be held here.
  return available && IsPlacementExist(placementId);
}

void FakeAudioAdsSdk::LinkIconToRect(const std::string& placementId, AudioIconAnchor anchor) {
  log.Add("LinkIconToRect " + placementId);
  std::lock_guard guard(mutex_);
  anchors_[placementId] = std::move(anchor);
}

void FakeAudioAdsSdk::ShowAd(const std::string& placementId) { log.Add("ShowAd " + placementId); }

// The unit stays registered, so IsPlacementExist still answers true afterwards.
void FakeAudioAdsSdk::RemoveAd(const std::string& placementId) { log.Add("RemoveAd " + placementId); }

void FakeAudioAdsSdk::SetPublisherUserId(const std::string& id) {
  log.Add("SetPublisherUserId");
  std::lock_guard guard(mutex_);
  publisherUserId_ = id;
}

std::string FakeAudioAdsSdk::publisherUserId() const {
  std::lock_guard guard(mutex_);
  return publisherUserId_;
}

}  // namespace host
