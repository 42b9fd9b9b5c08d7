#pragma once

// A line level on the deterministic loop: the built package (generated levels included) in
// offline mode, the game data with a player state in the test's own data folder, the scripted
// ads and analytics fakes, a main camera, and the main scene with the three painting services.
// The scripted player traces by holding the pointer down and paints by steering the pen with
// pointer moves over lattice points of each region's mask.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/Config.h"
#include "framework/res/FrameworkConfig.h"
#include "framework/res/PackageRes.h"
#include "framework/res/Preferences.h"
#include "framework/res/ResComponent.h"
#include "framework/res/ResModule.h"
#include "framework/ui/UIModule.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/GameDataModule.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/ImageData.h"
#include "game/data/ShakeManager.h"
#include "game/data/UserManager.h"
#include "game/paint/DrawLineState.h"
#include "game/paint/LineLevelHandlers.h"
#include "game/paint/OneLineUnit.h"
#include "game/paint/OnePaintUnit.h"
#include "game/paint/PaintCanvas.h"
#include "game/paint/PaintFinishState.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PaintImageState.h"
#include "game/paint/PaintModule.h"
#include "game/paint/PaintPlayer.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "game/services/FakeServices.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider2D.h"
#include "platform/render/Png.h"
#include "platform/render/SceneRenderer.h"
#include "platform/tween/Animation.h"
#include "platform/tween/TweenKinds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "tests/common/HostSession.h"
#include "tests/common/KernelServices.h"
#include "tests/common/PackageSetup.h"
#include "tests/game/paint/PenSteering.h"

namespace line_test {

namespace fs = std::filesystem;

class Logs {
 public:
  Logs() {
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      if (level == fw::LogLevel::Error) errors.emplace_back(text);
      if (level != fw::LogLevel::Error) infos.emplace_back(text);
    });
  }
  ~Logs() { fw::Log::SetConsoleSink(nullptr); }
  bool Has(const std::vector<std::string>& list, const std::string& part) const {
    for (const auto& e : list) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> errors, infos;
};

// Records the events the windows would receive.
struct Heard {
  std::vector<game::StartChooseColorEvent> chooseColor;
  int canFinish = 0;
  std::vector<game::PaintFinishEvent> paintFinish;
  std::vector<game::LevelFinishEvent> levelFinish;
  std::vector<game::PaintOneLineFinishEvent> lineFinish;
  std::vector<bool> raiseFinger;
  // Shows the fixture's Done button, as the level's window does when the region can finish.
  std::function<void()> showDone;
  void Clear() {
    auto keep = std::move(showDone);
    *this = Heard{};
    showDone = std::move(keep);
  }
};
inline Heard& Seen() {
  static Heard heard;
  return heard;
}

#define LINE_TEST_RECORDER(Name, Event, Body)                                   \
  class Name final : public fw::AEvent<game::Event> {                          \
   public:                                                                     \
    fw::KTask<> Run(std::shared_ptr<fw::Scene>, game::Event a) override {      \
      Body;                                                                    \
      co_return;                                                                 \
    }                                                                          \
  };
LINE_TEST_RECORDER(RecordChoose, StartChooseColorEvent, Seen().chooseColor.push_back(a))
LINE_TEST_RECORDER(RecordCanFinish, LevelCanFinishEvent, (void)a; ++Seen().canFinish; if (Seen().showDone) Seen().showDone())
LINE_TEST_RECORDER(RecordPaintFinish, PaintFinishEvent, Seen().paintFinish.push_back(a))
LINE_TEST_RECORDER(RecordLevelFinish, LevelFinishEvent, Seen().levelFinish.push_back(a))
LINE_TEST_RECORDER(RecordLineFinish, PaintOneLineFinishEvent, Seen().lineFinish.push_back(a))
LINE_TEST_RECORDER(RecordRaiseFinger, ChangeRaiseFingerAni, Seen().raiseFinger.push_back(a.IsShow))
#undef LINE_TEST_RECORDER

struct LevelSetup {
  std::string group = "A";
  int width = 360, height = 640;
  float dt = 1.0f / 60.0f;
};

class LineLevelTest : public ::testing::Test, public testing_support::KernelServices {
 protected:
  virtual LevelSetup Setup() const { return {}; }
  // The folder name of this run's files.
  virtual std::string CaseName() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // More types for fixtures built on this one (other kinds of level).
  virtual void AddTypes(fw::TypeList&) {}

