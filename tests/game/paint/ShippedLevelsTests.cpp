#include "framework/util/Json.h"
#include "tests/game/paint/LineLevelFixture.h"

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
  ASSERT_GE(GetParam().level, 0) << "no level order could be read from the generated content";
  ASSERT_LT(GetParam().level, static_cast<int>(game::ImageLevelDataFactory::Instance()->GetAll().size()));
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

// One case per level of each order the build generated; an order that cannot be read gives one
// case that fails naming the file.
std::vector<Case> AllCases() {
  const fs::path table = fs::path(DRAWGAME_GENERATED_CONTENT) / "Assets/Res/Config/CustomConfig/ImageLevelData.json";
  std::ifstream in(table);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Case> cases;
  try {
    const fw::JsonValue orders = fw::ParseJson(text);
    for (const char* group : {"A", "B"}) {
      const fw::JsonValue* order = orders.Find(group);
      const std::size_t n = order && order->IsArray() ? std::get<fw::JsonValue::Array>(order->Get()).size() : 0;
      for (std::size_t level = 0; level < n; ++level) cases.push_back({group, static_cast<int>(level)});
    }
  } catch (const std::exception&) {
  }
  if (cases.empty()) cases.push_back({"unreadable", -1});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ShippedLevel, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return p.param.group + "_" + (p.param.level < 0 ? std::string("none") : std::to_string(p.param.level));
                         });

}  // namespace
}  // namespace line_test
