/*
 * Pins down the enumeration order of fw::OrderedMap, through plain edits and through edits made in
 * the middle of a walk. The checks compare whole key sequences built by walking the map, so a
 * wrong order fails even when the right keys are present.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/OrderedMap.h"

namespace {

std::vector<std::string> Keys(const fw::OrderedMap<std::string, int>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) {
    keys.push_back(key);
  }
  return keys;
}

TEST(OrderedMapTest, EnumeratesInInsertionOrderAndReassignmentKeepsThePlace) {
  fw::OrderedMap<std::string, int> map;
  map["c"] = 1;
  map["a"] = 2;
  map.insert_or_assign("b", 3);
  map.insert_or_assign("c", 4);
  EXPECT_FALSE(map.try_emplace("a", 9).second);
  EXPECT_THAT(Keys(map), ::testing::ElementsAre("c", "a", "b"));
  EXPECT_EQ(map.at("c"), 4);
  EXPECT_EQ(map.at("a"), 2);

  map.erase("c");
  map["c"] = 5;  // a removed key comes back at the end
  EXPECT_THAT(Keys(map), ::testing::ElementsAre("a", "b", "c"));
  EXPECT_THROW((void)map.at("zz"), std::out_of_range);
  EXPECT_EQ(map.find("zz"), map.end());
}

TEST(OrderedMapTest, ErasingOtherEntriesDuringAWalkIsSafe) {
  fw::OrderedMap<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
  std::vector<std::string> visited;
  // The loop has no increment of its own, because erase(it) already returns the next entry: after
  // "b" goes, `it` stands on "d", and a further ++it would skip it.
  for (auto it = map.begin(); it != map.end();) {
    visited.push_back(it->first);
    if (it->first == "a") {
      map.erase("c");
      // Appended while the walk stands on "a", so the same walk still reaches "e" at the end.
      map["e"] = 5;
    }
    if (it->first == "b") {
      it = map.erase(it);
    } else {
      ++it;
    }
  }
  EXPECT_THAT(visited, ::testing::ElementsAre("a", "b", "d", "e"));
  EXPECT_THAT(Keys(map), ::testing::ElementsAre("a", "d", "e"));

  auto copy = map;
  copy["f"] = 6;
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(copy.size(), 4u);
  EXPECT_TRUE(copy.contains("a"));
}

}  // namespace
