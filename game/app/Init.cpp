/*
 * Runs start-up as a state machine that Update steps once per frame: the phases poll asynchronous
 * results and call the next build step when one is done. BuildCore sets up the framework
 * singletons, StartResources opens the package through rootRes_, and BuildAfterResources checks
 * the player's store before it builds the game from the package and opens the login window. A
 * failure that stops the start goes through ShowFailure or StartFailed, which wait for a tap or
 * begin again at once. Since a start can repeat in one process, TearDownStart has to undo the
 * earlier one first.
 */
#include "game/app/Init.h"

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/Executors.h"
#include "framework/kernel/CoroutineLockComponent.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/MainThreadSynchronizationContext.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "platform/core/Application.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/AudioManager.h"
#include "framework/res/Config.h"
#include "framework/res/Preferences.h"
#include "framework/res/ResModule.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIModule.h"
#include "framework/util/SerializeHelper.h"
#include "game/app/AppModule.h"
#include "game/app/ConsoleOverlay.h"
#include "game/app/CrashHandler.h"
#include "game/app/OverlayNodes.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/app/GMCommond.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/ShakeManager.h"
#include "game/data/TableValidation.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintModule.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_Login.h"
#include "game/windows/Window_Tips.h"
#include "game/windows/WindowsModule.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace game {

// Tokens count up from 1, so the 0 that adsPauseToken_ starts with does not match a first
// listener. The caller needs the token to remove the listener again.
std::uint64_t Init::AddFocusListener(FocusListener listener) {
  focusListeners_.emplace_back(++nextFocusToken_, std::move(listener));
  return nextFocusToken_;
}

// A token that is not in the list, or was removed before, changes nothing.
void Init::RemoveFocusListener(std::uint64_t token) {
  std::erase_if(focusListeners_, [token](const auto& l) { return l.first == token; });
}

void Init::Awake() {
  ins_ = this;
  host::DontDestroyOnLoad(node());
  host::Application::SetTargetFrameRate(60);
  // The player's store is read once the package is in; opening the file meanwhile, beside the
  // package's loading, takes that wait off the start.
  host::PlayerPrefs::OpenAhead();
}

