#pragma once

// A FIFO queue on one growable ring buffer: steady push/pop traffic allocates nothing once the
// buffer has grown to the queue's peak size (std::deque frees and reallocates its blocks).
//
// Lifetime: owns its elements; a popped element is moved out to the caller.

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fw {

template <typename T>
class RingQueue {
 public:
  RingQueue() = default;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  void push_back(T value) {
    if (count_ == slots_.size()) {
      Grow();
    }
    slots_[(head_ + count_) % slots_.size()] = std::move(value);
    ++count_;
  }

  T& front() {
    if (count_ == 0) {
      throw std::out_of_range("RingQueue is empty");
    }
    return slots_[head_];
  }

  T pop_front() {
    if (count_ == 0) {
      throw std::out_of_range("RingQueue is empty");
    }
    T value = std::move(slots_[head_]);
    slots_[head_] = T();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return value;
  }

  // Element i counted from the head.
  T& operator[](std::size_t i) { return slots_[(head_ + i) % slots_.size()]; }
  const T& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }

  void clear() {
    while (count_ > 0) {
      pop_front();
    }
    head_ = 0;
  }

 private:
  void Grow() {
    std::vector<T> bigger(slots_.empty() ? 8 : slots_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) {
      bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
    }
    slots_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<T> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace fw