  void SetUp() override {
    setup = Setup();
    Seen() = Heard{};
    testing_support::StartHost();
    host::Time::UseSimulatedClock();
    host::Screen::SetSize(setup.width, setup.height);
    host::Input::Reset();
    fw::ConfigBase::Reset();
    StopKernel();
    host::Random::InitState(7);
    kit = std::make_unique<game::FakeServices>();
    AddKernelServices([] {
      fw::Game::AddSingleton<fw::TimerComponent>();
      fw::Game::AddSingleton<game::ShakeManager>();
    });
    fw::TypeList types;
    fw::ResModule::Register(types);
    fw::UIModule::Register(types);
    game::AddGameDataTypes(types);
    // The game's own list, so a handler the shipped game lacks is missing here too.
    game::AddPaintTypes(types);
    game::AddMainSceneHandler<RecordChoose>(types);
    game::AddMainSceneHandler<RecordCanFinish>(types);
    game::AddMainSceneHandler<RecordPaintFinish>(types);
    game::AddMainSceneHandler<RecordLevelFinish>(types);
    game::AddMainSceneHandler<RecordLineFinish>(types);
    game::AddMainSceneHandler<RecordRaiseFinger>(types);
    AddTypes(types);
    events->Add(types);
    events->InitType();
    fw::UIModule::RegisterComponentKinds();
    game::RegisterPaintAssetTypes();
    host::RegisterTweenKinds();
    render = std::make_unique<host::RenderHost>(host::CreateHeadlessBackend(setup.width, setup.height));
    host::UISystem::Install(&render->renderer());
    MakeDoneButton();

    base = fs::temp_directory_path() / ("dg-line-" + std::to_string(::getpid())) / CaseName();
    fs::remove_all(base);
    fs::create_directories(base);
    OpenDataFolder("data");
    settings = testing_support::UseOfflinePackages(DRAWGAME_PACKAGE_ROOT, base / "cache");
    rootRes = RootScene().AddComponent<fw::ResComponent>();
    auto init = rootRes->Init();
    ASSERT_TRUE(FramesUntil([&] { return init->IsDone(); }));
    ASSERT_FALSE(init->Exception()) << fw::FullErrorText(init->Exception());
    fw::ResModule::InstallSceneManagers();
    host::RegisterTweenKinds();

    user = &fw::Game::AddSingleton<game::UserManager>();
    user->ABTest().SetValue(setup.group);
    auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
    config.LoadAsync();
    user->GameStart();
    auto tables = config.LoadProgress();
    ASSERT_TRUE(FramesUntil([&] { return tables->IsDone(); }));
    ASSERT_FALSE(tables->Exception()) << fw::FullErrorText(tables->Exception());
    kit->AddManagers();

    camNode = host::Node::Create("Main Camera");
    camNode->SetTag("MainCamera");
    camNode->transform()->SetPosition({0, 0, -10});
    auto* cam = camNode->AddComponent<host::Camera>();
    cam->backgroundColor = host::Color(0.96f, 0.95f, 0.92f, 1);
    fw::Game::AddSingleton<game::CameraMgrComponent>();
    fw::Game::AddSingleton<game::GameCollectionManager>();
    fw::Game::AddSingleton<game::GamePassProgressRwd>();
    RootScene().AddComponent<game::GameContext>();

    scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
    scene->AddComponent<game::PainterProgressComponent>();
    painter = scene->AddComponent<game::PainterComponent>();
    scene->AddComponent<game::PainterMoveCheckComponent>();
    ASSERT_TRUE(FramesUntil([&] { return painter->Canvas() != nullptr; })) << Errors();
    logs.errors.clear();
  }

  void TearDown() override {
    host::Input::Reset();
    Seen().showDone = nullptr;
    doneCanvas.reset();
    if (scene) scene->Dispose();
    scene.reset();
    painter.reset();
    camNode.reset();
    StopKernel();
    host::UISystem::Uninstall();
    render.reset();
    host::AssetSystem::Destroy();
    host::AssetSettings::Current() = settings;
    fw::ConfigBase::Reset();
    fw::Preferences::ResetForTests();
    host::PlayerPrefs::Close();
    kit.reset();
    testing_support::StopHost();
    fs::remove_all(base.parent_path());
  }

  void OpenDataFolder(const std::string& name) {
    data = base / name;
    fs::create_directories(data);
    host::Application::SetPersistentDataPath(data.string());
    host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
  }

