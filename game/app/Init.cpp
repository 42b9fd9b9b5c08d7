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
#include "framework/res/ResModule.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIModule.h"
#include "framework/util/SerializeHelper.h"
#include "game/app/AppModule.h"
#include "game/app/ConsoleOverlay.h"
#include "game/app/OverlayNodes.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/app/GMCommond.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/ShakeManager.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintModule.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_Login.h"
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

std::uint64_t Init::AddFocusListener(FocusListener listener) {
  focusListeners_.emplace_back(++nextFocusToken_, std::move(listener));
  return nextFocusToken_;
}

void Init::RemoveFocusListener(std::uint64_t token) {
  std::erase_if(focusListeners_, [token](const auto& l) { return l.first == token; });
}

void Init::Awake() {
  host::DontDestroyOnLoad(node());
  host::Application::SetTargetFrameRate(60);
  // The player's store is read once the package is in; opening the file meanwhile, beside the
  // package's loading, takes that wait off the start.
  host::PlayerPrefs::OpenAhead();
}

void Init::Update() {
  const float dt = host::Time::deltaTime();
  // The phases run from the first frame on; before the singletons exist they do nothing.
  if (const float step = driver_.Advance(dt); step > 0.0f) fw::Game::Update(step);
  fw::Game::RendererUpdate(dt);
  RunResumeTimers(dt);

  switch (phase_) {
    case Phase::Waiting:
      wait_ -= dt;
      if (wait_ <= 0.0f) {
        BuildCore();
        StartResources();
      }
      break;
    case Phase::WaitingForResources:
      if (resInit_ && resInit_->IsDone()) {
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
      if (download_ && download_->IsDone()) {
        ContentUpdateEnded(download_->Exception());
      } else if (!download_ && sizeCheck_ && sizeCheck_->IsDone()) {
        if (auto error = sizeCheck_->Exception()) {
          ContentUpdateEnded(error);
        } else if (sizeCheck_->Result().empty()) {
          ContentUpdateEnded(nullptr);
        } else {
          fw::Log::Msg("content update: downloading " + sizeCheck_->Result());
          download_ = rootRes_->DownloadAssets();
        }
      }
      break;
    case Phase::ResourcesFailed:
      if (host::Input::GetMouseButtonDown(0)) StartResources();
      break;
    case Phase::Running: {
      // The login window waits for the tables; a table that cannot be read is said on the
      // loading picture instead of leaving the loading bar up for ever.
      auto* config = fw::ConfigComponent::Instance();
      auto progress = config ? config->LoadProgress() : nullptr;
      if (progress && progress->IsDone() && progress->Exception()) {
        ShowFailure("the game's tables could not be read: " + fw::FullErrorText(progress->Exception()));
        phase_ = Phase::TablesFailed;
      } else if (loginMissing_ && progress && progress->IsDone()) {
        // Without its window the login road still ends in the launch scene once the tables are in.
        loginMissing_ = false;
        if (host::Node* picture = LoadingImage.Get()) picture->SetActive(false);
        WindowHooks::Current().changeScene(*fw::Root::Instance()->Scene(), fw::SceneType::Launch);
      }
      break;
    }
    case Phase::TablesFailed:
      break;
  }
}

void Init::LateUpdate() {
  fw::Game::LateUpdate(host::Time::deltaTime());
  fw::Game::FrameFinishUpdate();
}

void Init::FixedUpdate() { fw::Game::FixedUpdate(host::Time::fixedDeltaTime()); }

void Init::OnApplicationQuit() { fw::Game::Close(); }

void Init::OnDestroy() {
  if (ins_ == this) ins_ = nullptr;
}

// Steps up to the resource package.
void Init::BuildCore() {
  ins_ = this;
  fw::JsonHelper::Init();
  fw::KTaskBase::ExceptionHandler.Add([](std::exception_ptr e) { fw::Log::Error(fw::FullErrorText(e)); });
  fw::Game::Close();

  auto& events = fw::Game::AddSingleton<fw::EventSystem>();
  fw::TypeList types;
  AddAllTypes(types);
  events.Add(types);
  events.InitType();
  fw::UIModule::RegisterComponentKinds();
  RegisterPaintAssetTypes();
  RegisterGameWindowKinds();
  InstallWindowHooks();
  fw::EntitySceneFactory::ClearSceneManagers();
  fw::ResModule::InstallSceneManagers();
  fw::UIModule::InstallSceneManagers();

  fw::Game::AddSingleton<fw::MainThreadSynchronizationContext>();
  // Timers count the host's frame clock (real time in a window, the fixed steps headless), so a
  // run on fixed frames waits the same frames every time; dates stay on the wall clock.
  fw::Game::AddSingleton<fw::TimeInfo>().SetClock(
      {fw::ClockSource::System().wallMs, [] {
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
  if (rootRes_) rootRes_->Dispose();
  rootRes_ = root.AddComponent<fw::ResComponent>();
  rootRes_->SetHostServerURL(ContentServer);
  rootRes_->SetFallbackHostServerURL(ContentServer);
  resInit_ = rootRes_->Init();
  phase_ = Phase::WaitingForResources;
}

void Init::StartContentUpdate() {
  phase_ = Phase::UpdatingContent;
  updateProblem_.clear();
  sizeCheck_ = rootRes_->CheckDownloadSize();
  download_.reset();
}

// A failed update is no reason not to play: the content already on the device stays in use.
void Init::ContentUpdateEnded(const std::exception_ptr& error) {
  if (error) {
    updateProblem_ = fw::FullErrorText(error);
    fw::Log::Warning("content update skipped, the installed content is used: " + updateProblem_);
  }
  sizeCheck_.reset();
  download_.reset();
  BuildAfterResources();
}

void Init::ShowFailure(const std::string& what) {
  failure_ = what;
  fw::Log::Error("start-up stopped: " + what);
  if (auto* text = LoadingText.Get()) {
    text->SetText("The game could not start:\n" + what + "\n\nTap to try again.");
  }
  if (host::Node* picture = LoadingImage.Get()) {
    picture->SetActive(true);
    if (auto* canvas = picture->GetComponent<host::Canvas>()) canvas->sortingOrder = 1000;
  }
  phase_ = Phase::ResourcesFailed;
}

// Steps from the resource package to the login road.
void Init::BuildAfterResources() {
  fw::Scene& root = *fw::Root::Instance()->Scene();
  // The UI roots are the first scene's content; they come from the package.
  rootRes_->InstantiateSync("Assets/Res/UI/UIRoot.prefab")->SetName("UIRoot");
  rootRes_->InstantiateSync("Assets/Res/UI/UnitRoot.prefab")->SetName("UnitRoot");
  rootRes_->Dispose();
  rootRes_.reset();
  resInit_.reset();
  root.AddComponent<fw::GlobalReferenceComponent>();
  root.AddComponent<fw::UIComponent>();

  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  auto& user = fw::Game::AddSingleton<UserManager>();
  user.ABTest().SetValue(ChooseABGroup(user.ABTest().Value(), [] { return host::Random::Range(1, 3); }));
  config.LoadAsync();
  user.GameStart();
#ifdef DRAWGAME_DEVELOPMENT
  if (StartLevel > 0) {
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
    ConsoleOverlay::Create();
  }
#endif
  fw::Game::AddSingleton<CameraMgrComponent>();
  fw::Game::AddSingleton<GameCollectionManager>();
  fw::Game::AddSingleton<GamePassProgressRwd>();

  TDAnalyticsManager::Track("Architecture_Size", {{"architectureSize", std::string(sizeof(void*) == 8 ? "64" : sizeof(void*) == 4 ? "32" : "-1")}});
  FitScreen();
  GMCommond::AddJumpLevel();
  GMCommond::ShowAdDebug();
  GMCommond::GoogleAppraise();
  TDAnalyticsManager::Track("ABTest", {{"ABTest", user.ABTest().Value()}});
  OpenLogin();
  TDAnalyticsManager::Track("Crash_Test", {{"function_name", std::string("Init.Start")}});
}

void Init::OpenLogin() {
  phase_ = Phase::Running;
  fw::Scene& root = *fw::Root::Instance()->Scene();
  auto vm = root.AddComponent<Window_LoginVM>(LoadingImage.Get());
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

void Init::InstallWindowHooks() {
  auto& hooks = WindowHooks::Current();
  hooks.changeScene = [](fw::Scene& root, fw::SceneType type) {
    auto* scenes = root.GetComponent<CurrentScenesComponent>();
    if (scenes == nullptr) scenes = root.AddComponent<CurrentScenesComponent>().get();
    scenes->ChangeScene(type);
  };
  hooks.hasSceneSwitcher = [](fw::Scene& root) {
    auto* scenes = root.GetComponent<CurrentScenesComponent>();
    return scenes != nullptr && scenes->Scene() != nullptr;
  };
  hooks.showConsole = [] { ConsoleOverlay::Create(); };
  hooks.startNewLevel = [](fw::Scene& scene) {
    if (auto* fsm = PaintGameFsm::OfScene(scene)) {
      fsm->StartNew();
    } else {
      scene.AddComponent<PaintGameFsm>();
    }
  };
}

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
  for (auto listeners = focusListeners_; auto& [token, listener] : listeners) listener(paused);
  auto* ads = GoogleAdsManager::Instance();
  if (paused) {
    canAppOpen_ = ads == nullptr || !ads->HasShowAd;
    return;
  }
  frameRateAt_ = 0.5f;
  if (!GoogleAdsManager::IsEditor() && canAppOpen_ && ads != nullptr && !ads->HasShowAd) appOpenAt_ = 0.5f;
}

void Init::RunResumeTimers(float dt) {
  if (frameRateAt_ >= 0.0f && (frameRateAt_ -= dt) < 0.0f) {
    fw::Executors::RunOnMainThread([] { host::Application::SetTargetFrameRate(60); });
  }
  if (appOpenAt_ >= 0.0f && (appOpenAt_ -= dt) < 0.0f) {
    fw::Executors::RunOnMainThread([] {
      auto* ads = GoogleAdsManager::Instance();
      if (ads == nullptr) return;
      ads->LoadBanner();
      TDAnalyticsManager::Track("ad_splash_shouldshow", {{"type", std::string("OnApplicationPause")}});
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
  auto* text = MakeStretched(*picture, "Text", {0.1f, 0.3f}, {0.9f, 0.7f})->AddComponent<host::Text>();
  text->SetFontSize(32);
  text->SetAlignment(host::TextAnchor::MiddleCenter);

  auto driverNode = host::Node::Create("Init");
  auto* init = driverNode->AddComponent<Init>();
  init->LoadingImage = picture;
  init->LoadingText = text;
}

}  // namespace game
