/*
 * Runs the colour-fill flow from gallery card to painting HUD, settlement and replay. A level
 * number is the thread through it: a card's view model passes it to StartFillColorLevel or the
 * replay window, and each window uses it to find the table record and the player's stored
 * progress. Leaving a picture publishes FillColorRefreshDataEvent, while the RefreshGallery hook
 * refreshes the matching card of an open gallery. Handlers may close a window during a publish, so
 * the closing paths copy the level first and test IsDisposed afterwards. Asynchronous callbacks go
 * through EntityRef handles for the same reason.
 */
#include "game/windows/FillColorWindows.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/ResComponent.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "game/paint/FillColorFinish.h"
#include "game/paint/FillColorGame.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/Analytics.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/CollectionWindows.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Main.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Canvas.h"

namespace game {

namespace {

// The artboard frame: hidden for the default skin, else that skin's game icon.
fw::KTask<> ApplySkinFrame(fw::View& view, host::Image* frame) {
  if (frame == nullptr) co_return;
  const int skin = User().CurrentArtboardSkinId().Value();
  // Ids 0 and 1 both hide the frame without a table lookup; id 2 is the first one looked up in the
  // skin table.
  if (skin < 2) {
    ShowNode(frame, false);
    co_return;
  }
  ShowNode(frame, true);
  auto* skins = SkinDataFactory::Instance();
  const SkinData* s = skins != nullptr ? skins->Get(skin) : nullptr;
  if (s == nullptr) {
    fw::Log::Error(fmt::format("artboard skin {0} is not in the skin table", skin));
    co_return;
  }
  (void)co_await LoadSprite(view, s->GameIconPath, frame);
}

}  // namespace

// -------------------------------------------------------------------------------------- gallery
void Item_FillColorVM::Awake(int level) {
  // The level is used for three lookups: the picture's table record, the unlock list and the
  // stored progress. Both pointers may end up null, and the view tests each before use.
  Level = level;
  fillColorData = RecordAtLevel<FillColorDataFactory>(level);
  PreviewIcon.SetValue(fillColorData != nullptr ? fillColorData->IconPath : std::string());
  Unlocked = User().UnlockFillColorId().Contains(Level);
  StoreData = User().FillColorStoreData() ? User().FillColorStoreData()->GetLevelStoreData(Level) : nullptr;
}

void Item_FillColorVM::RefreshData() {
  Unlocked = User().UnlockFillColorId().Contains(Level);
  StoreData = User().FillColorStoreData() ? User().FillColorStoreData()->GetLevelStoreData(Level) : nullptr;
  // The card's listener acts on true and ignores false. Going back to false leaves the property at
  // rest, so the next refresh is again a change from false to true.
  NeedRefreshView.SetValue(true);
  NeedRefreshView.SetValue(false);
}

// The advert can outlive the card's view model, so the callback keeps a handle and not `this`.
// Without an ads manager nothing happens and onReward is never called.
void Item_FillColorVM::AdUnlock(std::function<void()> onReward) {
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  fw::EntityRef<Item_FillColorVM> self(this);
  ads->ShowRewardAds(
      [self, onReward = std::move(onReward)](bool ok) {
        if (!ok) return;
        // The handle and the reward are passed as arguments because a coroutine copies its
        // parameters into its own frame. Captures of the lambda object would be gone once that
        // temporary is destroyed, while the coroutine may still be waiting for the frame.
        [](fw::EntityRef<Item_FillColorVM> me, std::function<void()> reward) -> fw::KVoid {
          // Without a timer component the unlock goes on at once, with no wait.
          if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitFrameAsync();
          Item_FillColorVM* vm = me.Get();
          if (vm == nullptr) co_return;
          // Set before the unlock call, so that a notification from the unlock list finds the card
          // already unlocked and UnlockFillColor returns early. The card is then redrawn by the
          // reward callback.
          vm->Unlocked = true;
          // An advert may be watched twice for one card (a slow callback): the level is added once.
          vm->StoreData = User().UnlockFillColorPicture(vm->Level);
          if (reward) reward();
        }(self, onReward);
      },
      "");
}

// Needs a stored progress record; a card without one ignores the press. A finished picture goes to
// the replay window, an unfinished one to painting, where StartFillColorLevel may still refuse if
// a picture is in progress.
void Item_FillColorVM::StartFillColor() {
  fw::Scene* scene = OwnScene(*this);
  if (!StoreData || scene == nullptr) return;
  TDAnalyticsManager::Track("Click_Big", {{"Big_Id", Level}, {"Is_Finish", StoreData->Finish()}});
  if (StoreData->Finish()) {
    OpenWindowWith<Window_FillColorReplay, Window_FillColorReplayVM>(*scene, Level);
    return;
  }
  StartFillColorLevel(*scene, Level);
}

void Item_FillColorVM::ShowRoyalUnLock() {
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr) return;
  fw::Log::Msg("打开当前大图的 图鉴收集弹窗");
  OpenWindowWith<Window_FillColorRoyal, Window_FillColorRoyalVM>(*scene, Level, std::string("Window_FillColor"));
}

