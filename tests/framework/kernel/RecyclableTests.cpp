/*
 * Exercises the pooled containers and the fw::Pool template. A container's handle gives it back on
 * Dispose or at scope end, and the next Create for the same element type hands out the same
 * object, emptied. The tests keep raw pointers for comparing addresses after the handle has let
 * go. The pool tests pass in their own factory and hooks and read what those did from a trace.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/kernel/Pool.h"
#include "framework/kernel/Recyclable.h"
#include "tests/common/LogCapture.h"

namespace {

using fw::RecyclableDic;
using fw::RecyclableHashSet;
using fw::RecyclableList;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(RecyclableListTest, TextForm) {
  EXPECT_EQ(RecyclableList<int>::Create(1, 2, 3)->ToString(), "[ 1 | 2 | 3 ]");
  EXPECT_EQ(RecyclableList<int>::Create()->ToString(), "[  ]");
  // A single null pointer prints just like an empty list, so the text form can't tell the two
  // apart.
  EXPECT_EQ(RecyclableList<std::shared_ptr<int>>::Create(nullptr)->ToString(), "[  ]");
  EXPECT_EQ(RecyclableList<std::string>::Create("a", "b")->ToString(), "[ a | b ]");
  EXPECT_EQ(RecyclableList<bool>::Create(true, false)->ToString(), "[ True | False ]");
}

TEST(RecyclableListTest, DisposedListComesBackEmptyWithItsCapacity) {
  // A type local to this test gives a list class that no other test uses, so the second Create can
  // only meet the list disposed here.
  struct Tag {};
  auto list = RecyclableList<Tag*>::Create();
  list->resize(100);
  auto* raw = list.get();
  const auto capacity = list->capacity();
  list.Dispose();
  EXPECT_FALSE(list);

  auto again = RecyclableList<Tag*>::Create();
  EXPECT_EQ(again.get(), raw);
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(again->capacity(), capacity);
}

TEST(RecyclableListTest, ScopeEndGivesTheListBackAndElementTypesHaveSeparateQueues) {
  RecyclableList<int>* ints = nullptr;
  {
    auto scoped = RecyclableList<int>::Create(std::vector<int>{4, 5});
    EXPECT_THAT(*scoped, ElementsAre(4, 5));
    ints = scoped.get();
  }
  auto bools = RecyclableList<bool>::Create();
  EXPECT_NE(static_cast<void*>(bools.get()), static_cast<void*>(ints));
  // The temporary handle lives to the end of this statement, and only the address is compared.
  EXPECT_EQ(RecyclableList<int>::Create().get(), ints);
}

TEST(RecyclableHashSetTest, RepeatsAreHeldOnce) {
  EXPECT_EQ(RecyclableHashSet<int>::Create(7, 7)->size(), 1u);
  EXPECT_THAT(*RecyclableHashSet<int>::Create(std::vector<int>{1, 2, 1, 3, 2}),
              UnorderedElementsAre(1, 2, 3));
  EXPECT_THAT(*RecyclableHashSet<std::string>::Create("a", "b", "a"), UnorderedElementsAre("a", "b"));
}

TEST(RecyclableDicTest, IsAMapThatGoesBackEmpty) {
  auto dic = RecyclableDic<std::string, int>::Create();
  (*dic)["level"] = 3;
  auto* raw = dic.get();
  dic.Dispose();
  auto again = RecyclableDic<std::string, int>::Create();
  EXPECT_EQ(again.get(), raw);
  EXPECT_TRUE(again->empty());
}

// `calls` holds the hook runs in order; `made` counts the objects and also supplies the value of
// each one, so an object's number tells when it was made.
struct PoolTrace {
  std::vector<std::string> calls;
  int made = 0;
};

TEST(PoolTest, PrefillRunsFactoryAndFreeAndAllocateHandsOutTheNewestFirst) {
  // Declared before the pool, so it is destroyed after it: the factory and the hook hold it by
  // reference.
  PoolTrace trace;
  fw::Pool<std::shared_ptr<int>> pool(
      [&trace] {
        ++trace.made;
        return std::make_shared<int>(trace.made);
      },
      3, nullptr,
      [&trace](std::shared_ptr<int>& obj) { trace.calls.push_back("free " + std::to_string(*obj)); });
  // Each prefilled object passes through the free hook in the order made, so 3 is stored last and
  // comes out first.
  EXPECT_EQ(trace.made, 3);
  EXPECT_THAT(trace.calls, ElementsAre("free 1", "free 2", "free 3"));
  EXPECT_EQ(*pool.Allocate(), 3);
}

TEST(PoolTest, LastInFirstOutThenFactory) {
  PoolTrace trace;
  fw::Pool<std::shared_ptr<int>> pool([&trace] { return std::make_shared<int>(++trace.made); });
  auto a = std::make_shared<int>(100);
  auto b = std::make_shared<int>(200);
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.Allocate(), b);
  EXPECT_EQ(pool.Allocate(), a);
  // Both stored objects are out by now, so the factory runs for the first time and makes 1.
  EXPECT_EQ(*pool.Allocate(), 1);
  EXPECT_EQ(trace.made, 1);
}

TEST(PoolTest, SecondReturnAndEmptyObjectsAreRefused) {
  testing_support::LogCapture log;
  fw::Pool<std::shared_ptr<int>> pool([] { return std::make_shared<int>(0); });
  auto a = std::make_shared<int>(1);
  pool.Free(a);
  // This repeat and the null below each log one error and leave the count at one. Storing `a`
  // twice would give two callers the same object.
  pool.Free(a);
  pool.Free(nullptr);
  EXPECT_EQ(pool.CachedCount(), 1u);
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(pool.Allocate(), a);
  EXPECT_NE(pool.Allocate(), a);  // never handed to a second owner
}

TEST(PoolTest, DisposeVisitsNewestFirstAndFailingHooksStopTheirOperation) {
  PoolTrace trace;
  auto pool = std::make_unique<fw::Pool<std::shared_ptr<int>>>(
      [&trace] { return std::make_shared<int>(++trace.made); }, 2, nullptr, nullptr,
      [&trace](std::shared_ptr<int>& obj) {
        trace.calls.push_back("dispose " + std::to_string(*obj));
        // Prefill made 1 and 2, so Dispose meets 2 first. The call is recorded before this check,
        // hence a size of 1 on the first run.
        if (*obj == 2 && trace.calls.size() == 1) {
          throw std::runtime_error("dispose hook failed");
        }
      });
  EXPECT_THROW(pool->Dispose(), std::runtime_error);
  // Object 2 has left the cache although its hook threw, so the second Dispose visits only 1.
  EXPECT_EQ(pool->CachedCount(), 1u);  // the older object stays cached
  pool->Dispose();
  EXPECT_THAT(trace.calls, ElementsAre("dispose 2", "dispose 1"));
  EXPECT_EQ(pool->CachedCount(), 0u);
  EXPECT_EQ(*pool->Allocate(), 3);  // falls back on the factory

  fw::Pool<int> throwingFree([] { return 1; }, 0, nullptr, [](int&) { throw std::runtime_error("no"); });
  // An exception from the free hook reaches the caller, and the object stays out of the cache.
  EXPECT_THROW(throwingFree.Free(5), std::runtime_error);
  EXPECT_EQ(throwingFree.CachedCount(), 0u);
}

}  // namespace
