#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "game/paint/DrawLineState.h"
#include "game/paint/PaintGameFsm.h"
#include "tests/game/app/AppFixture.h"

namespace {

using app_test::AppTest;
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
    server_.set_mount_point("/", root.string());
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StaticServer() { Stop(); }
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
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
  EXPECT_EQ(LevelName(), kNewLevelName);
}

}  // namespace
