/*
 * Shows the player's collection sets and the book of pictures, and starts replays from them. View
 * models take a snapshot of the player's progress and the picture records; windows and cells draw
 * it and open one another. The usual path runs from the list to a set's detail window and, once a
 * set is full, to the open window that hands out its colour-fill picture. The root context's
 * FillColorDrawFromPathData remembers which set was opened and from where. Loads, ads and clicks
 * finish later, so callbacks look their window or cell up again through an EntityRef.
 */
#include "game/windows/CollectionWindows.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/ResComponent.h"
#include "game/data/GameCollectionManager.h"
#include "game/data/GameContext.h"
#include "game/data/UserManager.h"
#include "game/paint/FillColorGame.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/GoogleAdsManager.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Main.h"

namespace game {

namespace {

// The pointer leads into the root context and is null without one, so callers test it and fetch it
// afresh instead of storing it.
FillColorDrawFromPath* FromPath() {
  GameContext* context = GameContext::OfRoot();
  return context != nullptr ? &context->FillColorDrawFromPathData : nullptr;
}

// A level without an entry yields an empty list, so callers can count and search without a
// separate test. The result is a copy; changing it does not change the player's data.
std::vector<int> ListOf(const LevelListDictionary& dict, int level) {
  std::vector<int> list;
  (void)dict.TryGetValue(level, list);
  return list;
}

bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

std::string DefaultIcon(const ImageData& picture) { return "Assets/Res/LoadArt/UI/icon/" + std::to_string(picture.ID) + ".png"; }

// Text that is not a colour, such as the empty string of a set without a record, leaves the image
// as the prefab has it.
void Tint(host::Image* image, const std::string& html) {
  host::Color c;
  if (image != nullptr && host::TryParseHtmlString(html, c)) image->SetColor(c);
}

// The book's replay of a line level, shared by its cells and its show window. False without a scene.
bool ReplayFromBook(fw::Scene* scene, int level) {
  PlayClick();
  StartLineLevel(scene, level, 2);
  // Callers hide their own windows only after true, so without a scene the player stays where he
  // was.
  return scene != nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------- detail window
void Window_FillColorRoyalItemVM::Awake(FillColorRoyalItemData data) {
  ItemData = data;
  // Picture numbers in a set count from one, while records and line levels count from zero:
  // picture 5 uses record 4. The same shift returns wherever ItemData.level is turned into a
  // level.
  JsonImageData = RecordAtLevel<ImageDataFactory>(data.level - 1);
}

void Window_FillColorRoyalItemVM::StartPaintGame() {
  auto* scene = OwnScene(*this);
  if (scene == nullptr) return;
  OpenWindowWith<Window_FillColorPushPass, Window_FillColorPushPassVM>(*scene, ItemData.level - 1, JsonImageData, ItemData.IsNew);
}

// Unlocks the picture for a watched ad and goes straight into its level. The unlock is saved
// first, then one frame passes, then the level starts and the collection windows close. A failed
// or refused ad changes nothing.
void Window_FillColorRoyalItemVM::AdUnlock() {
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  // The ad can outlast the window, so the callback holds a reference that turns null instead of a
  // plain this.
  fw::EntityRef<Window_FillColorRoyalItemVM> self(this);
  ads->ShowRewardAds(
      [self](bool success) {
        if (!success) return;
        // The reference is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, whereas captures die with the temporary lambda at the first wait.
        [](fw::EntityRef<Window_FillColorRoyalItemVM> me) -> fw::KVoid {
          Window_FillColorRoyalItemVM* vm = me.Get();
          FillColorDrawFromPath* from = FromPath();
          if (vm == nullptr || from == nullptr) co_return;
          // Both numbers are copied before the wait, because the context may name another set
          // afterwards and the view model may be gone.
          const int set = from->UnlockFillColorId;
          const int picture = vm->ItemData.level;
          // Stored before the wait, so the picture the player watched an ad for is kept even if
          // the window closes during that frame.
          AddLevelTo(User().FillColorRoyalTypeProgress(), set, picture);
          if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitFrameAsync();
          // Looked up again, since the window may have been closed during the wait.
          vm = me.Get();
          auto* scene = vm != nullptr ? OwnScene(*vm) : nullptr;
          if (scene == nullptr) co_return;
          fw::Log::Msg("视频选择关卡" + std::to_string(picture));
          PlayClick();
          StartLineLevel(scene, picture - 1, 2);
          if (fw::UIComponent* ui = UIOf(scene)) {
            ui->Close<Window_Collection>();
            ui->Close<Window_FillColor>();
            // Closed last, because this view model belongs to it; vm is not used from here on.
            ui->Close<Window_FillColorRoyal>();
          }
        }(self);
      },
      "");
}

void Window_FillColorRoyalVM::Awake(int level, std::string openType) {
  OpenType = openType;
  // Published before the record is looked up, since AdUnlock and the window's Bind read the set
  // number from the context and not from this view model.
  if (FillColorDrawFromPath* from = FromPath()) {
    from->FromType = openType;
    from->UnlockFillColorId = level;
  }
  CurrentFillColorData = RecordAtLevel<FillColorDataFactory>(level);
  // A copy taken at opening; it drives both the progress figures and the state of the cells, so
  // the two agree.
  HasUnlock = ListOf(User().FillColorRoyalTypeProgress(), level);
  if (CurrentFillColorData == nullptr) {
    fw::Log::Error(fmt::format("collection set {0} has no colour-fill record", level));
    return;
  }
  BgColor = GameCollectionManager::GetRoyalBgColor(CurrentFillColorData->RoyalBgColor);
  TitleColor = GameCollectionManager::GetRoyalTitleColor(CurrentFillColorData->RoyalBgColor);
  const auto total = CurrentFillColorData->UnlockRoyal.size();
  // A set without pictures counts as 0 instead of dividing by zero; 3 of 12 pictures give 0.25.
  CollectPropress.SetValue(total == 0 ? 0.0f : static_cast<float>(HasUnlock.size()) / static_cast<float>(total));
  std::vector<int> red;
  const bool hasRed = User().FillColorRoyalTypeRed().TryGetValue(level, red);
  // For pictures 3, 7 and 9 with 7 unlocked and marked red, the cells get {3, false, false}, {7,
  // true, true} and {9, false, false}.
  for (int n : CurrentFillColorData->UnlockRoyal) {
    itemVMs.Add(AddChild<Window_FillColorRoyalItemVM>(FillColorRoyalItemData{n, Has(HasUnlock, n), hasRed && Has(red, n)}));
  }
  // Opening the window counts as having seen the new pictures. It comes after the loop because the
  // cells still need the marks this one time; the early return above leaves them in place.
  User().FillColorRoyalTypeRed().Remove(level);
}

void Window_FillColorRoyalVM::OnViewDestroy() {
  fw::ViewModel::OnViewDestroy();
  path2Tex.Clear();
}

fw::KVoid Window_FillColorRoyalItem::Bind() {
  // Holds the cell alive while the icon loads, as the coroutine goes on using its members after
  // the wait.
  auto keep = Shared<Window_FillColorRoyalItem>();
  // The grid reuses cells, so this one may show another picture by the time the icon has loaded.
  // Comparing with mine then stops the old picture's name from being written over the new one.
  auto mine = vm;
  const ImageData* picture = vm->JsonImageData;
  auto* c = components.get();
  if (picture != nullptr) {
    // A finished level shows the player's own drawing, taken from the window's cache when a cell
    // has loaded it before; an unfinished one shows the standard icon.
    if (User().ClearanceLevels().Contains(vm->ItemData.level - 1)) {
      auto* detail = dynamic_cast<Window_FillColorRoyalVM*>(vm->Parent());
      std::shared_ptr<host::Texture> tex;
      if (detail != nullptr && detail->path2Tex.TryGetTex(picture->SnapShotPath(), tex)) {
        if (c->ImgIcon() != nullptr) c->ImgIcon()->SetTexture(tex);
      } else {
        LoadSnapShot();
      }
    } else {
      (void)co_await LoadIcon(*this, DefaultIcon(*picture), c->ImgIcon());
      if (IsDisposed() || vm != mine) co_return;
    }
    if (c->LevelName() != nullptr) c->LevelName()->SetText(picture->Name);
  }
  if (c->TxtUnlockLevel() != nullptr) c->TxtUnlockLevel()->SetText(fmt::format("LEVEL {0}", vm->ItemData.level));
  RefreshData();
  fw::EntityRef<Window_FillColorRoyalItem> self(this);
  Binding().BindData(vm->NeedRefreshView, [self](const bool& need) {
    if (auto* cell = self.Get(); cell != nullptr && need) cell->RefreshData();
  });
}

// Draws one of two states: collected cells offer the start button, the others a mask and the ad
// button. The new mark is independent of both.
void Window_FillColorRoyalItem::RefreshData() {
  if (!vm || !components) return;
  auto* c = components.get();
  const bool collected = vm->ItemData.Unlock;
  ShowNode(c->NewRed(), vm->ItemData.IsNew);
  if (!collected && c->TxtUnlockLevel() != nullptr) c->TxtUnlockLevel()->SetColor(host::Color(1, 1, 1, 1));
  ShowNode(c->ImgMask(), !collected);
  ShowNode(c->BtnAdUnlock(), !collected);
  ShowNode(c->BtnStart(), collected);
  fw::EntityRef<Window_FillColorRoyalItem> self(this);
  OnSingleClick(c->BtnAdUnlock(), [self] {
    // The view model is read at the moment of the click, so a reused cell acts on the picture it
    // shows now.
    if (auto* cell = self.Get(); cell != nullptr && cell->vm) cell->vm->AdUnlock();
  });
  OnSingleClick(c->BtnStart(), [self] {
    if (auto* cell = self.Get(); cell != nullptr && cell->vm) cell->vm->StartPaintGame();
  });
}

void Window_FillColorRoyalItem::LoadSnapShot() {
  if (!vm || vm->JsonImageData == nullptr) return;
  const std::string path = vm->JsonImageData->SnapShotPath();
  fw::EntityRef<Window_FillColorRoyalItem> self(this);
  SnapshotCache::LoadSnapShot(
      path, [self] { return self.Get() != nullptr; },
      [self, path](std::shared_ptr<host::Texture> tex, const std::string& error) {
        Window_FillColorRoyalItem* cell = self.Get();
        if (cell == nullptr || !cell->vm) return;
        if (!tex) {
          fw::Log::Msg("Error loading texture: " + error);
          return;
        }
        if (auto* img = cell->components->ImgIcon()) img->SetTexture(tex);
        // Kept in the parent's cache so that scrolling back to this picture finds it in Bind
        // without another load.
        if (auto* detail = dynamic_cast<Window_FillColorRoyalVM*>(cell->vm->Parent())) detail->path2Tex.CacheTex(path, tex);
      });
}

fw::KVoid Window_FillColorRoyal::Bind() {
  auto keep = Shared<Window_FillColorRoyal>();
  auto* c = components.get();
  const FillColorData* d = vm->CurrentFillColorData;
  Tint(c->ComsBg(), vm->BgColor);
  Tint(c->TitleBg(), vm->TitleColor);
  if (c->Title() != nullptr && d != nullptr) c->Title()->SetText(d->FillColorName);
  fw::EntityRef<Window_FillColorRoyal> self(this);
  Binding().BindCommand(c->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->CloseStep();
  });
  // Without a record the total is 0, so the text still has both numbers and the icon and title are
  // left alone.
  const std::size_t total = d != nullptr ? d->UnlockRoyal.size() : 0;
  if (c->ImgProgress() != nullptr) c->ImgProgress()->SetFillAmount(vm->CollectPropress.Value());
  if (c->TxtProgress() != nullptr) c->TxtProgress()->SetText(fmt::format("{0}/{1}", vm->HasUnlock.size(), total));
  if (d != nullptr) {
    (void)co_await LoadSprite(*this, d->IconPath, c->FillColorIcon());
    // The window can be closed while the icon loads; binding the grid and adding listeners
    // afterwards would attach them to a dead window.
    if (IsDisposed()) co_return;
  }
  // A grid without a prefab gets no list, since element 0 is read below.
  if (fw::RecycleGridView* grid = c->ScrollView(); grid != nullptr && !grid->mItemPrefabDataList.empty()) {
    Binding().BindViewList<Window_FillColorRoyalItemVM, Window_FillColorRoyalItem>(
        vm->itemVMs, static_cast<fw::IRecycleGridView*>(grid), grid->mItemPrefabDataList[0].mItemPrefab.Get());
  }
  showListener_ = vm->IsShow.AddListenerWithoutCall([self](const bool& show) {
    if (auto* w = self.Get()) w->SetPanelShow(show);
  });
  FillColorDrawFromPath* from = FromPath();
  auto* sets = GameCollectionManager::Instance();
  // Coming from the colour-fill window, a full set is claimed and its open window shown without a
  // further click. From the collection list the player does this with that list's own open button.
  if (from != nullptr && from->FromType == "Window_FillColor" && sets != nullptr &&
      sets->GetIsCollectionSuccessById(from->UnlockFillColorId)) {
    const int set = from->UnlockFillColorId;
    (void)User().UnlockFillColorPicture(set);
    if (fw::Scene* scene = OwnScene(*this)) OpenWindowWith<Window_CollectionOpen, Window_CollectionOpenVM>(*scene, set);
  }
  guideListener_ = User().FirstCollectionGuideSteps().AddListener([self](const int& steps) {
    if (auto* w = self.Get()) w->FirstCollectionGuide(steps);
  });
  closeButton_.Follow(*this);
}

void Window_FillColorRoyal::OnDestroy() {
  fw::Window::OnDestroy();
  // The guide listener hangs on the player's data, which outlives the window, so the stored
  // handles have to be run here to take the listeners off.
  closeButton_.Stop();
  guideListener_.Run();
  showListener_.Run();
}

void Window_FillColorRoyal::SetPanelShow(bool show) { ShowNode(GameObject(), show); }

void Window_FillColorRoyal::FirstCollectionGuide(int steps) {
  // Step 1 points the player at the close button, and CloseStep then moves the step on to 2.
  if (steps != 1) return;
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr) return;
  GuideType type;
  type.IsFirstCollectionGuide = true;
  if (components->CloseBtn() != nullptr) type.Target = components->CloseBtn()->node();
  type.Dec = "Unlock a new Collection!";
  OpenGuide(*scene, type);
}

// Returns to the window the player came from, unless it is already open, and then closes this one.
void Window_FillColorRoyal::CloseStep() {
  PlayClick();
  if (FillColorDrawFromPath* from = FromPath()) from->FromType = "";
  auto& user = User();
  // Only step 1 is moved on, so closing the window later does not set a further advanced guide
  // back.
  if (user.FirstCollectionGuideSteps().Value() == 1) user.FirstCollectionGuideSteps().SetValue(2);
  fw::Scene* scene = OwnScene(*this);
  fw::UIComponent* ui = UIOf(scene);
  if (scene != nullptr && ui != nullptr && vm) {
    // Uses the view model's own OpenType, because the shared FromType was cleared above.
    if (vm->OpenType == "Window_FillColor" && ui->Get<Window_FillColor>() == nullptr) {
      auto result = OpenWindowWith<Window_FillColor, Window_FillColorVM>(*scene);
      if (result) {
        // Waits until the window has finished opening before checking for a claimable picture; if
        // it failed to open, the check is left out.
        result->Callbackable()->OnCallback([](fw::IProgressResult<float, std::shared_ptr<Window_FillColor>>& done) {
          if (done.Exception()) return;
          if (auto* sets = GameCollectionManager::Instance()) (void)sets->CheckIsCanGetFillColor(false);
        });
      }
    } else if (vm->OpenType == "Window_Collection" && ui->Get<Window_Collection>() == nullptr) {
      OpenWindowWith<Window_Collection, Window_CollectionVM>(*scene);
    }
  }
  Close();
}

fw::KTask<> HideFillColorSkipPassEvent::Run(std::shared_ptr<fw::Scene> scene, HideFillColorSkipPass) {
  if (fw::UIComponent* ui = UIOf(scene.get()); ui != nullptr && ui->Get<Window_FillColorRoyal>() != nullptr) {
    ui->Close<Window_FillColorRoyal>();
  }
  co_return;
}

// --------------------------------------------------------------------------------- list window
void Window_CollectionItemVM::Awake(int level) {
  CollectionLevel = level;
  auto* sets = GameCollectionManager::Instance();
  // A missing record stays null, and the cell then returns before it loads or binds anything.
  JsonData = sets != nullptr ? sets->GetJsonData(level) : nullptr;
  if (JsonData != nullptr) {
    TotalCount = static_cast<int>(JsonData->UnlockRoyal.size());
    BgPath = GameCollectionManager::GetBgPath(JsonData->RoyalBgColor);
    BottomPath = GameCollectionManager::GetBottomPath(JsonData->RoyalBgColor);
  }
  RefreshData();
}

// Sorts the set into one of three states. With 12 pictures, 5 collected is in progress, 12
// collected is open, and 12 collected and claimed is completed, with IsOpen false again.
void Window_CollectionItemVM::RefreshData() {
  auto& user = User();
  CollectionCount = static_cast<int>(ListOf(user.FillColorRoyalTypeProgress(), CollectionLevel).size());
  const bool claimed = user.UnlockFillColorId().Contains(CollectionLevel);
  // Compares with at least, so a list longer than the set still counts as full.
  IsOpen = !claimed && CollectionCount >= TotalCount;
  IsCompleted = claimed;
  RedCount = static_cast<int>(ListOf(user.FillColorRoyalTypeRed(), CollectionLevel).size());
}

void Window_CollectionVM::Awake() {
  auto* sets = GameCollectionManager::Instance();
  if (sets == nullptr) return;
  for (const auto& [level, data] : sets->CollectionData) {
    // A set nobody can finish (no pictures) or without a record is left out, not divided by.
    if (data == nullptr || data->UnlockRoyal.empty()) {
      fw::Log::Msg(fmt::format("collection set {0} is skipped: it has no pictures", level));
      continue;
    }
    itemVMs.Add(AddChild<Window_CollectionItemVM>(level));
  }
}

void Window_CollectionItem::OnVmChange() {
  TakeViewModel();
  if (!vm || vm->JsonData == nullptr) return;
  auto* c = components.get();
  // The four sprites load side by side without being waited for; texts, buttons and counters are
  // in place at once and the images follow.
  Detach(LoadSprite(*this, vm->BgPath, c->CumsBg()));
  Detach(LoadSprite(*this, vm->BottomPath, c->CumsBottom()));
  Detach(LoadSprite(*this, vm->JsonData->RoyalIconPath, c->CollectionIcon()));
  Detach(LoadSprite(*this, vm->JsonData->IconPath, c->RwdFillColorIcon()));
  if (c->CollectName() != nullptr) c->CollectName()->SetText(vm->JsonData->FillColorName);
  fw::EntityRef<Window_CollectionItem> self(this);
  OnSingleClick(c->BtnShowInfo(), [self] {
    Window_CollectionItem* cell = self.Get();
    fw::Scene* scene = cell != nullptr ? OwnScene(*cell) : nullptr;
    if (scene == nullptr || !cell->vm) return;
    // The name passed here is what the detail window's CloseStep compares to find its way back to
    // this list.
    auto result = OpenWindowWith<Window_FillColorRoyal, Window_FillColorRoyalVM>(*scene, cell->vm->CollectionLevel,
                                                                                  std::string("Window_Collection"));
    if (result) {
      result->Callbackable()->OnCallback([self](fw::IProgressResult<float, std::shared_ptr<Window_FillColorRoyal>>&) {
        if (auto* again = self.Get(); again != nullptr && again->vm) {
          // The detail window removes the set's red marks when it opens, so the cell recounts
          // afterwards and its badge disappears. The view model has to be refreshed before the
          // view that draws it.
          again->vm->RefreshData();
          again->RefreshData();
        }
      });
    }
  });
  OnSingleClick(c->BtnOpen(), [self] {
    Window_CollectionItem* cell = self.Get();
    fw::Scene* scene = cell != nullptr ? OwnScene(*cell) : nullptr;
    if (scene == nullptr || !cell->vm) return;
    // Copied first, because claiming changes the player's list, which notifies the cells before
    // the window below is opened.
    const int set = cell->vm->CollectionLevel;
    fw::Log::Msg("领取指定大图");
    (void)User().UnlockFillColorPicture(set);
    OpenWindowWith<Window_CollectionOpen, Window_CollectionOpenVM>(*scene, set);
  });
  unlockListener_ = User().UnlockFillColorId().AddListenerWithoutCall([self](const std::vector<int>& list) {
    if (auto* cell = self.Get()) cell->UnlockFillColor(list);
  });
  RefreshData();
}

void Window_CollectionItem::OnDestroy() {
  // The listener sits on the player's data, which outlives the cell.
  unlockListener_.Run();
  fw::RecycleGridViewItem::OnDestroy();
}

void Window_CollectionItem::RefreshData() {
  if (!vm || !components) return;
  auto* c = components.get();
  ShowNode(c->Red(), vm->RedCount > 0);
  if (c->RedCount() != nullptr) c->RedCount()->SetText(std::to_string(vm->RedCount));
  ShowNode(c->Completed(), vm->IsCompleted);
  // The completed mark, the progress bar and the open button exclude one another, following the
  // view model's three states.
  ShowNode(c->ImgProgressPro(), !vm->IsCompleted && !vm->IsOpen);
  ShowNode(c->BtnOpen(), vm->IsOpen);
  if (c->ImgProgress() != nullptr && vm->TotalCount > 0) {
    c->ImgProgress()->SetFillAmount(static_cast<float>(vm->CollectionCount) / static_cast<float>(vm->TotalCount));
  }
  if (c->TxtProgress() != nullptr) c->TxtProgress()->SetText(fmt::format("{0}/{1}", vm->CollectionCount, vm->TotalCount));
}

// A claim notifies the listening cells. If set 4 is claimed, only a cell of set 4 that still shows
// its open button recounts; the others return here.
void Window_CollectionItem::UnlockFillColor(const std::vector<int>& list) {
  if (IsDisposed() || !vm) return;
  if (vm->IsOpen && Has(list, vm->CollectionLevel)) {
    vm->RefreshData();
    RefreshData();
  }
}

void Window_Collection::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* c = components.get();
  fw::EntityRef<Window_Collection> self(this);
  Binding().BindCommand(c->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->CloseStep();
  });
  RefreshData();
  if (fw::RecycleGridView* grid = c->ScrollView(); grid != nullptr && !grid->mItemPrefabDataList.empty()) {
    Binding().BindViewList<Window_CollectionItemVM, Window_CollectionItem>(
        vm->itemVMs, static_cast<fw::IRecycleGridView*>(grid), grid->mItemPrefabDataList[0].mItemPrefab.Get());
  }
  closeButton_.Follow(*this);
}

