/*
 * Turns a text of timed input steps into a checked list and plays that list into Input as frames
 * go by. Load reads a file and hands its text to Parse, which raises an error naming the line at
 * the first mistake and links jumps to their labels at the end. Advance then runs the steps that
 * are due and stops at the first one that is not, or at a wait that is not met. It keeps its place
 * in next_ and the frame of the last step in anchor_, so it must be called with a frame count that
 * does not go back. What it feeds becomes readable once Input::BeginFrame has run.
 */
#include "platform/core/InputScript.h"

#include <charconv>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// text points into the line being parsed and must not outlive it. The end offset lets Parse cut
// out several words at once with their spacing kept.
struct Word {
  std::string_view text;
  std::size_t end;  // where it ends in the line
};

// Words split at blanks; a word starting with '#' begins a comment.
std::vector<Word> Words(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // No characters were taken, so only blanks were left.
    if (i == start) break;
    // The mark counts only at the start of a word: "a #b" gives one word, and "a#b" stays whole.
    if (line[start] == '#') break;
    words.push_back({line.substr(start, i - start), i});
  }
  return words;
}

// The whole word has to be used up: "12" is a whole number, "12px" and "1.5" are not. A value too
// large for T fails too.
template <typename T>
bool Number(std::string_view word, T& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc{} && end == word.data() + word.size();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& name, int width, int height) {
  InputScript script;
  script.name_ = name;
  int lineNo = 0, lastAbsolute = 0, lastAbsoluteLine = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without the npos case, nl + 1 would wrap to 0 and the last line would be read for ever.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    // Words splits at spaces and tabs only, so a '\r' would stick to the last word of the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<Word> w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) -> InputScriptError {
      return InputScriptError(name + ":" + std::to_string(lineNo) + ": " + what);
    };
    InputStep step;
    step.line = lineNo;
    if (w[0].text == "label") {
      if (w.size() != 2) throw fail("\"label\" takes a name");
      step.kind = InputStep::Kind::Label;
      // With frame 0 and relative set, a label is due as soon as the step before it has run, so it
      // never holds the script up.
      step.relative = true;
      step.file = std::string(w[1].text);
      for (const InputStep& s : script.steps_) {
        if (s.kind == InputStep::Kind::Label && s.file == step.file) {
          throw fail("label \"" + step.file + "\" is already on line " + std::to_string(s.line));
        }
      }
      script.steps_.push_back(std::move(step));
      continue;
    }
    std::string_view when = w[0].text;
    step.relative = when.starts_with('+');
    if (step.relative) when.remove_prefix(1);
    // The '-' test is needed because "-0" would parse as 0 and pass. A lone "+" is caught as
    // empty.
    if (when.empty() || when[0] == '-' || !Number(when, step.frame) || step.frame < 0) {
      throw fail("a line starts with a frame number N or +N (whole, 0 or more), got \"" + std::string(w[0].text) + "\"");
    }
    if (!step.relative) {
      // Only absolute frames are compared, since the real frame of a +N step depends on how long
      // earlier waits take. Equal frames are allowed.
      if (step.frame < lastAbsolute) {
        throw fail("frame " + std::to_string(step.frame) + " comes before frame " + std::to_string(lastAbsolute) +
                   " of line " + std::to_string(lastAbsoluteLine) + " (steps run in the order they are written)");
      }
      lastAbsolute = step.frame;
      lastAbsoluteLine = lineNo;
    }
    if (w.size() < 2) throw fail("frame " + std::string(w[0].text) + " has no action");
    const std::string_view action = w[1].text;
    // n leaves out the frame and the action: "5 down 10 20" has four words and n is 2. It must run
    // before point, which reads w[2] and w[3] unchecked.
    auto args = [&](std::size_t n, const char* form) {
      if (w.size() != n + 2) throw fail("\"" + std::string(action) + "\" takes " + form);
    };
    auto point = [&](bool onScreen) {
      float x = 0, y = 0;
      if (!Number(w[2].text, x) || !Number(w[3].text, y)) {
        throw fail("\"" + std::string(action) + "\" needs two numbers, got \"" + std::string(w[2].text) + " " +
                   std::string(w[3].text) + "\"");
      }
      // The far edges are outside: on a screen 640 wide, x 639 is accepted and 640 is not. A wheel
      // delta skips this test, as it may be negative.
      if (onScreen && (x < 0 || y < 0 || x >= static_cast<float>(width) || y >= static_cast<float>(height))) {
        throw fail("point " + std::string(w[2].text) + " " + std::string(w[3].text) + " is off the " +
                   std::to_string(width) + " x " + std::to_string(height) + " screen");
      }
      return Vector2(x, y);
    };
    if (action == "down" || action == "move" || action == "up") {
      args(2, "X Y");
      step.kind = action == "down" ? InputStep::Kind::Down : action == "up" ? InputStep::Kind::Up : InputStep::Kind::Move;
      step.at = point(true);
    } else if (action == "wheel") {
      args(2, "DX DY");
      step.kind = InputStep::Kind::Wheel;
      step.at = point(false);
    } else if (action == "key") {
      args(2, "a key name and down or up");
      step.kind = InputStep::Kind::Key;
      step.key = KeyCodeFromName(w[2].text);
      if (step.key == KeyCode::None) throw fail("unknown key \"" + std::string(w[2].text) + "\"");
      if (w[3].text != "down" && w[3].text != "up") {
        throw fail("a key goes \"down\" or \"up\", got \"" + std::string(w[3].text) + "\"");
      }
      step.down = w[3].text == "down";
    } else if (action == "tap") {
      args(1, "a button name");
      step.kind = InputStep::Kind::Tap;
      step.file = std::string(w[2].text);
    } else if (action == "screenshot" || action == "layout") {
      args(1, "a file name");
      step.kind = action == "screenshot" ? InputStep::Kind::Screenshot : InputStep::Kind::Layout;
      step.file = std::string(w[2].text);
      if (step.kind == InputStep::Kind::Screenshot && !step.file.ends_with(".png")) {
        throw fail("a screenshot is a PNG: the name must end in \".png\", got \"" + step.file + "\"");
      }
    } else if (action == "if") {
      const std::size_t n = w.size();
      // A button name is one word, which makes exactly six with the frame, "if", "button", "goto"
      // and the label. Awaited words may be many, so "goto" is looked for from the end.
      const bool button = n == 6 && w[2].text == "button";
      if (n < 6 || w[n - 2].text != "goto" || (!button && w[2].text != "text" && w[2].text != "gone")) {
        throw fail("\"if\" takes button NAME, text WORDS or gone WORDS, then goto LABEL");
      }
      step.kind = button ? InputStep::Kind::IfButton : w[2].text == "text" ? InputStep::Kind::IfText : InputStep::Kind::IfGone;
      // In "5 if text Game over goto done", w[2] ends at 9 and "over" at 19, so the ten characters
      // " Game over" are cut and trimmed.
      step.file = std::string(Trim(line.substr(w[2].end, w[n - 3].end - w[2].end)));
      // 0 means not yet linked. It can't be a real target, because a label below this step has an
      // index of at least 1.
      step.target = 0;
      // The label name waits in `at`'s place until the labels are known.
      script.gotos_.emplace_back(script.steps_.size(), std::string(w[n - 1].text));
    } else if (action == "quit") {
      args(0, "nothing");
      step.kind = InputStep::Kind::Quit;
    } else if (action == "wait") {
      if (w.size() < 4 || (w[2].text != "text" && w[2].text != "button" && w[2].text != "gone")) {
        throw fail("\"wait\" takes text WORDS, button NAME or gone WORDS");
      }
      step.kind = w[2].text == "text"     ? InputStep::Kind::WaitText
                  : w[2].text == "button" ? InputStep::Kind::WaitButton
                                          : InputStep::Kind::WaitGone;
      // The words run to the end of the line (or its comment).
      step.file = std::string(Trim(line.substr(w[2].end, w.back().end - w[2].end)));
    } else {
      throw fail("unknown action \"" + std::string(action) +
                 "\" (down, move, up, tap, key, wheel, screenshot, layout, wait, if or quit)");
    }
    script.steps_.push_back(std::move(step));
  }
  // Labels are looked for below the jump only, so jumps go forward and a script can't loop.
  for (const auto& [index, label] : script.gotos_) {
    InputStep& jump = script.steps_[index];
    for (std::size_t i = index + 1; i < script.steps_.size() && jump.target == 0; ++i) {
      if (script.steps_[i].kind == InputStep::Kind::Label && script.steps_[i].file == label) jump.target = i;
    }
    if (jump.target == 0) {
      throw InputScriptError(name + ":" + std::to_string(jump.line) + ": no label \"" + label + "\" below this line");
    }
  }
  script.gotos_.clear();
  return script;
}

