#pragma once

// Counts constructions, copies, moves and destructions, so a test can prove that pools, tasks and
// results release what they hold exactly once.
namespace testing_support {

struct CountedStats {
  int constructed = 0;
  int copied = 0;
  int moved = 0;
  int destroyed = 0;
  int Live() const { return constructed + copied + moved - destroyed; }
};

template <typename Tag = void>
struct Counted {
  static inline CountedStats stats{};
  static void Reset() { stats = {}; }

  int value = 0;

  Counted() { ++stats.constructed; }
  explicit Counted(int v) : value(v) { ++stats.constructed; }
  Counted(const Counted& other) : value(other.value) { ++stats.copied; }
  Counted(Counted&& other) noexcept : value(other.value) { ++stats.moved; }
  Counted& operator=(const Counted& other) {
    value = other.value;
    ++stats.copied;
    return *this;
  }
  Counted& operator=(Counted&& other) noexcept {
    value = other.value;
    ++stats.moved;
    return *this;
  }
  ~Counted() { ++stats.destroyed; }
};

}  // namespace testing_support
