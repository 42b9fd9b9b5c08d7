#pragma once

// What every game window shares: node look-ups cached by path, the binding to its model, small
// steps on nodes and buttons, opening by type on a scene, the click sound, the skin-dependent
// button sprites, the snapshot texture cache, the hooks through which windows reach the pieces of
// the game that sit above or beside them, and the start of a line level.
// Sections: NodePath · BoundView · nodes and buttons · opening · sounds · SkinButtons ·
// SnapshotCache · WindowHooks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/async/AsyncErrors.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/KTask.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Scene.h"
#include "framework/ui/CustomWidgets.h"
#include "framework/ui/ListenerChain.h"
#include "framework/ui/UIComponent.h"
#include "platform/tween/Tween.h"
#include "framework/ui/Window.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "platform/ui/Selectable.h"

namespace game {

inline constexpr const char* kClickSound = "Assets/Res/Audio/Click.mp3";

// ------------------------------------------------------------------------------------ NodePath
// One accessor field: the node at a fixed path under the window's root, or a component on it,
// found on first use and again whenever the cached object has gone.
template <typename T>
class NodePath {
 public:
  explicit NodePath(const char* path) : path_(path) {}
  T* Get(host::Node* go) {
    if (T* cached = ref_.Get()) return cached;
    host::Node* n = go == nullptr ? nullptr : (path_[0] == '\0' ? go : go->Find(path_));
    ref_ = n != nullptr ? n->GetComponent<T>() : nullptr;
    return ref_.Get();
  }
  const char* Path() const { return path_; }

 private:
  const char* path_;
  host::ComponentRef<T> ref_;
};

template <>
class NodePath<host::Node> {
 public:
  explicit NodePath(const char* path) : path_(path) {}
  host::Node* Get(host::Node* go) {
    if (host::Node* cached = ref_.Get(); cached != nullptr && !cached->IsDestroyed()) return cached;
    host::Node* n = go == nullptr ? nullptr : go->Find(path_);
    ref_ = n;
    return n;
  }
  const char* Path() const { return path_; }

 private:
  const char* path_;
  host::NodeRef ref_;
};

// ----------------------------------------------------------------------------------- BoundView
// The binding a window or list cell keeps: its view model as its own type, taken at each change
// of model, and its node accessor, made on its root as the node is created. Both live as long as
// the view; the accessor finds its nodes again when the cached ones went.
template <class Base, class VM, class Nodes>
class BoundView : public Base {
 public:
  Nodes* Components() { return components.get(); }
  VM* ViewModel() const { return vm.get(); }

 protected:
  void OnCreated() override {
    Base::OnCreated();
    components = std::make_unique<Nodes>(this->GameObject());
  }
  // A new model binds the view to it; a view that needs more overrides this.
  void OnVmChange() override {
    if (TakeViewModel()) Bind();
  }
  // Binds the view to its model, which is there.
  virtual fw::KVoid Bind() { co_return; }
  // False when the new model is none or of another type.
  bool TakeViewModel() {
    vm = std::dynamic_pointer_cast<VM>(this->GetViewModel());
    return vm != nullptr;
  }

