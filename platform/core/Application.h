#pragma once

// The frame loop and the application: time, phases, start-up hooks, pause, focus and quit,
// plus the host console.
// Sections: Debug · Time · frame phases · Application · FramePacer.
//
// One frame (Application::RunFrame):
//   input latch → Start of new components → fixed steps (FixedUpdate, fixed hooks, fixed
//   coroutines) → Update → Update hooks → coroutines → LateUpdate → late hooks → pending
//   destroys → Render hooks → end-of-frame coroutines and hooks → pending destroys.
// Everything here is process-wide state for the main thread; Application::Reset tears it down
// (nodes, scenes, coroutines, hooks) so each test starts clean.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace host {

// ---------------------------------------------------------------------------------------- Debug
enum class LogType { Log, Warning, Error, Exception };

// The host console. The default sink writes to stderr; tests install their own. Safe to call
// from any thread (the sink then runs on that thread).
class Debug {
 public:
  using Sink = std::function<void(LogType, std::string_view)>;
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& e);
  static void Write(LogType type, std::string_view message);
  // Returns the sink that was installed; an empty sink restores the default.
  static Sink SetSink(Sink sink);
};

// ----------------------------------------------------------------------------------------- Time
class Time {
 public:
  // Scaled frame time (clamped to maximumDeltaTime); 0 while paused by a time scale of 0.
  static float deltaTime();
  static float unscaledDeltaTime();
  // Scaled game time at the start of this frame.
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static float fixedUnscaledDeltaTime();
  static float timeScale();
  // Negative values are refused (std::invalid_argument naming the value).
  static void SetTimeScale(float scale);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  // Frames started since start-up (0 before the first frame).
  static int frameCount();
  // Real seconds since start-up from the injected clock.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // True inside a fixed step.
  static bool inFixedTimeStep();

  // The real clock, seconds as a double; the default is the steady clock from start-up.
  // Tests inject a manual one.
  static void SetClock(std::function<double()> clock);
  // A deterministic real clock that advances by each frame's unscaled delta (plus Advance).
  static void UseSimulatedClock();
  static void AdvanceSimulatedClock(double seconds);
};

// A clock a test moves by hand.
class ManualClock {
 public:
  double now = 0.0;
  void Advance(double seconds) { now += seconds; }
  std::function<double()> Function() {
    return [this] { return now; };
  }
};

// -------------------------------------------------------------------------------- frame phases
enum class FramePhase { EarlyUpdate, FixedUpdate, Update, LateUpdate, Render, EndOfFrame };

// A hook registration; Remove it to stop. Hooks added or removed during a phase take effect
// from the next run of that phase.
struct HookToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// ---------------------------------------------------------------------------------- Application
enum class RuntimePlatform {
  OSXEditor,
  OSXPlayer,
  WindowsPlayer,
  WindowsEditor,
  IPhonePlayer,
  Android,
  LinuxPlayer,
  LinuxEditor,
  WebGLPlayer
};
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class SystemLanguage { ChineseSimplified, ChineseTraditional, English, Japanese, Korean, Unknown };

class Application {
 public:
  // ---- settings
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  static bool isEditor();
  static bool isMobilePlatform();
  static std::string platformName();  // "Android", "LinuxPlayer", ...
  // The writable data folder: the set value, else $XDG_DATA_HOME/drawgame, else
  // ~/.local/share/drawgame. The folder is not created here.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Read-only content shipped with the app (settable; default the working folder's "content").
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  static std::string version();
  static void SetVersion(std::string v);
  static std::string identifier();
  static void SetIdentifier(std::string id);
  // Any thread.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);
  static SystemLanguage systemLanguage();
  static void SetSystemLanguage(SystemLanguage l);
  static int targetFrameRate();
  // Values of 0 or less mean "as fast as possible"; the default is 60.
  static void SetTargetFrameRate(int fps);
  // Seconds per frame the back end aims for (1/60 by default; 0 when unpaced).
  static double frameInterval();
  static bool isPlaying();
  static bool isFocused();
  static bool isPaused();

  // ---- start-up
  // Runs once, on the main thread, in Boot before the first scene loads (registration order).
  static void RegisterStartupHook(std::function<void()> hook);
  // Runs the start-up hooks, then loads `firstScene` (when non-empty).
  static void Boot(std::string_view firstScene = {});

  // ---- the frame loop
  // One frame of `unscaledDelta` seconds. The real clock is only read, for realtimeSinceStartup.
  static void RunFrame(float unscaledDelta);
  // One frame timed by the real clock since the previous one (the first frame takes the target
  // frame interval).
  static void RunFrameFromClock();
  // `frames` frames of `unscaledDelta` each; a test's deterministic loop.
  static void RunFrames(int frames, float unscaledDelta);
  static HookToken AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(HookToken token);

  // ---- pause, focus, quit
  // Back ends report these; components get OnApplicationPause / OnApplicationFocus.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);
  static HookToken AddPauseListener(std::function<void(bool)> listener);
  static HookToken AddFocusListener(std::function<void(bool)> listener);
  static HookToken AddQuitListener(std::function<void()> listener);
  // Asks to quit: OnApplicationQuit on live components and the quit listeners run now (once);
  // the back end's loop ends when it sees quitRequested.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();

  // Tears everything down (nodes without hooks, scenes, coroutines, hooks, input, settings back
  // to defaults); for tests and for a restart.
  static void Reset();
};

// Holds a real-time frame loop to its target rate whatever the back end does (with or without
// vsync). The clock (seconds) and the sleep are injectable for tests.
class FramePacer {
 public:
  FramePacer();
  FramePacer(std::function<double()> clock, std::function<void(double)> sleep);
  // Sleeps until `interval` seconds after the previous frame's deadline. A late frame does not
  // sleep and the schedule starts again from it, rather than running unslept frames to catch up.
  // An interval of 0 or less does not wait.
  void Wait(double interval);

  // From any thread: something the main thread waits for has happened (a transfer ended), so a
  // pacer's own sleep that is under way, or the next one, ends at once and the loop runs its next
  // frame now instead of up to a frame later; the schedule of later frames stays as it was.
  static void Wake();

 private:
  std::function<double()> clock_;
  std::function<void(double)> sleep_;
  double next_ = -1.0;
};

}  // namespace host
