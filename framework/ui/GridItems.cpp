/*
 * Keeps the shown items of one grid row or column in a doubly linked chain, and lends out reusable
 * item views from a pool. The chain uses links stored in the items themselves, so an item can sit
 * in one GridItemGroup at a time and must leave it before going back to its pool. GridItemPool
 * adds link and id handling to the shared item_pool steps: RecycleItem collects items during a
 * refresh, GetItem takes those first, and ClearTmpRecycledItem hides whatever was not reused.
 */
#include "framework/ui/GridItems.h"

#include <algorithm>

#include "framework/kernel/Log.h"
#include "framework/ui/ItemPoolSteps.h"

namespace fw {

// ----------------------------------------------------------------------------- GridItemGroup
void GridItemGroup::AddFirst(RecycleGridViewItem* item) {
  // Removal leaves one old link on the item, so both are cleared here; a stale next link would let
  // a walk run on into items no longer in this group.
  item->SetPrevItem(nullptr);
  item->SetNextItem(nullptr);
  if (mFirst == nullptr) {
    mFirst = mLast = item;
  } else {
    mFirst->SetPrevItem(item);
    item->SetNextItem(mFirst);
    mFirst = item;
  }
  ++mCount;
}

void GridItemGroup::AddLast(RecycleGridViewItem* item) {
  item->SetPrevItem(nullptr);
  item->SetNextItem(nullptr);
  if (mFirst == nullptr) {
    mFirst = mLast = item;
  } else {
    mLast->SetNextItem(item);
    item->SetPrevItem(mLast);
    mLast = item;
  }
  ++mCount;
}

RecycleGridViewItem* GridItemGroup::RemoveFirst() {
  RecycleGridViewItem* item = mFirst;
  if (item == nullptr) return nullptr;
  if (mFirst == mLast) {
    mFirst = mLast = nullptr;
  } else {
    mFirst = mFirst->NextItem();
    mFirst->SetPrevItem(nullptr);
  }
  --mCount;
  return item;
}

RecycleGridViewItem* GridItemGroup::RemoveLast() {
  RecycleGridViewItem* item = mLast;
  if (item == nullptr) return nullptr;
  if (mFirst == mLast) {
    mFirst = mLast = nullptr;
  } else {
    mLast = mLast->PrevItem();
    mLast->SetNextItem(nullptr);
  }
  --mCount;
  return item;
}

// Swaps in place, so mCount stays the same; curItem must belong to this group and keeps its own
// links until they are cleared elsewhere.
void GridItemGroup::ReplaceItem(RecycleGridViewItem* curItem, RecycleGridViewItem* newItem) {
  newItem->SetPrevItem(curItem->PrevItem());
  newItem->SetNextItem(curItem->NextItem());
  if (newItem->PrevItem() != nullptr) newItem->PrevItem()->SetNextItem(newItem);
  if (newItem->NextItem() != nullptr) newItem->NextItem()->SetPrevItem(newItem);
  if (mFirst == curItem) mFirst = newItem;
  if (mLast == curItem) mLast = newItem;
}

RecycleGridViewItem* GridItemGroup::GetItemByColumn(int column) const {
  for (auto* item = mFirst; item != nullptr; item = item->NextItem()) {
    if (item->Column() == column) return item;
  }
  return nullptr;
}

RecycleGridViewItem* GridItemGroup::GetItemByRow(int row) const {
  for (auto* item = mFirst; item != nullptr; item = item->NextItem()) {
    if (item->Row() == row) return item;
  }
  return nullptr;
}

void GridItemGroup::Clear() {
  for (auto* item = mFirst; item != nullptr;) {
    // The next link is read before it is wiped, or the walk would stop after one item.
    auto* next = item->NextItem();
    item->SetPrevItem(nullptr);
    item->SetNextItem(nullptr);
    item = next;
  }
  mFirst = mLast = nullptr;
  mCount = 0;
}

// ------------------------------------------------------------------------------ GridItemPool
int& GridItemPool::CurItemIdCount() {
  // One counter for every GridItemPool, so ids do not repeat from one pool to another.
  static int count = 0;
  return count;
}

void GridItemPool::Init(CreateFunc createFunc, std::string prefabName, int createCount, host::RectTransform* parent) {
  createFunc_ = std::move(createFunc);
  mPrefabName = std::move(prefabName);
  mInitCreateCount = createCount;
  mItemParent = parent;
  for (int i = 0; i < mInitCreateCount; ++i) {
    // Stock made ahead goes straight to the parked list, hidden; a failed creation is skipped and
    // the loop goes on.
    if (RecycleGridViewItem* item = CreateItem()) RecycleItemReal(item);
  }
}

RecycleGridViewItem* GridItemPool::CreateItem() {
  return item_pool::Create(createFunc_, "GridItemPool", mPrefabName, mItemParent.Get(), items_);
}

RecycleGridViewItem* GridItemPool::GetItem() {
  ++CurItemIdCount();
  RecycleGridViewItem* item = item_pool::Get(mTmpPooledItemList, mPooledItemList, [this] { return CreateItem(); });
  if (item != nullptr) item->SetItemId(CurItemIdCount());
  return item;
}

void GridItemPool::RecycleItem(RecycleGridViewItem* item) {
  if (item == nullptr || !item_pool::AcceptGiveBack(*item, "GridItemPool", mPrefabName)) return;
  item->SetPrevItem(nullptr);
  item->SetNextItem(nullptr);
  item->SetPlace(RecycleGridViewItem::Place::Taken);
  mTmpPooledItemList.push_back(item);
}

void GridItemPool::RecycleItemReal(RecycleGridViewItem* item) { item_pool::Park(item, mPooledItemList); }

void GridItemPool::ClearTmpRecycledItem() { item_pool::ParkGivenBack(mTmpPooledItemList, mPooledItemList); }

void GridItemPool::DestroyAllItem() { item_pool::DestroyAll(mTmpPooledItemList, mPooledItemList); }

}  // namespace fw
