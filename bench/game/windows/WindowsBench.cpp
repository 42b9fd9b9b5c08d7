// Opening the HUD from its template (create, bind, first layout, first draw, then close) against
// instantiating the same template alone (and alone with its first layout and draw), each cold
// (the pool keeps nothing, so every run instantiates) and from the pool. Target: at most 2x.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/AudioManager.h"
#include "framework/res/Config.h"
#include "framework/res/PackageRes.h"
#include "framework/res/Preferences.h"
#include "framework/res/ResModule.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/UIModule.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameDataModule.h"
#include "game/data/UserManager.h"
#include "game/services/FakeServices.h"
#include "game/windows/Window_Main.h"
#include "game/windows/WindowsModule.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;
// Boots a whole headless game once, in World, and measures on it how long the HUD takes to open
// compared with instantiating its prefab. Template takes the node straight from the prefab pool,
// while OpenHud goes through the view model, window creation, show and close. Both first set the
// pool's caching for this path, then run a game frame inside each timed iteration, so that cost is
// on either side of the comparison. The asset path is the key that links the cache setting to the
// allocations, so it has to name the prefab the window uses.
const char* kHud = "Assets/Res/UI/Window_Main.prefab";

struct World {
  fs::path base;
  // Time for the framework stands still between calls to Frame(), which advances this clock; the
  // real duration of a run does not reach it.
  std::shared_ptr<fw::ManualClock> clock = fw::ManualClock::Create();
  std::unique_ptr<host::RenderHost> render;
  std::unique_ptr<game::FakeServices> kit;
  std::shared_ptr<fw::ResComponent> res;
  std::shared_ptr<host::Node> uiRoot;
  std::shared_ptr<fw::Scene> scene;
  // Not owned: it belongs to scene and must not be used once that is disposed.
  fw::UIComponent* ui = nullptr;