void Window_Collection::OnDestroy() {
  closeButton_.Stop();
  fw::Window::OnDestroy();
}

void Window_Collection::RefreshData() {
  auto* sets = GameCollectionManager::Instance();
  if (sets == nullptr) return;
  // The totals come from the manager and are read once when the window is bound.
  if (auto* t = components->TxtSetCount()) t->SetText(fmt::format("{0}/{1}", sets->CurrentSets, sets->TotalSets));
  if (auto* t = components->TxtCardCount()) t->SetText(fmt::format("{0}/{1}", sets->CurrentCards, sets->TotalCards));
}

void Window_Collection::CloseStep() {
  PlayClick();
  fw::Scene* scene = OwnScene(*this);
  if (scene != nullptr) {
    fw::UIComponent* ui = UIOf(scene);
    // The main window and the game's state machine are created only when missing, as the list may
    // have been opened over a running main window.
    if (ui != nullptr && ui->Get<Window_Main>() == nullptr) OpenWindowWith<Window_Main, Window_MainVM>(*scene);
    if (scene->GetComponent<PaintGameFsm>() == nullptr) scene->AddComponent<PaintGameFsm>();
  }
  Close();
}

fw::KTask<> HideWindow_CollectionVMEvent::Run(std::shared_ptr<fw::Scene>, HideFillColorSkipPass) {
  // Handles the same event as HideFillColorSkipPassEvent: that one closes the detail window, this
  // one only rewrites the recorded source.
  if (FillColorDrawFromPath* from = FromPath()) from->FromType = "Window_Collection";
  co_return;
}

