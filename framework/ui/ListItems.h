#pragma once

// What the recycling list is built from: its item view, the per-template pool, the template
// settings and initialisation values, and the position index that knows where every item starts.
// Sections: RecycleListViewItem · ItemPool · settings · ItemSizeGroup · ItemPosMgr.
//
// Lifetime: items are views made by the list's owner through the creation callback; a pool keeps
// them for the list's life, shown, taken back this frame, or put away, and never destroys them
// while scrolling. An item is in one place at a time: a second take-back is refused.

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/RecycledItemView.h"

namespace fw {

class RecycleListView;

class RecycleListViewItem : public RecycledItemView {
 public:
  RecycleListView* ParentListView() const { return mParentListView; }
  void SetParentListView(RecycleListView* v) { mParentListView = v; }
  float Padding() const { return mPadding; }
  void SetPadding(float v) { mPadding = v; }
  float DistanceWithViewPortSnapCenter() const { return mDistanceWithViewPortSnapCenter; }
  void SetDistanceWithViewPortSnapCenter(float v) { mDistanceWithViewPortSnapCenter = v; }
  float StartPosOffset() const { return mStartPosOffset; }
  void SetStartPosOffset(float v) { mStartPosOffset = v; }

  // Derived values for an item owned by a list (0 for arrangements that do not define them).
  float ItemSize() const;
  float ItemSizeWithPadding() const { return ItemSize() + mPadding; }
  float TopY() const;
  float BottomY() const;
  float LeftX() const;
  float RightX() const;

 private:
  RecycleListView* mParentListView = nullptr;
  float mPadding = 0.0f;
  float mDistanceWithViewPortSnapCenter = 0.0f;
  float mStartPosOffset = 0.0f;
};

struct ItemPrefabConfData {
  host::NodeRef mItemPrefab;
  float mPadding = 0.0f;
  int mInitCreateCount = 0;
  float mStartPosOffset = 0.0f;
};

struct RecycleListViewInitParam {
  float mDistanceForRecycle0 = 300.0f;
  float mDistanceForNew0 = 200.0f;
  float mDistanceForRecycle1 = 300.0f;
  float mDistanceForNew1 = 200.0f;
  float mSmoothDumpRate = 0.3f;
  float mSnapFinishThreshold = 0.01f;
  float mSnapVecThreshold = 145.0f;
  float mItemDefaultWithPaddingSize = 100.0f;
  static RecycleListViewInitParam CopyDefaultInitParam() { return {}; }
};

class ItemPool {
 public:
  using CreateFunc = std::function<std::shared_ptr<RecycleListViewItem>()>;

  void Init(CreateFunc createFunc, std::string name, float padding, float startPosOffset, int createCount,
            host::RectTransform* parent);
  // nullptr when the creation callback cannot make an item.
  RecycleListViewItem* GetItem();
  void RecycleItem(RecycleListViewItem* item);
  void ClearTmpRecycledItem();
  void DestroyAllItem();
  static int& CurItemIdCount();
  std::size_t TmpCount() const { return mTmpPooledItemList.size(); }
  std::size_t PooledCount() const { return mPooledItemList.size(); }

 private:
  RecycleListViewItem* CreateItem();
  void RecycleItemReal(RecycleListViewItem* item);

  CreateFunc createFunc_;
  std::string mPrefabName;
  int mInitCreateCount = 1;
  float mPadding = 0.0f;
  float mStartPosOffset = 0.0f;
  std::vector<RecycleListViewItem*> mTmpPooledItemList;
  std::vector<RecycleListViewItem*> mPooledItemList;
  host::ComponentRef<host::RectTransform> mItemParent;
  std::vector<std::shared_ptr<RecycleListViewItem>> items_;
};

class ItemSizeGroup {
 public:
  static constexpr int kCount = 100;
  ItemSizeGroup(int index, float itemDefaultSize) : mGroupIndex(index), mItemDefaultSize(itemDefaultSize) { Init(); }

  void Init();
  float SetItemSize(int index, float size);
  void SetItemCount(int count);
  void RecalcGroupSize();
  float GetItemStartPos(int index) const { return mGroupStartPos + mItemStartPosArray[static_cast<std::size_t>(index)]; }
  int GetItemIndexByPos(float pos) const;
  void UpdateAllItemStartPos();
  void ClearOldData();
  bool IsDirty() const { return mDirtyBeginIndex < mItemCount; }

  std::array<float, kCount> mItemSizeArray{};
  std::array<float, kCount> mItemStartPosArray{};
  int mItemCount = 0;
  int mDirtyBeginIndex = kCount;
  float mGroupSize = 0.0f;
  float mGroupStartPos = 0.0f;
  float mGroupEndPos = 0.0f;
  int mGroupIndex = 0;
  float mItemDefaultSize = 0.0f;
  int mMaxNoZeroIndex = 0;
};

class ItemPosMgr {
 public:
  static constexpr int mItemMaxCountPerGroup = ItemSizeGroup::kCount;
  explicit ItemPosMgr(float itemDefaultSize) : mItemDefaultSize(itemDefaultSize) {}

  void SetItemMaxCount(int maxCount);
  void SetItemSize(int itemIndex, float size);
  float GetItemPos(int itemIndex);
  void Update(bool updateAll);
  bool GetItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos);
  float TotalSize() const { return mTotalSize; }

 private:
  std::vector<ItemSizeGroup> mItemSizeGroupList;
  int mDirtyBeginIndex = INT_MAX;
  float mTotalSize = 0.0f;
  float mItemDefaultSize;
  int mMaxNotEmptyGroupIndex = 0;
};

}  // namespace fw
