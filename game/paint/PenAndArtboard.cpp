/*
 * Dresses a pen and an artboard in the skin ids held by UserManager. Awake notes the holder node
 * and then subscribes; each id received is looked up in a data table, and the row's GamePath goes
 * to the component's SkinSlot, which loads the skin and places it under the holder. The slot's
 * generation counter ties a finished load to the request that started it. DrawPen also alters the
 * skin's sorting orders, so it must undo that before the node leaves; ArtboardBg changes nothing
 * on its skin.
 */
#include "game/paint/PenAndArtboard.h"

#include <fmt/format.h>

#include "framework/kernel/Log.h"
#include "game/data/DrawingConstants.h"
#include "game/data/ReferenceCollector.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "game/paint/UnitLoad.h"
#include "platform/tween/Shortcuts.h"

namespace game {

// ------------------------------------------------------------------------------------ SkinSlot
void SkinSlot::Change(fw::Entity& owner, host::Transform* holder, const std::string& path, Loaded loaded) {
  // Release moves the generation on and this load then takes a number of its own: from 4, Release
  // makes 5 and the load captures 6. Any later Change or Release makes the number differ, so a
  // late arrival is ignored.
  Release();
  const std::size_t generation = ++generation_;
  auto unit = owner.AddChild<fw::Unit>(true, path);
  unit_ = fw::EntityRef<fw::Unit>(unit.get());
  // The holder may be gone by the time the load ends, so it is looked up again then; without it
  // the skin is still shown, under the parent it has.
  host::NodeRef holderRef(holder ? holder->node() : nullptr);
  WhenUnitLoaded(owner, *unit, fmt::format("the skin {0}", path),
                 [this, generation, holderRef, loaded = std::move(loaded)](fw::Unit& u) {
                   if (generation != generation_) return;  // given up already; its unit is gone
                   host::Node& skin = u.GameObject();
                   if (host::Node* h = holderRef.Get()) skin.transform()->SetParent(h->transform(), false);
                   skin.transform()->SetLocalPosition({0, 0, 0});
                   skin.transform()->SetLocalScale({1, 1, 1});
                   skin.SetActive(true);
                   // Set before `loaded` runs, so Skin() already gives the node inside that call.
                   shown_ = true;
                   if (loaded) loaded(skin);
                 });
}

void SkinSlot::Release(const std::function<void(host::Node&)>& released) {
  ++generation_;
  fw::Unit* unit = unit_.Get();
  if (unit != nullptr) {
    // A skin still loading never reached `loaded`, so `released` is not run for it: there is
    // nothing to undo.
    if (shown_ && released) {
      if (host::Transform* t = unit->Transform()) released(*t->node());
    }
    unit->Dispose();  // hands the node back to the pool
  }
  unit_ = {};
  shown_ = false;
}

host::Node* SkinSlot::Skin() const {
  fw::Unit* unit = unit_.Get();
  host::Transform* t = unit && shown_ ? unit->Transform() : nullptr;
  return t ? t->node() : nullptr;
}

namespace {

// Calls `change` now and on every change of the player's choice, while `self` lives.
template <typename T>
fw::UnRegister Follow(IntProperty& (UserManager::*choice)(), T& self, void (T::*change)(int)) {
  auto* user = UserManager::Instance();
  if (user == nullptr) return {};
  fw::EntityRef<T> ref(&self);
  return (user->*choice)().AddListener([ref, change](const int& id) {
    if (T* t = ref.Get()) (t->*change)(id);
  });
}

// The player state may have gone first (the scene outlives it at shut-down).
void Unfollow(fw::UnRegister& listener) {
  if (UserManager::Instance() != nullptr) listener.Invoke();
  listener = {};
}

host::Transform* HolderOf(fw::Entity& component) {
  auto* unit = dynamic_cast<fw::Unit*>(component.Parent());
  if (unit == nullptr) throw std::logic_error(component.ViewName() + " belongs on the unit of its holder node");
  return unit->GameObject().transform();
}

}  // namespace

// ------------------------------------------------------------------------------------- DrawPen
void DrawPen::Awake() {
  // The holder has to be stored first: Follow may call ChangePenSkin before it returns, and that
  // needs penRoot().
  penRoot_ = host::NodeRef(HolderOf(*this)->node());
  brushListener_ = Follow(&UserManager::CurrentBrushId, *this, &DrawPen::ChangePenSkin);
}

host::Transform* DrawPen::penRoot() const {
  host::Node* n = penRoot_.Get();
  return n ? n->transform() : nullptr;
}

// The colour is kept even with no skin shown; OnSkinLoaded applies it to the next one.
void DrawPen::ChangeColor(host::Color32 color) {
  penColor_ = color;
  if (host::SpriteRenderer* sr = penSr_.Get()) sr->color = host::Color(color);
}

void DrawPen::Tilt(float degrees) {
  if (rotateTween_.IsActive()) rotateTween_.Kill();
  if (host::Transform* root = penRoot()) rotateTween_ = host::DORotate(root, {0, 0, degrees}, 0.5f);
}

void DrawPen::ChangeRotToDraw() { Tilt(5.0f); }
void DrawPen::ChangeRotToNotDraw() { Tilt(-5.0f); }

void DrawPen::ChangePenSkin(int id) {
  auto* table = BrushDataFactory::Instance();
  const BrushData* brush = table ? table->Get(id) : nullptr;
  // An unknown id leaves the present skin in place, since nothing has been released yet.
  if (brush == nullptr) {
    fw::Log::Error(fmt::format("DrawPen: no pen skin {0} in the brush table", id));
    return;
  }
  fw::EntityRef<DrawPen> self(this);
  // Change would release the skin without this hook, and the sorting orders would go back to the
  // pool still raised: an order of 3 would return as 3 + PenSort and be raised again on the next
  // load.
  slot_.Release([this](host::Node& skin) { OnSkinReleased(skin); });
  slot_.Change(*this, penRoot(), brush->GamePath, [self](host::Node& skin) {
    if (DrawPen* pen = self.Get()) pen->OnSkinLoaded(skin);
  });
}

void DrawPen::OnSkinLoaded(host::Node& skin) {
  if (auto* rc = skin.GetComponent<ReferenceCollector>()) {
    if (auto pen = rc->Get<host::Node>("Pen")) penSr_ = host::ComponentRef<host::SpriteRenderer>(pen->GetComponent<host::SpriteRenderer>());
  }
  if (host::SpriteRenderer* sr = penSr_.Get()) sr->color = host::Color(penColor_);
  raised_.clear();
  for (host::SpriteRenderer* sr : skin.GetComponentsInChildren<host::SpriteRenderer>()) {
    // Hidden renderers are left as they are; raised_ lists just those changed, so the release
    // lowers the same set even if visibility has changed since.
    if (!sr->enabled() || !sr->node()->activeInHierarchy()) continue;
    sr->SetSortingOrder(sr->sortingOrder() + SpriteSortHelper::PenSort);
    raised_.emplace_back(sr);
  }
}

// The pool gets the node back as its template made it.
void DrawPen::OnSkinReleased(host::Node&) {
  for (auto& ref : raised_) {
    if (host::SpriteRenderer* sr = ref.Get()) sr->SetSortingOrder(sr->sortingOrder() - SpriteSortHelper::PenSort);
  }
  raised_.clear();
  penSr_ = {};
}

void DrawPen::OnDestroy() {
  if (rotateTween_.IsActive()) rotateTween_.Kill();
  // Unsubscribed before the skin is given up, so no new choice can start another load in between.
  Unfollow(brushListener_);
  slot_.Release([this](host::Node& skin) { OnSkinReleased(skin); });
}

// ---------------------------------------------------------------------------------- ArtboardBg
void ArtboardBg::Awake() {
  penRoot_ = host::NodeRef(HolderOf(*this)->node());
  skinListener_ = Follow(&UserManager::CurrentArtboardSkinId, *this, &ArtboardBg::ChangeArtboardSkin);
}

void ArtboardBg::ChangeArtboardSkin(int id) {
  auto* table = SkinDataFactory::Instance();
  const SkinData* skin = table ? table->Get(id) : nullptr;
  if (skin == nullptr) {
    fw::Log::Error(fmt::format("ArtboardBg: no artboard skin {0} in the skin table", id));
    return;
  }
  host::Node* holder = penRoot_.Get();
  slot_.Change(*this, holder ? holder->transform() : nullptr, skin->GamePath, {});
}

void ArtboardBg::OnDestroy() {
  Unfollow(skinListener_);
  slot_.Release();
}

}  // namespace game
