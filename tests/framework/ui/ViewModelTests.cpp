/*
 * These tests check that listeners and observables are let go at the right moment: when a view
 * model's view is destroyed, when an entity is disposed, and when an awaited list item arrives.
 * The first two run on the root scene from the entity fixture, while the last needs nothing but
 * lists. A release is proved indirectly, through pointer identity, call counters and listener
 * counts.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/kernel/ReferencePool.h"
#include "framework/ui/AutoUnRegister.h"
#include "framework/ui/ObservableExtensions.h"
#include "framework/ui/ObservableList.h"
#include "framework/ui/ViewModel.h"
#include "tests/framework/kernel/EntityFixture.h"

namespace {

class CounterVm : public fw::ViewModel {};
class Holder : public fw::Entity {};

class ViewModelTest : public testing_support::EntityFixture {};

TEST_F(ViewModelTest, AllocatedObservablesAreReleasedWhenTheViewGoes) {
  // Starts from a released pool, since the identity check below would fail if a list left by
  // earlier code were handed out first.
  fw::ReferencePool::Release();
  auto vm = RootScene().AddChild<CounterVm>();
  vm->OnViewDestroy();  // nothing allocated: nothing to do
  EXPECT_FALSE(vm->HasAllocations());

  auto kept = vm->AllocateObservableProperty<bool>(true);
  EXPECT_TRUE(kept->Value());
  // The returned shared pointer dies on this line, so no reference outside the view model keeps
  // the list.
  auto* dropped = vm->AllocateObservable<fw::ObservableList<int>>().get();
  dropped->Add(1);
  int calls = 0;
  auto handle = kept->AddListenerWithoutCall([&](bool) { ++calls; });
  vm->OnViewDestroy();
  EXPECT_FALSE(vm->HasAllocations());
  // One still held by the view model's code: cleared, but not pooled.
  EXPECT_FALSE(kept->Value());
  // A real change from false to true, so a surviving listener would be counted here.
  kept->SetValue(true);
  EXPECT_EQ(calls, 0);
  // One nobody holds: pooled, and handed out again cleared.
  auto again = vm->AllocateObservable<fw::ObservableList<int>>();
  EXPECT_EQ(again.get(), dropped);
  EXPECT_EQ(again->Count(), 0);
  EXPECT_EQ(vm->AllocationCount(), 1u);
}

TEST_F(ViewModelTest, AutoUnRegisterRunsHandlesInOrderWhenTheEntityGoes) {
  auto holder = RootScene().AddChild<Holder>();
  auto bare = RootScene().AddChild<Holder>();
  std::vector<int> order;
  fw::AutoUnRegisterExtension::AddUnRegister(*holder, fw::UnRegister([&] { order.push_back(1); }));
  fw::AutoUnRegisterExtension::AddUnRegister(*holder, fw::UnRegister([&] { order.push_back(2); }));
  // Two handles, yet one component: the second call reuses the first one's.
  EXPECT_EQ(holder->ComponentCount(), 1u);
  EXPECT_EQ(bare->GetComponent<fw::AutoUnRegisterComponent>(), nullptr);
  holder->Dispose();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  // Tied to an observable that outlives the entity: the listener goes with the entity.
  fw::ObservableProperty<int> value;
  auto owner = RootScene().AddChild<Holder>();
  int heard = 0;
  fw::AutoUnRegisterExtension::AddUnRegister(*owner, value.AddListenerWithoutCall([&](int) { ++heard; }));
  owner->Dispose();
  value.SetValue(3);
  EXPECT_EQ(heard, 0);
}

TEST(ObservableExtensions, WaitAddCompletesWithTheFirstAddedItem) {
  fw::ObservableList<int> full{7, 9};
  auto now = fw::ObservableExtensions::WaitAdd(full);
  EXPECT_TRUE(now->IsDone());
  EXPECT_EQ(now->Result(), 7);
  EXPECT_EQ(full.ElementListenerCount(), 0u);

  fw::ObservableList<int> empty;
  auto later = fw::ObservableExtensions::WaitAdd(empty);
  empty.Add(1);
  // Removed before the result is read, so the result must hold the item itself.
  empty.RemoveAt(0);
  EXPECT_TRUE(later->IsDone());
  EXPECT_EQ(later->Result(), 1);

  fw::ObservableList<int> cancelled;
  auto gaveUp = fw::ObservableExtensions::WaitAdd(cancelled);
  gaveUp->Cancel();
  cancelled.Clear();
  // Cancelling does not detach the listener, and neither does Clear; the next insertion does.
  EXPECT_EQ(cancelled.ElementListenerCount(), 1u);
  cancelled.Insert(0, 4);
  EXPECT_TRUE(gaveUp->IsCancelled());
  EXPECT_EQ(cancelled.ElementListenerCount(), 0u);
}

}  // namespace
