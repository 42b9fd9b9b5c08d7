#include "framework/kernel/TimeInfo.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

namespace fw {

namespace {

constexpr std::int64_t TicksPerDay = 864000000000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  using namespace std::chrono;
  return sys_days(year(y) / month(static_cast<unsigned>(m)) / day(static_cast<unsigned>(d)))
      .time_since_epoch()
      .count();
}

std::chrono::year_month_day CivilFromTicks(std::int64_t ticks) {
  using namespace std::chrono;
  std::int64_t days = ticks / TicksPerDay;
  if (ticks % TicksPerDay < 0) {
    --days;
  }
  const std::int64_t daysFrom1970 = days - DateTime::UnixEpochTicks / TicksPerDay;
  return year_month_day(sys_days(std::chrono::days(daysFrom1970)));
}

std::int64_t TimeOfDay(std::int64_t ticks) {
  std::int64_t t = ticks % TicksPerDay;
  return t < 0 ? t + TicksPerDay : t;
}

TimeInfo& Registered() {
  auto* info = TimeInfo::Instance();
  if (info == nullptr) {
    throw std::runtime_error("TimeInfo is not registered");
  }
  return *info;
}

std::int64_t LocalOffsetMs(std::int64_t utcMs) {
  std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return static_cast<std::int64_t>(parts.tm_gmtoff) * 1000;
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  const std::int64_t ms = DaysFromCivil(year, month, day) * 86400000 + hour * 3600000LL + minute * 60000LL +
                          second * 1000LL + millisecond;
  return FromUnixMilliseconds(ms, kind);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms, DateTimeKind kind) {
  return DateTime{UnixEpochTicks + ms * TicksPerMillisecond, kind};
}

int DateTime::Year() const { return static_cast<int>(CivilFromTicks(Ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilFromTicks(Ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilFromTicks(Ticks).day())); }
int DateTime::Hour() const { return static_cast<int>(TimeOfDay(Ticks) / TicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(TimeOfDay(Ticks) / 600000000 % 60); }
int DateTime::Second() const { return static_cast<int>(TimeOfDay(Ticks) / 10000000 % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TimeOfDay(Ticks) / TicksPerMillisecond % 1000); }

std::string DateTime::ToString() const {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", Year(), Month(), Day(), Hour(), Minute(),
                     Second(), Millisecond());
}

ClockSource ClockSource::System() {
  return ClockSource{[] {
                       return std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                           .count();
                     },
                     [] {
                       return std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                           .count();
                     }};
}

std::shared_ptr<ManualClock> ManualClock::Create(std::int64_t wallMs, std::int64_t monotonicMs) {
  return std::make_shared<ManualClock>(wallMs, monotonicMs);
}

ClockSource ManualClock::Source() {
  auto self = shared_from_this();
  return ClockSource{[self] { return self->WallMs(); }, [self] { return self->MonotonicMs(); }};
}

TimeInfo::TimeInfo() : TimeInfo(ClockSource::System()) {}

TimeInfo::TimeInfo(ClockSource clock)
    : dt1970_(DateTime::FromCivil(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)), dt_(dt1970_) {
  SetClock(std::move(clock));
}

void TimeInfo::SetClock(ClockSource clock) {
  if (!clock.wallMs || !clock.monotonicMs) {
    throw std::invalid_argument("TimeInfo.SetClock: both clock functions are required");
  }
  clock_ = std::move(clock);
}

std::int64_t TimeInfo::ClientNow() const {
  const std::int64_t nowTicks = DateTime::UnixEpochTicks + clock_.wallMs() * DateTime::TicksPerMillisecond;
  return (nowTicks - dt1970_.Ticks) / DateTime::TicksPerMillisecond;
}

std::int64_t TimeInfo::MonotonicNow() const { return clock_.monotonicMs(); }

DateTime TimeInfo::LocalNow() const {
  const std::int64_t utc = clock_.wallMs();
  return DateTime::FromUnixMilliseconds(utc + LocalOffsetMs(utc), DateTimeKind::Local);
}

DateTime TimeInfo::ToDateTime(std::int64_t timeStamp) const {
  return DateTime{dt_.Ticks + timeStamp * DateTime::TicksPerMillisecond, dt_.Kind};
}

std::int64_t TimeInfo::Transition(const DateTime& d) const {
  return (d.Ticks - dt_.Ticks) / DateTime::TicksPerMillisecond;
}

void TimeInfo::SetTimeZone(int value) {
  timeZone_ = value;
  dt_ = DateTime{dt1970_.Ticks + static_cast<std::int64_t>(value) * DateTime::TicksPerHour, dt1970_.Kind};
}

void TimeInfo::Update(float /*deltaTime*/) {}

std::int64_t TimeHelper::ClientNow() { return Registered().ClientNow(); }
std::int64_t TimeHelper::ServerNow() { return Registered().ServerNow(); }
std::int64_t TimeHelper::MonotonicNow() { return Registered().MonotonicNow(); }

DateTime TimeHelper::DateTimeNow() {
  if (auto* info = TimeInfo::Instance()) {
    return info->LocalNow();
  }
  const std::int64_t utc = ClockSource::System().wallMs();
  return DateTime::FromUnixMilliseconds(utc + LocalOffsetMs(utc), DateTimeKind::Local);
}

}  // namespace fw