// ---------------------------------------------------------------------------------- open window
void Window_CollectionOpenVM::Awake(int level) {
  Level = level;
  CurrentFillColorData = RecordAtLevel<FillColorDataFactory>(level);
  if (CurrentFillColorData == nullptr) {
    fw::Log::Error(fmt::format("collection set {0} has no colour-fill record", level));
    return;
  }
  std::vector<int> red;
  const bool hasRed = User().FillColorRoyalTypeRed().TryGetValue(level, red);
  for (int n : CurrentFillColorData->UnlockRoyal) {
    // The cells are marked as unlocked without looking at the progress, because the window is
    // opened for full sets; they therefore show the start button. The red marks are read but not
    // removed here.
    itemVMs.Add(AddChild<Window_FillColorRoyalItemVM>(FillColorRoyalItemData{n, true, hasRed && Has(red, n)}));
  }
}

fw::KVoid Window_CollectionOpen::Bind() {
  auto keep = Shared<Window_CollectionOpen>();
  // A guide still pointing at the previous window is closed before this one is filled.
  if (fw::UIComponent* ui = UIOf(OwnScene(*this))) ui->Close<Window_Guide>();
  auto* c = components.get();
  if (vm->CurrentFillColorData != nullptr) {
    (void)co_await LoadSprite(*this, vm->CurrentFillColorData->IconPath, c->FillColorIcon());
    if (IsDisposed()) co_return;
  }
  fw::EntityRef<Window_CollectionOpen> self(this);
  Binding().BindCommand(c->ReplayBtn(), [self] {
    if (auto* w = self.Get()) w->Start();
  });
  Binding().BindCommand(c->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->CloseStep();
  });
  for (int i = 0; i < vm->itemVMs.Count(); ++i) {
    // Slots in the prefab count from one: the first picture goes to "Ani/1". A set with more
    // pictures than slots shows only those that fit.
    const std::string slotPath = "Ani/" + std::to_string(i + 1);
    host::Node* slot = GameObject() != nullptr ? GameObject()->Find(slotPath) : nullptr;
    if (slot == nullptr) {
      fw::Log::Msg("Window_CollectionOpen: picture " + std::to_string(i + 1) + " has no slot " + slotPath + "; skipped");
      continue;
    }
    // The cell is created asynchronously, so the slot is held by a reference that turns null if
    // the window is destroyed first.
    host::NodeRef slotRef(slot);
    auto result = AddSubView<Window_FillColorRoyalItem>(vm->itemVMs[i]);
    result->Callbackable()->OnCallback([slotRef](fw::IAsyncResult<std::shared_ptr<Window_FillColorRoyalItem>>& done) {
      if (done.Exception()) return;
      auto cell = done.Result();
      host::Node* parent = slotRef.Get();
      host::Node* node = cell ? cell->GameObject() : nullptr;
      if (parent == nullptr || node == nullptr) return;
      // Position, rotation and scale are reset after the move into the slot, so that offsets from
      // the cell's own prefab do not shift or tilt it.
      node->transform()->SetParent(parent->transform(), false);
      if (auto* rt = node->rectTransform()) rt->SetAnchoredPosition({0, 0});
      node->transform()->SetLocalRotation(host::Quaternion::identity());
      node->transform()->SetLocalScale({1, 1, 1});
    });
  }
  // Removed when the window goes, so a closed window's guide never moves the step.
  guideListener_ = User().FirstCollectionGuideSteps().AddListener([self](const int& steps) {
    if (auto* w = self.Get()) w->FirstCollectionGuide(steps);
  });
}