// The switch looks at phase_ once per call, so a phase set inside a case is acted on in the next
// frame. The framework's own update comes before the switch, the background download and the save
// retries after it.
void Init::Update() {
  const float dt = host::Time::deltaTime();
  // The phases run from the first frame on; before the singletons exist they do nothing.
  if (const float step = driver_.Advance(dt); step > 0.0f) fw::Game::Update(step);
  fw::Game::RendererUpdate(dt);
  RunResumeTimers(dt);

  switch (phase_) {
    case Phase::Waiting:
      // With frames of 0.04 s the 0.1 s run 0.06, 0.02, -0.02, so the build happens in the third
      // frame. StartResources has to follow BuildCore, because it hangs its component on the root
      // scene made there.
      wait_ -= dt;
      if (wait_ <= 0.0f) {
        BuildCore();
        StartResources();
      }
      break;
    case Phase::WaitingForResources:
      if (resInit_ && resInit_->IsDone()) {
        // A failed load is done as well, so the exception is looked at before anything is built on
        // the result.
        if (auto error = resInit_->Exception()) {
          ShowFailure(fw::FullErrorText(error));
        } else if (host::AssetSettings::Current().PlayMode == host::EPlayMode::HostPlayMode) {
          StartContentUpdate();
        } else {
          BuildAfterResources();
        }
      }
      break;
    case Phase::UpdatingContent:
      if (host::Time::realtimeSinceStartupAsDouble() > updateDeadline_) {
        // A stalled server must not hold the player on the loading bar: the content already here
        // is played, and a download under way goes on for the next start.
        if (auto* package = host::AssetSystem::GetDefaultPackage()) package->FinishUpdateAtNextStart();
        // download_ is still null while only the size check is running; the message promises a
        // later version only when a download was really begun.
        const bool downloading = download_ != nullptr;
        // ContentUpdateEnded resets download_, so the result is handed to background_ first;
        // PollBackgroundUpdate then reports how it ended.
        if (downloading) background_ = download_;
        ContentUpdateEnded(std::make_exception_ptr(std::runtime_error(fmt::format(
            "it took longer than {0} s{1}", kUpdateWaitSeconds,
            downloading ? "; the download goes on and is played from the next start" : ""))));
      } else if (download_ && download_->IsDone()) {
        ContentUpdateEnded(download_->Exception());
      } else if (!download_ && sizeCheck_ && sizeCheck_->IsDone()) {
        if (auto error = sizeCheck_->Exception()) {
          ContentUpdateEnded(error);
        } else if (sizeCheck_->Result().empty()) {
          // An empty size text means there is nothing to fetch, which ends the update without an
          // error.
          ContentUpdateEnded(nullptr);
        } else {
          fw::Log::Msg("content update: downloading " + sizeCheck_->Result());
          // From here on download_ is set, so the next frames poll the download and no longer look
          // at the size check.
          download_ = rootRes_->DownloadAssets();
        }
      }
      break;
    case Phase::ResourcesFailed:
    case Phase::TablesFailed:
      if (host::Input::GetMouseButtonDown(0)) {
        // After TablesFailed everything was torn down and the core must be built again. After
        // ResourcesFailed the core still stands, and only the package is opened once more.
        if (phase_ == Phase::TablesFailed) {
          BuildCore();  // the start begins again from the package
        }
        StartResources();
      }
      break;
    case Phase::StoreFailed:
    case Phase::StoreNotice:
      if (host::Input::GetMouseButtonDown(0)) {
        // The message goes first, because BuildAfterResources runs StoreReady again and may put up
        // a new one. After StoreNotice that second check passes, as the notice is shown once;
        // after StoreFailed it tries the store again.
        ClearLoadingMessage();
        BuildAfterResources();
      }
      break;
    case Phase::Running: {
      // The login window waits for the tables; a table that cannot be read is said on the
      // loading picture instead of leaving the loading bar up for ever.
      auto* config = fw::ConfigComponent::Instance();
      auto progress = config ? config->LoadProgress() : nullptr;
      if (progress && progress->IsDone() && progress->Exception()) {
        const std::string why = fw::ErrorMessage(progress->Exception());
        // A text that already opens with this phrase is passed on as it is; other errors get a
        // lead-in that says what was being read.
        StartFailed(why.starts_with("the tables cannot be played") ? why : "the game's tables could not be read: " + why);
      } else if (progress && progress->IsDone() && !startedMarked_) {
        // The version in use has started: it is the one to go back to should a later one not.
        startedMarked_ = true;
        if (auto* package = host::AssetSystem::GetDefaultPackage()) package->MarkVersionStarted();
      }
      // StartFailed may just have torn down this start and left another phase, so what follows is
      // only for a start that is still running.
      if (phase_ != Phase::Running) break;
      if (loginMissing_ && progress && progress->IsDone()) {
        // Without its window the login road still ends in the launch scene once the tables are in.
        loginMissing_ = false;
        if (host::Node* picture = LoadingImage.Get()) picture->SetActive(false);
        WindowHooks::Current().changeScene(*fw::Root::Instance()->Scene(), fw::SceneType::Launch);
      }
      break;
    }
  }
  // Both calls run in every phase, so a late download is reported and refused saves are retried
  // whatever the start is doing.
  PollBackgroundUpdate();
  TendSaves(dt);
}

bool Init::UpdatingContentAtStart() {
  if (ContentServer.empty()) return false;
  // Before Awake has set ins_ the start is still ahead, so with a server set the answer is true.
  if (ins_ == nullptr) return true;
  const Phase p = ins_->phase_;
  return p == Phase::Waiting || p == Phase::WaitingForResources || p == Phase::UpdatingContent;
}

