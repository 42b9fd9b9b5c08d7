#pragma once

// Pointer, touch and key input as the host offers it per frame. Back ends (or a test's script)
// feed events at any time between frames; the frame loop latches them at the start of a frame,
// so "down this frame" holds for exactly one frame. Process-wide, main thread.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace host {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// The keys the system uses; development shortcuts mostly.
enum class KeyCode {
  None,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  LeftControl,
  Count
};

// "Space", "A", ...; KeyCode::None for unknown names.
KeyCode KeyCodeFromName(std::string_view name);

class Input {
 public:
  // ---- reading (this frame)
  // Buttons: 0 primary, 1 secondary, 2 middle.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels, origin at the bottom left, as the host reports it.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static int touchCount();
  // Raises std::out_of_range naming the index when there is no such touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported();
  static void SetTouchSupported(bool v);
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();
  // UTF-8 text typed this frame (for input fields).
  static const std::string& inputString();

  // ---- feeding (back ends, scripted tests); applied at the next frame start
  static void FeedPointerMove(Vector2 screenPos);
  static void FeedPointerButton(int button, bool down, Vector2 screenPos);
  static void FeedScroll(Vector2 delta);
  static void FeedTouch(int fingerId, TouchPhase phase, Vector2 screenPos);
  static void FeedKey(KeyCode key, bool down);
  static void FeedText(std::string_view utf8);

  // Called by the frame loop at the start of each frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace host
