// The tween runner: slots and handles, the time model (delay, loops, completion), sequences and
// the frame-loop hooks.
// Sections: Link · Runner · time model · SequenceCore · Tween · Sequence · Tweens.

#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/tween/TweenCore.h"

namespace host {
namespace tween_detail {

// ----------------------------------------------------------------------------------------- Link
bool Link::Alive() const {
  // A link ends in two ways: the weak pointer has expired, or the object is still referenced
  // somewhere but already reports itself destroyed. A link that was never set does not count, so a
  // core with neither link is alive.
  if (hasNode) {
    auto n = node.lock();
    if (!n || n->IsDestroyed()) return false;
  }
  if (hasComponent) {
    auto c = component.lock();
    if (!c || c->IsDestroyed()) return false;
    // A live component whose node is gone or destroyed also ends the tween, so a component link
    // covers its node without a separate SetNode.
    Node* n = c->node();
    if (n == nullptr || n->IsDestroyed()) return false;
  }
  return true;
}

void Link::SetNode(Node* n) {
  // The flag sits beside the weak pointer because an empty pointer alone cannot tell a link never
  // made from one whose object has since gone.
  hasNode = n != nullptr;
  node = n != nullptr ? n->shared() : std::weak_ptr<Node>();
}

void Link::SetComponent(Component* c) {
  hasComponent = c != nullptr;
  component = c != nullptr ? c->weak_from_this() : std::weak_ptr<Component>();
}

void CheckDuration(const char* what, float duration) {
  // The negated comparison also catches NaN, for which every ordering test is false; `duration <
  // 0.0f` would let it through. Zero is accepted.
  if (!(duration >= 0.0f) || std::isinf(duration)) {
    throw std::invalid_argument(
        fmt::format("{}: the duration must be a finite number of seconds >= 0, not {}", what, duration));
  }
}

namespace {

// --------------------------------------------------------------------------------------- Runner
// Holds the cores in generational slots. A killed core keeps its slot until no tween code is on
// the stack (`depth`), so callbacks may kill anything, their own tween included.
class Runner {
 public:
  static Runner& Get() {
    // Never destroyed: the frame loop's hooks may outlive static destruction order.
    static Runner* runner = new Runner();
    return *runner;
  }

  std::uint32_t Add(std::unique_ptr<Core> core);
  Core* Find(std::uint32_t index, std::uint32_t generation) const {
    // Generation 0 never names a core, since the counters start at 1 and skip 0 when they wrap. A
    // stale handle fails on the counter: slot 3 with generation 1 finds nothing once a kill has
    // moved that slot to generation 2, even if a new tween lives there.
    if (generation == 0 || index >= slots.size() || generations[index] != generation) return nullptr;
    Core* c = slots[index].get();
    return c != nullptr && !c->killed ? c : nullptr;
  }

  void Update(UpdateType type, float dt, float udt, bool fromHook);
  // Marks the core (and its nested tweens) dead and bumps the handles' generation.
  void KillCore(Core& c, bool fireOnKill);
  void Clear();
  void Collect();
  void HooksGone() {
    hooksInstalled = false;
    Clear();
  }

  // Open one before holding a Core pointer across anything that may fire callbacks. Only the
  // outermost scope collects on exit, so a Kill made inside a callback leaves the pointers of the
  // callers further up the stack readable.
  struct Scope {
    Runner& r;
    explicit Scope(Runner& runner) : r(runner) { ++r.depth; }
    ~Scope() {
      if (--r.depth == 0) r.Collect();
    }
  };

  void Fire(Core& c, TweenCallback& callback) {
    if (!callback) return;
    // Moved out while it runs, so the callback may replace itself or kill its tween safely.
    TweenCallback f = std::move(callback);
    try {
      f();
    } catch (const std::exception& e) {
      Debug::LogError(fmt::format("A tween callback failed: {}", e.what()));
    } catch (...) {
      Debug::LogError("A tween callback failed with an unknown exception");
    }
    // `c` is read after the callback may have killed it, which works because the callers hold a
    // Scope. The callback goes back only if it set no replacement for itself and the core still
    // lives.
    if (!callback && !c.killed) callback = std::move(f);
  }

  std::vector<std::unique_ptr<Core>> slots;
  // Parallel to `slots`, but a counter outlives the cores in its slot; resetting one would bring
  // old handles back to life.
  std::vector<std::uint32_t> generations;
  std::vector<std::uint32_t> freeSlots;
  std::vector<Core*> active;  // top-level cores, in creation order
  std::vector<Core*> pendingFree;
  std::vector<Core*> freeing;
  int depth = 0;
  // Set when `active` holds killed or newly nested cores. The list is purged in Collect and not on
  // the spot, because Update may be walking it by index.
  bool activeDirty = false;
  bool hooksInstalled = false;
  std::uint32_t shakeState = 0x9E3779B9u;