void Init::PollBackgroundUpdate() {
  if (!background_ || !background_->IsDone()) return;
  if (auto error = background_->Exception()) {
    fw::Log::Warning("content update: the download that went on after the start failed: " + fw::FullErrorText(error));
  } else {
    fw::Log::Msg("content update: downloaded; it is played from the next start");
  }
  // Letting go of the result makes the outcome be logged once.
  background_.reset();
}

void Init::LateUpdate() {
  fw::Game::LateUpdate(host::Time::deltaTime());
  fw::Game::FrameFinishUpdate();
}

void Init::FixedUpdate() { fw::Game::FixedUpdate(host::Time::fixedDeltaTime()); }

void Init::OnApplicationQuit() { fw::Game::Close(); }

void Init::OnDestroy() {
  // Only the current instance clears the pointer; if another Init has taken its place, that one
  // stays reachable through Ins().
  if (ins_ == this) ins_ = nullptr;
}

// Steps up to the resource package.
void Init::BuildCore() {
  ins_ = this;
  fw::JsonHelper::Init();
  static bool handlerAdded = false;
  // BuildCore runs again after a failed start. Without this flag each run would add one more
  // handler, and a single task error would be logged several times.
  if (!handlerAdded) {
    handlerAdded = true;
    fw::KTaskBase::ExceptionHandler.Add([](std::exception_ptr e) { fw::Log::Error(fw::FullErrorText(e)); });
  }
  InstallUnhandledExceptionHandler(StateForCrashLog);
  // The singletons and nodes of an earlier start go before new ones are made. This also destroys
  // the asset system, so no package object may be carried across this call.
  TearDownStart();

  auto& events = fw::Game::AddSingleton<fw::EventSystem>();
  fw::TypeList types;
  AddAllTypes(types);
  events.Add(types);
  events.InitType();
  fw::UIModule::RegisterComponentKinds();
  RegisterPaintAssetTypes();
  RegisterGameWindowKinds();
  InstallWindowHooks();
  // The list is emptied first because the two installs below run at each start.
  fw::EntitySceneFactory::ClearSceneManagers();
  fw::ResModule::InstallSceneManagers();
  fw::UIModule::InstallSceneManagers();

  fw::Game::AddSingleton<fw::MainThreadSynchronizationContext>();
  // Timers count the host's frame clock (real time in a window, the fixed steps headless), so a
  // run on fixed frames waits the same frames every time; dates stay on the wall clock.
  fw::Game::AddSingleton<fw::TimeInfo>().SetClock(
      {fw::ClockSource::System().wallMs, [] {
         // Seconds become whole milliseconds: 1.2505 s is given as 1250.
         return static_cast<std::int64_t>(host::Time::realtimeSinceStartupAsDouble() * 1000.0);
       }});
  fw::Game::AddSingleton<fw::IdGenerator>();
  fw::Game::AddSingleton<fw::TimerComponent>();
  fw::Game::AddSingleton<fw::CoroutineLockComponent>();
  fw::Game::AddSingleton<fw::AudioManager>();
  fw::Game::AddSingleton<ShakeManager>();
  fw::Game::AddSingleton<fw::Root>();
}

void Init::StartResources() {
  failure_.clear();
  if (auto* text = LoadingText.Get()) text->SetText("");
  fw::Scene& root = *fw::Root::Instance()->Scene();
  // After a failed package load the old component is still on the root scene, so it is disposed
  // before a new one is added. After BuildCore there is none left.
  if (rootRes_) rootRes_->Dispose();
  rootRes_ = root.AddComponent<fw::ResComponent>();
  rootRes_->SetHostServerURL(ContentServer);
  // No second address: the same one as fallback would only repeat each failing try.
  rootRes_->SetFallbackHostServerURL({});
  resInit_ = rootRes_->Init();
  phase_ = Phase::WaitingForResources;
}

