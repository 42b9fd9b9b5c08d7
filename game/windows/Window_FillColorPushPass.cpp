/*
 * Fills a level pop-up with its picture, name and number, and restarts that level on request.
 * OnVmChange settles which picture record applies before ShowPicture reads it. Pictures arrive
 * asynchronously, so each ShowPicture takes a new pictureRun_ number and a late result is used
 * only while its number is still current. Snapshots are cached in the view model and dropped in
 * OnDestroy.
 */
#include "game/windows/Window_FillColorPushPass.h"

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Log.h"
#include "framework/res/ResComponent.h"
#include "game/data/UserManager.h"
#include "game/windows/CollectionWindows.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/SpriteLoads.h"
#include "game/windows/WindowPattern.h"

namespace game {

void Window_FillColorPushPass::OnDestroy() {
  // The extra reference keeps the view model alive through the base teardown, so its texture cache
  // can still be cleared afterwards.
  std::shared_ptr<Window_FillColorPushPassVM> model = vm;
  fw::Window::OnDestroy();
  if (model) model->path2Tex.Clear();
}

void Window_FillColorPushPass::OnVmChange() {
  if (!TakeViewModel()) return;
  fw::EntityRef<Window_FillColorPushPass> self(this);
  Binding().BindCommand(components->CloseBtn(), [self] {
    PlayClick();
    if (auto* w = self.Get()) w->Close();
  });
  Binding().BindCommand(components->ReplayBtn(), [self] {
    if (auto* w = self.Get()) w->Replay();
  });
  auto* order = ImageLevelDataFactory::Instance();
  auto* pictures = ImageDataFactory::Instance();
  // The record found through the level order replaces the one given to Awake, even when the lookup
  // yields null; the name is then empty and no picture loads. Awake's record stays only if a
  // factory is missing.
  if (order != nullptr && pictures != nullptr) vm->JsonImageData = pictures->Get(order->GetLevel(vm->CurrentLevel));
  ShowPicture();
  ShowNode(components->NewRed(), vm->IsNew);
  if (auto* name = components->LevelName()) name->SetText(vm->JsonImageData != nullptr ? vm->JsonImageData->Name : "");
  if (auto* level = components->TxtUnlockLevel()) level->SetText("Lv." + std::to_string(vm->CurrentLevel + 1));
}

void Window_FillColorPushPass::ShowPicture() {
  host::RawImage* icon = components->ImgIcon();
  // A pooled window must not keep the previous level's picture while this one loads or fails.
  if (icon != nullptr) icon->SetTexture(nullptr);
  // Counted up before the early return below, so a load from an earlier call goes stale even when
  // this call has nothing to show.
  const std::uint64_t run = ++pictureRun_;
  const ImageData* picture = vm->JsonImageData;
  auto* user = UserManager::Instance();
  if (icon == nullptr || picture == nullptr) return;
  fw::EntityRef<Window_FillColorPushPass> self(this);
  auto still_mine = [self, run] {
    auto* w = self.Get();
    return w != nullptr && !w->IsDisposed() && w->pictureRun_ == run;
  };
  // A cleared level shows the player's snapshot, from the cache if possible; other levels use the
  // icon named by the picture's ID.
  if (user != nullptr && user->ClearanceLevels().Contains(vm->CurrentLevel)) {
    std::shared_ptr<host::Texture> cached;
    if (vm->path2Tex.TryGetTex(picture->SnapShotPath(), cached)) {
      icon->SetTexture(cached);
      return;
    }
    const std::string path = picture->SnapShotPath();
    SnapshotCache::LoadSnapShot(path, still_mine,
                                [self, still_mine, path](std::shared_ptr<host::Texture> tex, const std::string& error) {
                                  if (!still_mine()) return;
                                  if (!tex) {
                                    fw::Log::Error("Error loading texture: " + error);
                                    return;
                                  }
                                  // still_mine has just confirmed that the window exists, so this
                                  // lookup needs no null check.
                                  auto* w = self.Get();
                                  if (auto* img = w->components->ImgIcon()) img->SetTexture(tex);
                                  if (w->vm) w->vm->path2Tex.CacheTex(path, tex);
                                });
    return;
  }
  fw::ResComponent* res = GetResComponent();
  if (res == nullptr) return;
  const std::string path = "Assets/Res/LoadArt/UI/icon/" + std::to_string(picture->ID) + ".png";
  res->LoadAsset<host::Texture>(path)->Callbackable()->OnCallback(
      [self, still_mine, path](fw::IProgressResult<float, std::shared_ptr<host::Texture>>& done) {
        if (!still_mine()) return;
        if (done.Exception()) {
          fw::Log::Error("level icon " + path + " failed to load: " + fw::FullErrorText(done.Exception()));
          return;
        }
        if (auto* img = self.Get()->components->ImgIcon()) img->SetTexture(done.Result());
      });
}

void Window_FillColorPushPass::Replay() {
  PlayClick();
  if (!vm) return;
  fw::Log::Msg("重玩" + std::to_string(vm->CurrentLevel + 1));
  // The scene is fetched while the window is still open, since both the level start and the closes
  // below need it.
  fw::Scene* scene = OwnScene(*this);
  StartLineLevel(scene, vm->CurrentLevel, 2);
  if (fw::UIComponent* ui = UIOf(scene)) {
    ui->Close<Window_FillColorRoyal>();
    ui->Close<Window_Collection>();
    ui->Close<Window_FillColor>();
  }
  if (!IsDisposed()) Close();
}

}  // namespace game
