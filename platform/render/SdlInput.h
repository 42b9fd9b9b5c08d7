#pragma once

// Turns SDL window events into the host's pointer, touch, key and typed-text input (window back
// end only).

union SDL_Event;

namespace host {

void FeedInput(const SDL_Event& event, int screenWidth, int screenHeight);

}  // namespace host
