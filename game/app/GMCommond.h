#pragma once

// The game's commands for the in-game debug console. The commands are registered at every start
// of a development build; the console that runs them is shown only in the editor or to a
// tester. Every command checks its argument and refuses a bad one with a line on the console.

namespace game {

class GMCommond {
 public:
  GMCommond() = delete;
  static void AddJumpLevel();
  static void ShowAdDebug();
  static void GoogleAppraise();

  static constexpr int kMaxJumpLevel = 9999;
};

}  // namespace game
