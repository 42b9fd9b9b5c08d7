#pragma once

// The process-wide registry of services and the dispatcher of the per-frame phases.
//
// Lifetime: static state created on first use and never replaced; it owns the registered services
// (shared_ptr) until `Close` destroys them, newest first. A service destroyed since a phase's last
// pass leaves that phase's queue (and drops the queue's reference) at the next pass.
//
// A phase catches an exception from one service, logs it at error level and goes on with the
// next service, so one failing service never stops the others or the frame.

#include <cstddef>
#include <memory>

#include "framework/kernel/KTask.h"
#include "framework/kernel/Singleton.h"

namespace fw {

class Game {
 public:
  Game() = delete;

  // Registers a service: type map, stack, Register, Awake, then the queues of its phases.
  static void AddSingleton(std::shared_ptr<ISingleton> singleton);

  template <typename T>
  static T& AddSingleton() {
    auto singleton = std::make_shared<T>();
    T& ref = *singleton;
    AddSingleton(std::shared_ptr<ISingleton>(std::move(singleton)));
    return ref;
  }

  static void Update(float deltaTime);
  static void FixedUpdate(float deltaTime);
  static void RendererUpdate(float deltaTime);
  static void LateUpdate(float deltaTime);

  // Completes the end-of-frame waits, including waits started by their continuations.
  static void FrameFinishUpdate();
  // Completes at the next FrameFinishUpdate, or in Close. A dropped task is skipped there.
  // Asked during Close, fails at once with std::logic_error "the game is closing".
  static KTask<> WaitFrameFinish();

  // Destroys every service, newest first, and empties the type map; then ends the end-of-frame
  // waits still pending, so no coroutine suspended in one outlives the run.
  static void Close();

  // Number of registered services (those on the stack).
  static std::size_t SingletonCount();
};

}  // namespace fw
