#pragma once

// Internal state of the host core: scenes, the component registry, pending destroys, the
// coroutine runner, time and hooks. Only platform/core's own .cpp files use this header.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace host {

// Screen, device and random defaults (Device.cpp).
void ResetDeviceSettings();
void ResetRenderSettings();

class CoroutineState {
 public:
  std::weak_ptr<Component> owner;
  std::shared_ptr<IEnumerator> root;
  std::vector<std::shared_ptr<IEnumerator>> stack;  // back() is stepped
  std::shared_ptr<YieldInstruction> wait;
  Coroutine waitFor;
  ResumePhase phase = ResumePhase::Update;
  std::uint64_t yieldTick = 0;  // the phase run in which it last yielded
  int yieldFrame = 0;           // a plain yield resumes on a later frame only
  bool running = true;
  bool stepping = false;
};

struct SceneData {
  int handle = 0;
  std::string name;
  bool loaded = false;
  std::vector<std::shared_ptr<Node>> roots;
};

struct HookEntry {
  std::uint64_t id = 0;
  std::function<void()> fn;
  bool alive = true;
};

// One phase's hooks. A pass walks them by index without copying the list (a steady frame
// allocates nothing); entries are only erased when no pass is running over the list, so indices
// stay valid while hooks add or remove hooks. A copied snapshot per pass was the alternative.
struct HookList {
  std::vector<std::shared_ptr<HookEntry>> entries;
  int depth = 0;            // passes running over the list
  bool hasRemoved = false;  // removed entries wait for the outermost pass to end
  void Sweep();
};

template <typename F>
struct ListenerEntry {
  std::uint64_t id = 0;
  F fn;
  bool alive = true;
};

class Runtime {
 public:
  static Runtime& Get();

  // ---- lifecycle
  // Awake / OnEnable over the subtree that just became active in the hierarchy.
  void Activate(Node* node);
  // OnDisable over the subtree that just stopped being active; stops its coroutines.
  void Deactivate(Node* node);
  void Awaken(Component* c);
  void RequestDestroy(Node* node, float delay);
  void RequestDestroy(Component* c, float delay);
  // Carries out a destroy now: hooks, detach, break the subtree apart.
  void FinalizeNode(const std::shared_ptr<Node>& node);
  void FinalizeComponent(const std::shared_ptr<Component>& c);
  void ProcessDestroys();
  void Register(const std::shared_ptr<Component>& c) { components.push_back(c); }
  // Calls `fn` on every live registered component, catching nothing (wrap in Guard). Components
  // registered during the pass wait for the next one; the list is walked by index, so it may grow.
  template <typename F>
  void ForEachComponent(F&& fn, bool startedOnly);
  void StartPending();
  void Compact();

  // A node outside every scene: inactive in the hierarchy, so nothing wakes until it is placed.
  static std::shared_ptr<Node> CreateDetached(std::string name, bool rect);
  static void AttachComponent(Node& node, std::shared_ptr<Component> c) { node.Attach(std::move(c)); }
  static std::shared_ptr<Node> CloneTree(const Node& original, CloneMap& map,
                                         std::vector<Component*>& cloned);

  // ---- scenes
  SceneData* FindScene(int handle);
  SceneData* SceneForNewRoots();  // the scene being built, else the active one (made on demand)
  SceneData* SceneOf(const Node* node);
  SceneData& DontDestroyScene();
  void AddRoot(SceneData& scene, std::shared_ptr<Node> node, int index = -1);
  std::shared_ptr<Node> RemoveRoot(Node* node);
  void UnloadScene(SceneData& scene);
  HostScene DoLoad(const std::string& name, LoadSceneMode mode);
  void ProcessSceneLoads();

  // ---- coroutines
  Coroutine Start(Component* owner, std::shared_ptr<IEnumerator> routine);
  void Step(const std::shared_ptr<CoroutineState>& state);
  void RunCoroutines(ResumePhase phase);
  void Stop(CoroutineState& state);
  void StopOwnedBy(const Component* owner);

  // ---- hooks
  void RunHooks(FramePhase phase);

  // ---- teardown
  void Reset();

  static void MarkSubtree(Node* n);
  static void CollectSubtree(Node* n, std::vector<std::shared_ptr<Node>>& out);
  // Runs `fn`, logging an exception from it as "<what>: <message>" instead of passing it on.
  template <typename F>
  static void Guard(const char* what, F&& fn);
  static void ReportGuarded(const char* what, const char* message);

  // scenes
  std::vector<std::unique_ptr<SceneData>> scenes;  // loaded order; the keep-alive scene is apart
  std::unique_ptr<SceneData> dontDestroy;
  int activeScene = 0;
  int buildingScene = 0;
  int nextSceneHandle = 1;
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    int framesSeen = 0;
  };
  std::vector<PendingLoad> pendingLoads;
  std::vector<ListenerEntry<std::function<void(HostScene, LoadSceneMode)>>> sceneLoaded;

  // components and destruction
  std::vector<std::weak_ptr<Component>> components;
  std::vector<std::shared_ptr<Node>> pendingNodes;
  std::vector<std::shared_ptr<Component>> pendingComponents;
  struct Delayed {
    double at;
    std::weak_ptr<Node> node;
    std::weak_ptr<Component> component;
  };
  std::vector<Delayed> delayed;

  // coroutines
  std::vector<std::shared_ptr<CoroutineState>> coroutines;
  std::uint64_t tick = 1;

  // time
  float unscaledDelta = 0.0f;
  float delta = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  float fixedDelta = 0.02f;
  double fixedTime = 0.0;
  float timeScale = 1.0f;
  float maxDelta = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixed = false;
  bool inFrame = false;
  std::function<double()> clock;
  bool simulatedClock = false;
  double simulatedNow = 0.0;
  double lastClockFrame = -1.0;
  double RealNow() const;

  // hooks and listeners
  std::uint64_t nextId = 1;
  std::map<FramePhase, HookList> hooks;
  std::vector<std::function<void()>> startupHooks;
  std::vector<ListenerEntry<std::function<void(bool)>>> pauseListeners;
  std::vector<ListenerEntry<std::function<void(bool)>>> focusListeners;
  std::vector<ListenerEntry<std::function<void()>>> quitListeners;
  bool paused = false;
  bool focused = true;
  bool quitRequested = false;
  int exitCode = 0;
  bool booted = false;
};

template <typename F>
void Runtime::Guard(const char* what, F&& fn) {
  try {
    std::forward<F>(fn)();
  } catch (const std::exception& e) {
    ReportGuarded(what, e.what());
  } catch (...) {
    ReportGuarded(what, "unknown error");
  }
}

template <typename F>
void Runtime::ForEachComponent(F&& fn, bool startedOnly) {
  std::size_t n = components.size();
  for (std::size_t i = 0; i < n && i < components.size(); ++i) {
    auto c = components[i].lock();
    if (!c || c->destroyRequested_ || !c->enableCalled_) continue;
    if (startedOnly && !c->started_) continue;
    Node* node = c->node();
    if (node == nullptr || node->destroyRequested_) continue;
    fn(*c);
  }
}

}  // namespace host
