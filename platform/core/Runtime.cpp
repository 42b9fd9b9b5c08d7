// The host runtime: component lifecycle, deferred destruction, the coroutine runner and hooks.
// Sections: lifecycle · destruction · coroutines · hooks · teardown.

#include "platform/core/Runtime.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

namespace host {

// Never destroyed: components' destructors may reach the runtime while statics go down at exit.
Runtime& Runtime::Get() {
  static Runtime* rt = new Runtime();
  return *rt;
}

void Runtime::ReportGuarded(const char* what, const char* message) {
  Debug::Write(LogType::Exception, fmt::format("{}: {}", what, message));
}

// An enabled simulated clock wins over an installed clock function, and the steady clock is used
// only when neither is set.
double Runtime::RealNow() const {
  if (simulatedClock) return simulatedNow;
  if (clock) return clock();
  // The start point is taken on the first call that gets this far, so that call returns about 0
  // and later ones count seconds from it.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ----------------------------------------------------------------------------------- lifecycle
void Runtime::Awaken(Component* c) {
  if (c->awoken_ || c->destroyRequested_) return;
  // Set before the hook runs, so an Awake that re-enters Activate, or throws, is not followed by a
  // second Awake.
  c->awoken_ = true;
  Guard("Awake", [c] { c->Awake(); });
}

void Runtime::Activate(Node* node) {
  if (!node->activeInHierarchy() || node->destroyRequested_) return;
  // Snapshots: hooks may add components or children while we walk.
  std::vector<std::shared_ptr<Component>> comps(node->components_.begin(), node->components_.end());
  for (const auto& c : comps) {
    // Transforms get no lifecycle hooks, and a component from the snapshot that no longer points
    // at this node is passed over.
    if (dynamic_cast<Transform*>(c.get()) != nullptr || c->rawNode_ != node) continue;
    Awaken(c.get());
    // Tested again after Awake, which may have disabled the component, destroyed it or switched
    // the node off. OnEnable follows its own component's Awake directly, so the first component is
    // enabled before the second one wakes.
    if (c->enabled_ && !c->enableCalled_ && !c->destroyRequested_ && node->activeInHierarchy()) {
      c->enableCalled_ = true;
      Guard("OnEnable", [&] { c->OnEnable(); });
    }
  }
  std::vector<std::shared_ptr<Node>> kids = node->children_;
  for (const auto& k : kids) {
    // An earlier hook may have moved this child elsewhere or switched it off, so the snapshot
    // alone does not decide.
    if (k->parent_ == node && k->activeSelf_) Activate(k.get());
  }
}

void Runtime::Deactivate(Node* node) {
  std::vector<std::shared_ptr<Component>> comps(node->components_.begin(), node->components_.end());
  for (const auto& c : comps) {
    StopOwnedBy(c.get());
    // This flag pairs each OnDisable with an earlier OnEnable. It is cleared before the hook, so a
    // nested Deactivate does not call the hook again.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      Guard("OnDisable", [&] { c->OnDisable(); });
    }
  }
  std::vector<std::shared_ptr<Node>> kids = node->children_;
  for (const auto& k : kids) {
    if (k->parent_ == node) Deactivate(k.get());
  }
}

void Runtime::StartPending() {
  // The count is fixed up front, so components registered by a Start hook wait for the next call.
  // The second bound in the loop covers a hook that shrinks the list.
  std::size_t n = components.size();
  for (std::size_t i = 0; i < n && i < components.size(); ++i) {
    auto c = components[i].lock();
    // A component that is not enabled now keeps started_ false and is tried again on later calls.
    if (!c || c->started_ || !c->awoken_ || c->destroyRequested_ || !c->enableCalled_) continue;
    c->started_ = true;
    Guard("Start", [&] { c->Start(); });
  }
}

void Runtime::Compact() {
  // Erasing shifts later entries down, so running this inside StartPending or ForEachComponent
  // would make their index walks skip components.
  std::erase_if(components, [](const std::weak_ptr<Component>& w) {
    auto c = w.lock();
    return !c || c->destroyed_ || c->node() == nullptr || c->node()->gone_;
  });
  std::erase_if(coroutines, [](const auto& s) { return !s->running; });
}

// --------------------------------------------------------------------------------- destruction
void Runtime::MarkSubtree(Node* n) {
  // Marking descendants as well makes a later RequestDestroy on any of them return early, so only
  // the top node is queued.
  n->destroyRequested_ = true;
  for (const auto& c : n->children_) MarkSubtree(c.get());
}

void Runtime::CollectSubtree(Node* n, std::vector<std::shared_ptr<Node>>& out) {
  // Parents come before their children, and the strong references keep the nodes alive while the
  // links between them are cut.
  out.push_back(n->shared());
  for (const auto& c : n->children_) CollectSubtree(c.get(), out);
}

void Runtime::RequestDestroy(Node* node, float delay) {
  if (node->destroyRequested_ || node->gone_) return;
  if (delay > 0.0f) {
    // At time 10 a delay of 2.5 is stored as 12.5. The node is not marked yet, so an immediate
    // request can still overtake this one, and the weak reference does not keep it alive.
    delayed.push_back({time + delay, node->weak_from_this(), {}});
    return;
  }
  MarkSubtree(node);
  pendingNodes.push_back(node->shared());
}

void Runtime::RequestDestroy(Component* c, float delay) {
  if (c->destroyRequested_) return;
  if (delay > 0.0f) {
    delayed.push_back({time + delay, {}, c->weak_from_this()});
    return;
  }
  c->destroyRequested_ = true;
  pendingComponents.push_back(c->shared_from_this());
}

void Runtime::FinalizeComponent(const std::shared_ptr<Component>& c) {
  if (c->destroyed_) return;
  c->destroyRequested_ = true;
  StopOwnedBy(c.get());
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Guard("OnDisable", [&] { c->OnDisable(); });
  }
  // Set before OnDestroy, so finalizing the same component again from inside the hook returns at
  // the top.
  c->destroyed_ = true;
  if (c->awoken_) Guard("OnDestroy", [&] { c->OnDestroy(); });
  if (Node* n = c->node()) std::erase(n->components_, c);
}

