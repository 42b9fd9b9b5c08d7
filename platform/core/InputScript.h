#pragma once

// A script of timed input for a run of the program: pointer, key and wheel events, presses of
// on-screen buttons, waits for what the screen shows, and frame captures. Points are window
// pixels of the canvas (origin top left, y down). Read whole before the first frame, so a bad
// line stops the run before anything happens. Steps run in file order:
//
//   # comment
//   <when> down X Y         pointer (primary button) pressed at X Y
//   <when> move X Y
//   <when> up X Y
//   <when> tap NAME         press and release (two frames later) the centre of the button
//                           whose node is called NAME, where the UI's layout puts it
//   <when> key NAME down    (or up; NAME as KeyCodeFromName knows it, e.g. F1, Return, A)
//   <when> wheel DX DY
//   <when> screenshot FILE.png   the frame as drawn at that moment
//   <when> layout FILE      the on-screen buttons and texts at that moment
//   <when> wait text WORDS  holds the script until a text containing WORDS is shown
//   <when> wait button NAME [NAME...]  holds it until the button NAME (or one of them) can be
//                           pressed
//   <when> wait gone WORDS  holds it until no text containing WORDS is shown
//   <when> quit             ends the run as closing the window does
//   <when> if button NAME goto LABEL   goes on after `label LABEL` (further down) when the
//                           button NAME can be pressed, so a sweep can stop once it did its work
//   <when> if text WORDS goto LABEL    ... when a text containing WORDS is shown
//   <when> if gone WORDS goto LABEL    ... when none is
//   label LABEL             (no frame) a place to go on from
//
// <when> is a frame number N (after N frames have run, so frame N+1 sees the event; one
// already past runs at once) or +N: N frames after the previous step ran. A wait that is not
// met within `kWaitLimit` frames fails the run, naming its line.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace host {

// what(): "FILE:LINE: what was wrong".
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputStep {
  enum class Kind { Down, Move, Up, Tap, Key, Wheel, Screenshot, Layout, WaitText, WaitButton, WaitGone, Quit, IfButton, IfText, IfGone, Label };
  int frame = 0;
  bool relative = false;
  Kind kind = Kind::Move;
  Vector2 at;  // window pixels; the wheel's delta for Wheel
  KeyCode key = KeyCode::None;
  bool down = false;
  std::string file;  // capture file, button name, awaited words or label name
  std::size_t target = 0;  // If...: the index of its label
  int line = 0;
};

// What the screen shows, asked by the script's taps and waits.
class ScreenProbe {
 public:
  virtual ~ScreenProbe() = default;
  // The window pixel at the centre of the pressable button called `name`, if one is shown.
  virtual bool FindButton(const std::string& name, Vector2& centre) = 0;
  virtual bool ShowsText(const std::string& words) = 0;
  // Carries out a screenshot, layout or quit step.
  virtual void Capture(const InputStep& step) = 0;
};

class InputScript {
 public:
  static constexpr int kWaitLimit = 3600;

  // `name` is used in messages only; points must lie on a screen of `width` x `height`.
  static InputScript Parse(std::string_view text, const std::string& name, int width, int height);
  // Raises InputScriptError naming the file when it cannot be read.
  static InputScript Load(const std::string& path, int width, int height);

  const std::vector<InputStep>& steps() const { return steps_; }
  bool finished() const { return next_ >= steps_.size() && pendingUps_.empty(); }

  // Runs the steps due after `framesRun` frames, feeding input into the host (window pixels
  // mapped to its screen, y up, `screenHeight` high). Raises InputScriptError for a wait that
  // ran out or a tap on a button that is not there.
  void Advance(int framesRun, int screenHeight, ScreenProbe& probe);

 private:
  std::string name_;
  std::vector<InputStep> steps_;
  std::size_t next_ = 0;
  int anchor_ = 0;  // the frame the previous step ran at
  std::vector<std::pair<int, Vector2>> pendingUps_;
  std::vector<std::pair<std::size_t, std::string>> gotos_;  // while parsing
};

}  // namespace host
