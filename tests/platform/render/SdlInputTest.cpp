// Exercises the window back end's event mapping with synthetic SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/Input.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SdlInput.h"
#include "RenderFixture.h"

namespace host {
namespace {

using SdlInput = testing::HostTest;

// Mouse rows are whole pixels, so row 0 of 100 becomes 100 - 1 - 0 = 99. Finger positions are
// fractions of the window: x is 0.5 * 200 = 100 and y is (1 - 0.25) * 100 = 75, with no pixel
// subtracted.
TEST_F(SdlInput, MouseTouchAndKeysReachTheHostInputWithYUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 0;  // top row of a 100-high window
  FeedInput(e, 200, 100);
  // SDL_Event is a union, so bytes left from the mouse event would otherwise be read as key
  // fields.
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_f;
  FeedInput(e, 200, 100);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  FeedInput(e, 200, 100);
  // Fed events become visible to the queries at the start of a frame, so this call has to come
  // between feeding and checking.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 10);
  EXPECT_EQ(Input::mousePosition().y, 99);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 75);

  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  FeedInput(e, 200, 100);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F)) << "down holds for one frame";
}

SDL_Event TextEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the buffer. The event was zeroed, so the last byte stays a
  // terminator, and longer text is cut.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return e;
}

TEST_F(SdlInput, TypedTextIsCollectedPerFrame) {
  struct Case {
    std::vector<const char*> events;
    std::string want;
  };
  const Case cases[] = {
      {{"a"}, "a"},
      {{"h", "i", "!"}, "hi!"},
      {{"你好", "，世界"}, "你好，世界"},  // UTF-8 passes through untouched
      {{""}, ""},
  };
  for (const auto& c : cases) {
    // Several events before one BeginFrame are joined in order: "h", "i", "!" reads as "hi!".
    for (const char* t : c.events) FeedInput(TextEvent(t), 200, 100);
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), c.want) << "first event \"" << c.events[0] << "\"";
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "") << "typed text holds for one frame";
  }
  // A hand-made event that fills the whole buffer without a terminator is cut at the buffer.
  SDL_Event full{};
  full.type = SDL_TEXTINPUT;
  // Leaves no zero byte in the buffer, so the reader must stop at the buffer's size instead of
  // searching on for a terminator.
  std::memset(full.text.text, 'x', sizeof(full.text.text));
  FeedInput(full, 200, 100);
  Input::BeginFrame();
  EXPECT_EQ(Input::inputString(), std::string(sizeof(full.text.text), 'x'));
}

TEST_F(SdlInput, WindowBackEndTurnsTextInputOnAndPumpsTypedText) {
  std::unique_ptr<RenderBackend> window;
  try {
    WindowOptions o;
    o.width = 32;
    o.height = 32;
    o.vsync = false;
    window = CreateWindowBackend(o);  // a software surface under the dummy video driver
  } catch (const RenderError& e) {
    // Machines that cannot open a window skip the test instead of failing it.
    GTEST_SKIP() << "no window back end here: " << e.what();
  }
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event e = TextEvent("é");
  // SDL_PushEvent returns 1 when the event was queued. Unlike the tests above, this one goes
  // through SDL's own queue, so PumpEvents has to fetch the text before BeginFrame can publish it.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  EXPECT_TRUE(window->PumpEvents());
  Input::BeginFrame();
  EXPECT_EQ(Input::inputString(), "é");
}

}  // namespace
}  // namespace host
