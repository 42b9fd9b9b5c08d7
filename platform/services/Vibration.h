#pragma once

// The device's vibration motor. The game reaches it through Vibration::Current(); tests install a
// RecordingVibration, the desktop build logs each request (no motor here).
// Lifetime: the current service is shared; SetCurrent hands back the one it replaces.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

class IVibration {
 public:
  virtual ~IVibration() = default;
  virtual void Init() = 0;
  virtual void Vibrate(std::int64_t milliseconds) = 0;
};

// Records every call in order; safe from any thread.
class RecordingVibration final : public IVibration {
 public:
  void Init() override;
  void Vibrate(std::int64_t milliseconds) override;

  int InitCount() const;
  std::vector<std::int64_t> Requests() const;

 private:
  mutable std::mutex lock_;
  int initCount_ = 0;
  std::vector<std::int64_t> requests_;
};

// Logs "vibrate <n> ms" to the host console.
class DesktopVibration final : public IVibration {
 public:
  void Init() override;
  void Vibrate(std::int64_t milliseconds) override;
};

class Vibration {
 public:
  Vibration() = delete;
  // The installed service; a DesktopVibration until one is set.
  static std::shared_ptr<IVibration> Current();
  // Installs `service` (nullptr restores the desktop form) and returns the previous one.
  static std::shared_ptr<IVibration> SetCurrent(std::shared_ptr<IVibration> service);
};

}  // namespace host