InputScript InputScript::Load(const std::string& path, int width, int height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError("cannot read the input script \"" + path + "\": " + std::strerror(errno));
  std::ostringstream text;
  // An empty file gives empty text and so a script without steps, not an error.
  text << in.rdbuf();
  return Parse(text.str(), path, width, height);
}

void InputScript::Advance(int framesRun, int screenHeight, ScreenProbe& probe) {
  // Window y runs down, the host's screen y up (as the window back end maps real events).
  auto screen = [&](Vector2 at) { return Vector2(at.x, static_cast<float>(screenHeight) - 1.0f - at.y); };
  // Releases go first: if a second tap falls on the frame where the first is let go, Input sees
  // release, then press. The other way round, the press would find the button still held and raise
  // no down edge.
  for (auto up = pendingUps_.begin(); up != pendingUps_.end();) {
    if (up->first > framesRun) {
      ++up;
      continue;
    }
    Input::FeedPointerButton(0, false, screen(up->second));
    up = pendingUps_.erase(up);
  }
  while (next_ < steps_.size()) {
    const InputStep& s = steps_[next_];
    // If the previous step ran at frame 100, "+5" is due at 105.
    const int due = s.relative ? anchor_ + s.frame : s.frame;
    // A step that is not due holds back all those after it.
    if (framesRun < due) return;
    auto fail = [&](const std::string& what) {
      return InputScriptError(name_ + ":" + std::to_string(s.line) + ": " + what);
    };
    switch (s.kind) {
      case InputStep::Kind::Down: Input::FeedPointerButton(0, true, screen(s.at)); break;
      case InputStep::Kind::Up: Input::FeedPointerButton(0, false, screen(s.at)); break;
      case InputStep::Kind::Move: Input::FeedPointerMove(screen(s.at)); break;
      // Not passed through screen: this is an amount, not a point, so the flip about the screen
      // height must not touch it.
      case InputStep::Kind::Wheel: Input::FeedScroll(s.at); break;
      case InputStep::Kind::Key: Input::FeedKey(s.key, s.down); break;
      case InputStep::Kind::Tap: {
        Vector2 centre;
        // Asked when the tap runs, so the press lands where the button is now.
        if (!probe.FindButton(s.file, centre)) {
          throw fail("no button \"" + s.file + "\" to tap after " + std::to_string(framesRun) + " frames");
        }
        Input::FeedPointerMove(screen(centre));
        Input::FeedPointerButton(0, true, screen(centre));
        // The point is kept in window pixels and mapped when the release is fed. Until then
        // finished() stays false.
        pendingUps_.emplace_back(framesRun + 2, centre);
        break;
      }
      case InputStep::Kind::Screenshot:
      case InputStep::Kind::Layout:
      case InputStep::Kind::Quit: probe.Capture(s); break;
      case InputStep::Kind::Label: break;
      case InputStep::Kind::IfButton:
      case InputStep::Kind::IfText:
      case InputStep::Kind::IfGone: {
        Vector2 ignored;
        const bool met = s.kind == InputStep::Kind::IfButton ? probe.FindButton(s.file, ignored)
                         : s.kind == InputStep::Kind::IfText ? probe.ShowsText(s.file)
                                                             : !probe.ShowsText(s.file);
        // The label's own step comes next, which keeps the anchor.
        if (met) next_ = s.target - 1;
        break;
      }
      case InputStep::Kind::WaitText:
      case InputStep::Kind::WaitButton:
      case InputStep::Kind::WaitGone: {
        Vector2 ignored;
        auto anyButton = [&] {
          // Tries the names from left to right and stops at the first button found.
          for (std::string_view names = s.file; !names.empty();) {
            const std::size_t gap = names.find(' ');
            if (probe.FindButton(std::string(names.substr(0, gap)), ignored)) return true;
            names = gap == std::string_view::npos ? std::string_view{} : Trim(names.substr(gap));
          }
          return false;
        };
        const bool met = s.kind == InputStep::Kind::WaitButton ? anyButton()
                         : s.kind == InputStep::Kind::WaitText ? probe.ShowsText(s.file)
                                                               : !probe.ShowsText(s.file);
        if (!met) {
          // Counted from the frame at which the wait fell due: due at 50, it fails at 3650.
          if (framesRun - due >= kWaitLimit) {
            const char* what = s.kind == InputStep::Kind::WaitButton ? "the button"
                               : s.kind == InputStep::Kind::WaitText ? "the text"
                                                                     : "the end of the text";
            throw fail(std::string("waited ") + std::to_string(kWaitLimit) + " frames for " + what + " \"" + s.file +
                       "\" (until frame " + std::to_string(framesRun) + ")");
          }
          // next_ and anchor_ stay as they are, so the next call asks the same question again.
          return;
        }
        break;
      }
    }
    // The frame the step really ran at, not the one it was due at, so a following +N counts from
    // the end of a wait.
    anchor_ = framesRun;
    ++next_;
  }
}

}  // namespace host
