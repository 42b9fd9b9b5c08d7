/*
 * Turns a pass-progress reward into a window that fills a bar, waits, then offers the buttons that
 * fit the case. The model's Awake looks the reward up, rounds the progress down and decides
 * whether it is free; SetUp reads those results and must run after it. Each button handler ends by
 * starting the next level and closing the window, sometimes after an advert. Adverts and waits can
 * outlive the window, so callbacks hold EntityRefs and check them before touching it.
 */
#include "game/windows/Window_NewPen.h"

#include <cmath>

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "game/data/GameContext.h"
#include "game/data/UserManager.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/UiShortcuts.h"

namespace game {

namespace {

// Keeps ids unique. Awake's free test counts the entries of these lists, so a duplicate of the
// default item would make the count 2 and end the free offer too early.
void AddOnce(IntList& list, int id) {
  if (!list.Contains(id)) list.Add(id);
}

}  // namespace

void Window_NewPenVM::Awake(PassLevelPropressData data, int bgId) {
  PassLevelData = data;
  // Rounds down to whole hundredths, so an almost full reward never passes for a full one: 0.999
  // becomes 99.9, then 99, then 0.99, which is still below the 1.0 that unlocks it.
  ProGress = std::floor(data.Progress * 100.0f) / 100.0f;
  auto* user = UserManager::Instance();
  // Stays null for an unknown reward type or without a user, and the free test below then fails.
  IntList* owned = nullptr;
  if (data.RwdType == 2) {
    auto* skins = SkinDataFactory::Instance();
    JsonSkinData = skins != nullptr ? skins->Get(data.RwdId) : nullptr;
    if (user != nullptr) owned = &user->ArtboardSkinList();
  } else if (data.RwdType == 1) {
    auto* brushes = BrushDataFactory::Instance();
    JsonBrushData = brushes != nullptr ? brushes->Get(data.RwdId) : nullptr;
    if (user != nullptr) owned = &user->BrushIds();
  }
  if (!HasItem()) {
    fw::Log::Error(fmt::format("new pen window: reward type {} id {} names no pen or artboard skin", data.RwdType,
                               data.RwdId));
  }
  // Only a known item is ever free: an unknown type or id must not be granted.
  FreeGetRwd = owned != nullptr && HasItem() && owned->Count() < 2;
  // A full free reward is owned from here on, before any button is pressed; GetFreeBrush later
  // only selects it. The free flag is worked out before this line because adding the id raises the
  // count: one owned item gives free, and the list then holds two.
  if (FreeGetRwd && ProGress >= 1.0f) AddOnce(*owned, data.RwdId);
  BgId = bgId;
}

// Grants and selects in one step for the advert route. The id enters the owned list before it
// becomes the current one, so the current item is never one the player lacks.
void Window_NewPenVM::Equip() {
  auto* user = UserManager::Instance();
  if (user == nullptr || !HasItem()) return;
  if (PassLevelData.RwdType == 1) {
    AddOnce(user->BrushIds(), PassLevelData.RwdId);
    user->CurrentBrushId().SetValue(PassLevelData.RwdId);
  } else if (PassLevelData.RwdType == 2) {
    AddOnce(user->ArtboardSkinList(), PassLevelData.RwdId);
    user->CurrentArtboardSkinId().SetValue(PassLevelData.RwdId);
  }
}

// Without an ads manager this returns at once and `callBack` never runs. An advert that was not
// watched to the reward also changes nothing, so the window stays open for another choice.
void Window_NewPenVM::GetBrush(std::function<void()> callBack) {
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  fw::EntityRef<Window_NewPenVM> self(this);
  ads->ShowRewardAds(
      [self, callBack](bool watched) {
        Window_NewPenVM* model = self.Get();
        if (!watched || model == nullptr || model->IsDisposed()) return;
        // Order matters: the item is equipped before the next level starts, and `callBack` comes
        // last because AdGet uses it to close the window.
        model->Equip();
        StartLevelMachine(OwnScene(*model));
        if (callBack) callBack();
      },
      "UnlockBrush");
}

// Selects the reward without adding it to the owned list, relying on Awake having done so. It is
// therefore only for a reward that is both free and full, the one case in which SetUp shows
// GetBtn.
void Window_NewPenVM::GetFreeBrush() {
  auto* user = UserManager::Instance();
  if (user != nullptr && HasItem()) {
    if (PassLevelData.RwdType == 2) user->CurrentArtboardSkinId().SetValue(PassLevelData.RwdId);
    if (PassLevelData.RwdType == 1) user->CurrentBrushId().SetValue(PassLevelData.RwdId);
  }
  StartLevelMachine(OwnScene(*this));
}

// Rounds to three decimals so that float noise from the multiplication does not reach the text:
// 0.07 gives 7000, then 7, printed as "7%".
std::string Window_NewPen::PercentText(float progress) {
  return fmt::format("{}%", std::round(progress * 100.0f * 1000.0f) / 1000.0f);
}

void Window_NewPen::OnVmChange() {
  if (!TakeViewModel()) return;
  SetUp(vm);
}

fw::KVoid Window_NewPen::SetUp(std::shared_ptr<Window_NewPenVM> model) {
  // Numbers this run. After each wait the run compares its number with the field, so an earlier
  // run stops once a newer one has begun on the same window.
  const std::uint64_t run = ++setUpRun_;
  fw::EntityRef<Window_NewPen> self(this);
  auto* c = components.get();
  // A pooled window must never offer the previous reward's buttons.
  ShowNode(c->GetBtn(), false);
  ShowNode(c->AdGetBtn(), false);
  ShowNode(c->NextBtn(), false);
  Detach(LoadSprite(*this, _bgPath + std::to_string(model->BgId) + ".jpg", c->Bg()));
  Binding().BindCommand(c->NextBtn(), WhileAlive(*this, &Window_NewPen::Next));
  Binding().BindCommand(c->AdGetBtn(), WhileAlive(*this, &Window_NewPen::AdGet));
  Binding().BindCommand(c->GetBtn(), WhileAlive(*this, &Window_NewPen::FreeGet));

  if (!model->HasItem()) {
    // Nothing to show or grant: leave the way the next button would.
    ShowNode(c->BrushParent(), false);
    ShowNode(c->SkinParent(), false);
    ShowNode(c->ConfettiFullscreen(), false);
    // Left a frame later: the window manager is still opening this window.
    if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitFrameAsync();
    Window_NewPen* w = self.Get();
    if (w != nullptr && !w->IsDisposed() && w->setUpRun_ == run && w->vm == model) w->Next();
    co_return;
  }

  // HasItem passed, and Awake looks up only the table that matches the type, so the record pointer
  // read for `art` below is not null.
  const float p = model->ProGress;
  const bool pen = model->PassLevelData.RwdType == 1;
  host::Node* parent = pen ? c->BrushParent() : c->SkinParent();
  host::Image* itemBg = pen ? c->BrushBg() : c->SkinBg();
  host::Image* itemImage = pen ? c->BrushImage() : c->SkinImage();
  const std::string art = pen ? model->JsonBrushData->ProgressPath : model->JsonSkinData->IconPath;
  ShowNode(c->BrushParent(), pen);
  ShowNode(c->SkinParent(), !pen);
  if (parent != nullptr) parent->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  if (auto* bar = c->ScrollBar()) {
    // The bar starts a tenth short and grows to its value: for 0.75 it runs from 0.65 to 0.75. The
    // item image does the same over the same time, so the two stay in step.
    bar->SetFillAmount(p - 0.1f);
    host::DOFillAmount(bar, p, 1.0f);
  }
  if (auto* dec = c->ScrollBarDec()) dec->SetText(PercentText(p));
  Detach(LoadSprite(*this, art, itemBg));
  Detach(LoadSprite(*this, art, itemImage));
  if (parent != nullptr) host::DOScale(parent->transform(), 1.0f, 1.0f).SetEase(host::Ease::OutBack);
  if (itemImage != nullptr) {
    itemImage->SetFillAmount(p - 0.1f);
    host::DOFillAmount(itemImage, p, 1.0f);
  }

  const bool full = p >= 1.0f;
  const bool free = model->FreeGetRwd;
  ShowNode(c->ConfettiFullscreen(), full);
  // Next moves right to x 130 only when a full reward needs an advert, since AdGetBtn then shows
  // as well. With partial progress it sits at x 0. A free and full reward never shows it, so its
  // place is left alone.
  if (auto* next = c->NextBtn(); next != nullptr && !(free && full)) {
    const auto at = next->node()->transform()->localPosition();
    next->node()->transform()->SetLocalPosition({!free && full ? 130.0f : 0.0f, at.y, 0});
  }
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitAsync(1500);
  Window_NewPen* w = self.Get();
  // During the wait the window may have closed, been set up again or received another model. In
  // each case this run must not show its buttons.
  if (w == nullptr || w->IsDisposed() || w->setUpRun_ != run || w->vm != model) co_return;
  c = w->components.get();
  // Free and full shows GetBtn alone. Free but partial shows NextBtn alone. Otherwise NextBtn
  // appears, joined by AdGetBtn when full: with two items owned, 1.0 shows both and 0.75 only
  // NextBtn.
  if (free && full) {
    ShowNode(c->GetBtn(), true);
    ShakeButton(c->GetBtn());
  } else if (free) {
    ShowNode(c->NextBtn(), true);
    ShakeButton(c->NextBtn());
  } else {
    ShowNode(c->NextBtn(), true);
    ShowNode(c->AdGetBtn(), full);
    ShakeButton(c->NextBtn());
    if (full) ShakeButton(c->AdGetBtn());
  }
}

void Window_NewPen::Next() {
  PlaySound("Assets/Res/Audio/SkinNext.mp3");
  auto* ads = GoogleAdsManager::Instance();
  auto* user = UserManager::Instance();
  fw::EntityRef<Window_NewPen> self(this);
  // The scene is held apart from the window, so the next level can still start if the window has
  // gone by the time the advert ends.
  fw::EntityRef<fw::Scene> scene(OwnScene(*this));
  // The advert's result is ignored: play goes on whether or not it was shown.
  auto go_on = [self, scene](bool) {
    StartLevelMachine(scene.Get());
    if (auto* w = self.Get()) CloseIfOpen(*w);
  };
  // Below level 2, or without a user or ads manager, there is no interstitial and the game goes on
  // at once.
  if (user == nullptr || user->CurrentGameLevel().Value() < 2 || ads == nullptr) {
    if (ads != nullptr) ads->LoadBanner();
    go_on(false);
  } else {
    ads->ShowInterstitial("NextGame", go_on, true);
  }
}

void Window_NewPen::AdGet() {
  PlayClick();
  if (!vm) return;
  fw::EntityRef<Window_NewPen> self(this);
  // The banner and the closing belong to the callback, so they happen only after a watched advert.
  // GetBrush has started the level by then.
  vm->GetBrush([self] {
    if (auto* ads = GoogleAdsManager::Instance()) ads->LoadBanner();
    if (auto* w = self.Get()) CloseIfOpen(*w);
  });
}

void Window_NewPen::FreeGet() {
  PlayClick();
  auto* ads = GoogleAdsManager::Instance();
  if (ads != nullptr) ads->LoadBanner();
  fw::EntityRef<Window_NewPen> self(this);
  // Unlike Next, this does nothing once the window has gone, because the selection goes through
  // its model. The result is ignored, so the reward does not depend on the interstitial.
  auto take = [self](bool) {
    Window_NewPen* w = self.Get();
    if (w == nullptr || w->IsDisposed()) return;
    if (w->vm) w->vm->GetFreeBrush();
    CloseIfOpen(*w);
  };
  if (GameContext::RootCanPlayAd() && ads != nullptr) {
    ads->ShowInterstitial("NextGame", take, true);
  } else {
    take(false);
  }
}

}  // namespace game