// Unlike AdUnlock, this leaves Unlocked and StoreData as they are. The card follows through its
// listener on the unlock list, which calls RefreshData on this view model and so reads both again.
void Item_FillColorVM::Claim() {
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr) return;
  fw::Log::Msg("领取指定大图");
  (void)User().UnlockFillColorPicture(Level);
  OpenWindowWith<Window_CollectionOpen, Window_CollectionOpenVM>(*scene, Level);
}

void Window_FillColorVM::Awake() {
  auto* list = FillColorLevelDataFactory::Instance();
  const int count = list != nullptr ? static_cast<int>(list->GetAll().size()) : 0;
  // The list index is the card's level: three records give levels 0, 1 and 2. AddChild makes the
  // gallery the parent, which the cards rely on when they reach path2Tex through Parent().
  for (int i = 0; i < count; ++i) itemVMs.Add(AddChild<Item_FillColorVM>(i));
}

void Window_FillColorVM::OnViewDestroy() {
  fw::ViewModel::OnViewDestroy();
  path2Tex.Clear();
}

// Searches by Level and stops at the first match; a level with no card is ignored.
void Window_FillColorVM::RefreshData(int level) {
  for (int i = 0; i < itemVMs.Count(); ++i) {
    if (itemVMs[i]->Level == level) {
      itemVMs[i]->RefreshData();
      return;
    }
  }
}

// Runs again whenever the grid gives this cell another picture. The binding to NeedRefreshView
// belongs to the view model and is made anew each time, while the unlock listener belongs to the
// cell and is made once.
void Item_FillColor::OnVmChange() {
  if (!TakeViewModel()) return;
  RefreshData();
  fw::EntityRef<Item_FillColor> self(this);
  Binding().BindData(vm->NeedRefreshView, [self](const bool& need) {
    if (auto* c = self.Get(); c != nullptr && need) c->RefreshData();
  });
  // Without the flag, each reuse of the cell would add another listener on the player's list. One
  // is enough, because the callback reads whichever view model the cell holds when it runs.
  if (!hasUnlockListener_) {
    hasUnlockListener_ = true;
    unlockListener_ = User().UnlockFillColorId().AddListenerWithoutCall([self](const std::vector<int>& list) {
      if (auto* c = self.Get()) c->UnlockFillColor(list);
    });
  }
}

void Item_FillColor::OnDestroy() {
  unlockListener_.Run();
  guideListener_.Run();
  hasUnlockListener_ = hasGuideListener_ = false;
  if (components) {
    // The texture may also be held by the gallery's path2Tex cache, so the cell gives up its own
    // reference here.
    if (auto* raw = components->RawImgIcon()) raw->SetTexture(nullptr);
  }
  fw::RecycleGridViewItem::OnDestroy();
}

