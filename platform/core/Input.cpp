// Pointer, touch and key input latched per frame.

#include "platform/core/Input.h"

#include <array>
#include <stdexcept>
#include <string>
#include <variant>

namespace host {

namespace {

struct PointerButtonEvent {
  int button;
  bool down;
  Vector2 pos;
};
struct PointerMoveEvent {
  Vector2 pos;
};
struct ScrollEvent {
  Vector2 delta;
};
struct TouchEvent {
  int fingerId;
  TouchPhase phase;
  Vector2 pos;
};
struct KeyEvent {
  KeyCode key;
  bool down;
};
struct TextEvent {
  std::string text;
};
using Event =
    std::variant<PointerButtonEvent, PointerMoveEvent, ScrollEvent, TouchEvent, KeyEvent, TextEvent>;

constexpr int kButtons = 3;
constexpr auto kKeys = static_cast<std::size_t>(KeyCode::Count);

// Two kinds of value live here. held and keyHeld last until a release event, while down, up,
// keyDown, keyUp, scroll and text describe one frame and are wiped by the next BeginFrame. The
// Feed functions append to queued and leave the rest alone, so readers see a steady picture
// between two BeginFrame calls.
struct State {
  std::vector<Event> queued;
  std::array<bool, kButtons> held{}, down{}, up{};
  Vector3 mouse;
  Vector2 scroll;
  std::vector<Touch> touches;
  std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
  bool touchSupported = true;
  std::string text;
};

// Built on first use, so input may be fed or read before this file's other statics would have been
// set up.
State& St() {
  static State s;
  return s;
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }

// A negative enum value turns into a huge index here, so the callers' single test against kKeys
// covers both ends of the range.
std::size_t KeyIndex(KeyCode k) { return static_cast<std::size_t>(k); }

}  // namespace

// Exact, case-sensitive match; the table index is the enum value, so "Space" at index 1 gives
// KeyCode::Space. The static_assert catches a missing name but not two swapped ones, so a new key
// must go at the same place in both lists.
KeyCode KeyCodeFromName(std::string_view name) {
  static const char* const kNames[] = {
      "None",    "Space",     "Return",    "Escape",     "Backspace", "Tab",    "LeftArrow", "RightArrow",
      "UpArrow", "DownArrow", "A",         "B",          "C",         "D",      "E",         "F",
      "G",       "H",         "I",         "J",          "K",         "L",      "M",         "N",
      "O",       "P",         "Q",         "R",          "S",         "T",      "U",         "V",
      "W",       "X",         "Y",         "Z",          "Alpha0",    "Alpha1", "Alpha2",    "Alpha3",
      "Alpha4",  "Alpha5",    "Alpha6",    "Alpha7",     "Alpha8",    "Alpha9", "F1",        "F2",
      "F3",      "F4",        "F5",        "F6",         "F7",        "F8",     "F9",        "F10",
      "F11",     "F12",       "LeftShift", "LeftControl"};
  static_assert(std::size(kNames) == kKeys);
  for (std::size_t i = 0; i < kKeys; ++i) {
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  }
  return KeyCode::None;
}

bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && St().down[button]; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && St().held[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && St().up[button]; }
Vector3 Input::mousePosition() { return St().mouse; }
Vector2 Input::mouseScrollDelta() { return St().scroll; }
int Input::touchCount() { return static_cast<int>(St().touches.size()); }

Touch Input::GetTouch(int index) {
  auto& t = St().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    throw std::out_of_range("Touch index " + std::to_string(index) + " is out of range (" +
                            std::to_string(t.size()) + " touches)");
  }
  return t[static_cast<std::size_t>(index)];
}

