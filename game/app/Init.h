#pragma once

// The game's entry point and frame driver: a host component on a node of the first scene. It
// builds the application in a fixed order, opens the login road, and from then on turns the
// host's frame callbacks into the framework's update phases.
//
// Lifetime: made with the first host scene, survives every scene change, lives until quit.
// Start-up states: waiting 0.1 s, building, waiting for the resource package, updating the content
// (only with a content server set), building, waiting for the tables, running. A package that
// cannot be initialised leaves a message on the loading picture and is tried again when the
// player taps it; a content server that cannot be reached only costs the update.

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
  enum class Phase { Waiting, WaitingForResources, UpdatingContent, ResourcesFailed, Running, TablesFailed };
  using FocusListener = std::function<void(bool)>;

  // The full-screen picture shown while the game starts; hidden when the login road ends.
  host::NodeRef LoadingImage;
  // The text on the loading picture where a start-up failure is explained.
  host::ComponentRef<host::Text> LoadingText;
  // Editor-only drawing hook.
  std::function<void()> OnGizmos;

  static Init* Ins() { return ins_; }

  // Base address of the content server ("http://host:port"); empty: the installed package is
  // used as it is. Set before the first frame. The package files are looked up below
  // <address>/CDN/<platform folder>/<game version>/.
  static inline std::string ContentServer;
  // A level to start at (1 = the first), for previewing levels in development builds; 0: where
  // the player stopped. Set before the first frame; it is kept as the player's level.
  static inline int StartLevel = 0;
  // Why the last content update did not happen; empty when it did or none was asked for.
  const std::string& contentUpdateProblem() const { return updateProblem_; }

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
  void StartContentUpdate();
  void ContentUpdateEnded(const std::exception_ptr& error);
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
  std::shared_ptr<fw::IAsyncResult<std::string>> sizeCheck_;
  std::shared_ptr<fw::IAsyncResult<>> download_;
  std::string updateProblem_;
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
