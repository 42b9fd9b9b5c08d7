// Exercises the window back end's event mapping with synthetic SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/render/SdlInput.h"
#include "RenderFixture.h"

namespace host {
namespace {

using SdlInput = testing::HostTest;

TEST_F(SdlInput, MouseTouchAndKeysReachTheHostInputWithYUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 0;  // top row of a 100-high window
  FeedInput(e, 200, 100);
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

}  // namespace
}  // namespace host
