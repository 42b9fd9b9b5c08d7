// The frame loop, time, application settings and events, and the console.
// Sections: Debug · Time · settings · frame loop · events · frame pacing.

#include "platform/core/Application.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace host {

// ---------------------------------------------------------------------------------------- Debug
namespace {

// Worker threads log too: the sink is swapped under a lock and called from a copy, so a sink
// may itself log without deadlock.
struct SinkSlot {
  // Guards the pointer only, not the running of the sink, so a sink may be called from several
  // threads at once.
  std::mutex mutex;
  // Null means the stderr default in Write.
  std::shared_ptr<Debug::Sink> sink;
};

SinkSlot& Slot() {
  // Built on first use, so logging works even from another file's static initialiser.
  static SinkSlot slot;
  return slot;
}

}  // namespace

void Debug::Write(LogType type, std::string_view message) {
  std::shared_ptr<Sink> sink;
  {
    // The lock covers just the pointer copy. That copy also keeps the sink alive through the call
    // below if another thread replaces it meanwhile.
    std::lock_guard lock(Slot().mutex);
    sink = Slot().sink;
  }
  if (sink && *sink) {
    (*sink)(type, message);
    return;
  }
  const char* level = type == LogType::Log ? "" : (type == LogType::Warning ? "[warning] " : "[error] ");
  // A string_view need not end in a zero byte, so the length is passed explicitly.
  std::fprintf(stderr, "%s%.*s\n", level, static_cast<int>(message.size()), message.data());
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }

Debug::Sink Debug::SetSink(Sink sink) {
  // An empty function becomes a null pointer here, which is how the default sink comes back.
  auto next = sink ? std::make_shared<Sink>(std::move(sink)) : nullptr;
  std::lock_guard lock(Slot().mutex);
  std::shared_ptr<Sink> old = std::exchange(Slot().sink, std::move(next));
  return old ? *old : Sink{};
}

// ----------------------------------------------------------------------------------------- Time
namespace {
Runtime& R() { return Runtime::Get(); }
}  // namespace

// Inside a fixed step both delta calls report the step length, so code that multiplies by
// deltaTime works in FixedUpdate and Update alike.
float Time::deltaTime() { return R().inFixed ? R().fixedDelta : R().delta; }
float Time::unscaledDeltaTime() { return R().inFixed ? R().fixedDelta : R().unscaledDelta; }
float Time::time() { return static_cast<float>(R().inFixed ? R().fixedTime : R().time); }
double Time::timeAsDouble() { return R().inFixed ? R().fixedTime : R().time; }
float Time::unscaledTime() { return static_cast<float>(R().unscaledTime); }
float Time::fixedDeltaTime() { return R().fixedDelta; }
float Time::fixedTime() { return static_cast<float>(R().fixedTime); }
float Time::fixedUnscaledDeltaTime() {
  // A 0.02 s step at time scale 0.5 spans 0.04 real seconds. At scale 0 the plain step is
  // returned, avoiding a division by zero.
  return R().timeScale > 0.0f ? R().fixedDelta / R().timeScale : R().fixedDelta;
}
float Time::timeScale() { return R().timeScale; }
float Time::maximumDeltaTime() { return R().maxDelta; }
int Time::frameCount() { return R().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(R().RealNow()); }
double Time::realtimeSinceStartupAsDouble() { return R().RealNow(); }
bool Time::inFixedTimeStep() { return R().inFixed; }

void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negated comparison so NaN is refused too. A zero step would keep RunFrame's
  // catch-up loop from ever ending.
  if (!(seconds > 0.0f))
    throw std::invalid_argument(fmt::format("fixedDeltaTime must be positive, got {}", seconds));
  R().fixedDelta = seconds;
}

void Time::SetTimeScale(float scale) {
  // The negated test catches NaN, which would otherwise spread into the game time for good.
  if (!(scale >= 0.0f) || std::isinf(scale)) {
    throw std::invalid_argument(fmt::format("timeScale must be zero or positive, got {}", scale));
  }
  R().timeScale = scale;
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0.0f))
    throw std::invalid_argument(fmt::format("maximumDeltaTime must be positive, got {}", seconds));
  R().maxDelta = seconds;
}

