// Host scenes: the scene list, building, single and additive loads, async loads, unloads.

#include "platform/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Runtime.h"

namespace host {

// ----------------------------------------------------------------------------- runtime scenes
SceneData* Runtime::FindScene(int handle) {
  // Handle 0 stands for "no scene": a default HostScene holds it, and RemoveRoot writes it into
  // detached roots, so both resolve to nullptr here.
  if (handle == 0) return nullptr;
  for (auto& s : scenes) {
    if (s->handle == handle) return s.get();
  }
  // The kept scene lives outside `scenes`, so it needs its own check; without it, roots moved
  // there would seem to belong to no scene.
  if (dontDestroy && dontDestroy->handle == handle) return dontDestroy.get();
  return nullptr;
}

// Picks the scene under construction before the active one, so an additive builder's roots land in
// its own scene although another scene stays active. With neither present it makes an empty
// "Untitled" scene, so the result is not null.
SceneData* Runtime::SceneForNewRoots() {
  if (SceneData* s = FindScene(buildingScene)) return s;
  if (SceneData* s = FindScene(activeScene)) return s;
  // The host always has an active scene; the first one is made on demand.
  auto s = std::make_unique<SceneData>();
  s->handle = nextSceneHandle++;
  s->name = "Untitled";
  s->loaded = true;
  activeScene = s->handle;
  scenes.push_back(std::move(s));
  return scenes.back().get();
}

// Only a root's sceneId_ is read, so the walk goes up to the top first and moving a child needs no
// scene update. `node` must not be null; a detached tree gives nullptr.
SceneData* Runtime::SceneOf(const Node* node) {
  const Node* r = node;
  while (r->parent_ != nullptr) r = r->parent_;
  return FindScene(r->sceneId_);
}

// Made on first request and kept out of `scenes`, which is why single loads spare it and
// sceneCount, GetSceneAt and GetSceneByName do not see it.
SceneData& Runtime::DontDestroyScene() {
  if (!dontDestroy) {
    dontDestroy = std::make_unique<SceneData>();
    dontDestroy->handle = nextSceneHandle++;
    dontDestroy->name = "DontDestroyOnLoad";
    dontDestroy->loaded = true;
  }
  return *dontDestroy;
}

// An index outside the list appends: with three roots, 2 inserts before the last one, while 3 or
// -1 adds at the end. The node is not taken out of an earlier parent's or scene's list here.
void Runtime::AddRoot(SceneData& scene, std::shared_ptr<Node> node, int index) {
  node->parent_ = nullptr;
  node->sceneId_ = scene.handle;
  if (index < 0 || index >= static_cast<int>(scene.roots.size())) {
    scene.roots.push_back(std::move(node));
  } else {
    scene.roots.insert(scene.roots.begin() + index, std::move(node));
  }
}

// Hands back an owning pointer even when the scene or the list entry is missing, so the caller can
// move the node on. The id is cleared in each case.
std::shared_ptr<Node> Runtime::RemoveRoot(Node* node) {
  SceneData* s = FindScene(node->sceneId_);
  node->sceneId_ = 0;
  if (s == nullptr) return node->shared();
  auto it = std::find_if(s->roots.begin(), s->roots.end(), [node](const auto& r) { return r.get() == node; });
  if (it == s->roots.end()) return node->shared();
  // Copied before the erase, so the node survives when the list held its last reference.
  std::shared_ptr<Node> out = *it;
  s->roots.erase(it);
  return out;
}

void Runtime::UnloadScene(SceneData& scene) {
  // Works on a copy, because finalizing nodes can change the scene's own root list during the
  // loop.
  std::vector<std::shared_ptr<Node>> roots = scene.roots;
  for (const auto& r : roots) FinalizeNode(r);
  scene.loaded = false;
  // The erase below destroys `scene`, so its handle is saved first and the reference must not be
  // used afterwards.
  int handle = scene.handle;
  std::erase_if(scenes, [handle](const auto& s) { return s->handle == handle; });
  // The oldest remaining scene takes over: with scenes 3, 4 and 5 and 4 active, unloading 4 makes
  // 3 active. Handle 0 marks that none is left.
  if (activeScene == handle) activeScene = scenes.empty() ? 0 : scenes.front()->handle;
}

// Shared by the direct and queued loads. The name is checked before anything is unloaded, so an
// unknown scene leaves the current ones untouched.
HostScene Runtime::DoLoad(const std::string& name, LoadSceneMode mode) {
  auto it = builders.find(name);
  if (it == builders.end()) {
    throw std::runtime_error(
        fmt::format("Scene '{}' couldn't be loaded because it has not been registered", name));
  }
  // A copy, so the running function stays alive if the builder registers its own name again.
  SceneManager::Builder builder = it->second;
  if (mode == LoadSceneMode::Single) {
    // Handles are collected first because UnloadScene erases from `scenes`; the second lookup
    // skips a scene that went away in the meantime.
    std::vector<int> handles;
    for (auto& s : scenes) handles.push_back(s->handle);
    for (int h : handles) {
      if (SceneData* s = FindScene(h)) UnloadScene(*s);
    }
  }
  auto data = std::make_unique<SceneData>();
  data->handle = nextSceneHandle++;
  data->name = name;
  int handle = data->handle;
  scenes.push_back(std::move(data));
  // An additive load into an empty host also becomes active.
  if (mode == LoadSceneMode::Single || activeScene == 0) activeScene = handle;
  // The outer value is kept because a builder may itself load a scene; new roots must go back to
  // the outer scene afterwards.
  int outer = buildingScene;
  buildingScene = handle;
  try {
    builder(HostScene(handle));
  } catch (...) {
    buildingScene = outer;
    // A failed build removes its half-made scene before the error goes on. Scenes unloaded for a
    // single load do not come back.
    if (SceneData* s = FindScene(handle)) UnloadScene(*s);
    throw;
  }
  buildingScene = outer;
  // Looked up again, since a nested single load inside the builder may already have unloaded this
  // scene.
  if (SceneData* s = FindScene(handle)) s->loaded = true;
  // Iterates a copy, so a listener can add or remove listeners without breaking the loop.
  auto listeners = sceneLoaded;
  for (const auto& l : listeners) {
    if (l.alive) Guard("sceneLoaded", [&] { l.fn(HostScene(handle), mode); });
  }
  return HostScene(handle);
}

void Runtime::ProcessSceneLoads() {
  // Loads go one at a time, in request order; one waiting for activation holds the rest.
  while (!pendingLoads.empty()) {
    PendingLoad& head = pendingLoads.front();
    ++head.framesSeen;
    // The first call only reports 0.9 and a later one builds, so two queued loads need at least
    // four calls.
    if (head.framesSeen == 1) {
      head.op->SetProgress(0.9f);
      return;
    }
    if (!head.op->allowSceneActivation()) return;
    // Taken off the queue before the build: the builder may queue more loads, which could
    // reallocate the vector and leave `head` dangling.
    PendingLoad load = std::move(head);
    pendingLoads.erase(pendingLoads.begin());
    try {
      load.op->SetScene(DoLoad(load.name, load.mode));
    } catch (const std::exception& e) {
      Debug::LogError(fmt::format("Loading scene '{}' failed: {}", load.name, e.what()));
    }
    // Runs after a logged failure too, so waiting routines go on; the operation's scene then stays
    // the invalid default.
    load.op->SetProgress(1.0f);
    load.op->Complete();
    return;
  }
}

// --------------------------------------------------------------------------------- HostScene
bool HostScene::IsValid() const { return Runtime::Get().FindScene(handle_) != nullptr; }

// False while the builder is still running, although IsValid is already true.
bool HostScene::isLoaded() const {
  SceneData* s = Runtime::Get().FindScene(handle_);
  return s != nullptr && s->loaded;
}

std::string HostScene::name() const {
  SceneData* s = Runtime::Get().FindScene(handle_);
  return s != nullptr ? s->name : std::string();
}

int HostScene::rootCount() const {
  SceneData* s = Runtime::Get().FindScene(handle_);
  return s != nullptr ? static_cast<int>(s->roots.size()) : 0;
}

// A snapshot of non-owning pointers in root order; empty for an invalid handle.
std::vector<Node*> HostScene::GetRootGameObjects() const {
  std::vector<Node*> out;
  if (SceneData* s = Runtime::Get().FindScene(handle_)) {
    for (const auto& r : s->roots) out.push_back(r.get());
  }
  return out;
}

// ---------------------------------------------------------------------------- AsyncOperation
void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (done_) {
    Runtime::Guard("AsyncOperation.completed", [&] { callback(*this); });
    return;
  }
  completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
  if (done_) return;
  // Set before the callbacks run, so one that registers another callback gets it run at once and
  // does not grow the list being walked.
  done_ = true;
  progress_ = 1.0f;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& cb : callbacks) Runtime::Guard("AsyncOperation.completed", [&] { cb(*this); });
}

