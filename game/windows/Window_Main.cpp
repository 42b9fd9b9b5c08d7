#include "game/windows/Window_Main.h"

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "game/paint/PaintGameFsm.h"

#include "framework/kernel/EventSystem.h"
#include "framework/res/ResComponent.h"
#include "game/data/CameraMgrComponent.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "framework/ui/Window.h"
#include "game/windows/CollectionWindows.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_BrushSkin.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

const ImageData* LevelPicture(int level) {
  auto* order = ImageLevelDataFactory::Instance();
  auto* pictures = ImageDataFactory::Instance();
  if (order == nullptr || pictures == nullptr) return nullptr;
  return pictures->Get(order->GetLevel(level));
}

void Publish(fw::Scene* scene, auto event) {
  auto* events = fw::EventSystem::Instance();
  if (scene != nullptr && events != nullptr) events->Publish(*scene, std::move(event));
}

void SetActive(host::Node* node, bool active) {
  if (node != nullptr) node->SetActive(active);
}
template <typename C>
void SetActive(C* component, bool active) {
  if (component != nullptr) component->node()->SetActive(active);
}

UserManager& User() { return *UserManager::Instance(); }

}  // namespace

void Window_MainVM::OnBackClick() {
  TDAnalyticsManager::Track("click_back", {{"click_back", 1}});
  Publish(dynamic_cast<fw::Scene*>(Domain()), DrawBackEvent{});
}

void Window_MainVM::OnFinishBtnClick() { Publish(dynamic_cast<fw::Scene*>(Domain()), LevelSureFinishEvent{}); }

host::Node* Window_MainComponent::SceondGuide2() {
  if (host::Node* n = sceondGuide2_.Get(); n != nullptr && !n->IsDestroyed()) return n;
  host::Node* n = go != nullptr ? go->Find("Colors/Color1/SceondGuide2") : nullptr;
  sceondGuide2_ = n;
  return n;
}

fw::Scene* Window_Main::Scene() const { return dynamic_cast<fw::Scene*>(Domain()); }

void Window_Main::OnCreated() {
  PooledWindow::OnCreated();
  components = std::make_unique<Window_MainComponent>(GameObject());
  SetActive(components->ColorContent(), false);
  SetActive(components->BtnFinish(), false);
}

void Window_Main::OnVmChange() {
  vm = std::dynamic_pointer_cast<Window_MainVM>(GetViewModel());
  if (!vm || UserManager::Instance() == nullptr) return;
  auto& user = User();
  auto* c = components.get();
  fw::EntityRef<Window_Main> self(this);
  auto call = [self](void (Window_Main::*f)()) {
    return [self, f] {
      if (auto* w = self.Get()) (w->*f)();
    };
  };
  unlockListener_ = user.UnlockFillColorId().AddListener([self](const std::vector<int>&) {
    if (auto* w = self.Get()) w->UnlockFillColor();
  });
  Binding().BindData(user.CurrentGameLevel(), [self](const int& level) {
    if (auto* w = self.Get()) w->RefreshHeadAndDesc(level);
  });
  Binding().BindData(user.CurrentLevelHeadId(), [self](const int& head) {
    if (auto* w = self.Get()) w->RefreshHead(head);
  });
  Binding().BindCommand(c->BtnNext(), call(&Window_Main::SkipLevel));
  Binding().BindData(user.CurrentGameLevel(), [self](const int& level) {
    if (auto* w = self.Get(); w != nullptr && w->components->TxtLevel() != nullptr) {
      w->components->TxtLevel()->SetText(fmt::format("LEVEL {0}", level + 1));
    }
  });
  fw::CustomButton* colors[] = {c->Color1(), c->Color2(), c->Color3()};
  for (int i = 0; i < 3; ++i) {
    Binding().BindCommand(colors[i], [self, i] {
      if (auto* w = self.Get()) w->OnSelectColor(i);
    });
  }
  Binding().BindCommand(c->BtnSetting(), call(&Window_Main::ShowSettingView));
  Binding().BindCommand(c->BtnBrush(), call(&Window_Main::ShowBrushSkinView));
  Binding().BindCommand(c->BtnHandbook(), call(&Window_Main::ShowBookView));
  Binding().BindCommand(c->BtnGallery(), call(&Window_Main::ShowGalleryView));
  Binding().BindCommand(c->BtnReturn(), call(&Window_Main::ReturnAdLastView));
  Binding().BindCommand(c->BtnBack(), call(&Window_Main::Undo));
  Binding().BindCommand(c->BtnFinish(), call(&Window_Main::Finish));
  Binding().BindData(user.CurrentGuideId(), [self](const int& step) {
    if (auto* w = self.Get()) w->OnGuideStep(step);
  });
  skinListener_ = user.CurrentArtboardSkinId().AddListener([self](const int& skin) {
    if (auto* w = self.Get()) w->ChangeGameSkin(skin);
  });
  CollectionGuide();
  ChangeAudioAd();
}

