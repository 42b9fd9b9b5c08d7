#pragma once

// A script of timed input for a run of the program: pointer, key and wheel events and frame
// captures, each at a frame number, in window pixels of the canvas (origin top left, y down).
// Read whole before the first frame so a bad line stops the run before anything happens.
//
//   # comment
//   <frame> down X Y        pointer (primary button) pressed at X Y
//   <frame> move X Y
//   <frame> up X Y
//   <frame> key NAME down   (or up; NAME as KeyCodeFromName knows it, e.g. F1, Return, A)
//   <frame> wheel DX DY
//   <frame> screenshot FILE.png   the frame as drawn after <frame> frames
//   <frame> layout FILE     the on-screen buttons and texts after <frame> frames
//
// An event at frame N is given to the host after N frames have run, so frame N+1 sees it.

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
  enum class Kind { Down, Move, Up, Key, Wheel, Screenshot, Layout };
  int frame = 0;
  Kind kind = Kind::Move;
  Vector2 at;  // window pixels; the wheel's delta for Wheel
  KeyCode key = KeyCode::None;
  bool down = false;
  std::string file;
  int line = 0;
};

class InputScript {
 public:
  // `name` is used in messages only; points must lie on a screen of `width` x `height`. Steps
  // come out in frame order (stable for equal frames).
  static InputScript Parse(std::string_view text, const std::string& name, int width, int height);
  // Raises InputScriptError naming the file when it cannot be read.
  static InputScript Load(const std::string& path, int width, int height);

  const std::vector<InputStep>& steps() const { return steps_; }
  int lastFrame() const { return steps_.empty() ? 0 : steps_.back().frame; }

  // Feeds the input steps due after `framesRun` frames into the host's input, mapping window
  // pixels to the host's screen (y up) for a screen `screenHeight` pixels high. Returns the
  // capture steps due now, for the caller to carry out.
  std::vector<InputStep> FeedDue(int framesRun, int screenHeight);

 private:
  std::vector<InputStep> steps_;
  std::size_t next_ = 0;
};

}  // namespace host