 private:
  void InstallHooks();
};

struct HookGuard {
  // The frame loop drops its hooks only on Application::Reset: the tweens of that world go too.
  ~HookGuard() { Runner::Get().HooksGone(); }
};

void Runner::InstallHooks() {
  if (hooksInstalled) return;
  hooksInstalled = true;
  // The three hooks share one guard, so its destructor runs once, when the last of them is
  // dropped. That clears `hooksInstalled`, and the next Add installs the hooks again.
  auto guard = std::make_shared<HookGuard>();
  Application::AddHook(FramePhase::Update, [guard] {
    Runner::Get().Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime(), true);
  });
  Application::AddHook(FramePhase::LateUpdate, [guard] {
    Runner::Get().Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime(), true);
  });
  Application::AddHook(FramePhase::FixedUpdate, [guard] {
    Runner::Get().Update(UpdateType::Fixed, Time::fixedDeltaTime(), Time::fixedUnscaledDeltaTime(), true);
  });
}

std::uint32_t Runner::Add(std::unique_ptr<Core> core) {
  InstallHooks();
  std::uint32_t index;
  if (!freeSlots.empty()) {
    // The counter of a reused slot was already bumped when its last core was killed, so handles to
    // that core cannot match the new one.
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
    generations.push_back(1);
  }
  core->index = index;
  // Lets Update skip a tween made earlier in the same frame, which would otherwise be charged a
  // frame time that passed before it existed.
  core->createdFrame = Time::frameCount();
  active.push_back(core.get());
  slots[index] = std::move(core);
  return index;
}

void Runner::KillCore(Core& c, bool fireOnKill) {
  if (c.killed) return;
  // The flag is set before anything else, so a second kill from a child or a callback returns at
  // once and the core is queued only once. The generation changes before OnKill fires, so inside
  // that callback the tween's handles are already inactive.
  c.killed = true;
  c.playing = false;
  std::uint32_t& g = generations[c.index];
  if (++g == 0) g = 1;
  activeDirty = true;
  pendingFree.push_back(&c);
  // Children die with their sequence but without their own OnKill. Each one has a slot of its own,
  // so each is queued for freeing separately.
  c.ForEachChild([this](Core& child) { KillCore(child, false); });
  // With a dead link OnKill stays silent, since the callback may well use the object that has
  // gone.
  if (fireOnKill && !(c.link.Any() && !c.link.Alive())) {
    Scope scope(*this);
    Fire(c, c.onKill);  // killed already: the callback is dropped once it ran
  }
}

void Runner::Clear() {
  // Walks the slots and not `active`, so nested cores are reached as well. No OnKill fires here,
  // and within a running scope the freeing waits for that scope to end.
  for (auto& s : slots) {
    if (s && !s->killed) {
      s->killed = true;
      std::uint32_t& g = generations[s->index];
      if (++g == 0) g = 1;
      pendingFree.push_back(s.get());
    }
  }
  activeDirty = true;
  if (depth == 0) Collect();
}

void Runner::Collect() {
  if (activeDirty) {
    // A nested core leaves this list but keeps its slot: the runner still owns it, and its
    // sequence only points to it.
    std::erase_if(active, [](const Core* c) { return c->killed || c->parent != nullptr; });
    activeDirty = false;
  }
  ++depth;  // destructors of callbacks may call back in: their kills queue up here
  while (!pendingFree.empty()) {
    std::swap(pendingFree, freeing);
    for (Core* c : freeing) {
      // The core is taken out and its slot released before it is destroyed, so a destructor that
      // registers a new tween finds the slot table in order.
      std::unique_ptr<Core> dead = std::move(slots[c->index]);
      freeSlots.push_back(c->index);
      dead.reset();
    }
    freeing.clear();
  }
  --depth;
  if (activeDirty) {
    std::erase_if(active, [](const Core* c) { return c->killed || c->parent != nullptr; });
    activeDirty = false;
  }
}

// ----------------------------------------------------------------------------------- time model
void GotoTime(Runner& r, Core& c, double t, bool linkChecked = false);
void Advance(Runner& r, Core& c, float dt);

void Runner::Update(UpdateType type, float dt, float udt, bool fromHook) {
  Scope scope(*this);
  const int frame = Time::frameCount();
  // New tweens join at the back and wait for the next frame, so the size is read once.
  const std::size_t n = active.size();
  // Walks by index because a callback may register tweens, and the push may reallocate `active`.
  // Entries cannot vanish meanwhile, as the open scope holds back the purge.
  for (std::size_t i = 0; i < n; ++i) {
    Core* c = active[i];
    // A tween nested since the last purge may still be listed; advancing it here as well would
    // drive it twice.
    if (c->killed || c->parent != nullptr || c->updateType != type) continue;
    if (fromHook && c->createdFrame == frame) continue;
    Advance(*this, *c, c->unscaled ? udt : dt);
  }
}

// Advances a top-level core by one frame.
void Advance(Runner& r, Core& c, float dt) {
  // A paused tween returns before the delay is counted, so pausing freezes the delay too.
  if (c.killed || !c.playing) return;
  if (c.link.Any() && !c.link.Alive()) {
    r.KillCore(c, false);
    return;
  }
  if (!c.delayDone) {
    c.delayElapsed += dt;
    if (c.delayElapsed < c.delay) return;
    // Time beyond the delay goes into the tween, so none is lost. With a delay of 0.5 and 0.45
    // already elapsed, a frame of 0.1 brings the count to 0.55 and plays the first 0.05 seconds.
    dt = c.delayElapsed - c.delay;
    c.delayDone = true;
  }
  // The total time is rebuilt in double from loop and position, since a float would lose small
  // frame steps after many loops.
  double now = c.complete ? static_cast<double>(c.duration) * c.loops
                          : static_cast<double>(c.loop) * c.duration + c.pos;
  GotoTime(r, c, now + dt, true);
}

// Rewinds to the start without callbacks; the next advance plays the first loop afresh.
void Rewind(Core& c) {
  // A core that never started has changed nothing, so there is nothing to put back. `started` and
  // `startFired` stay set: a replay neither runs Startup nor fires OnStart again. The delay fields
  // are left to the caller.
  if (c.started) c.RenderStart();
  c.loop = 0;
  c.pos = 0.0f;
  c.complete = false;
  c.fresh = true;
}

// Moves to `t` seconds after the delay, firing the callbacks crossed on the way.
void GotoTime(Runner& r, Core& c, double t, bool linkChecked) {
  if (c.killed || c.inert) return;
  if (!linkChecked && c.link.Any() && !c.link.Alive()) {
    if (c.parent == nullptr) {
      r.KillCore(c, false);
    } else {
      // A nested core is not killed alone, because its sequence still points to it. Marked inert,
      // it is passed over while the rest of the timeline plays on.
      c.inert = true;
    }
    return;
  }
  if (!c.started) {
    bool ok = false;
    try {
      // Runs on first play and not on creation, so a tween appended to a sequence starts from
      // whatever the earlier ones have left behind.
      ok = c.Startup();
    } catch (const std::exception& e) {
      Debug::LogError(fmt::format("A tween could not read its start value: {}", e.what()));
    }
    if (!ok) {
      if (c.parent == nullptr) {
        r.KillCore(c, false);
      } else {
        c.inert = true;
      }
      return;
    }
    c.started = true;
  }
  if (!c.startFired) {
    c.startFired = true;
    r.Fire(c, c.onStart);
    // Any callback may kill the tween, so `killed` is tested after each one. Reading it is valid
    // because every caller holds a Scope.
    if (c.killed) return;
  }

  const int prevLoop = c.loop;
  const float prevPos = c.pos;
  const bool wasFresh = c.fresh;
  const bool wasComplete = c.complete;
  // Counts the loops finished before this move. A complete core rests on `loop == loops - 1`, so
  // it needs its own case; a fresh one has finished none.
  const int prevCompleted = wasComplete ? c.loops : (wasFresh ? 0 : c.loop);

  int loop = 0;
  float pos = 0.0f;
  bool complete = false;
  if (t < 0.0) t = 0.0;
  // Handled first to avoid dividing by zero below. A finite tween of no length completes at once;
  // an endless one stays at loop 0, position 0.
  if (c.duration <= 0.0f) {
    complete = !c.Infinite();
    loop = complete ? c.loops - 1 : 0;
  } else if (!c.Infinite() && t >= static_cast<double>(c.duration) * c.loops) {
    loop = c.loops - 1;
    pos = c.duration;
    complete = true;
  } else {
    // With a duration of 2 and 3 loops, t = 4.5 gives loop 2 at position 0.5. An exact boundary
    // belongs to the next loop: t = 2 gives loop 1 at 0. From t = 6 on, the branch above holds
    // loop 2 at position 2. The cap keeps the cast to int in range when an endless tween gets a
    // huge time.
    double n = std::floor(t / c.duration);
    loop = static_cast<int>(std::min(n, 2.0e9));
    pos = static_cast<float>(t - n * c.duration);
    if (pos >= c.duration) pos = c.duration;
    if (pos < 0.0f) pos = 0.0f;
  }

  // The new state is stored before Render and the callbacks, so code they call sees the tween
  // where it now is; Render gets the old place through its arguments.
  c.loop = loop;
  c.pos = pos;
  c.complete = complete;
  c.fresh = false;
  try {
    c.Render(prevLoop, prevPos, wasFresh, loop, pos);
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("A tween failed to set its value: {}", e.what()));
  }
  if (c.killed) return;
  r.Fire(c, c.onUpdate);
  if (c.killed) return;
  const int completedNow = complete ? c.loops : loop;
  // Fires once per move however many loops it crossed: jumping from loop 0 to loop 2 gives one
  // OnStepComplete. Moving backwards gives none.
  if (completedNow > prevCompleted) {
    r.Fire(c, c.onStepComplete);
    if (c.killed) return;
  }
  if (complete && !wasComplete) {
    r.Fire(c, c.onComplete);
    if (c.killed) return;
    // A nested core is neither killed nor paused on completion, as its sequence may loop or run
    // backwards over it again.
    if (c.parent == nullptr) {
      if (c.autoKill) {
        r.KillCore(c, true);
      } else {
        c.playing = false;
      }
    }
  }
}

