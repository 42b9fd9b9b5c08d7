/*
 * Tests the recorder that writes analytics events as JSON lines to a file and posts them to an
 * HTTP collector. Flush() is called before the file is read and WaitPosted() before the collector
 * is questioned, since writing and posting run behind Record(). Recorders live in inner scopes, so
 * they are gone before a later one opens the same folder and before the folder is deleted. The
 * last test takes the route through the game's own senders instead of calling the recorder
 * directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "ServicesFixture.h"
#include "platform/core/Device.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/EventRecorder.h"
#include "platform/services/Services.h"
#include "tests/common/LoopbackServer.h"

namespace services_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Owns a folder with a random suffix, so runs side by side do not share files. Cleaning up uses
// the error_code overload because a destructor must not throw. Hand it on by reference, as a copy
// would delete the same folder when it goes.
class TempFolder {
 public:
  TempFolder() {
    std::random_device device;
    path_ = fs::temp_directory_path() / ("dg_analytics_" + std::to_string(device()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A missing file gives an empty list, and the newline that ends the last line adds no empty entry.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// A loopback collector that refuses its first `failFirst` posts and keeps every event id it
// accepted, with how often it saw it.
class Collector {
 public:
  // The route is registered before the server starts, so even the first post finds it.
  explicit Collector(int failFirst) : failFirst_(failFirst) {
    server_.Routes().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      // The counter is compared before it is raised: with failFirst 2, requests 0 and 1 are
      // refused and the third is accepted. A refused post returns before its body is read, so its
      // ids are not counted.
      if (requests_++ < failFirst_) {
        res.status = 503;
        return;
      }
      // The handler runs on a server thread while the test reads the map through Seen(), which
      // copies it under the same lock.
      std::lock_guard guard(mutex_);
      std::istringstream body(req.body);
      for (std::string line; std::getline(body, line);) {
        ++seen_[nlohmann::json::parse(line).at("id").get<std::string>()];
      }
      res.set_content("ok", "text/plain");
    });
    server_.Start();
  }
  std::string Url() const { return server_.Origin() + "/collect"; }
  std::map<std::string, int> Seen() const {
    std::lock_guard guard(mutex_);
    return seen_;
  }
  int requests() const { return requests_; }

 private:
  int failFirst_;
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::map<std::string, int> seen_;
  testing_support::LoopbackServer server_;  // last: stops before what its handler uses goes
};

// Retry and write intervals of a few milliseconds keep refused posts and pending writes well
// inside the tests' waiting times.
host::EventRecorderOptions Options(const TempFolder& folder, std::string collector = {}) {
  host::EventRecorderOptions options;
  options.folder = folder.path().string();
  options.collectorUrl = std::move(collector);
  options.retryFirst = 20ms;
  options.retryMax = 100ms;
  options.writeInterval = 5ms;
  return options;
}

// One parameter each of the string, float, double, bool and 64-bit integer kinds; the index tells
// the events apart.
host::ServiceParams FiveParams(int i) {
  return {{"level", std::to_string(i)},
          {"Progress", 0.25f},
          {"ad_revenue", 0.004},
          {"Is_Finish", true},
          {"Num", std::int64_t{i}}};
}

// JSON has no NaN or infinity, so such a number becomes null while its kind is kept, and in a
// vector only the affected component does. The Step text holds a quote, a backslash, a tab, a
// control character and a line break; an unescaped break would split the event over two lines and
// upset the count.
TEST(DesktopAnalyticsTest, EachEventIsOneValidJsonLineWithKindsAndNullForNonFiniteNumbers) {
  TempFolder folder;
  {
    host::EventRecorder recorder(Options(folder));
    recorder.Record("analytics", "Color_down",
                    {{"Progress", std::numeric_limits<float>::quiet_NaN()},
                     {"Position", host::Vector3(1.5f, -2.0f, std::numeric_limits<float>::infinity())},
                     {"ad_revenue", -std::numeric_limits<double>::infinity()},
                     {"Step", std::string("3/7 \"quoted\" \\ tab\t line\n 画 \x01")},
                     {"Big_Id", std::int64_t{-42}},
                     {"Is_Finish", false}});
    recorder.Record("analytics2", "Rate_page", {});
    recorder.Flush();
  }
  auto lines = Lines(folder.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  auto event = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(event["service"], "analytics");
  EXPECT_EQ(event["name"], "Color_down");
  EXPECT_TRUE(event["time"].is_number_integer());
  const auto& p = event["params"];
  EXPECT_EQ(p["Progress"]["kind"], "float");
  EXPECT_TRUE(p["Progress"]["value"].is_null());
  EXPECT_EQ(p["Position"]["kind"], "vector3");
  // The JSON library compares integers and floats by value, so -2 also matches a written -2.0.
  EXPECT_EQ(p["Position"]["value"], nlohmann::json::parse("[1.5,-2,null]"));
  EXPECT_TRUE(p["ad_revenue"]["value"].is_null());
  EXPECT_EQ(p["Step"]["value"], "3/7 \"quoted\" \\ tab\t line\n 画 \x01");
  EXPECT_EQ(p["Big_Id"]["kind"], "int");
  EXPECT_EQ(p["Big_Id"]["value"], -42);
  EXPECT_EQ(p["Is_Finish"]["value"], false);
  auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["service"], "analytics2");
  EXPECT_TRUE(second["params"].empty());
  EXPECT_NE(event["id"], second["id"]);
}

TEST(DesktopAnalyticsTest, TheFileRotatesAtItsLimitUnlessTheCollectorStillOwesPart) {
  TempFolder folder;
  auto options = Options(folder);
  options.rotateBytes = 2000;
  {
    host::EventRecorder recorder(options);
    for (int i = 0; i < 40; ++i) {
      recorder.Record("analytics", "game_level", FiveParams(i));
      // Flushing after each event keeps the forty lines from reaching the file as one batch, so
      // the limit is met along the way.
      recorder.Flush();
    }
  }
  EXPECT_TRUE(fs::exists(folder.path() / "analytics.jsonl.1"));
  // Leaves 400 bytes above the limit, so a line that crosses it may still be in the current file.
  EXPECT_LT(fs::file_size(folder.path() / "analytics.jsonl"), 2000u + 400u);
  for (const auto& name : {"analytics.jsonl", "analytics.jsonl.1"}) {
    // Each line must parse on its own in both files, which shows that rotation does not cut an
    // event in two.
    for (const auto& line : Lines(folder.path() / name)) {
      EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
  }

  // A collector that cannot be reached: nothing is rotated away before it has been posted.
  TempFolder owed;
  options = Options(owed, "http://127.0.0.1:9/collect");
  options.rotateBytes = 2000;
  {
    host::EventRecorder recorder(options);
    for (int i = 0; i < 40; ++i) {
      recorder.Record("analytics", "game_level", FiveParams(i));
    }
    recorder.Flush();
  }
  EXPECT_FALSE(fs::exists(owed.path() / "analytics.jsonl.1"));
  // All forty events stay in the one file although it may grow past the limit, because none of
  // them has been posted.
  EXPECT_EQ(Lines(owed.path() / "analytics.jsonl").size(), 40u);
}

TEST(DesktopAnalyticsTest, CollectorReceivesEveryEventOnceThoughItFailsItsFirstRequests) {
  TempFolder folder;
  Collector collector(2);
  {
    host::EventRecorder recorder(Options(folder, collector.Url()));
    // Two threads record at once, so the 120 + 130 events also check that Record() can be called
    // concurrently without losing any or reusing an id.
    std::thread other([&] {
      for (int i = 0; i < 120; ++i) {
        recorder.Record("analytics2", "ad_impression", FiveParams(i));
      }
    });
    for (int i = 0; i < 130; ++i) {
      recorder.Record("analytics", "game_level", FiveParams(i));
    }
    // Joined before the wait so that all 250 events are recorded by then. It also has to come
    // before the ASSERT, which may leave the function: destroying a thread that is still joinable
    // ends the program.
    other.join();
    ASSERT_TRUE(recorder.WaitPosted(20s));
  }
  auto seen = collector.Seen();
  EXPECT_EQ(seen.size(), 250u);
  for (const auto& [id, count] : seen) {
    EXPECT_EQ(count, 1) << id;
  }
  // 250 events in batches of at most 100 need at least three accepted posts, and the two refused
  // ones make five. Smaller batches only raise the number.
  EXPECT_GE(collector.requests(), 5);  // two refused, then batches of at most 100
}

TEST(DesktopAnalyticsTest, EventsTheFileHoldsArePostedByALaterRun) {
  TempFolder folder;
  {
    host::EventRecorder offline(Options(folder, "http://127.0.0.1:9/collect"));
    for (int i = 0; i < 30; ++i) {
      offline.Record("analytics", "hold_line", FiveParams(i));
    }
    offline.Flush();
  }
  Collector collector(0);
  {
    host::EventRecorder online(Options(folder, collector.Url()));
    // Nothing has been recorded in this run yet, so this wait covers the 30 events left in the
    // file. The one recorded next makes 31.
    ASSERT_TRUE(online.WaitPosted(20s));
    online.Record("analytics", "Line_finish", FiveParams(0));
    ASSERT_TRUE(online.WaitPosted(20s));
  }
  EXPECT_EQ(collector.Seen().size(), 31u);
  // A third run finds nothing left to post.
  {
    host::EventRecorder again(Options(folder, collector.Url()));
    ASSERT_TRUE(again.WaitPosted(5s));
  }
  EXPECT_EQ(collector.Seen().size(), 31u);
  // The map is keyed by id, so its size would stay at 31 even if a later run posted old events
  // again; only the counts reveal that.
  for (const auto& [id, count] : collector.Seen()) {
    EXPECT_EQ(count, 1) << id;
  }
}

// The game's senders on a desktop player reach the desktop recorder in the data folder.
class DesktopSendersTest : public ServicesTest {};

TEST_F(DesktopSendersTest, TrackedEventsLandInTheDataFolder) {
  TempFolder folder;
  host::Application::SetPlatform(host::RuntimePlatform::LinuxPlayer);
  host::Application::SetPersistentDataPath(folder.path().string());
  host::SystemInfo::SetDeviceUniqueIdentifier("device-secret");
  // Takes the fixture's fakes out of the service slots. The platform and the data folder are set
  // first, so the desktop service picks them up when it is created.
  host::Services::Reset();
  host::Services::Settings().demoAds = false;
  fw::Game::AddSingleton<game::TDAnalyticsManager>();
  fw::Game::AddSingleton<game::FirebaseManager>();
  game::TDAnalyticsManager::Track("click_book", {{"click_book", std::int64_t{1}}});
  game::FirebaseManager::SendFirebaseEvent("ad_impression", {{"value", 0.5}});
  // The cast to a reference throws if another service fills the slot, so the test cannot go on
  // with a fake.
  auto& desktop = dynamic_cast<host::DesktopAnalytics&>(host::Services::Analytics());
  desktop.recorder().Flush();
  auto lines = Lines(desktop.recorder().FilePath());
  ASSERT_EQ(lines.size(), 3u);  // the A/B group, then both events
  EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "#user_set");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "click_book");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["service"], "analytics2");
  // The device id is set above and used as the account, but it must not appear in the file as
  // plain text.
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("device-secret"), std::string::npos);
  }
  // Done here and not left to TearDown(), which runs after the test body, when the temporary
  // folder has already been deleted.
  fw::Game::Close();
  host::Services::Reset();
}

}  // namespace
}  // namespace services_test
