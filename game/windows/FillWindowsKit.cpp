/*
 * Looks up the user and picture data, and binds buttons and loads images for the windows. Both
 * click helpers clear the button's old listeners before adding the new one, and both loaders go
 * through one coroutine that holds its image by a weak reference. A caller may await the returned
 * task for its result or hand it to Detach.
 */
#include "game/windows/FillWindowsKit.h"

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Log.h"
#include "framework/res/ResComponent.h"
#include "game/windows/WindowPattern.h"

namespace game::kit {

UserManager& User() { return *UserManager::Instance(); }

// Gives null both when the factory does not exist yet and when it has no picture for the level, so
// callers need a single check.
const FillColorData* PictureAt(int level) {
  auto* f = FillColorDataFactory::Instance();
  return f != nullptr ? f->GetByLevel(level) : nullptr;
}

void SetActive(host::Node* node, bool active) {
  if (node != nullptr && node->activeSelf() != active) node->SetActive(active);
}

void OnSingleClick(fw::CustomButton* button, std::function<void()> action) {
  if (button == nullptr) return;
  button->OnSingleClick().RemoveAllListeners();
  (void)button->OnSingleClick().AddListener([action = std::move(action)] {
    PlayClick();
    action();
  });
}

void OnClick(fw::CustomButton* button, std::function<void()> action) {
  if (button == nullptr) return;
  button->onClick().RemoveAllListeners();
  (void)button->onClick().AddListener(std::move(action));
}

namespace {

// The path and the target are taken by value because they must outlive the caller across the
// await; the view is used only before it. An image that went meanwhile is skipped, yet the result
// is still true, since it reports the load and not the display.
template <typename Asset, typename Target, typename Apply>
fw::KTask<bool> LoadInto(fw::View& view, std::string path, host::ComponentRef<Target> target, Apply apply) {
  fw::ResComponent* res = view.GetResComponent();
  if (res == nullptr || path.empty()) co_return false;
  try {
    auto asset = co_await res->LoadAsset<Asset>(path);
    if (Target* t = target.Get()) apply(*t, asset);
    co_return true;
  } catch (const std::exception& e) {
    fw::Log::Error(path + " failed to load: " + e.what());
    co_return false;
  }
}

}  // namespace

fw::KTask<bool> LoadSprite(fw::View& view, std::string path, host::Image* image) {
  return LoadInto<host::Sprite>(view, std::move(path), host::ComponentRef<host::Image>(image),
                                [](host::Image& i, const host::SpritePtr& s) { i.SetSprite(s); });
}

fw::KTask<bool> LoadIcon(fw::View& view, std::string path, host::RawImage* image) {
  return LoadInto<host::Texture>(view, std::move(path), host::ComponentRef<host::RawImage>(image),
                                 [](host::RawImage& i, const std::shared_ptr<host::Texture>& t) { i.SetTexture(t); });
}

fw::KVoid Detach(fw::KTask<bool> load) { (void)co_await std::move(load); }

}  // namespace game::kit