// Expects vm and components to be set; RefreshData tests both before calling. Every node is set in
// both directions, since a reused cell still carries the state of its previous picture. For
// example, a locked Royal picture with a complete set shows the mask and BtnOpen and hides
// BtnRoyal and BtnStart.
void Item_FillColor::RefreshVisible() {
  auto* c = components.get();
  const bool unlocked = vm->Unlocked;
  const FillColorData* d = vm->fillColorData;
  // A missing table record counts as Free, so a locked card without one shows the mask but no
  // advert, level or Royal hint.
  const FillColorUnlockType type = d != nullptr ? d->UnlockType : FillColorUnlockType::Free;
  ShowNode(c->BtnOpen(), false);
  ShowNode(c->BtnRoyal(), false);
  ShowNode(c->ImgMask(), !unlocked);
  ShowNode(c->RawImgIcon(), false);
  ShowNode(c->ImgIcon(), true);
  ShowNode(c->BtnAdUnlock(), !unlocked && type == FillColorUnlockType::Ad);
  ShowNode(c->TxtUnlockLevel(), !unlocked && type == FillColorUnlockType::Level);
  if (!unlocked && type == FillColorUnlockType::Royal) {
    auto* sets = GameCollectionManager::Instance();
    const bool complete = sets != nullptr && sets->GetIsCollectionSuccessById(vm->Level);
    ShowNode(c->BtnOpen(), complete);
    ShowNode(c->BtnRoyal(), !complete);
  }
  const bool royal = type == FillColorUnlockType::Royal;
  ShowNode(c->ImageUnlockRoyal(), royal && !unlocked);
  ShowNode(c->TxtUnlockRoyal(), royal && !unlocked);
  if (royal && c->TxtUnlockRoyal() != nullptr && d != nullptr) {
    c->TxtUnlockRoyal()->SetText("Unlock Sets <color=#76FFDA>" + d->FillColorName + "</color>");
  }
  // The record overrides the icon defaults set above: a finished picture shows the raw image with
  // the player's own result, an unfinished one the preview with its progress. With no record, an
  // unlocked card still shows the progress group, which RefreshData fills with 0 %.
  if (vm->StoreData) {
    const bool finish = vm->StoreData->Finish();
    ShowNode(c->ProgressGroup(), !finish);
    ShowNode(c->ImgFinish(), finish);
    ShowNode(c->RawImgIcon(), finish);
    ShowNode(c->ImgIcon(), !finish);
  } else {
    ShowNode(c->ProgressGroup(), unlocked);
    ShowNode(c->ImgFinish(), false);
    ShowNode(c->RawImgIcon(), false);
    ShowNode(c->ImgIcon(), true);
  }
  ShowNode(c->BtnStart(), unlocked);
}

// Visibility is set first, then the content of the one state that applies: locked, finished or in
// progress. The click handlers are set again on each call, whereas the guide listener is added
// once.
void Item_FillColor::RefreshData() {
  if (!vm || !components) return;
  RefreshVisible();
  auto* c = components.get();
  const FillColorData* d = vm->fillColorData;
  fw::EntityRef<Item_FillColor> self(this);
  auto bindIcon = [&] {
    if (c->ImgIcon() != nullptr) Binding().Bind(c->ImgIcon(), vm->PreviewIcon);
  };
  const bool finished = vm->StoreData && vm->StoreData->Finish();
  if (!vm->Unlocked) {
    bindIcon();
    if (c->TxtUnlockLevel() != nullptr && d != nullptr) c->TxtUnlockLevel()->SetText(fmt::format("Levels {0}", d->UnlockLevel));
  } else if (finished) {
    auto* gallery = dynamic_cast<Window_FillColorVM*>(vm->Parent());
    std::shared_ptr<host::Texture> tex;
    // A cached texture is shown at once; on a miss LoadSnapShot reads it and fills the cache under
    // the same path, so scrolling back to this picture needs no second read.
    if (gallery != nullptr && d != nullptr && gallery->path2Tex.TryGetTex(d->SavedFinishPath(), tex)) {
      if (c->RawImgIcon() != nullptr) c->RawImgIcon()->SetTexture(tex);
    } else {
      LoadSnapShot();
    }
  } else {
    // The cast drops the fraction: progress 0.257 gives the text "25 %", while the fill amount
    // keeps 0.257. An unlocked picture with no record reads as 0.
    const float progress = vm->StoreData ? vm->StoreData->Progress() : 0.0f;
    if (c->TxtProgress() != nullptr) c->TxtProgress()->SetText(fmt::format("{0} %", static_cast<int>(progress * 100.0f)));
    if (c->ImgProgress() != nullptr) c->ImgProgress()->SetFillAmount(progress);
    bindIcon();
  }
  // Turns a view model method into a click handler. The view model is looked up at the moment of
  // the click, so a reused cell acts on the picture it shows now.
  auto call = [self](void (Item_FillColorVM::*fn)()) {
    return [self, fn] {
      if (auto* card = self.Get(); card != nullptr && card->vm) (card->vm.get()->*fn)();
    };
  };
  OnSingleClick(c->BtnAdUnlock(), [self] {
    Item_FillColor* card = self.Get();
    if (card == nullptr || !card->vm) return;
    // The unlock is stored on the view model by the time this runs, so RefreshData redraws the
    // card as unlocked.
    card->vm->AdUnlock([self] {
      if (auto* again = self.Get()) again->RefreshData();
    });
  });
  OnSingleClick(c->BtnStart(), call(&Item_FillColorVM::StartFillColor));
  OnSingleClick(c->BtnRoyal(), call(&Item_FillColorVM::ShowRoyalUnLock));
  OnSingleClick(c->BtnOpen(), call(&Item_FillColorVM::Claim));
  // RefreshData runs many times for one cell; the flag keeps the guide listener to a single
  // registration until OnDestroy resets it.
  if (!hasGuideListener_) {
    hasGuideListener_ = true;
    guideListener_ = User().FirstCollectionGuideSteps().AddListener([self](const int& steps) {
      if (auto* card = self.Get()) card->FirstCollectionGuide(steps);
    });
  }
}

