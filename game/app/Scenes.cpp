/*
 * Carries the game from launch into play. LaunchScene makes sure the root scene has the game
 * context and then asks for the Main scene. MainScene adds the painting components, writes the
 * tutorial start and current level into the user data, and adds the state machine after that. Its
 * artboard loads asynchronously, and the main window is created from that load's success path, so
 * a failed artboard load also means no main window.
 */
#include "game/app/Scenes.h"

#include <fmt/format.h>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/res/AudioManager.h"
#include "framework/res/ResComponent.h"
#include "framework/res/Unit.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/data/GameContext.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintGameFsm.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "game/paint/PenAndArtboard.h"
#include "game/services/Analytics.h"
#include "game/windows/Window_Main.h"
#include "framework/ui/UIComponent.h"

namespace game {

void LaunchScene::Awake() {
  fw::Scene* root = fw::Root::Instance()->Scene();
  if (root->GetComponent<GameContext>() == nullptr) root->AddComponent<GameContext>();
  root->GetComponent<CurrentScenesComponent>()->ChangeScene(fw::SceneType::Main);
}

GuideStart TutorialStart(int gameLevel, int guideId) {
  // A tutorial left half done starts over instead of resuming: level 0 with guide id 3 gives {1,
  // true}. Level 0 with id 5, or level 2 with id 3, gives {5, false}.
  if (gameLevel != 0 || guideId > 4) return {5, false};
  return {1, true};
}

void MainScene::Awake() {
  TDAnalyticsManager::Track("enter_ingame", {{"enter_ingame", std::int64_t{1}}});
  if (auto* audio = fw::AudioManager::Instance()) audio->PlayBackgroundMusic(kMusic, true, 1.0f);

  fw::Entity& scene = *Domain();
  scene.AddComponent<PainterProgressComponent>();
  scene.AddComponent<PainterComponent>();
  scene.AddComponent<PainterMoveCheckComponent>();

  // These values are written before PaintGameFsm is added below, so they are in place by the time
  // it wakes.
  if (auto* user = UserManager::Instance()) {
    const GuideStart start = TutorialStart(user->GameLevel().Value(), user->CurrentGuideId().Value());
    user->CurrentGuideId().SetValue(start.guideId);
    if (start.resetFirstGuides) {
      user->CurrentFirstDrawGuide().SetValue(false);
      user->CurrentFirstPaintGuide().SetValue(false);
    }
    user->CurrentGameLevel().SetValue(user->GameLevel().Value());
    user->CurrentPaintGameType().SetValue(1);
  }
  scene.AddComponent<PaintGameFsm>();

  // The artboard is loaded through this scene's own resource component, so it is released with
  // the main scene and not with whichever level happens to be running.
  auto* res = scene.GetComponent<fw::ResComponent>();
  if (res == nullptr) throw std::logic_error("MainScene: the main scene has no resource component");
  artboardRoot_ = host::Node::Create("ArtboardBg");
  // The load may finish after the scene is destroyed. The callback therefore holds this reference,
  // which then answers nullptr, and not a raw pointer that would dangle.
  fw::EntityRef<MainScene> self(this);
  res->Instantiate(kArtboardTemplate, artboardRoot_->transform(), false)
      ->Callbackable()
      ->OnCallback([self](fw::IProgressResult<float, fw::NodePtr>& done) {
        MainScene* main = self.Get();
        if (main == nullptr) return;
        if (done.Exception()) {
          fw::Log::Error(fmt::format("MainScene: the artboard {0} did not load: {1}", kArtboardTemplate,
                                     fw::FullErrorText(done.Exception())));
          return;
        }
        main->ArtboardLoaded(done.Result());
      });
}

void MainScene::ArtboardLoaded(const std::shared_ptr<host::Node>& artboard) {
  auto unit = Domain()->AddChild<fw::Unit>(artboard->transform());
  unit->AddComponent<ArtboardBg>();
  artboard->transform()->SetPosition({0, 0, 0});
  // Set before the window is requested, so it stays true even when the window fails to open.
  artboardReady_ = true;

  auto vm = Domain()->AddChild<Window_MainVM>();
  auto* ui = Domain()->GetComponent<fw::UIComponent>();
  if (ui == nullptr) throw std::logic_error("MainScene: the main scene has no window manager");
  ui->CreateWindow<Window_Main>(vm)->Callbackable()->OnCallback([](fw::IProgressResult<float, std::shared_ptr<Window_Main>>& done) {
    if (done.Exception()) {
      fw::Log::Error("MainScene: the main window did not open: " + fw::FullErrorText(done.Exception()));
      return;
    }
    // The window can be disposed before its creation is reported, hence the second test.
    if (auto window = done.Result(); window && !window->IsDisposed()) window->Show(false);
  });
}

void MainScene::OnDestroy() {
  // The node is still null when Awake threw before creating it.
  if (artboardRoot_) host::Destroy(artboardRoot_.get());
  artboardRoot_.reset();
}

}  // namespace game
