/*
 * Holds the interface and the state of a grid that keeps items only for visible cells. Set-up
 * comes first, through InitGridView or InitForBind, which take the item count and the callbacks;
 * after that the host's Update and drag calls drive scrolling and snapping. The bind calls for
 * count and refresh forward to the public methods, so a bound grid and a hand-driven one change
 * the same state. Being initialised and being able to run are tracked separately. Groups and pools
 * each have one owning container, and the other containers refer to them by raw pointer.
 */
#pragma once

// A recycling grid inside a scroll rectangle: only the cells in or near the viewport have items;
// cells that leave that range give their items back to their template's pool, cells that enter
// it ask the owner for one. Rows (fixed column count) or columns (fixed row count) form groups.
// Sections: types · settings · items and counts · positions · frame and drag · snapping.
//
// Lifetime: a host component on the node that carries the scroll rectangle, driven by the host
// every rendered frame. It refuses to run (logging why) without a scroll rectangle with content,
// or with a fixed row/column count or cell size that is not positive. Items belong to whoever
// made them; the grid holds them weakly through its pools and never destroys them.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/ui/BindViewHost.h"
#include "framework/ui/ClickEventListener.h"
#include "framework/ui/GridItems.h"
#include "framework/ui/RecycleSnapSettings.h"
#include "framework/ui/SnapStatus.h"
#include "platform/ui/ScrollRect.h"