// The path is captured by value and serves as both the cache key and the test of whether the cell
// still shows the requested picture.
void Item_FillColor::LoadSnapShot() {
  if (!vm || vm->fillColorData == nullptr) return;
  const std::string path = vm->fillColorData->SavedFinishPath();
  fw::EntityRef<Item_FillColor> self(this);
  SnapshotCache::LoadSnapShot(
      path, [self] { return self.Get() != nullptr; },
      [self, path](std::shared_ptr<host::Texture> tex, const std::string& error) {
        Item_FillColor* card = self.Get();
        if (card == nullptr || !card->vm) return;
        if (!tex) {
          fw::Log::Msg("Error loading texture: " + error);
          return;
        }
        // Cached before the recycling test, so a texture that arrives too late for this cell still
        // serves the next card that asks for its path.
        if (auto* gallery = dynamic_cast<Window_FillColorVM*>(card->vm->Parent())) gallery->path2Tex.CacheTex(path, tex);
        // The cell may have been recycled for another picture meanwhile.
        if (card->vm->fillColorData != nullptr && card->vm->fillColorData->SavedFinishPath() == path) {
          if (auto* raw = card->components->RawImgIcon()) raw->SetTexture(tex);
        }
      });
}

// Receives the whole list, not just the new entry, so each locked card looks for its own level.
// The view model's RefreshData then raises NeedRefreshView, which brings control back to this
// card's own RefreshData.
void Item_FillColor::UnlockFillColor(const std::vector<int>& list) {
  if (IsDisposed() || !vm || vm->Unlocked) return;
  if (std::find(list.begin(), list.end(), vm->Level) != list.end()) vm->RefreshData();
}

// Every card listens, but only the one whose level equals FirstCollectionGuideId acts, and only at
// step 2.
void Item_FillColor::FirstCollectionGuide(int steps) {
  if (steps != 2 || !vm) return;
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr || vm->Level != User().FirstCollectionGuideId().Value()) return;
  if (auto* ui = UIOf(scene)) ui->Close<Window_Guide>();
  // Moves the guide from step 2 to 3. This notifies the same listener again, and that nested call
  // returns at the first test because 3 is not 2.
  User().FirstCollectionGuideSteps().SetValue(steps + 1);
  GuideType type;
  type.IsFirstCollectionGuide = true;
  // Points the guide at the claim button; without one, Target keeps its default.
  if (components && components->BtnOpen() != nullptr) type.Target = components->BtnOpen()->node();
  type.Dec = "Get the Reward!";
  OpenGuide(*scene, type);
}

