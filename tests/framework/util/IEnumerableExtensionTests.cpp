/*
 * Tests the collection helpers on standard containers and on the ordered map: random choice and
 * shuffling, checked access, removal, slicing, merging and iteration. Random helpers run from a
 * fixed seed and are called so often that the set of results seen must be complete. Two small
 * types serve the tests, one a list that calls itself read-only and one that collects console
 * messages. Many tests also look at the target after a failed call, because the helpers are
 * expected to check their arguments before they change anything.
 */
#include "framework/util/CommonExtension.h"
#include "framework/util/IEnumerableExtension.h"
#include "framework/util/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "framework/kernel/OrderedMap.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"

namespace {

using E = fw::IEnumerableExtension;

// A list that reports itself read-only, to prove every change is refused before it happens.
struct FrozenList : std::vector<int> {
  using std::vector<int>::vector;
  // A vector has no such member and this one is not virtual, so a helper can find it only through
  // the static type it is given. Pass a FrozenList as itself, not as a reference to its vector
  // base.
  bool IsReadOnly() const { return true; }
};

// Captures the host console for the duration of a test.
class ConsoleCapture {
 public:
  ConsoleCapture() {
    // The sink keeps this object's address, so the object must stay where it is until the
    // destructor has put the previous sink back.
    previous_ = host::Debug::SetSink([this](host::LogType type, std::string_view text) {
      // The text arrives as a view that may end with the call, so a copy is stored.
      entries.emplace_back(type, std::string(text));
    });
  }
  ~ConsoleCapture() { host::Debug::SetSink(previous_); }
  std::vector<std::pair<host::LogType, std::string>> entries;

