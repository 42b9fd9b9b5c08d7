#include "platform/core/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename T>
bool Number(std::string_view word, T& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc{} && end == word.data() + word.size();
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& name, int width, int height) {
  InputScript script;
  int lineNo = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) -> InputScriptError {
      return InputScriptError(name + ":" + std::to_string(lineNo) + ": " + what);
    };
    InputStep step;
    step.line = lineNo;
    if (!Number(w[0], step.frame) || step.frame < 0) {
      throw fail("a line starts with the frame number (a whole number, 0 or more), got \"" + std::string(w[0]) + "\"");
    }
    if (w.size() < 2) throw fail("frame " + std::string(w[0]) + " has no action");
    const std::string_view action = w[1];
    auto args = [&](std::size_t n, const char* form) {
      if (w.size() != n + 2) throw fail("\"" + std::string(action) + "\" takes " + form);
    };
    auto point = [&](bool onScreen) {
      float x = 0, y = 0;
      if (!Number(w[2], x) || !Number(w[3], y)) {
        throw fail("\"" + std::string(action) + "\" needs two numbers, got \"" + std::string(w[2]) + " " +
                   std::string(w[3]) + "\"");
      }
      if (onScreen && (x < 0 || y < 0 || x >= static_cast<float>(width) || y >= static_cast<float>(height))) {
        throw fail("point " + std::string(w[2]) + " " + std::string(w[3]) + " is off the " + std::to_string(width) +
                   " x " + std::to_string(height) + " screen");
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
      step.key = KeyCodeFromName(w[2]);
      if (step.key == KeyCode::None) throw fail("unknown key \"" + std::string(w[2]) + "\"");
      if (w[3] != "down" && w[3] != "up") throw fail("a key goes \"down\" or \"up\", got \"" + std::string(w[3]) + "\"");
      step.down = w[3] == "down";
    } else if (action == "screenshot" || action == "layout") {
      args(1, "a file name");
      step.kind = action == "screenshot" ? InputStep::Kind::Screenshot : InputStep::Kind::Layout;
      step.file = std::string(w[2]);
      if (step.kind == InputStep::Kind::Screenshot && !step.file.ends_with(".png")) {
        throw fail("a screenshot is a PNG: the name must end in \".png\", got \"" + step.file + "\"");
      }
    } else {
      throw fail("unknown action \"" + std::string(action) +
                 "\" (down, move, up, key, wheel, screenshot or layout)");
    }
    script.steps_.push_back(std::move(step));
  }
  std::stable_sort(script.steps_.begin(), script.steps_.end(),
                   [](const InputStep& a, const InputStep& b) { return a.frame < b.frame; });
  return script;
}

InputScript InputScript::Load(const std::string& path, int width, int height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError("cannot read the input script \"" + path + "\": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, width, height);
}

std::vector<InputStep> InputScript::FeedDue(int framesRun, int screenHeight) {
  std::vector<InputStep> captures;
  for (; next_ < steps_.size() && steps_[next_].frame <= framesRun; ++next_) {
    const InputStep& s = steps_[next_];
    // Window y runs down, the host's screen y up (as the window back end maps real events).
    const Vector2 screen(s.at.x, static_cast<float>(screenHeight) - 1.0f - s.at.y);
    switch (s.kind) {
      case InputStep::Kind::Down: Input::FeedPointerButton(0, true, screen); break;
      case InputStep::Kind::Up: Input::FeedPointerButton(0, false, screen); break;
      case InputStep::Kind::Move: Input::FeedPointerMove(screen); break;
      case InputStep::Kind::Wheel: Input::FeedScroll(s.at); break;
      case InputStep::Kind::Key: Input::FeedKey(s.key, s.down); break;
      case InputStep::Kind::Screenshot:
      case InputStep::Kind::Layout: captures.push_back(s); break;
    }
  }
  return captures;
}

}  // namespace host
