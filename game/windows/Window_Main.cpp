/*
 * Drives the main drawing screen: its buttons, level header, colour choice, tutorial steps and
 * finish button. OnVmChange binds the user data and buttons to the methods here, and the event
 * handlers at the end pass game events on to the open window. Actions go back out as scene events
 * such as ChosenColorEvent, DrawBackEvent and LevelSureFinishEvent. The tutorial step links the
 * parts: ShowColors moves it from 1 to 2, OnSelectColor from 2 to 3, and OnGuideStep opens or
 * closes the matching guide. Callbacks that outlast a call hold an EntityRef and check it before
 * touching the window.
 */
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
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_BrushSkin.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Image.h"

namespace game {

void Window_MainVM::OnBackClick() {
  TDAnalyticsManager::Track("click_back", {{"click_back", 1}});
  PublishIn(OwnScene(*this), DrawBackEvent{});
}

void Window_MainVM::OnFinishBtnClick() { PublishIn(OwnScene(*this), LevelSureFinishEvent{}); }

// The handle is cached because OnGuideStep may move this node under another colour button, where
// the path below would no longer find it. The path is searched again only when the cached node is
// missing or destroyed.
host::Node* Window_MainComponent::SceondGuide2() {
  if (host::Node* n = sceondGuide2_.Get(); n != nullptr && !n->IsDestroyed()) return n;
  host::Node* n = go != nullptr ? go->Find("Colors/Color1/SceondGuide2") : nullptr;
  sceondGuide2_ = n;
  return n;
}

fw::Scene* Window_Main::Scene() const { return OwnScene(*this); }

void Window_Main::OnCreated() {
  BoundView::OnCreated();
  // The colours stay hidden until ShowColors offers them, and the finish button until the level
  // can be finished.
  ShowNode(components->ColorContent(), false);
  ShowNode(components->BtnFinish(), false);
}

void Window_Main::OnVmChange() {
  if (!TakeViewModel() || UserManager::Instance() == nullptr) return;
  auto& user = User();
  auto* c = components.get();
  fw::EntityRef<Window_Main> self(this);
  // This subscription and the skin one are made on the user data directly instead of through
  // Binding(), so their handles are kept and run in OnDestroy.
  unlockListener_ = user.UnlockFillColorId().AddListener([self](const std::vector<int>&) {
    if (auto* w = self.Get()) w->UnlockFillColor();
  });
  Binding().BindData(user.CurrentGameLevel(), [self](const int& level) {
    if (auto* w = self.Get()) w->RefreshHeadAndDesc(level);
  });
  Binding().BindData(user.CurrentLevelHeadId(), [self](const int& head) {
    if (auto* w = self.Get()) w->RefreshHead(head);
  });
  Binding().BindCommand(c->BtnNext(), WhileAlive(*this, &Window_Main::SkipLevel));
  Binding().BindData(user.CurrentGameLevel(), [self](const int& level) {
    if (auto* w = self.Get(); w != nullptr && w->components->TxtLevel() != nullptr) {
      // Levels are stored from zero and shown from one: level 0 reads "LEVEL 1".
      w->components->TxtLevel()->SetText(fmt::format("LEVEL {0}", level + 1));
    }
  });
  fw::CustomButton* colors[] = {c->Color1(), c->Color2(), c->Color3()};
  for (int i = 0; i < 3; ++i) {
    // Each button captures only its position, 0 to 2; OnSelectColor looks up the colour at the
    // moment of the tap.
    Binding().BindCommand(colors[i], [self, i] {
      if (auto* w = self.Get()) w->OnSelectColor(i);
    });
  }
  Binding().BindCommand(c->BtnSetting(), WhileAlive(*this, &Window_Main::ShowSettingView));
  Binding().BindCommand(c->BtnBrush(), WhileAlive(*this, &Window_Main::ShowBrushSkinView));
  Binding().BindCommand(c->BtnHandbook(), WhileAlive(*this, &Window_Main::ShowBookView));
  Binding().BindCommand(c->BtnGallery(), WhileAlive(*this, &Window_Main::ShowGalleryView));
  Binding().BindCommand(c->BtnReturn(), WhileAlive(*this, &Window_Main::ReturnAdLastView));
  Binding().BindCommand(c->BtnBack(), WhileAlive(*this, &Window_Main::Undo));
  Binding().BindCommand(c->BtnFinish(), WhileAlive(*this, &Window_Main::Finish));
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
  // The user data outlives this window, so both handles are run before the base teardown.
  skinListener_.Run();
  unlockListener_.Run();
  finishBtnTween.Kill(false);
  PooledWindow::OnDestroy();
}

void Window_Main::OnVisibilityChanged() {
  fw::Window::OnVisibilityChanged();
  // A hidden window stops the finish button's shake. Showing the window again does not restart it;
  // ShowFinishBtn does.
  if (!Visibility()) finishBtnTween.Kill(false);
}

void Window_Main::ShowPanel() { SetPanelShown(*this, true); }
void Window_Main::HidePanel() { SetPanelShown(*this, false); }

// Sets the header and button states for a level. The locks follow GameLevel, the player's
// progress, while the text and icon follow the level passed in.
void Window_Main::RefreshHeadAndDesc(int level) {
  if (level < 0) return;
  auto& user = User();
  auto* c = components.get();
  const int gameLevel = user.GameLevel().Value();
  // At game level 1 both blockers are up; at 2 and 3 only LockCantClick remains; from 4 on both
  // are gone.
  ShowNode(c->LockCantClick(), gameLevel < 4);
  if (gameLevel < 2) {
    ShowNode(c->LockCantClickGallery(), true);
  } else {
    ShowNode(c->GalleryGuideAni(), !user.UnlockFillColorId().Contains(1));
    ShowNode(c->LockCantClickGallery(), false);
  }
  // Game type 1 offers gallery, handbook and skip; any other type swaps all three for the return
  // button.
  const bool main = user.CurrentPaintGameType().Value() == 1;
  ShowNode(c->BtnGallery(), main);
  ShowNode(c->BtnHandbook(), main);
  ShowNode(c->BtnNext(), main);
  ShowNode(c->BtnReturn(), !main);
  ShowNode(c->ColorContent(), false);
  const ImageData* picture = RecordAtLevel<ImageDataFactory>(level);
  if (picture == nullptr) {
    // Without a picture no new load starts, so the counter is moved on here to outdate an icon
    // load still running for the previous level.
    ++iconRequest_;
    return;
  }
  if (auto* dec = c->PlayerDec()) dec->SetText(picture->LevelDec);
  Detach(LoadSprite(*this, "Assets/Res/LoadArt/UI/icon/" + std::to_string(picture->ID) + ".png", c->LevelIcon(), &iconRequest_));
}

void Window_Main::RefreshHead(int headId) {
  auto* heads = HeadConfigFactory::Instance();
  const HeadConfig* head = heads != nullptr ? heads->Get(headId) : nullptr;
  if (head == nullptr) {
    // As with the level icon, an unknown head outdates the load in progress, so an earlier
    // portrait does not arrive late.
    ++headRequest_;
    return;
  }
  Detach(LoadSprite(*this, head->IconPath, components->PlayerHead(), &headRequest_));
}

void Window_Main::UnlockFillColor() {
  auto& user = User();
  // Once collection 1 is unlocked the hint goes away whatever the game level.
  ShowNode(components->GalleryGuideAni(), user.GameLevel().Value() > 2 && !user.UnlockFillColorId().Contains(1));
}

void Window_Main::ChangeGameSkin(int skinId) {
  auto* c = components.get();
  // The skin number is a folder name: skin 2 takes its band from SkinBtn/2/header.png.
  Detach(LoadSprite(*this, "Assets/Res/LoadArt/UI/SkinBtn/" + std::to_string(skinId) + "/header.png", c->HeaderBand(),
                    &headerRequest_, Reveal::OnArrival));
  skinButtons_.Apply(*this, skinId,
                     {{c->BtnSetting(), "zhu_shezhi"}, {c->BtnBack(), "zhu_shangyibu"}, {c->BtnNext(), "zhu_tiaoguan"},
                      {c->BtnHandbook(), "zhu_tujian"}, {c->BtnBrush(), "zhu_huabi"}, {c->BtnGallery(), "zhu_meishu"},
                      {c->BtnReturn(), "zhu_tuichu"}});
}

// Offers three colours. They are stored in button order, so waitingColors[i] always belongs to
// button i, and OnSelectColor depends on that match.
void Window_Main::ShowColors(const FillImageColor& c1, const FillImageColor& c2, const FillImageColor& c3) {
  auto* c = components.get();
  ShowNode(c->BtnFinish(), false);
  waitingColors = {c1, c2, c3};
  fw::CustomButton* buttons[] = {c->Color1(), c->Color2(), c->Color3()};
  for (int i = 0; i < 3; ++i) {
    fw::CustomButton* b = buttons[i];
    if (b == nullptr) continue;
    // A button under an inactive node has not woken yet, so its graphic is looked up directly.
    host::Image* image = b->image() != nullptr ? b->image() : b->node()->GetComponent<host::Image>();
    Detach(LoadSprite(*this, waitingColors[static_cast<std::size_t>(i)].FillImagePath, image));
    // The tint is set at once and does not wait for the sprite to load.
    if (image != nullptr) image->SetColor(host::Color(waitingColors[static_cast<std::size_t>(i)].FillColor));
  }
  ShowNode(c->ColorContent(), true);
  // Must come after waitingColors is filled: the step change leads to OnGuideStep(2), which
  // searches those colours for the one the hand should point at.
  if (User().CurrentGuideId().Value() == 1) User().CurrentGuideId().SetValue(2);
}

void Window_Main::OnSelectColor(int index) {
  // The colour on offer now, not one captured when the buttons were bound.
  if (index < 0 || index >= static_cast<int>(waitingColors.size())) return;
  // A copy, so the choice stays the same if a handler run below replaces waitingColors with a new
  // offer.
  const FillImageColor color = waitingColors[static_cast<std::size_t>(index)];
  PlaySound("Assets/Res/Audio/ChooseColor.mp3");
  auto& user = User();
  if (user.CurrentGuideId().Value() == 2) {
    const ImageData* picture = RecordAtLevel<ImageDataFactory>(user.CurrentGameLevel().Value());
    // In tutorial step 2 only the picture's first colour is accepted. If the buttons offer A, B
    // and C and the picture starts with B, tapping A plays the sound but leaves the choice open,
    // while tapping B moves on to step 3. Without picture data any colour passes.
    if (picture != nullptr && !picture->PaintColors.empty() && !(color == picture->PaintColors[0])) return;
    user.CurrentGuideId().SetValue(user.CurrentGuideId().Value() + 1);
  }
  ShowNode(components->ColorContent(), false);
  TDAnalyticsManager::Track("click_color", {{"level", std::to_string(user.CurrentGameLevel().Value() + 1)}});
  PublishIn(Scene(), ChosenColorEvent{color});
}

// Applies a tutorial step to the screen. Window_Guide picks its panel only when its view model is
// bound, so a step that needs another panel closes the guide and opens a new one. Steps outside 1
// to 4 change nothing.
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
      ShowNode(c->SceondGuide(), true);
      host::Node* hand = c->SceondGuide2();
      const ImageData* picture = RecordAtLevel<ImageDataFactory>(User().CurrentGameLevel().Value());
      if (waitingColors.size() == 3 && picture != nullptr && !picture->PaintColors.empty() && hand != nullptr) {
        fw::CustomButton* buttons[] = {c->Color1(), c->Color2(), c->Color3()};
        for (int i = 0; i < 3; ++i) {
          if (buttons[i] != nullptr && waitingColors[static_cast<std::size_t>(i)] == picture->PaintColors[0]) {
            // The hand moves under the button holding the picture's first colour and is centred on
            // it. If C is wanted and A, B, C are on offer, it ends up under Color3. With no match
            // it stays where it was.
            hand->SetParent(buttons[i]->node(), false);
            hand->transform()->SetLocalPosition({0, 0, 0});
          }
        }
      }
      ShowNode(hand, true);
      OpenGuide(*scene, {});
      break;
    }
    case 3:
      TDAnalyticsManager::Track("new_clickcolor", {{"new_clickcolor", std::string("1")}});
      if (ui != nullptr) ui->Close<Window_Guide>();
      ShowNode(c->SceondGuide(), false);
      ShowNode(c->SceondGuide2(), false);
      // The whole screen is hidden for step 3 and comes back in step 4. The guide opened here
      // stays up across both, since they share one panel.
      ShowNode(GameObject(), false);
      OpenGuide(*scene, {});
      break;
    case 4:
      ShowNode(GameObject(), true);
      break;
    default:
      break;
  }
}

