#pragma once

// The built drawgame as a player meets it, for tests that run the program itself: starts it in
// a folder of the test's with a data folder, an input script and arguments, waits for it (with
// a time limit) or signals it, and reads what it wrote. Scripts are built from the helpers
// below, which press on-screen buttons by name where the UI's layout puts them.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Png.h"
#include "tests/common/TempDir.h"

namespace e2e {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;  // the signal's negative when killed by one
  std::string output;
  bool timedOut = false;
  // The frame count of "drawgame: wrote <file> after N frames", or -1.
  int FrameOf(const std::string& file) const {
    const std::string mark = "wrote " + file + " after ";
    const auto at = output.find(mark);
    return at == std::string::npos ? -1 : std::stoi(output.substr(at + mark.size()));
  }
};

class Game {
 public:
  // `data` is the XDG data home the game makes its "drawgame" folder in.
  explicit Game(fs::path data) : data_(std::move(data)) { fs::create_directories(data_); }

  std::map<std::string, std::string> env;
  fs::path dir = testing_support::TestDir();

  fs::path DataFolder() const { return data_ / "drawgame"; }

  // Starts the game; returns at once.
  void Start(const std::vector<std::string>& args, const std::string& script = {}) {
    std::vector<std::string> argv = {DRAWGAME_BIN};
    if (!script.empty()) {
      const fs::path file = dir / ("script" + std::to_string(++runs_) + ".txt");
      std::ofstream(file) << script;
      argv.push_back("--input");
      argv.push_back(file.string());
    }
    argv.insert(argv.end(), args.begin(), args.end());
    log_ = dir / ("run" + std::to_string(runs_ + 1000 * (script.empty() ? 1 : 0)) + ".log");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      setenv("XDG_DATA_HOME", data_.c_str(), 1);
      for (const auto& [k, v] : env) {
        if (v.empty()) {
          unsetenv(k.c_str());
        } else {
          setenv(k.c_str(), v.c_str(), 1);
        }
      }
      if (chdir(dir.c_str()) != 0) _exit(126);
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      if (!stdinText.empty()) {
        const fs::path input = dir / "stdin.txt";
        std::ofstream(input, std::ios::binary) << stdinText;
        dup2(open(input.c_str(), O_RDONLY), 0);
      } else {
        dup2(in, 0);
      }
      dup2(out, 1);
      dup2(out, 2);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
  }

  // Waits for the game to end; kills it after `seconds`.
  Outcome Wait(double seconds = 600) {
    Outcome o;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        o.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    o.output = text.str();
    return o;
  }

  // Waits until `file` (in the run's folder) exists, or the game ended or time ran out.
  bool WaitForFile(const std::string& file, double seconds = 600) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (fs::exists(dir / file)) {
        // Written whole before the line that says so.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != 0) return fs::exists(dir / file);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Signal(int sig) { kill(pid_, sig); }

  Outcome Run(const std::vector<std::string>& args, const std::string& script = {}, double seconds = 600) {
    Start(args, script);
    return Wait(seconds);
  }

  std::shared_ptr<host::Texture> Shot(const std::string& file) const { return host::LoadImageFile((dir / file).string()); }

  std::string stdinText;

 private:
  fs::path data_;
  fs::path log_;
  pid_t pid_ = -1;
  int runs_ = 0;
};

// ---------------------------------------------------------------------------------- scripts
// Lines of an input script, built up step by step.
class Script {
 public:
  Script& operator<<(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  const std::string& text() const { return text_; }

  // Holds the pointer down on the artboard for each stroke until the level asks to lift it, until
  // the colours are offered.
  Script& TraceAll(const std::string& tag) {
    for (int stroke = 0; stroke < 12; ++stroke) {
      *this << "+20 if button Colors/Color1 goto traced" + tag << "+0 down 360 700"
            << "+0 wait text Lift your finger!" << "+1 up 360 700" << "+0 wait gone Lift your finger!";
    }
    return *this << "+20 wait button Colors/Color1" << "label traced" + tag;
  }

  // For each region: a colour offered, then the pointer held and swept in rows from the
  // top of the screen down and back up (the pen follows its motion and stays in the region):
  // each row goes out from the middle to either side and back, so the step to the next row is
  // taken where the region is tallest. Done is pressed as soon as it shows. Ends on the
  // settlement.
  Script& PaintAll(const std::string& tag, int maxRegions = 12) {
    for (int r = 0; r < maxRegions; ++r) {
      const std::string t = tag + "r" + std::to_string(r);
      *this << "+10 wait button Colors/Color1 Window_Settlement/ani/NextBtn"
            << "+0 if button Window_Settlement/ani/NextBtn goto settled" + tag;
      // The tutorial takes only the colour its hand shows: the next one is tried while it asks.
      for (int c = 1; c <= 3; ++c) {
        *this << "+0 tap Colors/Color" + std::to_string(c) << "+10 if gone the hand shows goto chosen" + t;
      }
      *this << "label chosen" + t << "+10 down 360 1000";
      for (int y = 970; y >= 100; y -= 30) *this << "+1 move 360 " + std::to_string(y);
      for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 46; ++i) {
          const std::string y = std::to_string(100 + (pass == 0 ? i : 45 - i) * 24);
          *this << "+1 move 360 " + y;
          for (int x = 380; x <= 660; x += 20) *this << "+1 move " + std::to_string(x) + " " + y;
          for (int x = 640; x >= 60; x -= 20) *this << "+1 move " + std::to_string(x) + " " + y;
          for (int x = 80; x <= 360; x += 20) *this << "+1 move " + std::to_string(x) + " " + y;
          *this << "+0 if button Window_Main/BtnFinish goto painted" + t;
        }
      }
      *this << "label painted" + t << "+1 up 360 700" << "+0 wait button Window_Main/BtnFinish"
            << "+0 tap Window_Main/BtnFinish";
    }
    return *this << "+10 wait button Window_Settlement/ani/NextBtn" << "label settled" + tag;
  }

