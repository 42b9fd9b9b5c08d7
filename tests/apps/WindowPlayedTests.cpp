// The built drawgame in a real window under Xvfb: what the X server shows of the window equals
// the headless frame of the same road, on still screens and after idle periods, with SDL's
// default renderer and with its software renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/apps/GameProcess.h"
#include "tests/apps/XwdImage.h"
#include "tests/common/VirtualDisplay.h"

namespace e2e {
namespace {

// Level 2 (no tutorial over the artboard): the idle artboard, the settings window, and the
// artboard again after the window closed, each held still and then idle for four seconds.
Script StillRoad() {
  Script s;
  // Each capture is followed by two still seconds for the X server's copy to be taken in.
  s << "0 wait gone Loading" << "+0 wait button Window_Main/BtnSetting" << "+90 screenshot artboard.png"
    << "+240 screenshot artboard_idle.png" << "+120 tap Window_Main/BtnSetting"
    << "+0 wait button Window_Setting/CloseBtn" << "+60 screenshot settings.png" << "+240 screenshot settings_idle.png"
    << "+120 tap Window_Setting/CloseBtn" << "+0 wait button Window_Main/BtnSetting" << "+90 screenshot closed.png"
    << "+240 screenshot closed_idle.png" << "+120 quit";
  return s;
}

const char* const kStill[] = {"artboard", "artboard_idle", "settings", "settings_idle", "closed", "closed_idle"};

class WindowPlayed : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowPlayed, TheWindowShowsTheHeadlessFrameOnStillScreens) {
  const std::string xvfb = testing_support::FindOnPath("Xvfb"), xwd = testing_support::FindOnPath("xwd");
  if (xvfb.empty() || xwd.empty()) GTEST_SKIP() << "needs Xvfb and xwd (scripts/setup installs them)";

  Game headless(testing_support::TestDir() / "headless" / "data");
  headless.dir = testing_support::TestDir() / "headless";
  const Outcome wanted = headless.Run({"--headless", "--frames", "100000", "--seed", "3", "--level", "2"}, StillRoad().text());
  ASSERT_EQ(wanted.exitCode, 0) << wanted.output;

  testing_support::VirtualDisplay display(xvfb);
  ASSERT_TRUE(display.Up());
  Game window(testing_support::TestDir() / "window" / "data");
  window.dir = testing_support::TestDir() / "window";
  window.env["SDL_RENDER_DRIVER"] = GetParam();
  window.env["SDL_AUDIODRIVER"] = "dummy";
  // The X, D-Bus and GL libraries a window loads keep allocations they never free: under the
  // sanitizers the windowed game's memory errors are still caught, its leaks are not counted.
  // Set whether or not the caller set any: a sanitized build counts leaks by default.
  const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  window.env["ASAN_OPTIONS"] = asan + (asan.empty() ? "" : ":") + "detect_leaks=0";
  window.Start({"--frames", "100000", "--seed", "3", "--level", "2"}, StillRoad().text());
  for (const char* still : kStill) {
    // The moment the game saved its frame the screen is still: the X server's copy is taken then.
    ASSERT_TRUE(window.WaitForFile(std::string(still) + ".png", 600)) << window.Wait(5).output;
    const std::string dump = (window.dir / (std::string(still) + ".xwd")).string();
    const std::string command = xwd + " -silent -name drawgame -out " + dump;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  const Outcome ended = window.Wait(300);
  ASSERT_EQ(ended.exitCode, 0) << ended.output;

  for (const char* still : kStill) {
    const auto shown = LoadXwd((window.dir / (std::string(still) + ".xwd")).string());
    const auto want = headless.Shot(std::string(still) + ".png");
    ASSERT_TRUE(shown->width() == want->width() && shown->height() == want->height())
        << still << ": the window is " << shown->width() << " x " << shown->height();
    // The pen bobs over the line's start by the clock, which a window runs in real time: that
    // square is left out. GPU and software blending may differ a little on edges; a wrong frame
    // differs nearly everywhere.
    long over = 0, pixels = 0;
    for (int y = 0; y < want->height(); ++y) {
      for (int x = 0; x < want->width(); ++x) {
        if (x >= 280 && x < 640 && y >= 260 && y < 620) continue;
        const host::Color32 a = At(*shown, x, y), b = At(*want, x, y);
        ++pixels;
        over += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 24 ? 1 : 0;
      }
    }
    EXPECT_LT(static_cast<double>(over) / static_cast<double>(pixels), 0.01)
        << still << " with renderer \"" << GetParam() << "\": " << over << " of " << pixels << " pixels differ";
    if (::testing::Test::HasFailure()) host::SavePng(*shown, testing_support::ScreenshotPath(std::string(GetParam()) + "_" + still + "_window.png"));
  }
}

// "" leaves SDL its default (accelerated) renderer.
INSTANTIATE_TEST_SUITE_P(Renderers, WindowPlayed, ::testing::Values("", "software", "opengles2"),
                         [](const auto& p) { return std::string(*p.param ? p.param : "default"); });

}  // namespace
}  // namespace e2e
