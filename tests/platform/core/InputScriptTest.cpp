/*
 * Checks a text script of timed input, first its parsing and error messages, then its playback
 * into the host's input frame by frame. Parse turns text into steps, Advance releases the steps
 * due for a frame, and Application::RunFrame then makes them readable through Input, so the loops
 * keep that order. Questions about the screen go through ScreenProbe, played here by FakeScreen,
 * whose fields the tests set between frames. Faults in the text surface from Parse and faults in
 * the run from Advance, both as InputScriptError.
 */
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/InputScript.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

using testing_host::HostTest;

class InputScriptTest : public HostTest {};

TEST_F(InputScriptTest, BadLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"x down 1 2", "s.txt:1: a line starts with a frame number N or +N (whole, 0 or more), got \"x\""},
      {"+-3 down 1 2", "s.txt:1: a line starts with a frame number N or +N (whole, 0 or more), got \"+-3\""},
      {"5 down 1 2\n+9 up 1 2\n4 up 1 2",
       "s.txt:3: frame 4 comes before frame 5 of line 1 (steps run in the order they are written)"},
      {"1 wait colour red", "s.txt:1: \"wait\" takes text WORDS, button NAME or gone WORDS"},
      {"# start\n\n7", "s.txt:3: frame 7 has no action"},
      {"1 down 5", "s.txt:1: \"down\" takes X Y"},
      {"1 move a 5", "s.txt:1: \"move\" needs two numbers, got \"a 5\""},
      {"1 up 720 5", "s.txt:1: point 720 5 is off the 720 x 1280 screen"},
      {"1 key Q sideways", "s.txt:1: a key goes \"down\" or \"up\", got \"sideways\""},
      {"1 key Meta down", "s.txt:1: unknown key \"Meta\""},
      {"1 screenshot shot.jpg", "s.txt:1: a screenshot is a PNG: the name must end in \".png\", got \"shot.jpg\""},
      {"1 tap 3 4", "s.txt:1: \"tap\" takes a button name"},
      {"1 if colour Done goto end\nlabel end", "s.txt:1: \"if\" takes button NAME, text WORDS or gone WORDS, then goto LABEL"},
      {"1 if button Ok Cancel goto end\nlabel end", "s.txt:1: \"if\" takes button NAME, text WORDS or gone WORDS, then goto LABEL"},
      {"label end\n1 if button Ok goto end", "s.txt:2: no label \"end\" below this line"},
      {"label end\nlabel end", "s.txt:2: label \"end\" is already on line 1"},
      {"1 click 3 4", "s.txt:1: unknown action \"click\" (down, move, up, tap, key, wheel, screenshot, layout, wait, if or quit)"},
      // A CRLF file reports the fault, not a stray carriage return.
      {"1 move 3 4\r\n2 jump\r\n", "s.txt:2: unknown action \"jump\" (down, move, up, tap, key, wheel, screenshot, layout, wait, if or quit)"},
  };
  for (const Case& c : cases) {
    try {
      (void)InputScript::Parse(c.text, "s.txt", 720, 1280);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << "input: " << c.text;
    }
  }
  // A script file that does not exist raises the same exception type as a bad line, so one handler
  // covers both.
  EXPECT_THROW((void)InputScript::Load("no/such/script.txt", 720, 1280), InputScriptError);
}

// A screen a test controls: one button and the texts it sets.
struct FakeScreen : ScreenProbe {
  bool buttonShown = false;
  std::string text;
  std::vector<std::string> captures;
  int frame = 0;
  // Leaves centre untouched when it answers false. The centre is in window coordinates with y
  // downwards: 1000 here reads back as mouse y 1280 - 1 - 1000 = 279 after a tap.
  bool FindButton(const std::string& name, Vector2& centre) override {
    if (!buttonShown || name != "BtnOk") return false;
    centre = {300, 1000};
    return true;
  }
  // A substring match, so a wait for "Well done" ends on "Well done, friend".
  bool ShowsText(const std::string& words) override { return text.find(words) != std::string::npos; }
  // Stamps the frame number the test set before Advance, which shows when the capture was made.
  void Capture(const InputStep& step) override { captures.push_back(step.file + "@" + std::to_string(frame)); }
};