void Window_CollectionOpen::OnDestroy() {
  guideListener_.Run();
  fw::Window::OnDestroy();
}

void Window_CollectionOpen::FirstCollectionGuide(int steps) {
  // Reacts to step 3 alone, and further down only for the set the guide was started with.
  if (steps != 3 || !vm) return;
  fw::Scene* scene = OwnScene(*this);
  if (scene == nullptr || vm->Level != User().FirstCollectionGuideId().Value()) return;
  if (fw::UIComponent* ui = UIOf(scene)) ui->Close<Window_Guide>();
  // Moved on before the guide opens, so it is shown once. A repeated notification with 4 ends at
  // the test on the first line.
  User().FirstCollectionGuideSteps().SetValue(steps + 1);
  GuideType type;
  type.IsFirstCollectionGuide = true;
  if (components->ReplayBtn() != nullptr) type.Target = components->ReplayBtn()->node();
  type.Dec = "Go and Draw!";
  OpenGuide(*scene, type);
}

void Window_CollectionOpen::Start() {
  PlayClick();
  fw::Scene* scene = OwnScene(*this);
  fw::UIComponent* ui = UIOf(scene);
  if (ui != nullptr) ui->Close<Window_Guide>();
  if (auto* sets = GameCollectionManager::Instance()) (void)sets->CheckIsCanGetFillColor(true);
  // If the level cannot start, this window and the detail window stay open, so the player is not
  // left without either; they close only after a successful start.
  if (scene == nullptr || !vm || !StartFillColorLevel(*scene, vm->Level)) return;
  if (ui != nullptr && ui->Get<Window_FillColorRoyal>() != nullptr) ui->Close<Window_FillColorRoyal>();
  Close();
}

