/*
 * Feeds broken game tables to the validators and checks that each fault gives a message naming
 * table, record and member. Small builders write records as text, so a case states only the
 * members it changes. The fixture-based tests load such tables through the whole configuration
 * system, where a bad record is dropped and the rest are kept, while a missing level order fails
 * the load. The plain test calls the validators on text alone, first table by table and then
 * across tables, starting from a set that has no problems.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "game/data/TableValidation.h"
#include "tests/game/data/GameDataFixture.h"

namespace {

using game_test::GameDataTest;
using Members = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// Asset paths have to lie under Assets/Res/ to be accepted; picture 18 below breaks this on
// purpose.
constexpr const char* kStub = "Assets/Res/DataStub/";

// Writes one keyed table entry. A change whose name is among the defaults replaces that value in
// place, and other changes are appended at the end. Values are raw JSON, so a string has to bring
// its own quotes. For example, id 2 with a default A of 1 and a change A to 5 gives the entry "2":
// {"ID": 2, "A": 5}.
std::string Record(int id, const std::vector<std::pair<std::string, std::string>>& defaults, const Members& changes) {
  std::string text = "\"" + std::to_string(id) + "\": {\"ID\": " + std::to_string(id);
  for (const auto& [name, value] : defaults) {
    auto it = changes.find(name);
    text += ", \"" + name + "\": " + (it == changes.end() ? value : it->second);
  }
  // ID is written above and is not a default, so changing it adds a second ID member after the
  // first. The key stays 2 while the later ID says 1, which is how the cases on differing ids are
  // made.
  for (const auto& [name, value] : changes) {
    bool listed = false;
    for (const auto& d : defaults) listed = listed || d.first == name;
    if (!listed) text += ", \"" + name + "\": " + value;
  }
  return text + "}";
}

// Adds quotes only and escapes nothing, so the text must not contain quotes or backslashes.
std::string Q(const std::string& s) { return "\"" + s + "\""; }
std::string Stub(const std::string& name) { return Q(kStub + name); }

// A picture of two strokes and one region, with `changes` replacing members' JSON.
std::string Picture(int id, const Members& changes = {}) {
  // One swatch is used three times below, because PaintColors needs three entries for each paint
  // region.
  const std::string swatch = "{\"FillImagePath\": " + Stub("SwatchRed.png") +
                             ", \"FillColor\": {\"r\": 1, \"g\": 2, \"b\": 3, \"a\": 255}, \"PenColor\": {\"r\": 1, \"g\": 2, \"b\": 3, \"a\": 255}}";
  // The stroke lists have two entries each and the region lists one, apart from the three colours.
  // Changing the length of one list alone breaks the match with DotLinePaths or PaintPaths, so a
  // valid picture with another count needs all the related lists changed together. Positions are
  // written as bare pairs such as {1, 1}, which the game's tables accept although strict JSON does
  // not.
  return Record(id,
                {{"Name", "\"P\""},
                 {"DotLinePaths", "[" + Stub("Dot.png") + ", " + Stub("Dot.png") + "]"},
                 {"LinePaths", "[" + Stub("Line.png") + ", " + Stub("Line.png") + "]"},
                 {"FadeLinePaths", "[" + Stub("Fade.png") + ", " + Stub("Fade.png") + "]"},
                 {"PathConfigs", "[" + Stub("LinePath/Across.json") + ", " + Stub("LinePath/Down.json") + "]"},
                 {"LineFinishProgress", "[0.1, 0.1]"},
                 {"LineTipsScale", "[{1, 1}, {1, 1}]"},
                 {"FullLinePath", Stub("FullLine.prefab")},
                 {"DrawLineCameraPoss", "[{0, 0, -10}, {0, 0, -10}]"},
                 {"DrawLineCameraSizes", "[4, 4]"},
                 {"PaintPaths", "[" + Stub("Region.png") + "]"},
                 {"PaintColors", "[" + swatch + ", " + swatch + ", " + swatch + "]"},
                 {"PaintStartPos", "[{0, 0}]"},
                 {"PaintRanges", "[" + Stub("Range.prefab") + "]"},
                 {"PaintFinishProgress", "[0.8]"}},
                changes);
}

// A count of 0 gives the empty list [], and the item 5 with a count of 2 gives [5, 5].
std::string Repeat(const std::string& item, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + item;
  return s + "]";
}

// A colour-fill picture of `steps` steps.
std::string Fill(int id, int steps, const Members& changes = {}) {
  // Each per-step list gets its length from steps, so a record is consistent for any count.
  // PaintStepColorPath always has one entry, which leaves 0 as the only valid ImageIndex.
  return Record(id,
                {{"SvgPath", Stub("Svg.prefab")},
                 {"PaintStepColorPath", "[" + Stub("StepColor.png") + "]"},
                 {"CameraPos", Repeat("{0, 0, -10}", steps)},
                 {"CameraSize", Repeat("5", steps)},
                 {"UnlockType", "0"},
                 {"IconPath", Stub("Icon.png")},
                 {"StepImgSettings", Repeat("{\"ImageIndex\": 0, \"ColorVal\": 1, \"WhichValue\": \"g\"}", steps)},
                 {"PaintColors", Repeat("{\"r\": 9, \"g\": 9, \"b\": 9, \"a\": 255}", steps)},
                 {"PaintStartPos", Repeat("{0, 0}", steps)},
                 {"PaintRanges", Repeat(Stub("Range.prefab"), steps)},
                 {"PaintFinishProgress", Repeat("0.9", steps)}},
                changes);
}

class TableValidationTest : public GameDataTest {
 protected:
  // The fixture calls this after copying its own tables, so the files written here replace those
  // of the same name.
  void TestContent(const fs::path& res) override {
    // Each of these three stroke paths breaks one rule: a single point, two equal points and so no
    // length, and a TotalDistance of 0.
    res_test::WriteFile(res / "DataStub" / "LinePath" / "OnePoint.json", R"({"Path": [{1, 1}], "TotalDistance": 1})");
    res_test::WriteFile(res / "DataStub" / "LinePath" / "Still.json", R"({"Path": [{1, 1}, {1, 1}], "TotalDistance": 1})");
    res_test::WriteFile(res / "DataStub" / "LinePath" / "NoDistance.json", R"({"Path": [{0, 0}, {1, 1}], "TotalDistance": 0})");
    // The list is left open after a valid first path. Pictures 14 to 16 append their bad path and
    // the closing bracket, which puts the fault at index 1, as in PathConfigs[1].
    const std::string paths = "[" + Stub("LinePath/Across.json") + ", ";
    // Pictures 1 and 2 are valid and stand at either end of ten broken ones, so a refused record
    // must not stop the reading of later ones. Picture 12 has two regions in all its region lists
    // except PaintColors, which keeps three swatches where 2 x 3 = 6 are needed. Picture 13
    // empties all of them, so the lengths agree and only the rule of at least one region is
    // broken.
    res_test::WriteFile(res / "Config" / "CustomConfig" / "ImageData.json",
                        "{" + Picture(1) + ",\n" + Picture(11, {{"LinePaths", "[" + Stub("Line.png") + "]"}}) + ",\n" +
                            Picture(12, {{"PaintPaths", "[" + Stub("Region.png") + ", " + Stub("Region.png") + "]"},
                                         {"PaintStartPos", "[{0, 0}, {0, 0}]"},
                                         {"PaintRanges", "[" + Stub("Range.prefab") + ", " + Stub("Range.prefab") + "]"},
                                         {"PaintFinishProgress", "[0.8, 0.8]"}}) +
                            ",\n" +
                            Picture(13, {{"PaintPaths", "[]"}, {"PaintColors", "[]"}, {"PaintStartPos", "[]"},
                                         {"PaintRanges", "[]"}, {"PaintFinishProgress", "[]"}}) +
                            ",\n" + Picture(14, {{"PathConfigs", paths + Stub("LinePath/OnePoint.json") + "]"}}) + ",\n" +
                            Picture(15, {{"PathConfigs", paths + Stub("LinePath/Still.json") + "]"}}) + ",\n" +
                            Picture(16, {{"PathConfigs", paths + Stub("LinePath/NoDistance.json") + "]"}}) + ",\n" +
                            Picture(17, {{"LineFinishProgress", "[0.1, 1.5]"}}) + ",\n" +
                            Picture(18, {{"FullLinePath", "\"Art/FullLine.prefab\""}}) + ",\n" +
                            Picture(19, {{"PaintRanges", "[" + Stub("Nope.prefab") + "]"}}) + ",\n" +
                            Picture(20, {{"PaintColors", "\"red\""}}) + ",\n" + Picture(2) + "}");
    // Both groups list only the pictures that survive, so the level orders add no errors of their
    // own.
    res_test::WriteFile(res / "Config" / "CustomConfig" / "ImageLevelData.json", R"({"A": [1, 2], "B": [2, 1]})");
    // Picture 31 is one step over the limit of 255, 32 has two camera sizes for three steps, 33 is
    // a collection picture without levels, and 34 points at index 1 of a list with one entry.
    res_test::WriteFile(res / "Config" / "CustomConfig" / "FillColorData.json",
                        "{" + Fill(1, 2) + ",\n" + Fill(31, 256) + ",\n" + Fill(32, 3, {{"CameraSize", "[5, 5]"}}) + ",\n" +
                            Fill(33, 1, {{"UnlockType", "2"}, {"UnlockRoyal", "[]"}, {"RoyalIconPath", Stub("Icon.png")}}) +
                            ",\n" + Fill(34, 1, {{"StepImgSettings", "[{\"ImageIndex\": 1, \"ColorVal\": 1, \"WhichValue\": \"r\"}]"}}) +
                            "}");
    res_test::WriteFile(res / "Config" / "CustomConfig" / "FillColorLevelData.json", "[1]");
    // The ids 1, 2 and 4 make three records, so 4 falls outside 1 to 3 and is refused while the
    // others stay. The names below do the same with 1 and 3.
    res_test::WriteFile(res / "Config" / "HeadConfig.json",
                        R"({"1": {"ID": 1, "IconPath": "Assets/Res/DataStub/Head.png"}, "2": {"ID": 2, "IconPath": "Assets/Res/DataStub/Head.png"},)"
                        R"( "4": {"ID": 4, "IconPath": "Assets/Res/DataStub/Head.png"}})");
    res_test::WriteFile(res / "Config" / "HeadNameConfig.json", R"({"1": {"ID": 1}, "3": {"ID": 3}})");
  }
};

TEST_F(TableValidationTest, EachBadRecordIsLoggedAndLeftOutWhileTheLoadCompletesWithTheGoodOnes) {
  StartGame();
  ASSERT_TRUE(WaitForTables());
  // Being done does not mean success, so the stored exception is checked too: bad records alone
  // must not fail the load.
  ASSERT_FALSE(fw::ConfigComponent::Instance()->LoadProgress()->Exception())
      << fw::ErrorMessage(fw::ConfigComponent::Instance()->LoadProgress()->Exception());

  std::vector<int> images;
  for (const auto& [id, record] : game::ImageDataFactory::Instance()->GetAll()) images.push_back(id);
  EXPECT_EQ(images, (std::vector<int>{1, 2}));
  std::vector<int> fills;
  for (const auto& [id, record] : game::FillColorDataFactory::Instance()->GetAll()) fills.push_back(id);
  EXPECT_EQ(fills, (std::vector<int>{1}));
  EXPECT_EQ(game::HeadConfigFactory::Instance()->GetAll().size(), 2u);
  EXPECT_EQ(game::HeadNameConfigFactory::Instance()->GetAll().size(), 1u);

  // These are parts of messages, matched anywhere in a logged line; the entry for picture 20 stops
  // at the member name and leaves the reader's own wording open. Order matters in one place:
  // expected[12], the message for picture 33, is used again further down, so an entry added before
  // it shifts that index.
  const std::vector<std::string> expected = {
      "ImageData id 11 LinePaths: 1 entries, but 2 are needed (one per stroke, 2 in DotLinePaths)",
      "ImageData id 12 PaintColors: 3 entries, but 6 are needed (three per region, 2 in PaintPaths)",
      "ImageData id 13 PaintPaths: no paint region; at least one is needed",
      "ImageData id 14 PathConfigs[1]: \"Assets/Res/DataStub/LinePath/OnePoint.json\": the path has 1 point(s); at least two are needed",
      "ImageData id 15 PathConfigs[1]: \"Assets/Res/DataStub/LinePath/Still.json\": the path has no length",
      "ImageData id 16 PathConfigs[1]: \"Assets/Res/DataStub/LinePath/NoDistance.json\": TotalDistance 0 is not above 0",
      "ImageData id 17 LineFinishProgress[1]: 1.5 is outside 0 to 1",
      "ImageData id 18 FullLinePath: \"Art/FullLine.prefab\" is not inside \"Assets/Res/\"",
      "ImageData id 19 PaintRanges[0]: \"Assets/Res/DataStub/Nope.prefab\" is not in the package",
      "ImageData id 20 PaintColors:",
      "FillColorData id 31 StepImgSettings: 256 fill steps; at most 255 are allowed",
      "FillColorData id 32 CameraSize: 2 entries, but 3 are needed (one per step, 3 in StepImgSettings)",
      "FillColorData id 33 UnlockRoyal: a collection picture needs the levels at which its cards are earned",
      "FillColorData id 34 StepImgSettings[0].ImageIndex: 1 is not an index of PaintStepColorPath (1 entries)",
      "HeadConfig id 4 ID: ids must run from 1 to the record count (3) without a gap",
      "HeadNameConfig id 3 ID: ids must run from 1 to the record count (2) without a gap",
  };
  const auto errors = log.Of(fw::LogLevel::Error);
  for (const auto& message : expected) {
    bool found = false;
    for (const auto& e : errors) found = found || e.find(message) != std::string::npos;
    EXPECT_TRUE(found) << "missing: " << message << "\nlogged: " << ::testing::PrintToString(errors);
  }
  // One message per broken rule: the good records add none.
  std::size_t checks = 0;
  // Messages about a record contain " id ", which separates them from other logged errors. The sum
  // is 10 for pictures, 4 for colour fills, 1 for heads and 1 for head names, 16 in all.
  for (const auto& e : errors) checks += e.find(" id ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(checks, expected.size());
  EXPECT_EQ(game::ImageDataFactory::Instance()->Messages().size(), 10u);

  // The generator's entry point gives the same messages on the text alone.
  const auto messages = game::ValidateConfigTable("Assets/Res/Config/CustomConfig/FillColorData.json",
                                                  "{" + Fill(1, 2) + "," + Fill(33, 1, {{"UnlockType", "\"Royal\""}, {"RoyalIconPath", Stub("Icon.png")}}) + "}", {});
  // This record names its unlock type as Royal and leaves UnlockRoyal out, where the table above
  // used 2 and an empty list. Both forms must lead to the same message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], expected[12]);
  // A path that belongs to no known table is reported even though its text is an empty object. The
  // next line does the same for a pen table whose top level is a list.
  EXPECT_EQ(game::ValidateConfigTable("Assets/Res/Config/Other.json", "{}", {}).size(), 1u);
  EXPECT_EQ(game::ValidateBrushDataTable("[1]", {}).size(), 1u);
}

class MissingGroupTest : public GameDataTest {
 protected:
  void TestContent(const fs::path& res) override {
    // Group B is left out entirely. Unlike a bad record, this cannot be dropped, so the load as a
    // whole has to fail.
    res_test::WriteFile(res / "Config" / "CustomConfig" / "ImageLevelData.json", R"({"A": [101, 102]})");
  }
};

TEST_F(MissingGroupTest, AMissingLevelOrderFailsTheLoadNamingTheGroupInsteadOfLeavingItPending) {
  StartGame();
  // The wait also ends when the load fails, so true here only shows that it did not hang; the
  // error is read from the progress afterwards.
  ASSERT_TRUE(WaitForTables());
  auto error = fw::ConfigComponent::Instance()->LoadProgress()->Exception();
  ASSERT_TRUE(error);
  EXPECT_NE(fw::ErrorMessage(error).find("the level order of group \"B\" is missing"), std::string::npos)
      << fw::ErrorMessage(error);
  // The steps waiting on the tables are skipped with a message, not left hanging or crashing.
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "UserManager: the configuration did not load"));
}

// Small tables that together make a playable game, as the generator sees them (no package: the
// asset checks are skipped).
std::map<std::string, std::string> PlayableTexts() {
  // One path serves for all the icons; the file need not exist because these checks run on text
  // alone.
  const std::string art = Stub("Art.png");
  return {
      {"Assets/Res/Config/CustomConfig/ImageData.json", "{" + Picture(1) + "," + Picture(2) + "}"},
      {"Assets/Res/Config/CustomConfig/ImageLevelData.json", R"({"A": [1, 2], "B": [2, 1]})"},
      {"Assets/Res/Config/CustomConfig/FillColorData.json", "{" + Fill(1, 2) + "}"},
      {"Assets/Res/Config/CustomConfig/FillColorLevelData.json", "[1]"},
      {"Assets/Res/Config/BrushData.json",
       "{" + Record(1, {{"UnlockType", "0"}, {"UnlockLevel", "0"}, {"IconPath", art}, {"ProgressPath", art}, {"GamePath", art}}, {}) + "}"},
      {"Assets/Res/Config/SkinData.json", "{" + Record(1, {{"UnlockType", "0"}, {"IconPath", art}, {"GamePath", art}}, {}) + "}"},
      {"Assets/Res/Config/HeadConfig.json", "{" + Record(1, {{"IconPath", art}}, {}) + "}"},
      {"Assets/Res/Config/HeadNameConfig.json", "{" + Record(1, {{"Name", "\"Ann\""}}, {}) + "}"},
  };
}

// Every message of the tables' own checks and of the checks across them.
std::vector<std::string> AllProblems(const std::map<std::string, std::string>& texts) {
  std::vector<std::string> out;
  // First pass: each table is checked by itself, in the order of the map's paths.
  for (const auto& [path, text] : texts) {
    for (auto& m : game::ValidateConfigTable(path, text, {})) out.push_back(m);
  }
  // Gives the cross-table check its texts by key. A table that is not in the map is answered with
  // nullopt, which keeps it apart from one whose text is empty.
  auto read = [&](std::string_view key) -> std::optional<std::string> {
    auto it = texts.find(std::string(key));
    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // Second pass: finds what no single table can show, such as a level order naming a picture that
  // was refused. One fault can therefore give a message in each pass.
  for (auto& m : game::ValidatePlayableTables(read, {})) out.push_back(m);
  return out;
}

TEST(TableChecks, EachBrokenTableIsRefusedWithAMessageNamingTableRecordAndMember) {
  // The unbroken set must give no message at all. Each case below replaces one table of this set,
  // so whatever is reported there comes from that replacement.
  ASSERT_EQ(AllProblems(PlayableTexts()), std::vector<std::string>{});
  const std::string images = "Assets/Res/Config/CustomConfig/ImageData.json";
  const std::string fills = "Assets/Res/Config/CustomConfig/FillColorData.json";
  const std::string art = Stub("Art.png");
  // The text replaces the whole table, and each listed message must turn up as part of some
  // reported one. Further messages are allowed, so a case need not list all the effects of its
  // fault.
  struct Case {
    std::string table, text;
    std::vector<std::string> messages;
  };
  // Several cases expect follow-on messages. A camera size of -1 refuses colour fill 1, the only
  // one in its table, so the order [1] then points at a picture that is gone. In the same way, a
  // DotLinePaths of 5 refuses the only picture, leaving none to play and the first entry of group
  // A without a target. In the list [3, 0, 3] two entries are reported: index 1 for being below 1
  // and index 2 for repeating 3.
  const std::vector<Case> cases = {
      // The key finds the record, the ID names its files: another picture's strokes would load.
      {images, "{" + Picture(1) + "," + Picture(2, {{"ID", "1"}}) + "}",
       {"ImageData id 2 ID: 1 differs from the record's key 2"}},
      // Checked as skin 1 (no in-game icon needed), used as skin 2.
      {"Assets/Res/Config/SkinData.json",
       "{" + Record(1, {{"UnlockType", "0"}, {"IconPath", art}, {"GamePath", art}}, {}) + "," +
           Record(2, {{"UnlockType", "0"}, {"IconPath", art}, {"GamePath", art}}, {{"ID", "1"}}) + "}",
       {"SkinData id 2 ID: 1 differs from the record's key 2"}},
      {images,
       "{" + Picture(1) + "," +
           Picture(2, {{"DotLinePaths", "[]"}, {"LinePaths", "[]"}, {"FadeLinePaths", "[]"}, {"PathConfigs", "[]"},
                       {"LineFinishProgress", "[]"}, {"LineTipsScale", "[]"}, {"DrawLineCameraPoss", "[]"},
                       {"DrawLineCameraSizes", "[]"}}) + "}",
       {"ImageData id 2 DotLinePaths: no stroke; at least one is needed"}},
      {images, "{" + Picture(1) + "," + Picture(2, {{"DrawLineCameraSizes", "[4, 0]"}}) + "}",
       {"ImageData id 2 DrawLineCameraSizes[1]: 0 is not above 0"}},
      {fills, "{" + Fill(1, 2, {{"CameraSize", "[5, -1]"}}) + "}",
       {"FillColorData id 1 CameraSize[1]: -1 is not above 0", "FillColorLevelData [0]: picture 1 is not in FillColorData"}},
      {fills, "{" + Fill(1, 1) + "," + Fill(2, 1, {{"UnlockType", "2"}, {"UnlockRoyal", "[3, 0, 3]"}, {"RoyalIconPath", art}}) + "}",
       {"FillColorData id 2 UnlockRoyal[1]: 0 is below 1", "FillColorData id 2 UnlockRoyal[2]: 3 is listed twice"}},
      {fills, "{" + Fill(1, 1) + "," + Fill(2, 1, {{"UnlockType", "1"}, {"UnlockLevel", "-5"}}) + "}",
       {"FillColorData id 2 UnlockLevel: -5 is below 0"}},
      {"Assets/Res/Config/BrushData.json",
       "{" + Record(1, {{"UnlockType", "0"}, {"UnlockLevel", "0"}, {"IconPath", art}, {"ProgressPath", art}, {"GamePath", art}}, {}) + "," +
           Record(2, {{"UnlockType", "1"}, {"UnlockLevel", "-1"}, {"IconPath", art}, {"ProgressPath", art}, {"GamePath", art}}, {}) + "}",
       {"BrushData id 2 UnlockLevel: -1 is below 0"}},
      // Tables that each read but leave nothing to play.
      {"Assets/Res/Config/CustomConfig/FillColorLevelData.json", "[]", {"FillColorLevelData: the colour-fill order is empty"}},
      {"Assets/Res/Config/CustomConfig/FillColorLevelData.json", "[1, 9]",
       {"FillColorLevelData [1]: picture 9 is not in FillColorData"}},
      {"Assets/Res/Config/CustomConfig/ImageLevelData.json", R"({"A": [1, 5], "B": [1]})",
       {"ImageLevelData group \"A\" [1]: picture 5 is not in ImageData"}},
      {"Assets/Res/Config/BrushData.json", "{}",
       {"BrushData: no pen is left to play (the table is empty or every record was refused)"}},
      {images, R"({"1": {"ID": 1, "DotLinePaths": 5}})",
       {"ImageData id 1 DotLinePaths:", "ImageData: no picture is left to play",
        "ImageLevelData group \"A\" [0]: picture 1 is not in ImageData"}},
      {"Assets/Res/Config/HeadNameConfig.json", R"({"2": {"ID": 2, "Name": "Bo"}})",
       {"HeadNameConfig id 2 ID: ids must run from 1 to the record count (1) without a gap",
        "HeadNameConfig: no head name is left to play"}},
  };
  for (const Case& c : cases) {
    // A fresh set for each case keeps one replaced table from carrying over into the next.
    auto texts = PlayableTexts();
    texts[c.table] = c.text;
    const auto got = AllProblems(texts);
    for (const auto& want : c.messages) {
      bool found = false;
      for (const auto& m : got) found = found || m.find(want) != std::string::npos;
      EXPECT_TRUE(found) << "table " << c.table << "\n  text " << c.text << "\n  wanted " << want << "\n  got "
                         << ::testing::PrintToString(got);
    }
    EXPECT_FALSE(got.empty()) << c.text;
  }
}

}  // namespace
