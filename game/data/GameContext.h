#pragma once

// Run-wide facts the windows and gameplay share: login days, whether interstitials may show, from
// which window a colour-fill picture was opened, and the head and name shown for each level.
// Lifetime: a component of the root scene for the whole run.

#include <string>

#include "framework/kernel/Entity.h"
#include "framework/kernel/EntitySystems.h"
#include "framework/kernel/TimeInfo.h"

namespace game {

struct FillColorDrawFromPath {
  std::string FromType;
  int UnlockFillColorId = 0;
};

class GameContext final : public fw::Entity, public fw::IAwakeSystem<>, public fw::IRendererUpdateSystem {
 public:
  FillColorDrawFromPath FillColorDrawFromPathData;
  float FallbackStepTimer = 0;
  bool PassFirstLevel = false;
  bool SameDayLog = false;

  void Awake() override;
  void RenderUpdate(float deltaTime) override;

  static bool AreSameDay(const fw::DateTime& a, const fw::DateTime& b);
  // The root scene's context; nullptr before start-up made it.
  static GameContext* OfRoot();
  // Whether the root's context allows an interstitial; false without one.
  static bool RootCanPlayAd();
  // No interstitial during the first level.
  bool CanPlayAd() const;
  void SetPassFirstLevel() { PassFirstLevel = true; }
  // The head and name of the current level: the stored pair, or a new random pair (saved).
  void ChangeHeadIdAndHeadNameId();
};

}  // namespace game