void Window_Main::CollectionGuide() {
  auto& user = User();
  // The offer needs at least login day 3 and game level 3, and the flag must not be set yet.
  if (user.FillColorGuide().Value() || user.LoginDays().Value() < 3 || user.GameLevel().Value() < 3) return;
  user.FillColorGuide().SetValue(true);
  // Offered once: inside the flag's condition, so later bindings never open it again.
  fw::Scene* scene = Scene();
  fw::UIComponent* ui = UIOf(scene);
  // There is no guide when Window_FillColorRoyal is already open or when there is no gallery
  // button to point at.
  if (ui == nullptr || ui->Get<Window_FillColorRoyal>() != nullptr || components->BtnGallery() == nullptr) return;
  GuideType type;
  type.IsFirstCollectionGuide = true;
  type.Target = components->BtnGallery()->node();
  type.Dec = "Unlock a new Collection!";
  OpenGuide(*scene, std::move(type));
}

void Window_Main::ShowSettingView() {
  // Steps below 5 mean the tutorial is still running, and the button stays silent. The brush, skip
  // and undo buttons apply the same limit.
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
  // The level lock is tested before the tutorial step, so an early tap always gets the tip. From
  // game level 4 on, a tap during the tutorial does nothing.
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
    // The collection guide points at this very button, so it is closed before the gallery opens.
    if (auto* ui = UIOf(scene)) ui->Close<Window_Guide>();
    PlayClick();
    OpenWindowWith<Window_FillColor, Window_FillColorVM>(*scene);
  }
}