void Init::StartContentUpdate() {
  phase_ = Phase::UpdatingContent;
  // One deadline covers both the size check and the download. Started at 3 s it falls at 13 s, so
  // a check that takes 4 s leaves 6 s for the download.
  updateDeadline_ = host::Time::realtimeSinceStartupAsDouble() + kUpdateWaitSeconds;
  updateProblem_.clear();
  sizeCheck_ = rootRes_->CheckDownloadSize();
  download_.reset();
}

// A failed update is no reason not to play: the content already on the device stays in use.
void Init::ContentUpdateEnded(const std::exception_ptr& error) {
  // A null error means the update was finished or there was nothing to fetch. Either way the start
  // goes on below; the error only decides what is logged and kept for contentUpdateProblem().
  if (error) {
    updateProblem_ = fw::FullErrorText(error);
    fw::Log::Warning("content update skipped, " + ContentInUse() + " is used: " + updateProblem_);
  }
  sizeCheck_.reset();
  download_.reset();
  BuildAfterResources();
}

std::string Init::ContentInUse() {
  host::ResourcePackage* package = host::AssetSystem::GetDefaultPackage();
  if (package == nullptr) return "the content on the device";
  return fmt::format("the {0} version {1}", package->IsDownloadedVersion() ? "downloaded" : "installed",
                     package->GetPackageVersion());
}

// Only a downloaded version can be dropped. Without one there is nothing to fall back to, so the
// failure is shown and the next try is left to a tap.
void Init::StartFailed(const std::string& what) {
  host::ResourcePackage* package = host::AssetSystem::GetDefaultPackage();
  if (package == nullptr || !package->IsDownloadedVersion()) {
    ShowFailure(what);
    // ShowFailure has just set its default phase, ResourcesFailed, so this must come after it; the
    // tap then rebuilds the core that the next line tears down.
    phase_ = Phase::TablesFailed;
    TearDownStart();
    return;
  }
  // The version is read before the drop, because the log line names the one that was given up. The
  // package pointer is not used after BuildCore, which destroys the asset system.
  const std::string dropped = package->GetPackageVersion();
  const std::string back = package->DropActiveVersion(what);
  fw::Log::Warning(fmt::format("the downloaded version {0} cannot start and is dropped; {1} is played instead: {2}",
                               dropped, back, what));
  BuildCore();
  StartResources();
  // Set after StartResources, which empties the text on the loading picture; in the other order
  // the player would not see the notice.
  notice_ = fmt::format("The downloaded content could not start; the game goes back to {0}.", back);
  if (auto* text = LoadingText.Get()) text->SetText(notice_);
}

// phase_, failure_, notice_, updateProblem_ and background_ are left as they are, so a message
// stays on the screen and a download still under way is reported even after a restart.
void Init::TearDownStart() {
  fw::Game::Close();
  // What the last start instantiated from its package goes with it.
  for (const char* name : {"UIRoot", "UnitRoot"}) {
    while (host::Node* node = host::Node::FindGlobal(name)) host::DestroyImmediate(node);
  }
  rootRes_.reset();
  resInit_.reset();
  sizeCheck_.reset();
  download_.reset();
  loginMissing_ = false;
  startedMarked_ = false;
  // A new start reads its package afresh (a version may have been dropped, or files replaced).
  host::AssetSystem::Destroy();
}

void Init::ShowFailure(const std::string& what, Phase phase) {
  failure_ = what;
  fw::Log::Error("start-up stopped: " + what);
  if (auto* text = LoadingText.Get()) {
    text->SetText("The game could not start:\n" + ShortForScreen(what) + "\n\nTap to try again.");
  }
  // The login window may already lie over the picture, which is made with order -1, so it is shown
  // again and lifted to 1000 for the message to be readable.
  RaiseLoadingPicture();
  phase_ = phase;
}