void Runtime::FinalizeNode(const std::shared_ptr<Node>& node) {
  if (node->gone_) return;
  MarkSubtree(node.get());
  // Worked out before any hook runs. A root counts as active only when it belongs to a scene,
  // since sceneId_ 0 means it was never placed or has been detached.
  bool wasActive = node->activeSelf_ &&
                   (node->parent_ == nullptr ? node->sceneId_ != 0 : node->parent_->activeInHierarchy());
  std::vector<std::shared_ptr<Node>> all;
  CollectSubtree(node.get(), all);
  // The whole subtree gets OnDisable before the first OnDestroy below.
  if (wasActive) Deactivate(node.get());
  for (const auto& n : all) {
    std::vector<std::shared_ptr<Component>> comps(n->components_.begin(), n->components_.end());
    for (const auto& c : comps) {
      StopOwnedBy(c.get());
      if (c->destroyed_) continue;
      c->destroyRequested_ = true;
      c->destroyed_ = true;
      // A component that never woke gets no OnDestroy, and Transforms are left out here just as in
      // Activate.
      if (c->awoken_ && dynamic_cast<Transform*>(c.get()) == nullptr)
        Guard("OnDestroy", [&] { c->OnDestroy(); });
    }
  }
  // Detach and break the subtree apart, so a node kept alive elsewhere has no stale parent. The
  // subtree is gathered again: the hooks may have added children.
  all.clear();
  CollectSubtree(node.get(), all);
  if (node->parent_ != nullptr) {
    std::erase_if(node->parent_->children_, [&](const auto& c) { return c == node; });
  } else {
    RemoveRoot(node.get());
  }
  for (const auto& n : all) {
    n->destroyRequested_ = true;
    for (const auto& c : n->components_) {
      c->destroyRequested_ = true;
      c->enableCalled_ = false;
    }
    n->gone_ = true;
    n->parent_ = nullptr;
    n->sceneId_ = 0;
    n->children_.clear();
  }
}

void Runtime::ProcessDestroys() {
  // Destroys asked for by OnDestroy hooks run in the same pass.
  while (!pendingNodes.empty() || !pendingComponents.empty()) {
    // The batch is moved out first because hooks may push to the member list during the walk.
    // Components go before nodes, so one queued on its own is already finalized when its node's
    // turn comes.
    auto comps = std::move(pendingComponents);
    pendingComponents.clear();
    for (const auto& c : comps) FinalizeComponent(c);
    auto nodes = std::move(pendingNodes);
    pendingNodes.clear();
    for (const auto& n : nodes) FinalizeNode(n);
  }
}

