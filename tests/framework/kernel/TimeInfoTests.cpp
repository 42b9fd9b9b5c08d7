/*
 * Tests the time service against a hand-driven clock that starts at 1999 ms of wall time and 500
 * ms of monotonic time. The fixture registers a new TimeInfo for each test and closes the game
 * afterwards. The last test does without the fixture, to see what works with no TimeInfo
 * registered.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "framework/kernel/Game.h"
#include "framework/kernel/TimeInfo.h"

namespace {

using fw::DateTime;
using fw::DateTimeKind;
using fw::Game;
using fw::TimeHelper;
using fw::TimeInfo;

class TimeInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::Close();
    clock = fw::ManualClock::Create(1999, 500);
    Game::AddSingleton<TimeInfo>().SetClock(clock->Source());
  }
  void TearDown() override { Game::Close(); }

  TimeInfo& Info() { return *TimeInfo::Instance(); }
  std::shared_ptr<fw::ManualClock> clock;
};

TEST_F(TimeInfoTest, ClientTimeIsTheWallClockAndSecondsTruncate) {
  EXPECT_EQ(TimeHelper::ClientNow(), 1999);
  EXPECT_EQ(TimeHelper::ClientNowSeconds(), 1);
  EXPECT_EQ(TimeHelper::ServerNow(), 1999);
  // The offset is added to the client time: 1999 + 5000 = 6999.
  Info().SetServerMinusClientTime(5000);
  EXPECT_EQ(TimeHelper::ServerNow(), 6999);
}

TEST_F(TimeInfoTest, WallClockJumpsLeaveTheMonotonicClockAlone) {
  // Advance moves both clocks, to 2249 and 750, while SetWall below moves only the wall clock.
  clock->Advance(250);
  EXPECT_EQ(TimeHelper::ClientNow(), 2249);
  EXPECT_EQ(TimeHelper::MonotonicNow(), 750);
  clock->SetWall(2249 - fw::TimeHelper::Hour);  // the user sets the device clock back
  EXPECT_EQ(TimeHelper::ClientNow(), 2249 - fw::TimeHelper::Hour);
  EXPECT_EQ(TimeHelper::MonotonicNow(), 750);
}

TEST_F(TimeInfoTest, ConversionsCountFromTheZoneShiftedBaseWithTruncation) {
  const DateTime epoch = DateTime::FromCivil(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(Info().ToDateTime(0), epoch);
  EXPECT_EQ(Info().Transition(epoch), 0);
  // 15000 ticks are 1.5 ms. The division cuts toward zero and gives -1, where rounding down would
  // give -2.
  EXPECT_EQ(Info().Transition(DateTime{epoch.Ticks - 15000, DateTimeKind::Utc}), -1);  // 1.5 ms before
  EXPECT_EQ(Info().ToDateTime(86400000 + 1).ToString(), "1970-01-02 00:00:00.001");

  Info().SetTimeZone(8);
  // The zone shifts the base in both directions: 0 becomes 08:00, and Transition turns 08:00 back
  // into 0. The Kind stays Utc although the value shows zone time.
  const DateTime shifted = Info().ToDateTime(0);
  EXPECT_EQ(shifted.ToString(), "1970-01-01 08:00:00.000");
  EXPECT_EQ(shifted.Kind, DateTimeKind::Utc);
  EXPECT_EQ(Info().Transition(shifted), 0);
  // The zone affects conversions only, not the clock reading.
  EXPECT_EQ(Info().ClientNow(), 1999);
}

TEST_F(TimeInfoTest, CivilDatesRoundTrip) {
  const DateTime d = DateTime::FromCivil(2024, 3, 5, 14, 7, 9, 123);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 3);
  EXPECT_EQ(d.Day(), 5);
  EXPECT_EQ(d.Hour(), 14);
  EXPECT_EQ(d.Minute(), 7);
  EXPECT_EQ(d.Second(), 9);
  EXPECT_EQ(d.Millisecond(), 123);
  // Ticks count from the first day of year 1, not from 1970.
  EXPECT_EQ(DateTime::FromCivil(1, 1, 1).Ticks, 0);
  EXPECT_EQ(DateTime::FromCivil(1969, 12, 31, 23, 59, 59, 999).ToString(), "1969-12-31 23:59:59.999");
}

TEST(TimeHelperTest, ClockNeedsARegisteredTimeInfo) {
  Game::Close();
  EXPECT_THROW(TimeHelper::ClientNow(), std::runtime_error);
  EXPECT_THROW(TimeHelper::MonotonicNow(), std::runtime_error);
  EXPECT_GT(TimeHelper::DateTimeNow().Year(), 2000);  // falls back to the device clock
  // Passes if the call returns without throwing while no TimeInfo is registered.
  fw::WinPeriod::Init();
}

}  // namespace
