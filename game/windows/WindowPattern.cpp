/*
 * Gives the windows their common behaviour: button bindings, node pooling, skinned buttons,
 * snapshot loading and the start of a level. Work that finishes later checks that its owner is
 * still alive before it touches anything, through entity references, a lifetime token or a
 * callback from the caller. Level starts run through StartLineLevel, which sets the user's state,
 * and then StartLevelMachine, which picks what runs the level.
 */
#include "game/windows/WindowPattern.h"

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/TimerComponent.h"
#include "framework/res/AudioManager.h"
#include "framework/res/ResComponent.h"
#include "game/data/UserManager.h"
#include "game/paint/PaintGameFsm.h"
#include "game/services/GoogleAdsManager.h"
#include "platform/render/Png.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace game {

fw::UIComponent* UIOf(fw::Scene* scene) { return scene != nullptr ? scene->GetComponent<fw::UIComponent>() : nullptr; }

void ShowNode(host::Node* node, bool active) {
  if (node != nullptr) node->SetActive(active);
}

void ShakeButtonNode(host::Node* node) {
  if (node == nullptr) return;
  host::DOShakeScale(node->transform(), 1.5f, host::Vector3{0.1f, 0.2f, 0}, 5, 90.0f, true);
}

void OnSingleClick(fw::CustomButton* button, std::function<void()> action) {
  if (button == nullptr) return;
  // Clearing first lets a window bind the same button again on a later opening; otherwise the
  // actions would pile up and one click would run them all.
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

// Null when the entity's domain is not a scene, which the level starters and UIOf accept.
fw::Scene* OwnScene(const fw::Entity& entity) { return dynamic_cast<fw::Scene*>(entity.Domain()); }

void CloseIfOpen(fw::Window& window) {
  if (!window.IsDisposed()) window.Close();
}

// The node stays active while hidden. Interaction is switched along with alpha, since a
// transparent panel could otherwise still take input.
void SetPanelShown(fw::View& view, bool shown) {
  view.SetAlpha(shown ? 1.0f : 0.0f);
  view.SetInteractable(shown);
}

// Makes sure that the pool holds a node for the next opening of this window type. Types that are
// not pooled, or already have a cached node, are left alone.
void KeepSpareNode(fw::UIComponent* ui, const std::type_info& windowType) {
  // A manager that is going takes its pool with it: no spare for it.
  if (ui == nullptr || ui->IsDisposed()) return;
  fw::PrefabPool* pool = ui->GetPrefabPool();
  if (pool == nullptr || pool->IsDisposed()) return;
  try {
    const fw::UIAttribute& attribute = ui->AttributeOf(windowType);
    if (!attribute.IsPool() || pool->CachedCount(attribute.Path()) > 0) return;
    // Allocating and freeing at once leaves the new node in the pool as the spare.
    pool->Free(pool->AllocateSync(attribute.Path()));
  } catch (const std::exception& e) {
    // A missing spare does not stop the caller, so the failure is a warning and goes no further.
    fw::Log::Warning(std::string("no spare node for the next opening: ") + e.what());
  }
}

void PooledWindow::OnCreated() {
  fw::Window::OnCreated();
  // A node from the pool may come back inactive or on another layer, so both are set after the
  // base class has run.
  if (host::Node* node = GameObject()) {
    node->SetLayer(host::NameToLayer("UI"));
    node->SetActive(true);
  }
}

void ShowAudioAdIn(host::RectTransform* slot) {
  auto* ads = GoogleAdsManager::Instance();
  if (ads == nullptr) return;
  // The manager gets weak references, so the slot and the canvas are not kept alive for it. Either
  // stays empty when its node is not found.
  std::weak_ptr<host::Node> slotNode, canvas;
  if (slot != nullptr) slotNode = slot->node()->shared();
  if (host::Node* uiRoot = host::Node::FindGlobal("UIRoot")) {
    if (auto* found = uiRoot->GetComponentInChildren<host::Canvas>(true)) canvas = found->node()->shared();
  }
  ads->SetOdeeoAudioAd(slotNode, canvas);
  ads->ShowOdeeoAudioAd(false);
}

host::Tween ShowShakingFinishButton(fw::CustomButton& finish) {
  finish.node()->SetActive(true);
  // The shake works around the current scale, so a size left over from an interrupted shake has to
  // be reset first.
  finish.node()->transform()->SetLocalScale({1, 1, 1});
  host::Tween shake = host::DOShakeScale(finish.node()->transform(), 1.5f, host::Vector3{0.1f, 0.2f, 0}, 5, 90.0f, true,
                                         host::ShakeRandomnessMode::Full);
  // A loop count of -1 repeats without end; the caller needs the returned tween to stop it.
  shake.SetLoops(-1, host::LoopType::Restart);
  return shake;
}

void PlaySound(const std::string& path) {
  if (auto* audio = fw::AudioManager::Instance()) audio->PlayMultipleSound(path, false, 1.0f);
}

// ---------------------------------------------------------------------------------- SkinButtons
std::string SkinButtons::SpritePath(int skinId, const std::string& sprite, int state) {
  // For skin 3, sprite "zhu_fanhui" and state 2 the path ends in "SkinBtn/3/zhu_fanhui2.png".
  return "Assets/Res/LoadArt/UI/SkinBtn/" + std::to_string(skinId) + "/" + sprite + std::to_string(state) + ".png";
}

// Loads the up sprite and then the down sprite for each button, and changes the button once both
// are there. If either fails, the button keeps its old look and the error is logged.
void SkinButtons::Apply(fw::View& view, int skinId, const std::vector<Entry>& buttons) {
  fw::ResComponent* res = view.GetResComponent();
  if (res == nullptr) {
    fw::Log::Error("skin buttons: the view has no resource component");
    return;
  }
  std::weak_ptr<int> life = life_;
  fw::EntityRef<fw::View> viewRef(&view);
  for (const Entry& e : buttons) {
    if (e.button == nullptr) continue;
    // Tokens are kept per button, so a new skin on one button does not cancel loads for the
    // others. If two skin changes give a button tokens 7 and 8, the pair with 7 is dropped
    // whenever it arrives, because latest_ holds 8.
    const std::uint64_t token = ++next_;
    latest_[e.button] = token;
    host::ComponentRef<host::Button> buttonRef(e.button);
    const std::string up = SpritePath(skinId, e.sprite, 1), down = SpritePath(skinId, e.sprite, 2);
    auto first = res->LoadAsset<host::Sprite>(up);
    first->Callbackable()->OnCallback([this, life, viewRef, buttonRef, token, up, down](fw::IProgressResult<float, host::SpritePtr>& a) {
      fw::View* v = viewRef.Get();
      // The life token is tested before latest_ is reached through the captured this, and the view
      // before its resource component is used.
      if (life.expired() || v == nullptr || v->IsDisposed()) return;
      if (a.Exception()) {
        fw::Log::Error("skin button sprite " + up + " failed to load: " + fw::FullErrorText(a.Exception()));
        return;
      }
      host::SpritePtr s1 = a.Result();
      fw::ResComponent* r = v->GetResComponent();
      if (r == nullptr) return;
      auto second = r->LoadAsset<host::Sprite>(down);
      second->Callbackable()->OnCallback([this, life, viewRef, buttonRef, token, s1, down](fw::IProgressResult<float, host::SpritePtr>& b) {
        fw::View* v2 = viewRef.Get();
        host::Button* button = buttonRef.Get();
        // Everything is checked again, because the view or the button may have gone during the
        // second load.
        if (life.expired() || v2 == nullptr || v2->IsDisposed() || button == nullptr) return;
        if (b.Exception()) {
          fw::Log::Error("skin button sprite " + down + " failed to load: " + fw::FullErrorText(b.Exception()));
          return;
        }
        auto it = latest_.find(button);
        if (it == latest_.end() || it->second != token) return;  // a later skin change owns it
        host::SpritePtr s2 = b.Result();
        host::Image* image = button->image() != nullptr ? button->image() : button->node()->GetComponent<host::Image>();
        if (image != nullptr) image->SetSprite(s1);
        // The second state shows the down sprite and the other three show the up one.
        button->spriteState = host::SpriteState{s1, s2, s1, s1};
      });
    });
  }
}

// Reapplies the close button's sprites when the artboard skin changes. The button is passed as a
// function and asked for at each change, so it may be missing or replaced in between; it is not
// asked for once the view is gone.
void SkinnedCloseButton::Follow(fw::View& view, std::function<fw::CustomButton*()> button) {
  UserManager* user = UserManager::Instance();
  if (user == nullptr) return;
  fw::EntityRef<fw::View> self(&view);
  listener_ = user->CurrentArtboardSkinId().AddListener([this, self, button = std::move(button)](const int& skin) {
    // A live view keeps this member alive with it.
    fw::View* v = self.Get();
    fw::CustomButton* close = v != nullptr ? button() : nullptr;
    if (close != nullptr) buttons_.Apply(*v, skin, {{close, "zhu_fanhui"}});
  });
}

// -------------------------------------------------------------------------------- SnapshotCache
bool SnapshotCache::TryGetTex(const std::string& path, std::shared_ptr<host::Texture>& tex) const {
  // The cache holds weak references, so it does not keep textures in memory. A texture that has
  // been released counts as a miss, and its entry stays until CacheTex overwrites it.
  auto it = path2Tex_.find(path);
  if (it == path2Tex_.end()) return false;
  tex = it->second.lock();
  return tex != nullptr;
}

void SnapshotCache::CacheTex(const std::string& path, std::shared_ptr<host::Texture> tex) { path2Tex_[path] = tex; }

namespace {

// Waits a frame before reading, so the file is not read inside the call that asks for it; without
// a timer it is read at once. An empty alive function counts as alive. While the owner lives, done
// gets the texture with an empty error, or null with the text, such as "cannot read " and the
// path.
fw::KVoid LoadNextFrame(std::string path, std::function<bool()> alive,
                        std::function<void(std::shared_ptr<host::Texture>, const std::string&)> done) {
  if (auto* timer = fw::TimerComponent::Instance()) co_await timer->WaitFrameAsync();
  // Nothing is read for an owner that went while the frame passed (a closing game ends the wait).
  if (alive && !alive()) co_return;
  std::shared_ptr<host::Texture> tex;
  std::string error;
  try {
    tex = host::LoadImageFile(path);
    if (!tex) error = "cannot read " + path;
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (alive && !alive()) co_return;
  done(error.empty() ? tex : nullptr, error);
}

}  // namespace

void SnapshotCache::LoadSnapShot(std::string path, std::function<bool()> alive,
                                 std::function<void(std::shared_ptr<host::Texture>, const std::string& error)> done) {
  LoadNextFrame(std::move(path), std::move(alive), std::move(done));
}

// ---------------------------------------------------------------------------------- WindowHooks
WindowHooks& WindowHooks::Current() {
  static WindowHooks hooks;
  return hooks;
}

void StartLevelMachine(fw::Scene* scene) {
  if (scene == nullptr || scene->IsDisposed()) return;
  // A hook, when set, replaces the default start entirely. Otherwise a machine already in the
  // scene is restarted, and one is added if there is none.
  if (auto& start = WindowHooks::Current().startNewLevel) {
    start(*scene);
  } else if (PaintGameFsm* fsm = PaintGameFsm::OfScene(*scene)) {
    fsm->StartNew();
  } else {
    scene->AddComponent<PaintGameFsm>();
  }
}

void StartLineLevel(fw::Scene* scene, int level, int paintGameType) {
  auto* user = UserManager::Instance();
  if (user == nullptr) return;
  // The type first, so that the HUD's refresh on the level change sees the new kind of level.
  user->CurrentPaintGameType().SetValue(paintGameType);
  // Passing through -1 makes the value change even when the same level is played again: 12 goes to
  // -1 and back to 12.
  user->CurrentGameLevel().SetValue(-1);
  user->CurrentGameLevel().SetValue(level);
  // The machine starts last, when the type and the level are already in place.
  StartLevelMachine(scene);
}

}  // namespace game
