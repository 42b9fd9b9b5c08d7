#pragma once

// Ids of the entity tree: seconds since an epoch in the high bits and a per-second counter in the
// low bits. Ids of one kind strictly increase within a run, also when the clock goes back or one
// second's counter is used up (the next second is borrowed).
//
// Lifetime: a service owned by `Game`; it reads the registered TimeInfo's wall clock, which must
// be registered first.

#include <cstdint>
#include <string>

#include "framework/kernel/Singleton.h"

namespace fw {

struct UnitIdStruct {
  std::uint32_t Time = 0;
  std::uint16_t Zone = 0;
  std::uint16_t Value = 0;

  UnitIdStruct(int zone, std::uint32_t time, std::uint16_t value);
  explicit UnitIdStruct(std::int64_t id);

  std::int64_t ToLong() const;
  static int GetUnitZone(std::int64_t unitId);
  std::string ToString() const;
};

class IdGenerator : public Singleton<IdGenerator> {
 public:
  static constexpr std::uint32_t Mask18bit = 262143;
  static constexpr int MaxZone = 1024;

  IdGenerator();

  std::int64_t GenerateId();
  std::int64_t GenerateInstanceId();
  // Zones run from 0 to MaxZone - 1: the zone field has 10 bits.
  std::int64_t GenerateUnitId(int zone);

 private:
  std::uint32_t TimeSince2020() const;
  std::uint32_t TimeSinceThisYear() const;

  std::int64_t epoch2020_ = 0;
  std::uint16_t value_ = 0;
  std::uint32_t lastIdTime_ = 0;
  std::int64_t epochThisYear_ = 0;
  std::uint32_t instanceIdValue_ = 0;
  std::uint32_t lastInstanceIdTime_ = 0;
  std::uint16_t unitIdValue_ = 0;
  std::uint32_t lastUnitIdTime_ = 0;
};

}  // namespace fw
