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
      {"x down 1 2", "s.txt:1: a line starts with the frame number (a whole number, 0 or more), got \"x\""},
      {"-3 down 1 2", "s.txt:1: a line starts with the frame number (a whole number, 0 or more), got \"-3\""},
      {"# start\n\n7", "s.txt:3: frame 7 has no action"},
      {"1 down 5", "s.txt:1: \"down\" takes X Y"},
      {"1 move a 5", "s.txt:1: \"move\" needs two numbers, got \"a 5\""},
      {"1 up 720 5", "s.txt:1: point 720 5 is off the 720 x 1280 screen"},
      {"1 key Q sideways", "s.txt:1: a key goes \"down\" or \"up\", got \"sideways\""},
      {"1 key Meta down", "s.txt:1: unknown key \"Meta\""},
      {"1 screenshot shot.jpg", "s.txt:1: a screenshot is a PNG: the name must end in \".png\", got \"shot.jpg\""},
      {"1 tap 3 4", "s.txt:1: unknown action \"tap\" (down, move, up, key, wheel, screenshot or layout)"},
      // A CRLF file reports the fault, not a stray carriage return.
      {"1 move 3 4\r\n2 jump\r\n", "s.txt:2: unknown action \"jump\" (down, move, up, key, wheel, screenshot or layout)"},
  };
  for (const Case& c : cases) {
    try {
      (void)InputScript::Parse(c.text, "s.txt", 720, 1280);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << "input: " << c.text;
    }
  }
  EXPECT_THROW((void)InputScript::Load("no/such/script.txt", 720, 1280), InputScriptError);
}

// Steps reach the host's input in frame order after that many frames, with window y turned into
// the host's upward y; captures come back to the caller.
TEST_F(InputScriptTest, FeedsEachStepAfterItsFrameInScreenCoordinates) {
  InputScript script = InputScript::Parse(
      "3 up 100 200\r\n"
      "1 down 100 200   # press\n"
      "2 move 110.5 250\n"
      "2 screenshot a.png\n"
      "4 key F1 down\n"
      "5 wheel 0 -2\n",
      "s.txt", 720, 1280);
  ASSERT_EQ(script.steps().size(), 6u);
  EXPECT_EQ(script.lastFrame(), 5);
  std::vector<std::string> captures;
  for (int frame = 0; frame <= 5; ++frame) {
    for (const InputStep& s : script.FeedDue(frame, 1280)) captures.push_back(s.file + "@" + std::to_string(frame));
    Application::RunFrame(1.0f / 60.0f);
    switch (frame) {
      case 1:
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(100, 1079));
        break;
      case 2:
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(110.5f, 1029));
        break;
      case 3: EXPECT_TRUE(Input::GetMouseButtonUp(0)); break;
      case 4: EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1)); break;
      case 5: EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2)); break;
      default: EXPECT_FALSE(Input::GetMouseButton(0)); break;
    }
  }
  EXPECT_EQ(captures, std::vector<std::string>{"a.png@2"});
}

}  // namespace
}  // namespace host