// Places a nested core at `local` seconds of its own span (its delay included).
void GotoLocal(Runner& r, Core& c, float local) {
  if (local < c.delay) {
    // Reached when a sequence runs back into the child's delay: the child returns to its own time
    // 0. One that has not started is left alone, so its start value is not read too early.
    if (c.started && !c.inert) {
      c.delayDone = true;
      GotoTime(r, c, 0.0);
    }
    return;
  }
  c.delayDone = true;
  GotoTime(r, c, static_cast<double>(local) - c.delay);
}

// Needs a finite core: with `loops` at -1 the result would be meaningless, which is why
// NestableFor refuses endless tweens.
float Span(const Core& c) { return c.delay + c.duration * static_cast<float>(c.loops); }

// --------------------------------------------------------------------------------- SequenceCore
class SequenceCore final : public Core {
 public:
  struct Item {
    float start = 0.0f;
    Core* tween = nullptr;  // or a callback
    TweenCallback callback;
  };

  // The ease of a sequence bends its whole timeline through At, on top of the children's own
  // eases, so it is linear unless SetEase changes it.
  SequenceCore() { ease = Ease::Linear; }

  void Render(int prevLoop, float prevPos, bool first, int l, float p) override {
    Runner& r = Runner::Get();
    const float d = duration;
    if (!first && l == prevLoop) {
      Sweep(r, At(prevLoop, prevPos), At(l, p));
      return;
    }
    if (!first) {
      // On a loop change the old loop is first played out to the edge it was heading for, so the
      // items between there and the edge still reach their final state.
      Sweep(r, At(prevLoop, prevPos), Backwards(prevLoop) ? 0.0f : d);
      if (killed) return;
    }
    if (Backwards(l)) {
      // A first render can land on a backward loop, for example after a Goto. The timeline is then
      // played forwards in full, so the children have started before they are run back.
      if (first) Sweep(r, -1.0f, d);
      if (killed) return;
      Sweep(r, d, At(l, p));
    } else if (!first && loopType == LoopType::Yoyo) {
      // A forward yoyo loop follows a backward one that has just reached 0, so it continues from
      // there without a rewind.
      Sweep(r, 0.0f, At(l, p));
    } else {
      // Otherwise the next loop starts over: the children are rewound so that they play afresh
      // from the beginning.
      if (!first) RenderStart();
      Sweep(r, -1.0f, At(l, p));
    }
  }