void Window_Main::OnDestroy() {
  skinListener_.Run();
  unlockListener_.Run();
  finishBtnTween.Kill(false);
  PooledWindow::OnDestroy();
}

void Window_Main::OnVisibilityChanged() {
  fw::Window::OnVisibilityChanged();
  if (!Visibility()) finishBtnTween.Kill(false);
}

void Window_Main::ShowPanel() { SetPanelShown(*this, true); }
void Window_Main::HidePanel() { SetPanelShown(*this, false); }

void Window_Main::LoadSpriteInto(host::Image* image, const std::string& path, std::uint64_t* request, bool reveal) {
  fw::ResComponent* res = GetResComponent();
  if (res == nullptr || image == nullptr) return;
  const std::uint64_t mine = request != nullptr ? ++*request : 0;
  fw::EntityRef<Window_Main> self(this);
  host::ComponentRef<host::Image> target(image);
  res->LoadAsset<host::Sprite>(path)->Callbackable()->OnCallback(
      [self, target, request, mine, path, reveal](fw::IProgressResult<float, host::SpritePtr>& done) {
        Window_Main* w = self.Get();
        if (w == nullptr) return;
        // Only the latest request of a slot shows: an older, slower load must not win.
        if (request != nullptr && *request != mine) return;
        if (done.Exception()) {
          fw::Log::Error("HUD sprite " + path + " failed to load: " + fw::FullErrorText(done.Exception()));
          return;
        }
        if (host::Image* img = target.Get()) {
          img->SetSprite(done.Result());
          if (reveal) img->SetColor(host::Color(1, 1, 1, 1));
        }
      });
}

void Window_Main::RefreshHeadAndDesc(int level) {
  if (level < 0) return;
  auto& user = User();
  auto* c = components.get();
  const int gameLevel = user.GameLevel().Value();
  SetActive(c->LockCantClick(), gameLevel < 4);
  if (gameLevel < 2) {
    SetActive(c->LockCantClickGallery(), true);
  } else {
    SetActive(c->GalleryGuideAni(), !user.UnlockFillColorId().Contains(1));
    SetActive(c->LockCantClickGallery(), false);
  }
  const bool main = user.CurrentPaintGameType().Value() == 1;
  SetActive(c->BtnGallery(), main);
  SetActive(c->BtnHandbook(), main);
  SetActive(c->BtnNext(), main);
  SetActive(c->BtnReturn(), !main);
  SetActive(c->ColorContent(), false);
  const ImageData* picture = LevelPicture(level);
  if (picture == nullptr) {
    ++iconRequest_;
    return;
  }
  if (auto* dec = c->PlayerDec()) dec->SetText(picture->LevelDec);
  LoadSpriteInto(c->LevelIcon(), "Assets/Res/LoadArt/UI/icon/" + std::to_string(picture->ID) + ".png", &iconRequest_);
}

void Window_Main::RefreshHead(int headId) {
  auto* heads = HeadConfigFactory::Instance();
  const HeadConfig* head = heads != nullptr ? heads->Get(headId) : nullptr;
  if (head == nullptr) {
    ++headRequest_;
    return;
  }
  LoadSpriteInto(components->PlayerHead(), head->IconPath, &headRequest_);
}

void Window_Main::UnlockFillColor() {
  auto& user = User();
  SetActive(components->GalleryGuideAni(), user.GameLevel().Value() > 2 && !user.UnlockFillColorId().Contains(1));
}

void Window_Main::ChangeGameSkin(int skinId) {
  auto* c = components.get();
  LoadSpriteInto(c->HeaderBand(), "Assets/Res/LoadArt/UI/SkinBtn/" + std::to_string(skinId) + "/header.png", &headerRequest_,
                 true);
  skinButtons_.Apply(*this, skinId,
                     {{c->BtnSetting(), "zhu_shezhi"}, {c->BtnBack(), "zhu_shangyibu"}, {c->BtnNext(), "zhu_tiaoguan"},
                      {c->BtnHandbook(), "zhu_tujian"}, {c->BtnBrush(), "zhu_huabi"}, {c->BtnGallery(), "zhu_meishu"},
                      {c->BtnReturn(), "zhu_tuichu"}});
}