// Skips the current level in return for a rewarded ad. Nothing changes until the ad's callback
// reports success, and the tutorial or a missing ad service stops it earlier.
void Window_Main::SkipLevel() {
  auto& user = User();
  if (user.CurrentGuideId().Value() < 5) return;
  PlayClick();
  TDAnalyticsManager::Track("click_skip_level", {{"level", std::to_string(user.CurrentGameLevel().Value())}});
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  fw::EntityRef<Window_Main> self(this);
  // The level is noted before the ad starts. The callback compares it with the state of the game
  // at that time, so a reward that comes after the level has ended does not skip the next one.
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
        ShowNode(c->BtnFinish(), false);
        ShowNode(c->FirstPaintGuide(), false);
        ShowNode(c->FirstPaintGuide2(), false);
        ShowNode(c->ColorContent(), false);
        fw::Scene* scene = w->Scene();
        if (scene == nullptr) return;
        // User data is read afresh, because the game type and level may have changed while the ad
        // was running.
        auto& u = User();
        if (u.CurrentPaintGameType().Value() == 1) {
          // The old level is finished first, then the camera size is updated, and only then does
          // the machine for the next level start.
          PublishIn(scene, LevelFinishEvent{u.CurrentGameLevel().Value()});
          if (auto* camera = CameraMgrComponent::Instance()) camera->UpdateCameraOrthographicSize();
          StartLevelMachine(scene);
        } else {
          StartLineLevel(scene, u.GameLevel().Value(), 1);
          // Starting a level may close this window, so it is fetched again through the reference
          // instead of reusing w.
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
  // The book is shown before this screen is hidden, and both stay open as windows.
  book->ShowPanel();
  HidePanel();
}

void Window_Main::Undo() {
  if (User().CurrentGuideId().Value() < 5) return;
  PlayClick();
  auto* ads = GoogleAdsManager::Instance();
  fw::EntityRef<Window_Main> self(this);
  // The ad's result is ignored: the step is taken back whether or not an ad was shown. With no ad
  // service the same function runs directly.
  auto then = [self](bool) {
    Window_Main* w = self.Get();
    if (w == nullptr) return;
    if (auto* context = GameContext::OfRoot()) context->FallbackStepTimer = 60;
    // After an undo the line may no longer be complete, so the finish button and its first-time
    // hints are hidden before the event goes out.
    ShowNode(w->components->BtnFinish(), false);
    ShowNode(w->components->FirstPaintGuide(), false);
    ShowNode(w->components->FirstPaintGuide2(), false);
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
  // Leaves the side level by starting the line level at the player's own progress, then brings the
  // book back. The window is looked up again afterwards in case the start removed it.
  StartLineLevel(scene, User().GameLevel().Value(), 1);
  if (Window_Main* w = self.Get()) w->BackToBook();
}

void Window_Main::Finish() {
  PlaySound("Assets/Res/Audio/ColorComplete.mp3");
  // The button and its hints go before the event is published, so a second tap cannot confirm the
  // level twice.
  ShowNode(components->BtnFinish(), false);
  ShowNode(components->FirstPaintGuide(), false);
  ShowNode(components->FirstPaintGuide2(), false);
  if (vm) vm->OnFinishBtnClick();
}

void Window_Main::ShowFinishBtn() {
  // The event can arrive again while the button is still shaking; the old tween is stopped so that
  // two do not move the same button.
  finishBtnTween.Kill(false);
  auto& user = User();
  auto* c = components.get();
  if (!user.CurrentFirstPaintGuide().Value()) {
    // The flag is set as soon as the hints appear, so they are shown for the first finish only.
    user.CurrentFirstPaintGuide().SetValue(true);
    ShowNode(c->FirstPaintGuide(), true);
    ShowNode(c->FirstPaintGuide2(), true);
  }
  fw::CustomButton* finish = c->BtnFinish();
  if (finish == nullptr) return;
  // The tween is kept so that OnDestroy, hiding the window or the next call can stop it.
  finishBtnTween = ShowShakingFinishButton(*finish);
}

void Window_Main::ChangeAudioAd() {
  fw::Log::Msg("播放音频ad");
  ShowAudioAdIn(components->Audioad());
}

void Window_Main::ChangeRaiseFingerAni(bool isShow) { ShowNode(components->RaiseFingerAni(), isShow); }

// Shakes the gallery button about every five seconds while a collection reward or a red mark is
// waiting.
void Window_Main::RenderUpdate(float deltaTime) {
  auto* collections = GameCollectionManager::Instance();
  auto* user = UserManager::Instance();
  if (user == nullptr) return;
  const bool pending = (collections != nullptr && collections->IsCollectionSuccess.Value()) ||
                       user->FillColorRoyalTypeRed().Count() > 0;
  if (!pending) return;
  // Time is added only while something is pending. If the pending state ends after 3 s the count
  // stays at 3, and the next one shakes 2 s after it begins.
  shakeTimer += deltaTime;
  if (shakeTimer < 5) return;
  // Reset even when the shake below is skipped for a low game level or a missing button, so the
  // next try is again five seconds away.
  shakeTimer = 0;
  if (user->GameLevel().Value() >= 2 && components->BtnGallery() != nullptr) {
    host::DOShakePosition(components->BtnGallery()->node()->transform(), 2.0f, 5.0f, 10, 90.0f, false, true,
                          host::ShakeRandomnessMode::Full);
  }
}

// ----------------------------------------------------------------------------- event handlers
fw::KTask<> UIOnLevelCanFinishEvent::Run(std::shared_ptr<fw::Scene> scene, LevelCanFinishEvent) {
  if (fw::UIComponent* ui = UIOf(scene.get())) {
    // Both game windows can exist at once, so visibility decides which finish button appears; the
    // main window is asked first.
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
    // Passed on even when the window is hidden, so its colours are ready when it is shown again.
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
  // The guide is told separately, whether or not the main window exists. ShowTracingPanels then
  // hides PutUpGuide while the main window's own finger hint is up, so the two never ask for the
  // same thing together.
  if (auto* guide = scene ? scene->GetComponent<Window_GuideVM>() : nullptr) guide->LiftHintShown->SetValue(a.IsShow);
  co_return;
}

}  // namespace game