void Time::SetClock(std::function<double()> clock) {
  R().simulatedClock = false;
  R().clock = std::move(clock);
  // Forgets the last reading, so the next clocked frame takes the target interval instead of the
  // difference between two unrelated clocks.
  R().lastClockFrame = -1.0;
}

void Time::UseSimulatedClock() {
  R().simulatedClock = true;
  R().lastClockFrame = -1.0;
}

void Time::AdvanceSimulatedClock(double seconds) { R().simulatedNow += seconds; }

// ------------------------------------------------------------------------------------- settings
namespace {

struct Settings {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string dataPath;
  std::string streamingPath;
  std::string version = "1.0";
  std::string identifier = "com.drawgame.app";
  SystemLanguage language = SystemLanguage::English;
  int targetFrameRate = 60;
};

Settings& S() {
  static Settings s;
  return s;
}

// The net layer updates reachability from its own threads.
std::atomic<NetworkReachability>& Reachability() {
  static std::atomic<NetworkReachability> r{NetworkReachability::ReachableViaLocalAreaNetwork};
  return r;
}

}  // namespace

RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }

bool Application::isEditor() {
  auto p = S().platform;
  return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
         p == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
  return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}

std::string Application::platformName() {
  // There is no default case, so compilers that check enum switches can point out a platform added
  // without a name here.
  switch (S().platform) {
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
      return "LinuxEditor";
    case RuntimePlatform::WebGLPlayer:
      return "WebGLPlayer";
  }
  return "Unknown";
}

std::string Application::persistentDataPath() {
  // Resolved on each call, so a later change of the setting or environment shows at once. A
  // variable that is set but empty counts as unset; with neither variable, the path is relative to
  // the working folder.
  if (!S().dataPath.empty()) return S().dataPath;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::string(xdg) + "/drawgame";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/drawgame";
  }
  return ".local/share/drawgame";
}

void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }

