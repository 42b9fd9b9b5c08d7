/*
 * Picks a weighted random index and finds the element nearest a value. GetRandomWithPower sums and
 * vets the weights, draws r from 1 to the total, and PickWeighted walks the running sums to the
 * interval holding r. If no interval does, the error is logged and -1 goes back to the caller.
 */
#include "framework/util/IEnumerableExtension.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Application.h"

namespace fw {

int detail::PickWeighted(const std::vector<int>& powers, long long r) {
  // Neighbouring ranges share their boundary, which goes to the earlier index. Sums are taken in
  // 64 bits so that large weights cannot overflow.
  long long before = 0;
  for (std::size_t i = 0; i < powers.size(); ++i) {
    long long after = before + powers[i];
    // With weights {2, 0, 3}, r = 1 or 2 gives index 0 and r = 3 to 5 gives index 2. A weight of 0
    // is never chosen, because r starts at 1 and a shared boundary has already gone to an earlier
    // index.
    if (before <= r && r <= after) {
      return static_cast<int>(i);
    }
    before = after;
  }
  return -1;
}

void detail::ReportWeightRangeError() {
  host::Debug::LogError("权值范围计算错误！");
}

int IEnumerableExtension::GetRandomWithPower(const std::vector<int>& powers) {
  long long total = 0;
  for (std::size_t i = 0; i < powers.size(); ++i) {
    if (powers[i] < 0) {
      throw std::invalid_argument(fmt::format("GetRandomWithPower: weight {} at index {} is negative", powers[i], i));
    }
    total += powers[i];
  }
  // A total equal to the int maximum is refused too, since the exclusive upper bound total + 1
  // would overflow.
  if (total >= std::numeric_limits<int>::max()) {
    throw std::invalid_argument(fmt::format("GetRandomWithPower: weights total {} exceeds the 32-bit range", total));
  }
  int r = host::Random::Range(1, static_cast<int>(total) + 1);
  int index = detail::PickWeighted(powers, r);
  if (index < 0) {
    detail::ReportWeightRangeError();
  }
  return index;
}

int IEnumerableExtension::FindClosestIndex(const std::vector<int>& list, int val) {
  int best = 0;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < list.size(); ++i) {
    long long d = std::llabs(static_cast<long long>(list[i]) - val);
    if (d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

int IEnumerableExtension::FindClosestIndex(const std::vector<float>& list, float val) {
  int best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < list.size(); ++i) {
    float d = std::fabs(list[i] - val);
    // Infinite distances fail this test as well, so a list with no finite distance gives 0.
    if (d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace fw
