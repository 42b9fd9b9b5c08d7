#pragma once

// The game's entry point and frame driver: a host component on a node of the first scene. It
// builds the application in a fixed order, opens the login road, and from then on turns the
// host's frame callbacks into the framework's update phases.
//
// Lifetime: made with the first host scene, survives every scene change, lives until quit.
// Start-up states: waiting 0.1 s, building, waiting for the resource package, building, waiting
// for the tables, running. A package that cannot be initialised leaves a message on the loading
// picture and is tried again when the player taps it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/async/IAsyncResult.h"
#include "framework/res/ResComponent.h"
#include "game/app/StartupRules.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"

namespace game {

class Init final : public host::Component {
 public:
  enum class Phase { Waiting, WaitingForResources, ResourcesFailed, Running, TablesFailed };
  using FocusListener = std::function<void(bool)>;

  // The full-screen picture shown while the game starts; hidden when the login road ends.
  host::NodeRef LoadingImage;
  // The text on the loading picture where a start-up failure is explained.
  host::ComponentRef<host::Text> LoadingText;
  // Editor-only drawing hook.
  std::function<void()> OnGizmos;

  static Init* Ins() { return ins_; }

  std::uint64_t AddFocusListener(FocusListener listener);
  void RemoveFocusListener(std::uint64_t token);

  Phase phase() const { return phase_; }
  const std::string& failure() const { return failure_; }
  const FrameDriver& driver() const { return driver_; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Sets up the UI fitting (canvas match and safe area) again, for a changed screen.
  static void FitScreen();

 private:
  void BuildCore();
  void StartResources();
  void BuildAfterResources();
  void OpenLogin();
  static void InstallWindowHooks();
  void ShowFailure(const std::string& what);
  void RunResumeTimers(float dt);

  static inline Init* ins_ = nullptr;
  Phase phase_ = Phase::Waiting;
  float wait_ = 0.1f;
  FrameDriver driver_;
  std::shared_ptr<fw::ResComponent> rootRes_;
  std::shared_ptr<fw::IAsyncResult<>> resInit_;
  std::string failure_;
  bool canAppOpen_ = false;
  float frameRateAt_ = -1.0f, appOpenAt_ = -1.0f;
  std::vector<std::pair<std::uint64_t, FocusListener>> focusListeners_;
  std::uint64_t nextFocusToken_ = 0;
  std::uint64_t adsPauseToken_ = 0;
  bool loginMissing_ = false;
};

// Builds the first host scene: the loading picture and the node carrying Init.
void BuildFirstScene();
inline constexpr const char* kFirstSceneName = "Init";

}  // namespace game
