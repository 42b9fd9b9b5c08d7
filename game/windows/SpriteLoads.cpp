/*
 * Loads a sprite or texture asynchronously and sets it on an image if the result is still wanted.
 * Both public loaders share one coroutine, which takes a number from the caller's slot, awaits the
 * asset and then checks the view, the slot and the image in that order.
 */
#include "game/windows/SpriteLoads.h"

#include "framework/async/AsyncErrors.h"
#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/Entity.h"
#include "framework/kernel/Log.h"
#include "framework/res/ResComponent.h"

namespace game {

namespace {

template <typename Asset, typename Target, typename Apply>
fw::KTask<bool> LoadInto(fw::View& view, std::string path, host::ComponentRef<Target> target, std::uint64_t* latest,
                         Apply apply) {
  // Counted first: a request that loads nothing still outdates the loads before it.
  const std::uint64_t mine = latest != nullptr ? ++*latest : 0;
  fw::ResComponent* res = view.GetResComponent();
  if (res == nullptr || path.empty() || !target.Get()) co_return false;
  // The reference to the view may dangle after the await, so the view is looked up again through
  // this one.
  fw::EntityRef<fw::View> self(&view);
  std::shared_ptr<Asset> asset;
  try {
    asset = co_await res->LoadAsset<Asset>(path);
  } catch (...) {
    // A failure that arrives after the view went is dropped without a log entry.
    fw::View* v = self.Get();
    if (v == nullptr || v->IsDisposed()) co_return false;
    fw::Log::Error(path + " failed to load: " + fw::FullErrorText(std::current_exception()));
    co_return false;
  }
  fw::View* v = self.Get();
  if (v == nullptr || v->IsDisposed()) co_return false;
  // Read after the view check because the slot lives in the view. If loads 1 and 2 share a slot,
  // the counter stands at 2 and load 1 is dropped even when it arrives last.
  if (latest != nullptr && *latest != mine) co_return false;
  Target* t = target.Get();
  if (t == nullptr) co_return false;
  apply(*t, asset);
  co_return true;
}

}  // namespace

fw::KTask<bool> LoadSprite(fw::View& view, std::string path, host::Image* image, std::uint64_t* latest, Reveal reveal) {
  return LoadInto<host::Sprite>(view, std::move(path), host::ComponentRef<host::Image>(image), latest,
                                [reveal](host::Image& i, const host::SpritePtr& s) {
                                  i.SetSprite(s);
                                  if (reveal == Reveal::OnArrival) i.SetColor(host::Color(1, 1, 1, 1));
                                });
}

fw::KTask<bool> LoadIcon(fw::View& view, std::string path, host::RawImage* image) {
  return LoadInto<host::Texture>(view, std::move(path), host::ComponentRef<host::RawImage>(image), nullptr,
                                 [](host::RawImage& i, const std::shared_ptr<host::Texture>& t) { i.SetTexture(t); });
}

fw::KVoid Detach(fw::KTask<bool> load) { (void)co_await std::move(load); }

}  // namespace game
