#include "framework/kernel/Game.h"

#include <exception>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/kernel/Log.h"
#include "framework/kernel/RingQueue.h"

namespace fw {

namespace {

template <typename Phase>
struct PhaseEntry {
  std::shared_ptr<ISingleton> service;
  Phase* phase = nullptr;
};

struct GameState {
  std::unordered_map<std::type_index, std::shared_ptr<ISingleton>> singletonTypes;
  std::vector<std::shared_ptr<ISingleton>> singletons;
  RingQueue<PhaseEntry<ISingletonUpdate>> updates;
  RingQueue<PhaseEntry<ISingletonFixedUpdate>> fixedUpdates;
  RingQueue<PhaseEntry<ISingletonRendererUpdate>> rendererUpdates;
  RingQueue<PhaseEntry<ISingletonLateUpdate>> lateUpdates;
  RingQueue<KTaskCompleter<>> frameFinishTask;
  bool closing = false;
};

GameState& State() {
  // Never destroyed: services may still be reached from other statics during exit.
  static auto* state = new GameState();
  return *state;
}

void LogFailure(const ISingleton& service, const char* phase) {
  Log::Error(RuntimeTypeName(typeid(service)) + "." + phase + " failed: " + ToText(std::current_exception()));
}

template <typename Phase>
void Enqueue(RingQueue<PhaseEntry<Phase>>& queue, const std::shared_ptr<ISingleton>& service) {
  if (auto* phase = dynamic_cast<Phase*>(service.get())) {
    queue.push_back(PhaseEntry<Phase>{service, phase});
  }
}

template <typename Phase, typename Call>
void RunPhase(RingQueue<PhaseEntry<Phase>>& queue, const char* name, Call call) {
  const std::size_t n = queue.size();
  for (std::size_t i = 0; i < n && !queue.empty(); ++i) {
    PhaseEntry<Phase> entry = queue.pop_front();
    if (entry.service->IsDisposed()) {
      continue;
    }
    Phase* phase = entry.phase;
    // The local copy keeps the service alive through the call even if it is closed meanwhile.
    auto keep = entry.service;
    queue.push_back(std::move(entry));
    try {
      call(*phase);
    } catch (...) {
      LogFailure(*keep, name);
    }
  }
}

}  // namespace

void Game::AddSingleton(std::shared_ptr<ISingleton> singleton) {
  if (!singleton) {
    throw std::invalid_argument("AddSingleton: singleton is null");
  }
  auto& state = State();
  const std::type_index type(typeid(*singleton));
  if (state.singletonTypes.contains(type)) {
    throw std::runtime_error("already exist singleton: " + RuntimeTypeName(typeid(*singleton)));
  }
  state.singletonTypes.emplace(type, singleton);
  state.singletons.push_back(singleton);

  singleton->Register();

  if (auto* awake = dynamic_cast<ISingletonAwake*>(singleton.get())) {
    awake->Awake();
  }

  Enqueue(state.updates, singleton);
  Enqueue(state.fixedUpdates, singleton);
  Enqueue(state.rendererUpdates, singleton);
  Enqueue(state.lateUpdates, singleton);
}

void Game::Update(float deltaTime) {
  RunPhase(State().updates, "Update", [deltaTime](ISingletonUpdate& s) { s.Update(deltaTime); });
}

void Game::FixedUpdate(float deltaTime) {
  RunPhase(State().fixedUpdates, "FixedUpdate",
           [deltaTime](ISingletonFixedUpdate& s) { s.FixedUpdate(deltaTime); });
}

void Game::RendererUpdate(float deltaTime) {
  RunPhase(State().rendererUpdates, "RendererUpdate",
           [deltaTime](ISingletonRendererUpdate& s) { s.RendererUpdate(deltaTime); });
}

void Game::LateUpdate(float deltaTime) {
  RunPhase(State().lateUpdates, "LateUpdate",
           [deltaTime](ISingletonLateUpdate& s) { s.LateUpdate(deltaTime); });
}

void Game::FrameFinishUpdate() {
  auto& queue = State().frameFinishTask;
  // Only the waits queued before the drain: a wait started by a continuation here belongs to the
  // next frame, or a coroutine that waits for the end of every frame would never let this one end.
  for (std::size_t due = queue.size(); due > 0 && !queue.empty(); --due) {
    KTaskCompleter<> completer = queue.pop_front();
    try {
      completer.TrySetResult();
    } catch (...) {
      Log::Error("Game.FrameFinishUpdate failed: " + ToText(std::current_exception()));
    }
  }
}

KTask<> Game::WaitFrameFinish() {
  if (State().closing) {
    // Ending it at once could spin a loop that waits again without looking at its owner.
    return KTask<>::FromException(std::make_exception_ptr(std::logic_error("the game is closing")));
  }
  KTask<> task = KTask<>::Create(true);
  State().frameFinishTask.push_back(task.Completer());
  return task;
}

void Game::Close() {
  auto& state = State();
  state.closing = true;
  while (!state.singletons.empty()) {
    std::shared_ptr<ISingleton> service = std::move(state.singletons.back());
    state.singletons.pop_back();
    try {
      service->Destroy();
    } catch (...) {
      LogFailure(*service, "Destroy");
    }
  }
  state.singletonTypes.clear();
  // No frame of this run will end: a wait left queued would keep its coroutine's frame, or
  // resume it inside the next run. Ended now, after the owners went, as the timers end theirs.
  while (!state.frameFinishTask.empty()) {
    KTaskCompleter<> completer = state.frameFinishTask.pop_front();
    try {
      completer.TrySetResult();
    } catch (...) {
      Log::Error("Game.Close failed: " + ToText(std::current_exception()));
    }
  }
  state.closing = false;
}

std::size_t Game::SingletonCount() { return State().singletons.size(); }

}  // namespace fw
