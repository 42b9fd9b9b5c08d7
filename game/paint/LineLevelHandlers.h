#pragma once

// The gameplay side of the game's events for the line level: turning the windows' choices into
// calls on the level's states, advancing the player's level, and the two score effects that
// reward a finished stroke and a closed region. Every handler finds the level through the scene
// the event was published on and does nothing when the state it needs is missing.

#include "framework/kernel/AEvent.h"
#include "framework/kernel/TypeRegistry.h"
#include "game/data/GameEvents.h"

namespace game {

#define GAME_LINE_HANDLER(Name, Event)                                       \
  class Name final : public fw::AEvent<Event> {                              \
   public:                                                                   \
    fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, Event a) override;     \
  };

GAME_LINE_HANDLER(OnDrawBackEvent, DrawBackEvent)
GAME_LINE_HANDLER(OnLevelSureFinishEvent, LevelSureFinishEvent)
GAME_LINE_HANDLER(OnAdFinishEvent, AdFinishEvent)
GAME_LINE_HANDLER(OnChosenColorEvent, ChosenColorEvent)
GAME_LINE_HANDLER(GameOnLevelFinishEvent, LevelFinishEvent)
GAME_LINE_HANDLER(GameOnPaintOneLineFinishEvent, PaintOneLineFinishEvent)
GAME_LINE_HANDLER(GameOnDrawFinishEvent, DrawFinishEvent)
GAME_LINE_HANDLER(GameNoHasNetWorkEvent, NoHasNetWorkEvent)
GAME_LINE_HANDLER(OnFillColorStartEvent, FillColorStartEvent)

#undef GAME_LINE_HANDLER

struct ScoreEffects {
  static constexpr const char* HeartPath = "Assets/Res/Tools/aixin.prefab";
  static constexpr std::int64_t ShowMs = 1000;
  // "Assets/Res/Tools/pingfen/lujing{n}.prefab", n in 1..5.
  static std::string PathTemplate(int n);
  // "Assets/Res/Tools/pingfen/fen{m}.png", m in 1..4.
  static std::string RatingSprite(int m);
};

// The line level's registration list: the level's states and units, then its handlers.
void AddLineLevelTypes(fw::TypeList& list);

}  // namespace game
