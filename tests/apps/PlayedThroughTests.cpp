// The built drawgame played through its own window and buttons: a script presses on-screen
// buttons where the UI lays them out, and the tests read the screenshots, the log and the data
// folder the program leaves.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include "framework/res/Preferences.h"
#include "game/data/FillColorStoreData.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/apps/GameProcess.h"

namespace e2e {
namespace {

const std::vector<std::string> kHeadless = {"--headless", "--frames", "100000", "--seed", "3"};

std::string Describe(const Outcome& o) {
  return "exit " + std::to_string(o.exitCode) + (o.timedOut ? " (timed out)" : "") + ", output tail:\n" +
         o.output.substr(o.output.size() > 3000 ? o.output.size() - 3000 : 0);
}

bool Near(host::Color32 c, int r, int g, int b, int tolerance = 12) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// The artboard (white) and the picture's dotted line on it: what the loading picture hides.
void ExpectLevelDrawn(const host::Texture& shot, const std::string& what) {
  const double white = Share(shot, 40, 420, 680, 900, [](host::Color32 c) { return Near(c, 255, 255, 255, 4); });
  const double dots = Share(shot, 40, 380, 680, 900, [](host::Color32 c) { return Near(c, 180, 170, 200, 30) && c.b > c.g; });
  EXPECT_GT(white, 0.6) << what << ": the artboard is not on the screen";
  EXPECT_GT(dots, 0.002) << what << ": no picture on the artboard";
}

// First launch to level 2 through the tutorial, the settlement and the reward window; stopped by
// SIGTERM; started again over the same data folder it shows level 2 at once (no loading picture
// left over the world, no wait for an ad that cannot come) and level 2 can be finished.
TEST(PlayedThrough, FirstRoadToLevelTwoThenSigtermAndRelaunch) {
  Game game(testing_support::TestDir() / "data");
  Script first;
  first << "0 wait text Hold your finger down";
  first.TraceAll("1").PaintAll("1");
  first << "+0 screenshot settlement.png" << "+0 tap Window_Settlement/ani/NextBtn"
        << "+0 wait button Window_NewPen/layout/NextBtn" << "+0 screenshot reward.png"
        << "+0 tap Window_NewPen/layout/NextBtn" << "+0 wait text LEVEL 2" << "+0 wait button Window_Main/BtnSetting"
        << "+300 screenshot level2.png";
  game.Start(kHeadless, first.text());
  ASSERT_TRUE(game.WaitForFile("level2.png")) << Describe(game.Wait(5));
  game.Signal(SIGTERM);
  const Outcome stopped = game.Wait(30);
  ASSERT_EQ(stopped.exitCode, 0) << Describe(stopped);
  ExpectLevelDrawn(*game.Shot("level2.png"), "level 2 in the first session");

  Script again;
  again << "0 wait text Loading" << "+0 wait gone Loading" << "+0 wait button Window_Main/BtnSetting"
        << "+0 screenshot ready.png" << "+60 screenshot back.png" << "+0 wait text LEVEL 2";
  again.TraceAll("2").PaintAll("2");
  again << "+0 screenshot finished.png" << "+0 quit";
  const Outcome relaunch = game.Run(kHeadless, again.text());
  ASSERT_EQ(relaunch.exitCode, 0) << Describe(relaunch);
  ExpectLevelDrawn(*game.Shot("back.png"), "level 2 after the relaunch");
  // The app-open ad failed at once on the desktop: no 12 s (720 frames) on the loading bar.
  EXPECT_LT(relaunch.FrameOf("ready.png"), 300) << Describe(relaunch);
}

// A picture unlocked in the gallery (by the demo advert, closed as a player closes it) and
// opened from its card takes the presses on its artboard: the gallery left open below must not
// take them as presses on its list.
TEST(PlayedThrough, APictureOpenedFromTheGalleryIsPaintedByPressesOnTheArtboard) {
  Game game(testing_support::TestDir() / "data");
  game.env["DRAWGAME_DEMO_ADS"] = "1";
  Script s;
  s << "0 wait button Window_Main/BtnSetting" << "+10 tap Window_Main/BtnGallery" << "+0 wait button Window_FillColor/CloseBtn"
    << "+30 move 360 700" << "+1 wheel 0 -3" << "+40 tap Item_FillColor/BtnAdUnlock" << "+0 wait button DemoAd/Panel/Close"
    << "+10 tap DemoAd/Panel/Close" << "+0 wait button Item_FillColor/BtnStart" << "+20 tap Item_FillColor/BtnStart"
    << "+0 wait text Step 1 /" << "+30 down 360 640";
  for (int y = 620; y >= 100; y -= 20) s << "+1 move 360 " + std::to_string(y);
  s << "+30 screenshot after.png" << "+1 up 360 100" << "+10 quit";
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), {"--level", "6"});
  const Outcome o = game.Run(args, s.text());
  ASSERT_EQ(o.exitCode, 0) << Describe(o);
  std::ifstream in(game.DataFolder() / "Analytics" / "analytics.jsonl");
  std::stringstream events;
  events << in.rdbuf();
  EXPECT_NE(events.str().find(R"("name":"Color_down")"), std::string::npos) << "the press was not taken by the painter";
  EXPECT_NE(events.str().find(R"("name":"Color_up")"), std::string::npos) << "the release was not taken by the painter";
  // The pen went up the artboard and left the step's deep blue behind it (the hint is pale).
  const auto after = game.Shot("after.png");
  ASSERT_TRUE(after);
  const double painted = Share(*after, 300, 330, 420, 600, [](host::Color32 c) { return c.b > 120 && c.r < 110; });
  EXPECT_GT(painted, 0.3) << "nothing was painted on the artboard";
}