  void RenderStart() override {
    // Goes in reverse so that, when two items drive the same value, the earlier one is put back
    // last and its start value stands.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (it->tween != nullptr && !it->tween->inert) Rewind(*it->tween);
    }
  }

  void ForEachChild(const std::function<void(Core&)>& fn) override {
    for (auto& item : items) {
      if (item.tween != nullptr) fn(*item.tween);
    }
  }

  std::vector<Item> items;
  float lastStart = 0.0f;

 private:
  float At(int l, float p) const { return EasedAt(l, p) * duration; }

  // Plays the timeline from `from` to `to` (-1: from before the start).
  void Sweep(Runner& r, float from, float to) {
    if (to > from) {
      // Items are visited in the order they were added. The `killed` test ends the sweep when a
      // callback kills the sequence.
      for (std::size_t i = 0; i < items.size() && !killed; ++i) {
        Item& item = items[i];
        if (item.tween == nullptr) {
          // The interval excludes `from` and includes `to`, so adjoining sweeps fire a callback
          // once. One placed at 0 fires on the first sweep, which comes from -1, and not on the
          // next, which comes from 0.
          if (from < item.start && item.start <= to) r.Fire(*this, item.callback);
          continue;
        }
        const float end = item.start + Span(*item.tween);
        // An item without length has no inside to overlap, so it follows the same rule as a
        // callback.
        const bool touch =
            end > item.start ? (to >= item.start && from < end) : (from < item.start && item.start <= to);
        // The clamp lands a child exactly on its end even when the sweep overshoots. For a child
        // from 1 to 3, a sweep from 2.5 to 4 gives min(3, 2) = 2, its full span, so it completes.
        if (touch) GotoLocal(r, *item.tween, std::min(to - item.start, end - item.start));
      }
    } else if (to < from) {
      for (std::size_t i = items.size(); i-- > 0 && !killed;) {
        // Backwards, the items run in reverse order, and the callback interval is mirrored: `to`
        // is included, `from` is not.
        Item& item = items[i];
        if (item.tween == nullptr) {
          if (to <= item.start && item.start < from) r.Fire(*this, item.callback);
          continue;
        }
        const float end = item.start + Span(*item.tween);
        if (from > item.start && to < end) GotoLocal(r, *item.tween, std::max(to - item.start, 0.0f));
      }
    }
  }
};

