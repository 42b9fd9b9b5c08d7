/*
 * Feeds input events and device settings into the host and reads them back through its static
 * accessors. Input is fed first and then taken in by a frame, so the input checks follow a
 * RunFrame and describe that frame. The device half covers defaults and their return after a
 * reset, memory figures, the choice of data folder and seeded random numbers. This state is shared
 * by the whole process, which is why the tests build on the fixture that resets the host.
 */
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

using testing_host::HostTest;

class InputTest : public HostTest {};

TEST_F(InputTest, PointerDownHeldUpLastOneFrameEach) {
  struct Step {
    std::vector<std::pair<bool, Vector2>> events;  // (down, position) fed before the frame
    bool down, held, up;
    Vector2 pos;
  };
  // The rows build on each other: the second feeds nothing and still expects the button held at
  // {10, 20}. In the tap row both edges show in one frame while the button no longer counts as
  // held.
  const Step steps[] = {
      {{{true, {10, 20}}}, true, true, false, {10, 20}},
      {{}, false, true, false, {10, 20}},
      {{{false, {30, 40}}}, false, false, true, {30, 40}},
      {{}, false, false, false, {30, 40}},
      {{{true, {1, 1}}, {false, {2, 2}}}, true, false, true, {2, 2}},  // a tap inside one frame
      {{{false, {3, 3}}}, false, false, false, {3, 3}},                // up without down
  };
  int i = 0;
  for (const auto& s : steps) {
    for (auto [down, pos] : s.events) Input::FeedPointerButton(0, down, pos);
    Application::RunFrame(0.016f);
    EXPECT_EQ(Input::GetMouseButtonDown(0), s.down) << "step " << i;
    EXPECT_EQ(Input::GetMouseButton(0), s.held) << "step " << i;
    EXPECT_EQ(Input::GetMouseButtonUp(0), s.up) << "step " << i;
    EXPECT_EQ(Vector2(Input::mousePosition()), s.pos) << "step " << i;
    ++i;
  }
  // Reading an unknown button answers false, but feeding one is an error.
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_THROW(Input::FeedPointerButton(3, true, {}), std::invalid_argument);
}

TEST_F(InputTest, TouchesKeepFingerIdsThroughTheirPhases) {
  // Finger ids 4 and 9 are not positions: the touches are read by index 0 and 1, in the order they
  // began.
  Input::FeedTouch(4, TouchPhase::Began, {5, 5});
  Input::FeedTouch(9, TouchPhase::Began, {50, 50});
  Application::RunFrame(0.016f);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  Input::FeedTouch(4, TouchPhase::Moved, {8, 9});
  Input::FeedTouch(9, TouchPhase::Ended, {50, 50});
  Application::RunFrame(0.016f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The distance moved since the last frame: {8, 9} minus {5, 5}.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(3, 4));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

  // Nothing is fed for this frame, so the remaining finger turns stationary without an event of
  // its own.
  Application::RunFrame(0.016f);
  ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is gone the next frame";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

TEST_F(InputTest, KeysForShortcuts) {
  EXPECT_EQ(KeyCodeFromName("Space"), KeyCode::Space);
  EXPECT_EQ(KeyCodeFromName("nope"), KeyCode::None);
  Input::FeedKey(KeyCode::Space, true);
  Application::RunFrame(0.016f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::anyKeyDown());
  // The key is still down, but the edge belongs to the frame before.
  Application::RunFrame(0.016f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  Input::FeedKey(KeyCode::Space, false);
  Application::RunFrame(0.016f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  // Two pieces of text fed before one frame are joined in order, and the multi-byte character must
  // come through whole.
  Input::FeedText("a");
  Input::FeedText("画");
  Application::RunFrame(0.016f);
  EXPECT_EQ(Input::inputString(), "a画");
  Application::RunFrame(0.016f);
  EXPECT_EQ(Input::inputString(), "");
}

class DeviceTest : public HostTest {};

TEST_F(DeviceTest, SettingsHaveDefaultsAndResetRestoresThem) {
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::height(), 1280);
  // Until a safe area is set it covers the entire screen.
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 720, 1280));
  Screen::SetSize(1080, 1920);
  Screen::SetSafeArea({0, 80, 1080, 1800});
  EXPECT_EQ(Screen::safeArea().y, 80.0f);
  EXPECT_THROW(Screen::SetSize(0, 10), std::invalid_argument);

  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_TRUE(Application::isMobilePlatform());
  EXPECT_FALSE(Application::isEditor());
  EXPECT_EQ(Application::platformName(), "Android");
  Application::SetPlatform(RuntimePlatform::WindowsEditor);
  EXPECT_TRUE(Application::isEditor());
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  SystemInfo::SetDeviceModel("Pixel");
  RenderSettings::SetAmbientLight(Color::red());

  std::string id = SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id) << "stable";

  // Puts back the settings changed above, while the device identifier must come out the same.
  Application::Reset();
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(SystemInfo::deviceModel(), "Desktop");
  EXPECT_EQ(RenderSettings::ambientLight(), Color(0.212f, 0.227f, 0.259f, 1.0f));
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id) << "made from the machine, not random";
}

TEST_F(DeviceTest, ProfilerFiguresAreConsistent) {
  // 8 MiB, written to on construction. The total must be at least that much while the block is
  // alive.
  std::vector<char> block(8 << 20, 1);
  EXPECT_GT(Profiler::GetTotalAllocatedMemoryLong(), static_cast<std::int64_t>(block.size()) - 1);
  EXPECT_GT(Profiler::GetTotalReservedMemoryLong(), 0);
  EXPECT_GE(Profiler::GetTotalUnusedReservedMemoryLong(), 0);
  EXPECT_GT(Profiler::GetMonoHeapSizeLong(), 0);
}

TEST_F(DeviceTest, DataFolderFollowsSettingThenXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome != nullptr ? oldHome : "";

  setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(Application::persistentDataPath(), "/xdg/drawgame");
  // An empty variable counts as not set, so the choice falls through to HOME.
  setenv("XDG_DATA_HOME", "", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(Application::persistentDataPath(), "/home/u/.local/share/drawgame");
  // An explicit path wins even though HOME is still set.
  Application::SetPersistentDataPath("/tmp/dg");
  EXPECT_EQ(Application::persistentDataPath(), "/tmp/dg");

  // The null pointer tells a variable that was not set from an empty one, so the former is removed
  // again. Failed EXPECT checks do not end the test, so this part is still reached.
  if (oldXdg != nullptr) {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  if (oldHome != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(DeviceTest, RandomRangesAndSeeding) {
  Random::InitState(42);
  std::vector<int> first;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int r = Random::Range(3, 7);
    ASSERT_GE(r, 3);
    ASSERT_LT(r, 7);
    seen.insert(r);
    if (i < 10) first.push_back(r);
  }
  // The upper bound is left out for integers: 3, 4, 5 and 6 are the four values, and 2000 draws
  // should meet them all.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    // Unlike the integer version, the float range may return its upper bound.
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
  }
  // Thousands of draws lie between the two seedings, so matching values show that the seed alone
  // sets the sequence.
  Random::InitState(42);
  for (int want : first) EXPECT_EQ(Random::Range(3, 7), want) << "a seed replays its sequence";
}

}  // namespace
}  // namespace host