// The saved progress of the colour-fill picture at `index` of the gallery, read as the next start
// reads it.
game::FillColorOneLevelStoreData StoredPicture(const fs::path& dataFolder, int index) {
  host::PlayerPrefs::SetStorePath((dataFolder / "prefs.sqlite").string());
  fw::Preferences::ResetForTests();
  auto record = fw::Preferences::GetGlobalPreferences()->GetObject<game::FillColorOneLevelStoreData>(
      game::FillColorStoreData::LevelKey(index));
  host::PlayerPrefs::Close();
  fw::Preferences::ResetForTests();
  return record;
}

// The gallery's first picture (six steps) painted by a player: half of it, left by the back
// button; after a relaunch its card shows the half and it goes on at step 4, each step confirmed
// by Done, to the settlement; after another relaunch the card shows it finished.
TEST(PlayedThrough, AColourFillPictureIsFinishedStepByStepAcrossRelaunches) {
  Game game(testing_support::TestDir() / "data");
  // The free pictures open at the first change of level after a start: the level is skipped by
  // its advert, as a player does with the arrow.
  game.env["DRAWGAME_DEMO_ADS"] = "1";
  Script half;
  half << "0 wait button Window_Main/BtnSetting" << "+10 tap Window_Main/BtnNext" << "+0 wait button DemoAd/Panel/Close"
       << "+10 tap DemoAd/Panel/Close" << "+0 wait text LEVEL 7" << "+10 tap Window_Main/BtnGallery"
       << "+0 wait button Window_FillColor/CloseBtn" << "+30 tap Item_FillColor/BtnStart" << "+0 wait text Step 1 / 6";
  half.FillSteps("a", 1, 3);
  // An advert may come with a step's Done.
  half << "+0 wait text Step 4 / 6";
  half.CloseAdvert("halfad");
  half << "+30 screenshot half.png" << "+0 tap Window_FillColorGame/CloseBtn" << "+0 wait text 50 %" << "+0 quit";
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), {"--level", "6"});
  const Outcome first = game.Run(args, half.text());
  ASSERT_EQ(first.exitCode, 0) << Describe(first);
  EXPECT_EQ(StoredPicture(game.DataFolder(), 0).CurrentStep, 3);

  game.env.clear();
  Script rest;
  rest << "0 wait button Window_Main/BtnGallery" << "+10 tap Window_Main/BtnGallery" << "+0 wait text 50 %"
       << "+30 screenshot gallery-half.png" << "+0 tap Item_FillColor/BtnStart" << "+0 wait text Step 4 / 6"
       << "+30 screenshot resumed.png";
  rest.FillSteps("b", 4, 6);
  rest << "+0 wait button Window_FillColorSettlement/ani/FinishBtn" << "+30 screenshot settlement.png"
       << "+0 tap Window_FillColorSettlement/ani/FinishBtn" << "+0 wait button Window_FillColor/CloseBtn" << "+0 quit";
  const Outcome second = game.Run(kHeadless, rest.text());
  ASSERT_EQ(second.exitCode, 0) << Describe(second);

  Script shown;
  shown << "0 wait button Window_Main/BtnGallery" << "+10 tap Window_Main/BtnGallery" << "+0 wait button Window_FillColor/CloseBtn"
        << "+30 screenshot gallery-done.png" << "+0 layout gallery-done.txt" << "+0 quit";
  const Outcome third = game.Run(kHeadless, shown.text());
  ASSERT_EQ(third.exitCode, 0) << Describe(third);
  const auto record = StoredPicture(game.DataFolder(), 0);
  EXPECT_EQ(record.CurrentStep, 6);
  EXPECT_EQ(record.Step2Color.size(), 6u);

  // The first card: its progress bar half filled, then gone for the finished mark and the
  // picture as it was painted (the snapshot the finish saved).
  const auto halfShown = game.Shot("gallery-half.png"), doneShown = game.Shot("gallery-done.png");
  const auto snapshot = host::LoadImageFile((game.DataFolder() / "FillColorFinish" / "101.png").string());
  ASSERT_TRUE(halfShown && doneShown && snapshot);
  auto barFill = [](host::Color32 c) { return Near(c, 127, 188, 163, 20); };
  auto barTrack = [](host::Color32 c) { return Near(c, 234, 227, 212, 8); };
  auto mark = [](host::Color32 c) { return Near(c, 83, 49, 29, 20); };
  EXPECT_GT(Share(*halfShown, 64, 530, 150, 556, barFill), 0.8) << "the bar is not filled to the half";
  EXPECT_GT(Share(*halfShown, 225, 530, 308, 556, barTrack), 0.8) << "the bar is filled past the half";
  EXPECT_LT(Share(*halfShown, 282, 184, 332, 234, mark), 0.02) << "a half-painted picture is marked finished";
  EXPECT_GT(Share(*doneShown, 282, 184, 332, 234, mark), 0.3) << "the finished picture has no mark";
  EXPECT_LT(Share(*doneShown, 64, 528, 308, 558, [&](host::Color32 c) { return barFill(c) || barTrack(c); }), 0.01)
      << "the finished picture still shows a progress bar";
  int same = 0, all = 0;
  for (int y = 205; y < 470; y += 20) {
    for (int x = 55; x < 320; x += 20, ++all) {
      const host::Color32 shot = At(*snapshot, (x - 48) * snapshot->width() / 278, (y - 197) * snapshot->height() / 278);
      const host::Color32 card = At(*doneShown, x, y);
      same += Near(card, shot.r, shot.g, shot.b, 24) ? 1 : 0;
    }
  }
  EXPECT_GT(same, all * 9 / 10) << "the card does not show the saved picture: " << same << " of " << all << " points agree";
  // The settlement shows the finished picture in its frame: the sky above, the grass below.
  const auto settled = game.Shot("settlement.png");
  ASSERT_TRUE(settled);
  EXPECT_GT(Share(*settled, 140, 362, 580, 390, [](host::Color32 c) { return Near(c, 140, 203, 242, 16); }), 0.9)
      << "the settlement's frame does not show the picture's sky";
  EXPECT_GT(Share(*settled, 400, 780, 580, 810, [](host::Color32 c) { return Near(c, 88, 191, 124, 16); }), 0.9)
      << "the settlement's frame does not show the picture's grass";
  // Started again at step 4, the three steps painted before are there (the sky's blue).
  const auto resumed = game.Shot("resumed.png");
  ASSERT_TRUE(resumed);
  EXPECT_GT(Share(*resumed, 20, 420, 140, 520, [](host::Color32 c) { return Near(c, 140, 203, 242, 16); }), 0.8)
      << "the steps painted before the relaunch are not shown";
}