void Window_CollectionOpen::CloseStep() {
  PlayClick();
  if (auto* sets = GameCollectionManager::Instance()) (void)sets->CheckIsCanGetFillColor(true);
  Close();
}

// ----------------------------------------------------------------------------------------- book
void Window_BookVM::Awake() {
  auto* order = ImageLevelDataFactory::Instance();
  auto* pictures = ImageDataFactory::Instance();
  if (order == nullptr || pictures == nullptr) return;
  for (std::size_t i = 0; i < order->LevelList.size(); ++i) {
    const ImageData* picture = pictures->Get(order->GetLevel(static_cast<int>(i)));
    if (picture == nullptr) {
      fw::Log::Msg(fmt::format("book: level {0} has no picture; skipped", i));
      continue;
    }
    BookItemVMs.Add(AddChild<Window_BookItemVM>(picture, order->LevelList[i]));
  }
}

void Window_BookVM::OnViewDestroy() {
  fw::ViewModel::OnViewDestroy();
  path2Tex.Clear();
}

void Window_BookItem::OnVmChange() {
  TakeViewModel();
  if (!vm || vm->JsonImageData == nullptr) return;
  auto* c = components.get();
  const ImageData& picture = *vm->JsonImageData;
  if (c->ItemName() != nullptr) c->ItemName()->SetText(picture.Name);
  auto* book = dynamic_cast<Window_BookVM*>(vm->Parent());
  std::shared_ptr<host::Texture> tex;
  // A drawing already loaded by this book is shown at once, which spares reused cells a reload
  // while scrolling.
  if (book != nullptr && book->path2Tex.TryGetTex(picture.SnapShotPath(), tex)) {
    if (c->RawImage() != nullptr) c->RawImage()->SetTexture(tex);
  } else {
    RefreshImage();
  }
  auto* order = ImageLevelDataFactory::Instance();
  // Looked up by picture, since skipped rows make the position unreliable. Levels count from zero
  // and the label from one: level 6 reads "Level 7".
  const int level = order != nullptr ? order->GetLevelByImageData(picture.ID) : -1;
  if (c->ReplayLabel() != nullptr) c->ReplayLabel()->SetText("Level " + std::to_string(level + 1));
  fw::EntityRef<Window_BookItem> self(this);
  // The level is captured by value, so the button replays the picture it was bound for.
  Binding().BindCommand(c->ReplayBtn(), [self, level] {
    if (auto* cell = self.Get()) cell->Replay(level);
  });
}