 private:
  host::Debug::Sink previous_;
};

TEST(IEnumerableExtension, WeightedDrawMapsEachDrawToItsInterval) {
  struct Case {
    std::vector<int> weights;
    std::vector<int> expected;  // chosen index for draws 1..total
  };
  // Weights 3, 0, 2 add up to 5: draws 1 to 3 fall to index 0, draws 4 and 5 to index 2, and index
  // 1 has an empty interval.
  const Case cases[] = {
      {{0, 5}, {1, 1, 1, 1, 1}},
      {{3, 0, 2}, {0, 0, 0, 2, 2}},
      {{1, 1, 1}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    // Draws count from 1 to the total, while the expected list counts from 0.
    for (std::size_t r = 1; r <= c.expected.size(); ++r) {
      EXPECT_EQ(fw::detail::PickWeighted(c.weights, static_cast<long long>(r)), c.expected[r - 1])
          << "draw " << r << " over " << c.weights.size() << " weights";
    }
  }
}

TEST(IEnumerableExtension, WeightedChoiceDrawsOnlyWeightedIndices) {
  host::Random::InitState(7);
  std::set<int> seen;
  // Index 2 has a chance of 2 in 5, so 200 draws practically cannot miss it.
  for (int k = 0; k < 200; ++k) {
    seen.insert(E::GetRandomWithPower(std::vector<int>{3, 0, 2}));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
  // The sum is 0 here, yet a negative weight is an error and not the "nothing to choose" result of
  // -1.
  EXPECT_THROW((void)E::GetRandomWithPower(std::vector<int>{1, -1}), std::invalid_argument);
  // Each weight fits an int but their sum, 2147483648, does not.
  EXPECT_THROW((void)E::GetRandomWithPower(std::vector<int>{0x7fffffff, 1}), std::invalid_argument);
}

TEST(IEnumerableExtension, WeightedChoiceWithNothingToChoose) {
  ConsoleCapture console;
  EXPECT_EQ(E::GetRandomWithPower(std::vector<int>{0, 0}), -1);
  EXPECT_EQ(E::GetRandomWithPower(std::vector<int>{}), -1);
  // One entry for each of the two calls: all weights zero, and no weights at all.
  ASSERT_EQ(console.entries.size(), 2u);
  EXPECT_EQ(console.entries[0].first, host::LogType::Error);
  EXPECT_EQ(console.entries[0].second, "权值范围计算错误！");

  fw::OrderedMap<std::string, int> empty;
  // With a map the result is a key, and no key could stand for "none" as -1 does for an index, so
  // the call throws.
  EXPECT_THROW((void)E::GetRandomWithPower(empty), std::out_of_range);
  EXPECT_EQ(console.entries.size(), 3u);  // the entry comes before the failure

  fw::OrderedMap<std::string, int> one{{"a", 0}, {"b", 4}};
  EXPECT_EQ(E::GetRandomWithPower(one), "b");
}

TEST(IEnumerableExtension, RandomIndexAndItem) {
  host::Random::InitState(11);
  const std::vector<int> ten(10, 0);
  // An empty list also gives 0, which is not a valid index into it; callers must check for
  // emptiness themselves.
  EXPECT_EQ(E::GetRandomIndex(std::vector<int>{}), 0);
  std::set<int> seen;
  for (int k = 0; k < 200; ++k) {
    // The fractions 0.25 and 0.5 of ten elements are 2.5 and 5. The results 2, 3 and 4 show that
    // the lower bound is rounded down and the upper one is excluded.
    int r = E::GetRandomIndex(ten, 0.25f, 0.5f);
    seen.insert(r);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
  try {
    (void)E::GetRandomIndex(ten, 0.5f, 1.5f);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "min max muse less or equal 1");
  }
  std::vector<int> single{42};
  EXPECT_EQ(E::GetRandomItem(single), 42);
  std::vector<int> two{1, 2};
  std::set<int> items;
  for (int k = 0; k < 100; ++k) items.insert(E::GetRandomItem(two));
  EXPECT_EQ(items, (std::set<int>{1, 2}));
  std::vector<int> none;
  EXPECT_THROW((void)E::GetRandomItem(none), std::out_of_range);

  // A set has no access by index, so this helper has to work on containers that can only be
  // walked.
  std::set<std::string> names{"x", "y", "z"};
  std::set<std::string> drawn;
  for (int k = 0; k < 100; ++k) drawn.insert(E::GetRandomValue(names));
  EXPECT_EQ(drawn, names);
  try {
    (void)E::GetRandomValue(std::set<int>{});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "collection count <= 0");
  }
}

TEST(IEnumerableExtension, RandomSortPermutesWithoutLoss) {
  host::Random::InitState(3);
  std::vector<int> list{1, 2, 3, 4, 5, 6};
  std::set<std::vector<int>> orders;
  for (int k = 0; k < 50; ++k) {
    E::RandomSort(list);
    // Only the copy is sorted, so the next round shuffles the order left by this one.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    orders.insert(list);
  }
  // Six elements have 720 orders, so 50 fair shuffles give about 48 different ones. The bound of
  // 30 leaves ample room for chance.
  EXPECT_GT(orders.size(), 30u);
}

TEST(IEnumerableExtension, ReadOnlyListsRefuseEveryChange) {
  FrozenList frozen{1, 2, 3};
  const std::vector<int> before(frozen.begin(), frozen.end());
  // Runs one change and demands both the exact message and an unchanged list, so a helper that
  // changes first and throws afterwards fails too.
  auto expectRefused = [&](auto&& change, const char* what) {
    try {
      change();
      ADD_FAILURE() << what << " changed a read-only list";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "readonly list can not modify") << what;
    }
    EXPECT_EQ(std::vector<int>(frozen.begin(), frozen.end()), before) << what;
  };
  expectRefused([&] { E::RandomSort(frozen); }, "RandomSort");
  expectRefused([&] { (void)E::RemoveLast(frozen); }, "RemoveLast");
  expectRefused([&] { E::RemoveRange(frozen, std::vector<int>{1}); }, "RemoveRange");
  expectRefused([&] { E::Swap(frozen, 0, 1); }, "Swap");
  // 9 is absent and 1 is present, so on a writable list this call and the next would both change
  // something.
  expectRefused([&] { (void)E::TryAddSingle(frozen, 9); }, "TryAddSingle");
  expectRefused([&] { (void)E::TryRemove(frozen, 1); }, "TryRemove");
}

TEST(IEnumerableExtension, AccessAndSingleChanges) {
  std::vector<int> ids;
  EXPECT_TRUE(E::TryAddSingle(ids, 5));
  EXPECT_FALSE(E::TryAddSingle(ids, 5));
  EXPECT_EQ(ids, (std::vector<int>{5}));
  ids = {1, 2, 1};
  // Removes the first match only: the later 1 stays in the list.
  EXPECT_TRUE(E::TryRemove(ids, 1));
  EXPECT_FALSE(E::TryRemove(ids, 7));
  EXPECT_EQ(ids, (std::vector<int>{2, 1}));
  EXPECT_EQ(E::First(ids), 2);
  EXPECT_EQ(E::Last(ids), 1);
  EXPECT_EQ(E::RemoveLast(ids), 1);
  EXPECT_EQ(ids, (std::vector<int>{2}));
  std::vector<int> empty;
  EXPECT_THROW((void)E::Last(empty), std::out_of_range);
  EXPECT_THROW((void)E::First(empty), std::out_of_range);
  EXPECT_THROW((void)E::RemoveLast(empty), std::out_of_range);

  int val = 9;
  EXPECT_TRUE(E::TryGet(ids, 0, val));
  EXPECT_EQ(val, 2);
  EXPECT_FALSE(E::TryGet(ids, 1, val));
  // A failed lookup resets the output to the type's default; the earlier 2 does not survive.
  EXPECT_EQ(val, 0);
  // An index past the end means "not there", but a negative one is a caller's mistake and throws.
  EXPECT_THROW((void)E::TryGet(ids, -1, val), std::out_of_range);

  std::vector<int> sw{1, 2, 3};
  E::Swap(sw, 0, 2);
  EXPECT_EQ(sw, (std::vector<int>{3, 2, 1}));
  EXPECT_THROW(E::Swap(sw, 0, 3), std::out_of_range);
  // Both indices are checked before an element moves.
  EXPECT_EQ(sw, (std::vector<int>{3, 2, 1}));
  std::vector<int> r{1, 2};
  // Gives the list a new length and sets every element, including those it already had.
  E::Reset(r, 3, 7);
  EXPECT_EQ(r, (std::vector<int>{7, 7, 7}));
  // A negative length counts as zero.
  E::Reset(r, -1, 7);
  EXPECT_TRUE(r.empty());
  EXPECT_TRUE(E::Contains(std::vector<std::string>{"a", "b"}, std::string("b")));
}

TEST(IEnumerableExtension, FindClosestIndex) {
  struct Case {
    std::vector<int> list;
    int val;
    int expected;
  };
  // For 6 in {1, 5, 9} the distances are 5, 1 and 3, so index 1 wins. In {4, 8} both are 2 and the
  // earlier index is kept. An empty list gives 0.
  const Case cases[] = {
      {{1, 5, 9}, 6, 1},
      {{4, 8}, 6, 0},
      {{}, 3, 0},
      {{-2147483647 - 1, 2147483647}, 2147483647, 1},  // distances beyond 32 bits do not overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(E::FindClosestIndex(c.list, c.val), c.expected) << c.val;
  }
  // Comparisons with NaN are false, so a NaN in front must not be kept as the best so far. The
  // distances of the others are about 0.4 and 0.1, which makes index 2 the closest.
  EXPECT_EQ(E::FindClosestIndex(std::vector<float>{NAN, 2.0f, 1.5f}, 1.6f), 2);
  EXPECT_EQ(E::FindClosestIndex(std::vector<float>{NAN}, 1.0f), 0);
}

TEST(IEnumerableExtension, RemoveRangeAsMultiset) {
  struct Case {
    std::vector<std::string> remove;
    std::vector<std::string> expected;
  };
  // Each entry takes away one occurrence, the first one left. Removing "a" and "x" from a, b, a, c
  // gives b, a, c; the unknown "x" is ignored.
  const Case cases[] = {
      {{"a", "x"}, {"b", "a", "c"}},
      {{"a", "a"}, {"b", "c"}},
      {{}, {"a", "b", "a", "c"}},
      {{"c", "b", "a", "a"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list{"a", "b", "a", "c"};
    E::RemoveRange(list, c.remove);
    EXPECT_EQ(list, c.expected) << c.remove.size();
  }
}

TEST(IEnumerableExtension, ArrayConcatenationAndCut) {
  const std::vector<int> five{1, 2, 3, 4, 5};
  struct Case {
    int length;
    int start;
    std::vector<int> stored;  // empty marker {-1} means "not touched"
  };
  // The helper cuts a piece out and stores what remains. Length 2 from index 1 drops 2 and 3,
  // leaving {1, 4, 5}; start -1 cuts from the end, leaving {1, 2, 3}. A piece that does not fit,
  // or a length of 0 at the end, leaves the target alone.
  const Case cases[] = {
      {2, 1, {1, 4, 5}},
      {2, -1, {1, 2, 3}},
      {2, 4, {-1}},
      {6, -1, {-1}},
      {0, 5, {-1}},
  };
  for (const auto& c : cases) {
    std::vector<int> target{-1};
    const auto& returned = E::SubRange(five, target, c.length, c.start);
    // The return value is the source itself, not the remainder that was stored.
    EXPECT_EQ(&returned, &five);
    EXPECT_EQ(target, c.stored) << c.length << " from " << c.start;
  }
  std::vector<int> target{-1};
  EXPECT_THROW((void)E::SubRange(five, target, 1, -2), std::out_of_range);
  EXPECT_EQ(target, (std::vector<int>{-1}));

  std::vector<int> self{1, 2};
  // The second argument supplies elements and also receives the result, so the old content 1, 2
  // must be used before it is replaced.
  auto joined = E::AddRange(std::vector<int>{}, self, std::vector<int>{3});
  EXPECT_EQ(joined, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(self, joined);
}

// The virtual destructor makes the type polymorphic, which a checked cast from Base to Derived
// requires.
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};
struct Other : Base {};

TEST(IEnumerableExtension, CopyToClampsAndLeavesTargetOnFailure) {
  const std::vector<int> from{1, 2, 3, 4};
  std::vector<int> to{9};
  // The range is clamped to 0 and 4, and the old 9 is replaced, not kept in front.
  E::CopyTo(from, to, -3, 100);
  EXPECT_EQ(to, from);
  // The end is exclusive: indices 1 and 2 are copied.
  E::CopyTo(from, to, 1, 3);
  EXPECT_EQ(to, (std::vector<int>{2, 3}));
  to = {9};
  EXPECT_THROW(E::CopyTo(from, to, 2, 1), std::out_of_range);
  // A negative end is refused, although a negative start is clamped.
  EXPECT_THROW(E::CopyTo(from, to, 0, -2), std::out_of_range);
  EXPECT_EQ(to, (std::vector<int>{9}));

  std::vector<std::shared_ptr<Base>> mixed{std::make_shared<Derived>(), std::make_shared<Other>()};
  std::vector<std::shared_ptr<Derived>> derived{std::make_shared<Derived>()};
  // The first element is a Derived and the second is not, so the failure comes after one element
  // could already be converted.
  EXPECT_THROW(E::CopyTo(mixed, derived), std::bad_cast);
  EXPECT_EQ(derived.size(), 1u);
  std::vector<std::shared_ptr<Base>> bases;
  E::CopyTo(derived, bases);
  ASSERT_EQ(bases.size(), 1u);
  // The pointers are shared; the objects they own are not cloned.
  EXPECT_EQ(bases[0].get(), derived[0].get());
}

TEST(IEnumerableExtension, MapMergeAndCopy) {
  using Map = fw::OrderedMap<int, int>;
  Map a{{1, 2}}, b{{3, 4}}, same{{1, 2}}, clash{{1, 5}};
  // Key 1 occurs twice with the same value, which is accepted; only a different value, as in
  // clash, is an error.
  Map merged = E::Merge(a, b, same);
  std::vector<std::pair<int, int>> pairs(merged.begin(), merged.end());
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(a.size(), 1u);
  try {
    (void)E::Merge(a, clash);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("key 1"), std::string::npos) << e.what();
  }
  EXPECT_EQ(E::Merge(a).size(), 1u);

  std::map<int, int> dict{{1, 1}, {2, 2}};
  // Without the flag an existing key keeps its value, so 2 stays 2 and only key 3 is added. With
  // true, as below, the new value wins.
  E::AddRange(dict, std::map<int, int>{{2, 20}, {3, 30}});
  EXPECT_EQ(dict, (std::map<int, int>{{1, 1}, {2, 2}, {3, 30}}));
  E::AddRange(dict, std::map<int, int>{{2, 20}}, true);
  EXPECT_EQ(dict.at(2), 20);
}

TEST(IEnumerableExtension, IterationForms) {
  std::vector<int> list{1, 2, 3};
  std::vector<int> seen;
  auto& same = E::ForEach(list, [&](int x) { seen.push_back(x); });
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(seen, list);
  std::function<void(int)> none;
  // Refused as an argument, before a call could raise std::bad_function_call.
  EXPECT_THROW(E::ForEach(list, none), std::invalid_argument);
  EXPECT_THROW(E::ForEachReverse(list, none), std::invalid_argument);

  std::vector<std::pair<int, int>> indexed;
  // The forward form passes the index first and then the element. The reverse form further down
  // passes the element first, so two int parameters are easily mixed up.
  E::ForEach(list, [&](int i, int x) { indexed.emplace_back(i, x); });
  EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));

