#pragma once

// The end of a colour-fill picture: photographs it with the snapshot camera, writes the PNG by
// picture id in the data folder's "FillColorFinish" folder (temporary file, then renamed),
// announces the finish and opens the settlement window through the hook the window layer sets.
// Also the three colour-fill event handlers.
// Lifetime: a component of FillColorGame; gives the snapshot camera back to the pool on destroy.

#include <functional>
#include <memory>

#include "framework/kernel/AEvent.h"
#include "framework/kernel/Entity.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/TypeRegistry.h"
#include "game/data/FillColorData.h"
#include "game/data/GameEvents.h"
#include "game/paint/ScenePool.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace game {

class FillColorFinish final : public fw::Entity, public fw::IAwakeSystem<int>, public fw::IDestroySystem {
 public:
  static constexpr std::int64_t RenderWaitMs = 50;

  void Awake(int level) override;
  void OnDestroy() override;
  // false, with an error logged, when the snapshot could not be written.
  bool SaveSnapShot();

  bool Done() const { return done_; }
  bool Saved() const { return saved_; }
  const FillColorData* fillColorData() const { return fillColorData_.get(); }

 private:
  fw::KTask<> Run(int level);

  std::shared_ptr<const FillColorData> fillColorData_;
  SnapshotCamera camera_;
  bool done_ = false;
  bool saved_ = false;
};

// What the finish and handlers ask of windows built above them; the window layer sets these.
struct FillColorWindows {
  // Opens the settlement window for `level` (and closes the game window once it has loaded).
  static inline std::function<void(fw::Scene&, int level)> OpenSettlement;
  // Refreshes the open gallery's card of `level`; unset or no gallery: nothing.
  static inline std::function<void(fw::Scene&, int level)> RefreshGallery;
};

#define GAME_FILL_HANDLER(Name, Event)                                       \
  class Name final : public fw::AEvent<Event> {                              \
   public:                                                                   \
    fw::KTask<> Run(std::shared_ptr<fw::Scene> scene, Event a) override;     \
  };
GAME_FILL_HANDLER(FillColorOnLevelSureFinishEventHandler, LevelSureFinishEvent)
GAME_FILL_HANDLER(FillColorOnFillFinishEventHandler, FillColorFinishEvent)
GAME_FILL_HANDLER(FillColorRefreshDataEventHandler, FillColorRefreshDataEvent)
#undef GAME_FILL_HANDLER

// The colour-fill level's registration list.
void AddFillColorTypes(fw::TypeList& list);

}  // namespace game