void Window_FillColor::OnVmChange() {
  if (!TakeViewModel()) return;
  fw::EntityRef<Window_FillColor> self(this);
  Binding().BindCommand(components->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->Back();
  });
  // The first prefab entry is the template for every card, so the list must not be empty before
  // index 0 is read.
  if (fw::RecycleGridView* grid = components->ScrollView(); grid != nullptr && !grid->mItemPrefabDataList.empty()) {
    Binding().BindViewList<Item_FillColorVM, Item_FillColor>(vm->itemVMs, static_cast<fw::IRecycleGridView*>(grid),
                                                             grid->mItemPrefabDataList[0].mItemPrefab.Get());
  } else {
    fw::Log::Error("Window_FillColor: the template has no grid at \"ani/Scroll View\" with a card template");
  }
  // IsShow switches the window's root node on or off without closing the window, so its bindings
  // and view models stay.
  showListener_ = vm->IsShow.AddListenerWithoutCall([self](const bool& show) {
    if (auto* w = self.Get(); w != nullptr && w->GameObject() != nullptr) ShowNode(w->GameObject(), show);
  });
  closeButton_.Follow(*this);
}

// The close button helper and the listener are released before the base class tears the window
// down, so neither reaches a view that is half gone.
void Window_FillColor::OnDestroy() {
  closeButton_.Stop();
  showListener_.Run();
  fw::Window::OnDestroy();
}

void Window_FillColor::Back() {
  PlayClick();
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr) return;
  fw::UIComponent* ui = UIOf(scene);
  // Window_Main is opened only if it is absent, so a main window still open beneath the gallery is
  // not doubled.
  if (ui != nullptr && ui->Get<Window_Main>() == nullptr) OpenWindowWith<Window_Main, Window_MainVM>(*scene);
  // The line level comes back under the HUD unless its machine is still there.
  if (scene->GetComponent<PaintGameFsm>() == nullptr) scene->AddComponent<PaintGameFsm>();
  // Closing comes last because the steps before it still work from this window's scene.
  if (ui != nullptr) ui->Close(*this);
}

// Records on the root game context that the next path drawing was entered from the gallery. Scene
// and event content are not used, and without a context nothing is stored.
fw::KTask<> HideWindow_FillColorVMEvent::Run(std::shared_ptr<fw::Scene>, HideFillColorSkipPass) {
  if (auto* context = GameContext::OfRoot()) {
    context->FillColorDrawFromPathData.FromType = "Window_FillColor";
  }
  co_return;
}

// ---------------------------------------------------------------------------------- game window
void Window_FillColorGame::OnCreated() {
  BoundView::OnCreated();
  // The button stays hidden until ShowFinishBtn brings it up, and Finish hides it again.
  ShowNode(components->BtnFinish(), false);
  // The gallery stays open below; without a surface of this window over it, its list takes every
  // press on the artboard and the painter refuses them as presses on the UI.
  if (GameObject() != nullptr && GameObject()->Find("PressCover") == nullptr) {
    auto cover = host::Node::Create("PressCover", GameObject(), true);
    cover->rectTransform()->SetAnchorMin({0, 0});
    // Anchors from 0 to 1 with a zero size delta stretch the cover over the whole window at any
    // screen size.
    cover->rectTransform()->SetAnchorMax({1, 1});
    cover->rectTransform()->SetSizeDelta({0, 0});
    // As first sibling it lies beneath the window's other children, so the buttons still get their
    // presses first.
    cover->SetAsFirstSibling();
    // Alpha 0 keeps the cover invisible while the image still gives the window a surface for
    // presses.
    cover->AddComponent<host::Image>()->SetColor(host::Color(1, 1, 1, 0));
  }
}

void Window_FillColorGame::OnVmChange() {
  if (!TakeViewModel()) return;
  fw::EntityRef<Window_FillColorGame> self(this);
  OnClick(components->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->Back();
  });
  Binding().BindCommand(components->BtnFinish(), [self] {
    if (auto* w = self.Get()) w->Finish();
  });
  closeButton_.Follow(*this);
  // An audio advert left from before is removed first, then a new one is placed in this window's
  // area.
  if (auto* ads = GoogleAdsManager::Instance()) ads->RemoveOdeeoAudioAd();
  ShowAudioAdIn(components->Audioad());
  ShowStep();
}

