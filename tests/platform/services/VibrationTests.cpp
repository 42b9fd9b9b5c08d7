#include "platform/services/Vibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"

namespace {

TEST(Vibration, TheFakeRecordsAndTheDesktopFormLogsEachRequest) {
  auto fake = std::make_shared<host::RecordingVibration>();
  auto before = host::Vibration::SetCurrent(fake);
  host::Vibration::Current()->Init();
  host::Vibration::Current()->Vibrate(100);
  host::Vibration::Current()->Vibrate(30);
  EXPECT_EQ(fake->InitCount(), 1);
  EXPECT_EQ(fake->Requests(), (std::vector<std::int64_t>{100, 30}));

  std::vector<std::string> lines;
  auto sink = host::Debug::SetSink([&](host::LogType, std::string_view text) { lines.emplace_back(text); });
  // Passing null hands back the fake that was current and puts the logging form in place, so the
  // next request reaches the sink.
  EXPECT_EQ(host::Vibration::SetCurrent(nullptr), fake);
  host::Vibration::Current()->Vibrate(100);
  host::Debug::SetSink(sink);
  EXPECT_EQ(lines, std::vector<std::string>{"vibrate 100 ms"});
  host::Vibration::SetCurrent(before);
}

}  // namespace
