/*
 * Checks the bounds test, comparison hooks and value semantics of Range, then the filtering and
 * disposal of FilterEnumerator. Range takes its order from the type itself or from a function or
 * comparer passed with the call, and raises an error when neither exists. FilterEnumerator pulls
 * from a shared source enumerator, so its Reset and Dispose also act on that source.
 */
#include "framework/util/FilterEnumerator.h"
#include "framework/util/Range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

namespace {

using fw::Range;

TEST(Range, InRangeTable) {
  struct Case {
    int min, max, val;
    // The four results match the calls below: default arguments, then (true, false), (false, true)
    // and (false, false). For 1..5 and value 5, the two calls that include Max accept it and the
    // two that exclude Max refuse it.
    bool both, minOnly, maxOnly, neither;  // ends included: both, min only, max only, neither
  };
  const Case cases[] = {
      {1, 5, 5, true, false, true, false},
      {1, 5, 1, true, true, false, false},
      {1, 5, 3, true, true, true, true},
      {1, 5, 0, false, false, false, false},
      {1, 5, 6, false, false, false, false},
      {5, 1, 3, false, false, false, false},  // reversed bounds accept nothing
      {5, 1, 5, false, false, false, false},
      {5, 1, 1, false, false, false, false},
  };
  for (const auto& c : cases) {
    Range<int> r(c.min, c.max);
    EXPECT_EQ(r.InRange(c.val), c.both) << c.min << ".." << c.max << " " << c.val;
    EXPECT_EQ(r.InRange(c.val, true, false), c.minOnly) << c.min << ".." << c.max << " " << c.val;
    EXPECT_EQ(r.InRange(c.val, false, true), c.maxOnly) << c.min << ".." << c.max << " " << c.val;
    EXPECT_EQ(r.InRange(c.val, false, false), c.neither) << c.min << ".." << c.max << " " << c.val;
  }
}

TEST(Range, NaNBoundsAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(Range<float>(nan, 1.0f), std::invalid_argument);
  EXPECT_THROW(Range<float>(0.0f, nan), std::invalid_argument);
  EXPECT_THROW(Range<double>(std::nan(""), 1.0), std::invalid_argument);
  Range<float> set;  // the bounds are public: a NaN set afterwards is caught where it is used
  set.Max = nan;
  EXPECT_THROW(set.InRange(0.5f), std::invalid_argument);
  EXPECT_TRUE(Range<float>(0.0f, 1.0f).InRange(0.5f));
}

TEST(Range, ComparisonFunctionReplacesNaturalOrder) {
  Range<int> r(1, 5);
  // Under this order Min 1 ranks above Max 5, so no value fits. For example, 3 gives 1 - 3 = -2
  // against Min and counts as below it, while -1 passes Min but gives 5 - (-1) = 6 against Max and
  // counts as above it.
  auto reversed = [](const int& a, const int& b) { return b - a; };
  for (int v = -1; v <= 7; ++v) {
    EXPECT_FALSE(r.InRange(v, true, true, reversed)) << v;
  }
  // The Max side is compared only when the Min side passes.
  int calls = 0;
  auto counting = [&calls](const int& a, const int& b) {
    ++calls;
    return a - b;
  };
  EXPECT_FALSE(r.InRange(0, true, true, counting));
  EXPECT_EQ(calls, 1);
  // The functor captures calls by reference, so the count goes on from 1 through the comparer.
  fw::FunctorComparer<int> cmp(counting);
  EXPECT_TRUE(r.InRangeComparer(cmp, 3));
  // The value 3 passes the Min side, so both sides are compared: 1 + 2 = 3 calls.
  EXPECT_EQ(calls, 3);
}

struct Unordered {
  int v = 0;
  // Equality alone gives no order, so Range<Unordered> compiles but has nothing to compare with
  // until a function is supplied.
  bool operator==(const Unordered&) const = default;
};

TEST(Range, TypeWithoutOrderingRaises) {
  Range<Unordered> r({1}, {5});
  try {
    (void)r.InRange({3});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unordered没有实现IComparable<Unordered>接口，也没有提供比较器，没法比较");
  }
  // The same range that raised above works once the call brings its own comparison.
  EXPECT_TRUE(r.InRange({3}, true, true, [](const Unordered& a, const Unordered& b) { return a.v - b.v; }));
}

TEST(Range, ValueSemantics) {
  Range<int> a(10, 355), b(10, 355), c(10, 356);
  EXPECT_EQ(a.ToString(), "min:10 max:355");
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a != c);
  std::unordered_set<Range<int>> set{a, b, c};
  // The set needs hash and equality to agree: a and b collapse into one entry, and c differs only
  // in Max.
  EXPECT_EQ(set.size(), 2u);
}

TEST(FilterEnumerator, YieldsAcceptedElementsAndKeepsLast) {
  const std::vector<int> items{1, 2, 3, 4};
  auto source = std::make_shared<fw::SpanEnumerator<int>>(items);
  fw::FilterEnumerator<int> even(source, [](const int& x) { return x % 2 == 0; });
  // Before the first MoveNext, Current is the element type's default value.
  EXPECT_EQ(even.Current(), 0);
  std::vector<int> got;
  // The loop advances the enumerator itself, not a copy, which is why the next MoveNext returns
  // false and Current still holds 4.
  for (int x : even) got.push_back(x);
  EXPECT_EQ(got, (std::vector<int>{2, 4}));
  EXPECT_FALSE(even.MoveNext());
  EXPECT_EQ(even.Current(), 4);
  even.Reset();
  EXPECT_EQ(even.Current(), 4);  // Reset leaves Current alone
  ASSERT_TRUE(even.MoveNext());
  EXPECT_EQ(even.Current(), 2);
}

// Counts resets so that disposal is seen to run once.
struct ResetCounter final : fw::IEnumerator<int> {
  int resets = 0;
  int value = 0;
  bool MoveNext() override { return false; }
  const int& Current() const override { return value; }
  // Disposing a FilterEnumerator resets its source, so this count stands for the number of
  // disposals.
  void Reset() override { ++resets; }
};

TEST(FilterEnumerator, DisposeRunsOnceAndGuardsLaterUse) {
  auto source = std::make_shared<ResetCounter>();
  {
    fw::FilterEnumerator<int> f(source, [](const int&) { return true; });
    f.Dispose();
    f.Dispose();
    // The second Dispose does nothing. After disposal MoveNext and Reset throw, while IsDisposed
    // may still be asked.
    EXPECT_EQ(source->resets, 1);
    EXPECT_TRUE(f.IsDisposed());
    EXPECT_THROW((void)f.MoveNext(), std::logic_error);
    EXPECT_THROW(f.Reset(), std::logic_error);
  }
  EXPECT_EQ(source->resets, 1);  // destruction does not dispose again
  {
    fw::FilterEnumerator<int> g(source, [](const int&) { return true; });
  }
  EXPECT_EQ(source->resets, 2);  // an undisposed enumerator disposes at destruction
  // A null source is refused at construction, before any element is requested.
  EXPECT_THROW(fw::FilterEnumerator<int>(nullptr, [](const int&) { return true; }), std::invalid_argument);
}

}  // namespace
