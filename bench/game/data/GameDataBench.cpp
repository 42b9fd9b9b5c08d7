// Side by side in one run:
// - loading every shipped table (parse, records, checks against the package's key list and the
//   stroke paths, record set-up) against parsing the same table bytes into a JSON tree alone;
// - one player-state change (holder set, listener raise, encoded preference write) against a bare
//   preference set of the same value.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "bench/common/WriteCounter.h"
#include "framework/kernel/Game.h"
#include "framework/res/Preferences.h"
#include "framework/util/Json.h"
#include "game/data/FillColorData.h"
#include "game/data/ImageData.h"
#include "game/data/SkinConfig.h"
#include "game/data/UserManager.h"
#include "platform/core/Application.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

struct Content {
  std::map<std::string, std::string> tables;  // asset key → text
  std::set<std::string, std::less<>> keys;    // every asset key of the package
  std::map<std::string, std::string, std::less<>> texts;
  game::TableCheck check;

  Content() {
    // The package is packed from the hand-made content and what the generator writes from the
    // descriptions (the tables among it).
    for (const fs::path& root : {fs::path(DRAWGAME_CONTENT_DIR), fs::path(DRAWGAME_GENERATED_CONTENT)}) {
      for (const auto& entry : fs::recursive_directory_iterator(root / "Assets")) {
        if (!entry.is_regular_file()) continue;
        const std::string key = fs::relative(entry.path(), root).generic_string();
        keys.insert(key);
        if (entry.path().extension() == ".json") {
          std::ifstream in(entry.path(), std::ios::binary);
          std::stringstream s;
          s << in.rdbuf();
          texts.emplace(key, s.str());
        }
      }
    }
    for (std::string_view key : {game::ImageDataFactory::Path, game::ImageLevelDataFactory::Path, game::FillColorDataFactory::Path,
                                 game::FillColorLevelDataFactory::Path, game::BrushDataFactory::Path, game::SkinDataFactory::Path,
                                 game::HeadConfigFactory::Path, game::HeadNameConfigFactory::Path}) {
      const auto text = texts.find(key);
      if (text == texts.end()) throw std::runtime_error("game_data_bench: the table " + std::string(key) + " is not in the content");
      tables.emplace(std::string(key), text->second);
    }
    check.assetExists = [this](std::string_view key) { return keys.find(key) != keys.end(); };
    check.readText = [this](std::string_view key) -> std::optional<std::string> {
      auto it = texts.find(key);
      return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
};

const Content& Shipped() {
  static const Content content;
  return content;
}

template <class Table>
void LoadInto(const Content& c) {
  Table table;
  table.LoadText(c.tables.at(std::string(Table::Path)), c.check);
  benchmark::DoNotOptimize(table.GetAll().size());
}

void BM_LoadAllTables(benchmark::State& state) {
  const Content& c = Shipped();
  std::size_t bytes = 0;
  for (const auto& [key, text] : c.tables) bytes += text.size();
  for (auto _ : state) {
    LoadInto<game::ImageDataFactory>(c);
    game::ImageLevelDataFactory order;
    order.LoadText(c.tables.at(std::string(game::ImageLevelDataFactory::Path)), "A");
    LoadInto<game::FillColorDataFactory>(c);
    game::FillColorLevelDataFactory fillOrder;
    fillOrder.LoadText(c.tables.at(std::string(game::FillColorLevelDataFactory::Path)));
    LoadInto<game::BrushDataFactory>(c);
    LoadInto<game::SkinDataFactory>(c);
    LoadInto<game::HeadConfigFactory>(c);
    LoadInto<game::HeadNameConfigFactory>(c);
    benchmark::DoNotOptimize(order.LevelList.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_LoadAllTables);

void BM_ParseAllTablesToTree(benchmark::State& state) {
  const Content& c = Shipped();
  std::size_t bytes = 0;
  for (const auto& [key, text] : c.tables) bytes += text.size();
  for (auto _ : state) {
    for (const auto& [key, text] : c.tables) {
      fw::JsonReader reader(text);
      fw::JsonValue tree = reader.ReadValue();
      benchmark::DoNotOptimize(tree);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_ParseAllTablesToTree);

// A preferences store in a folder of its own, removed at exit.
struct Store {
  fs::path dir = fs::temp_directory_path() / ("dg-game-bench-" + std::to_string(::getpid()));
  ~Store() {
    host::PlayerPrefs::Close();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  Store() {
    fs::create_directories(dir);
    host::Application::SetPersistentDataPath(dir.string());
    host::PlayerPrefs::SetStorePath((dir / "prefs.sqlite").string());
    host::PlayerPrefs::DeleteAll();
    fw::Preferences::ResetForTests();
  }
};

void BM_PlayerStateChange(benchmark::State& state) {
  static Store store;
  static game::UserManager& user = fw::Game::AddSingleton<game::UserManager>();
  int level = 1;
  bench::WriteCounter writes(state);
  for (auto _ : state) {
    user.GameLevel().SetValue(level);
    level ^= 3;  // 1, 2, 1, ...: every set is a change
  }
}
BENCHMARK(BM_PlayerStateChange);

void BM_BarePreferenceSet(benchmark::State& state) {
  static Store store;
  auto prefs = fw::Preferences::GetGlobalPreferences();
  int level = 1;
  prefs->SetInt("GameLevelBare", 0);  // the key is listed once, as in play
  bench::WriteCounter writes(state);
  for (auto _ : state) {
    prefs->SetInt("GameLevelBare", level);
    level ^= 3;
  }
}
BENCHMARK(BM_BarePreferenceSet);

}  // namespace

BENCHMARK_MAIN();