// Hidden when the picture has no record or MaxStep is 0, so the text never reads "Step 1 / 0".
void Window_FillColorGame::ShowStep() {
  host::Text* text = components ? components->StepCount() : nullptr;
  if (text == nullptr || !vm) return;
  const auto* store = User().FillColorStoreData();
  const auto record = store != nullptr ? store->GetLevelStoreData(vm->Level) : nullptr;
  const bool known = record != nullptr && record->MaxStep > 0;
  text->node()->SetActive(known);
  if (!known) return;
  // CurrentStep counts from 0 and the text from 1. With MaxStep 7, CurrentStep 6 gives 7, and
  // CurrentStep 7, with all steps done, is held at 7 instead of showing 8.
  const int step = std::min<int>(record->CurrentStep + 1, record->MaxStep);
  text->SetText(fmt::format("Step {0} / {1}", step, static_cast<int>(record->MaxStep)));
}

// Takes the audio advert away and clears its placement, then stops the shake before the button it
// moves is destroyed.
void Window_FillColorGame::OnDestroy() {
  if (auto* ads = GoogleAdsManager::Instance()) {
    ads->RemoveOdeeoAudioAd();
    ads->SetOdeeoAudioAd({}, {});
  }
  finishBtnTween.Kill(false);
  closeButton_.Stop();
  fw::Window::OnDestroy();
}

void Window_FillColorGame::ShowFinishBtn() {
  // A second call replaces the running shake, so two tweens never work on the button together.
  finishBtnTween.Kill(false);
  fw::CustomButton* finish = components ? components->BtnFinish() : nullptr;
  if (finish == nullptr) return;
  finishBtnTween = ShowShakingFinishButton(*finish);
}

void Window_FillColorGame::Back() {
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr || !vm) return;
  // Copied now because disposing the game or publishing the event may end this window, and its
  // view model with it.
  const int level = vm->Level;
  TDAnalyticsManager::Track("Colorbigback", {{"level", level}});
  // StartFillColorLevel refuses while OfScene finds a game on the scene, so the game has to go
  // before the player can pick another picture.
  if (FillColorGame* game = FillColorGame::OfScene(*scene)) game->Dispose();
  PublishIn(scene, FillColorRefreshDataEvent{level});
  // An event handler may already have closed this window; then neither the gallery nor a second
  // close is needed from here.
  if (IsDisposed()) return;
  OpenGalleryUnlessOpen(*scene);
  if (fw::UIComponent* ui = UIOf(scene)) ui->Close(*this);
}

void Window_FillColorGame::Finish() {
  PlayClick();
  // Hidden before the event goes out, so the confirmation cannot be pressed twice for one step.
  ShowNode(components->BtnFinish(), false);
  PublishIn(OwnScene(*this), LevelSureFinishEvent{});
  finishBtnTween.Kill(false);
  // The confirmation has moved the record on by now (its handlers finish inside the publish).
  if (!IsDisposed()) ShowStep();
}

// --------------------------------------------------------------------------------------- replay
void Window_FillColorReplayVM::Awake(int level) {
  Level = level;
  const FillColorData* d = RecordAtLevel<FillColorDataFactory>(level);
  SnapShopPath = d != nullptr ? d->SavedFinishPath() : std::string();
}

void Window_FillColorReplay::OnVmChange() {
  TakeViewModel();
  // ButtonsBound reports false again until Bind has finished for the new view model.
  bound_ = false;
  // A picture from an earlier opening must not show while this one loads.
  if (auto* shot = components->SnapShot()) shot->SetTexture(nullptr);
  if (!vm) return;
  Bind();
}

namespace {

// Puts the finished picture saved at `path` on the window's raw image once it is read, if the
// window is still there; the template's image stays clear until then.
template <typename W>
void ShowSnapShot(W& window, std::string path) {
  // A window opened again must not show an earlier picture, nor a blank one, while this loads.
  if (auto* shot = window.Components()->SnapShot()) {
    shot->SetTexture(nullptr);
    host::Color clear = shot->color();
    clear.a = 0;
    shot->SetColor(clear);
  }
  fw::EntityRef<W> self(&window);
  SnapshotCache::LoadSnapShot(
      std::move(path), [self] { return self.Get() != nullptr; },
      [self](std::shared_ptr<host::Texture> tex, const std::string& error) {
        W* w = self.Get();
        if (w == nullptr) return;
        // On failure the image keeps alpha 0, so the window shows no picture instead of a plain
        // white area.
        if (!tex) {
          fw::Log::Msg("Error loading texture: " + error);
          return;
        }
        if (auto* shot = w->Components()->SnapShot()) {
          shot->SetTexture(tex);
          shot->SetColor(host::Color(1, 1, 1, 1));
        }
      });
}

}  // namespace