  fw::OrderedMap<std::string, int> map{{"b", 1}, {"a", 2}};
  std::string keys;
  E::ForEach(map, [&](const std::string& k, int& v) { keys += k + std::to_string(v); });
  EXPECT_EQ(keys, "b1a2");

  // The action may remove the element it receives.
  std::vector<int> shrinking{1, 2, 3, 4};
  std::vector<int> visited;
  E::ForEachReverse(shrinking, [&](int x) {
    visited.push_back(x);
    E::TryRemove(shrinking, x);
  });
  EXPECT_TRUE(shrinking.empty());
  EXPECT_EQ(visited, (std::vector<int>{4, 3, 2, 1}));
  std::vector<int> idx;
  E::ForEachReverse(list, [&](int, int i) { idx.push_back(i); });
  EXPECT_EQ(idx, (std::vector<int>{2, 1, 0}));
  // Removing more than the received element is caught, not undefined.
  std::vector<int> greedy{1, 2, 3};
  // The first call receives index 2 and leaves one element, so the next index, 1, lies outside the
  // list.
  EXPECT_THROW(E::ForEachReverse(greedy, [&](int) { greedy.clear(); greedy.push_back(0); }), std::out_of_range);
}

TEST(CommonExtension, CompanionHelpers) {
  EXPECT_TRUE(fw::CommonExtension::NearlyEqual(1.0f, 1.00005f));
  EXPECT_FALSE(fw::CommonExtension::NearlyEqual(1.0f, 1.001f));
  EXPECT_FALSE(fw::CommonExtension::NearlyEqual(NAN, NAN));
  // Even a huge tolerance must not make NaN equal to something.
  EXPECT_FALSE(fw::CommonExtension::NearlyEqual(1.0f, NAN, 1e30f));
  std::shared_ptr<int> p;
  EXPECT_TRUE(fw::ClassExtension::IsNull(p));
  p = std::make_shared<int>(1);
  std::weak_ptr<int> w = p;
  EXPECT_TRUE(fw::ClassExtension::IsNotNull(w));
  p.reset();
  // A weak pointer counts as null once the object it watched is gone.
  EXPECT_TRUE(fw::ClassExtension::IsNull(w));
  EXPECT_EQ(fw::GenericExtension::GetTypeName<fw::MinAndMax>(), "fw::MinAndMax");
  int a = 1, b = 2;
  fw::ObjectHelper::Swap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

}  // namespace