  std::string Errors() const { return ::testing::PrintToString(logs.errors); }
  // Errors other than the score-effect templates' "TweenPath" kind, which the merged template
  // registry no longer finds in this set-up (an open fault outside the level, noted).
  bool NoUnexpectedErrors() const {
    for (const auto& e : logs.errors) {
      if (e.find("unknown component kind 'TweenPath'") == std::string::npos) return false;
    }
    return true;
  }

  // ------------------------------------------------------------------------------- the loop
  void Frame() {
    clockCarry += setup.dt * 1000.0;
    const auto ms = static_cast<std::int64_t>(clockCarry);
    clockCarry -= static_cast<double>(ms);
    clock->Advance(ms);
    host::Application::RunFrame(setup.dt);
    fw::Game::Update(setup.dt);
    fw::Game::RendererUpdate(setup.dt);
    fw::Game::LateUpdate(setup.dt);
    fw::Game::FrameFinishUpdate();
    ++frames;
  }
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Frame();
      if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // --------------------------------------------------------------------------- the level
  // Starts line level `level` of the main progression, as a window would.
  void StartLevel(int level, int paintGameType = 1) {
    user->CurrentGameLevel().SetValue(-1);
    user->CurrentGameLevel().SetValue(level);
    user->CurrentPaintGameType().SetValue(paintGameType);
    if (auto* fsm = Fsm()) {
      fsm->StartNew();
    } else {
      scene->AddComponent<game::PaintGameFsm>();
    }
  }
  // The first level of the player's order whose picture has at least `n` regions.
  static int FirstLevelWithRegions(std::size_t n) {
    const auto& order = game::ImageLevelDataFactory::Instance()->GetAll();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto* p = game::ImageDataFactory::Instance()->Get(order[i]);
      if (p != nullptr && p->PaintPaths.size() >= n) return static_cast<int>(i);
    }
    return 0;
  }
  game::PaintGameFsm* Fsm() const { return scene ? game::PaintGameFsm::OfScene(*scene) : nullptr; }
  game::DrawLineState* Line() const { return Fsm() ? Fsm()->GetComponent<game::DrawLineState>() : nullptr; }
  game::PaintImageState* Paint() const { return Fsm() ? Fsm()->GetComponent<game::PaintImageState>() : nullptr; }
  game::PaintFinishState* Finished() const { return Fsm() ? Fsm()->GetComponent<game::PaintFinishState>() : nullptr; }
  template <typename T>
  void Publish(T event) {
    events->Publish(*scene, std::move(event));
  }

  // ------------------------------------------------------------------------ the pointer
  host::Vector2 pointer{0, 0};
  bool pressed = false;
  void Press(host::Vector2 at) {
    pointer = at;
    host::Input::FeedPointerMove(at);
    host::Input::FeedPointerButton(0, true, at);
    pressed = true;
  }
  void MoveTo(host::Vector2 at) {
    pointer = at;
    host::Input::FeedPointerMove(at);
  }
  void Release() {
    host::Input::FeedPointerButton(0, false, pointer);
    pressed = false;
  }
  host::Vector2 ScreenMiddle() const { return {setup.width * 0.5f, setup.height * 0.3f}; }

  // ------------------------------------------------------------------------ Done
  // A Done button on a canvas of its own, away from where the player paints: shown when the
  // level says the region can finish; a click hides it and confirms, as the level's window does.
  void MakeDoneButton() {
    doneCanvas = host::Node::CreateUI("DoneCanvas");
    doneCanvas->AddComponent<host::Canvas>();
    doneCanvas->AddComponent<host::GraphicRaycaster>();
    auto button = host::Node::Create("BtnFinish", doneCanvas.get(), true);
    button->rectTransform()->SetSizeDelta({96, 96});
    button->rectTransform()->SetAnchoredPosition({setup.width * 0.3f, -setup.height * 0.35f});
    button->AddComponent<host::Image>();
    host::Node* node = button.get();
    (void)button->AddComponent<host::Button>()->onClick().AddListener([this, node] {
      node->SetActive(false);
      if (scene) events->Publish(*scene, game::LevelSureFinishEvent{});
    });
    node->SetActive(false);
    doneButton = host::NodeRef(node);
    Seen().showDone = [this] {
      if (host::Node* n = doneButton.Get()) n->SetActive(true);
    };
  }
  int Tracked(const std::string& name) const {
    int n = 0;
    for (const auto& e : kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) n += e.name == name ? 1 : 0;
    return n;
  }
  host::Vector2 DoneCentre() const {
    host::Vector3 corners[4];
    doneButton.Get()->rectTransform()->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  }
  // Presses the Done button where it shows on screen, through the UI's hit test; false when it
  // does not show. The press must not count as a paint press.
  bool PressDone() {
    host::Node* done = doneButton.Get();
    if (done == nullptr || !done->activeInHierarchy()) {
      ADD_FAILURE() << "the Done button does not show";
      return false;
    }
    Frame();  // drawn once, so the hit test sees it
    const int downs = Tracked("Color_down");
    Press(DoneCentre());
    Frame();
    Release();
    Frame();
    EXPECT_EQ(Tracked("Color_down"), downs) << "the press on Done counted as a paint press";
    return true;
  }

  // -------------------------------------------------------------------------- tracing
  // Waits for the current stroke, presses and holds until it is accepted; false on a time-out.
  bool TraceStroke(int maxFrames = 2400) {
    if (!FramesUntil([&] { return Line() && Line()->currentLine() != nullptr; })) return false;
    game::OneLineUnit* line = Line()->currentLine();
    const std::size_t finished = Seen().lineFinish.size();
    Press(ScreenMiddle());
    const bool ok = FramesUntil([&] { return Seen().lineFinish.size() > finished || !Line() || Line()->currentLine() != line; }, maxFrames);
    Release();
    Frame();
    return ok;
  }
  bool TraceAll() {
    if (!FramesUntil([&] { return Line() && Line()->Loaded(); })) return false;
    while (!Line()->HandedOver()) {
      if (!TraceStroke()) return false;
    }
    return FramesUntil([&] { return Paint() != nullptr; });
  }

  // ------------------------------------------------------------------------- painting
  bool RegionReady() const {
    auto* p = Paint();
    return p && p->currentPaint() && !p->preparing() && !p->allDrawFinish();
  }
  bool WaitRegion() { return FramesUntil([&] { return RegionReady(); }); }

  host::Vector3 CanvasToWorld(float px, float py) const {
    return painter->CanvasTransform().TransformPoint({(px - 256.0f) / 100.0f, (py - 256.0f) / 100.0f, 0.0f});
  }
  // Lattice points of the region's mask inside its movement polygon, in rows, each row walked
  // the other way from the last.
  std::vector<host::Vector3> SweepPoints(int region, int step = 28) {
    const auto* picture = Paint()->currentImageData();
    auto mask = rootRes->LoadAssetSync<host::Texture>(picture->PaintPaths[static_cast<std::size_t>(region)]);
    auto* range = Paint()->rangeNode() ? Paint()->rangeNode()->GetComponent<host::PolygonCollider2D>() : nullptr;
    std::vector<host::Vector3> points;
    bool flip = false;
    for (int y = step / 2; y < mask->height(); y += step) {
      std::vector<host::Vector3> row;
      for (int x = step / 2; x < mask->width(); x += step) {
        if (mask->GetPixel32(x, y).a <= 10) continue;
        host::Vector3 w = CanvasToWorld(static_cast<float>(x), static_cast<float>(y));
        if (range != nullptr && !range->OverlapPoint({w.x, w.y})) continue;
        row.push_back(w);
      }
      if (flip) std::reverse(row.begin(), row.end());
      if (!row.empty()) flip = !flip;
      points.insert(points.end(), row.begin(), row.end());
    }
    return points;
  }
  // The coverage samples still standing inside the movement polygon, nearest-first from the pen.
  std::vector<host::Vector3> RemainingPoints() {
    auto* progress = scene->GetComponent<game::PainterProgressComponent>();
    auto* range = Paint()->rangeNode() ? Paint()->rangeNode()->GetComponent<host::PolygonCollider2D>() : nullptr;
    std::vector<host::Vector3> left;
    const int cell = progress->maxGridSize().x;
    if (cell <= 0) return left;
    // Sample keys count from the canvas centre; a sample stands at g times its key.
    const int reach = 256 / cell + 1;
    for (int cx = -reach; cx <= reach; ++cx) {
      for (int cy = -reach; cy <= reach; ++cy) {
        for (host::Vector2Int k : progress->SamplesIn({cx, cy})) {
          const host::Vector2 q = progress->MinIndex2Point(k);
          host::Vector3 w = CanvasToWorld(q.x + 256.0f, q.y + 256.0f);
          if (range == nullptr || range->OverlapPoint({w.x, w.y})) left.push_back(w);
        }
      }
    }
    std::vector<host::Vector3> ordered;
    host::Vector3 at = Paint()->targetPenPos();
    while (!left.empty()) {
      auto best = std::min_element(left.begin(), left.end(), [&](const host::Vector3& a, const host::Vector3& b) {
        return (a.x - at.x) * (a.x - at.x) + (a.y - at.y) * (a.y - at.y) < (b.x - at.x) * (b.x - at.x) + (b.y - at.y) * (b.y - at.y);
      });
      at = *best;
      ordered.push_back(at);
      left.erase(best);
    }
    return ordered;
  }
  float PixelsPerPenUnit() const { return paint_test::PointerPixelsPerPenUnit(camNode->GetComponent<host::Camera>()->orthographicSize); }
  // Steers the held pen (the pen of `paint` or the colour-fill's) towards `target`.
  paint_test::PenSteer Steering(std::function<std::optional<host::Vector3>()> pen) {
    return {std::move(pen), [](host::Vector2 at) { host::Input::FeedPointerMove(at); }, [this] { Frame(); },
            [this] { return PixelsPerPenUnit(); }};
  }
  bool SteerTo(const host::Vector3& target, int maxFrames = 40, const std::function<bool()>& stop = {}) {
    return Steering([this]() -> std::optional<host::Vector3> {
             if (auto* p = Paint()) return p->targetPenPos();
             return std::nullopt;
           }).To(pointer, target, maxFrames, stop);
  }
  // Holds the pen down over the region, a sweep first and then what the coverage measure still
  // counts as unpainted, until `done`; released at the end of each pass.
  void SweepRegion(int region, const std::function<bool()>& done) {
    for (int pass = 0; pass < 6 && !done(); ++pass) {
      Press(ScreenMiddle());
      Frame();
      for (const auto& target : pass == 0 ? SweepPoints(region) : RemainingPoints()) {
        SteerTo(target, 40, done);
        if (done()) break;
      }
      Release();
      Frame();
    }
  }
  // Chooses `color`, sweeps the region until the finish button shows, and confirms.
  bool PaintRegion(const game::FillImageColor& color, bool confirm = true) {
    if (!WaitRegion()) return false;
    const int region = Paint()->paintCount() - 1;
    Publish(game::ChosenColorEvent{color});
    Frames(2);
    auto done = [&] { return Paint() == nullptr || Paint()->lineCanFinish(); };
    const int needed = Seen().canFinish + 1;
    SweepRegion(region, done);
    // In group B the paint trails the pen, which goes on after the release.
    FramesUntil(done, 30);
    if (!done() || Seen().canFinish < needed) return false;
    if (confirm) return PressDone();
    return true;
  }
  game::FillImageColor RightColor() const { return Paint()->currentPaint()->NeedColor; }
  // A colour of the three offered that is not the right one.
  game::FillImageColor WrongColor() const {
    const auto& offered = Seen().chooseColor.back();
    for (const auto& c : {offered.C1, offered.C2, offered.C3}) {
      if (!(c == RightColor())) return c;
    }
    return offered.C1;
  }
  bool PaintAll(const std::function<game::FillImageColor(int region)>& choose = {}) {
    while (Paint() && !Paint()->allDrawFinish()) {
      if (!WaitRegion()) return false;
      const int region = Paint()->paintCount() - 1;
      if (!PaintRegion(choose ? choose(region) : RightColor())) return false;
    }
    return FramesUntil([&] { return Finished() && Finished()->Done(); });
  }

  void Screenshot(const std::string& name) {
    host::SavePng(*render->Screenshot(), ::testing::TempDir() + name);
  }

  LevelSetup setup;
  Logs logs;
  std::unique_ptr<game::FakeServices> kit;
  double clockCarry = 0.0;
  long frames = 0;
  std::unique_ptr<host::RenderHost> render;
  std::shared_ptr<fw::ResComponent> rootRes;
  game::UserManager* user = nullptr;
  std::shared_ptr<host::Node> camNode, doneCanvas;
  host::NodeRef doneButton;
  std::shared_ptr<fw::Scene> scene;
  std::shared_ptr<game::PainterComponent> painter;
  fs::path base, data;
  host::AssetSettings settings;
};

}  // namespace line_test