// Steps reach the host's input after their frame, in order, with window y turned into the host's
// upward y; +N counts from the step before, waits hold everything after them, a tap presses the
// button's centre for two frames.
TEST_F(InputScriptTest, RunsStepsInOrderAfterTheirFramesAndWaits) {
  // The wait reached at frame 3 ends at 5, so +1 puts F1 at 6. The second wait ends at 7, since
  // one of its two names being shown is enough, and +0 taps in that same frame. The tap is down at
  // 7 and up at 9, yet +3 counts from its start and puts the wheel at 10.
  InputScript script = InputScript::Parse(
      "1 down 100 200   # press\r\n"
      "+1 move 110.5 250\n"
      "+0 screenshot a.png\n"
      "3 up 100 200\n"
      "3 wait text Well done\n"
      "+1 key F1 down\n"
      "+0 wait button BtnCancel BtnOk\n"
      "+0 tap BtnOk\n"
      "+3 wheel 0 -2\n",
      "s.txt", 720, 1280);
  FakeScreen screen;
  std::vector<std::string> seen;
  for (int frame = 0; frame <= 12; ++frame) {
    screen.frame = frame;
    if (frame == 5) screen.text = "Well done, friend";
    if (frame == 7) screen.buttonShown = true;
    script.Advance(frame, 1280, screen);
    Application::RunFrame(1.0f / 60.0f);
    std::string got;
    if (Input::GetMouseButtonDown(0)) got += "down ";
    if (Input::GetMouseButtonUp(0)) got += "up ";
    if (Input::GetKeyDown(KeyCode::F1)) got += "F1 ";
    if (Input::mouseScrollDelta() == Vector2(0, -2)) got += "wheel ";
    const Vector2 at(Input::mousePosition());
    // Positions are written in tenths so that the half pixel of 110.5 survives the cast to int, as
    // 1105. Window y 200 becomes 1280 - 1 - 200 = 1079, written 10790.
    seen.push_back(std::to_string(frame) + ": " + got + std::to_string(static_cast<int>(at.x * 10)) + "," +
                   std::to_string(static_cast<int>(at.y * 10)));
  }
  const std::vector<std::string> want = {
      "0: 0,0",          "1: down 1000,10790", "2: 1105,10290",    "3: up 1000,10790",
      "4: 1000,10790",   "5: 1000,10790",      "6: F1 1000,10790", "7: down 3000,2790",
      "8: 3000,2790",    "9: up 3000,2790",    "10: wheel 3000,2790", "11: 3000,2790",
      "12: 3000,2790"};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(screen.captures, std::vector<std::string>{"a.png@2"});
  EXPECT_TRUE(script.finished());
}

TEST_F(InputScriptTest, AnIfGoesOnAfterItsLabelOnlyWhileItsButtonOrTextIsShown) {
  const char* text =
      "0 move 1 1\n"
      "+1 if button BtnOk goto done\n"
      "+0 if text Well done goto done\n"
      "+1 move 2 2\n"
      "+1 move 3 3\n"
      "label done\n"
      "+1 move 9 9\n";
  // Pass 0 shows nothing, 1 the button, 2 the text. A taken jump happens at frame 1 and the +1
  // after the label counts from there, so x is 9 from frame 2 on. Without a jump the same step
  // falls at 4, after the moves at 2 and 3.
  for (int shown : {0, 1, 2}) {
    Application::Reset();
    InputScript script = InputScript::Parse(text, "s.txt", 720, 1280);
    FakeScreen screen;
    screen.buttonShown = shown == 1;
    if (shown == 2) screen.text = "Well done";
    std::vector<int> xs;
    for (int frame = 0; frame < 6; ++frame) {
      script.Advance(frame, 1280, screen);
      Application::RunFrame(1.0f / 60.0f);
      xs.push_back(static_cast<int>(Input::mousePosition().x));
    }
    EXPECT_EQ(xs, shown != 0 ? std::vector<int>({1, 1, 9, 9, 9, 9}) : std::vector<int>({1, 1, 2, 3, 9, 9})) << "shown " << shown;
  }
}

TEST_F(InputScriptTest, AWaitThatRunsOutAndATapWithoutItsButtonFailTheRun) {
  FakeScreen screen;
  InputScript wait = InputScript::Parse("2 wait gone Loading", "w.txt", 720, 1280);
  screen.text = "Loading";
  wait.Advance(2, 1280, screen);
  try {
    // The limit is measured in frame numbers and not in calls, so going straight from 2 to 3602
    // runs it out.
    wait.Advance(2 + InputScript::kWaitLimit, 1280, screen);
    ADD_FAILURE() << "the wait never ran out";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "w.txt:1: waited 3600 frames for the end of the text \"Loading\" (until frame 3602)");
  }
  // A tap does not wait for its button: buttonShown is still false, so it fails in the very frame
  // it is due.
  InputScript tap = InputScript::Parse("0 tap BtnOk", "t.txt", 720, 1280);
  try {
    tap.Advance(0, 1280, screen);
    ADD_FAILURE() << "tapped a button that is not there";
  } catch (const InputScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "t.txt:1: no button \"BtnOk\" to tap after 0 frames");
  }
}

}  // namespace
}  // namespace host
