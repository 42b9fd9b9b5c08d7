/*
 * Makes 64-bit ids from a clock second in the high bits and a counter in the low bits. Each of the
 * three kinds keeps its own last second and counter. A newer second resets the counter; otherwise,
 * also when the clock has gone back, the counter rises on the remembered second. When the counter
 * runs out, the remembered second moves one ahead, so ids stay distinct without waiting for the
 * clock. TimeInfo must be registered before a generator is constructed.
 */
#include "framework/kernel/IdGenerator.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/TimeInfo.h"

namespace fw {

namespace {

std::int64_t UnixMs(int year) {
  return (DateTime::FromCivil(year, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).Ticks - DateTime::UnixEpochTicks) /
         DateTime::TicksPerMillisecond;
}

TimeInfo& Clock() {
  auto* info = TimeInfo::Instance();
  if (info == nullptr) {
    throw std::runtime_error("IdGenerator needs a registered TimeInfo");
  }
  return *info;
}

// A clock before the epoch counts as second 0 instead of wrapping to a huge second.
std::uint32_t SecondsSince(std::int64_t epochMs) {
  const std::int64_t seconds = (Clock().ClientNow() - epochMs) / 1000;
  return seconds < 0 ? 0u : static_cast<std::uint32_t>(seconds);
}

}  // namespace

UnitIdStruct::UnitIdStruct(int zone, std::uint32_t time, std::uint16_t value)
    : Time(time), Zone(static_cast<std::uint16_t>(zone)), Value(value) {}

// Unpacks Time from bit 34 up, Zone from bits 24 to 33 and Value from bits 0 to 15. The unsigned
// copy makes the shift fill with zeros even for a negative id.
UnitIdStruct::UnitIdStruct(std::int64_t id) {
  const auto bits = static_cast<std::uint64_t>(id);
  Value = static_cast<std::uint16_t>(bits & 0xFFFF);
  Zone = static_cast<std::uint16_t>((bits >> 24) & 0x3FF);
  Time = static_cast<std::uint32_t>(bits >> 34);
}

std::int64_t UnitIdStruct::ToLong() const {
  // Time 1, Zone 2 and Value 3 give 17179869184 + 33554432 + 3 = 17213423619. Zone must stay below
  // 1024, or it runs into the bits of Time.
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(Time) << 34) | (static_cast<std::uint64_t>(Zone) << 24) | Value;
  return static_cast<std::int64_t>(bits);
}

int UnitIdStruct::GetUnitZone(std::int64_t unitId) {
  return static_cast<int>((static_cast<std::uint64_t>(unitId) >> 24) & 0x3FF);
}

std::string UnitIdStruct::ToString() const { return fmt::format("value: {0} time: {1}", Value, Time); }

IdGenerator::IdGenerator() {
  epoch2020_ = UnixMs(2020);
  // The year is fixed at construction, so instance seconds go on counting past New Year instead of
  // starting again at 0.
  epochThisYear_ = UnixMs(Clock().LocalNow().Year());

  lastInstanceIdTime_ = TimeSinceThisYear();
  if (lastInstanceIdTime_ == 0) {
    Log::Warning(fmt::format("lastInstanceIdTime less than 0: {0}", lastInstanceIdTime_));
    lastInstanceIdTime_ = 1;
  }
  lastIdTime_ = TimeSince2020();
  if (lastIdTime_ == 0) {
    Log::Warning(fmt::format("lastIdTime less than 0: {0}", lastIdTime_));
    lastIdTime_ = 1;
  }
  lastUnitIdTime_ = TimeSince2020();
  if (lastUnitIdTime_ == 0) {
    Log::Warning(fmt::format("lastUnitIdTime less than 0: {0}", lastUnitIdTime_));
    lastUnitIdTime_ = 1;
  }
}

std::uint32_t IdGenerator::TimeSince2020() const { return SecondsSince(epoch2020_); }
std::uint32_t IdGenerator::TimeSinceThisYear() const { return SecondsSince(epochThisYear_); }

std::int64_t IdGenerator::GenerateId() {
  const std::uint32_t t = TimeSince2020();
  if (t > lastIdTime_) {
    lastIdTime_ = t;
    value_ = 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(t) << 34);
  }
  ++value_;
  // When the clock reaches second 100, the first id carries counter 0 and the next 65534 carry 1
  // to 65534; one more in that second becomes second 101, counter 0.
  if (value_ != 65535) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(lastIdTime_) << 34) | value_);
  }
  value_ = 0;
  ++lastIdTime_;
  Log::Error(fmt::format("id count per sec overflow: {0} {1}", t, lastIdTime_));
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lastIdTime_) << 34);
}

// Counts from the start of the year and puts the second at bit 36, not 34, so UnitIdStruct cannot
// decode these ids.
std::int64_t IdGenerator::GenerateInstanceId() {
  const std::uint32_t t = TimeSinceThisYear();
  if (t > lastInstanceIdTime_) {
    lastInstanceIdTime_ = t;
    instanceIdValue_ = 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(t) << 36);
  }
  ++instanceIdValue_;
  if (instanceIdValue_ < Mask18bit) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(lastInstanceIdTime_) << 36) |
                                     instanceIdValue_);
  }
  instanceIdValue_ = 0;
  ++lastInstanceIdTime_;
  Log::Error(fmt::format("instanceid count per sec overflow: {0} {1}", t, lastInstanceIdTime_));
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lastInstanceIdTime_) << 36);
}

std::int64_t IdGenerator::GenerateUnitId(int zone) {
  // Together the two checks admit 0 to MaxZone - 1. They run before the counter moves, so a
  // refused call uses up no id.
  if (zone > MaxZone) {
    throw std::invalid_argument(fmt::format("zone > MaxZone: {0}", zone));
  }
  if (zone < 0 || zone == MaxZone) {
    throw std::invalid_argument(fmt::format("zone out of range 0..{0}: {1}", MaxZone - 1, zone));
  }
  const std::uint32_t t = TimeSince2020();
  std::uint64_t second = 0;
  std::uint64_t counter = 0;
  if (t > lastUnitIdTime_) {
    lastUnitIdTime_ = t;
    unitIdValue_ = 0;
    second = t;
  } else {
    // One counter serves all zones: if zone 1 gets counter 5, a call for zone 2 in the same second
    // gets 6.
    ++unitIdValue_;
    if (unitIdValue_ != 65535) {
      second = lastUnitIdTime_;
      counter = unitIdValue_;
    } else {
      unitIdValue_ = 0;
      ++lastUnitIdTime_;
      Log::Error(fmt::format("unitid count per sec overflow: {0} {1}", t, lastUnitIdTime_));
      second = lastUnitIdTime_;
    }
  }
  return static_cast<std::int64_t>((second << 34) | (static_cast<std::uint64_t>(zone & 0xFFFF) << 24) |
                                   counter);
}

}  // namespace fw
