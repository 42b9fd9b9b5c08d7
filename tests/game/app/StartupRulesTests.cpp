/*
 * Checks the start-up rules as tables of inputs and expected results, with no launched
 * application: frame throttling, screen fit, the A/B group, the tutorial's starting point and the
 * routing of host log lines. The table tests loop over their rows and most name the failing row in
 * the message. The log test works on global logging state instead, and takes the host sink off
 * again before it checks what was captured.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/app/Scenes.h"
#include "game/app/StartupRules.h"
#include "platform/core/Application.h"
#include "platform/services/Vibration.h"
#include "tests/common/LogCapture.h"

namespace {

TEST(FrameDriver, TurnsFrameTimesIntoThrottledCappedLogicUpdates) {
  struct Case {
    const char* name;
    float frame;
    int frames;
    std::vector<float> updates;  // the non-zero steps, in order
  };
  // A new driver behaves as if one interval had already passed, so the first step is the frame
  // plus 1/15 s. At 60 fps the next steps come after four frames each (4/60 = 1/15), so nine
  // frames update on the 1st, 5th and 9th.
  const float i = game::FrameDriver::kLogicInterval;
  const std::vector<Case> cases = {
      {"first frame updates at once", 1.0f / 60.0f, 1, {1.0f / 60.0f + i}},
      {"one stalled frame gives one capped update", 0.5f, 1, {game::FrameDriver::kMaxLogicStep}},
      {"exact 1/15 s frames each update", i, 4, {2 * i, i, i, i}},
      {"60 fps runs logic every fourth frame", 1.0f / 60.0f, 9, {1.0f / 60.0f + i, 4.0f / 60.0f, 4.0f / 60.0f}},
  };
  for (const auto& c : cases) {
    game::FrameDriver driver;
    std::vector<float> got;
    for (int f = 0; f < c.frames; ++f) {
      // A step of zero means that no logic runs in this frame.
      if (float step = driver.Advance(c.frame); step > 0.0f) got.push_back(step);
    }
    ASSERT_EQ(got.size(), c.updates.size()) << c.name;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.updates[k], 1e-5f) << c.name << " update " << k;
  }
}

TEST(ScreenFit, CanvasMatchAndSafeAreaOffset) {
  struct Match {
    int w, h;
    float match;
  };
  // The ratio of width to height decides: 1536/2048 = 0.75 gives 0.8, while 1080/2340 and 720/1280
  // = 0.5625 give 0. A screen of 0x0 must give 0 as well.
  for (const Match& m : std::vector<Match>{{1080, 2340, 0}, {1536, 2048, 0.8f}, {720, 1280, 0}, {0, 0, 0}}) {
    EXPECT_EQ(game::CanvasMatchFor(m.w, m.h), m.match) << m.w << "x" << m.h;
  }
  struct Safe {
    host::Rect area;
    float scale, offset;
  };
  // The gap above the safe area is divided by the canvas scale and negated: 2340 - (80 + 2160) =
  // 100 px, and 100 / 0.5 gives -200.
  for (const Safe& s : std::vector<Safe>{{{0, 0, 1080, 2340}, 0.5f, 0},
                                         {{0, 80, 1080, 2160}, 0.5f, -200},   // 100 px notch
                                         {{0, 0, 1080, 2339.5f}, 1, 0}}) {  // under a pixel truncates
    EXPECT_EQ(game::SafeAreaTopOffset(2340, s.area, s.scale), s.offset) << s.area.y << " " << s.area.height;
  }
}

TEST(ABGroup, AOrBIsKeptAnythingElseIsDrawnAfresh) {
  struct Case {
    const char* saved;
    int draw;
    const char* group;
  };
  // Saved "A" is paired with draw 2 and "B" with draw 1, so a needless draw would change the
  // group. The match is case-sensitive: "a" counts as unknown.
  for (const Case& c : std::vector<Case>{{"A", 2, "A"}, {"B", 1, "B"}, {"", 1, "A"}, {"", 2, "B"}, {"C", 1, "A"}, {"a", 2, "B"}}) {
    int draws = 0;
    EXPECT_EQ(game::ChooseABGroup(c.saved, [&] { return ++draws, c.draw; }), c.group) << "saved \"" << c.saved << "\"";
  }
}

TEST(TutorialStart, FirstRunStartsTheGuideOthersFinishIt) {
  struct Case {
    int level, guide, wantGuide;
    bool reset;
  };
  // At level 0 an unfinished guide goes back to 1 (3 becomes 1), but a finished one, 5, is kept
  // without a reset. From level 1 on the guide is set to 5 whatever was saved.
  for (const Case& c : std::vector<Case>{{0, 0, 1, true}, {0, 5, 5, false}, {0, 3, 1, true}, {1, 0, 5, false}, {7, 4, 5, false}}) {
    auto start = game::TutorialStart(c.level, c.guide);
    EXPECT_EQ(start.guideId, c.wantGuide) << c.level << "/" << c.guide;
    EXPECT_EQ(start.resetFirstGuides, c.reset) << c.level << "/" << c.guide;
  }
}

TEST(HostLog, HostLinesCarryTheLogPrefixAndNoTrailingTab) {
  testing_support::LogCapture capture;
  fw::Log::EnableTime = false;
  game::RouteHostLogToLog();
  host::DesktopVibration().Vibrate(100);
  host::Debug::LogWarning("no sound device");
  host::Debug::LogError("bad");
  // The sink comes off before the first ASSERT, which would leave the test early and keep the
  // routing in place for later tests.
  host::Debug::SetSink(nullptr);
  ASSERT_EQ(capture.entries.size(), 3u);
  EXPECT_EQ(capture.entries[0].text, "> vibrate 100 ms");
  EXPECT_EQ(capture.entries[1].level, fw::LogLevel::Warning);
  EXPECT_EQ(capture.entries[1].text, "> no sound device");
  EXPECT_EQ(capture.entries[2].level, fw::LogLevel::Error);
}

}  // namespace
