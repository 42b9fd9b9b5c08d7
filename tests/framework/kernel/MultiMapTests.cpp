/*
 * Checks a family of containers that map one key to several values: lists or sets, with ordered or
 * hashed keys, and a two-level dictionary. They share the rule that Remove drops a key together
 * with its last value, and that looking up a missing key adds nothing. They differ in what a miss
 * gives back and in what Count counts, so one cannot replace another blindly.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/MultiMap.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(MultiMapTest, ValuesRepeatInOrderAndTheLastRemovalDropsTheKey) {
  fw::MultiMap<long, long> map;
  map.Add(5, 7);
  map.Add(5, 7);
  EXPECT_THAT(map[5], ElementsAre(7, 7));
  // Remove takes out one occurrence, so a value added twice has to be removed twice.
  EXPECT_TRUE(map.Remove(5, 7));
  EXPECT_THAT(map[5], ElementsAre(7));
  EXPECT_TRUE(map.Remove(5, 7));
  EXPECT_EQ(map.Count(), 0);
  EXPECT_FALSE(map.Remove(5, 7));
  EXPECT_FALSE(map.Contains(5, 7));
}

TEST(MultiMapTest, KeysAreVisitedAscending) {
  fw::MultiMap<long, long> map;
  for (long key : {30, 10, 20}) {
    map.Add(key, key + 1);
  }
  std::vector<long> keys;
  for (const auto& [key, values] : map) {
    keys.push_back(key);
  }
  EXPECT_THAT(keys, ElementsAre(10, 20, 30));
  // Erasing by iterator drops a key with all its values, where Remove takes one value.
  map.erase(map.begin());  // the timers remove whole keys
  EXPECT_EQ(map.begin()->first, 20);
}

TEST(MultiMapTest, GetOneAndGetAll) {
  fw::MultiMap<int, int> map;
  // A miss gives a default value, which cannot be told from a stored 0.
  EXPECT_EQ(map.GetOne(1), 0);
  EXPECT_TRUE(map.GetAll(1).empty());
  map.Add(1, 4);
  map.Add(1, 9);
  EXPECT_EQ(map.GetOne(1), 4);
  // GetAll returns a copy, so the push_back below does not reach the map.
  auto copy = map.GetAll(1);
  copy.push_back(100);
  EXPECT_THAT(map[1], ElementsAre(4, 9));
  map.Remove(1, 4);
  EXPECT_EQ(map.GetOne(1), 9);
}

TEST(MultiMapTest, MissesShareOneEmptyCollectionAndAddNoKey) {
  fw::MultiMap<int, int> list;
  // Misses return the address of one shared empty list and do not insert as std::map's operator[]
  // would. Nothing may be added through that reference, or later misses would see it.
  EXPECT_EQ(&list[1], &list[2]);
  EXPECT_EQ(&list[1], &list.Empty);
  fw::MultiMapSet<int, int> set;
  EXPECT_EQ(&set[1], &set[2]);
  EXPECT_EQ(list.Count() + set.Count(), 0);

  fw::UnOrderMultiMap<int, int> unordered;
  // This variant answers a miss with a null pointer, so callers have to test it before use.
  EXPECT_EQ(unordered[1], nullptr);
  fw::UnOrderMultiMapSet<int, int> unorderedSet;
  EXPECT_TRUE(unorderedSet[1].empty());
  EXPECT_EQ(unorderedSet.GetDictionary().size(), 0u);
}

TEST(MultiMapTest, CollectionEmptiedThroughTheLiveHandleKeepsItsKey) {
  fw::MultiMap<int, int> map;
  map.Add(1, 2);
  // Find gives access to the stored list itself. Clearing it bypasses Remove, so the key stays
  // with an empty list until it is erased.
  map.Find(1)->clear();
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.GetOne(1), 0);
  map.erase(1);
  EXPECT_EQ(map.Count(), 0);
}

TEST(MultiMapSetTest, EachValueOnce) {
  fw::MultiMapSet<int, std::string> set;
  set.Add(1, "x");
  set.Add(1, "x");
  set.Add(1, "y");
  EXPECT_THAT(set.GetAll(1), UnorderedElementsAre("x", "y"));
  EXPECT_TRUE(set.Contains(1, "y"));
  EXPECT_TRUE(set.Remove(1, "x"));
  EXPECT_FALSE(set.Remove(1, "x"));
  // With "x" gone a single value is left, so the answer does not depend on hash order.
  EXPECT_EQ(set.GetOne(1), "y");
}

TEST(UnOrderMultiMapTest, ListsPerKey) {
  fw::UnOrderMultiMap<std::string, int> map;
  map.Add("a", 1);
  map.Add("a", 1);
  ASSERT_NE(map["a"], nullptr);
  EXPECT_THAT(*map["a"], ElementsAre(1, 1));
  EXPECT_EQ(map.GetOne("a"), 1);
  EXPECT_TRUE(map.Remove("a", 1));
  EXPECT_TRUE(map.Remove("a", 1));
  EXPECT_EQ(map["a"], nullptr);
}

TEST(UnOrderMultiMapSetTest, CountSumsTheValuesOfAllKeys) {
  fw::UnOrderMultiMapSet<std::string, std::string> map;
  map.Add("a", "x");
  map.Add("a", "y");
  map.Add("a", "x");
  map.Add("b", "z");
  // Values are counted here, not keys: "x" and "y" under "a" plus "z" under "b" make 3, and the
  // repeated "x" adds nothing.
  EXPECT_EQ(map.Count(), 3);
  EXPECT_EQ(map.GetDictionary().size(), 2u);
  EXPECT_THAT(map["a"], UnorderedElementsAre("x", "y"));
}

TEST(MultiDictionaryTest, DuplicateSubKeyIsRefusedAndTheStoredValueStays) {
  fw::MultiDictionary<int, int, int> dic;
  dic.Add(1, 2, 10);
  try {
    dic.Add(1, 2, 11);
    FAIL() << "duplicate accepted";
  } catch (const std::invalid_argument& e) {
    // The message names the sub key 2, not the outer key 1.
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: 2");
  }
  int value = -1;
  EXPECT_TRUE(dic.TryGetValue(1, 2, value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(dic.TryGetValue(1, 3, value));
  // A miss overwrites the output with 0, so the 10 from the earlier hit is gone.
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(dic.Remove(1, 2));
  std::unordered_map<int, int>* inner = nullptr;
  // Removing the last sub key also dropped key 1, so there is no inner map to hand out.
  EXPECT_FALSE(dic.TryGetDic(1, inner));
  EXPECT_EQ(inner, nullptr);
  EXPECT_FALSE(dic.Remove(1, 2));
}

// The sub key only has to exist; the value may sit under another one. Sub key 2 holds 10, yet
// asking for 11 succeeds because sub key 3 holds it. Sub key 4 is absent, so asking for 10 fails
// although the value is there.
TEST(MultiDictionaryTest, ContainValueLooksAtEverySubKeyOfAPresentSubKeysMap) {
  fw::MultiDictionary<int, int, int> dic;
  dic.Add(1, 2, 10);
  dic.Add(1, 3, 11);
  struct Case {
    int key, subKey, value;
    bool expected;
  } cases[] = {{1, 2, 11, true}, {1, 4, 10, false}, {1, 2, 12, false}, {9, 2, 10, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(dic.ContainValue(c.key, c.subKey, c.value), c.expected)
        << "key " << c.key << " sub " << c.subKey << " value " << c.value;
  }
  EXPECT_TRUE(dic.ContainSubKey(1, 3));
  EXPECT_FALSE(dic.ContainSubKey(2, 3));
}

}  // namespace