fw::KVoid Window_FillColorReplay::Bind() {
  fw::EntityRef<Window_FillColorReplay> self(this);
  ShowSnapShot(*this, vm->SnapShopPath);
  // Shared ownership keeps the object's memory valid across the await. It does not prevent
  // disposal, hence the separate IsDisposed test after it.
  auto keep = Shared<Window_FillColorReplay>();
  co_await ApplySkinFrame(*this, components->SkinBg());
  if (IsDisposed()) co_return;
  // Bound even when the frame failed to load: the player must be able to leave.
  OnClick(components->FinishBtn(), [self] {
    if (auto* w = self.Get()) w->Done();
  });
  OnClick(components->ReplayBtn(), [self] {
    if (auto* w = self.Get()) w->Replay();
  });
  bound_ = true;
}

// Viewing a replay changes no progress, so this closes the window without a refresh event.
void Window_FillColorReplay::Done() {
  if (!vm) return;
  TDAnalyticsManager::Track("ColorbigDone", {{"level", vm->Level}});
  if (fw::UIComponent* ui = UIOf(OwnScene(*this))) ui->Close(*this);
}

// Clears the stored progress, announces it, then swaps this window for the painting HUD. The
// clearing comes before both events so that their handlers read the emptied record.
void Window_FillColorReplay::Replay() {
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr || !vm) return;
  const int level = vm->Level;
  TDAnalyticsManager::Track("ColorbigReplay", {{"level", level}});
  if (auto* store = User().FillColorStoreData()) {
    if (auto record = store->GetLevelStoreData(level)) record->Clear();
  }
  PublishIn(scene, FillColorRefreshDataEvent{level});
  PublishIn(scene, FillColorStartEvent{level});
  if (IsDisposed()) return;
  auto vmGame = scene->AddChild<Window_FillColorGameVM>(level);
  fw::UIComponent* ui = UIOf(scene);
  if (ui == nullptr) return;
  auto result = ui->CreateWindow<Window_FillColorGame>(vmGame);
  fw::EntityRef<Window_FillColorReplay> self(this);
  fw::EntityRef<fw::Scene> sceneRef(scene);
  // Window creation may end after the scene or this window has gone, so both are held by handle
  // and the level by value.
  result->Callbackable()->OnCallback([self, sceneRef, level](fw::IProgressResult<float, std::shared_ptr<Window_FillColorGame>>& done) {
    fw::Scene* s = sceneRef.Get();
    // If creation fails, the replay window is left open, so the player is not left without a
    // window.
    if (done.Exception() || s == nullptr) {
      if (done.Exception()) fw::Log::Error("opening Window_FillColorGame failed: " + fw::FullErrorText(done.Exception()));
      return;
    }
    // The game component is added only if the scene has none, and before the HUD is shown.
    if (FillColorGame::OfScene(*s) == nullptr) s->AddComponent<FillColorGame>(level);
    if (auto* w = self.Get()) {
      if (fw::UIComponent* u = UIOf(s)) u->Close(*w);
    }
    if (auto window = done.Result(); window && !window->IsDisposed()) (void)window->Show(false);
  });
}

// ----------------------------------------------------------------------------------- settlement
void Window_FillColorSettlementVM::Awake(int level) {
  Level = level;
  // Seeded once, on the first call, and then shared by all later settlements, so successive
  // openings draw from one sequence.
  static std::mt19937 random(std::random_device{}());
  // Both bounds are included. A draw of 3 makes Bind load the file whose name ends in
  // "beijing3.jpg".
  BgId = std::uniform_int_distribution<int>(1, 5)(random);
}

void Window_FillColorSettlement::OnVmChange() {
  TakeViewModel();
  bound_ = false;
  if (!vm) return;
  Bind();
}