// ---------------------------------------------------------------------------------- coroutines
Coroutine Runtime::Start(Component* owner, std::shared_ptr<IEnumerator> routine) {
  if (!routine) {
    Debug::LogError("StartCoroutine: the routine is null");
    return {};
  }
  if (owner == nullptr || owner->IsDestroyed()) {
    Debug::LogError("Coroutine couldn't be started because its component is destroyed");
    return {};
  }
  if (!owner->node()->activeInHierarchy()) {
    Debug::LogError(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!",
                                owner->node()->name()));
    return {};
  }
  auto state = std::make_shared<CoroutineState>();
  state->owner = owner->weak_from_this();
  state->root = routine;
  state->stack.push_back(std::move(routine));
  // Listed before the first step, so StopOwnedBy can find the coroutine if that step deactivates
  // or destroys its owner.
  coroutines.push_back(state);
  // The routine runs up to its first real wait before Start returns, so the returned handle may
  // already be finished.
  Step(state);
  return Coroutine(state);
}

void Runtime::Stop(CoroutineState& state) {
  if (!state.running) return;
  state.running = false;
  state.wait.reset();
  state.waitFor = {};
  // A routine stopping itself is inside its own step: its frame must live until the step ends.
  if (!state.stepping) {
    state.stack.clear();
    state.root.reset();
  }
}

void Runtime::StopOwnedBy(const Component* owner) {
  // Stopping can destroy routine frames, whose destructors may change the live list, so the walk
  // uses a copy.
  std::vector<std::shared_ptr<CoroutineState>> snapshot = coroutines;
  for (const auto& s : snapshot) {
    if (s->running && s->owner.lock().get() == owner) Stop(*s);
  }
}

void Runtime::Step(const std::shared_ptr<CoroutineState>& state) {
  state->stepping = true;
  // RunCoroutines raises tick once per pass and skips states whose yieldTick has reached it, so a
  // coroutine stepped in pass 6 waits for pass 7 at the earliest.
  state->yieldTick = tick;
  state->yieldFrame = frameCount;
  auto finish = [&] {
    state->running = false;
    state->stepping = false;
    state->stack.clear();
    state->root.reset();
    state->wait.reset();
  };
  for (;;) {
    // Also reached when KeepWaiting stopped the coroutine just before RunCoroutines called Step.
    if (!state->running) return finish();
    if (state->stack.empty()) return finish();
    std::shared_ptr<IEnumerator> top = state->stack.back();
    bool more = false;
    try {
      more = top->MoveNext();
    } catch (const std::exception& e) {
      Debug::Write(LogType::Exception, fmt::format("Coroutine error: {}", e.what()));
      // An exception ends the whole coroutine: outer routines on the stack are dropped too and do
      // not see it.
      return finish();
    } catch (...) {
      Debug::Write(LogType::Exception, "Coroutine error: unknown error");
      return finish();
    }
    if (!state->running) return finish();
    if (!more) {
      // With A waiting on B the stack is [A, B]. When B ends it becomes [A], and A continues in
      // this same step, with no frame lost.
      state->stack.pop_back();
      continue;
    }
    YieldValue v = top->Current();
    if (auto* nested = std::get_if<std::shared_ptr<IEnumerator>>(&v)) {
      // A nested routine starts at once, in this step. A null one is ignored and the current
      // routine simply moves on.
      if (*nested) state->stack.push_back(*nested);
      continue;
    }
    if (auto* other = std::get_if<Coroutine>(&v)) {
      // Waiting on itself would never end, so that case, like a coroutine that has already
      // finished, is treated as a plain yield.
      if (other->IsRunning() && other->state() != state) {
        state->waitFor = *other;
        state->phase = ResumePhase::Update;
        break;
      }
      state->phase = ResumePhase::Update;
      break;
    }
    if (auto* wait = std::get_if<std::shared_ptr<YieldInstruction>>(&v); wait != nullptr && *wait) {
      auto w = *wait;
      w->OnYield();
      // An instruction that allows an immediate test and is already satisfied costs no wait at
      // all.
      if (w->TestAtOnce() && !w->KeepWaiting()) continue;
      state->wait = w;
      state->phase = w->Phase();
      break;
    }
    // A plain yield, including a null instruction, resumes in the Update phase of a later frame.
    state->phase = ResumePhase::Update;
    break;
  }
  state->stepping = false;
}

