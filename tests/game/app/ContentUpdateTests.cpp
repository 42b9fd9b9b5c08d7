#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <atomic>
#include <thread>

#include "game/paint/DrawLineState.h"
#include "game/paint/PaintGameFsm.h"
#include "tests/game/app/AppFixture.h"
#include "tests/common/LoopbackServer.h"
#include "tests/game/app/ChangedPackages.h"

namespace {

using app_test::AppTest;
using app_test::PackContent;
using app_test::ReadText;
namespace fs = std::filesystem;

constexpr const char* kNewLevelName = "Harbour";

nlohmann::ordered_json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::ordered_json::parse(in);
}

void WriteJson(const fs::path& path, const nlohmann::ordered_json& json) { std::ofstream(path) << json.dump(1, '\t'); }

// What a team would publish: the shipped content with one more picture, put first in the level
// order of both groups, packed by the content builder into <server>/CDN/Android/v1.0.
fs::path PublishNewerPackage(const fs::path& work) {
  const fs::path gen = work / "gen";
  fs::create_directories(gen);
  fs::copy(DRAWGAME_GENERATED_CONTENT, gen, fs::copy_options::recursive);
  const fs::path config = gen / "Assets/Res/Config/CustomConfig";
  // An id no shipped level has, however many ship.
  auto order = ReadJson(config / "ImageLevelData.json");
  int newLevelId = 1;
  for (auto& [group, levels] : order.items()) {
    for (const auto& id : levels) newLevelId = std::max(newLevelId, id.get<int>() + 1);
  }
  // The picture table holds the vector form "{x, y}", so it is edited as text: picture 1's entry
  // is copied under the new id with a new name.
  std::stringstream text;
  text << std::ifstream(config / "ImageData.json").rdbuf();
  std::string images = text.str();
  const std::size_t begin = images.find('{', images.find("\"1\":"));
  std::size_t end = begin;
  for (int depth = 0; end < images.size(); ++end) {
    depth += images[end] == '{' ? 1 : images[end] == '}' ? -1 : 0;
    if (depth == 0) break;
  }
  std::string picture = images.substr(begin, end + 1 - begin);
  picture.replace(picture.find("\"ID\": 1"), 7, "\"ID\": " + std::to_string(newLevelId));
  const std::size_t name = picture.find("\"Name\": \"") + 9;
  picture.replace(name, picture.find('"', name) - name, kNewLevelName);
  images.insert(images.rfind('}'), ",\"" + std::to_string(newLevelId) + "\": " + picture + "\n");
  std::ofstream(config / "ImageData.json") << images;
  for (auto& [group, levels] : order.items()) levels.insert(levels.begin(), newLevelId);
  WriteJson(config / "ImageLevelData.json", order);

  const fs::path site = work / "site";
  const fs::path folder = site / "CDN/Android/v1.0";
  const std::string command = std::string("\"") + DRAWGAME_CONTENTBUILDER + "\" --content \"" + DRAWGAME_CONTENT_DIR +
                              "\" --generated \"" + gen.string() + "\" --out \"" + folder.string() + "\" > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return site;
}

// A static web server on the loopback address, serving a folder as it stands.
class StaticServer {
 public:
  explicit StaticServer(const fs::path& root) {
    server_.Routes().set_mount_point("/", root.string());
    server_.Start();
  }
  void Stop() { server_.Stop(); }
  std::string Address() const { return server_.Origin(); }

 private:
  testing_support::LoopbackServer server_;
};

// Serves a folder, but every bundle stops after its first half until Release.
class StallingServer {
 public:
  explicit StallingServer(const fs::path& root) : root_(root) {
    server_.Routes().Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      const fs::path file = root_ / std::string(req.matches[1]);
      if (!fs::is_regular_file(file)) {
        res.status = 404;
        return;
      }
      auto body = std::make_shared<std::string>(ReadText(file));
      if (file.extension() != ".bundle") {
        res.set_content(*body, "application/octet-stream");
        return;
      }
      res.set_content_provider(body->size(), "application/octet-stream",
                               [this, body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 while (offset >= body->size() / 2 && !released_ && !stopping_) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 }
                                 if (stopping_) return false;
                                 const std::size_t end = released_ ? body->size() : body->size() / 2;
                                 return sink.write(body->data() + offset, std::min(length, end - offset));
                               });
    });
    server_.Start();
  }
  // Lets a stalled bundle go, so the server can stop.
  ~StallingServer() { stopping_ = true; }
  void Release() { released_ = true; }
  std::string Address() const { return server_.Origin(); }

 private:
  fs::path root_;
  std::atomic<bool> released_{false}, stopping_{false};
  testing_support::LoopbackServer server_;  // last: stops before what its handler uses goes
};

class ContentUpdateTest : public AppTest {
 protected:
  // The picture of the line level the main scene started.
  std::string LevelName() {
    game::DrawLineState* line = nullptr;
    FramesUntil([&] {
      auto* scene = CurrentScene();
      auto* fsm = scene ? game::PaintGameFsm::OfScene(*scene) : nullptr;
      line = fsm ? fsm->GetComponent<game::DrawLineState>() : nullptr;
      return line != nullptr && line->Loaded();
    });
    return line && line->currentImageData() ? line->currentImageData()->Name : "(no level)";
  }
};

