// Reading a 1 MB configuration table into records, next to nlohmann-json parsing the same text
// (brace vectors written as arrays) into its own tree.

#include <benchmark/benchmark.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "framework/util/Json.h"

namespace {

// Builds one generated table in two spellings and times three ways of reading it. Table() makes
// both texts on first use and keeps them for the process, so the benchmarks share one input and
// change nothing in it. Two of them read the brace spelling, into typed records and into a tree,
// and the third gives the bracket spelling to nlohmann-json. Each reports bytes per second beside
// its time.
enum class Kind { Line, Fill, Colour };
FW_ENUM(Kind, Line, Fill, Colour)

struct Level {
  int id = 0;
  std::string name;
  std::string icon;
  Kind kind = Kind::Line;
  float speed = 1;
  double weight = 0;
  bool locked = false;
  std::int64_t unlockAt = 0;
  std::vector<int> next;
  std::vector<std::string> tags;
  host::Vector2 pivot;
  host::Vector3 position;
  host::Color tint;
  std::vector<host::Vector2> path;
  // These names match the keys Table() writes for each record, so a field renamed here needs its
  // key changed there too.
  FW_RECORD(Level, id, name, icon, kind, speed, weight, locked, unlockAt, next, tags, pivot, position, tint, path)
};

struct Texts {
  std::string ours;
  std::string standard;
};

const Texts& Table() {
  static const Texts texts = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> f(-100, 100);
    std::uniform_int_distribution<int> n(0, 1000);
    Texts t;
    t.ours = "{";
    t.standard = "{";
    auto both = [&](const std::string& s) {
      t.ours += s;
      t.standard += s;
    };
    // Each number is drawn and formatted once, then added to both spellings, so the texts hold
    // equal values. With count 2 one gets {x, y} and the other [x, y]: the lengths stay equal,
    // which keeps the byte rates comparable.
    auto vec = [&](int count) {
      std::string a, b;
      for (int i = 0; i < count; ++i) {
        const std::string num = fw::NumberText(f(rng));
        a += (i ? ", " : "") + num;
        b += (i ? ", " : "") + num;
      }
      t.ours += "{" + a + "}";
      t.standard += "[" + b + "]";
    };
    // The size is tested only between records, so the last one is always whole and the text ends
    // somewhat past 1 MiB.
    for (int id = 1; t.ours.size() < 1024 * 1024; ++id) {
      both((id > 1 ? ",\n\"" : "\n\"") + std::to_string(id) + "\": {\"id\": " + std::to_string(id) +
           ", \"name\": \"Level " + std::to_string(id) + "\", \"icon\": \"Assets/Res/Icons/icon_" +
           std::to_string(n(rng)) + ".png\", \"kind\": \"Fill\", \"speed\": " + fw::NumberText(f(rng)) +
           ", \"weight\": " + fw::NumberText(double(f(rng)) / 7) + ", \"locked\": true, \"unlockAt\": " +
           std::to_string(1700000000000LL + n(rng)) + ", \"next\": [" + std::to_string(n(rng)) + ", " +
           std::to_string(n(rng)) + ", " + std::to_string(n(rng)) + "], \"tags\": [\"a\", \"b\\u00e9\"], \"pivot\": ");
      vec(2);
      both(", \"position\": ");
      vec(3);
      both(", \"tint\": ");
      vec(4);
      // The outer list takes square brackets in both texts; only the four points inside differ.
      both(", \"path\": [");
      for (int i = 0; i < 4; ++i) {
        if (i) {
          both(", ");
        }
        vec(2);
      }
      both("]}");
    }
    both("\n}");
    return t;
  }();
  return texts;
}

void OursIntoRecords(benchmark::State& state) {
  const std::string& text = Table().ours;
  for (auto _ : state) {
    // A fresh map each pass makes every record a new insertion; freeing the map is timed as well.
    std::map<int, Level> levels;
    fw::ReadJson(text, levels);
    benchmark::DoNotOptimize(levels);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void OursIntoTree(benchmark::State& state) {
  const std::string& text = Table().ours;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fw::ParseJson(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void NlohmannParse(benchmark::State& state) {
  const std::string& text = Table().standard;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(OursIntoRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(OursIntoTree)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
