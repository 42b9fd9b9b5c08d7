/*
 * Plays the line levels of the generated orders A and B from start to finish, one test case per
 * level. The order tables give the number of cases before any test runs; the fixture then starts
 * the level in the case's group, traces its lines and paints its regions. A level passes with a
 * single finish event at full progress, a snapshot on disk and no unexpected errors.
 */
#include "tests/game/paint/LineLevelFixture.h"
#include "tests/game/paint/ShippedCounts.h"

namespace line_test {
namespace {

struct Case {
  std::string group;
  int level;
};

// Every shipped line level of both orders played through by the scripted player: the content
// stays playable.
class ShippedLevel : public LineLevelTest, public ::testing::WithParamInterface<Case> {
 protected:
  LevelSetup Setup() const override { return {GetParam().group, 360, 640, 1.0f / 30.0f}; }
};

TEST_P(ShippedLevel, ReachesItsFinishState) {
  // The case index comes from the generated table, while this count comes from the data the game
  // loaded. Comparing them first stops an index past the end before StartLevel uses it.
  const int count = static_cast<int>(game::ImageLevelDataFactory::Instance()->GetAll().size());
  ASSERT_LT(GetParam().level, count) << "the order has " << count << " levels";
  StartLevel(GetParam().level);
  ASSERT_TRUE(TraceAll()) << "picture " << game::ImageLevelDataFactory::Instance()->GetLevel(GetParam().level) << Errors();
  ASSERT_TRUE(PaintAll()) << "picture " << game::ImageLevelDataFactory::Instance()->GetLevel(GetParam().level) << " region "
                          << (Paint() ? Paint()->paintCount() - 1 : -1) << " coverage "
                          << scene->GetComponent<game::PainterProgressComponent>()->Progress() << " of "
                          << (Paint() ? Paint()->finishProgress() : -1.0f) << Errors();
  ASSERT_EQ(Seen().paintFinish.size(), 1u);
  EXPECT_FLOAT_EQ(Seen().paintFinish[0].ColorSuccessProgress, 1.0f);
  EXPECT_TRUE(fs::exists(Finished()->currentImageData()->SnapShotPath()));
  EXPECT_TRUE(NoUnexpectedErrors()) << Errors();
}

// One case per level of each order the build generated.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const char* group : {"A", "B"}) {
    for (int level = 0; level < paint_test::GeneratedOrderLength("ImageLevelData.json", group); ++level) {
      cases.push_back({group, level});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ShippedLevel, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           // Test names must be unique and may not hold a minus sign, so a
                           // negative level is spelled out; group B, level 12 becomes B_12.
                           return p.param.group + "_" + (p.param.level < 0 ? std::string("none") : std::to_string(p.param.level));
                         });

}  // namespace
}  // namespace line_test