void Window_Main::ShowColors(const FillImageColor& c1, const FillImageColor& c2, const FillImageColor& c3) {
  auto* c = components.get();
  SetActive(c->BtnFinish(), false);
  waitingColors = {c1, c2, c3};
  fw::CustomButton* buttons[] = {c->Color1(), c->Color2(), c->Color3()};
  for (int i = 0; i < 3; ++i) {
    fw::CustomButton* b = buttons[i];
    if (b == nullptr) continue;
    // A button under an inactive node has not woken yet, so its graphic is looked up directly.
    host::Image* image = b->image() != nullptr ? b->image() : b->node()->GetComponent<host::Image>();
    LoadSpriteInto(image, waitingColors[static_cast<std::size_t>(i)].FillImagePath, nullptr);
    if (image != nullptr) image->SetColor(host::Color(waitingColors[static_cast<std::size_t>(i)].FillColor));
  }
  SetActive(c->ColorContent(), true);
  if (User().CurrentGuideId().Value() == 1) User().CurrentGuideId().SetValue(2);
}

void Window_Main::OnSelectColor(int index) {
  // The colour on offer now, not one captured when the buttons were bound.
  if (index < 0 || index >= static_cast<int>(waitingColors.size())) return;
  const FillImageColor color = waitingColors[static_cast<std::size_t>(index)];
  PlaySound("Assets/Res/Audio/ChooseColor.mp3");
  auto& user = User();
  if (user.CurrentGuideId().Value() == 2) {
    const ImageData* picture = LevelPicture(user.CurrentGameLevel().Value());
    if (picture != nullptr && !picture->PaintColors.empty() && !(color == picture->PaintColors[0])) return;
    user.CurrentGuideId().SetValue(user.CurrentGuideId().Value() + 1);
  }
  SetActive(components->ColorContent(), false);
  TDAnalyticsManager::Track("click_color", {{"level", std::to_string(user.CurrentGameLevel().Value() + 1)}});
  Publish(Scene(), ChosenColorEvent{color});
}

void Window_Main::OnGuideStep(int step) {
  fw::Scene* scene = Scene();
  if (scene == nullptr) return;
  auto* c = components.get();
  fw::UIComponent* ui = UIOf(scene);
  switch (step) {
    case 1:
      TDAnalyticsManager::Track("new_hold_line", {{"new_hold_line", std::string("1")}});
      OpenGuide(*scene, {});
      break;
    case 2: {
      if (ui != nullptr) ui->Close<Window_Guide>();
      SetActive(c->SceondGuide(), true);
      host::Node* hand = c->SceondGuide2();
      const ImageData* picture = LevelPicture(User().CurrentGameLevel().Value());
      if (waitingColors.size() == 3 && picture != nullptr && !picture->PaintColors.empty() && hand != nullptr) {
        fw::CustomButton* buttons[] = {c->Color1(), c->Color2(), c->Color3()};
        for (int i = 0; i < 3; ++i) {
          if (buttons[i] != nullptr && waitingColors[static_cast<std::size_t>(i)] == picture->PaintColors[0]) {
            hand->SetParent(buttons[i]->node(), false);
            hand->transform()->SetLocalPosition({0, 0, 0});
          }
        }
      }
      SetActive(hand, true);
      OpenGuide(*scene, {});
      break;
    }
    case 3:
      TDAnalyticsManager::Track("new_clickcolor", {{"new_clickcolor", std::string("1")}});
      if (ui != nullptr) ui->Close<Window_Guide>();
      SetActive(c->SceondGuide(), false);
      SetActive(c->SceondGuide2(), false);
      SetActive(GameObject(), false);
      OpenGuide(*scene, {});
      break;
    case 4:
      SetActive(GameObject(), true);
      break;
    default:
      break;
  }
}

void Window_Main::CollectionGuide() {
  auto& user = User();
  if (user.FillColorGuide().Value() || user.LoginDays().Value() < 3 || user.GameLevel().Value() < 3) return;
  user.FillColorGuide().SetValue(true);
  // Offered once: inside the flag's condition, so later bindings never open it again.
  fw::Scene* scene = Scene();
  fw::UIComponent* ui = UIOf(scene);
  if (ui == nullptr || ui->Get<Window_FillColorRoyal>() != nullptr || components->BtnGallery() == nullptr) return;
  GuideType type;
  type.IsFirstCollectionGuide = true;
  type.Target = components->BtnGallery()->node();
  type.Dec = "Unlock a new Collection!";
  OpenGuide(*scene, std::move(type));
}

void Window_Main::ShowSettingView() {
  if (User().CurrentGuideId().Value() < 5) return;
  TDAnalyticsManager::Track("click_setting", {{"click_setting", 1}});
  PlayClick();
  OpenWindowWith<Window_Setting, Window_SettingVM>(*Scene());
}