  // The order matters: types are registered before the components that rely on them, the package
  // is built before ResComponent opens it, and the scene managers are installed before the main
  // scene is created. Asynchronous steps are finished by pumping Frame(), so the constructor
  // returns with a scene ready for windows.
  World() {
    // The process id keeps parallel runs apart; the removal below clears what an earlier process
    // with the same id may have left.
    base = fs::temp_directory_path() / ("dg-win-bench-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "content" / "Assets" / "Res");
    fs::copy(fs::path(DRAWGAME_CONTENT_DIR) / "Assets", base / "content" / "Assets", fs::copy_options::recursive);
    // Copied second and with overwriting on, so a generated file replaces a source file of the
    // same path.
    fs::copy(fs::path(DRAWGAME_GENERATED_CONTENT) / "Assets", base / "content" / "Assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    host::Application::Reset();
    host::Application::SetPlatform(host::RuntimePlatform::Android);
    host::Application::SetPersistentDataPath((base / "data").string());
    fs::create_directories(base / "data");
    host::PlayerPrefs::SetStorePath((base / "data" / "prefs.sqlite").string());
    fw::Preferences::ResetForTests();
    host::Time::UseSimulatedClock();
    host::Screen::SetSize(720, 1280);
    fw::Executors::Reset();
    fw::Executors::Create(true, true);
    // Swallows log output, so that console writing does not end up in the timings.
    fw::Log::SetConsoleSink([](fw::LogLevel, std::string_view, const void*) {});
    fw::Game::Close();
    auto& events = fw::Game::AddSingleton<fw::EventSystem>();
    fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
    fw::Game::AddSingleton<fw::IdGenerator>();
    auto& root = fw::Game::AddSingleton<fw::Root>();
    fw::TypeList types;
    fw::ResModule::Register(types);
    fw::UIModule::Register(types);
    game::AddGameDataTypes(types);
    game::AddGameWindowTypes(types);
    events.Add(types);
    events.InitType();
    fw::UIModule::RegisterComponentKinds();
    render = std::make_unique<host::RenderHost>(host::CreateHeadlessBackend(720, 1280));
    host::UISystem::Install(&render->renderer());
    // The options keep just a pointer to this local, so it has to live until BuildPackage returns.
    fw::PackageRes::FileStreamEncryption scrambler;
    host::BuildOptions options;
    options.Encryption = &scrambler;
    host::AssetSettings::Current().PlayMode = host::EPlayMode::OfflinePlayMode;
    host::AssetSettings::Current().InstallRoot = (base / "install").string();
    host::AssetSettings::Current().CacheRoot = (base / "cache").string();
    // The output goes below the InstallRoot set above; the two paths have to stay in step for the
    // offline play mode to find the package.
    host::BuildPackage((base / "content").string(), (base / "install" / "DefaultPackage").string(), options);
    res = root.Scene()->AddComponent<fw::ResComponent>();
    auto init = res->Init();
    while (!init->IsDone()) Frame();
    uiRoot = res->InstantiateSync("Assets/Res/UI/UIRoot.prefab");
    uiRoot->SetName("UIRoot");
    root.Scene()->AddComponent<fw::GlobalReferenceComponent>();
    root.Scene()->AddComponent<fw::UIComponent>();
    fw::ResModule::InstallSceneManagers();
    fw::UIModule::InstallSceneManagers();
    fw::Game::AddSingleton<fw::TimerComponent>();
    fw::Game::AddSingleton<fw::AudioManager>();
    kit = std::make_unique<game::FakeServices>();
    auto& user = fw::Game::AddSingleton<game::UserManager>();
    // Fixed player state, set before GameStart(), so that each run opens the HUD from the same
    // starting data.
    user.ABTest().SetValue("A");
    user.GameLevel().SetValue(5);
    user.CurrentGameLevel().SetValue(5);
    user.CurrentGuideId().SetValue(5);
    user.CurrentPaintGameType().SetValue(1);
    auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
    config.LoadAsync();
    user.GameStart();
    kit->AddManagers();
    fw::Game::AddSingleton<game::GameCollectionManager>();
    auto progress = config.LoadProgress();
    while (!progress->IsDone()) Frame();
    scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, root.Scene());
    ui = scene->GetComponent<fw::UIComponent>();
    Frame();
  }
  // Runs at process exit, since the one World is a static. The scene goes first, while the
  // framework singletons it may use still exist; the renderer is freed after the UI system that
  // was given a pointer to it is uninstalled, and the files go last, after the asset system and
  // the preferences store are closed.
  ~World() {
    scene->Dispose();
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
    host::UISystem::Uninstall();
    render.reset();
    kit.reset();
    host::AssetSystem::Destroy();
    host::PlayerPrefs::Close();
    fw::Executors::Reset();
    fs::remove_all(base);
  }
  // One game frame: the clock moves first, so the updates after it see the new time, then the host
  // and the framework's phases run in order. The step is fixed, so a slow machine does not change
  // what a frame does.
  void Frame() {
    clock->Advance(16);
    host::Application::RunFrame(1.0f / 60.0f);
    fw::Game::Update(1.0f / 60.0f);
    fw::Game::RendererUpdate(1.0f / 60.0f);
    fw::Game::LateUpdate(1.0f / 60.0f);
    fw::Game::FrameFinishUpdate();
  }
  fw::PrefabPool& Pool() { return *ui->GetPrefabPool(); }
  // Cold passes zero for both cache values, the pooled case 600 and 4. The setting stays in the
  // shared pool, so each benchmark has to call this before its loop instead of relying on the one
  // before.
  void Cold(bool cold) { Pool().SetCacheData(kHud, cold ? 0.0f : 600.0f, cold ? 0 : 4); }
};

// Built on first use and kept, because the library may call a benchmark function several times to
// find its iteration count, and package building and start-up should not repeat. The call stands
// ahead of the timed loops.
World& TheWorld() {
  static World w;
  return w;
}

// With draw off, this is the bare pool round trip plus a frame; with draw on, Screenshot() forces
// the node to be rendered while it is still attached. Free() comes before Frame(), so the next
// iteration begins with the node handed back.
void Template(benchmark::State& state, bool cold, bool draw) {
  World& w = TheWorld();
  w.Cold(cold);
  host::Transform* layer = fw::GlobalReferenceComponent::Instance()->CommonUIRoot();
  for (auto _ : state) {
    auto node = w.Pool().AllocateSync(kHud);
    node->SetParent(layer->node(), false);
    if (draw) {
      (void)w.render->Screenshot();
    }
    benchmark::DoNotOptimize(node.get());
    w.Pool().Free(node);
    w.Frame();
  }
}

// Includes a draw on each run, so the drawn template variants are its fair counterpart. Frames
// pumped while creation is pending count towards the time, and the closing frame does too. Closing
// within the iteration lets the next one open a new window rather than meet one that is still up.
void OpenHud(benchmark::State& state, bool cold) {
  World& w = TheWorld();
  w.Cold(cold);
  for (auto _ : state) {
    auto vm = w.scene->AddChild<game::Window_MainVM>();
    auto r = w.ui->CreateWindow<game::Window_Main>(vm);
    while (!r->IsDone()) w.Frame();
    (void)r->Result()->Show(true);
    (void)w.render->Screenshot();
    w.ui->Close<game::Window_Main>();
    w.Frame();
  }
}

// The two flags are cold and draw, in that order: true, false means no caching and no rendering.
void BM_TemplateAloneCold(benchmark::State& s) { Template(s, true, false); }
void BM_TemplateAlonePool(benchmark::State& s) { Template(s, false, false); }
void BM_TemplateDrawnCold(benchmark::State& s) { Template(s, true, true); }
void BM_TemplateDrawnPool(benchmark::State& s) { Template(s, false, true); }
void BM_OpenWindowMainCold(benchmark::State& s) { OpenHud(s, true); }
void BM_OpenWindowMainPool(benchmark::State& s) { OpenHud(s, false); }

BENCHMARK(BM_TemplateAloneCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateAlonePool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateDrawnCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateDrawnPool)->Unit(benchmark::kMicrosecond);
// Compare with the BM_TemplateDrawn case of the same cache mode; cold against pool would mix
// instantiation cost into the ratio.
BENCHMARK(BM_OpenWindowMainCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWindowMainPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
