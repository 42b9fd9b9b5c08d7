/*
 * Exercises SerializeDictionary, which keeps a public list of pairs beside a keyed lookup returned
 * by Dic. AddData and RemoveData update both, whereas a direct edit of the list is followed by
 * OnListChanged. Key and Value hold a pending pair that Add moves into the list unless custom
 * handlers are subscribed.
 */
#include <gtest/gtest.h>

#include "framework/util/SerializeDictionary.h"
#include "framework/util/SerializeHelper.h"

using Dict = fw::SerializeDictionary<int, std::string>;
using Pair = Dict::Pair;

TEST(SerializeDictionaryTests, LookupFollowsTheList) {
  Dict d;
  EXPECT_TRUE(d.Dic().empty());
  // Both calls return the same object, so the lookup is kept rather than built for each call.
  EXPECT_EQ(&d.Dic(), &d.Dic());

  EXPECT_TRUE(d.AddData(1, "a"));
  EXPECT_FALSE(d.AddData(1, "b"));
  EXPECT_EQ(d.list, (Dict::List{{1, "a"}}));
  EXPECT_EQ(d.Dic().at(1), "a");

  // repeated keys: the last pair wins in the lookup
  d.list = {{1, "a"}, {1, "b"}};
  d.OnListChanged();
  EXPECT_EQ(d.Dic().size(), 1u);
  EXPECT_EQ(d.Dic().at(1), "b");

  // Removal takes out the first listed pair with the key and drops the key from the lookup, even
  // though {1, "b"} is still listed. The lookup shows it again only after OnListChanged.
  EXPECT_TRUE(d.RemoveData(1));
  EXPECT_EQ(d.list, (Dict::List{{1, "b"}}));
  EXPECT_FALSE(d.Dic().contains(1));
  d.OnListChanged();
  EXPECT_EQ(d.Dic().at(1), "b");

  EXPECT_FALSE(d.RemoveData(5));
  EXPECT_EQ(d.list.size(), 1u);
}

TEST(SerializeDictionaryTests, AddingThePendingPair) {
  Dict d;
  d.list = {{1, "a"}};
  d.Key = 1;
  d.Value = "x";
  d.Add();  // key already listed: nothing changes
  EXPECT_EQ(d.list.size(), 1u);
  EXPECT_EQ(d.Key, 1);
  EXPECT_EQ(d.Value, "x");

  d.Key = 2;
  d.Add();
  EXPECT_EQ(d.list.back(), (Pair{2, "x"}));
  // A successful Add clears the pending pair, while the refused one above left it in place for the
  // user to correct.
  EXPECT_EQ(d.Key, 0);
  EXPECT_EQ(d.Value, "");

  // a handler takes the adding over; handlers run in subscription order
  std::vector<std::string> calls;
  auto first = d.AddCustomAddFunc([&](Dict::List& l) { calls.push_back("first " + std::to_string(l.size())); });
  auto second = d.AddCustomAddFunc([&](Dict::List&) { calls.push_back("second"); });
  EXPECT_TRUE(d.hasCustomAddFunc());
  d.Key = 3;
  d.Add();
  // The first handler sees two pairs, so nothing was added before it ran. Neither handler adds
  // anything, hence the list and the pending key stay as they were.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second"}));
  EXPECT_EQ(d.list.size(), 2u);
  EXPECT_EQ(d.Key, 3);
  EXPECT_TRUE(d.RemoveCustomAddFunc(first));
  // A subscription handle works once; removing it again reports false.
  EXPECT_FALSE(d.RemoveCustomAddFunc(first));
  EXPECT_TRUE(d.RemoveCustomAddFunc(second));
  EXPECT_FALSE(d.hasCustomAddFunc());
}

TEST(SerializeDictionaryTests, StoredFormIsThePendingPairAndTheList) {
  Dict d;
  d.AddData(1, "a");
  d.AddData(2, "b");
  const std::string text = fw::SerializeHelper::ToJson(d);
  EXPECT_EQ(text, R"({"list":[{"Key":1,"Value":"a"},{"Key":2,"Value":"b"}]})");
  auto back = fw::SerializeHelper::Deserialize<Dict>(text);
  EXPECT_EQ(back.list, d.list);
  // The lookup is usable straight after reading, without a call to OnListChanged here.
  EXPECT_EQ(back.Dic().at(2), "b");
}