void Window_Main::ShowBrushSkinView() {
  if (User().CurrentGuideId().Value() < 5) return;
  TDAnalyticsManager::Track("click_pen", {{"click_pen", 1}});
  PlayClick();
  OpenWindowWith<Window_BrushSkin, Window_BrushSkinVM>(*Scene());
}

void Window_Main::ShowBookView() {
  auto& user = User();
  fw::Scene* scene = Scene();
  if (user.GameLevel().Value() < 4) {
    PlayClick();
    OpenWindowWith<Window_Tips, Window_TipsVM>(*scene, std::string("Complete level 5 to unlock"));
  } else if (user.CurrentGuideId().Value() >= 5) {
    if (auto* ui = UIOf(scene)) ui->Close<Window_Guide>();
    TDAnalyticsManager::Track("click_book", {{"click_book", 1}});
    PlayClick();
    OpenWindowWith<Window_Book, Window_BookVM>(*scene);
  }
}

void Window_Main::ShowGalleryView() {
  auto& user = User();
  fw::Scene* scene = Scene();
  if (user.GameLevel().Value() < 2) {
    PlayClick();
    OpenWindowWith<Window_Tips, Window_TipsVM>(*scene, std::string("Complete level 3 to unlock"));
  } else if (user.CurrentGuideId().Value() >= 5) {
    TDAnalyticsManager::Track("Click_Gallery", {{"Click_Gallery", 1}});
    if (auto* ui = UIOf(scene)) ui->Close<Window_Guide>();
    PlayClick();
    OpenWindowWith<Window_FillColor, Window_FillColorVM>(*scene);
  }
}

void Window_Main::SkipLevel() {
  auto& user = User();
  if (user.CurrentGuideId().Value() < 5) return;
  PlayClick();
  TDAnalyticsManager::Track("click_skip_level", {{"level", std::to_string(user.CurrentGameLevel().Value())}});
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  fw::EntityRef<Window_Main> self(this);
  const int level = user.CurrentGameLevel().Value();
  ads->ShowRewardAds(
      [self, level](bool ok) {
        Window_Main* w = self.Get();
        if (!ok || w == nullptr) return;
        if (fw::Scene* s = w->Scene(); s != nullptr && !SkipRewardApplies(*s, level)) {
          fw::Log::Msg(fmt::format("the skip-level reward for level {0} arrived after the level ended; nothing is skipped", level + 1));
          return;
        }
        auto* c = w->components.get();
        SetActive(c->BtnFinish(), false);
        SetActive(c->FirstPaintGuide(), false);
        SetActive(c->FirstPaintGuide2(), false);
        SetActive(c->ColorContent(), false);
        fw::Scene* scene = w->Scene();
        if (scene == nullptr) return;
        auto& u = User();
        if (u.CurrentPaintGameType().Value() == 1) {
          Publish(scene, LevelFinishEvent{u.CurrentGameLevel().Value()});
          if (auto* camera = CameraMgrComponent::Instance()) camera->UpdateCameraOrthographicSize();
          if (auto& start = WindowHooks::Current().startNewLevel) start(*scene);
        } else {
          StartLineLevel(*scene, u.GameLevel().Value(), 1);
          if (Window_Main* again = self.Get()) again->BackToBook();
        }
      },
      "NextLevel");
}

void Window_Main::BackToBook() {
  fw::UIComponent* ui = UIOf(Scene());
  // The book may have been closed meanwhile; then the HUD stays visible (no book to return to).
  Window_Book* book = ui != nullptr ? ui->Get<Window_Book>() : nullptr;
  if (book == nullptr) return;
  book->ShowPanel();
  HidePanel();
}

void Window_Main::Undo() {
  if (User().CurrentGuideId().Value() < 5) return;
  PlayClick();
  auto* ads = GoogleAdsManager::Instance();
  fw::EntityRef<Window_Main> self(this);
  auto then = [self](bool) {
    Window_Main* w = self.Get();
    if (w == nullptr) return;
    fw::Scene* root = fw::SceneHelper::RootScene();
    if (auto* context = root != nullptr ? root->GetComponent<GameContext>() : nullptr) context->FallbackStepTimer = 60;
    SetActive(w->components->BtnFinish(), false);
    SetActive(w->components->FirstPaintGuide(), false);
    SetActive(w->components->FirstPaintGuide2(), false);
    if (w->vm) w->vm->OnBackClick();
  };
  if (ads != nullptr) {
    ads->ShowInterstitial("BtnBack", then, false);
  } else {
    then(false);
  }
}

