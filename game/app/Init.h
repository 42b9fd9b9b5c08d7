#pragma once

// The game's entry point and frame driver: a host component on a node of the first scene. It
// builds the application in a fixed order, opens the login road, and from then on turns the
// host's frame callbacks into the framework's update phases.
//
// Lifetime: made with the first host scene, survives every scene change, lives until quit.
// Start-up states: waiting 0.1 s, building, waiting for the resource package, updating the content
// (only with a content server set), building, waiting for the tables, running. A package or tables
// that cannot be read or played leave a message on the loading picture, and the start is begun
// again from the package when the player taps it. A downloaded version that cannot start is
// dropped for the last version that did, and the start begins again with that one. A content
// server that cannot be reached, or an update that takes longer than kUpdateWaitSeconds, only
// costs the update (a download under way then finishes in the background, for the next start).
// So does a player's store that cannot be written; a damaged one is kept aside and the player told.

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
  // StoreFailed: the player's store cannot be opened or written (a tap tries again); StoreNotice:
  // a damaged store was kept aside and a fresh one made (a tap goes on).
  enum class Phase { Waiting, WaitingForResources, UpdatingContent, ResourcesFailed, Running, TablesFailed, StoreFailed, StoreNotice };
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
  // How long (real time) the start waits for a content update before it goes on without it.
  static constexpr double kUpdateWaitSeconds = 10.0;
  // True while the start may still take a content update (a content server is set and the
  // content is not in use yet): a headless run counts its frames from the end of that.
  static bool UpdatingContentAtStart();
  // A level to start at (1 = the first), for previewing levels in development builds; 0: where
  // the player stopped. Set before the first frame; it is kept as the player's level.
  static inline int StartLevel = 0;
  // Why the last content update did not happen; empty when it did or none was asked for.
  const std::string& contentUpdateProblem() const { return updateProblem_; }
  // Said on the loading picture when a downloaded version was dropped; empty otherwise.
  const std::string& contentNotice() const { return notice_; }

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
  void BuildFromPackage();
  static std::string ShortForScreen(const std::string& what);
  // Which version plays ("the installed version v1").
  static std::string ContentInUse();
  void OpenLogin();
  static void InstallWindowHooks();
  void ShowFailure(const std::string& what, Phase phase = Phase::ResourcesFailed);
  // A start that cannot go on: a downloaded version is dropped and the start begins again with the
  // one before it; otherwise the failure is shown and a tap begins again.
  void StartFailed(const std::string& what);
  // Ends everything the start built, so that it can begin again from the package.
  void TearDownStart();
  void PollBackgroundUpdate();
  void RunResumeTimers(float dt);
  // The player's store before the state is read: false (and a message on the loading picture)
  // while it cannot be used or a kept damaged store is still to be told of.
  bool StoreReady();
  void ClearLoadingMessage();
  void RaiseLoadingPicture();
  // Writes the store refused: the player is told once per outage, and they are tried again.
  void TendSaves(float dt);
  static std::string StateForCrashLog();

  static inline Init* ins_ = nullptr;
  Phase phase_ = Phase::Waiting;
  float wait_ = 0.1f;
  FrameDriver driver_;
  std::shared_ptr<fw::ResComponent> rootRes_;
  std::shared_ptr<fw::IAsyncResult<>> resInit_;
  std::shared_ptr<fw::IAsyncResult<std::string>> sizeCheck_;
  std::shared_ptr<fw::IAsyncResult<>> download_;
  std::string updateProblem_;
  std::string notice_;
  double updateDeadline_ = 0;
  // A download the start no longer waits for, kept until it ends.
  std::shared_ptr<fw::IAsyncResult<>> background_;
  bool startedMarked_ = false;
  std::string failure_;
  bool canAppOpen_ = false;
  float frameRateAt_ = -1.0f, appOpenAt_ = -1.0f;
  std::vector<std::pair<std::uint64_t, FocusListener>> focusListeners_;
  std::uint64_t nextFocusToken_ = 0;
  std::uint64_t adsPauseToken_ = 0;
  bool loginMissing_ = false;
  bool storeNoticeShown_ = false;
  std::string saveProblem_;
  float saveRetryIn_ = 0.0f;
};

// Builds the first host scene: the loading picture and the node carrying Init.
void BuildFirstScene();
inline constexpr const char* kFirstSceneName = "Init";

}  // namespace game