// This is the live list: BeginFrame erases from it and appends to it, so references and iterators
// into it must not be kept across frames.
const std::vector<Touch>& Input::touches() { return St().touches; }
bool Input::touchSupported() { return St().touchSupported; }
void Input::SetTouchSupported(bool v) { St().touchSupported = v; }
bool Input::GetKeyDown(KeyCode key) { return KeyIndex(key) < kKeys && St().keyDown[KeyIndex(key)]; }
bool Input::GetKey(KeyCode key) { return KeyIndex(key) < kKeys && St().keyHeld[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return KeyIndex(key) < kKeys && St().keyUp[KeyIndex(key)]; }

// Counts fresh presses of keys and pointer buttons. A key still held from an earlier frame does
// not count, and neither does a touch.
bool Input::anyKeyDown() {
  for (bool d : St().keyDown) {
    if (d) return true;
  }
  for (bool d : St().down) {
    if (d) return true;
  }
  return false;
}

void Input::FeedPointerMove(Vector2 pos) { St().queued.emplace_back(PointerMoveEvent{pos}); }
void Input::FeedPointerButton(int button, bool down, Vector2 pos) {
  // Rejected here because BeginFrame indexes its arrays with the queued button unchecked.
  if (!ValidButton(button)) throw std::invalid_argument("Unknown pointer button " + std::to_string(button));
  St().queued.emplace_back(PointerButtonEvent{button, down, pos});
}
void Input::FeedScroll(Vector2 delta) { St().queued.emplace_back(ScrollEvent{delta}); }
void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 pos) {
  St().queued.emplace_back(TouchEvent{fingerId, phase, pos});
}
void Input::FeedKey(KeyCode key, bool down) {
  // None is refused as well, since it is what KeyCodeFromName returns for an unknown name.
  if (KeyIndex(key) >= kKeys || key == KeyCode::None) throw std::invalid_argument("Unknown key code");
  St().queued.emplace_back(KeyEvent{key, down});
}

const std::string& Input::inputString() { return St().text; }

void Input::FeedText(std::string_view utf8) {
  if (!utf8.empty()) St().queued.emplace_back(TextEvent{std::string(utf8)});
}

// The one-frame values are cleared first, then the queued events are applied in the order they
// were fed.
void Input::BeginFrame() {
  State& s = St();
  s.text.clear();
  s.down.fill(false);
  s.up.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.scroll = {};
  // Touches that ended last frame go; the rest stand still unless an event moves them.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // A moved-from vector has no guaranteed content, so the clear below makes sure no event is
  // applied twice.
  auto events = std::move(s.queued);
  s.queued.clear();
  for (const auto& e : events) {
    if (const auto* b = std::get_if<PointerButtonEvent>(&e)) {
      s.mouse = {b->pos.x, b->pos.y, 0.0f};
      if (b->down) {
        // The edge is set only when the held state changes, so a repeated press gives no second
        // one. Press and release in one batch leave down and up both true and held false, so a
        // quick click is still seen.
        if (!s.held[b->button]) s.down[b->button] = true;
        s.held[b->button] = true;
      } else {
        if (s.held[b->button]) s.up[b->button] = true;
        s.held[b->button] = false;
      }
    } else if (const auto* m = std::get_if<PointerMoveEvent>(&e)) {
      s.mouse = {m->pos.x, m->pos.y, 0.0f};
    } else if (const auto* sc = std::get_if<ScrollEvent>(&e)) {
      // Scroll adds up over the batch: two events of (0, 1) read as (0, 2).
      s.scroll += sc->delta;
    } else if (const auto* t = std::get_if<TouchEvent>(&e)) {
      Touch* found = nullptr;
      for (auto& x : s.touches) {
        if (x.fingerId == t->fingerId) found = &x;
      }
      // A finger not yet listed gets an entry whatever its phase. If its first event is Ended, it
      // shows as Ended for this frame and is dropped at the next.
      if (t->phase == TouchPhase::Began || found == nullptr) {
        if (found == nullptr) {
          s.touches.push_back(Touch{t->fingerId, t->pos, {}, TouchPhase::Began, 1});
          found = &s.touches.back();
        }
        found->phase = t->phase == TouchPhase::Began ? TouchPhase::Began : t->phase;
        found->position = t->pos;
        continue;
      }
      // Moves add up to the whole frame's travel: from x 10 to 13 to 18 gives a delta of 8.
      found->deltaPosition += t->pos - found->position;
      found->position = t->pos;
      // A touch that began this frame still reads Began until it ends.
      if (found->phase != TouchPhase::Began || t->phase == TouchPhase::Ended ||
          t->phase == TouchPhase::Canceled) {
        found->phase = t->phase;
      }
    } else if (const auto* tx = std::get_if<TextEvent>(&e)) {
      s.text += tx->text;
    } else if (const auto* k = std::get_if<KeyEvent>(&e)) {
      std::size_t i = KeyIndex(k->key);
      if (k->down) {
        // Same rule as for the buttons: key repeat from the host raises no new keyDown.
        if (!s.keyHeld[i]) s.keyDown[i] = true;
        s.keyHeld[i] = true;
      } else {
        if (s.keyHeld[i]) s.keyUp[i] = true;
        s.keyHeld[i] = false;
      }
    }
  }
}

// Also drops events still queued and sets touchSupported back to true.
void Input::Reset() { St() = State{}; }

}  // namespace host