// Each window the artboard's buttons open, opened and closed again by its own buttons; the
// artboard's buttons can be pressed again after each.
TEST(PlayedThrough, EveryWindowFromTheArtboardOpensAndCloses) {
  struct Window {
    const char* opener;
    const char* shown;  // a text of the window
    const char* closer;
  };
  const Window later[] = {
      {"Window_Main/BtnSetting", "Settings", "Window_Setting/CloseBtn"},
      {"Window_Main/BtnBrush", "", "Window_BrushSkin/CloseBtn"},
      {"Window_Main/BtnHandbook", "Book", "Window_Book/CloseBtn"},
      {"Window_Main/BtnGallery", "Gallery", "Window_FillColor/CloseBtn"},
      {"Window_Main/BtnNext", "Ads not ready", "Window_NoHasNetwork/bg/CloseBtn"},
  };
  const Window early[] = {
      {"Window_Main/BtnHandbook", "Complete level 5 to unlock", "Window_Tips/bg/CloseBtn"},
      {"Window_Main/BtnGallery", "Complete level 3 to unlock", "Window_Tips/bg/CloseBtn"},
  };
  auto road = [](const Window* windows, std::size_t count) {
    Script s;
    s << "0 wait button Window_Main/BtnSetting";
    for (std::size_t i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      s << "+10 tap " + std::string(windows[i].opener) << "+0 wait button " + std::string(windows[i].closer);
      if (*windows[i].shown != '\0') s << "+0 wait text " + std::string(windows[i].shown);
      if (std::string(windows[i].opener) == "Window_Main/BtnBrush") {
        s << "+20 tap Window_BrushSkin/ani/ToogleGroup/ArtboardBtn";
      }
      s << "+30 screenshot window" + n + ".png" << "+0 tap " + std::string(windows[i].closer)
        << "+0 wait button Window_Main/BtnSetting";
      if (*windows[i].shown != '\0') s << "+0 wait gone " + std::string(windows[i].shown);
    }
    return s << "+0 quit";
  };
  // Past the levels that unlock the book and the gallery, and before them.
  Game unlocked(testing_support::TestDir() / "unlocked");
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), {"--level", "6"});
  const Outcome all = unlocked.Run(args, road(later, std::size(later)).text());
  EXPECT_EQ(all.exitCode, 0) << Describe(all);
  EXPECT_NE(all.output.find("the input script quits"), std::string::npos) << Describe(all);

  Game locked(testing_support::TestDir() / "locked");
  locked.dir = testing_support::TestDir() / "locked";
  args = kHeadless;
  args.insert(args.end(), {"--level", "2"});
  const Outcome tips = locked.Run(args, road(early, std::size(early)).text());
  EXPECT_EQ(tips.exitCode, 0) << Describe(tips);
}