std::uint32_t NextShake(std::uint32_t& s) {
  // A xorshift step. It maps zero only to zero, so the state must never be 0.
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

}  // namespace

Tween Register(std::unique_ptr<Core> core) {
  Runner& r = Runner::Get();
  std::uint32_t index = r.Add(std::move(core));
  return Tween(index, r.generations[index]);
}

// Keeps the top 24 bits and divides by 2^24. A float holds each of these values exactly, so the
// result lies in [0, 1) and never rounds up to 1.
float ShakeRandom() { return static_cast<float>(NextShake(Runner::Get().shakeState) >> 8) / 16777216.0f; }

}  // namespace tween_detail

using tween_detail::Core;
using tween_detail::Runner;

namespace {

// A nested tween is driven by its sequence; controls on it are refused with a warning.
Core* Controllable(const Tween& t, Core* c, const char* what) {
  (void)t;
  // Dead and nested tweens both come back as null, so callers have one case to handle; only the
  // nested one logs a warning.
  if (c != nullptr && c->parent != nullptr) {
    Debug::LogWarning(fmt::format("Tween.{}: this tween is inside a sequence, which controls it", what));
    return nullptr;
  }
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------- Tween
namespace {

Core* CoreOf(const Tween& tween) { return Runner::Get().Find(tween.index(), tween.generation()); }

// The chained setters' shape: a tween already gone takes nothing and still chains.
template <typename Field, typename Value>
Tween& SetOnCore(Tween& tween, Field Core::*field, Value value) {
  if (Core* c = CoreOf(tween)) c->*field = std::move(value);
  return tween;
}

}  // namespace

bool Tween::IsActive() const { return CoreOf(*this) != nullptr; }

bool Tween::IsPlaying() const {
  // The `playing` flag of a nested tween does not drive it, so the answer comes from its outermost
  // sequence.
  Core* c = CoreOf(*this);
  if (c == nullptr) return false;
  while (c->parent != nullptr) c = c->parent;
  return c->playing && !c->complete;
}

bool Tween::IsComplete() const {
  Core* c = CoreOf(*this);
  return c != nullptr && c->complete;
}

float Tween::Duration(bool includeLoops) const {
  Core* c = CoreOf(*this);
  if (c == nullptr) return 0.0f;
  if (!includeLoops) return c->duration;
  // -1 stands for a tween that loops without end. The delay is not part of either figure.
  return c->Infinite() ? -1.0f : c->duration * static_cast<float>(c->loops);
}

float Tween::Elapsed(bool includeLoops) const {
  Core* c = CoreOf(*this);
  if (c == nullptr) return 0.0f;
  if (!includeLoops) return c->pos;
  // A complete tween rests on its last loop at full position: 3 loops of 2 seconds give 2 * 2 + 2
  // = 6.
  return c->duration * static_cast<float>(c->loop) + c->pos;
}

int Tween::CompletedLoops() const {
  Core* c = CoreOf(*this);
  if (c == nullptr) return 0;
  return c->complete ? c->loops : c->loop;
}

int Tween::Loops() const {
  Core* c = CoreOf(*this);
  return c == nullptr ? 0 : c->loops;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (Core* c = CoreOf(*this)) {
    c->ease = ease;
    c->overshoot = overshootOrAmplitude;
    c->period = period;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
  if (Core* c = CoreOf(*this)) {
    // Place has already built the span of a nested tween into its sequence's length, so changing
    // the loops now would put the two out of step.
    if (c->parent != nullptr || c->started) return *this;  // fixed once it plays or is nested
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopType = loopType;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Core* c = CoreOf(*this)) {
    if (c->parent != nullptr || c->started) return *this;
    tween_detail::CheckDuration("Tween.SetDelay", seconds);
    c->delay = seconds;
    // A positive delay must clear the flag, or Advance would skip the wait.
    c->delayDone = seconds <= 0.0f && c->delayDone;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) { return SetOnCore(*this, &Core::unscaled, unscaledTime); }

Tween& Tween::SetUpdate(UpdateType type, bool unscaledTime) {
  if (Core* c = CoreOf(*this)) {
    c->updateType = type;
    c->unscaled = unscaledTime;
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) { return SetOnCore(*this, &Core::autoKill, autoKill); }

Tween& Tween::SetLink(Node* node) {
  // Replaces the node link only. A component link set earlier still counts, and null removes the
  // node link.
  if (Core* c = CoreOf(*this)) c->link.SetNode(node);
  return *this;
}

// The target is only stored and compared by address, never dereferenced here, and it does not keep
// the object alive.
Tween& Tween::SetTarget(const void* target) { return SetOnCore(*this, &Core::target, target); }

const void* Tween::Target() const {
  Core* c = CoreOf(*this);
  return c == nullptr ? nullptr : c->target;
}

Tween& Tween::OnStart(TweenCallback callback) {
  return SetOnCore(*this, &Core::onStart, std::move(callback));
}
Tween& Tween::OnUpdate(TweenCallback callback) {
  return SetOnCore(*this, &Core::onUpdate, std::move(callback));
}
Tween& Tween::OnStepComplete(TweenCallback callback) {
  return SetOnCore(*this, &Core::onStepComplete, std::move(callback));
}
Tween& Tween::OnComplete(TweenCallback callback) {
  return SetOnCore(*this, &Core::onComplete, std::move(callback));
}
Tween& Tween::OnKill(TweenCallback callback) { return SetOnCore(*this, &Core::onKill, std::move(callback)); }

void Tween::Kill(bool complete) {
  Core* c = Controllable(*this, CoreOf(*this), "Kill");
  if (c == nullptr) return;
  Runner& r = Runner::Get();
  Runner::Scope scope(r);
  // Jumping to the end fires OnComplete, and with auto-kill on that already kills the core, hence
  // the `killed` test below. An endless tween has no end to go to and is simply killed.
  if (complete && !c->Infinite() && !c->complete) {
    c->delayDone = true;
    tween_detail::GotoTime(r, *c, static_cast<double>(c->duration) * c->loops);
  }
  if (!c->killed) r.KillCore(*c, true);
}

void Tween::Pause() {
  if (Core* c = Controllable(*this, CoreOf(*this), "Pause")) c->playing = false;
}

void Tween::Play() {
  if (Core* c = Controllable(*this, CoreOf(*this), "Play")) {
    // A complete tween stays stopped; Restart or Goto moves it again.
    if (!c->complete) c->playing = true;
  }
}

void Tween::TogglePause() {
  if (Core* c = Controllable(*this, CoreOf(*this), "TogglePause")) {
    if (c->playing) {
      c->playing = false;
    } else if (!c->complete) {
      c->playing = true;
    }
  }
}

void Tween::Restart(bool includeDelay) {
  Core* c = Controllable(*this, CoreOf(*this), "Restart");
  if (c == nullptr) return;
  Runner::Scope scope(Runner::Get());
  tween_detail::Rewind(*c);
  c->delayElapsed = 0.0f;
  // Skipping the delay marks it as done, so the next Advance plays at once.
  c->delayDone = !includeDelay || c->delay <= 0.0f;
  c->playing = true;
}

void Tween::Complete() {
  Core* c = Controllable(*this, CoreOf(*this), "Complete");
  if (c == nullptr || c->Infinite() || c->complete) return;
  Runner& r = Runner::Get();
  Runner::Scope scope(r);
  c->delayDone = true;
  tween_detail::GotoTime(r, *c, static_cast<double>(c->duration) * c->loops);
}

void Tween::Goto(float seconds, bool andPlay) {
  Core* c = Controllable(*this, CoreOf(*this), "Goto");
  if (c == nullptr) return;
  if (!std::isfinite(seconds)) {
    throw std::invalid_argument(fmt::format("Tween.Goto: {} is not a time in seconds", seconds));
  }
  Runner& r = Runner::Get();
  Runner::Scope scope(r);
  c->delayDone = true;
  // Compares total times across loops, without the delay. A complete tween is rewound even when it
  // is sent to its end, so OnComplete fires again there.
  if (static_cast<double>(seconds) < static_cast<double>(c->duration) * c->loop + c->pos || c->complete) {
    // Going back: restart loop bookkeeping so loop callbacks are not fired again.
    tween_detail::Rewind(*c);
  }
  tween_detail::GotoTime(r, *c, seconds);
  if (!c->killed) c->playing = andPlay && !c->complete;
}

// ------------------------------------------------------------------------------------- Sequence
namespace {

tween_detail::SequenceCore& SequenceFor(const Sequence& s, Core* c, const char* what) {
  (void)s;
  if (c == nullptr) throw std::logic_error(fmt::format("Sequence.{}: the sequence is not active", what));
  // Items are refused once playing begins. Sweep holds references into `items`, and a callback
  // that added one could reallocate the vector under it.
  if (c->started || c->delayDone) {
    throw std::logic_error(fmt::format("Sequence.{}: the sequence has already started playing", what));
  }
  return static_cast<tween_detail::SequenceCore&>(*c);
}

Core& NestableFor(tween_detail::SequenceCore& seq, const Tween& t, Core* c, const char* what) {
  (void)t;
  if (c == nullptr) throw std::invalid_argument(fmt::format("Sequence.{}: the tween is not active", what));
  if (c->parent != nullptr) {
    throw std::invalid_argument(fmt::format("Sequence.{}: the tween already belongs to a sequence", what));
  }
  // A nested tween must still be untouched, since its sequence decides when it reads its start
  // value.
  if (c->started || c->delayDone || c->startFired) {
    throw std::invalid_argument(fmt::format("Sequence.{}: the tween has already started playing", what));
  }
  if (c->Infinite()) {
    throw std::invalid_argument(
        fmt::format("Sequence.{}: a tween that loops without end cannot go into a sequence", what));
  }
  // Climbs from the receiving sequence to its outermost parent. If A contains B, appending A to B
  // goes from B to A, finds the tween itself and throws; without this the parent chain would form
  // a loop.
  for (Core* a = &seq; a != nullptr; a = a->parent) {
    if (a == c)
      throw std::invalid_argument(fmt::format("Sequence.{}: a sequence cannot contain itself", what));
  }
  return *c;
}

void CheckTime(const char* what, float seconds) {
  if (!(seconds >= 0.0f) || std::isinf(seconds)) {
    throw std::invalid_argument(
        fmt::format("Sequence.{}: the time must be finite and >= 0, not {}", what, seconds));
  }
}

void Place(tween_detail::SequenceCore& seq, Core& child, float at) {
  // From here on the runner skips the child and only the sequence moves it. The purge flag lets
  // the next Collect take it off the top-level list.
  child.parent = &seq;
  child.playing = true;
  Runner::Get().activeDirty = true;
  seq.items.push_back({at, &child, {}});
  seq.lastStart = at;
  // The length never shrinks: with a duration of 3, a child of span 1.5 placed at 1 ends at 2.5
  // and leaves it at 3.
  seq.duration = std::max(seq.duration, at + tween_detail::Span(child));
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "Append");
  Place(seq, NestableFor(seq, tween, CoreOf(tween), "Append"), seq.duration);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "Join");
  // Starts where the latest item or interval began, not where it ended.
  Place(seq, NestableFor(seq, tween, CoreOf(tween), "Join"), seq.lastStart);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "Insert");
  CheckTime("Insert", atSeconds);
  Place(seq, NestableFor(seq, tween, CoreOf(tween), "Insert"), atSeconds);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "AppendInterval");
  CheckTime("AppendInterval", seconds);
  // The interval adds no item, only length. From a duration of 2, an interval of 1 sets
  // `lastStart` to 2 and the duration to 3, so a following Join starts at 2 and an Append at 3.
  seq.lastStart = seq.duration;
  seq.duration += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "PrependInterval");
  CheckTime("PrependInterval", seconds);
  for (auto& item : seq.items) item.start += seconds;
  // Moves together with the items, so a later Join still lines up with the item it was meant for.
  seq.lastStart += seconds;
  seq.duration += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "AppendCallback");
  // A callback has no length, so the duration stays as it is and the next Append starts at the
  // same time.
  seq.items.push_back({seq.duration, nullptr, std::move(callback)});
  seq.lastStart = seq.duration;
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
  auto& seq = SequenceFor(*this, CoreOf(*this), "InsertCallback");
  CheckTime("InsertCallback", atSeconds);
  seq.items.push_back({atSeconds, nullptr, std::move(callback)});
  seq.lastStart = atSeconds;
  seq.duration = std::max(seq.duration, atSeconds);
  return *this;
}