// ------------------------------------------------------------------------------ SceneManager
void SceneManager::RegisterScene(std::string name, Builder builder) {
  Runtime::Get().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
  auto& b = Runtime::Get().builders;
  return b.find(name) != b.end();
}

HostScene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  return Runtime::Get().DoLoad(std::string(name), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  // Checked early so the caller learns at once; DoLoad looks the name up again, so a builder
  // replaced in the meantime is the one that runs.
  if (!IsRegistered(name)) {
    Debug::LogError(fmt::format("Scene '{}' couldn't be loaded because it has not been registered", name));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  Runtime::Get().pendingLoads.push_back({std::string(name), mode, op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(HostScene scene) {
  Runtime& rt = Runtime::Get();
  SceneData* s = rt.FindScene(scene.handle());
  // Refuses the kept scene, a scene still being built and the last one in the list.
  if (s == nullptr || s == rt.dontDestroy.get() || !s->loaded || rt.scenes.size() <= 1) return nullptr;
  // The unload happens within this call; the returned operation is already complete, so a callback
  // added to it runs immediately.
  rt.UnloadScene(*s);
  auto op = std::make_shared<AsyncOperation>();
  op->Complete();
  return op;
}

// Shares the lookup for new roots: during a build it gives the scene being built, and with no
// scene at all it creates one.
HostScene SceneManager::GetActiveScene() { return HostScene(Runtime::Get().SceneForNewRoots()->handle); }

bool SceneManager::SetActiveScene(HostScene scene) {
  Runtime& rt = Runtime::Get();
  SceneData* s = rt.FindScene(scene.handle());
  // `loaded` is set after the builder returns, so a scene cannot be made active this way from its
  // own builder.
  if (s == nullptr || s == rt.dontDestroy.get() || !s->loaded) return false;
  rt.activeScene = s->handle;
  return true;
}

int SceneManager::sceneCount() { return static_cast<int>(Runtime::Get().scenes.size()); }

HostScene SceneManager::GetSceneAt(int index) {
  auto& scenes = Runtime::Get().scenes;
  if (index < 0 || index >= static_cast<int>(scenes.size())) {
    throw std::out_of_range(fmt::format("Scene index {} is out of range ({} scenes)", index, scenes.size()));
  }
  return HostScene(scenes[static_cast<std::size_t>(index)]->handle);
}

// The same name can be loaded additively more than once; the earliest in the list wins. No match
// gives the invalid handle.
HostScene SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : Runtime::Get().scenes) {
    if (s->name == name) return HostScene(s->handle);
  }
  return {};
}

HostScene SceneManager::DontDestroyOnLoadScene() {
  return HostScene(Runtime::Get().DontDestroyScene().handle);
}

int SceneManager::AddSceneLoaded(std::function<void(HostScene, LoadSceneMode)> callback) {
  Runtime& rt = Runtime::Get();
  int id = static_cast<int>(rt.nextId++);
  rt.sceneLoaded.push_back({static_cast<std::uint64_t>(id), std::move(callback), true});
  return id;
}

void SceneManager::RemoveSceneLoaded(int token) {
  std::erase_if(Runtime::Get().sceneLoaded,
                [token](const auto& l) { return l.id == static_cast<std::uint64_t>(token); });
}

// ---------------------------------------------------------------------------- RenderSettings
namespace {
constexpr Color kDefaultAmbient{0.212f, 0.227f, 0.259f, 1.0f};
// A function-local static, so the colour is initialized by its first user, whatever the start-up
// order.
Color& Ambient() {
  static Color c = kDefaultAmbient;
  return c;
}
}  // namespace

Color RenderSettings::ambientLight() { return Ambient(); }
void RenderSettings::SetAmbientLight(const Color& c) { Ambient() = c; }
void ResetRenderSettings() { Ambient() = kDefaultAmbient; }

}  // namespace host