void Window_BookItem::Replay(int level) {
  fw::Log::Msg("图鉴选择关卡" + std::to_string(level));
  fw::Scene* scene = OwnScene(*this);
  if (!ReplayFromBook(scene, level)) return;
  fw::UIComponent* ui = UIOf(scene);
  if (ui == nullptr) return;
  fw::EntityRef<Window_BookItem> self(this);
  if (auto* book = ui->Get<Window_Book>()) {
    // The book is hidden, not closed. The callback waits in the book until ShowPanel, so the cell
    // reloads its drawing after the replay and shows what the player has just painted.
    book->HidePanel([self] {
      if (auto* cell = self.Get()) cell->RefreshImage();
    });
  }
  if (auto* main = ui->Get<Window_Main>()) main->ShowPanel();
}

// Goes past the book's own cache, unlike OnVmChange, so that after a replay it does not merely
// repeat the texture cached before.
void Window_BookItem::RefreshImage() {
  if (!vm || vm->JsonImageData == nullptr) return;
  const ImageData* picture = vm->JsonImageData;
  const std::string path = picture->SnapShotPath();
  fw::EntityRef<Window_BookItem> self(this);
  SnapshotCache::LoadSnapShot(
      path, [self] { return self.Get() != nullptr; },
      [self, path, picture](std::shared_ptr<host::Texture> tex, const std::string&) {
        Window_BookItem* cell = self.Get();
        if (cell == nullptr || !cell->vm) return;
        if (!tex) {
          // Never finished: the picture's own icon.
          Detach(LoadIcon(*cell, DefaultIcon(*picture), cell->components->RawImage()));
          return;
        }
        if (auto* raw = cell->components->RawImage()) raw->SetTexture(tex);
        if (auto* book = dynamic_cast<Window_BookVM*>(cell->vm->Parent())) book->path2Tex.CacheTex(path, tex);
      });
}

