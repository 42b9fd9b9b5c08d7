#pragma once

// The game windows on the real framework at 720 x 1280: the window fixture's host with the
// shipped and generated content packed, the player's state in a preferences store of the test's
// own, the tables loaded, the recording fakes of ads and analytics with their managers, and a
// main scene with its window manager. Step() runs one whole frame (timers included).

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/AudioManager.h"
#include "framework/res/Config.h"
#include "framework/res/Preferences.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/GameDataModule.h"
#include "game/data/UserManager.h"
#include "game/services/FakeServices.h"
#include "game/windows/WindowsModule.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/framework/ui/WindowFixture.h"

namespace windows_test {

namespace fs = std::filesystem;

// Events the windows publish, as a handler on the main scene records them.
struct Published {
  static std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
  }
  static std::vector<game::FillImageColor>& Colors() {
    static std::vector<game::FillImageColor> colors;
    return colors;
  }
  static void Clear() {
    Names().clear();
    Colors().clear();
  }
};

template <typename E>
class Recorder : public fw::AEvent<E> {
 public:
  fw::KTask<> Run(std::shared_ptr<fw::Scene>, E e) override {
    Published::Names().push_back(fw::RuntimeTypeName(typeid(E)));
    if constexpr (std::is_same_v<E, game::ChosenColorEvent>) Published::Colors().push_back(e.Color);
    co_return;
  }
};

class WindowsTest : public ui_test::WindowTest {
 protected:
  void SetUp() override {
    Published::Clear();
    data = fs::temp_directory_path() / ("dg-win-" + std::to_string(::getpid())) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(data);
    fs::create_directories(data);
    host::Application::SetPersistentDataPath(data.string());
    host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    // The reference screen of the game, in place of the framework fixture's smaller one.
    host::UISystem::Uninstall();
    render.reset();
    host::Screen::SetSize(720, 1280);
    render = std::make_unique<host::RenderHost>(host::CreateHeadlessBackend(720, 1280));
    host::UISystem::Install(&render->renderer());
    Step();
    host::Application::SetPlatform(host::RuntimePlatform::Android);
    events->InitType();
    fw::Game::AddSingleton<fw::TimerComponent>();
    audio = &fw::Game::AddSingleton<fw::AudioManager>();
    kit = std::make_unique<game::FakeServices>();
    game::InstallNoNetworkNotice();  // the kit starts with no handler
    user = &fw::Game::AddSingleton<game::UserManager>();
    user->ABTest().SetValue("A");
    Prepare(*user);
    auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
    config.LoadAsync();
    user->GameStart();
    kit->AddManagers();
    fw::Game::AddSingleton<game::GameCollectionManager>();
    context = RootScene().AddComponent<game::GameContext>();
    BeforeTables();
    auto progress = config.LoadProgress();
    ASSERT_TRUE(StepsUntil([&] { return progress->IsDone(); })) << "tables did not load";
    ASSERT_FALSE(progress->Exception()) << fw::FullErrorText(progress->Exception());
    scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
    mainUi = scene->GetComponent<fw::UIComponent>();
    ASSERT_NE(mainUi, nullptr);
  }
  void TearDown() override {
    if (scene) scene->Dispose();
    scene.reset();
    game::WindowHooks::Current() = {};
    WindowTest::TearDown();
    kit.reset();
    fw::Preferences::ResetForTests();
    host::PlayerPrefs::Close();
    fs::remove_all(data);
  }
  // Values of the player's state a test needs before the game starts.
  virtual void Prepare(game::UserManager&) {}
  // Runs while the tables are still loading.
  virtual void BeforeTables() {}

  void RegisterTypes(fw::TypeList& types) override {
    game::AddGameDataTypes(types);
    game::AddGameWindowTypes(types);
    game::AddMainSceneHandler<Recorder<game::ChosenColorEvent>>(types);
    game::AddMainSceneHandler<Recorder<game::LevelSureFinishEvent>>(types);
    game::AddMainSceneHandler<Recorder<game::DrawBackEvent>>(types);
    game::AddMainSceneHandler<Recorder<game::LevelFinishEvent>>(types);
    game::AddMainSceneHandler<Recorder<game::NoHasNetWorkEvent>>(types);
    MoreTypes(types);
  }
  virtual void MoreTypes(fw::TypeList&) {}
  void ExtraContent(const fs::path& res) override {
    fs::copy(fs::path(DRAWGAME_GENERATED_CONTENT) / "Assets" / "Res", res,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  void Step(float dt = 1.0f / 60.0f) {
    clock->Advance(static_cast<std::int64_t>(dt * 1000.0f + 0.5f));
    host::Application::RunFrame(dt);
    fw::Game::Update(dt);
    fw::Game::RendererUpdate(dt);
    fw::Game::LateUpdate(dt);
    fw::Game::FrameFinishUpdate();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  bool StepsUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step();
    return done();
  }
  // Opens a window on the main scene and waits until it is created and shown.
  template <typename T, typename Vm, typename... Args>
  T* Open(Args&&... args) {
    auto r = game::OpenWindowWith<T, Vm>(*scene, std::forward<Args>(args)...);
    EXPECT_TRUE(StepsUntil([&] { return r->IsDone(); }));
    EXPECT_FALSE(r->Exception()) << fw::FullErrorText(r->Exception());
    Steps(30);  // enter animations
    return mainUi->Get<T>() != nullptr ? mainUi->Get<T>() : (r->IsDone() && !r->Exception() ? r->Result().get() : nullptr);
  }
  // A button press as the player makes it, then the frames its single-click wait takes.
  void Press(host::Component* c) {
    ASSERT_NE(c, nullptr);
    Click(ScreenCenter(*c->node()));
    Steps(24);
  }
  bool Tracked(const std::string& name) const {
    for (const auto& e : kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) {
      if (e.name == name) return true;
    }
    return false;
  }
  bool Playing(const std::string& clip) const {
    for (const auto& p : audio->MultipleAudio()) {
      if (p && (p->IsSameClip(clip) || p->IsSameClip(fs::path(clip).stem().string()))) return true;
    }
    return false;
  }
  static bool Active(host::Node* n) { return n != nullptr && n->activeSelf(); }
  template <typename C>
  static bool Active(C* c) {
    return c != nullptr && c->node()->activeSelf();
  }
  // Screenshots stay in the build folder, where they can be looked at after the run.
  static std::string ShotPath(const std::string& file) {
    fs::create_directories(DRAWGAME_SHOT_DIR);
    return DRAWGAME_SHOT_DIR + file;
  }
  void SaveShot(const std::string& name) {
    Step();
    host::SavePng(*render->Screenshot(), ShotPath(name));
  }

  fs::path data;
  fw::AudioManager* audio = nullptr;
  std::unique_ptr<game::FakeServices> kit;
  game::UserManager* user = nullptr;
  std::shared_ptr<game::GameContext> context;
  std::shared_ptr<fw::Scene> scene;
  fw::UIComponent* mainUi = nullptr;
};

}  // namespace windows_test