// A fresh install draws its A/B group from the system's randomness, not a fixed seed.
TEST(PlayedThrough, TwentyFreshInstallsDrawBothGroups) {
  std::multiset<std::string> groups;
  std::string problems;
  for (int batch = 0; batch < 5; ++batch) {
    std::vector<std::unique_ptr<Game>> games;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "install" + std::to_string(batch * 4 + i);
      games.push_back(std::make_unique<Game>(testing_support::TestDir() / name));
      games.back()->dir = testing_support::TestDir() / name;
      games.back()->Start({"--headless", "--frames", "60"});
    }
    for (auto& g : games) {
      const Outcome o = g->Wait(300);
      std::ifstream in(g->DataFolder() / "Analytics" / "analytics.jsonl");
      std::stringstream text;
      text << in.rdbuf();
      const std::string mark = R"("ABTest":{"kind":"string","value":")";
      const auto at = text.str().find(mark);
      if (o.exitCode != 0 || at == std::string::npos) {
        problems += Describe(o) + "\n";
        continue;
      }
      groups.insert(text.str().substr(at + mark.size(), 1));
    }
  }
  EXPECT_EQ(problems, "");
  EXPECT_GT(groups.count("A"), 0u) << "groups drawn: " << groups.size();
  EXPECT_GT(groups.count("B"), 0u) << "groups drawn: " << groups.size();
}

