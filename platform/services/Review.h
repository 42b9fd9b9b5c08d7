#pragma once

// The in-app review service: request a review flow, then launch it.
// Callbacks may arrive on any thread. Lifetime: shared; Services holds the current one.

#include <functional>
#include <optional>
#include <string>

namespace host {

struct ReviewInfo {
  std::string token;
};

class IReviewService {
 public:
  virtual ~IReviewService() = default;
  // Answers with the flow's information or an error code.
  virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::optional<int> errorCode)> done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(std::optional<int> errorCode)> done) = 0;
};

}  // namespace host
