#pragma once

// An enumerator that walks another enumerator and yields only what a predicate accepts.

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace fw {

// A forward cursor: MoveNext, then Current; Reset goes back before the first element.
template <typename T>
struct IEnumerator {
  virtual ~IEnumerator() = default;
  virtual bool MoveNext() = 0;
  virtual const T& Current() const = 0;
  virtual void Reset() = 0;
};

// Walks a span; the viewed elements must outlive the enumerator.
template <typename T>
class SpanEnumerator final : public IEnumerator<T> {
 public:
  explicit SpanEnumerator(std::span<const T> items) : items_(items) {}
  bool MoveNext() override {
    if (next_ >= items_.size()) {
      return false;
    }
    current_ = next_++;
    return true;
  }
  const T& Current() const override {
    if (current_ >= items_.size()) {
      throw std::out_of_range("SpanEnumerator: Current before MoveNext or past the end");
    }
    return items_[current_];
  }
  void Reset() override {
    next_ = 0;
    current_ = static_cast<std::size_t>(-1);
  }

 private:
  std::span<const T> items_;
  std::size_t next_ = 0;
  std::size_t current_ = static_cast<std::size_t>(-1);
};

// Shares ownership of its source. After Dispose the source has been reset and released; a later
// MoveNext or Reset raises std::logic_error instead of touching a released source.
template <typename T>
class FilterEnumerator final : public IEnumerator<T> {
 public:
  FilterEnumerator(std::shared_ptr<IEnumerator<T>> enumerator, std::function<bool(const T&)> match)
      : _enumerator(std::move(enumerator)), _match(std::move(match)) {
    if (!_enumerator || !_match) {
      throw std::invalid_argument("FilterEnumerator: source enumerator and predicate are required");
    }
  }
  FilterEnumerator(const FilterEnumerator&) = delete;
  FilterEnumerator& operator=(const FilterEnumerator&) = delete;
  ~FilterEnumerator() override {
    if (!_disposedValue) {
      Dispose(false);
    }
  }

  bool MoveNext() override {
    CheckLive("MoveNext");
    while (_enumerator->MoveNext()) {
      const T& item = _enumerator->Current();
      if (_match(item)) {
        current_ = item;
        return true;
      }
    }
    return false;
  }
  // The element accepted last; T's default value before the first one.
  const T& Current() const override { return current_; }
  // Resets the source; Current keeps the element accepted last.
  void Reset() override {
    CheckLive("Reset");
    _enumerator->Reset();
  }
  FilterEnumerator& GetEnumerator() { return *this; }

  void Dispose() { Dispose(true); }
  bool IsDisposed() const { return _disposedValue; }

  // Range-for support: walking consumes the enumerator, as a loop over a sequence would.
  class Iterator {
   public:
    explicit Iterator(FilterEnumerator* owner) : owner_(owner) { Advance(); }
    const T& operator*() const { return owner_->Current(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return owner_ == nullptr; }

   private:
    void Advance() {
      if (owner_ && !owner_->MoveNext()) {
        owner_ = nullptr;
      }
    }
    FilterEnumerator* owner_;
  };
  Iterator begin() { return Iterator(this); }
  std::default_sentinel_t end() { return {}; }

 private:
  void Dispose(bool /*disposing*/) {
    if (_disposedValue) {
      return;
    }
    _enumerator->Reset();
    _enumerator.reset();
    _match = nullptr;
    _disposedValue = true;
  }
  void CheckLive(const char* what) const {
    if (_disposedValue) {
      throw std::logic_error(std::string("FilterEnumerator::") + what + " after Dispose");
    }
  }

  std::shared_ptr<IEnumerator<T>> _enumerator;
  std::function<bool(const T&)> _match;
  T current_{};
  bool _disposedValue = false;
};

}  // namespace fw