  std::shared_ptr<VM> vm;
  std::unique_ptr<Nodes> components;
};

// --------------------------------------------------------------------------- nodes and buttons
// Shows or hides a node, or the node of a component; nothing for one that is missing.
void ShowNode(host::Node* node, bool active);
template <typename C>
void ShowNode(C* component, bool active) {
  if (component != nullptr) ShowNode(component->node(), active);
}

// The buttons' scale shake once they appear: 1.5 s, 0.1 on x and 0.2 on y, 5 vibrations.
void ShakeButtonNode(host::Node* node);
template <typename C>
void ShakeButton(C* component) {
  if (component != nullptr) ShakeButtonNode(component->node());
}

// Replaces a button's single-click listeners by one that plays the click first.
void OnSingleClick(fw::CustomButton* button, std::function<void()> action);
// Replaces a button's plain click listeners (no sound).
void OnClick(fw::CustomButton* button, std::function<void()> action);

// A command that runs `step` on the window while the window is alive.
template <typename W>
std::function<void()> WhileAlive(W& window, void (W::*step)()) {
  fw::EntityRef<W> self(&window);
  return [self, step] {
    if (W* w = self.Get()) (w->*step)();
  };
}

// ------------------------------------------------------------------------------------- opening
// The window manager of a scene, or nullptr.
fw::UIComponent* UIOf(fw::Scene* scene);

// Creates the window of type T with `vm` on the scene's window manager and shows it when it is
// made. Creation failures are logged with the window's name.
template <typename T>
std::shared_ptr<fw::UIComponent::CreateResult<T>> OpenWindow(fw::Scene& scene, std::shared_ptr<fw::ViewModel> vm) {
  fw::UIComponent* ui = UIOf(&scene);
  if (ui == nullptr) {
    fw::Log::Error("no window manager on the scene to open " + fw::RuntimeTypeName(typeid(T)));
    return nullptr;
  }
  auto result = ui->CreateWindow<T>(std::move(vm));
  result->Callbackable()->OnCallback([](fw::IProgressResult<float, std::shared_ptr<T>>& done) {
    if (done.Exception()) {
      fw::Log::Error("opening " + fw::RuntimeTypeName(typeid(T)) + " failed: " + fw::FullErrorText(done.Exception()));
      return;
    }
    if (auto window = done.Result(); window && !window->IsDisposed()) (void)window->Show(false);
  });
  return result;
}

// A view model made as a child of the scene with its awake arguments, then its window opened.
// A single window that is open or opening keeps its own: no second set-up runs for nothing.
template <typename TWindow, typename TVm, typename... Args>
std::shared_ptr<fw::UIComponent::CreateResult<TWindow>> OpenWindowWith(fw::Scene& scene, Args&&... args) {
  if (fw::UIComponent* ui = UIOf(&scene); ui != nullptr && ui->AttributeOf(typeid(TWindow)).IsSingle() &&
                                          (ui->Get<TWindow>() != nullptr || ui->IsLoading(typeid(TWindow)))) {
    return OpenWindow<TWindow>(scene, nullptr);
  }
  auto vm = scene.AddChild<TVm>(std::forward<Args>(args)...);
  return OpenWindow<TWindow>(scene, vm);
}

// The scene an entity (a window, a view model) lives on, or nullptr.
fw::Scene* OwnScene(const fw::Entity& entity);
// Publishes `event` on `scene`, when there is one and the event system still stands.
template <typename Event>
void PublishIn(fw::Scene* scene, Event event) {
  auto* events = fw::EventSystem::Instance();
  if (scene != nullptr && events != nullptr) events->Publish(*scene, std::move(event));
}
// Closes the window unless it has gone already.
void CloseIfOpen(fw::Window& window);

// Hides a window from sight and touch without closing it (alpha 0, not interactable), or brings
// it back; the framework then reports it invisible while hidden.
void SetPanelShown(fw::View& view, bool shown);

// Called as a pooled window goes: leaves one fresh node of its template in the window manager's
// pool, built while the closing window still holds the template's art (so nothing is decoded
// again), and the next opening takes it at once. The manager destroys the closing node itself,
// so a spare is the only way a reopened window skips building its template.
void KeepSpareNode(fw::UIComponent* ui, const std::type_info& windowType);

// A window that is opened again and again (the HUD, the guide, the pop-ups) and so keeps a spare.
class PooledWindow : public fw::Window {
 public:
  void OnDestroy() override {
    fw::Window::OnDestroy();
    KeepSpareNode(Manager(), typeid(*this));
  }

