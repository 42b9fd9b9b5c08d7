/*
 * Registers a recording handler for main scenes, publishes the same kind of event on a Launch
 * scene, the root scene and a Main scene, and checks that only the last reaches the handler, with
 * its fields unchanged.
 */
#include "game/data/GameEvents.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"

namespace {

// The event system is given the handler as a type, so the test has no instance to ask. Records go
// to this process-wide list, which has to be cleared before publishing.
std::vector<game::PaintFinishEvent>& Seen() {
  static std::vector<game::PaintFinishEvent> seen;
  return seen;
}

class RecordPaintFinish : public fw::AEvent<game::PaintFinishEvent> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene>, game::PaintFinishEvent a) override {
    Seen().push_back(a);
    co_return;
  }
};

TEST(GameEvents, AMainSceneHandlerHearsTheMainSceneOnlyAndGetsTheRecordAsPublished) {
  fw::Game::Close();
  auto& events = fw::Game::AddSingleton<fw::EventSystem>();
  auto clock = fw::ManualClock::Create();
  fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
  fw::Game::AddSingleton<fw::IdGenerator>();
  auto& root = fw::Game::AddSingleton<fw::Root>();
  fw::TypeList list;
  game::AddMainSceneHandler<RecordPaintFinish>(list);
  events.Add(list);
  events.InitType();
  Seen().clear();

  auto main = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, root.Scene());
  auto launch = fw::EntitySceneFactory::CreateScene(fw::SceneType::Launch, root.Scene());
  // These two events must leave the list empty; their progress is 0.5, so the 0.75 checked later
  // can only come from the Main scene's event.
  events.Publish(*launch, game::PaintFinishEvent{3, 0.5f, 2, 1});
  events.Publish(*root.Scene(), game::PaintFinishEvent{4, 0.5f, 2, 1});
  EXPECT_TRUE(Seen().empty());
  events.Publish(*main, game::PaintFinishEvent{3, 0.75f, 2, 1});
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].Level, 3);
  EXPECT_FLOAT_EQ(Seen()[0].ColorSuccessProgress, 0.75f);
  EXPECT_EQ(Seen()[0].HeadId, 2);
  EXPECT_EQ(Seen()[0].HeadNameId, 1);
  fw::Game::Close();
}

}  // namespace