// --------------------------------------------------------------------------------------- Tweens
namespace {

template <typename T, typename G, typename S>
Tween MakeValue(const char* what, G getter, S setter, const T& end, float duration) {
  // Empty functions are refused at the call, where the caller can see the mistake, and not on a
  // later frame.
  if (!getter) throw std::invalid_argument(fmt::format("{}: the getter is empty", what));
  if (!setter) throw std::invalid_argument(fmt::format("{}: the setter is empty", what));
  return tween_detail::Register(
      tween_detail::NewValueCore<T>(what, std::move(getter), std::move(setter), end, duration));
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
  return MakeValue<float>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                 float duration) {
  return MakeValue<Vector2>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                 const Vector3& endValue, float duration) {
  return MakeValue<Vector3>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& endValue,
                 float duration) {
  return MakeValue<Color>("Tweens.To", std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  if (!onValue) throw std::invalid_argument("Tweens.Float: the value callback is empty");
  tween_detail::CheckDuration("Tweens.Float", duration);
  auto core = std::make_unique<tween_detail::ValueCore<float>>();
  core->setter = std::move(onValue);
  core->start = from;
  core->end = to;
  // There is no getter here: the start is given by the caller, and this flag marks it as fixed.
  core->fixedStart = true;
  core->duration = duration;
  return tween_detail::Register(std::move(core));
}

Tween Tweens::DelayedCall(float delay, TweenCallback callback) {
  tween_detail::CheckDuration("Tweens.DelayedCall", delay);
  // An empty sequence has duration 0, so it completes as soon as its delay is over, and OnComplete
  // makes the call. Even a delay of 0 waits for an update; nothing is called from here.
  auto core = std::make_unique<tween_detail::SequenceCore>();
  core->delay = delay;
  Tween t = tween_detail::Register(std::move(core));
  t.OnComplete(std::move(callback));
  return t;
}

Sequence Tweens::NewSequence() {
  Tween t = tween_detail::Register(std::make_unique<tween_detail::SequenceCore>());
  return Sequence(t.index(), t.generation());
}

int Tweens::Kill(const void* target, bool complete) {
  // Tweens without a target may hold null, so null must not be taken as a match for them.
  if (target == nullptr) return 0;
  Runner& r = Runner::Get();
  Runner::Scope scope(r);
  // Handles are gathered first because the callbacks run by Kill may register tweens and
  // reallocate `active`. A handle whose tween died meanwhile finds nothing, so killing it does
  // nothing, but it still counts in the result.
  std::vector<Tween> hits;
  for (Core* c : r.active) {
    if (!c->killed && c->parent == nullptr && c->target == target) {
      hits.push_back(Tween(c->index, r.generations[c->index]));
    }
  }
  for (auto& t : hits) t.Kill(complete);
  return static_cast<int>(hits.size());
}

int Tweens::KillAll(bool complete) {
  Runner& r = Runner::Get();
  Runner::Scope scope(r);
  std::vector<Tween> all;
  for (Core* c : r.active) {
    if (!c->killed && c->parent == nullptr) all.push_back(Tween(c->index, r.generations[c->index]));
  }
  for (auto& t : all) t.Kill(complete);
  return static_cast<int>(all.size());
}

void Tweens::Clear() { Runner::Get().Clear(); }

int Tweens::ActiveCount() {
  int n = 0;
  // The list may hold killed or nested cores until the next purge, so they are left out here.
  // Paused tweens count, as do complete ones kept with auto-kill off.
  for (const Core* c : Runner::Get().active) n += (!c->killed && c->parent == nullptr) ? 1 : 0;
  return n;
}

int Tweens::PlayingCount() {
  int n = 0;
  for (const Core* c : Runner::Get().active) {
    n += (!c->killed && c->parent == nullptr && c->playing && !c->complete) ? 1 : 0;
  }
  return n;
}

// Seed 0 is replaced because the generator would return 0 from then on.
void Tweens::SetShakeSeed(std::uint32_t seed) { Runner::Get().shakeState = seed == 0 ? 0x9E3779B9u : seed; }

void Tweens::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
  // Passing false also advances tweens created in the current frame, so a manual step takes effect
  // at once.
  Runner::Get().Update(type, deltaTime, unscaledDeltaTime, false);
}

}  // namespace host