  // Closes a demo advert if one shows, as a player does; `label` is the script's own for it.
  Script& CloseAdvert(const std::string& label) {
    return *this << "+0 if gone DEMO AD goto " + label << "+0 tap DemoAd/Panel/Close" << "+5 wait gone DEMO AD"
                 << "label " + label;
  }

  // Colour-fill steps `first` to `last` ("Step N / M"), each swept until Done shows and confirmed
  // by it. The pen follows the pointer's motion, scaled by the player's group, and never leaves
  // the step's area, so the sweep needs no map of it: strokes up pin the pen to the top, then
  // rows that cross further than any area is wide go out and back, each stepping down and
  // toward the middle, where a round edge still leaves room. A pen that slides along an edge
  // into a corner of a shape (a petal) is freed by columns swept across in turn, and the rows
  // and columns turn back after enough of them to cross the area. A demo advert is closed first.
  Script& FillSteps(const std::string& tag, int first, int last) {
    constexpr int kRows = 40, kTurn = 6, kLeft = 40, kRight = 680, kTop = 140, kBottom = 1100, kStep = 60;
    for (int step = first; step <= last; ++step) {
      const std::string t = tag + "s" + std::to_string(step);
      *this << "+0 wait text Step " + std::to_string(step) + " /";
      for (int pin = 0; pin < 2; ++pin) Stroke(360, kBottom, 360, kTop, 0);
      for (int row = 0; row < kRows; ++row) {
        const std::string r = t + "r" + std::to_string(row);
        CloseAdvert("noad" + r);
        const int phase = row / kTurn % 4, side = phase < 2 ? kStep : -kStep;
        if (phase % 2 == 0) {
          Stroke(kLeft, 640, kRight, 640, side).Stroke(kLeft, 640, kRight, 640, 0);
          Stroke(kRight, 640, kLeft, 640, side).Stroke(kRight, 640, kLeft, 640, 0);
        } else {
          Stroke(360, kBottom, 360, kTop, side).Stroke(360, kTop, 360, kBottom, side);
        }
        *this << "+0 if button Window_FillColorGame/BtnFinish goto painted" + t;
      }
      *this << "label painted" + t << "+0 wait button Window_FillColorGame/BtnFinish" << "+0 tap Window_FillColorGame/BtnFinish";
    }
    return *this;
  }

 private:
  // One press dragged in 60 px moves a frame along a row or column from (x0, y0) to (x1, y1),
  // moved `side` across it first, and as far along.
  Script& Stroke(int x0, int y0, int x1, int y1, int side) {
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    const int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    const int ox = sx == 0 ? side : 0, oy = sx == 0 ? 0 : side;
    *this << "+1 down " + at(x0, y0);
    if (side != 0) *this << "+1 move " + at(x0 + sx * std::abs(side) + ox, y0 + sy * std::abs(side) + oy);
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
      x = sx * (x1 - x) > 60 ? x + sx * 60 : x1;
      y = sy * (y1 - y) > 60 ? y + sy * 60 : y1;
      *this << "+1 move " + at(x + ox, y + oy);
    }
    return *this << "+1 up " + at(x1 + ox, y1 + oy);
  }

  std::string text_;
};

// ---------------------------------------------------------------------------------- pixels
// Window pixel (y down) of a screenshot (stored bottom row first).
inline host::Color32 At(const host::Texture& t, int x, int y) { return t.GetPixel32(x, t.height() - 1 - y); }

// The share of pixels in a window rectangle for which `test` holds.
template <typename Test>
double Share(const host::Texture& t, int left, int top, int right, int bottom, Test test) {
  long hits = 0, all = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x, ++all) hits += test(At(t, x, y)) ? 1 : 0;
  }
  return all == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(all);
}

}  // namespace e2e