void Window_BookItem::OnDestroy() {
  if (components) {
    // Lets go of the drawing before the base class tears the cell down.
    if (auto* raw = components->RawImage()) raw->SetTexture(nullptr);
  }
  fw::RecycleGridViewItem::OnDestroy();
}

void Window_Book::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* c = components.get();
  fw::EntityRef<Window_Book> self(this);
  Binding().BindCommand(c->CloseBtn(), [self] {
    PlayClick();
    if (auto* w = self.Get()) w->Close();
  });
  if (fw::RecycleGridView* grid = c->ScrollView(); grid != nullptr && !grid->mItemPrefabDataList.empty()) {
    Binding().BindViewList<Window_BookItemVM, Window_BookItem>(vm->BookItemVMs, static_cast<fw::IRecycleGridView*>(grid),
                                                               grid->mItemPrefabDataList[0].mItemPrefab.Get());
  }
  closeButton_.Follow(*this);
}

void Window_Book::OnDestroy() {
  closeButton_.Stop();
  fw::Window::OnDestroy();
}

// Holds a single callback: a second call replaces one still waiting, and a call without a callback
// drops it.
void Window_Book::HidePanel(std::function<void()> callBack) {
  showCallBack = std::move(callBack);
  SetPanelShown(*this, false);
  ShowNode(GameObject(), false);
}