void Window_Main::ReturnAdLastView() {
  PlayClick();
  fw::Scene* scene = Scene();
  if (scene == nullptr) return;
  fw::EntityRef<Window_Main> self(this);
  StartLineLevel(*scene, User().GameLevel().Value(), 1);
  if (Window_Main* w = self.Get()) w->BackToBook();
}

void Window_Main::Finish() {
  PlaySound("Assets/Res/Audio/ColorComplete.mp3");
  SetActive(components->BtnFinish(), false);
  SetActive(components->FirstPaintGuide(), false);
  SetActive(components->FirstPaintGuide2(), false);
  if (vm) vm->OnFinishBtnClick();
}

void Window_Main::ShowFinishBtn() {
  finishBtnTween.Kill(false);
  auto& user = User();
  auto* c = components.get();
  if (!user.CurrentFirstPaintGuide().Value()) {
    user.CurrentFirstPaintGuide().SetValue(true);
    SetActive(c->FirstPaintGuide(), true);
    SetActive(c->FirstPaintGuide2(), true);
  }
  fw::CustomButton* finish = c->BtnFinish();
  if (finish == nullptr) return;
  finishBtnTween = ShowShakingFinishButton(*finish);
}

void Window_Main::ChangeAudioAd() {
  fw::Log::Msg("播放音频ad");
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  std::weak_ptr<host::Node> slot, canvas;
  if (host::RectTransform* rect = components->Audioad()) slot = rect->node()->shared();
  if (host::Node* uiRoot = host::Node::FindGlobal("UIRoot")) {
    if (auto* found = uiRoot->GetComponentInChildren<host::Canvas>(true)) canvas = found->node()->shared();
  }
  ads->SetOdeeoAudioAd(slot, canvas);
  ads->ShowOdeeoAudioAd(false);
}

void Window_Main::ChangeRaiseFingerAni(bool isShow) { SetActive(components->RaiseFingerAni(), isShow); }

void Window_Main::RenderUpdate(float deltaTime) {
  auto* collections = GameCollectionManager::Instance();
  auto* user = UserManager::Instance();
  if (user == nullptr) return;
  const bool pending = (collections != nullptr && collections->IsCollectionSuccess.Value()) ||
                       user->FillColorRoyalTypeRed().Count() > 0;
  if (!pending) return;
  shakeTimer += deltaTime;
  if (shakeTimer < 5) return;
  shakeTimer = 0;
  if (user->GameLevel().Value() >= 2 && components->BtnGallery() != nullptr) {
    host::DOShakePosition(components->BtnGallery()->node()->transform(), 2.0f, 5.0f, 10, 90.0f, false, true,
                          host::ShakeRandomnessMode::Full);
  }
}

// ----------------------------------------------------------------------------- event handlers
fw::KTask<> UIOnLevelCanFinishEvent::Run(std::shared_ptr<fw::Scene> scene, LevelCanFinishEvent) {
  if (fw::UIComponent* ui = UIOf(scene.get())) {
    if (auto* main = ui->Get<Window_Main>(); main != nullptr && main->Visibility()) {
      main->ShowFinishBtn();
    } else if (auto* fill = ui->Get<Window_FillColorGame>(); fill != nullptr && fill->Visibility()) {
      fill->ShowFinishBtn();
    }
  }
  co_return;
}

fw::KTask<> UIOnStartChooseColorEvent::Run(std::shared_ptr<fw::Scene> scene, StartChooseColorEvent a) {
  if (fw::UIComponent* ui = UIOf(scene.get())) {
    if (auto* main = ui->Get<Window_Main>()) main->ShowColors(a.C1, a.C2, a.C3);
  }
  co_return;
}

fw::KTask<> ChangeAudioAdEvent::Run(std::shared_ptr<fw::Scene> scene, ChangeAudioAd) {
  if (fw::UIComponent* ui = UIOf(scene.get())) {
    if (auto* main = ui->Get<Window_Main>()) main->ChangeAudioAd();
  }
  co_return;
}

fw::KTask<> ChangeRaiseFingerAniEvent::Run(std::shared_ptr<fw::Scene> scene, ChangeRaiseFingerAni a) {
  if (fw::UIComponent* ui = UIOf(scene.get())) {
    if (auto* main = ui->Get<Window_Main>()) main->ChangeRaiseFingerAni(a.IsShow);
  }
  if (auto* guide = scene ? scene->GetComponent<Window_GuideVM>() : nullptr) guide->LiftHintShown->SetValue(a.IsShow);
  co_return;
}

}  // namespace game
