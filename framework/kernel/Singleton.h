#pragma once

// The service contract and its phase interfaces. A service derives from Singleton<T> (T being the
// service itself) and from any phase interfaces it takes part in.
//
// Lifetime: `Game` owns every registered service through a shared_ptr; `Destroy` is logical
// (marks it, runs `Dispose`, clears `Instance`) and the memory goes with the last owner.

#include <stdexcept>
#include <string>

#include "framework/kernel/TypeName.h"

namespace fw {

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void Register() = 0;
  virtual void Destroy() = 0;
  virtual bool IsDisposed() const = 0;
  // Releases what the service owns; runs once, from Destroy.
  virtual void Dispose() = 0;
};

class ISingletonAwake {
 public:
  virtual ~ISingletonAwake() = default;
  virtual void Awake() = 0;
};

class ISingletonUpdate {
 public:
  virtual ~ISingletonUpdate() = default;
  virtual void Update(float deltaTime) = 0;
};

class ISingletonFixedUpdate {
 public:
  virtual ~ISingletonFixedUpdate() = default;
  virtual void FixedUpdate(float deltaTime) = 0;
};

class ISingletonRendererUpdate {
 public:
  virtual ~ISingletonRendererUpdate() = default;
  virtual void RendererUpdate(float deltaTime) = 0;
};

class ISingletonLateUpdate {
 public:
  virtual ~ISingletonLateUpdate() = default;
  virtual void LateUpdate(float deltaTime) = 0;
};

template <typename T>
class Singleton : public ISingleton {
 public:
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // The registered service of type T, or nullptr.
  static T* Instance() { return instance_; }

  void Register() override {
    if (instance_ != nullptr) {
      throw std::runtime_error("singleton register twice! " + std::string(TypeName<T>()));
    }
    instance_ = static_cast<T*>(this);
    registered_ = this;
  }

  // Disposes this object (not whichever object holds Instance) and clears Instance only if it is
  // this object, so a refused second registration cannot dispose or unregister the first.
  void Destroy() override {
    if (isDisposed_) {
      return;
    }
    isDisposed_ = true;
    struct ClearInstance {
      Singleton* self;
      ~ClearInstance() { self->Unregister(); }
    } clear{this};
    Dispose();
  }

  bool IsDisposed() const override { return isDisposed_; }

  void Dispose() override {}

 protected:
  Singleton() = default;
  // A service dropped without Destroy must not leave Instance dangling.
  ~Singleton() override { Unregister(); }

 private:
  void Unregister() {
    if (registered_ == this) {
      instance_ = nullptr;
      registered_ = nullptr;
    }
  }

  static inline T* instance_ = nullptr;
  static inline Singleton* registered_ = nullptr;
  bool isDisposed_ = false;
};

}  // namespace fw