void Init::RaiseLoadingPicture() {
  if (host::Node* picture = LoadingImage.Get()) {
    picture->SetActive(true);
    if (auto* canvas = picture->GetComponent<host::Canvas>()) canvas->sortingOrder = 1000;
  }
}

// Must run before UserManager is made, as a damaged or locked store should be noticed before the
// player's state is built. When it returns false it has already set the phase that waits for the
// tap.
bool Init::StoreReady() {
  try {
    host::PlayerPrefs::CheckWritable();
  } catch (const host::PrefsError& e) {
    ShowFailure(std::string("your progress cannot be saved.\n") + e.what(), Phase::StoreFailed);
    return false;
  }
  const std::string kept = host::PlayerPrefs::MovedAside();
  // The flag lives as long as the component and is not reset by a teardown. The first call stops
  // for the notice; the call after the tap returns true, although the store's name is still
  // reported.
  if (kept.empty() || storeNoticeShown_) return true;
  storeNoticeShown_ = true;
  fw::Log::Error("the saved progress could not be read; the damaged store was kept as " + kept + " and a new one made");
  RaiseLoadingPicture();
  phase_ = Phase::StoreNotice;
  if (auto* text = LoadingText.Get()) {
    text->SetText("Your saved progress could not be read, so a new save was started.\nThe damaged save is kept as\n" +
                  kept + "\n\nTap to continue.");
  }
  return false;
}

void Init::ClearLoadingMessage() {
  failure_.clear();
  if (auto* text = LoadingText.Get()) text->SetText("");
  if (host::Node* picture = LoadingImage.Get()) {
    // Back to the order the picture was made with, so the login window's progress shows over it
    // again.
    if (auto* canvas = picture->GetComponent<host::Canvas>()) canvas->sortingOrder = -1;
  }
}

void Init::TendSaves(float dt) {
  // The tip needs a scene to open in. Until one exists the text stays in saveProblem_ and is tried
  // again each frame; it is cleared once the window was asked for.
  if (!saveProblem_.empty()) {
    auto* root = fw::Root::Instance();
    auto* scenes = root != nullptr ? root->Scene()->GetComponent<CurrentScenesComponent>() : nullptr;
    if (fw::Scene* scene = scenes != nullptr ? scenes->Scene() : nullptr; scene != nullptr && !scene->IsDisposed()) {
      OpenWindowWith<Window_Tips, Window_TipsVM>(
          *scene, std::string("Could not save yet. Trying again soon."));
      saveProblem_.clear();
    }
  }
  // The countdown runs only while writes are pending. It starts at 0, so the first outage is
  // retried in its first frame and then once a second: with frames of 0.25 s, in every fourth.
  if (fw::Preferences::AnyPendingWrites() && (saveRetryIn_ -= dt) <= 0.0f) {
    saveRetryIn_ = 1.0f;
    fw::Preferences::RetryPendingWrites();
  }
}

std::string Init::StateForCrashLog() {
  Init* init = Ins();
  // -1 stands for a crash while no Init exists.
  std::string state = fmt::format("start-up phase {}", init != nullptr ? static_cast<int>(init->phase_) : -1);
  // The crash may be on a worker thread; the text then ends here, before UserManager and its
  // values are touched.
  if (!fw::Executors::IsMainThread()) return state + " (the player's state is read only on the main thread)";
  if (auto* user = UserManager::Instance()) {
    state += fmt::format(", level {} (in play {}), saves waiting to be written: {}", user->GameLevel().Value(),
                         user->CurrentGameLevel().Value(), fw::Preferences::AnyPendingWrites() ? "yes" : "no");
  }
  return state;
}