void Window_Book::ShowPanel() {
  // Taken out and cleared before it runs, so it runs once, and a callback that hides the panel
  // again can store a new one. It comes before the panel is shown, so reloading has begun by then.
  auto pending = std::move(showCallBack);
  showCallBack = nullptr;
  if (pending) pending();
  SetPanelShown(*this, true);
  ShowNode(GameObject(), true);
}

void Window_BookItemShow::OnVmChange() {
  if (!TakeViewModel()) return;
  auto* c = components.get();
  if (c->ItemName() != nullptr) c->ItemName()->SetText(vm->JsonImageData != nullptr ? vm->JsonImageData->Name : std::string());
  // The texture comes ready from the view model, so nothing is loaded here.
  if (c->RawImage() != nullptr) c->RawImage()->SetTexture(vm->Texture);
  fw::EntityRef<Window_BookItemShow> self(this);
  Binding().BindCommand(c->CloseBtn(), [self] {
    if (auto* w = self.Get()) w->Close();
  });
  Binding().BindCommand(c->ReplayBtn(), [self] {
    if (auto* w = self.Get()) w->Replay();
  });
}

void Window_BookItemShow::Replay() {
  if (!vm || vm->JsonImageData == nullptr) return;
  auto* order = ImageLevelDataFactory::Instance();
  const int level = order != nullptr ? order->GetLevelByImageData(vm->JsonImageData->ID) : -1;
  fw::Log::Msg("视频选择关卡" + std::to_string(level));
  fw::Scene* scene = OwnScene(*this);
  // Both the book and this window are hidden only after the level was started, so without a scene
  // they stay visible.
  if (!ReplayFromBook(scene, level)) return;
  if (fw::UIComponent* ui = UIOf(scene)) {
    if (auto* book = ui->Get<Window_Book>()) book->HidePanel();
  }
  HidePanel();
}

}  // namespace game