// While the balloon's string (its low stroke) is traced, the camera enlarges the picture and
// looks low, so the balloon reaches above the top of the screen: the header band (the title and
// the picture's card) stays as it is on the still artboard, over the picture.
TEST(PlayedThrough, TheHeaderBandStaysOverThePictureWhileALowStrokeIsTraced) {
  Game game(testing_support::TestDir() / "data");
  const Outcome first = game.Run({"--headless", "--frames", "30"});
  ASSERT_EQ(first.exitCode, 0) << Describe(first);
  std::ifstream in(game.DataFolder() / "Analytics" / "analytics.jsonl");
  std::stringstream text;
  text << in.rdbuf();
  const std::string mark = R"("ABTest":{"kind":"string","value":")";
  const auto at = text.str().find(mark);
  ASSERT_NE(at, std::string::npos) << "no A/B group in the analytics";
  // The balloon comes first in group A's order and second in group B's.
  const std::string level = text.str().substr(at + mark.size(), 1) == "A" ? "1" : "2";
  Script s;
  s << "0 wait text LEVEL " + level << "+0 wait button Window_Main/BtnSetting" << "+30 screenshot still.png"
    << "+0 down 360 900" << "+0 wait text Lift your finger!" << "+1 up 360 900" << "+30 down 360 900"
    << "+20 screenshot low.png" << "+0 quit";
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), {"--level", level});
  const Outcome traced = game.Run(args, s.text());
  ASSERT_EQ(traced.exitCode, 0) << Describe(traced);
  const auto still = game.Shot("still.png"), low = game.Shot("low.png");
  ASSERT_TRUE(still && low);
  auto changed = [&](int top, int bottom) {
    long n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 720; ++x) {
        const host::Color32 a = At(*still, x, y), b = At(*low, x, y);
        n += std::abs(a.r - b.r) > 16 || std::abs(a.g - b.g) > 16 || std::abs(a.b - b.b) > 16 ? 1 : 0;
      }
    }
    return static_cast<double>(n) / (720.0 * (bottom - top));
  };
  EXPECT_GT(changed(192, 1280), 0.1) << "the camera did not frame the low stroke";
  EXPECT_LT(changed(0, 192), 0.005) << "the picture covers the header band";
}

// Headless, one seed, script and data folder give byte-identical screenshots, also through a
// press, a timer-driven screen and a window.
TEST(PlayedThrough, OneSeedScriptAndDataFolderGiveTheSameFrames) {
  Script s;
  s << "0 wait text Hold your finger down" << "+10 down 360 700" << "+45 screenshot held.png" << "+0 wait text Lift your finger!"
    << "+1 up 360 700" << "+40 screenshot lifted.png" << "+0 tap Window_Main/BtnSetting" << "+25 screenshot settings.png"
    << "+0 quit";
  std::vector<std::string> frames[2];
  for (int run = 0; run < 2; ++run) {
    const std::string name = "run" + std::to_string(run);
    Game g(testing_support::TestDir() / name / "data");
    g.dir = testing_support::TestDir() / name;
    const Outcome o = g.Run(kHeadless, s.text());
    ASSERT_EQ(o.exitCode, 0) << Describe(o);
    for (const char* shot : {"held.png", "lifted.png", "settings.png"}) {
      std::ifstream in(g.dir / shot, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      frames[run].push_back(bytes.str());
    }
  }
  for (std::size_t i = 0; i < frames[0].size(); ++i) {
    EXPECT_FALSE(frames[0][i].empty()) << "screenshot " << i;
    EXPECT_TRUE(frames[0][i] == frames[1][i]) << "screenshot " << i << " differs between the runs";
  }
}

// The 15th tap on the settings title brings the console up in the same session: F1 shows it with
// what the commands typed on standard input printed, a CRLF line and a last line without its
// newline included.
TEST(PlayedThrough, FifteenTapsOnTheSettingsTitleBringTheConsoleUpAtOnce) {
  Game game(testing_support::TestDir() / "data");
  game.stdinText = "JumpLevel 4\r\nDrawSpeed 5000";
  Script s;
  s << "0 wait button Window_Main/BtnSetting" << "+10 tap Window_Main/BtnSetting"
    << "+0 wait button Window_Setting/titleBg/BtnGM";
  for (int tap = 0; tap < 15; ++tap) s << "+4 tap Window_Setting/titleBg/BtnGM";
  s << "+10 key F1 down" << "+2 key F1 up" << "+0 wait text DrawSpeed: 5000 is out of range"
    << "+0 wait text JumpLevel: on to level 4" << "+0 screenshot console.png" << "+0 quit";
  std::vector<std::string> args = kHeadless;
  args.insert(args.end(), {"--level", "2"});
  const Outcome o = game.Run(args, s.text());
  EXPECT_EQ(o.exitCode, 0) << Describe(o);
  EXPECT_NE(o.output.find("console: JumpLevel: on to level 4"), std::string::npos) << Describe(o);
  EXPECT_EQ(o.output.find("unknown command"), std::string::npos) << Describe(o);
}

}  // namespace
}  // namespace e2e
