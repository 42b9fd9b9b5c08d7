/*
 * Opens the end-of-level window when a level finishes and runs it until a button leads on. The
 * finish handler hands the result to the view model, and each new model starts SetUp, a coroutine
 * that fills the window first and shows the buttons after a wait. The window can be closed or
 * given another model during that wait, so SetUp checks a run number and the model before it goes
 * on. Replay and NextGame may finish in a later callback, so they reach the window through an
 * EntityRef and not through this.
 */
#include "game/windows/Window_Settlement.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/ResComponent.h"
#include "game/data/GameContext.h"
#include "game/data/GamePassProgressRwd.h"
#include "game/data/ShakeManager.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintFinishState.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/CollectionWindows.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_Main.h"
#include "game/windows/Window_NewPen.h"
#include "platform/core/Device.h"

namespace game {

namespace {
constexpr const char* kIconDir = "Assets/Res/LoadArt/UI/icon/";
}

// Takes the player's levels once, when the window is asked for, so that later changes to them do
// not move what this model shows or replays. Without a user manager the level counts as 0.
void Window_SettlementVM::Awake(const ImageData* picture, float progress, int headId, int headNameId) {
  auto* user = UserManager::Instance();
  const int current = user != nullptr ? user->CurrentGameLevel().Value() : 0;
  TDAnalyticsManager::Track("Show_end", {{"level", std::to_string(current)}, {"finish_progress", progress}});
  CurrentImageData = picture;
  ColorProgress = progress;
  HeadId = headId;
  HeadNameId = headNameId;
  // Picked once per model; NextGame passes the same number on, so the new pen window gets the
  // background number of this one.
  BgId = host::Random::Range(1, 6);
  // The level before the player's present one, never below 0: GameLevel 5 gives 4, while 0 or no
  // user manager gives 0.
  ReplayId = std::max((user != nullptr ? user->GameLevel().Value() : 0) - 1, 0);
}

// In game type 1 both level values go back to ReplayId before the level machine starts: with
// GameLevel 5 at Awake, both become 4. In other types the levels stay as they are and just the
// machine is started.
void Window_SettlementVM::ReplayGame() {
  auto* user = UserManager::Instance();
  if (user != nullptr && user->CurrentPaintGameType().Value() == 1) {
    user->GameLevel().SetValue(ReplayId);
    user->CurrentGameLevel().SetValue(user->GameLevel().Value());
  }
  StartLevelMachine(OwnScene(*this));
}

std::string Window_Settlement::ScoreText(float progress) {
  return fmt::format("{:.1f}%", std::clamp(progress * 100.0f, 0.0f, 100.0f));
}

void Window_Settlement::OnCreated() {
  BoundView::OnCreated();
  if (auto* res = GetResComponent()) res->UnloadBundle();
}

void Window_Settlement::OnVmChange() {
  if (!TakeViewModel()) return;
  // A reused window may still carry the flag of its last model. GoogleEvaluate, called within
  // SetUp, refuses while it is set, so it has to be cleared first.
  IsPop = false;
  SetUp(vm);
}

// The model is taken by value so that the coroutine keeps it alive through the wait, even if the
// window drops it.
fw::KVoid Window_Settlement::SetUp(std::shared_ptr<Window_SettlementVM> model) {
  // Marks this run. If the window gets a second model during the wait, setUpRun_ goes from 1 to 2,
  // and the first run, still holding 1, stops when it resumes.
  const std::uint64_t run = ++setUpRun_;
  fw::EntityRef<Window_Settlement> self(this);
  auto* c = components.get();
  // A reused window can still show the buttons of its last level, so all three are hidden until
  // the wait is over.
  ShowNode(c->CollectionBtn(), false);
  ShowNode(c->NextBtn(), false);
  ShowNode(c->ReplayBtn(), false);
  auto* user = UserManager::Instance();

  ShowFinishedPicture();

  // Skin ids below 2, and a missing user manager, use the normal background. From 2 up the skin
  // image is shown, and its sprite is loaded if the id has skin data.
  const int skinId = user != nullptr ? user->CurrentArtboardSkinId().Value() : 1;
  if (skinId < 2) {
    ShowNode(c->NormalSkinBg(), true);
    ShowNode(c->SkinBg(), false);
  } else {
    ShowNode(c->NormalSkinBg(), false);
    ShowNode(c->SkinBg(), true);
    auto* skins = SkinDataFactory::Instance();
    if (const SkinData* skin = skins != nullptr ? skins->Get(skinId) : nullptr) {
      Detach(LoadSprite(*this, skin->GameIconPath, c->SkinBg()));
    }
  }

  if (auto* bar = c->ScrollBar()) bar->SetFillAmount(model->ColorProgress);
  if (auto* dec = c->ScrollBarDec()) dec->SetText(ScoreText(model->ColorProgress));

  Binding().BindCommand(c->ReplayBtn(), WhileAlive(*this, &Window_Settlement::Replay));
  Binding().BindCommand(c->NextBtn(), WhileAlive(*this, &Window_Settlement::NextGame));
  Binding().BindCommand(c->CollectionBtn(), WhileAlive(*this, &Window_Settlement::BackToBook));

  // From here on, a missing factory, config entry or label skips just its own piece, and the
  // set-up carries on.
  if (auto* names = HeadNameConfigFactory::Instance()) {
    if (const HeadNameConfig* name = names->Get(model->HeadNameId); name != nullptr && c->Name() != nullptr) {
      c->Name()->SetText(name->Name);
    }
  }
  if (auto* heads = HeadConfigFactory::Instance()) {
    if (const HeadConfig* head = heads->Get(model->HeadId)) Detach(LoadSprite(*this, head->IconPath, c->HeadImage()));
  }
  if (model->CurrentImageData != nullptr) {
    Detach(LoadSprite(*this, kIconDir + std::to_string(model->CurrentImageData->ID) + ".png", c->HeadIcon()));
  }
  // BgId 3 loads the file whose name ends in "beijing3.jpg".
  Detach(LoadSprite(*this, _bgPath + std::to_string(model->BgId) + ".jpg", c->Bg()));
  // Runs before the wait, so the rating window does not have to wait for the buttons.
  GoogleEvaluate();

  // Without a timer component there is no wait and the buttons appear at once. After this point
  // the window may be gone, so go through w and not this, and fetch components and user again.
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(3000);
  Window_Settlement* w = self.Get();
  // A pooled window handed a new model meanwhile runs that model's set-up instead.
  if (w == nullptr || w->IsDisposed() || w->setUpRun_ != run || w->vm != model) co_return;
  c = w->components.get();
  user = UserManager::Instance();
  if (user != nullptr && user->CurrentPaintGameType().Value() == 1) {
    ShowNode(c->NextBtn(), true);
    ShowNode(c->CollectionBtn(), false);
    auto* pictures = ImageDataFactory::Instance();
    // CurrentGameLevel is read here as the level to be played next, not the one just finished.
    const ImageData* next = pictures != nullptr ? pictures->GetByLevel(user->CurrentGameLevel().Value()) : nullptr;
    if (next != nullptr) {
      Detach(LoadSprite(*w, kIconDir + std::to_string(next->ID) + ".png", c->NextLevelIcon()));
      // The number of paint paths sets the look of the button. With 3 the icon sits at y 2 and the
      // label is hidden; 4 or more gives "Hard" with the icon at y 12; 1 or 2 gives "Easy", also
      // at y 12.
      const std::size_t n = next->PaintPaths.size();
      if (auto* icon = c->NextLevelIcon()) {
        const float x = icon->node()->transform()->localPosition().x;
        icon->node()->transform()->SetLocalPosition({x, n == 3 ? 2.0f : 12.0f, 0});
      }
      if (auto* dec = c->NextLevelDec()) {
        ShowNode(dec, n != 3);
        host::Color colour;
        if (n >= 4) {
          dec->SetText("Hard");
          host::TryParseHtmlString("#FF5F3F", colour);
        } else {
          dec->SetText("Easy");
          host::TryParseHtmlString("#7CDA66", colour);
        }
        if (n != 3) dec->SetColor(colour);
      }
    }
    ShakeButton(c->NextBtn());
  } else {
    // Game types other than 1 have no next level to offer here, so the way back to the collection
    // takes that place.
    ShowNode(c->CollectionBtn(), true);
    ShowNode(c->NextBtn(), false);
    ShakeButton(c->CollectionBtn());
  }
  ShowNode(c->ReplayBtn(), true);
  ShakeButton(c->ReplayBtn());
}

// The finish state's snapshot camera keeps drawing the picture into its larger render texture
// after the snapshot; the frame shows that texture, or nothing once the level has gone.
void Window_Settlement::ShowFinishedPicture() {
  // Each link from scene to camera can be missing, and then the picture is made fully transparent.
  // The colour is set in both branches because a reused window may still have the transparent one.
  host::RawImage* picture = components->Picture();
  if (picture == nullptr) return;
  fw::Scene* scene = OwnScene(*this);
  PaintGameFsm* fsm = scene != nullptr ? PaintGameFsm::OfScene(*scene) : nullptr;
  PaintFinishState* finish = fsm != nullptr ? fsm->GetComponent<PaintFinishState>() : nullptr;
  host::Camera* camera = finish != nullptr ? finish->snapShotCamera() : nullptr;
  if (camera != nullptr && camera->targetTexture) {
    picture->SetTexture(camera->targetTexture);
    picture->SetColor(host::Color::white());
  } else {
    picture->SetTexture(nullptr);
    picture->SetColor(host::Color(1, 1, 1, 0));
  }
}

void Window_Settlement::Replay() {
  PlayClick();
  fw::EntityRef<Window_Settlement> self(this);
  // The flag passed by the advert is ignored: the replay goes ahead whatever its value. The window
  // closes last, since the scene and the view model are both reached through it.
  auto then = [self](bool) {
    Window_Settlement* w = self.Get();
    if (w == nullptr || w->IsDisposed()) return;
    if (fw::UIComponent* ui = UIOf(OwnScene(*w))) {
      if (auto* main = ui->Get<Window_Main>()) main->ShowPanel();
    }
    if (w->vm) w->vm->ReplayGame();
    CloseIfOpen(*w);
  };
  if (auto* ads = GoogleAdsManager::Instance()) {
    ads->ShowInterstitial("ReplayBtn", then, true);
  } else {
    then(false);
  }
}

// A due reward (RwdId 1 or more) leads through the new pen window, and this function does not
// start the next level itself. Otherwise the level machine starts directly, after an interstitial
// if adverts may play.
void Window_Settlement::NextGame() {
  PlaySound("Assets/Res/Audio/Endnext.mp3");
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr) return;
  auto* pass = GamePassProgressRwd::Instance();
  const PassLevelPropressData reward = pass != nullptr ? pass->GetPassProgressRwdAd() : PassLevelPropressData{};
  auto* ads = GoogleAdsManager::Instance();
  fw::EntityRef<Window_Settlement> self(this);
  if (reward.RwdId >= 1) {
    if (ads != nullptr) ads->LoadBanner();
    auto opened = OpenWindowWith<Window_NewPen, Window_NewPenVM>(*scene, reward, vm ? vm->BgId : 1);
    // If the new pen window cannot be requested, this window stays open and its buttons remain
    // usable.
    if (!opened) return;
    // The new pen window is shown by the opener's own callback first; then this one goes.
    opened->Callbackable()->OnCallback([self](fw::IProgressResult<float, std::shared_ptr<Window_NewPen>>&) {
      if (auto* w = self.Get()) CloseIfOpen(*w);
    });
    return;
  }
  // The scene has its own reference, so the next level still starts if this window has gone by the
  // time the advert ends. Replay differs: it does nothing once its window is gone.
  fw::EntityRef<fw::Scene> sceneRef(scene);
  auto go_on = [self, sceneRef](bool) {
    StartLevelMachine(sceneRef.Get());
    if (auto* w = self.Get()) CloseIfOpen(*w);
  };
  if (GameContext::RootCanPlayAd() && ads != nullptr) {
    ads->LoadBanner();
    ads->ShowInterstitial("NextGame", go_on, true);
  } else {
    go_on(false);
  }
}

