/*
 * Gives a scrolling list its item edges, its reusable item views and the running position of every
 * item. Positions are kept on two levels: ItemPosMgr splits the items into groups, and each
 * ItemSizeGroup holds sizes and starts measured from its own beginning. Setting a size corrects
 * the totals at once but only marks positions as stale; Update, which both lookups run first,
 * recomputes them from the first stale group onward. SetItemMaxCount has to create the groups
 * before sizes are set, since a size for an index without a group is ignored.
 */
#include "framework/ui/ListItems.h"

#include <algorithm>

#include "framework/kernel/Log.h"
#include "framework/ui/ItemPoolSteps.h"
#include "framework/ui/RecycleListView.h"

namespace fw {

// ------------------------------------------------------------------------ RecycleListViewItem
float RecycleListViewItem::ItemSize() const {
  host::RectTransform* rt = CachedRectTransform();
  if (rt == nullptr || mParentListView == nullptr) return 0.0f;
  return mParentListView->IsVertList() ? rt->rect().height : rt->rect().width;
}

namespace {
ListItemArrangeType ArrangeOf(const RecycleListView* list) {
  // An item not yet tied to a list counts as top to bottom, so TopY and BottomY still work while
  // LeftX and RightX give 0.
  return list != nullptr ? list->ArrangeType() : ListItemArrangeType::TopToBottom;
}
}  // namespace

// The anchored position marks the edge nearest the list's start, and y grows upward. With y = -100
// and height 40, a top-to-bottom item spans -100 down to -140; with y = 100 a bottom-to-top item
// spans 140 down to 100. Horizontal lists get 0.
float RecycleListViewItem::TopY() const {
  auto* rt = CachedRectTransform();
  if (rt == nullptr) return 0;
  switch (ArrangeOf(mParentListView)) {
    case ListItemArrangeType::TopToBottom: return rt->anchoredPosition().y;
    case ListItemArrangeType::BottomToTop: return rt->anchoredPosition().y + rt->rect().height;
    default: return 0;
  }
}
float RecycleListViewItem::BottomY() const {
  auto* rt = CachedRectTransform();
  if (rt == nullptr) return 0;
  switch (ArrangeOf(mParentListView)) {
    case ListItemArrangeType::TopToBottom: return rt->anchoredPosition().y - rt->rect().height;
    case ListItemArrangeType::BottomToTop: return rt->anchoredPosition().y;
    default: return 0;
  }
}
// Same scheme along x: at width 50, x = 200 left to right gives edges 200 and 250, x = -200 right
// to left gives -250 and -200. Vertical lists get 0.
float RecycleListViewItem::LeftX() const {
  auto* rt = CachedRectTransform();
  if (rt == nullptr) return 0;
  switch (ArrangeOf(mParentListView)) {
    case ListItemArrangeType::LeftToRight: return rt->anchoredPosition().x;
    case ListItemArrangeType::RightToLeft: return rt->anchoredPosition().x - rt->rect().width;
    default: return 0;
  }
}
float RecycleListViewItem::RightX() const {
  auto* rt = CachedRectTransform();
  if (rt == nullptr) return 0;
  switch (ArrangeOf(mParentListView)) {
    case ListItemArrangeType::LeftToRight: return rt->anchoredPosition().x + rt->rect().width;
    case ListItemArrangeType::RightToLeft: return rt->anchoredPosition().x;
    default: return 0;
  }
}

// ----------------------------------------------------------------------------------- ItemPool
int& ItemPool::CurItemIdCount() {
  static int count = 0;
  return count;
}

void ItemPool::Init(CreateFunc createFunc, std::string name, float padding, float startPosOffset, int createCount,
                    host::RectTransform* parent) {
  createFunc_ = std::move(createFunc);
  mPrefabName = std::move(name);
  mPadding = padding;
  mStartPosOffset = startPosOffset;
  mInitCreateCount = createCount;
  mItemParent = parent;
  for (int i = 0; i < mInitCreateCount; ++i) {
    if (RecycleListViewItem* item = CreateItem()) RecycleItemReal(item);
  }
}

RecycleListViewItem* ItemPool::CreateItem() {
  RecycleListViewItem* item =
      item_pool::Create(createFunc_, "ItemPool", mPrefabName, mItemParent.Get(), items_);
  if (item != nullptr) item->SetStartPosOffset(mStartPosOffset);
  return item;
}

RecycleListViewItem* ItemPool::GetItem() {
  // The counter moves before the item is known, so a failed request uses up a number; reused items
  // get a new id too.
  ++CurItemIdCount();
  RecycleListViewItem* item = item_pool::Get(mTmpPooledItemList, mPooledItemList, [this] { return CreateItem(); });
  if (item == nullptr) return nullptr;
  item->SetPadding(mPadding);
  item->SetItemId(CurItemIdCount());
  return item;
}

void ItemPool::RecycleItem(RecycleListViewItem* item) {
  if (item == nullptr || !item_pool::AcceptGiveBack(*item, "ItemPool", mPrefabName)) return;
  // AcceptGiveBack reads this mark to refuse a second return, which would put the item in the list
  // twice and lend it to two users.
  item->SetPlace(RecycleListViewItem::Place::Taken);
  mTmpPooledItemList.push_back(item);
}

void ItemPool::RecycleItemReal(RecycleListViewItem* item) { item_pool::Park(item, mPooledItemList); }

void ItemPool::ClearTmpRecycledItem() { item_pool::ParkGivenBack(mTmpPooledItemList, mPooledItemList); }

void ItemPool::DestroyAllItem() { item_pool::DestroyAll(mTmpPooledItemList, mPooledItemList); }

// ------------------------------------------------------------------------------ ItemSizeGroup
void ItemSizeGroup::Init() {
  mItemSizeArray.fill(mItemDefaultSize);
  mItemStartPosArray.fill(0.0f);
  mItemCount = kCount;
  mGroupSize = mItemDefaultSize * kCount;
  mDirtyBeginIndex = mItemDefaultSize == 0.0f ? kCount : 0;
}

// Returns the change so the caller can adjust its total without a new sum: a slot going from 40 to
// 55 returns 15. Start positions are only marked stale from this index on.
float ItemSizeGroup::SetItemSize(int index, float size) {
  if (size > 0 && index > mMaxNoZeroIndex) mMaxNoZeroIndex = index;
  float& slot = mItemSizeArray[static_cast<std::size_t>(index)];
  if (slot == size) return 0.0f;
  const float diff = size - slot;
  slot = size;
  if (index < mDirtyBeginIndex) mDirtyBeginIndex = index;
  mGroupSize += diff;
  return diff;
}

void ItemSizeGroup::SetItemCount(int count) {
  if (mMaxNoZeroIndex > count) mMaxNoZeroIndex = count;
  if (mItemCount == count) return;
  mItemCount = count;
  RecalcGroupSize();
}

void ItemSizeGroup::RecalcGroupSize() {
  mGroupSize = 0;
  for (int i = 0; i < mItemCount; ++i) mGroupSize += mItemSizeArray[static_cast<std::size_t>(i)];
}

int ItemSizeGroup::GetItemIndexByPos(float pos) const {
  if (mItemCount == 0) return -1;
  int low = 0;
  int high = mItemCount - 1;
  // With no default size, items not yet measured are 0 long and would share one start position, so
  // the search ends at the last entry known to have had a size.
  if (mItemDefaultSize == 0.0f) high = std::max(mMaxNoZeroIndex, 0);
  while (low <= high) {
    const int mid = (low + high) / 2;
    const float start = mItemStartPosArray[static_cast<std::size_t>(mid)];
    const float end = start + mItemSizeArray[static_cast<std::size_t>(mid)];
    // Both ends count, so a position on a shared edge goes to whichever item the halving meets
    // first: with three items of 10, both 10 and 20 give index 1.
    if (start <= pos && pos <= end) return mid;
    if (pos > end) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return -1;
}

void ItemSizeGroup::UpdateAllItemStartPos() {
  if (mDirtyBeginIndex >= mItemCount) return;
  // Entry 0 keeps start 0. Each later start builds on the one before, so the order must be
  // ascending: sizes 30, 50, 20 give 0, 30, 80.
  for (int i = std::max(mDirtyBeginIndex, 1); i < mItemCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    mItemStartPosArray[k] = mItemStartPosArray[k - 1] + mItemSizeArray[k - 1];
  }
  mDirtyBeginIndex = mItemCount;
}

void ItemSizeGroup::ClearOldData() {
  for (int i = mItemCount; i < kCount; ++i) mItemSizeArray[static_cast<std::size_t>(i)] = 0.0f;
}

// --------------------------------------------------------------------------------- ItemPosMgr
void ItemPosMgr::SetItemMaxCount(int maxCount) {
  mDirtyBeginIndex = 0;
  mTotalSize = 0;
  const int per = mItemMaxCountPerGroup;
  const int groups = std::max((maxCount + per - 1) / per, 0);
  // With 100 per group, 250 items need 3 groups, the last holding 50; for 200 the remainder 0
  // means a full last group, not an empty one.
  int last = maxCount % per;
  if (last == 0) last = per;
  const int present = static_cast<int>(mItemSizeGroupList.size());
  if (present > groups) {
    mItemSizeGroupList.resize(static_cast<std::size_t>(groups), ItemSizeGroup(0, mItemDefaultSize));
  } else if (present < groups) {
    // Runs before SetItemCount raises the count, so it wipes the slots past the old count and
    // leftover sizes do not enter the new sum.
    if (!mItemSizeGroupList.empty()) mItemSizeGroupList.back().ClearOldData();
    for (int i = present; i < groups; ++i) mItemSizeGroupList.emplace_back(i, mItemDefaultSize);
  } else if (!mItemSizeGroupList.empty()) {
    mItemSizeGroupList.back().ClearOldData();
  }
  const int lastIndex = static_cast<int>(mItemSizeGroupList.size()) - 1;
  if (mMaxNotEmptyGroupIndex > lastIndex) mMaxNotEmptyGroupIndex = lastIndex;
  if (mMaxNotEmptyGroupIndex < 0) mMaxNotEmptyGroupIndex = 0;
  for (int i = 0; i <= lastIndex; ++i) {
    mItemSizeGroupList[static_cast<std::size_t>(i)].SetItemCount(i < lastIndex ? per : last);
    mTotalSize += mItemSizeGroupList[static_cast<std::size_t>(i)].mGroupSize;
  }
}

void ItemPosMgr::SetItemSize(int itemIndex, float size) {
  const int g = itemIndex / mItemMaxCountPerGroup;
  if (itemIndex < 0 || g >= static_cast<int>(mItemSizeGroupList.size())) return;
  const float change = mItemSizeGroupList[static_cast<std::size_t>(g)].SetItemSize(itemIndex % mItemMaxCountPerGroup, size);
  if (change != 0.0f) {
    if (g < mDirtyBeginIndex) mDirtyBeginIndex = g;
    mTotalSize += change;
  }
  if (size > 0 && g > mMaxNotEmptyGroupIndex) mMaxNotEmptyGroupIndex = g;
}

void ItemPosMgr::Update(bool updateAll) {
  const int count = static_cast<int>(mItemSizeGroupList.size());
  if (count == 0 || mDirtyBeginIndex >= count) return;
  int done = 0;
  for (int i = mDirtyBeginIndex; i < count; ++i) {
    ItemSizeGroup& g = mItemSizeGroupList[static_cast<std::size_t>(i)];
    g.UpdateAllItemStartPos();
    g.mGroupStartPos = i == 0 ? 0.0f : mItemSizeGroupList[static_cast<std::size_t>(i - 1)].mGroupEndPos;
    g.mGroupEndPos = g.mGroupStartPos + g.mGroupSize;
    mDirtyBeginIndex = i + 1;
    // Without updateAll a call handles at most two groups and the next one resumes at
    // mDirtyBeginIndex, spreading the work.
    if (!updateAll && ++done >= 2) return;
  }
}

float ItemPosMgr::GetItemPos(int itemIndex) {
  Update(true);
  const int g = itemIndex / mItemMaxCountPerGroup;
  if (itemIndex < 0 || g >= static_cast<int>(mItemSizeGroupList.size())) return 0.0f;
  return mItemSizeGroupList[static_cast<std::size_t>(g)].GetItemStartPos(itemIndex % mItemMaxCountPerGroup);
}

bool ItemPosMgr::GetItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos) {
  Update(true);
  index = 0;
  itemPos = 0;
  const int count = static_cast<int>(mItemSizeGroupList.size());
  if (count == 0) return true;
  int high = count - 1;
  if (mItemDefaultSize == 0.0f) high = std::max(mMaxNotEmptyGroupIndex, 0);
  const ItemSizeGroup& top = mItemSizeGroupList[static_cast<std::size_t>(high)];
  // Nothing has a size yet, so a position at or before the start is answered with item 0 at 0
  // instead of a search.
  if (pos < 0.01f && top.mGroupStartPos == 0 && top.mGroupEndPos == 0) return true;
  int low = 0;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const ItemSizeGroup& g = mItemSizeGroupList[static_cast<std::size_t>(mid)];
    if (g.mGroupStartPos <= pos && pos <= g.mGroupEndPos) {
      // The group works with positions measured from its own start, so a group starting at 500 is
      // asked for 30 when pos is 530.
      const int entry = g.GetItemIndexByPos(pos - g.mGroupStartPos);
      if (entry < 0) return false;
      index = mid * mItemMaxCountPerGroup + entry;
      itemPos = g.GetItemStartPos(entry);
      return true;
    }
    if (pos > g.mGroupEndPos) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return false;
}

}  // namespace fw
