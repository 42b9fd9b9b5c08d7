/*
 * Logs both steps of the review flow and answers each through the delivery with the outcome the
 * test has set. Errors are copied at the call, so set them before it.
 */
#pragma once

// Scripted in-app review service for tests.

#include <optional>

#include "platform/services/FakeDelivery.h"
#include "platform/services/Review.h"

namespace host {

class FakeReviewService final : public IReviewService {
 public:
  std::optional<int> requestError;
  std::optional<int> launchError;
  FakeDelivery delivery;
  mutable CallLog log;

  void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::optional<int>)> done) override {
    log.Add("RequestReviewFlow");
    delivery.Deliver([done = std::move(done), error = requestError] {
      // Exactly one argument has a value: the information on success, the error code otherwise.
      done(error ? std::nullopt : std::optional<ReviewInfo>(ReviewInfo{"fake review"}), error);
    });
  }
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(std::optional<int>)> done) override {
    log.Add("LaunchReviewFlow " + info.token);
    delivery.Deliver([done = std::move(done), error = launchError] { done(error); });
  }
};

}  // namespace host
