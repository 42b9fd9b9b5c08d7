#pragma once

// What the recycling grid is built from: its item view, the chain of shown items of one row or
// column, the per-template pool, and the records that configure a grid.
// Sections: RowColumnPair · RecycleGridViewItem · GridItemGroup · GridItemPool · parameters.
//
// Lifetime: items are views made by the grid's owner through the create function; a pool keeps
// them (shown, taken back this frame, or put away) for the grid's life and never destroys them
// while scrolling. An item is in exactly one of those places: a second take-back is refused.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/RecycledItemView.h"
#include "platform/core/Math.h"

namespace fw {

class RecycleGridView;

struct RowColumnPair {
  RowColumnPair() = default;
  RowColumnPair(int row1, int column1) : mRow(row1), mColumn(column1) {}
  bool Equals(const RowColumnPair& o) const { return mRow == o.mRow && mColumn == o.mColumn; }
  bool operator==(const RowColumnPair& o) const { return Equals(o); }
  int mRow = 0;
  int mColumn = 0;
};

class RecycleGridViewItem : public RecycledItemView {
 public:
  int Row() const { return mRow; }
  void SetRow(int v) { mRow = v; }
  int Column() const { return mColumn; }
  void SetColumn(int v) { mColumn = v; }
  RecycleGridView* ParentGridView() const { return mParentGridView; }
  void SetParentGridView(RecycleGridView* v) { mParentGridView = v; }
  RecycleGridViewItem* PrevItem() const { return mPrevItem; }
  void SetPrevItem(RecycleGridViewItem* v) { mPrevItem = v; }
  RecycleGridViewItem* NextItem() const { return mNextItem; }
  void SetNextItem(RecycleGridViewItem* v) { mNextItem = v; }

  std::any UserObjectData;
  int UserIntData1 = 0;
  int UserIntData2 = 0;
  std::string UserStringData1;
  std::string UserStringData2;

 private:
  int mRow = -1;
  int mColumn = -1;
  RecycleGridView* mParentGridView = nullptr;
  RecycleGridViewItem* mPrevItem = nullptr;
  RecycleGridViewItem* mNextItem = nullptr;
};

// The chain runs through the items' own links; the group holds its ends only.
class GridItemGroup {
 public:
  int Count() const { return mCount; }
  int GroupIndex() const { return mGroupIndex; }
  void SetGroupIndex(int v) { mGroupIndex = v; }
  RecycleGridViewItem* First() const { return mFirst; }
  RecycleGridViewItem* Last() const { return mLast; }

  void AddFirst(RecycleGridViewItem* item);
  void AddLast(RecycleGridViewItem* item);
  RecycleGridViewItem* RemoveFirst();
  RecycleGridViewItem* RemoveLast();
  void ReplaceItem(RecycleGridViewItem* curItem, RecycleGridViewItem* newItem);
  RecycleGridViewItem* GetItemByColumn(int column) const;
  RecycleGridViewItem* GetItemByRow(int row) const;
  void Clear();

 private:
  int mCount = 0;
  int mGroupIndex = -1;
  RecycleGridViewItem* mFirst = nullptr;
  RecycleGridViewItem* mLast = nullptr;
};

class GridItemPool {
 public:
  using CreateFunc = std::function<std::shared_ptr<RecycleGridViewItem>()>;

  void Init(CreateFunc createFunc, std::string prefabName, int createCount, host::RectTransform* parent);
  // The item taken back last this frame, else the one put away last, else a new one; active.
  // nullptr when the create function cannot make an item.
  RecycleGridViewItem* GetItem();
  // Back for this frame (still active and in place). An item that is not out is refused.
  void RecycleItem(RecycleGridViewItem* item);
  void ClearTmpRecycledItem();
  void DestroyAllItem();

  static int& CurItemIdCount();
  std::size_t TmpCount() const { return mTmpPooledItemList.size(); }
  std::size_t PooledCount() const { return mPooledItemList.size(); }
  std::size_t CreatedCount() const { return items_.size(); }

 private:
  RecycleGridViewItem* CreateItem();
  void RecycleItemReal(RecycleGridViewItem* item);

  CreateFunc createFunc_;
  std::string mPrefabName;
  int mInitCreateCount = 1;
  std::vector<RecycleGridViewItem*> mTmpPooledItemList;
  std::vector<RecycleGridViewItem*> mPooledItemList;
  host::ComponentRef<host::RectTransform> mItemParent;
  std::vector<std::shared_ptr<RecycleGridViewItem>> items_;  // keeps every item it made
};

struct GridViewItemPrefabConfData {
  host::NodeRef mItemPrefab;
  int mInitCreateCount = 0;
};

struct RecycleGridViewInitParam {
  float mSmoothDumpRate = 0.3f;
  float mSnapFinishThreshold = 0.01f;
  float mSnapVecThreshold = 145.0f;
  static RecycleGridViewInitParam CopyDefaultInitParam() { return {}; }
};

enum class GridFixedType : std::int32_t { ColumnCountFixed = 0, RowCountFixed = 1 };

// Left, right, top, bottom.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const RectOffset&) const = default;
};

struct RecycleGridViewSettingParam {
  std::optional<host::Vector2> mItemSize;
  std::optional<RectOffset> mPadding;
  std::optional<host::Vector2> mItemPadding;
  std::optional<GridFixedType> mGridFixedType;
  std::optional<int> mFixedRowOrColumnCount;
};

}  // namespace fw
