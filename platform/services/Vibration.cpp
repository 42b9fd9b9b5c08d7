/*
 * Holds one process-wide vibration service behind a mutex, along with a form that records requests
 * and a form that logs them. Callers get a shared pointer, so a service replaced meanwhile lives
 * until they let go, and vibrating itself runs outside the slot's lock.
 */
#include "platform/services/Vibration.h"

#include <fmt/format.h>

#include "platform/core/Application.h"

namespace host {

void RecordingVibration::Init() {
  std::lock_guard guard(lock_);
  ++initCount_;
}

void RecordingVibration::Vibrate(std::int64_t milliseconds) {
  std::lock_guard guard(lock_);
  requests_.push_back(milliseconds);
}

int RecordingVibration::InitCount() const {
  std::lock_guard guard(lock_);
  return initCount_;
}

std::vector<std::int64_t> RecordingVibration::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

void DesktopVibration::Init() {}

void DesktopVibration::Vibrate(std::int64_t milliseconds) { Debug::Log(fmt::format("vibrate {} ms", milliseconds)); }

namespace {

std::mutex& CurrentLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<IVibration>& CurrentSlot() {
  static std::shared_ptr<IVibration> current = std::make_shared<DesktopVibration>();
  return current;
}

}  // namespace

std::shared_ptr<IVibration> Vibration::Current() {
  std::lock_guard guard(CurrentLock());
  return CurrentSlot();
}

std::shared_ptr<IVibration> Vibration::SetCurrent(std::shared_ptr<IVibration> service) {
  std::lock_guard guard(CurrentLock());
  // The move leaves the slot empty until the next line refills it; the lock keeps Current from
  // seeing that gap.
  auto previous = std::move(CurrentSlot());
  CurrentSlot() = service ? std::move(service) : std::make_shared<DesktopVibration>();
  return previous;
}

}  // namespace host