// The start of a failure's text, so the line under it stays on the loading picture; the log has
// it all.
std::string Init::ShortForScreen(const std::string& what) {
  constexpr std::size_t kLines = 6, kChars = 240;
  std::string out;
  std::size_t lines = 1;
  for (std::size_t i = 0; i < what.size(); ++i) {
    // The break comes at the sixth line end, before it is copied, so the result holds six lines
    // and no trailing break.
    if (what[i] == '\n' && ++lines > kLines) break;
    out += what[i];
  }
  if (out.size() > kChars) {
    // The limit counts bytes, so the cut may fall inside a character. If its lead byte is the
    // 239th and one following byte the 240th, the loop drops the second and the line after it the
    // first, leaving 238 bytes.
    out.resize(kChars);
    // Not inside a UTF-8 sequence.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80) != 0) out.pop_back();
  }
  // Compared in bytes before the ellipsis is added, so the mark appears only when something was
  // left out.
  if (out.size() < what.size()) out += "…";
  return out;
}

// Steps from the resource package to the login road.
void Init::BuildAfterResources() {
  // StoreReady has set the phase and the message by now; the tap handled in Update leads back
  // here.
  if (!StoreReady()) return;
  fw::Preferences::SetWriteProblemListener([](const std::string& what) {
    // Told from the next frame: the failed write may sit deep inside a level's step.
    if (Init* init = Ins()) init->saveProblem_ = what;
  });
  try {
    BuildFromPackage();
  } catch (const std::exception& e) {
    // Whatever was half built by then is taken down in StartFailed, either straight away or
    // through BuildCore.
    StartFailed(std::string("the game's content could not be built: ") + e.what());
  }
}

void Init::BuildFromPackage() {
  fw::Scene& root = *fw::Root::Instance()->Scene();
  // The UI roots are the first scene's content; they come from the package.
  rootRes_->InstantiateSync("Assets/Res/UI/UIRoot.prefab")->SetName("UIRoot");
  rootRes_->InstantiateSync("Assets/Res/UI/UnitRoot.prefab")->SetName("UnitRoot");
  // The loader was only needed for the package and the two roots. StartContentUpdate also depends
  // on it, so it may go only now that the update has ended.
  rootRes_->Dispose();
  rootRes_.reset();
  resInit_.reset();
  root.AddComponent<fw::GlobalReferenceComponent>();
  root.AddComponent<fw::UIComponent>();

  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  auto& user = fw::Game::AddSingleton<UserManager>();
  user.ABTest().SetValue(ChooseABGroup(user.ABTest().Value(), [] { return host::Random::Range(1, 3); }));
  // Tables that each read can still leave nothing to play: that is refused here, not on an empty
  // artboard.
  config.SetContentCheck([] {
    auto* player = UserManager::Instance();
    // With no player the check is made for level 0. It is set before LoadAsync so that it is in
    // place when the load runs.
    CheckLoadedContent(player ? player->CurrentGameLevel().Value() : 0);
  });
  // The load is not awaited here; the Running phase polls its progress and handles a failure.
  config.LoadAsync();
  user.GameStart();
#ifdef DRAWGAME_DEVELOPMENT
  if (StartLevel > 0) {
    // Levels are stored from zero, so a StartLevel of 5 puts 4 into both values.
    user.GameLevel().SetValue(StartLevel - 1);
    user.CurrentGameLevel().SetValue(StartLevel - 1);
  }
#endif

  fw::Game::AddSingleton<TDAnalyticsManager>();
  auto& ads = fw::Game::AddSingleton<GoogleAdsManager>();
  adsPauseToken_ = AddFocusListener([](bool paused) {
    if (auto* manager = GoogleAdsManager::Instance()) manager->OnApplicationPause(paused);
  });
  (void)ads;
  fw::Game::AddSingleton<FirebaseManager>();
#ifdef DRAWGAME_DEVELOPMENT
  if (host::Application::isEditor() || user.IsGM().Value()) {
    host::Services::Console().Create();
    // TearDownStart removes only the two UI roots, so a console from an earlier start can still
    // stand; the search avoids a second one.
    if (host::Node::FindGlobal("DebugConsole") == nullptr) ConsoleOverlay::Create();
  }
#endif
  fw::Game::AddSingleton<CameraMgrComponent>();
  // The camera manager's awake step reports the adapted size; game data cannot reach analytics.
  TDAnalyticsManager::Track("CameraSize", {{"Size", CameraMgrComponent::DefaultCameraSize}});
  fw::Game::AddSingleton<GameCollectionManager>();
  fw::Game::AddSingleton<GamePassProgressRwd>();

  TDAnalyticsManager::Track("Architecture_Size", {{"architectureSize", std::string(sizeof(void*) == 8 ? "64" : sizeof(void*) == 4 ? "32" : "-1")}});
  // Has to come after GlobalReferenceComponent was added above; without its instance FitScreen
  // returns and fits nothing.
  FitScreen();
  GMCommond::AddJumpLevel();
  GMCommond::ShowAdDebug();
  GMCommond::GoogleAppraise();
  TDAnalyticsManager::Track("ABTest", {{"ABTest", user.ABTest().Value()}});
  OpenLogin();
  TDAnalyticsManager::Track("Crash_Test", {{"function_name", std::string("Init.Start")}});
}

