#pragma once

// The kernel's clocks. `TimeInfo` (a service) reads two injectable clocks: the wall clock (UTC
// milliseconds since 1970, which jumps when the device clock is changed) and a monotonic clock
// (milliseconds from an arbitrary start, never going back) that timers and lock time-outs use so
// that a wall-clock change neither stalls nor fires their waits. `TimeHelper` is the static facade.
//
// Lifetime: TimeInfo is owned by `Game` like every service; a ClockSource's functions are copied
// into it and must stay callable for as long as it is registered.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/kernel/Singleton.h"

namespace fw {

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date-time: 100 ns ticks since 0001-01-01 00:00:00 with a kind.
struct DateTime {
  static constexpr std::int64_t TicksPerMillisecond = 10000;
  static constexpr std::int64_t TicksPerHour = 36000000000;
  static constexpr std::int64_t UnixEpochTicks = 621355968000000000;

  std::int64_t Ticks = 0;
  DateTimeKind Kind = DateTimeKind::Unspecified;

  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixMilliseconds(std::int64_t ms, DateTimeKind kind);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  // "yyyy-MM-dd HH:mm:ss.fff"
  std::string ToString() const;

  bool operator==(const DateTime&) const = default;
};

struct ClockSource {
  std::function<std::int64_t()> wallMs;
  std::function<std::int64_t()> monotonicMs;

  static ClockSource System();
};

// A clock that moves only when told: tests and fixed-step loops inject it into TimeInfo.
class ManualClock : public std::enable_shared_from_this<ManualClock> {
 public:
  static std::shared_ptr<ManualClock> Create(std::int64_t wallMs = 1767225600000,
                                             std::int64_t monotonicMs = 0);

  // Both clocks move forward by `ms`.
  void Advance(std::int64_t ms) {
    wallMs_ += ms;
    monotonicMs_ += ms;
  }
  // The wall clock jumps (device clock changed); the monotonic clock does not move.
  void SetWall(std::int64_t ms) { wallMs_ = ms; }

  std::int64_t WallMs() const { return wallMs_; }
  std::int64_t MonotonicMs() const { return monotonicMs_; }

  // Functions that keep this clock alive.
  ClockSource Source();

  ManualClock(std::int64_t wallMs, std::int64_t monotonicMs) : wallMs_(wallMs), monotonicMs_(monotonicMs) {}

 private:
  std::int64_t wallMs_;
  std::int64_t monotonicMs_;
};

class TimeInfo : public Singleton<TimeInfo>, public ISingletonUpdate {
 public:
  TimeInfo();
  explicit TimeInfo(ClockSource clock);

  void SetClock(ClockSource clock);

  // Wall clock: ms since 1970-01-01 00:00:00 UTC, read afresh at every call.
  std::int64_t ClientNow() const;
  std::int64_t ServerNow() const { return ClientNow() + serverMinusClientTime_; }
  // Monotonic clock in ms; only differences mean anything.
  std::int64_t MonotonicNow() const;
  // The device's local date-time from the wall clock.
  DateTime LocalNow() const;

  DateTime ToDateTime(std::int64_t timeStamp) const;
  std::int64_t Transition(const DateTime& d) const;

  int TimeZone() const { return timeZone_; }
  void SetTimeZone(int value);
  void SetServerMinusClientTime(std::int64_t value) { serverMinusClientTime_ = value; }

  void Update(float deltaTime) override;

 private:
  int timeZone_ = 0;
  DateTime dt1970_;
  DateTime dt_;
  std::int64_t serverMinusClientTime_ = 0;
  ClockSource clock_;
};

class TimeHelper {
 public:
  static constexpr std::int64_t OneDay = 86400000;
  static constexpr std::int64_t Hour = 3600000;
  static constexpr std::int64_t Minute = 60000;

  // These read the registered TimeInfo and throw when none is registered.
  static std::int64_t ClientNow();
  static std::int64_t ClientNowSeconds() { return ClientNow() / 1000; }
  static std::int64_t ServerNow();
  static std::int64_t MonotonicNow();
  // Local date-time; from the registered TimeInfo's wall clock, or the device's when none is.
  static DateTime DateTimeNow();
};

// Asks Windows for a 1 ms timer resolution; does nothing elsewhere.
class WinPeriod {
 public:
  static void Init() {}
};

}  // namespace fw
