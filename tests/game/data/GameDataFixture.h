#pragma once

// The game data on the real framework: the shipped content (plus whatever a test adds) packed into
// the package, the game's tables registered after the framework's, and a real preferences store
// in the test's own data folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/kernel/EventSystem.h"
#include "framework/res/Config.h"
#include "framework/res/Preferences.h"
#include "game/data/GameDataModule.h"
#include "game/data/UserManager.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/framework/res/ResFixture.h"

namespace game_test {

namespace fs = std::filesystem;

class GameDataTest : public res_test::ResTest {
 protected:
  void SetUp() override {
    ResTest::SetUp();
    data = content.parent_path() / "data";
    fs::create_directories(data);
    host::Application::SetPersistentDataPath(data.string());
    host::PlayerPrefs::SetStorePath((data / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
    host::Random::InitState(7);
    InitPackage();
    RegisterTypes();
  }

  void TearDown() override {
    ResTest::TearDown();
    fw::Preferences::ResetForTests();
    host::PlayerPrefs::Close();
    fs::remove_all(content.parent_path());
  }

  void ExtraContent(const fs::path& target) override {
    const char* source = std::getenv("DRAWGAME_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "DRAWGAME_SOURCE_DIR not set";
    fs::copy(fs::path(source) / "content" / "Assets", target / "Assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The art the content generator made from content/'s descriptions, then this folder's small
    // tables in place of the generated ones, so the cases below keep their known records.
    fs::copy(fs::path(DRAWGAME_GENERATED_CONTENT) / "Assets", target / "Assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!ShippedTables()) {
      fs::copy(fs::path(source) / "tests" / "game" / "data" / "content" / "Assets", target / "Assets",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    TestContent(target / "Assets" / "Res");
  }
  // True: the package keeps the generated tables the game ships.
  virtual bool ShippedTables() const { return false; }
  // Files a test adds to (or replaces in) the shipped content.
  virtual void TestContent(const fs::path& /*res*/) {}

  void RegisterTypes() {
    fw::TypeList list;
    game::AddGameDataTypes(list);
    events->Add(list);
  }

  // The start-up's order: player state, A/B group, table load started, game start; then the
  // frames until the tables are in.
  game::UserManager& StartGame(const std::string& group = "A") {
    auto& user = fw::Game::AddSingleton<game::UserManager>();
    if (user.ABTest().Value() != "A" && user.ABTest().Value() != "B") {
      user.ABTest().SetValue(group);
    }
    auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
    config.LoadAsync();
    user.GameStart();
    return user;
  }
  bool WaitForTables() {
    auto progress = fw::ConfigComponent::Instance()->LoadProgress();
    return FramesUntil([&] { return progress->IsDone(); });
  }

  // A new process on the same data folder and package: services gone, store reopened.
  void Restart() {
    fw::Game::Close();
    host::PlayerPrefs::Close();
    fw::Preferences::ResetForTests();
    events = &fw::Game::AddSingleton<fw::EventSystem>();
    fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
    fw::Game::AddSingleton<fw::IdGenerator>();
    root = &fw::Game::AddSingleton<fw::Root>();
    RegisterTypes();
  }

  static std::string Stored(const std::string& key) {
    return fw::Preferences::GetGlobalPreferences()->GetString(key, "<absent>");
  }

  fs::path data;
};

}  // namespace game_test
