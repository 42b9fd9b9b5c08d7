/*
 * Checks how a level description in JSON becomes a level record with its art, and how a bad one is
 * refused. The fixture gives each test a scratch folder and the shipped palette; a test writes its
 * description there, runs the builder on it and looks at the returned record or at the message of
 * the thrown error. One further test covers reading numbers from JSON and needs no folder. The
 * camera test works in world units, at 100 artboard pixels to a unit, and recomputes the visible
 * band from the record alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tools/gen/LineLevel.h"

namespace content_tools {
namespace {
namespace fs = std::filesystem;

class Descriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders. Process ids come round again, so anything left under the same name is removed
    // before the folder is made.
    dir_ = fs::temp_directory_path() / ("dg_desc_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    palette_ = LoadPalette(std::string(DRAWGAME_CONTENT_DIR) + "/style/palette.json");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Each call overwrites the same level.json, so a test has one description at a time. The stream
  // is a temporary that closes at the end of its statement, so the text is on disk before the path
  // is returned.
  std::string Write(const std::string& text) {
    std::string file = (dir_ / "level.json").string();
    std::ofstream(file) << text;
    return file;
  }
  fs::path dir_;
  Palette palette_;
};

// One rectangle serves twice: as the stroke to trace and, through index 0, as the outline of the
// region. A rect stroke is closed, which a region taken from a stroke needs.
constexpr const char* kGood = R"({"id": 7, "name": "Box",
  "strokes": [{"rect": [100, 100, 200, 200]}],
  "regions": [{"stroke": 0, "colors": ["red", "blue", "green"]}]})";

TEST_F(Descriptions, RefusesWhatCannotBecomeAValidLevelNamingFileAndMember) {
  struct Case {
    const char* why;
    std::string text;
    std::string member;
    std::string says = "";  // a part of the message that tells the author the fix
  };
  // Several stroke cases also have an empty region list, which the "no region" case shows to be a
  // mistake of its own. They still expect the stroke's member in the message, so the stroke has to
  // be reported even when the regions are wrong too. Members are counted from 0: in the case with
  // the point at x = 600, beyond the 512 pixel artboard, points[1] is the second point.
  const std::vector<Case> cases = {
      {"stroke of one point", R"({"id": 7, "name": "X", "strokes": [{"points": [[10, 10]]}], "regions": []})",
       "strokes[0].points"},
      {"stroke of one repeated point",
       R"({"id": 7, "name": "X", "strokes": [{"points": [[10, 10], [10, 10]]}], "regions": []})", "strokes[0]"},
      {"region without a coverage sample",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"circle": [110, 110, 4], "colors": ["red", "blue", "green"]}]})",
       "regions[0]"},
      {"region hidden by a later one",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"rect": [150, 150, 50, 50], "colors": ["red", "blue", "green"]},
                      {"stroke": 0, "colors": ["red", "blue", "green"]}]})",
       "regions[0]"},
      {"start point outside the range",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "start": [20, 20], "colors": ["red", "blue", "green"]}]})",
       "regions[0].start"},
      {"palette of two colours",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "colors": ["red", "blue"]}]})",
       "regions[0].colors"},
      {"colour not in the palette",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "colors": ["red", "mauve", "blue"]}]})",
       "regions[0].colors[1]"},
      {"wrong colour equal to the right one",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "colors": ["red", "blue", "red"]}]})",
       "regions[0].colors[2]"},
      {"no region", R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}], "regions": []})", "regions"},
      {"region of an unknown stroke",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 3, "colors": ["red", "blue", "green"]}]})",
       "regions[0].stroke"},
      {"point off the artboard", R"({"id": 7, "name": "X", "strokes": [{"points": [[10, 10], [600, 10]]}], "regions": []})",
       "strokes[0].points[1]", "[600, 10]"},
      {"misspelt stroke member",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200], "treshold": 0.5}], "regions": []})",
       "strokes[0].treshold", "did you mean \"threshold\""},
      {"misspelt level member",
       R"({"id": 7, "name": "X", "desc": "Y", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "colors": ["red", "blue", "green"]}]})",
       "desc", "did you mean \"dec\""},
      {"region on an open stroke",
       R"({"id": 7, "name": "X", "strokes": [{"points": [[100, 100], [300, 100], [300, 300]]}],
          "regions": [{"stroke": 0, "colors": ["red", "blue", "green"]}]})",
       "regions[0].stroke", "is open"},
      {"region wholly covered by a later one",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"rect": [150, 150, 100, 100], "colors": ["red", "blue", "green"]},
                      {"stroke": 0, "colors": ["red", "blue", "green"]}]})",
       "regions[0]", "wholly covered by later regions (1)"},
      {"colour of the ui group",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "colors": ["gold", "blue", "green"]}]})",
       "regions[0].colors[0]", "only \"colors\" count"},
      {"misspelt colour",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "colors": ["red", "bleu", "green"]}]})",
       "regions[0].colors[1]", "did you mean \"blue\"? Use one of black, blue"},
      {"unknown fill pattern",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200]}],
          "regions": [{"stroke": 0, "pattern": "stripe", "colors": ["red", "blue", "green"]}]})",
       "regions[0].pattern", "did you mean \"stripes\""},
      {"threshold out of range",
       R"({"id": 7, "name": "X", "strokes": [{"rect": [100, 100, 200, 200], "threshold": 1.5}], "regions": []})",
       "strokes[0].threshold"},
  };
  for (const Case& c : cases) {
    std::string file = Write(c.text);
    Output out((dir_ / "out").string());
    try {
      // Has to throw; reaching the next line means the bad description was accepted. Only
      // DescError is caught, so an exception of another type also fails the test. The failure does
      // not stop the loop, and the remaining cases still run.
      BuildLineLevel(file, palette_, out);
      ADD_FAILURE() << c.why << ": accepted";
    } catch (const DescError& e) {
      std::string what = e.what();
      // The colon after the member pins the exact level of the path: a message about
      // regions[0].colors does not satisfy a case that expects regions[0]. The file is the full
      // path that Write returned.
      EXPECT_NE(what.find(file + ": " + c.member + ":"), std::string::npos) << c.why << ": " << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << c.why << ": " << what;
    }
  }
}

// Whole numbers and fractions are both numbers, in a description and in what the generator
// writes: a vertical stroke at x = 0 and a path whose length comes out whole.
TEST(Numbers, AreReadWhicheverFormTheTextGivesThem) {
  // The forms differ on purpose: a whole number, a fraction, an exponent, a negative zero and 2^64
  // - 1, which is too large for a signed 64-bit integer. A double cannot hold that last one
  // exactly, but stod rounds it the same way, so the comparison still holds.
  for (const char* text : {"3", "3.0", "3e0", "-0", "18446744073709551615"}) {
    std::optional<double> n = NumberOf(fw::JsonReader(text).ReadValue());
    ASSERT_TRUE(n.has_value()) << text;
    EXPECT_DOUBLE_EQ(*n, std::stod(text)) << text;
  }
  // A number in quotes is a string and must give no value instead of being converted.
  EXPECT_FALSE(NumberOf(fw::JsonReader("\"3\"").ReadValue()).has_value());
  // Round trip: 3.0 is written as text and parsed again. Whether the text says 3 or 3.0, NumberOf
  // has to give the same number.
  fw::JsonValue written = fw::JsonReader(JsonText(fw::JsonValue::Object{{"p", Vec(0, 1)}, {"d", 3.0}})).ReadValue();
  EXPECT_EQ(NumberOf(*written.Find("d")), 3.0);
}

TEST_F(Descriptions, AGoodLevelMakesItsRecordWithPathsOfItsOwnFolder) {
  Output out((dir_ / "out").string());
  LevelOutput lo = BuildLineLevel(Write(kGood), palette_, out);
  EXPECT_EQ(lo.id, 7);
  EXPECT_EQ(lo.strokes, 1);
  EXPECT_EQ(lo.regions, 1);
  EXPECT_EQ(lo.icon.width(), 256);
  const fw::JsonValue* colors = lo.record.Find("PaintColors");
  // Stops the test here if the member is absent, because the next line dereferences the pointer.
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(std::get<fw::JsonValue::Array>(colors->Get()).size(), 3u);
  for (const std::string& key : out.keys()) {
    EXPECT_TRUE(fs::exists(dir_ / "out" / key)) << key;
    // The slash after the 7 matters: without it the folder of a level 70 would pass as well. The
    // icon is the one file allowed outside the level's own folder.
    EXPECT_TRUE(key.starts_with("Assets/Res/LoadArt/Game/Level/7/") || key == "Assets/Res/LoadArt/UI/icon/7.png") << key;
  }
}

// A stroke the camera moves to lies whole, and centred, in the part of the screen the header band
// leaves free (the top 15 % holds the title, the picture's name and the top buttons).
TEST_F(Descriptions, TheStrokeCameraFramesTheStrokeBelowTheHeaderBand) {
  Output out((dir_ / "out").string());
  // A tall stroke: 430 of the 512 artboard pixels.
  LevelOutput lo = BuildLineLevel(Write(R"({"id": 8, "name": "Pole",
    "strokes": [{"rect": [206, 40, 100, 430]}],
    "regions": [{"stroke": 0, "colors": ["red", "blue", "green"]}]})"),
                                  palette_, out);
  // Takes only a value held as a double; std::get throws for any other alternative, which fails
  // the test.
  auto number = [](const fw::JsonValue& v) { return std::get<double>(v.Get()); };
  const auto& positions = std::get<fw::JsonValue::Array>(lo.record.Find("DrawLineCameraPoss")->Get());
  const auto& sizes = std::get<fw::JsonValue::Array>(lo.record.Find("DrawLineCameraSizes")->Get());
  ASSERT_EQ(positions.size(), 1u);
  // The position is an object whose first member holds the coordinates as an array, so the height
  // is element 1 of that array.
  const auto& vec = std::get<fw::JsonValue::Array>(std::get<fw::JsonValue::Object>(positions[0].Get()).front().second.Get());
  const double offsetY = number(vec[1]), size = number(sizes[0]);
  // Relative to the stroke's centre, which is where its unit sits: the free band runs from the
  // screen's bottom edge to the header's lower edge.
  const double half = 430.0 / 100.0 / 2.0;
  // Size is half the visible height, so the screen runs from offsetY - size to offsetY + size and
  // the header takes 15 % of 2 * size. The free band is then 1.7 * size high. The stroke is 4.3
  // units high, so size must be at least about 2.53, and centring the band on the stroke needs
  // offsetY = 0.15 * size, about 0.38 at that size.
  const double bottom = offsetY - size, headerEdge = offsetY + size - 2.0 * size * 0.15;
  EXPECT_LE(bottom, -half) << "the stroke's foot is cut off; camera offset " << offsetY << ", size " << size;
  EXPECT_GE(headerEdge, half) << "the stroke's head slides under the header; camera offset " << offsetY << ", size " << size;
  // Centred in the free band: as much room above it as below, so the picture around it does
  // not slide up under the header more than it must.
  EXPECT_NEAR(headerEdge - half, -half - bottom, 0.05) << "camera offset " << offsetY << ", size " << size;
}

}  // namespace
}  // namespace content_tools