TEST_F(ContentUpdateTest, ANewerPackageOnTheServerIsPlayedFromTheNextLaunchAndKeptWhenTheServerIsGone) {
  StaticServer server(PublishNewerPackage(base / "publish"));

  // Nobody answers: the installed content is played and nothing is lost but the update.
  contentServer = "http://127.0.0.1:1";
  Launch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_NE(Driver()->contentUpdateProblem(), "");
  // The log says which content plays.
  auto saidInUse = [&](const std::string& which) {
    for (const auto& w : log.Warnings()) {
      if (w.find("content update skipped, " + which) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(saidInUse("the installed version")) << testing::PrintToString(log.Warnings());
  const std::string installedLevel = LevelName();
  EXPECT_NE(installedLevel, kNewLevelName);

  contentServer = server.Address();
  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(Driver()->contentUpdateProblem(), "");
  EXPECT_EQ(LevelName(), kNewLevelName);

  // The downloaded version stays in use while the server is away.
  const std::string address = server.Address();
  server.Stop();
  contentServer = address;
  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_NE(Driver()->contentUpdateProblem(), "");
  EXPECT_TRUE(saidInUse("the downloaded version")) << testing::PrintToString(log.Warnings());
  EXPECT_EQ(LevelName(), kNewLevelName);
}

TEST_F(ContentUpdateTest, AStalledUpdateHoldsTheStartNoLongerThanItsBoundAndIsPlayedFromTheNextStart) {
  StallingServer server(PublishNewerPackage(base / "publish"));
  contentServer = server.Address();
  Launch();
  // Ten seconds of the (simulated) real clock are 600 frames; the loading bar follows.
  ASSERT_TRUE(FramesUntil([] { return Main() != nullptr && Main()->ArtboardReady(); }, 2400))
      << testing::PrintToString(log.Errors());
  EXPECT_NE(Driver()->contentUpdateProblem().find("longer than 10 s"), std::string::npos)
      << Driver()->contentUpdateProblem();
  const std::string installedLevel = LevelName();
  EXPECT_NE(installedLevel, kNewLevelName);

  // The download goes on behind the game, which keeps its version for the rest of the run.
  server.Release();
  auto downloaded = [&] {
    for (const auto& m : log.Of(fw::LogLevel::Message)) {
      if (m.find("downloaded; it is played from the next start") != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(FramesUntil(downloaded, 3000)) << testing::PrintToString(log.Warnings());
  EXPECT_EQ(LevelName(), installedLevel);

  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_EQ(LevelName(), kNewLevelName);
}

TEST_F(ContentUpdateTest, ADownloadedVersionThatCannotStartIsDroppedForTheVersionBeforeIt) {
  const fs::path site = base / "publish/site";
  PackContent(base / "publish", site / "CDN/Android/v1.0", {{"Config/BrushData.json", "{}"}});
  StaticServer server(site);
  contentServer = server.Address();
  Launch();
  ASSERT_TRUE(FramesUntil([] { return Driver() && !Driver()->contentNotice().empty(); }));
  for (int i = 0; i < 30; ++i) Frame();
  Screenshot("app_content_dropped.png");
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_NE(Driver()->contentNotice().find("goes back to the installed version"), std::string::npos)
      << Driver()->contentNotice();
  std::size_t said = 0;
  for (const auto& w : log.Warnings()) {
    if (w.find("cannot start and is dropped") != std::string::npos) {
      ++said;
      EXPECT_NE(w.find("BrushData: no pen is left to play"), std::string::npos) << w;
    }
  }
  EXPECT_EQ(said, 1u);
  EXPECT_NE(LevelName(), "(no level)");

  // Not taken again while the server still offers it, and said no more.
  Relaunch();
  ASSERT_TRUE(UntilMainScene()) << testing::PrintToString(log.Errors());
  EXPECT_NE(Driver()->contentUpdateProblem().find("could not start before"), std::string::npos)
      << Driver()->contentUpdateProblem();
  EXPECT_EQ(Driver()->contentNotice(), "");
}

TEST_F(ContentUpdateTest, AHeadlessRunCountsItsFramesFromTheEndOfTheStartsUpdate) {
  const fs::path site = PublishNewerPackage(base / "publish");
  // The desktop build asks below CDN/ with an empty platform folder.
  fs::copy(site / "CDN/Android", site / "CDN", fs::copy_options::recursive);
  StaticServer server(site);
  std::string output;
  // Five frames end long before the download would.
  ASSERT_EQ(app_test::RunHeadless(base / "xdg", "DRAWGAME_CONTENT_SERVER=" + server.Address(), 5, base / "shot.png", output), 0)
      << output;
  const fs::path cache = base / "xdg/drawgame/AssetPackage/DefaultPackage";
  EXPECT_EQ(app_test::ReadText(cache / "ActiveVersion"), app_test::ReadText(site / "CDN/v1.0/DefaultPackage.version"))
      << output;
  for (const auto& entry : fs::directory_iterator(cache)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

}  // namespace
