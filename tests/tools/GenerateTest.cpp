/*
 * Runs the whole generator, and then the package builder, over a small content folder that each
 * test can damage. Reset writes a valid folder, an edit breaks one thing in it, and the test
 * compares the error text or the files left on disk with what it expects. Content, generated
 * output, package and log sit side by side under the test's own directory. Reset renews only the
 * content, so output of an earlier run stays until a test removes it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/common/TempDir.h"
#include "tools/gen/Desc.h"
#include "tools/gen/Generator.h"

namespace content_tools {
namespace {
namespace fs = std::filesystem;

// A small content folder of its own: two line levels, one colour-fill picture, the shipped items
// and palette. Each case breaks one thing in it.
class Generation : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void Reset() {
    // Clears what the last case added, such as levels/c.json, and makes room for the copies below:
    // fs::copy without an overwrite option reports an error when a target file already exists.
    fs::remove_all(content());
    fs::create_directories(content() / "levels");
    fs::create_directories(content() / "fill");
    fs::copy(fs::path(DRAWGAME_CONTENT_DIR) / "style", content() / "style", fs::copy_options::recursive);
    fs::copy(fs::path(DRAWGAME_CONTENT_DIR) / "items", content() / "items", fs::copy_options::recursive);
    Write("levels/a.json", Level(1, "Box"));
    Write("levels/b.json", Level(2, "盒子"));
    // Every level that is not a draft has to appear in the orders, so a test that adds a level
    // must list it here or mark it as a draft.
    Write("levels/order.json", R"({"A": [1, 2], "B": [2, 1]})");
    Write("fill/p.json", R"({"id": 101, "name": "Sun", "unlock": "Free", "steps": [{"circle": [256, 256, 100], "color": "yellow"}]})");
    Write("fill/order.json", "[101]");
  }
  static std::string Level(int id, const std::string& name, const std::string& extra = "") {
    // The extra text is spliced in right after the name and so must begin with its own comma, as
    // in , "draft": true. Nothing is escaped, so the name must already be valid inside a JSON
    // string.
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + "\"" + extra +
           R"(, "strokes": [{"rect": [100, 100, 200, 200]}], "regions": [{"stroke": 0, "colors": ["red", "blue", "green"]}]})";
  }
  void Write(const std::string& file, const std::string& text) { std::ofstream(content() / file) << text; }
  std::string Read(const std::string& file) {
    std::stringstream ss;
    ss << std::ifstream(content() / file).rdbuf();
    return ss.str();
  }
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Read(file);
    std::size_t at = text.find(from);
    // Guards against an edit that changes nothing, for example after the shipped pens were
    // reworded. The assertion leaves only this function; the test is marked failed but its caller
    // goes on. Only the first match is replaced.
    ASSERT_NE(at, std::string::npos) << from;
    Write(file, text.replace(at, from.size(), to));
  }
  fs::path content() const { return dir_ / "content"; }
  fs::path out() const { return dir_ / "gen"; }
  GenerateResult Run() { return Generate(content().string(), out().string()); }
  int Pack(const std::string& args) {
    // Paths are quoted because they may contain spaces. The redirection of errors comes after that
    // of the output, so both end up in pack.log, which each run overwrites.
    std::string command = std::string("\"") + DRAWGAME_CONTENTBUILDER + "\" " + args + " --out \"" +
                          (dir_ / "package").string() + "\" > \"" + (dir_ / "pack.log").string() + "\" 2>&1";
    return std::system(command.c_str());
  }
  const fs::path& dir_ = testing_support::TestDir();
};

TEST_F(Generation, RefusesEachMistakeNamingFileMemberAndTheFix) {
  struct Case {
    const char* why;
    std::function<void()> edit;
    std::string says;  // file (relative to the content folder), member and fix
  };
  // The edits run later, inside the loop, but the expected texts are built here, with the full
  // path of any second file that a message names.
  const std::vector<Case> cases = {
      {"id used by two files", [&] { Write("levels/c.json", Level(1, "Again")); },
       "levels/c.json: id: id 1 is already used by " + (content() / "levels/a.json").string()},
      {"level left out of the orders", [&] { Write("levels/c.json", Level(3, "New")); },
       "levels/order.json: A: the line level with id 3 (" + (content() / "levels/c.json").string() +
           ") is missing; list it, or mark it \"draft\": true"},
      {"draft listed in an order",
       [&] {
         Write("levels/c.json", Level(3, "New", R"(, "draft": true)"));
         Write("levels/order.json", R"({"A": [1, 2, 3], "B": [2, 1]})");
       },
       "levels/order.json: A[2]: the line level with id 3"},
      {"character the fonts cannot draw", [&] { Write("levels/b.json", Level(2, "Box \xF0\x9F\x8E\xA8")); },
       "levels/b.json: name: \"Box \xF0\x9F\x8E\xA8\" has characters the game's fonts cannot draw (U+1F3A8)"},
      {"undocumented pen style", [&] { Replace("items/pens.json", R"("style": "pencil")", R"("style": "quill")"); },
       "items/pens.json: pens[0].style: \"quill\" is no pen style; use pencil, crayon"},
      {"misspelt pen member", [&] { Replace("items/pens.json", R"("unlockLevel": 3)", R"("unlocklevel": 3)"); },
       "items/pens.json: pens[1].unlocklevel: unknown member; did you mean \"unlockLevel\"?"},
      {"pen id used twice", [&] { Replace("items/pens.json", R"("id": 2,)", R"("id": 1,)"); },
       "items/pens.json: pens[1].id: id 1 is already used by pens[0]"},
      {"picture unlocked by level without its level",
       [&] { Replace("fill/p.json", R"("unlock": "Free")", R"("unlock": "Level")"); },
       "fill/p.json: a picture with unlock \"Level\" needs \"unlockLevel\""},
      {"misspelt step member", [&] { Replace("fill/p.json", R"("color")", R"("colour")"); },
       "fill/p.json: steps[0].colour: unknown member; did you mean \"color\"?"},
  };
  // This good run comes first because the checks at the end of the loop need finished output that
  // a refused run could have damaged.
  GenerateResult good = Run();
  ASSERT_EQ(good.lineLevels, 2);
  for (const Case& c : cases) {
    Reset();
    c.edit();
    try {
      Run();
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const DescError& e) {
      std::string what = e.what(), want = c.says;
      // Turns a relative expectation into the full path the message uses: levels/c.json: id: ...
      // becomes the content folder followed by that text.
      if (!want.starts_with("/")) want = (content() / want).string();
      EXPECT_NE(what.find(want), std::string::npos) << c.why << "\n  want: " << want << "\n  got:  " << what;
    }
    // A refused run leaves the last good output whole.
    EXPECT_TRUE(fs::exists(out() / kCompleteMark)) << c.why;
    EXPECT_TRUE(fs::exists(out() / "Assets/Res/Config/CustomConfig/ImageData.json")) << c.why;
  }
}

TEST_F(Generation, ADraftIsCheckedButNotShippedAndTheLimitsWarn) {
  std::string strokes;
  // Thirteen concentric circles with radii from 40 to 160, one more than the limit of 12. All stay
  // on the artboard, the largest reaching from 96 to 416, so the count is the only thing to warn
  // about.
  for (int i = 0; i < 13; ++i) strokes += std::string(i ? ", " : "") + "{\"circle\": [256, 256, " + std::to_string(40 + 10 * i) + "]}";
  Write("levels/c.json", R"({"id": 3, "name": "Rings", "draft": true, "strokes": [)" + strokes +
                             R"(], "regions": [{"stroke": 12, "colors": ["red", "blue", "green"]}]})");
  GenerateResult r = Run();
  EXPECT_EQ(r.lineLevels, 2);
  EXPECT_EQ(r.drafts, 1);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("c.json: strokes: 13 strokes, more than the 12"), std::string::npos) << r.warnings[0];
  std::stringstream images;
  images << std::ifstream(out() / "Assets/Res/Config/CustomConfig/ImageData.json").rdbuf();
  // The draft must be missing from the shipped table and the shipped art, while its own art is
  // found under drafts.
  EXPECT_EQ(images.str().find("Rings"), std::string::npos);
  EXPECT_FALSE(fs::exists(out() / "Assets/Res/LoadArt/Game/Level/3"));
  EXPECT_TRUE(fs::exists(out() / "drafts/Assets/Res/LoadArt/Game/Level/3"));
  EXPECT_FALSE(fs::exists(out().string() + ".partial"));
  // A folder named with a trailing separator is the same folder.
  Generate(content().string(), out().string() + "/");
  EXPECT_TRUE(fs::exists(out() / kCompleteMark));
  EXPECT_FALSE(fs::exists(out() / ".partial"));
}

// The builder packs a generated folder only when the generation finished and the game's table
// checks pass over all it would pack; either refusal leaves no package.
TEST_F(Generation, ThePackageBuilderRefusesAHalfWrittenOrBrokenGeneration) {
  Run();
  const std::string both = "--content \"" + std::string(DRAWGAME_CONTENT_DIR) + "\" --generated \"" + out().string() + "\"";
  auto log = [&] {
    std::stringstream ss;
    ss << std::ifstream(dir_ / "pack.log").rdbuf();
    return ss.str();
  };
  struct Case {
    const char* why;
    std::function<void()> edit;
    std::string says;
  };
  // Each edit damages only the generated folder, from its completion mark to a single image, so
  // the content needs no Reset between cases.
  const std::vector<Case> cases = {
      {"no completion mark", [&] { fs::remove(out() / kCompleteMark); }, "has no contentgen.complete"},
      {"tables gone", [&] { fs::remove_all(out() / "Assets/Res/Config"); },
       "Assets/Res/Config/CustomConfig/ImageData.json: missing from every folder packed"},
      {"art gone", [&] { fs::remove(out() / "Assets/Res/LoadArt/Game/Level/1/full.png"); },
       "Level/1/full.prefab: node full SpriteRenderer.fields.sprite: names Assets/Res/LoadArt/Game/Level/1/full.png, which "
       "is not in the package"},
  };
  for (const Case& c : cases) {
    // Regenerates from nothing so that the damage of the previous case cannot carry over.
    fs::remove_all(out());
    Run();
    c.edit();
    // Without this, a version file from an earlier pack could be taken for one written by the
    // refused run.
    fs::remove_all(dir_ / "package");
    EXPECT_NE(Pack(both), 0) << c.why;
    EXPECT_NE(log().find(c.says), std::string::npos) << c.why << ": " << log();
    EXPECT_FALSE(fs::exists(dir_ / "package/DefaultPackage.version")) << c.why;
  }
  // The same command must succeed on an undamaged generation, which shows that the refusals above
  // came from the edits and not from the arguments.
  fs::remove_all(out());
  Run();
  EXPECT_EQ(Pack(both), 0) << log();
  EXPECT_TRUE(fs::exists(dir_ / "package/DefaultPackage.version"));
}

}  // namespace
}  // namespace content_tools
