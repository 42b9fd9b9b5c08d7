/*
 * Checks that ReferencePool files returned objects by their concrete class and hands them out
 * again oldest first. Free takes over a shared_ptr and reports whether the object was stored;
 * Allocate takes a spare or makes a new object. The pool is static and outlasts a single test, so
 * several tests declare a local class, whose queue starts empty, and can then expect exact spare
 * counts.
 */
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/ReferencePool.h"
#include "tests/common/Counted.h"

namespace {

using fw::Recycled;
using fw::ReferencePool;

struct Record : fw::IReference {
  void Clear() override {
    ++clears;
    value = 0;
  }
  int value = 0;
  // Not reset by Clear, so the count survives recycling and shows how often the object was
  // cleared.
  int clears = 0;
};

TEST(ReferencePoolTest, NeverStoredClassIsMadeAnewWithoutAQueue) {
  struct Fresh {
    int x = 0;
  };
  auto a = ReferencePool::Allocate<Fresh>();
  auto b = ReferencePool::Allocate<Fresh>();
  EXPECT_NE(a, b);
  EXPECT_FALSE(ReferencePool::HasQueue<Fresh>());
}

TEST(ReferencePoolTest, StoredObjectsComeBackClearedInStoringOrder) {
  struct Ordered : Record {};
  auto first = ReferencePool::Allocate<Ordered>();
  auto second = ReferencePool::Allocate<Ordered>();
  first->value = 1;
  second->value = 2;
  Ordered* firstRaw = first.get();
  Ordered* secondRaw = second.get();
  EXPECT_TRUE(ReferencePool::Free(std::move(first)));
  EXPECT_TRUE(ReferencePool::Free(std::move(second)));
  EXPECT_EQ(ReferencePool::SpareCount<Ordered>(), 2u);

  auto again = ReferencePool::Allocate<Ordered>();
  EXPECT_EQ(again.get(), firstRaw);
  EXPECT_EQ(again->value, 0);
  EXPECT_EQ(again->clears, 1);
  // `again` still holds the first object, so this call has to reach the second one in the queue.
  EXPECT_EQ(ReferencePool::Allocate<Ordered>().get(), secondRaw);
}

TEST(ReferencePoolTest, QueueKeepsAtMostTheLimitAndDropsTheRestUncleared) {
  struct Capped : Record {};
  std::vector<std::shared_ptr<Capped>> made;
  // The `<=` makes one object more than the limit: 1001 for a limit of 1000. The last one is set
  // aside as `extra`.
  for (std::size_t i = 0; i <= ReferencePool::MaxSparesPerClass; ++i) {
    made.push_back(std::make_shared<Capped>());
  }
  auto extra = std::move(made.back());
  made.pop_back();
  for (auto& obj : made) {
    // The move hands over the only reference. A copy left behind in `made` would make Free refuse
    // the object.
    ASSERT_TRUE(ReferencePool::Free(std::move(obj)));
  }
  EXPECT_EQ(ReferencePool::SpareCount<Capped>(), 1000u);
  // A weak_ptr doesn't count as a holder, so it can watch the object without causing the refusal
  // itself.
  auto watch = std::weak_ptr<Capped>(extra);
  EXPECT_FALSE(ReferencePool::Free(std::move(extra)));
  EXPECT_TRUE(watch.expired());  // dropped: nobody holds it
  EXPECT_EQ(ReferencePool::SpareCount<Capped>(), 1000u);
}

TEST(ReferencePoolTest, ObjectStillHeldElsewhereIsNeverStored) {
  struct Shared : Record {};
  EXPECT_FALSE(ReferencePool::Free(std::shared_ptr<Shared>()));

  auto obj = ReferencePool::Allocate<Shared>();
  obj->value = 5;
  auto alias = obj;  // e.g. a coroutine still holds it
  EXPECT_FALSE(ReferencePool::Free(std::move(obj)));
  EXPECT_EQ(alias->value, 5);  // not cleared under its user
  EXPECT_EQ(ReferencePool::SpareCount<Shared>(), 0u);

  // A double return through the owner handle stores the object once.
  Recycled<Shared> handle(std::move(alias));
  Shared* raw = handle.get();
  handle.Dispose();
  handle.Dispose();
  EXPECT_EQ(ReferencePool::SpareCount<Shared>(), 1u);
  // `a` and `b` are held at the same time, so with a single spare `b` has to be a new object.
  auto a = ReferencePool::Allocate<Shared>();
  auto b = ReferencePool::Allocate<Shared>();
  EXPECT_EQ(a.get(), raw);
  EXPECT_NE(b.get(), raw);
}

struct Other {
  virtual ~Other() = default;
  int pad[3] = {};
};
struct Base {
  virtual ~Base() = default;
};
// Base comes second, after a base with data, so a Base pointer need not equal the address of the
// whole object. Base also offers no Clear, so the pool must find both the class and IReference at
// run time.
struct Derived : Other, Base, fw::IReference {
  void Clear() override { cleared = true; }
  bool cleared = false;
};

TEST(ReferencePoolTest, ObjectsAreFiledUnderTheirConcreteClass) {
  std::shared_ptr<Base> asBase = std::make_shared<Derived>();
  Derived* raw = dynamic_cast<Derived*>(asBase.get());
  EXPECT_TRUE(ReferencePool::Free(std::move(asBase)));
  EXPECT_EQ(ReferencePool::SpareCount<Base>(), 0u);
  auto back = ReferencePool::Allocate<Derived>();
  EXPECT_EQ(back.get(), raw);
  EXPECT_TRUE(back->cleared);
}

TEST(ReferencePoolTest, AllocateByRunTimeClassTakesASpareOfExactlyThatClass) {
  // The void pointer is made straight from a Derived pointer, which is what makes the static casts
  // back to Derived below valid.
  auto made = [] { return std::static_pointer_cast<void>(std::make_shared<Derived>()); };
  auto first = ReferencePool::Allocate(typeid(Derived), made);
  Derived* raw = static_cast<Derived*>(first.get());
  EXPECT_TRUE(ReferencePool::Free(std::static_pointer_cast<Derived>(std::move(first))));
  EXPECT_EQ(ReferencePool::Allocate(typeid(Derived), made).get(), raw);
  // The temporary above took the last Derived spare and let it go, so this call would need the
  // maker it doesn't get.
  EXPECT_THROW((void)ReferencePool::Allocate(typeid(Derived), nullptr), std::invalid_argument);
}

TEST(ReferencePoolTest, ReleaseLetsGoOfEverySpareOnce) {
  using C = testing_support::Counted<struct ReleaseTag>;
  C::Reset();
  for (int i = 0; i < 3; ++i) {
    ReferencePool::Free(std::make_shared<C>(i));
  }
  // Nothing but the queue holds the three objects now, so the fall to zero below is the work of
  // Release.
  EXPECT_EQ(C::stats.Live(), 3);
  ReferencePool::Release();
  EXPECT_EQ(C::stats.Live(), 0);
  EXPECT_EQ(C::stats.destroyed, 3);
  EXPECT_FALSE(ReferencePool::HasQueue<C>());
}

}  // namespace