namespace fw {

// The numbers are spelled out because the arrangement is among the settings stored with the node
// template. Renumbering or reordering the values would give an already stored number a different
// meaning.
enum class GridItemArrangeType : std::int32_t {
  TopLeftToBottomRight = 0,
  BottomLeftToTopRight = 1,
  TopRightToBottomLeft = 2,
  BottomRightToTopLeft = 3,
};

class RecycleGridView : public host::Cloneable<RecycleGridView>,
                        public host::IBeginDragHandler,
                        public host::IDragHandler,
                        public host::IEndDragHandler,
                        public RecycleSnapSettings,
                        public IRecycleGridView {
 public:
  using ItemSource = std::function<RecycleGridViewItem*(RecycleGridView&, int index, int row, int column)>;
  using DragAction = std::function<void(host::PointerEventData&)>;

  // Row and column bounds kept together with the position they were checked at, so the two have to
  // be updated as a pair; bounds next to another position would describe the wrong cells.
  struct ItemRangeData {
    int mMaxRow = 0, mMinRow = 0, mMaxColumn = 0, mMinColumn = 0;
    host::Vector2 mCheckedPosition;
  };
  // State of one snap move. The status says whether the rest is meaningful, so read mSnapStatus
  // before using the target, direction or distances.
  struct SnapData {
    SnapStatus mSnapStatus = SnapStatus::NoTargetSet;
    RowColumnPair mSnapTarget;
    host::Vector2 mSnapNeedMoveDir;
    float mTargetSnapVal = 0.0f;
    float mCurSnapVal = 0.0f;
    bool mIsForceSnapTo = false;
    // Resets the status and the force flag only. The target, direction and both snap values keep
    // their old contents: after a snap to row 4 is cleared, mSnapTarget still holds row 4, but
    // NoTargetSet marks it as stale.
    void Clear() {
      mSnapStatus = SnapStatus::NoTargetSet;
      mIsForceSnapTo = false;
    }
  };

  // ---- settings (stored with the node template)
  std::vector<GridViewItemPrefabConfData> mItemPrefabDataList;
  GridItemArrangeType mArrangeType = GridItemArrangeType::TopLeftToBottomRight;
  // Counts columns or rows depending on mGridFixedType. The default of zero is one of the values
  // the grid refuses to run with, so a positive count must be set first.
  int mFixedRowOrColumnCount = 0;
  RectOffset mPadding;
  host::Vector2 mItemPadding;
  host::Vector2 mItemSize;
  host::Vector2 mItemRecycleDistance{50.0f, 50.0f};
  // Decides which way groups run. With ColumnCountFixed each group is one row, so ten items in
  // three fixed columns need four groups, the last holding a single item.
  GridFixedType mGridFixedType = GridFixedType::ColumnCountFixed;
  bool mNeedReplaceScrollbarEventHandler = true;

  DragAction mOnBeginDragAction, mOnDragingAction, mOnEndDragAction;
  std::function<void(RecycleGridView&, RecycleGridViewItem*)> mOnSnapItemFinished;
  std::function<void(RecycleGridView&)> mOnSnapNearestChanged;

  // Has to be declared because the copy constructor below suppresses the implicit default one.
  RecycleGridView() = default;
  // Written by hand because the unique_ptr containers rule out an implicit copy. A member this
  // constructor does not mention takes its in-class default in the copy instead of the source's
  // value, so consider it whenever a field is added.
  RecycleGridView(const RecycleGridView& o);
  std::string TypeName() const override { return "RecycleGridView"; }
  void RemapReferences(const host::CloneMap& map) override;

  // ---- set-up
  void InitGridView(int itemTotalCount, ItemSource onGetItemByRowColumn, GridItemPool::CreateFunc createFunc,
                    const std::string& prefabName, const RecycleGridViewSettingParam* settingParam = nullptr,
                    const RecycleGridViewInitParam* initParam = nullptr);
  // True after set-up even if the grid cannot run; use IsRunning before relying on layout or shown
  // items.
  bool IsInited() const { return mListViewInited; }
  // Initialised and able to run (scroll rectangle, content and a usable layout present).
  bool IsRunning() const { return mListViewInited && ready_; }

  GridItemArrangeType ArrangeType() const { return mArrangeType; }
  // Only stores the value. This call by itself neither recomputes the layout nor moves items that
  // are already placed.
  void SetArrangeType(GridItemArrangeType t) { mArrangeType = t; }
  host::Vector2 ItemSize() const { return mItemSize; }
  void SetItemSize(host::Vector2 newSize);
  host::Vector2 ItemPadding() const { return mItemPadding; }
  void SetItemPadding(host::Vector2 newPadding);
  const RectOffset& Padding() const { return mPadding; }
  void SetPadding(const RectOffset& newPadding);
  void SetGridFixedGroupCount(GridFixedType fixedType, int count);
  host::Vector2 ItemSizeWithPadding() const { return mItemSizeWithPadding; }
  void UpdateAllGridSetting();
  void ForceToCheckContentPos();
  const GridViewItemPrefabConfData* GetItemPrefabConfData(const std::string& prefabName) const;
  const std::vector<GridViewItemPrefabConfData>& ItemPrefabDataList() const { return mItemPrefabDataList; }

  // ---- items and counts
  int ItemTotalCount() const { return mItemTotalCount; }
  int RowCount() const { return mRowCount; }
  int ColumnCount() const { return mColumnCount; }
  // resetPos defaults to true, so a caller that wants to keep the current scroll position has to
  // pass false.
  void SetListItemCount(int itemCount, bool resetPos = true);
  // Reachable from inside the item callback, which receives the grid as a mutable reference. The
  // name selects the template whose pool serves the request.
  RecycleGridViewItem* NewListViewItem(const std::string& itemPrefabName);
  void RefreshAllShownItem();
  void RefreshItemByItemIndex(int itemIndex);
  void RefreshItemByRowColumn(int row, int column);
  void ClearAllShownItems();
  RecycleGridViewItem* GetShownItemByItemIndex(int itemIndex) const;
  RecycleGridViewItem* GetShownItemByRowColumn(int row, int column) const;
  int ShownItemCount() const;
  // Live list, not a snapshot: it changes as groups enter and leave. The pointers are not const,
  // so callers could alter groups through it; treat them as read-only and do not delete them.
  const std::vector<GridItemGroup*>& ShownGroups() const { return mItemGroupList; }
  const GridItemPool* Pool(const std::string& name) const;

  // ---- positions and moves
  int GetItemIndexByRowColumn(int row, int column) const;
  RowColumnPair GetRowColumnByItemIndex(int itemIndex) const;
  host::Vector2 GetItemAbsPos(int row, int column) const;
  host::Vector2 GetItemPos(int row, int column) const;
  void MovePanelToItemByIndex(int itemIndex, float offsetX = 0, float offsetY = 0);
  void MovePanelToItemByRowColumn(int row, int column, float offsetX = 0, float offsetY = 0);
  host::RectTransform* ContainerTrans() const { return mContainerTrans.Get(); }
  // Inside this class the plain name ScrollRect means this method, so the type must always be
  // written as host::ScrollRect.
  host::ScrollRect* ScrollRect() const { return mScrollRect.Get(); }
  float ViewPortWidth() const;
  float ViewPortHeight() const;
  bool IsDraging() const { return mIsDraging; }
  // Returns a reference to the grid's own data, so copy it if values from one frame are to be
  // compared with those of a later one.
  const ItemRangeData& CurFrameItemRangeData() const { return mCurFrameItemRangeData; }

  // ---- what the list binds drive
  bool IsInitedForBind() const override { return IsInited(); }
  void InitForBind(int itemCount, GetItem onGetItem, CreateItem onCreateItem, const std::string& templateName) override;
  // Passes resetPosition on explicitly, so the default of SetListItemCount never applies on this
  // route.
  void SetItemCountForBind(int itemCount, bool resetPosition) override { SetListItemCount(itemCount, resetPosition); }
  void RefreshAllShownItemForBind() override { RefreshAllShownItem(); }
  std::shared_ptr<IBindView> NewItemForBind(const std::string& templateName) override;

  // ---- frame and drag
  void Update() override;
  void OnBeginDrag(host::PointerEventData& e) override;
  void OnDrag(host::PointerEventData& e) override;
  void OnEndDrag(host::PointerEventData& e) override;
  void UpdateGridViewContent();
  void ClearAllTmpRecycledItem();

  // ---- snapping
  void UpdateSnapMove(bool immediate = false, bool forceSendEvent = false);
  // Runs the ordinary snap step with the immediate flag set and without forcing the event.
  void FinishSnapImmediately() { UpdateSnapMove(true, false); }
  void SetSnapTargetItemRowColumn(int row, int column);
  // Leaves mCurSnapNearestItemRowColumn untouched, so the last nearest cell can still be read
  // afterwards.
  void ClearSnapData() { mCurSnapData.Clear(); }
  // Guarantees at least one more snap check without shortening a longer run already pending: a
  // count of 0 becomes 1, while 3 stays 3. Repeated calls therefore do not add up.
  void ForceSnapUpdateCheck() {
    if (mLeftSnapUpdateExtraCount <= 0) mLeftSnapUpdateExtraCount = 1;
  }
  RowColumnPair CurSnapNearestItemRowColumn() const { return mCurSnapNearestItemRowColumn; }
  const SnapData& CurSnapData() const { return mCurSnapData; }
  host::Vector2 GetItemSnapPivotLocalPos(int row, int column) const;
  host::Vector2 GetViewPortSnapPivotLocalPos(host::Vector2 pos) const;
  RowColumnPair FindNearestItemWithLocalPos(float x, float y) const;

  // Content position clamped into the arrangement's range.
  host::Vector2 GetContainerVaildPos(float x, float y) const;
  RowColumnPair GetCeilItemRowColumnAtGivenAbsPos(float ax, float ay) const;

 private:
  void UpdateFromSettingParam(const RecycleGridViewSettingParam& param);
  void InitItemPool(const GridItemPool::CreateFunc& createFunc, const std::string& prefabName);
  void SetScrollbarListener();
  void ReplaceScrollbarEventHandlerForSmoothMove();
  void UpdateStartEndPadding();
  void UpdateItemSize();
  void UpdateColumnRowCount();
  void UpdateContentSize();
  void CheckLayout();
  void RecycleTail();
  void VaildAndSetContainerPos();
  host::Vector2 GetContainerMovedDistance() const;
  void UpdateCurFrameItemRangeData();
  void UpdateRowItemGroupForRecycleAndNew(GridItemGroup& group);
  void UpdateColumnItemGroupForRecycleAndNew(GridItemGroup& group);
  RecycleGridViewItem* GetNewItemByRowColumn(int row, int column);
  void PlaceItem(RecycleGridViewItem& item);
  void RecycleItemTmp(RecycleGridViewItem* item);
  void RecycleItemGroupTmp(GridItemGroup* group);
  GridItemGroup* GetOneItemGroupObj();
  GridItemGroup* CreateItemGroup(int index);
  void RecycleAllItem();
  GridItemGroup* GetShownGroup(int index) const;
  bool CanSnap() const;
  bool IsContainerTransCanMove() const;
  void UpdateNearestSnapItem(bool forceSendEvent);
  void UpdateCurSnapData();
  void FillCurSnapData(int row, int column);

  // Owns the pools, keyed by template name. Each pool sits behind a unique_ptr, so its address
  // survives a rehash and the raw pointers in mItemPoolList stay valid; erasing an entry here
  // requires removing it there too.
  std::unordered_map<std::string, std::unique_ptr<GridItemPool>> mItemPoolDict;
  std::vector<GridItemPool*> mItemPoolList;
  host::ComponentRef<host::RectTransform> mContainerTrans;
  host::ComponentRef<host::ScrollRect> mScrollRect;
  host::ComponentRef<host::RectTransform> mScrollRectTransform;
  host::ComponentRef<host::RectTransform> mViewPortRectTransform;
  int mItemTotalCount = 0;
  host::Vector2 mItemSizeWithPadding;
  host::Vector2 mStartPadding, mEndPadding;
  ItemSource mOnGetItemByRowColumn;
  // Owns the group objects. Growing this vector moves only the unique_ptrs, not the groups, so raw
  // pointers held elsewhere survive growth. Removing an entry destroys its group and leaves such
  // pointers dangling.
  std::vector<std::unique_ptr<GridItemGroup>> groupStore_;
  // Non-owning, like mItemGroupList. A group should be in only one of the two lists at a time,
  // otherwise a group on show could be handed out again.
  std::vector<GridItemGroup*> mItemGroupObjPool;
  std::vector<GridItemGroup*> mItemGroupList;
  bool mIsDraging = false;
  int mRowCount = 0, mColumnCount = 0;
  float mSmoothDumpVel = 0.0f;
  // Starts at 1, so one extra snap check is already pending before anyone calls
  // ForceSnapUpdateCheck.
  int mLeftSnapUpdateExtraCount = 1;
  SnapData mCurSnapData;
  host::Vector3 mLastSnapCheckPos;
  bool mListViewInited = false;
  // Combined with mListViewInited in IsRunning: both must be true, so a grid set up without a
  // usable layout reports IsInited but not IsRunning.
  bool ready_ = false;
  int mListUpdateCheckFrameCount = 0;
  ItemRangeData mCurFrameItemRangeData;
  int mNeedCheckContentPosLeftCount = 1;
  host::ComponentRef<ClickEventListener> mScrollBarClickEventListener1, mScrollBarClickEventListener2;
  RowColumnPair mCurSnapNearestItemRowColumn;
  // One flag per scrollbar, so releasing one bar does not hide that the other is still held.
  bool mIsPointerDownInVerticalScrollBar = false;
  bool mIsPointerDownInHorizontalScrollBar = false;
};

}  // namespace fw
