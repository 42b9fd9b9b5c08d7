#pragma once

// The player state registered on a preferences store of the test's own, for tests that need a
// player value other than a fresh install's. Game::Close (the fixtures' tear-down) ends it.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/kernel/Game.h"
#include "framework/res/Preferences.h"
#include "game/data/UserManager.h"
#include "platform/prefs/PlayerPrefs.h"

namespace paint_test {

class PlayerScope {
 public:
  PlayerScope() {
    dir_ = std::filesystem::temp_directory_path() / ("dg-paint-" + std::to_string(::getpid())) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    host::PlayerPrefs::SetStorePath((dir_ / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
    user_ = &fw::Game::AddSingleton<game::UserManager>();
  }
  ~PlayerScope() {
    fw::Preferences::ResetForTests();
    host::PlayerPrefs::Close();
    std::filesystem::remove_all(dir_.parent_path());
  }
  game::UserManager& user() { return *user_; }

 private:
  std::filesystem::path dir_;
  game::UserManager* user_ = nullptr;
};

}  // namespace paint_test
