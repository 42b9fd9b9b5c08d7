/*
 * Checks the observable value, list and dictionary, and the listener chain they notify through. A
 * write first changes the stored data and then raises the chain, so a listener that throws, writes
 * again or unsubscribes meets data that is already updated. Subscribing returns a handle that
 * removes just that one listener; AddListener also reports the present state at once, while
 * AddListenerWithoutCall waits for the next change. The raw functions do the same work through
 * std::any and check the type at run time. Tests that use the reference pool empty it first,
 * because it is shared by the whole process.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/ReferencePool.h"
#include "framework/ui/ObservableDictionary.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ObservableProperty.h"

namespace {

using fw::NotifyCollectionChangedAction;
using fw::ObservableDictionary;
using fw::ObservableList;
using fw::ObservableProperty;
using Act = NotifyCollectionChangedAction;

// SetValue(1) raises to first and second. Inside first, the removal of second and the new listener
// are put off, and SetValue(2) runs a nested raise over the same two, giving first2 and second2
// before the outer raise goes on with second1. Once the outermost raise has ended both changes
// apply, so 3 reaches first and late.
TEST(ListenerChain, ChangesDuringARaiseApplyAfterTheOutermostRaise) {
  ObservableProperty<int> p;
  std::vector<std::string> calls;
  // Both handles are declared before the first listener because its lambda refers to them; second
  // is filled only after first has been registered, but before anything is raised.
  fw::UnRegister second;
  fw::UnRegister added;
  auto first = p.AddListenerWithoutCall([&](int v) {
    calls.push_back("first" + std::to_string(v));
    second.Invoke();  // removed during the raise: still called in this raise
    // An unset handle tests as false. Without this check each call of first, including the nested
    // one, would add another listener.
    if (!added) {
      added = p.AddListenerWithoutCall([&](int w) { calls.push_back("late" + std::to_string(w)); });
    }
    if (v == 1) {
      p.SetValue(2);  // nested raise sees the chain as the outer raise began
    }
  });
  second = p.AddListenerWithoutCall([&](int v) { calls.push_back("second" + std::to_string(v)); });
  p.SetValue(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "second2", "second1"}));
  calls.clear();
  p.SetValue(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first3", "late3"}));
}

// If the throw left the raise depth above zero, later removals would stay pending for good. The
// removal of b and the following write show that the depth was restored: b is gone at once and is
// not called for 2.
TEST(ListenerChain, ThrowingListenerEndsRaiseAndChainStaysUsable) {
  ObservableProperty<int> p;
  int after = 0;
  auto a = p.AddListenerWithoutCall([](int v) {
    if (v == 1) throw std::runtime_error("boom");
  });
  auto b = p.AddListenerWithoutCall([&](int) { ++after; });
  EXPECT_THROW(p.SetValue(1), std::runtime_error);
  EXPECT_EQ(p.Value(), 1);  // the value stays stored
  EXPECT_EQ(after, 0);
  b.Invoke();  // not deferred any more: the depth went back to 0
  p.SetValue(2);
  EXPECT_EQ(after, 0);
}

// A handle does not keep its observable alive and may be used after it is gone. The scoped form
// unsubscribes in its destructor, so leaving the block is enough to end the calls.
TEST(ListenerChain, HandlesAreSafeAfterTheObservableIsGoneAndScopedOnesUnsubscribe) {
  fw::UnRegister handle;
  {
    ObservableProperty<int> p;
    handle = p.AddListenerWithoutCall([](int) {});
  }
  handle.Invoke();  // nothing to reach: harmless

  ObservableProperty<int> p;
  int calls = 0;
  {
    fw::ScopedUnRegister scoped = p.AddListenerWithoutCall([&](int) { ++calls; });
    // Moving passes the subscription on. Both objects are destroyed at the end of the block, but
    // the listener is removed only once, and it still receives the value 1 before that.
    fw::ScopedUnRegister moved = std::move(scoped);
    p.SetValue(1);
  }
  p.SetValue(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p.ListenerCount(), 0u);
}

// A callback whose capture unsubscribes from the same chain when it is destroyed: the chain
// must destroy it after letting go of its lock, whichever way the callback leaves.
TEST(ListenerChain, DestroyingACallbackMayUnsubscribeFromTheSameChain) {
  // The callback owns this object through a shared pointer, so the destructor runs when the chain
  // drops the last copy of the callback. It then calls back into the chain, which would block if
  // the chain still held a non-recursive lock.
  struct UnsubscribeOnDestroy {
    fw::UnRegister handle;
    ~UnsubscribeOnDestroy() { handle.Invoke(); }
  };
  using Chain = fw::ListenerChain<int>;
  // Each entry is one way for a callback to leave the chain. It receives the chain and the id of
  // the guarded listener that the loop below has added; the ways that clear everything do not need
  // the id.
  const std::vector<std::pair<std::string, std::function<void(Chain&, fw::ListenerId)>>> ways = {
      {"Remove", [](Chain& c, fw::ListenerId id) { c.Remove(id); }},
      {"Clear", [](Chain& c, fw::ListenerId) { c.Clear(); }},
      {"Remove during a raise", [](Chain& c, fw::ListenerId id) {
         // The listener is removed from inside a raise, so it stays until that raise is over and
         // its callback is destroyed in the clean-up afterwards, not in Remove itself.
         auto raiser = c.Add([&c, id](int) { c.Remove(id); });
         c.Raise(1);
         c.Remove(raiser);
       }},
      {"Clear during a raise", [](Chain& c, fw::ListenerId) {
         (void)c.Add([&c](int) { c.Clear(); });
         c.Raise(1);
       }},
      {"Remove of an add still pending", [](Chain& c, fw::ListenerId) {
         (void)c.Add([&c](int) {
           // This guard is made inside the raise, where both Add calls are still pending. Removing
           // the id drops a listener that never joined the chain, and its destructor in turn
           // removes another pending one.
           auto guard = std::make_shared<UnsubscribeOnDestroy>();
           const auto id = c.Add([guard](int) {});
           guard->handle = c.Handle(c.Add([](int) {}));
           guard.reset();
           c.Remove(id);
         });
         c.Raise(1);
       }},
  };
  for (const auto& [name, way] : ways) {
    auto chain = std::make_shared<Chain>();
    // The promise is shared because the thread is detached: if it hangs, the test goes on after
    // the timeout while the thread still holds the promise and the chain. The function is copied
    // into the thread for the same reason, as the table is local to the test.
    auto finished = std::make_shared<std::promise<void>>();
    auto done = finished->get_future();
    // On a thread of its own, so a deadlock fails the case instead of hanging the run.
    std::thread([chain, finished, way = way] {
      auto guard = std::make_shared<UnsubscribeOnDestroy>();
      guard->handle = chain->Handle(chain->Add([](int) {}));
      const auto id = chain->Add([guard](int) {});
      // From here the callback's capture is the only owner of the guard. If this local copy were
      // kept, the destructor would run at the end of the thread function and not inside the chain
      // operation being tested.
      guard.reset();
      way(*chain, id);
      finished->set_value();
    }).detach();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << name << ": deadlocked";
  }
}

// Clear drops the old listener but cannot reach the handle already given out. The id in that
// handle must not match a listener added later, or a forgotten handle would cut off a new owner of
// a pooled object.
TEST(ListenerChain, StaleHandleNeverRemovesALaterListener) {
  auto p = std::make_shared<ObservableProperty<int>>();
  auto old = p->AddListenerWithoutCall([](int) {});
  p->Clear();  // as the pool does
  int calls = 0;
  auto fresh = p->AddListenerWithoutCall([&](int) { ++calls; });
  old.Invoke();
  p->SetValue(4);
  EXPECT_EQ(calls, 1);
}

TEST(ObservableProperty, NotifiesExactlyOnRealChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float from, to;
    bool notifies;
  };
  // Equality here is not plain == for floats: NaN to NaN counts as no change, although NaN == NaN
  // is false. Zero and minus zero are equal as usual, and going from 0 to NaN is a change.
  for (Case c : {Case{0.0f, 0.0f, false}, Case{0.0f, -0.0f, false}, Case{nan, nan, false}, Case{0.0f, nan, true},
                 Case{1.0f, 2.0f, true}}) {
    ObservableProperty<float> p(c.from);
    int calls = 0;
    auto h = p.AddListenerWithoutCall([&](float) { ++calls; });
    p.SetValue(c.to);
    EXPECT_EQ(calls, c.notifies ? 1 : 0) << c.from << " -> " << c.to;
  }

  ObservableProperty<fw::DateTime> when(fw::DateTime{5, fw::DateTimeKind::Utc});
  int whenCalls = 0;
  auto wh = when.AddListenerWithoutCall([&](const fw::DateTime&) { ++whenCalls; });
  // Dates are compared by their ticks alone: 5 as Utc and 5 as Local count as equal, so only the
  // step to 6 is announced.
  when.SetValue(fw::DateTime{5, fw::DateTimeKind::Local});  // the same instant in another kind
  when.SetValue(fw::DateTime{6, fw::DateTimeKind::Local});
  EXPECT_EQ(whenCalls, 1);

  ObservableProperty<std::string> text("abc");
  std::vector<std::string> seen;
  // AddListener reports the current value at once, which is why "abc" is the first entry. The
  // equal string assembled in the next step is a different object but not a change.
  auto h = text.AddListener([&](const std::string& v) { seen.push_back(v); });
  text.SetValue(std::string("ab") + "c");
  text.SetValue("x");
  EXPECT_EQ(seen, (std::vector<std::string>{"abc", "x"}));

  ObservableProperty<std::shared_ptr<std::string>> ref;
  std::vector<std::string> refSeen;
  auto rh = ref.AddListenerWithoutCall([&](const std::shared_ptr<std::string>& v) {
    refSeen.push_back(v ? *v : "absent");
  });
  ref.SetValue(std::make_shared<std::string>("a"));
  // Shared pointers are compared by what they point to, so a second string with the same text does
  // not notify. Going to null does, and the listener must be ready to receive a null pointer.
  ref.SetValue(std::make_shared<std::string>("a"));  // equal pointees
  ref.SetValue(nullptr);
  EXPECT_EQ(refSeen, (std::vector<std::string>{"a", "absent"}));
  EXPECT_EQ(ref.ToString(), "null");
}

// The first listener gets 1 and writes 5, which is announced to both as 5 and 50 before the outer
// raise continues with 1 * 10 = 10. Each raise carries its own value, so the last call a listener
// receives is not always the newest value; Value() gives 5.
TEST(ObservableProperty, EveryListenerOfARaiseGetsTheValueWrittenForIt) {
  ObservableProperty<int> p;
  std::vector<int> seen;
  auto a = p.AddListenerWithoutCall([&](int v) {
    seen.push_back(v);
    if (v == 1) p.SetValue(5);
  });
  auto b = p.AddListenerWithoutCall([&](int v) { seen.push_back(v * 10); });
  p.SetValue(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 5, 50, 10}));
  EXPECT_EQ(p.Value(), 5);
}

// The first call is made before the listener is registered, so an exception from it leaves nothing
// behind. The same callback may be added twice and is then called twice, with a separate handle
// for each registration.
TEST(ObservableProperty, AddListenerCallsFirstAndRegistersOnlyOnSuccess) {
  ObservableProperty<int> p(7);
  EXPECT_THROW((void)p.AddListener([](int) { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_EQ(p.ListenerCount(), 0u);
  int twice = 0;
  auto cb = [&](int) { ++twice; };
  auto h1 = p.AddListenerWithoutCall(cb);
  auto h2 = p.AddListenerWithoutCall(cb);
  p.SetValue(8);
  EXPECT_EQ(twice, 2);
  h1.Invoke();
  // Invoking a used handle again does nothing; in particular it does not remove the second
  // registration of the same callback. The count therefore goes from 2 to 3 with the next write.
  h1.Invoke();
  p.SetValue(9);
  EXPECT_EQ(twice, 3);
}

// InitRawValueWithoutCb replaces the value silently, which suits a first load. An empty any and a
// wrong type have separate exceptions, and after either one the old value 4 is still in place.
TEST(ObservableProperty, RawAccessInstallsWithoutNotifyingAndChecksTypes) {
  ObservableProperty<int> p;
  std::vector<int> raw;
  p.AddRawListener([&](const std::any& v) { raw.push_back(std::any_cast<int>(v)); });
  p.InitRawValueWithoutCb(std::any(4));
  EXPECT_TRUE(raw.empty());
  EXPECT_EQ(p.Value(), 4);
  EXPECT_THROW(p.InitRawValueWithoutCb(std::any()), fw::NullReferenceError);
  EXPECT_THROW(p.InitRawValueWithoutCb(std::any(std::string("4"))), fw::InvalidCastError);
  EXPECT_EQ(p.Value(), 4);
  // ForceTrigger announces the stored value without a change, so the 4 that was installed silently
  // reaches the raw listener here.
  p.ForceTrigger();
  p.SetValue(6);
  EXPECT_EQ(raw, (std::vector<int>{4, 6}));
  EXPECT_EQ(p.RawType(), std::type_index(typeid(int)));
  p.Reset();
  p.SetValue(1);
  EXPECT_EQ(raw.size(), 2u);  // raw listeners go with a reset
}

// With the pool emptied first, the instance freed here is the one Create has to find. The address
// is kept only for comparison, and the write of 6 would reach the FAIL listener if the
// subscription had survived the pool.
TEST(ObservableProperty, CreateReusesAClearedInstance) {
  fw::ReferencePool::Release();
  auto p = std::make_shared<ObservableProperty<int>>();
  auto* address = p.get();
  p->SetValue(3);
  auto h = p->AddListenerWithoutCall([](int) { FAIL() << "a pooled instance keeps no listener"; });
  ASSERT_TRUE(fw::ReferencePool::Free(std::move(p)));
  auto again = ObservableProperty<int>::Create(5);
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->Value(), 5);
  again->SetValue(6);
}

// Dispose clears the value and the listeners straight away, but the instance is reused only when
// no other owner is left. Handing it out earlier would let two unrelated users write to one
// object.
TEST(ObservableProperty, DisposeHandsTheInstanceBackOnceItsOtherOwnersLetGo) {
  fw::ReferencePool::Release();
  auto p = ObservableProperty<int>::Create(3);
  auto* address = p.get();
  auto h = p->AddListenerWithoutCall([](int) { FAIL() << "a disposed instance keeps no listener"; });
  auto keeper = p;  // e.g. a member of a derived view model
  p->Dispose();
  // The second call must not put the instance into the pool twice, since two later Create calls
  // could then receive the same object.
  p->Dispose();
  EXPECT_EQ(keeper->Value(), 0) << "disposing clears at once";
  p.reset();
  // The new property has to be a different object because keeper still holds the disposed one. It
  // stays in use, so the address seen after keeper lets go can only be the disposed instance.
  auto other = ObservableProperty<int>::Create(4);
  EXPECT_NE(other.get(), address) << "never handed out while someone still holds it";
  keeper.reset();
  auto again = ObservableProperty<int>::Create(5);
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->Value(), 5);
  again->SetValue(6);
  again->Dispose();
  again.reset();
  EXPECT_EQ(ObservableProperty<int>::Create(1).get(), address) << "a reused instance can be disposed again";

  ObservableProperty<int> onStack(2);
  // An object on the stack has no shared owner that could be passed to the pool, so Dispose only
  // resets it and its lifetime still ends with the scope.
  onStack.Dispose();  // not shared: only cleared
  EXPECT_EQ(onStack.Value(), 0);
}

// Writes an event as action:item@index, so 0:4@3 means action 0 with item 4 at index 3.
std::string Describe(Act a, int item, int index) {
  return std::to_string(static_cast<int>(a)) + ":" + std::to_string(item) + "@" + std::to_string(index);
}

// The list goes from 1 2 3 to 1 2 3 4, then 9 1 2 3 4. Set(1, 1) is announced though nothing
// differs, and RemoveAt(2) reports the removed item 2. The first Clear carries a default item and,
// as its index, the former count of 4. Of the second Clear and the Sort, which both meet an empty
// list, just one announces.
TEST(ObservableList, AnnouncesEachChangeAfterMakingIt) {
  ObservableList<int> list{1, 2, 3};
  std::vector<std::string> events;
  std::vector<int> counts;
  auto h = list.AddListenerWithoutCall([&](Act a, const int& item, int index) {
    events.push_back(Describe(a, item, index));
  });
  auto w = list.AddListenerWithoutCall([&](const std::vector<int>& items) { counts.push_back(static_cast<int>(items.size())); });
  list.Add(4);
  list.Insert(0, 9);
  list.Set(1, 1);  // same item: still a Replace
  list.RemoveAt(2);
  EXPECT_FALSE(list.Remove(42));
  list.Clear();
  list.Clear();
  list.Sort();
  EXPECT_EQ(events, (std::vector<std::string>{"0:4@3", "0:9@0", "2:1@1", "1:2@2", "4:0@4", "4:0@0"}));
  EXPECT_EQ(counts, (std::vector<int>{4, 5, 5, 4, 0, 0}));
  // Index 0 is already out of range for removal on an empty list, and index 1 lies past its end
  // for insertion. Both throw before any announcement, so the number of events stays at six.
  EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
  EXPECT_THROW(list.Insert(1, 0), std::out_of_range);
  EXPECT_EQ(events.size(), 6u);
}

// An element listener added with a first call gets each present item as an add event, in index
// order. Only the new listener hears this replay, so "other" stays silent.
TEST(ObservableList, ListenerOrdersAndReplay) {
  ObservableList<int> list{7, 8, 9};
  std::vector<std::string> order;
  auto whole = list.AddListener([&](const std::vector<int>&) { order.push_back("whole"); });
  auto other = list.AddListenerWithoutCall([&](Act, const int&, int) { order.push_back("other"); });
  auto element = list.AddListener([&](Act a, const int& item, int index) { order.push_back(Describe(a, item, index)); });
  EXPECT_EQ(order, (std::vector<std::string>{"whole", "0:7@0", "0:8@1", "0:9@2"}));
  order.clear();
  // ForceTrigger reaches the whole-list listener only. Element listeners have no single change to
  // be told about.
  list.ForceTrigger();
  EXPECT_EQ(order, (std::vector<std::string>{"whole"}));
}

TEST(ObservableList, PoolClearIsSilentAndRawValueIsTheInnerList) {
  auto list = std::make_shared<ObservableList<int>>(std::vector<int>{1, 2});
  std::any stored;
  list->AddRawListener([&](const std::any& v) { stored = v; });
  auto h = list->AddListenerWithoutCall([&](Act, const int&, int) {});
  list->RemoveAt(0);
  // The raw value is a shared pointer to the list's own vector, not a copy. Whoever keeps it sees
  // later changes, and writing through it would bypass the announcements.
  auto inner = std::any_cast<std::shared_ptr<std::vector<int>>>(stored);
  EXPECT_EQ(*inner, (std::vector<int>{2}));
  EXPECT_EQ(inner.get(), &list->Items());

  auto other = std::make_shared<std::vector<int>>(std::vector<int>{5});
  // The given vector is adopted as it is, so the list and the caller share it afterwards. An empty
  // any gives a new empty list that can be used at once, as the following Add shows.
  list->InitRawValueWithoutCb(std::any(other));
  EXPECT_EQ(&list->Items(), other.get());
  list->InitRawValueWithoutCb(std::any());
  EXPECT_EQ(list->Count(), 0);
  list->Add(1);
  // The Add before this has filled the variable through the raw listener. It is emptied so that
  // the next check can tell whether SetRaw raised anything.
  stored.reset();
  list->SetRaw(0, std::any(3));  // the untyped write announces nothing
  EXPECT_FALSE(stored.has_value());
  EXPECT_EQ((*list)[0], 3);
  EXPECT_THROW(list->SetRaw(0, std::any(std::string("3"))), fw::InvalidCastError);
}

TEST(ObservableList, ReferencePoolClearDropsListenersWithoutCalling) {
  fw::ReferencePool::Release();
  auto list = std::make_shared<ObservableList<int>>(std::vector<int>{1});
  auto h = list->AddListenerWithoutCall([](Act, const int&, int) { FAIL() << "pool clear is silent"; });
  // The cast picks the pool's Clear, which drops the listeners and the items in silence. The
  // list's own Clear announces a reset and would run into the FAIL listener.
  static_cast<fw::IReference&>(*list).Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->ElementListenerCount(), 0u);
}

// Each event is written as action, new pair, old pair, with a default pair where there is none: an
// add has no old pair, a removal has no new one and a reset has neither. Writing an equal value
// and clearing an empty map are silent.
TEST(ObservableDictionary, AnnouncesRealChangesOnly) {
  using Dic = ObservableDictionary<int, std::string>;
  Dic dic;
  std::vector<std::string> events;
  auto h = dic.AddListener([&](Act a, const Dic::Pair& n, const Dic::Pair& o) {
    events.push_back(std::to_string(static_cast<int>(a)) + " " + std::to_string(n.first) + n.second + " " +
                     std::to_string(o.first) + o.second);
  });
  int whole = 0;
  auto w = dic.AddListenerWithoutCall([&](const Dic::Map&) { ++whole; });
  dic.Set(1, "a");
  dic.Set(1, "a");
  dic.Set(1, "b");
  try {
    dic.Add(1, "c");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added.");
  }
  // Only the key of the pair decides the removal. The value passed in is ignored, and the event
  // reports the stored value b as the old one.
  EXPECT_TRUE(dic.Remove(Dic::Pair(1, "other value")));
  EXPECT_FALSE(dic.Remove(1));
  dic.Clear();
  dic.Set(2, "x");
  dic.Clear();
  // Reading a missing key does not throw and is not announced; the count of whole-map calls
  // matches the five events.
  EXPECT_EQ(dic[5], "");
  EXPECT_EQ(events, (std::vector<std::string>{"0 1a 0", "2 1b 1a", "1 0 1b", "0 2x 0", "4 0 0"}));
  EXPECT_EQ(whole, 5);
}

// Filling an empty dictionary swaps in a new map object, so a reference taken from Items() before
// the call does not follow the content. The additions are announced in the order given, 3 before
// 1, and not sorted by key.
TEST(ObservableDictionary, AddRangeReplacesAnEmptyMapAndChecksKeysFirst) {
  ObservableDictionary<int, int> dic;
  const void* before = &dic.Items();
  std::vector<int> added;
  auto h = dic.AddListener([&](Act, const std::pair<int, int>& n, const std::pair<int, int>&) { added.push_back(n.first); });
  dic.AddRange(std::vector<std::pair<int, int>>{{3, 30}, {1, 10}});
  EXPECT_NE(&dic.Items(), before);
  EXPECT_EQ(added, (std::vector<int>{3, 1}));
  // Key 5 is new and comes first, key 1 is already present. All keys are checked before anything
  // is inserted, so 5 must be absent after the throw and 1 keeps the value 10.
  EXPECT_THROW(dic.AddRange(std::vector<std::pair<int, int>>{{5, 50}, {1, 11}}), std::invalid_argument);
  EXPECT_FALSE(dic.ContainsKey(5));
  EXPECT_EQ(dic[1], 10);

  ObservableDictionary<std::shared_ptr<int>, int> byRef;
  EXPECT_THROW(byRef.Set(nullptr, 1), fw::ArgumentNullException);
}

}  // namespace

namespace {

// Add calls the element listeners before the raw and whole-list ones. When a listener destroys the
// list in the first stage, Add has to notice this and return without touching its members, so the
// second stage never runs.
TEST(ObservableList, AListenerMayDestroyTheListDuringItsAnnouncement) {
  auto list = std::make_unique<fw::ObservableList<int>>();
  int wholeCalls = 0;
  list->AddRawListener([&](const std::any&) { ++wholeCalls; });
  auto h = list->AddListenerWithoutCall([&](fw::NotifyCollectionChangedAction, const int&, int) { list.reset(); });
  auto later = list->AddListenerWithoutCall([&](fw::NotifyCollectionChangedAction, const int&, int) {});
  list->Add(1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(wholeCalls, 0);
  h.Invoke();  // handles outlive the list harmlessly
}

}  // namespace

namespace {

// The untyped calls go through the same announcements as the typed ones: adding 4, inserting 3 and
// removing 3 give 4, 3, 3. The calls that throw leave no event.
TEST(ObservableCollections, UntypedOperationsCheckTheValueType) {
  fw::ObservableList<int> list;
  std::vector<int> announced;
  auto h = list.AddListenerWithoutCall([&](fw::NotifyCollectionChangedAction, const int& item, int) { announced.push_back(item); });
  EXPECT_EQ(list.AddRaw(std::any(4)), 0);
  list.InsertRaw(0, std::any(3));
  EXPECT_TRUE(list.ContainsRaw(std::any(4)));
  EXPECT_THROW(list.AddRaw(std::any()), fw::NullReferenceError);
  // The type must match exactly: a double is refused for an int list even though 4.0 could be
  // converted without loss.
  EXPECT_THROW(list.AddRaw(std::any(4.0)), fw::InvalidCastError);
  EXPECT_TRUE(list.RemoveRaw(std::any(3)));
  EXPECT_EQ(announced, (std::vector<int>{4, 3, 3}));

  fw::ObservableList<std::shared_ptr<int>> refs;
  // Whether an empty any is accepted depends on the item type. For a shared pointer it becomes a
  // null item, while for int it throws as shown above.
  refs.AddRaw(std::any());  // an absent value is fine for a reference type
  EXPECT_EQ(refs[0], nullptr);

  fw::ObservableDictionary<int, std::string> dic;
  dic.SetRaw(std::any(1), std::any(std::string("a")));
  EXPECT_EQ(std::any_cast<std::string>(dic.GetRaw(std::any(1))), "a");
  // Looking up a key of the wrong type is treated like a missing key and gives an empty any;
  // writing an empty value for a non-pointer type, by contrast, throws.
  EXPECT_FALSE(dic.GetRaw(std::any(std::string("1"))).has_value());
  EXPECT_THROW(dic.AddRaw(std::any(1), std::any(std::string("b"))), std::invalid_argument);
  EXPECT_THROW(dic.SetRaw(std::any(2), std::any()), fw::NullReferenceError);
  EXPECT_TRUE(dic.RemoveRaw(std::any(1)));
}

}  // namespace
