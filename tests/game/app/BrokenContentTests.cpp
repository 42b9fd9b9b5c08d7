/*
 * Starts the game on packages whose tables or level bundles cannot be played, and checks that it
 * stops at the loading picture with a message naming the cause. The first test runs in this
 * process through the fixture, one install folder per case, then mends a package on disk and taps
 * to retry. The second runs the built executable and reads its exit code and output.
 */
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/data/ImageData.h"
#include "platform/assets/Manifest.h"
#include "tests/game/app/AppFixture.h"
#include "tests/game/app/ChangedPackages.h"

namespace {

using app_test::AppTest;
using app_test::PackContent;
using app_test::ReadText;
namespace fs = std::filesystem;

constexpr const char* kOrder = "Config/CustomConfig/ImageLevelData.json";

// Flips a byte in the bundles of the pictures each group plays first: same size, wrong MD5.
void DamageFirstLevelBundles(const fs::path& package) {
  const auto order = nlohmann::json::parse(ReadText(fs::path(DRAWGAME_GENERATED_CONTENT) / "Assets/Res" / kOrder));
  for (const char* group : {"A", "B"}) {
    // The closing underscore keeps the number whole: the prefix for picture 1 must not match the
    // bundles of picture 12.
    const std::string prefix = "assets_res_loadart_game_level_" + std::to_string(order[group][0].get<int>()) + "_";
    for (const auto& entry : fs::directory_iterator(package)) {
      if (!entry.path().filename().string().starts_with(prefix)) continue;
      std::string bytes = ReadText(entry.path());
      // Exclusive-or with a nonzero value changes the byte whatever it was, and the unchanged
      // length leaves only the content hash to reveal it.
      bytes[bytes.size() / 2] ^= 0x5a;
      // The temporary stream is closed at the end of this statement, so the damage is on disk
      // before the game starts.
      std::ofstream(entry.path(), std::ios::binary) << bytes;
    }
  }
}

TEST_F(AppTest, ContentThatCannotBePlayedIsNamedOnTheLoadingPictureAndATapTriesAgain) {
  std::string missingOrder = R"({"A": [)";
  for (int i = 0; i < 40; ++i) missingOrder += (i ? ", " : "") + std::to_string(900 + i);
  // The right side is built before anything is appended, so substr copies "[900, ..., 939" and
  // group B gets the same list as A: {"A": [900, ..., 939], "B": [900, ..., 939]}.
  missingOrder += "], \"B\": " + missingOrder.substr(missingOrder.find('[')) + "]}";
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;
    std::string named;   // in the message on the loading picture
    std::string detail = {};  // in the whole message (the log's)
  };
  const std::vector<Case> cases = {
      {"no pens", {{"Config/BrushData.json", "{}"}}, "BrushData: no pen is left to play"},
      {"mistyped pictures", {{"Config/CustomConfig/ImageData.json", "{\"1\": {\"ID\": \"one\"}}"}},
       "ImageData: no picture is left to play"},
      // Forty missing pictures: a long message must not push the way out off the picture.
      {"order of missing pictures", {{kOrder, missingOrder}}, "picture 900 is not in ImageData"},
      {"head names with a gap", {{"Config/HeadNameConfig.json", R"({"2": {"ID": 2, "Name": "x"}})"}},
       "HeadNameConfig: no head name is left to play"},
      {"damaged first level", {}, "is not in ImageData (refused: PathConfigs[0]", "does not match the manifest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder of its own keeps the bundles of one case out of the next.
    installRoot = base / ("install " + c.name);
    PackContent(base / "work", installRoot / "DefaultPackage", c.files);
    // A case without replaced tables is the damaged one. The damage has to follow the packing, or
    // the manifest would record the hash of the damaged bytes and nothing would mismatch.
    if (c.files.empty()) DamageFirstLevelBundles(installRoot / "DefaultPackage");
    Launch();
    ASSERT_TRUE(FramesUntil([] { return Driver() && Driver()->phase() == game::Init::Phase::TablesFailed; }))
        << testing::PrintToString(log.Errors());
    EXPECT_NE(Driver()->failure().find(c.named), std::string::npos) << Driver()->failure();
    EXPECT_NE(Driver()->failure().find(c.detail), std::string::npos) << Driver()->failure();
    // failure() carries the whole message, while the loading picture shows a text that must stay
    // short and still end with the way out.
    const std::string shown = Driver()->LoadingText.Get()->text();
    EXPECT_NE(shown.find(c.named), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("Tap to try again.")) << shown;
    EXPECT_LT(shown.size(), 400u) << shown;
    // Nothing of the game went on under the message.
    for (int i = 0; i < 120; ++i) Frame();
    // 120 frames of 1/60 s are two simulated seconds in which a scene could have appeared.
    EXPECT_EQ(CurrentScene(), nullptr);
    // Cases are told apart by address; the third is the one with the long message.
    if (&c == &cases[2]) Screenshot("app_content_refused.png");
    // Each run must be closed before the next Launch(); TearDown() closes only what is still open.
    Shutdown();
  }

  // Mended while the message shows, the content plays from the player's tap.
  installRoot = base / "install tap";
  PackContent(base / "work", installRoot / "DefaultPackage", {{"Config/BrushData.json", "{}"}});
  Launch();
  ASSERT_TRUE(FramesUntil([] { return Driver() && Driver()->phase() == game::Init::Phase::TablesFailed; }));
  // Removed first because a plain recursive copy fails on files that already exist, and leftover
  // bundles would mix with the good ones.
  fs::remove_all(installRoot / "DefaultPackage");
  fs::copy(fs::path(DRAWGAME_PACKAGE_ROOT) / "DefaultPackage", installRoot / "DefaultPackage", fs::copy_options::recursive);
  // Press and release need a frame between them to be seen as a tap. The release is handled by the
  // frames UntilMainScene() runs. The point is the middle of the 720 x 1280 screen.
  host::Input::FeedPointerButton(0, true, {360, 640});
  Frame();
  host::Input::FeedPointerButton(0, false, {360, 640});
  ASSERT_TRUE(UntilMainScene()) << Driver()->failure() << testing::PrintToString(log.Errors());
  EXPECT_EQ(Driver()->phase(), game::Init::Phase::Running);
}

TEST_F(AppTest, TheBuiltGameNamesContentThatCannotBePlayed) {
  // The variable passed to the game names this parent folder, not the DefaultPackage folder inside
  // it.
  const fs::path install = base / "install";
  PackContent(base / "work", install / "DefaultPackage", {{"Config/BrushData.json", "{}"}});
  std::string output;
  // A run that ends with the start stopped on a failure is no success.
  const int status = app_test::RunHeadless(base / "xdg", "DRAWGAME_PACKAGE_DIR=\"" + install.string() + "\"", 90,
                                           testing_support::ScreenshotPath("drawgame_content_refused.png"), output);
  // The exit code means something only after a normal exit, so a run killed by a signal must not
  // count as the expected 1.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << output;
  EXPECT_NE(output.find("start-up stopped: the tables cannot be played: BrushData: no pen is left to play"), std::string::npos)
      << output;
}

}  // namespace
