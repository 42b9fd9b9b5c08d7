/*
 * Checks the ids that a generator packs from whole seconds since 2020 and a counter within the
 * second, down to exact bit positions. A fixture drives time through a manual clock, which is
 * handed to the TimeInfo singleton before the generator is added, because the second of
 * construction already counts as used. The expected ids are computed from that same clock. One
 * test stands outside the fixture and repeats the setup by hand, since it needs a clock at the
 * very start of 2020.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/TimeInfo.h"
#include "tests/common/LogCapture.h"

namespace {

using fw::Game;
using fw::IdGenerator;
using fw::UnitIdStruct;

constexpr std::int64_t k2024 = 1704067200000;  // 2024-01-01 00:00:00 UTC
constexpr std::int64_t k2020 = 1577836800000;

class IdGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::Close();
    // Without the time part a log text is the same on each run, so the tests can compare it whole.
    fw::Log::EnableTime = false;
    // Mid-year, so the local year is 2024 in every time zone.
    clock = fw::ManualClock::Create(k2024 + 180 * fw::TimeHelper::OneDay);
    Game::AddSingleton<fw::TimeInfo>().SetClock(clock->Source());
    ids = &Game::AddSingleton<IdGenerator>();
  }
  void TearDown() override { Game::Close(); }

  // Part seconds are dropped: a wall time of k2020 + 1999 gives 1.
  std::uint32_t SecondsSince2020() const {
    return static_cast<std::uint32_t>((clock->WallMs() - k2020) / 1000);
  }

  testing_support::LogCapture log;
  std::shared_ptr<fw::ManualClock> clock;
  // Not owned: it points at the singleton that Game holds until TearDown closes it.
  IdGenerator* ids = nullptr;
};

TEST_F(IdGeneratorTest, IdsOfOneSecondDifferByTheirCounter) {
  const std::int64_t first = ids->GenerateId();  // still the construction second
  // The cast to 64 bits has to come before the shift, as shifting a 32-bit value by 34 is
  // undefined. The counter is 1 here, while a second entered later starts at 0.
  EXPECT_EQ(first, (static_cast<std::int64_t>(SecondsSince2020()) << 34) | 1);
  EXPECT_EQ(ids->GenerateId(), first + 1);

  clock->Advance(1000);
  EXPECT_EQ(ids->GenerateId(), static_cast<std::int64_t>(SecondsSince2020()) << 34);  // new second, counter 0
}

TEST_F(IdGeneratorTest, UsedUpSecondBorrowsTheNextOneAndLogsOnce) {
  // Leaves the construction second, whose counter starts at 1, so that the loop covers counters 0
  // to 65534.
  clock->Advance(1000);
  const auto second = static_cast<std::int64_t>(SecondsSince2020());
  std::int64_t last = 0;
  for (int i = 0; i < 65535; ++i) {
    last = ids->GenerateId();
  }
  EXPECT_EQ(last, (second << 34) | 65534);
  EXPECT_TRUE(log.Errors().empty());
  // Call 65536 gets counter 0 of the following second although the clock has not moved.
  EXPECT_EQ(ids->GenerateId(), (second + 1) << 34);
  EXPECT_THAT(log.Errors(), ::testing::ElementsAre(
                                fmt::format("> id count per sec overflow: {0} {1}", second, second + 1)));
}

TEST_F(IdGeneratorTest, InstanceIdsUseEighteenCounterBitsAndBorrowToo) {
  clock->Advance(1000);
  std::int64_t previous = ids->GenerateInstanceId();
  EXPECT_EQ(previous & fw::IdGenerator::Mask18bit, 0);
  // Together with the id taken above, the loop covers counters 0 to Mask18bit - 1; the mask value
  // itself is not handed out.
  for (std::uint32_t i = 1; i < IdGenerator::Mask18bit; ++i) {
    const std::int64_t id = ids->GenerateInstanceId();
    ASSERT_EQ(id, previous + 1);
    previous = id;
  }
  const std::int64_t next = ids->GenerateInstanceId();
  EXPECT_EQ(next >> 36, (previous >> 36) + 1);
  EXPECT_EQ(next & IdGenerator::Mask18bit, 0);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_THAT(log.Errors()[0], ::testing::StartsWith("> instanceid count per sec overflow: "));
}

TEST_F(IdGeneratorTest, IdsKeepIncreasingWhenTheClockGoesBack) {
  std::int64_t entity = ids->GenerateId();
  std::int64_t instance = ids->GenerateInstanceId();
  std::int64_t unit = ids->GenerateUnitId(5);
  // The list is built once, before the first SetWall, so its last entry lies two seconds after the
  // starting time. The middle entry puts the clock five seconds before the 2020 epoch.
  for (const std::int64_t wall :
       {clock->WallMs() - fw::TimeHelper::Hour, k2020 - 5000, clock->WallMs() + 2000}) {
    clock->SetWall(wall);
    for (int i = 0; i < 3; ++i) {
      const std::int64_t e = ids->GenerateId();
      const std::int64_t n = ids->GenerateInstanceId();
      const std::int64_t u = ids->GenerateUnitId(5);
      EXPECT_GT(e, entity) << "wall " << wall;
      EXPECT_GT(n, instance) << "wall " << wall;
      EXPECT_GT(u, unit) << "wall " << wall;
      entity = e;
      instance = n;
      unit = u;
    }
  }
}

TEST_F(IdGeneratorTest, UnitIdsCarryTheirZone) {
  // 0 and 1023 are the two ends of the accepted range.
  for (const int zone : {0, 1, 77, 1023}) {
    const std::int64_t id = ids->GenerateUnitId(zone);
    EXPECT_EQ(UnitIdStruct(id).ToLong(), id) << "zone " << zone;
    EXPECT_EQ(UnitIdStruct::GetUnitZone(id), zone);
    EXPECT_EQ(UnitIdStruct(id).Zone, zone);
  }
  EXPECT_EQ(UnitIdStruct(0, 7, 3).ToString(), "value: 3 time: 7");

  // 1025 and 1024 are both refused but with different texts, so the exact message is part of what
  // is checked.
  struct Bad {
    int zone;
    const char* message;
  } bad[] = {{1025, "zone > MaxZone: 1025"},
             {1024, "zone out of range 0..1023: 1024"},
             {-1, "zone out of range 0..1023: -1"}};
  for (const auto& b : bad) {
    try {
      (void)ids->GenerateUnitId(b.zone);
      ADD_FAILURE() << "zone " << b.zone << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST(IdGeneratorConstructionTest, ClockAtTheEpochIsLoggedAndCountsFromSecondOne) {
  testing_support::LogCapture log;
  fw::Log::EnableTime = false;
  Game::Close();
  // Half a second past the epoch is still second 0. The generator logs that and counts from second
  // 1, which makes the first id (1 << 34) | 1.
  auto clock = fw::ManualClock::Create(k2020 + 500);
  Game::AddSingleton<fw::TimeInfo>().SetClock(clock->Source());
  auto& ids = Game::AddSingleton<IdGenerator>();
  EXPECT_EQ(ids.GenerateId(), (1LL << 34) | 1);
  std::vector<std::string> warnings;
  for (const auto& e : log.entries) {
    warnings.push_back(e.text);
  }
  EXPECT_THAT(warnings, ::testing::Contains("> lastIdTime less than 0: 0"));
  EXPECT_THAT(warnings, ::testing::Contains("> lastUnitIdTime less than 0: 0"));
  // There is no TearDown here, so the singletons are closed by hand.
  Game::Close();
}

}  // namespace