// No advert comes first, so all of this runs within the click and needs no EntityRef.
void Window_Settlement::BackToBook() {
  PlayClick();
  fw::Scene* scene = OwnScene(*this);
  if (auto* user = UserManager::Instance()) StartLineLevel(scene, user->GameLevel().Value(), 1);
  if (fw::UIComponent* ui = UIOf(scene)) {
    // Without a book behind the level the HUD stays: hiding it would leave the player on an empty
    // screen.
    if (auto* book = ui->Get<Window_Book>()) {
      book->ShowPanel();
      if (auto* main = ui->Get<Window_Main>()) main->HidePanel();
    } else {
      fw::Log::Msg("book button: no book window is open; the level's HUD stays");
    }
  }
  CloseIfOpen(*this);
}

// Returns true only when it asks for the rating window: game type 1, CurrentGameLevel exactly 4,
// and neither the saved flag nor IsPop set. A missing scene leaves IsPop false, so a later call
// can still try.
bool Window_Settlement::GoogleEvaluate() {
  auto* user = UserManager::Instance();
  if (user == nullptr || user->AppGoogleStoreEvaluate().Value() || user->CurrentPaintGameType().Value() != 1 ||
      user->CurrentGameLevel().Value() != 4 || IsPop) {
    return false;
  }
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr) return false;
  IsPop = true;
  OpenWindowWith<Window_Evaluate, Window_EvaluateVM>(*scene);
  return true;
}

fw::KTask<> UIOnLevelFinishEvent::Run(std::shared_ptr<fw::Scene> scene, PaintFinishEvent a) {
  if (auto* ads = GoogleAdsManager::Instance()) ads->ToggleBanner(GameMoudle::OutGame);
  if (auto* shake = ShakeManager::Instance()) shake->ShakeVibrate(100);
  PlaySound("Assets/Res/Audio/Level_completed.mp3");
  if (auto* ads = GoogleAdsManager::Instance()) {
    ads->RemoveOdeeoAudioAd();
    ads->SetOdeeoAudioAd({}, {});
  }
  if (scene) {
    auto* pictures = ImageDataFactory::Instance();
    // A level without a picture gives null; the window still opens, and SetUp leaves the head icon
    // alone. Without a scene the steps above still run, but no window opens.
    const ImageData* picture = pictures != nullptr ? pictures->GetByLevel(a.Level) : nullptr;
    OpenWindowWith<Window_Settlement, Window_SettlementVM>(*scene, picture, a.ColorSuccessProgress, a.HeadId,
                                                           a.HeadNameId);
  }
  co_return;
}

}  // namespace game
