/*
 * Fixes the behaviour of two containers of pairs: a map that is one-to-one in both directions, and
 * a list that keeps its order and allows repeated keys. The map quietly refuses a pair whose key
 * or value is taken or is a null pointer, and a lookup that misses answers a default value. The
 * list finds the first match, throws for an index out of range and may grow while it is walked,
 * whereas the map rejects additions during ForEach.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/DoubleMap.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(DoubleMapTest, PairsAreOneToOneAndRefusedPairsChangeNothing) {
  fw::DoubleMap<int, int> map;
  map.Add(1, 10);
  // Key 1 is taken here and value 10 in the next call, so both pairs are refused and neither
  // replaces the first.
  map.Add(1, 20);
  map.Add(2, 10);
  EXPECT_EQ(map.Count(), 1u);
  EXPECT_EQ(map.GetValueByKey(1), 10);
  EXPECT_EQ(map.GetKeyByValue(10), 1);
  EXPECT_EQ(map.GetValueByKey(2), 0);

  map.Add(2, 20);
  EXPECT_TRUE(map.Contains(1, 20));  // looked up independently
  // Keys gives a copy: the 3 pushed into it does not reach the map.
  auto keys = map.Keys();
  keys.push_back(3);
  EXPECT_THAT(map.Keys(), UnorderedElementsAre(1, 2));
  EXPECT_THAT(map.Values(), UnorderedElementsAre(10, 20));

  map.RemoveByValue(10);
  // Removing an absent key does nothing.
  map.RemoveByKey(99);
  EXPECT_FALSE(map.ContainsKey(1));
  EXPECT_FALSE(map.ContainsValue(10));
  map.RemoveByKey(2);
  EXPECT_EQ(map.Count(), 0u);
  EXPECT_TRUE(map.Values().empty());
}

TEST(DoubleMapTest, EmptyReferencesAreNeverStored) {
  fw::DoubleMap<std::shared_ptr<int>, std::string> map;
  auto k = std::make_shared<int>(1);
  map.Add(nullptr, "x");
  EXPECT_EQ(map.Count(), 0u);
  EXPECT_FALSE(map.ContainsKey(nullptr));
  EXPECT_EQ(map.GetValueByKey(nullptr), "");

  fw::DoubleMap<std::string, std::shared_ptr<int>> reverse;
  reverse.Add("k", nullptr);
  EXPECT_EQ(reverse.Count(), 0u);
  EXPECT_EQ(reverse.GetKeyByValue(nullptr), "");
  reverse.Add("k", k);
  EXPECT_EQ(reverse.GetKeyByValue(k), "k");
}

TEST(DoubleMapTest, ForEachVisitsEveryPairAndRefusesChangesFromInside) {
  fw::DoubleMap<int, int> map;
  map.Add(1, 10);
  map.Add(2, 20);
  std::vector<int> sums;
  map.ForEach([&](int k, int v) { sums.push_back(k + v); });
  EXPECT_THAT(sums, UnorderedElementsAre(11, 22));
  // An empty function is accepted and visits nothing.
  map.ForEach(nullptr);
  // The exception passes out of ForEach, so the ban on changes has to be lifted on that path too,
  // or the next Add would fail.
  EXPECT_THROW(map.ForEach([&](int, int) { map.Add(3, 30); }), std::logic_error);
  map.Add(3, 30);  // allowed again once the walk is over
  EXPECT_EQ(map.Count(), 3u);
}

TEST(DoubleListTest, PairsKeepOrderAndRepeatedKeysFindTheFirst) {
  fw::DoubleList<int, int> list;
  list.Add(1, 10);
  list.Add(1, 20);
  EXPECT_EQ(list.Count(), 2);
  int value = -1;
  EXPECT_TRUE(list.TryGetValue(1, value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(list.TryGetValue(5, value));
  // A miss overwrites the output, so the 10 found earlier does not linger.
  EXPECT_EQ(value, 0);
  // Takes out just the first pair with this key; (1, 20) moves up to index 0.
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(list.GetKVByIndex(0), std::make_pair(1, 20));
  EXPECT_FALSE(list.Remove(7));
  EXPECT_TRUE(list.Contains(1));
}

TEST(DoubleListTest, IndexOutsideTheListIsAnError) {
  fw::DoubleList<std::string, int> list;
  list.Add("a", 1);
  list.Add("b", 2);
  EXPECT_EQ(list.GetKeyByIndex(list.Count() - 1), "b");
  EXPECT_EQ(list.GetValueByIndex(0), 1);
  for (int index : {-1, 2}) {
    EXPECT_THROW((void)list.GetKeyByIndex(index), std::out_of_range) << index;
    EXPECT_THROW((void)list.GetValueByIndex(index), std::out_of_range) << index;
    EXPECT_THROW((void)list.GetKVByIndex(index), std::out_of_range) << index;
  }
}

TEST(DoubleListTest, IterationReadsTheCountAfreshAndReachesAppendedPairs) {
  fw::DoubleList<int, int> list;
  for (auto pair : list) {
    ADD_FAILURE() << pair.first;
  }
  list.Add(1, 10);
  std::vector<int> keys;
  // Visiting 1 adds 2, visiting 2 adds 3, and 3 adds nothing, so the walk ends after three pairs.
  for (auto [k, v] : list) {
    keys.push_back(k);
    if (k < 3) {
      list.Add(k + 1, v);
    }
  }
  EXPECT_THAT(keys, ElementsAre(1, 2, 3));

  auto pooled = fw::Recycled<fw::DoubleList<int, int>>::Take();
  pooled->Add(1, 1);
  auto* raw = pooled.get();
  // Hands the list back to the pool. The same address with a count of 0 on the next Take shows
  // that it was emptied for reuse.
  pooled.Dispose();
  auto again = fw::Recycled<fw::DoubleList<int, int>>::Take();
  EXPECT_EQ(again.get(), raw);
  EXPECT_EQ(again->Count(), 0);
}

}  // namespace