// The snapshot loads on its own, while background and skin frame are awaited one after the other.
// The finish button gets its handler only after both, and each await is followed by a disposal
// test because the window may close meanwhile.
fw::KVoid Window_FillColorSettlement::Bind() {
  auto keep = Shared<Window_FillColorSettlement>();
  // The finish saved the picture before opening this window; without it the frame stays empty.
  if (const FillColorData* d = RecordAtLevel<FillColorDataFactory>(vm->Level)) ShowSnapShot(*this, d->SavedFinishPath());
  (void)co_await LoadSprite(*this, fmt::format("{0}{1}.jpg", _bgPath, vm->BgId), components->Bg());
  if (IsDisposed()) co_return;
  co_await ApplySkinFrame(*this, components->SkinBg());
  if (IsDisposed()) co_return;
  fw::EntityRef<Window_FillColorSettlement> self(this);
  OnClick(components->FinishBtn(), [self] {
    if (auto* w = self.Get()) w->Done();
  });
  bound_ = true;
}

void Window_FillColorSettlement::Done() {
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr || !vm) return;
  // Kept in a local because the publish and the disposal below may end this window before the
  // level is last needed.
  const int level = vm->Level;
  TDAnalyticsManager::Track("ColorbigDone", {{"level", level}});
  PublishIn(scene, FillColorRefreshDataEvent{level});
  if (FillColorGame* game = FillColorGame::OfScene(*scene)) game->Dispose();
  if (IsDisposed()) return;
  OpenGalleryUnlessOpen(*scene);
  if (fw::UIComponent* ui = UIOf(scene)) ui->Close(*this);
}

// ---------------------------------------------------------------------------------------- hooks
bool StartFillColorLevel(fw::Scene& scene, int level) {
  // One game per scene: a second start returns false before anything is added, published or
  // opened.
  if (FillColorGame::OfScene(scene) != nullptr) return false;
  // Added before the start event, so its handlers can already find the game on the scene.
  scene.AddComponent<FillColorGame>(level);
  PublishIn(&scene, FillColorStartEvent{level});
  OpenWindowWith<Window_FillColorGame, Window_FillColorGameVM>(scene, level);
  return true;
}

void OpenGalleryUnlessOpen(fw::Scene& scene) {
  fw::UIComponent* ui = UIOf(&scene);
  // An open collection list counts as well, since the player returns to that instead of the
  // gallery.
  if (ui == nullptr || ui->Get<Window_FillColor>() != nullptr || ui->Get<Window_Collection>() != nullptr) return;
  OpenWindowWith<Window_FillColor, Window_FillColorVM>(scene);
}

// Assigns plain function hooks, so the painting code can open the settlement or refresh a card by
// level alone. Installing again just replaces them with the same functions.
void InstallFillColorWindowHooks() {
  FillColorWindows::OpenSettlement = [](fw::Scene& scene, int level) {
    auto vm = scene.AddChild<Window_FillColorSettlementVM>(level);
    fw::UIComponent* ui = UIOf(&scene);
    if (ui == nullptr) return;
    auto result = ui->CreateWindow<Window_FillColorSettlement>(vm);
    fw::EntityRef<fw::Scene> sceneRef(&scene);
    result->Callbackable()->OnCallback([sceneRef](fw::IProgressResult<float, std::shared_ptr<Window_FillColorSettlement>>& done) {
      // On failure the painting HUD stays open, because it is closed only after the settlement
      // window exists.
      if (done.Exception()) {
        fw::Log::Error("opening Window_FillColorSettlement failed: " + fw::FullErrorText(done.Exception()));
        return;
      }
      if (fw::Scene* s = sceneRef.Get()) {
        // The HUD is closed before the settlement is shown, so the two are not on screen together.
        if (fw::UIComponent* u = UIOf(s)) u->Close<Window_FillColorGame>();
      }
      if (auto window = done.Result(); window && !window->IsDisposed()) (void)window->Show(false);
    });
  };
  FillColorWindows::RefreshGallery = [](fw::Scene& scene, int level) {
    fw::UIComponent* ui = UIOf(&scene);
    auto* gallery = ui != nullptr ? ui->Get<Window_FillColor>() : nullptr;
    // With no gallery open there is nothing to refresh; a gallery opened later reads the current
    // records when its cards awake.
    if (gallery != nullptr && gallery->ViewModel() != nullptr) gallery->ViewModel()->RefreshData(level);
  };
}

}  // namespace game