void Runtime::RunCoroutines(ResumePhase phase) {
  std::uint64_t now = ++tick;
  std::vector<std::shared_ptr<CoroutineState>> snapshot = coroutines;
  for (const auto& s : snapshot) {
    if (!s->running || s->stepping || s->yieldTick >= now || s->phase != phase) continue;
    // A yield in frame 10 is held back until frameCount is 11. Other phases may resume within the
    // same frame.
    if (phase == ResumePhase::Update && s->yieldFrame >= frameCount) continue;
    auto owner = s->owner.lock();
    if (!owner || owner->IsDestroyed() || !owner->node()->activeInHierarchy()) {
      Stop(*s);
      continue;
    }
    if (s->waitFor) {
      if (s->waitFor.IsRunning()) continue;
      s->waitFor = {};
    }
    if (s->wait) {
      // Starts true so that a KeepWaiting that throws is logged and counts as still waiting; it is
      // asked again on the next pass.
      bool keep = true;
      // KeepWaiting may stop this coroutine, which resets s->wait, so a local reference keeps the
      // instruction alive through the call.
      auto w = s->wait;
      Guard("KeepWaiting", [&] { keep = w->KeepWaiting(); });
      if (keep) continue;
      s->wait.reset();
    }
    Step(s);
  }
}

// --------------------------------------------------------------------------------------- hooks
void HookList::Sweep() {
  // With nested passes only the outermost one to end gets past this test, so no index in use is
  // shifted.
  if (depth > 0 || !hasRemoved) return;
  std::erase_if(entries, [](const auto& h) { return !h->alive; });
  hasRemoved = false;
}

void Runtime::RunHooks(FramePhase phase) {
  auto it = hooks.find(phase);
  if (it == hooks.end() || it->second.entries.empty()) return;
  HookList& list = it->second;  // map nodes stay put while hooks add other phases
  // Counts the pass in and out by scope, so depth drops and the sweep runs on every way out.
  struct Pass {
    HookList& l;
    explicit Pass(HookList& ll) : l(ll) { ++l.depth; }
    ~Pass() {
      --l.depth;
      l.Sweep();
    }
  } pass{list};
  // Hooks added during the pass run from the next one.
  const std::size_t n = list.entries.size();
  for (std::size_t i = 0; i < n && i < list.entries.size(); ++i) {
    // A strong copy: the entry's function must outlive its own call even if the list grows.
    std::shared_ptr<HookEntry> h = list.entries[i];
    // A hook removed by an earlier one in this pass is still listed but no longer called.
    if (h->alive) Guard("frame hook", h->fn);
  }
}

// ------------------------------------------------------------------------------------ teardown
void Runtime::Reset() {
  // Puts every node and component into its destroyed state without calling OnDisable or OnDestroy.
  // Cutting parent and child links lets nodes held elsewhere survive without stale pointers.
  auto breakTree = [](const std::shared_ptr<Node>& root) {
    std::vector<std::shared_ptr<Node>> all;
    CollectSubtree(root.get(), all);
    for (const auto& n : all) {
      n->destroyRequested_ = true;
      n->gone_ = true;
      n->parent_ = nullptr;
      n->sceneId_ = 0;
      for (const auto& c : n->components_) {
        c->destroyRequested_ = true;
        c->destroyed_ = true;
        c->enableCalled_ = false;
      }
      n->children_.clear();
    }
  };
  for (auto& c : coroutines) {
    c->running = false;
    // A coroutine that called Reset from its own step keeps its stack; Step sees running false and
    // clears it afterwards.
    if (!c->stepping) c->stack.clear();
  }
  coroutines.clear();
  // The roots stay alive in this local until Reset returns, by which time the fields below have
  // their starting values.
  std::vector<std::unique_ptr<SceneData>> old = std::move(scenes);
  scenes.clear();
  for (auto& s : old) {
    for (auto& r : s->roots) breakTree(r);
  }
  if (dontDestroy) {
    for (auto& r : dontDestroy->roots) breakTree(r);
    dontDestroy.reset();
  }
  activeScene = 0;
  buildingScene = 0;
  builders.clear();
  pendingLoads.clear();
  sceneLoaded.clear();
  components.clear();
  pendingNodes.clear();
  pendingComponents.clear();
  delayed.clear();
  // From here the values repeat the initialisers in Runtime.h, so a changed default must be
  // changed in both places. nextId and nextSceneHandle keep their values across a Reset.
  tick = 1;
  unscaledDelta = delta = 0.0f;
  time = unscaledTime = fixedTime = 0.0;
  fixedDelta = 0.02f;
  timeScale = 1.0f;
  maxDelta = 1.0f / 3.0f;
  frameCount = 0;
  inFixed = false;
  inFrame = false;
  clock = nullptr;
  simulatedClock = false;
  simulatedNow = 0.0;
  lastClockFrame = -1.0;
  hooks.clear();
  startupHooks.clear();
  pauseListeners.clear();
  focusListeners.clear();
  quitListeners.clear();
  paused = false;
  focused = true;
  quitRequested = false;
  exitCode = 0;
  booted = false;
}

}  // namespace host