std::string Application::streamingAssetsPath() {
  return S().streamingPath.empty() ? "content" : S().streamingPath;
}
void Application::SetStreamingAssetsPath(std::string path) { S().streamingPath = std::move(path); }
std::string Application::version() { return S().version; }
void Application::SetVersion(std::string v) { S().version = std::move(v); }
std::string Application::identifier() { return S().identifier; }
void Application::SetIdentifier(std::string id) { S().identifier = std::move(id); }
NetworkReachability Application::internetReachability() { return Reachability().load(); }
void Application::SetInternetReachability(NetworkReachability r) { Reachability().store(r); }
SystemLanguage Application::systemLanguage() { return S().language; }
void Application::SetSystemLanguage(SystemLanguage l) { S().language = l; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
// 60 gives about 0.0167 s. The 0 for an unpaced rate is also the value FramePacer::Wait takes as
// "do not wait".
double Application::frameInterval() { return S().targetFrameRate > 0 ? 1.0 / S().targetFrameRate : 0.0; }
// Turns true at Boot or at the first RunFrame, whichever comes first, and false as soon as Quit is
// called.
bool Application::isPlaying() { return R().booted && !R().quitRequested; }
bool Application::isFocused() { return R().focused; }
bool Application::isPaused() { return R().paused; }

// ---------------------------------------------------------------------------------- frame loop
void Application::RegisterStartupHook(std::function<void()> hook) {
  if (hook) R().startupHooks.push_back(std::move(hook));
}

void Application::Boot(std::string_view firstScene) {
  Runtime& rt = R();
  rt.booted = true;
  // Iterates over a copy, so a hook may register another without upsetting the loop; the newcomer
  // does not run in this Boot.
  auto hooks = rt.startupHooks;
  for (auto& h : hooks) Runtime::Guard("start-up hook", h);
  if (!firstScene.empty()) SceneManager::LoadScene(firstScene, LoadSceneMode::Single);
}

void Application::RunFrame(float unscaledDelta) {
  // Negated so that NaN is refused along with negative lengths.
  if (!(unscaledDelta >= 0.0f) || std::isinf(unscaledDelta)) {
    throw std::invalid_argument(fmt::format("A frame cannot last {} seconds", unscaledDelta));
  }
  Runtime& rt = R();
  if (rt.inFrame) {
    throw std::logic_error(
        "RunFrame called while a frame is running; use a hook or a coroutine for the next frame");
  }
  rt.inFrame = true;
  // Clears the flags on every way out, exceptions included. A stuck inFrame would make each later
  // RunFrame and Reset throw, and a stuck inFixed would leave Time reporting fixed values.
  struct Closer {
    Runtime& r;
    ~Closer() {
      r.inFrame = false;
      r.inFixed = false;
    }
  } closer{rt};
  rt.booted = true;
  ++rt.frameCount;
  if (rt.simulatedClock) rt.simulatedNow += unscaledDelta;
  rt.unscaledDelta = unscaledDelta;
  // The cap comes before the scale: a 0.5 s frame with a 0.1 s cap and scale 2 advances game time
  // by 0.2 s, while the unscaled time below gains the full 0.5 s.
  rt.delta = std::min(unscaledDelta, rt.maxDelta) * rt.timeScale;
  rt.time += rt.delta;
  rt.unscaledTime += unscaledDelta;

  Input::BeginFrame();
  rt.ProcessSceneLoads();
  rt.RunHooks(FramePhase::EarlyUpdate);
  rt.StartPending();

  // Fixed steps catch the fixed time up with the game time.
  while (rt.fixedTime + rt.fixedDelta <= rt.time + 1e-7) {
    // With a 0.02 s step, a first frame of 0.05 s runs steps at 0.02 and 0.04 and leaves 0.01 s
    // for later frames. The 1e-7 admits a step that rounding alone would hold back. Time moves
    // before the callbacks, so they read their own step's time.
    rt.fixedTime += rt.fixedDelta;
    rt.inFixed = true;
    // Repeated for each step, so a component created in the previous step gets its Start before
    // its first FixedUpdate.
    rt.StartPending();
    rt.ForEachComponent([](Component& c) { Runtime::Guard("FixedUpdate", [&] { c.FixedUpdate(); }); }, true);
    rt.RunHooks(FramePhase::FixedUpdate);
    rt.RunCoroutines(ResumePhase::FixedUpdate);
    rt.inFixed = false;
  }

  // Fixed steps may have created components; these need their Start before Update.
  rt.StartPending();
  rt.ForEachComponent([](Component& c) { Runtime::Guard("Update", [&] { c.Update(); }); }, true);
  rt.RunHooks(FramePhase::Update);
  rt.RunCoroutines(ResumePhase::Update);

  // Delayed destroys that fell due.
  std::vector<Runtime::Delayed> due;
  // Due entries are moved out before being acted on, so nothing RequestDestroy does can disturb
  // the list while it is being walked. Due times are in scaled game time, so a time scale of 0
  // holds them back.
  std::erase_if(rt.delayed, [&](const Runtime::Delayed& d) {
    if (d.at > rt.time) return false;
    due.push_back(d);
    return true;
  });
  for (const auto& d : due) {
    // Lock yields null for a target that is already gone, and its entry is then simply dropped.
    if (auto n = d.node.lock()) rt.RequestDestroy(n.get(), 0.0f);
    if (auto c = d.component.lock()) rt.RequestDestroy(c.get(), 0.0f);
  }

  rt.ForEachComponent([](Component& c) { Runtime::Guard("LateUpdate", [&] { c.LateUpdate(); }); }, true);
  rt.RunHooks(FramePhase::LateUpdate);
  // Runs before the Render hooks, so nodes destroyed during this frame's updates are not drawn.
  rt.ProcessDestroys();
  rt.RunHooks(FramePhase::Render);
  rt.RunCoroutines(ResumePhase::EndOfFrame);
  rt.RunHooks(FramePhase::EndOfFrame);
  // Picks up destroys requested by the render and end-of-frame work, which would otherwise last
  // into the next frame.
  rt.ProcessDestroys();
  rt.Compact();
}

void Application::RunFrameFromClock() {
  Runtime& rt = R();
  double now = rt.RealNow();
  double dt = rt.lastClockFrame < 0.0 ? frameInterval() : now - rt.lastClockFrame;
  // Stored before the frame runs, so the time this frame takes is counted in the next delta:
  // readings of 5.00 and 5.02 give 0.02 s.
  rt.lastClockFrame = now;
  // A clock that steps backwards yields an empty frame; RunFrame would throw on a negative length.
  if (dt < 0.0) dt = 0.0;
  RunFrame(static_cast<float>(dt));
}

void Application::RunFrames(int frames, float unscaledDelta) {
  for (int i = 0; i < frames; ++i) RunFrame(unscaledDelta);
}

HookToken Application::AddHook(FramePhase phase, std::function<void()> hook) {
  if (!hook) return {};
  Runtime& rt = R();
  auto e = std::make_shared<HookEntry>();
  // Hooks and listeners draw ids from the same counter, which lets RemoveHook find either kind
  // from the id alone.
  const std::uint64_t id = rt.nextId++;
  e->id = id;
  e->fn = std::move(hook);
  rt.hooks[phase].entries.push_back(std::move(e));
  return HookToken{id};
}

void Application::RemoveHook(HookToken token) {
  if (!token) return;
  auto& rt = R();
  for (auto& [phase, list] : rt.hooks) {
    for (auto& h : list.entries) {
      if (h->id == token.id && h->alive) {
        // Marked dead, not erased, because a pass may be walking this very list when one of its
        // hooks removes a hook.
        h->alive = false;
        list.hasRemoved = true;
      }
    }
    list.Sweep();  // at once between passes, else when the outermost pass ends
  }
  for (auto* list : {&rt.pauseListeners, &rt.focusListeners}) {
    for (auto& l : *list) {
      // Only flagged here; the entry is erased at the end of the next Raise on its list.
      if (l.id == token.id) l.alive = false;
    }
  }
  for (auto& l : rt.quitListeners) {
    if (l.id == token.id) l.alive = false;
  }
}

// -------------------------------------------------------------------------------------- events
namespace {

template <typename List, typename... Args>
void Raise(List& list, Args... args) {
  // Listeners may add or remove listeners while being called. Working on a copy keeps the loop
  // valid, and such changes count from the next raise.
  auto snapshot = list;
  for (const auto& l : snapshot) {
    if (l.alive) Runtime::Guard("application listener", [&] { l.fn(args...); });
  }
  std::erase_if(list, [](const auto& l) { return !l.alive; });
}

template <typename List, typename F>
HookToken AddListener(List& list, F fn) {
  // An empty listener gets the zero token, which RemoveHook ignores.
  if (!fn) return {};
  std::uint64_t id = R().nextId++;
  list.push_back({id, std::move(fn), true});
  return HookToken{id};
}

}  // namespace

void Application::SetPaused(bool paused) {
  Runtime& rt = R();
  // Repeated reports of the same state are dropped, so callbacks hear changes only. The new state
  // is stored before anyone is told, so isPaused already agrees inside a callback; components hear
  // before listeners.
  if (rt.paused == paused) return;
  rt.paused = paused;
  rt.ForEachComponent(
      [paused](Component& c) { Runtime::Guard("OnApplicationPause", [&] { c.OnApplicationPause(paused); }); },
      false);
  Raise(rt.pauseListeners, paused);
}

void Application::SetFocused(bool focused) {
  Runtime& rt = R();
  if (rt.focused == focused) return;
  rt.focused = focused;
  rt.ForEachComponent(
      [focused](Component& c) {
        Runtime::Guard("OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
      },
      false);
  Raise(rt.focusListeners, focused);
}

HookToken Application::AddPauseListener(std::function<void(bool)> listener) {
  return AddListener(R().pauseListeners, std::move(listener));
}

HookToken Application::AddFocusListener(std::function<void(bool)> listener) {
  return AddListener(R().focusListeners, std::move(listener));
}

HookToken Application::AddQuitListener(std::function<void()> listener) {
  return AddListener(R().quitListeners, std::move(listener));
}

void Application::Quit(int exitCode) {
  Runtime& rt = R();
  if (rt.quitRequested) return;
  // Set before the callbacks, so a Quit made from one of them returns at once and the first exit
  // code stands: Quit(2) followed by Quit(0) leaves 2. The current frame still runs to its end.
  rt.quitRequested = true;
  rt.exitCode = exitCode;
  rt.ForEachComponent(
      [](Component& c) { Runtime::Guard("OnApplicationQuit", [&] { c.OnApplicationQuit(); }); }, false);
  Raise(rt.quitListeners);
}

bool Application::quitRequested() { return R().quitRequested; }
int Application::exitCode() { return R().exitCode; }

void Application::Reset() {
  // Within a frame, RunFrame is still using the lists and flags that this would tear down.
  if (R().inFrame) throw std::logic_error("Application::Reset called inside a frame; call it between frames");
  R().Reset();
  S() = Settings{};
  Reachability().store(NetworkReachability::ReachableViaLocalAreaNetwork);
  Input::Reset();
  ResetDeviceSettings();
  ResetRenderSettings();
}

// ------------------------------------------------------------------------------ frame pacing
namespace {

// A wake stays pending until a sleep takes it, so one that comes just before the sleep still
// ends it.
struct Waker {
  std::mutex mutex;
  std::condition_variable woken;
  bool pending = false;
};

Waker& TheWaker() {
  static Waker waker;
  return waker;
}

void SleepUnlessWoken(double seconds) {
  Waker& w = TheWaker();
  std::unique_lock lock(w.mutex);
  // Returns at once if a wake is already pending, and goes back to waiting after a spurious
  // wake-up until the time is over.
  w.woken.wait_for(lock, std::chrono::duration<double>(seconds), [&w] { return w.pending; });
  // Uses up the wake, so the following sleep runs its full length unless Wake is called again.
  w.pending = false;
}

}  // namespace

void FramePacer::Wake() {
  Waker& w = TheWaker();
  {
    std::lock_guard guard(w.mutex);
    // Set under the mutex, so it cannot slip in between a sleeper's check of the flag and its
    // wait, where the notification would be lost.
    w.pending = true;
  }
  w.woken.notify_all();
}

// The clock counts from construction. Wake can cut this pacer's sleep short; an injected sleep
// function is unaffected unless it listens for wakes itself.
FramePacer::FramePacer()
    : FramePacer(
          [start = std::chrono::steady_clock::now()] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          },
          &SleepUnlessWoken) {}

FramePacer::FramePacer(std::function<double()> clock, std::function<void(double)> sleep)
    : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FramePacer::Wait(double interval) {
  if (!(interval > 0.0)) {
    // Drops the schedule, so when pacing resumes the first deadline is counted from that moment,
    // not from a stale one.
    next_ = -1.0;
    return;
  }
  const double now = clock_();
  // Counting from the last deadline keeps each frame's work from stretching the period. With 0.016
  // s and a last deadline of 1.000, a call at 1.010 sleeps 0.006 s; a call at 1.020 is late, and
  // the next deadline becomes 1.036.
  const double deadline = next_ < 0.0 ? now + interval : next_ + interval;
  if (now >= deadline) {
    next_ = now;  // late: go on at once, and count the next frame from here
    return;
  }
  // Stores the planned deadline, not the time the sleep really ends, so neither an early wake nor
  // an overlong sleep shifts the frames after it.
  next_ = deadline;
  sleep_(deadline - now);
}

}  // namespace host