 protected:
  // A node from the pool comes inactive and on the default layer; a new clone is neither.
  void OnCreated() override;
};

// Places the audio ad in `slot` over the UI root's canvas and shows it; nothing without ads.
void ShowAudioAdIn(host::RectTransform* slot);

// Shows a level's finish button at its own size, shaking on a loop until the returned tween dies.
host::Tween ShowShakingFinishButton(fw::CustomButton& finish);

// --------------------------------------------------------------------------------------- sounds
void PlaySound(const std::string& path);
inline void PlayClick() { PlaySound(kClickSound); }

// ---------------------------------------------------------------------------------- SkinButtons
// The sprites of a window's skinned buttons. Each change of the artboard skin starts one load per
// button; a load applies its sprites only while it is the latest for its button and the button
// still exists, and it reads the skin id once, so quick changes never mix two skins on a button.
class SkinButtons {
 public:
  struct Entry {
    host::Button* button;
    const char* sprite;
  };
  // Loads "Assets/Res/LoadArt/UI/SkinBtn/<skin>/<sprite>1.png" and "...2.png" through `view`'s
  // resource component for each button.
  void Apply(fw::View& view, int skinId, const std::vector<Entry>& buttons);
  static std::string SpritePath(int skinId, const std::string& sprite, int state);

 private:
  std::unordered_map<const void*, std::uint64_t> latest_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  std::uint64_t next_ = 0;
};

// A window's close button in the artboard skin's sprites: applied at once and after each change
// of skin, until Stop or the window goes.
class SkinnedCloseButton {
 public:
  template <class W>
  void Follow(W& window) {
    fw::EntityRef<W> self(&window);
    Follow(window, [self]() -> fw::CustomButton* {
      W* w = self.Get();
      return w != nullptr && w->Components() != nullptr ? w->Components()->CloseBtn() : nullptr;
    });
  }
  void Stop() { listener_.Run(); }

 private:
  void Follow(fw::View& view, std::function<fw::CustomButton*()> button);
  SkinButtons buttons_;
  fw::ScopedUnRegister listener_;
};

// -------------------------------------------------------------------------------- SnapshotCache
// Finished pictures loaded from the data folder, by file path. A texture nobody shows any more
// counts as gone and is loaded again.
class SnapshotCache {
 public:
  bool TryGetTex(const std::string& path, std::shared_ptr<host::Texture>& tex) const;
  void CacheTex(const std::string& path, std::shared_ptr<host::Texture> tex);
  void Clear() { path2Tex_.clear(); }
  std::size_t Count() const { return path2Tex_.size(); }

  // Reads the file on the next frame; `done` gets the texture, or nullptr with the error text.
  // `alive` is asked first, so a view that went meanwhile is not touched.
  static void LoadSnapShot(std::string path, std::function<bool()> alive,
                           std::function<void(std::shared_ptr<host::Texture>, const std::string& error)> done);

 private:
  std::unordered_map<std::string, std::weak_ptr<host::Texture>> path2Tex_;
};

// ---------------------------------------------------------------------------------- WindowHooks
// Pieces the windows call that live in other parts of the game (the scene switcher, the
// console). Start-up installs them; without one the call is logged.
struct WindowHooks {
  // Stands in for the start of the level machine (tests count starts with it); unset, the
  // machine itself starts.
  std::function<void(fw::Scene& mainScene)> startNewLevel;
  // CurrentScenesComponent.ChangeScene on the root scene with the launch scene type.
  std::function<void(fw::Scene& rootScene, fw::SceneType type)> changeScene;
  // Whether the root scene already switches scenes.
  std::function<bool(fw::Scene& rootScene)> hasSceneSwitcher;
  // Brings up the debug console in the window (its overlay), once the console exists.
  std::function<void()> showConsole;

  static WindowHooks& Current();
};

// Starts the level machine on the scene for the player's current level: the scene's machine
// anew, or a new one. Nothing for a scene that is missing or going.
void StartLevelMachine(fw::Scene* scene);

// The start of a line level from a window: the level type, then the level through -1 so that
// its listeners hear a change even for the same value, then the level machine.
void StartLineLevel(fw::Scene* scene, int level, int paintGameType);

}  // namespace game