void Init::OpenLogin() {
  // Set before the window is asked for, because loginMissing_ and the progress of the tables are
  // only handled in this phase.
  phase_ = Phase::Running;
  fw::Scene& root = *fw::Root::Instance()->Scene();
  auto vm = root.AddComponent<Window_LoginVM>(LoadingImage.Get());
  // The result may arrive after this component is gone, so the callback holds a reference that is
  // tested and not a plain this.
  root.GetComponent<fw::UIComponent>()->CreateWindow<Window_Login>(vm)->Callbackable()->OnCallback(
      [self = host::ComponentRef<Init>(this)](fw::IProgressResult<float, std::shared_ptr<Window_Login>>& done) {
        if (done.Exception()) {
          fw::Log::Error("the login window did not open: " + fw::FullErrorText(done.Exception()));
          if (Init* init = self.Get()) init->loginMissing_ = true;
          return;
        }
        if (auto window = done.Result(); window && !window->IsDisposed()) window->Show(false);
      });
}

// The hooks are assigned, not added, and capture nothing, so running this at each start just
// replaces them with equal ones.
void Init::InstallWindowHooks() {
  auto& hooks = WindowHooks::Current();
  hooks.changeScene = [](fw::Scene& root, fw::SceneType type) {
    auto* scenes = root.GetComponent<CurrentScenesComponent>();
    // The component is made by the first scene change; later changes find it on the root.
    if (scenes == nullptr) scenes = root.AddComponent<CurrentScenesComponent>().get();
    scenes->ChangeScene(type);
  };
  hooks.hasSceneSwitcher = [](fw::Scene& root) {
    auto* scenes = root.GetComponent<CurrentScenesComponent>();
    // The component alone is not enough: it may exist before it holds a scene.
    return scenes != nullptr && scenes->Scene() != nullptr;
  };
  hooks.showConsole = [] { ConsoleOverlay::Create(); };
}

// Can be called at any time: it returns quietly while the UI roots are not there, and it sets
// values computed afresh from the screen, so repeated calls do not add up.
void Init::FitScreen() {
  auto* global = fw::GlobalReferenceComponent::Instance();
  if (global == nullptr) return;
  host::Canvas* canvas = global->UICanvas();
  if (canvas == nullptr) return;
  if (auto* scaler = canvas->node()->GetComponent<host::CanvasScaler>()) {
    scaler->matchWidthOrHeight = CanvasMatchFor(host::Screen::width(), host::Screen::height());
  }
  const float offset = SafeAreaTopOffset(host::Screen::height(), host::Screen::safeArea(),
                                         canvas->node()->transform()->lossyScale().y);
  for (host::Transform* ui : {global->CommonUIRoot(), global->PopUIRoot()}) {
    if (ui != nullptr && ui->node()->rectTransform() != nullptr) ui->node()->rectTransform()->SetOffsetMax({0, offset});
  }
}

