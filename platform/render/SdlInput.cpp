/*
 * Sorts an incoming SDL event by type, converts its coordinates or codes into the host's
 * conventions, and makes at most one Input::Feed call for it. MapKey and MapButton do the code
 * translation, and a result of KeyCode::None or -1 means the event is dropped. Nothing is
 * remembered between calls, so the current window size has to be passed in with the event.
 */
#include "platform/render/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "platform/core/Input.h"

namespace host {

namespace {

// Letters, digits and F1 to F12 are consecutive in SDL, so an offset carries them over: SDLK_c is
// 2 past SDLK_a and becomes KeyCode::A + 2. This needs the same consecutive runs in KeyCode. Other
// keys need a case of their own or come back as None.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, so the values cannot simply be shifted down
// by one. Extra side buttons give -1.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// Window y runs down, the host's screen y up.
void FeedInput(const SDL_Event& e, int screenWidth, int screenHeight) {
  // Pixel rows count from 0, hence the -1: in a 600-high window row 0 becomes 599 and row 599
  // becomes 0.
  auto screen = [&](int x, int y) { return Vector2(static_cast<float>(x), static_cast<float>(screenHeight - 1 - y)); };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      Input::FeedPointerMove(screen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = MapButton(e.button.button);
      if (b >= 0) Input::FeedPointerButton(b, e.type == SDL_MOUSEBUTTONDOWN, screen(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL:
      Input::FeedScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // Finger positions arrive as fractions of the window, not pixels: (0.5, 0.25) in an 800x600
      // window becomes (400, 450).
      Vector2 p(e.tfinger.x * screenWidth, (1.0f - e.tfinger.y) * screenHeight);
      Input::FeedTouch(static_cast<int>(e.tfinger.fingerId), phase, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key keeps sending SDL_KEYDOWN; dropping the repeats leaves one press per hold.
      // Repeated typing still arrives through SDL_TEXTINPUT.
      if (e.key.repeat) break;
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT: {
      // Already UTF-8; a long composition arrives as several events, appended in order. Bounded
      // by the buffer in case a hand-made event lacks its terminator.
      const char* t = e.text.text;
      Input::FeedText(std::string_view(t, std::find(t, t + sizeof(e.text.text), '\0') - t));
      break;
    }
    default:
      break;
  }
}

}  // namespace host