void Init::OnApplicationPause(bool paused) {
  // Runs over a copy, so a listener may add or remove listeners without upsetting the loop; one
  // removed meanwhile is still called in this round. The listeners go first, so HasShowAd is read
  // below after the ads manager has handled the pause.
  for (auto listeners = focusListeners_; auto& [token, listener] : listeners) listener(paused);
  auto* ads = GoogleAdsManager::Instance();
  if (paused) {
    // Remembers whether HasShowAd was clear when the game was paused. The resume asks again, so
    // the app-open step needs it clear at both ends, and a resume without an earlier pause does
    // not arm it.
    canAppOpen_ = ads == nullptr || !ads->HasShowAd;
    return;
  }
  frameRateAt_ = 0.5f;
  if (!GoogleAdsManager::IsEditor() && canAppOpen_ && ads != nullptr && !ads->HasShowAd) appOpenAt_ = 0.5f;
}

void Init::RunResumeTimers(float dt) {
  // A negative value means not armed. From 0.5 with frames of 0.2 s it runs 0.3, 0.1, -0.1 and
  // fires in the third frame; the value then stays negative, so it fires once per resume.
  if (frameRateAt_ >= 0.0f && (frameRateAt_ -= dt) < 0.0f) {
    fw::Executors::RunOnMainThread([] { host::Application::SetTargetFrameRate(60); });
  }
  if (appOpenAt_ >= 0.0f && (appOpenAt_ -= dt) < 0.0f) {
    fw::Executors::RunOnMainThread([] {
      // Looked up when the step runs, as a teardown may have removed the manager since the timer
      // was armed.
      auto* ads = GoogleAdsManager::Instance();
      if (ads == nullptr) return;
      ads->LoadBanner();
      TDAnalyticsManager::Track("ad_splash_shouldshow", {{"type", std::string("OnApplicationPause")}});
      // Asked after the banner load and the tracking, which happen whether or not an app-open ad
      // is ready.
      const bool ready = ads->IsAppOpenAdReady();
      fw::Log::Msg(fmt::format("热启动 {0}", ready));
      if (ready) {
        ads->ShowAppOpen([](bool) {});
        fw::Log::Msg("弹出开屏");
      }
    });
  }
}

void BuildFirstScene() {
  // The one camera the art is laid out for; the camera manager adapts its size to the screen.
  auto camera = host::Node::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform()->SetPosition({0, 0, -10});
  auto* cam = camera->AddComponent<host::Camera>();
  cam->orthographicSize = 5.0f;
  cam->backgroundColor = host::Color(0.96f, 0.95f, 0.92f, 1);
  host::DontDestroyOnLoad(camera.get());

  // Under the windows, so the login window's progress shows over it; a failure raises it.
  auto picture = MakeOverlayCanvas("LoadingImage", -1);
  MakeStretched(*picture, "Bg", {0, 0}, {1, 1})->AddComponent<host::Image>()->SetColor(host::Color(0.96f, 0.95f, 0.92f, 1));
  // The text area takes the middle of the picture: on the 720 x 1280 reference 576 wide and 512
  // high.
  auto* text = MakeStretched(*picture, "Text", {0.1f, 0.3f}, {0.9f, 0.7f})->AddComponent<host::Text>();
  text->SetFontSize(32);
  text->SetAlignment(host::TextAnchor::MiddleCenter);

  auto driverNode = host::Node::Create("Init");
  auto* init = driverNode->AddComponent<Init>();
  // Both references are set after the component is added. Awake does not use them, but
  // StartResources and the failure messages do, so they belong here, before the first Update.
  init->LoadingImage = picture;
  init->LoadingText = text;
}

}  // namespace game
