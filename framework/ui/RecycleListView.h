/*
 * Holds three groups of state that the methods work on together: settings kept with the node
 * template, the shown items with the pools behind them, and the snap target with its progress.
 * InitListView supplies the item callback and the create function for the pools, so it has to come
 * before the calls that show items. The host then enters through Update and the drag handlers,
 * while the bind overrides for count and refresh forward to the ordinary methods. Two numberings
 * run through the interface: an item index counts over the whole list, a shown index is a position
 * in mItemList.
 */
#pragma once

// A recycling list inside a scroll rectangle: however long the list, only the items near the
// viewport exist; the list asks its owner for an item whenever an index comes within reach,
// places it next to its neighbour, and gives items far out of sight back to their pool.
// Sections: types · set-up and count · items · queries · frame and drag · internals.
//
// Lifetime: a host component on the node with the scroll rectangle, driven by the host every
// rendered frame. It refuses to run (logging why) without a scroll rectangle with content. Items
// belong to whoever made them; the list keeps them through its pools and never destroys them.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/ui/BindViewHost.h"
#include "framework/ui/ClickEventListener.h"
#include "framework/ui/ListItems.h"
#include "framework/ui/RecycleSnapSettings.h"
#include "framework/ui/SnapStatus.h"
#include "platform/ui/ScrollRect.h"

namespace fw {

// The numbers are written out because mArrangeType is one of the settings stored with the node
// template; renumbering could change which direction a stored value selects.
enum class ListItemArrangeType : std::int32_t { TopToBottom = 0, BottomToTop = 1, LeftToRight = 2, RightToLeft = 3 };
// The values run clockwise from the left bottom corner.
enum class ItemCornerEnum : std::int32_t { LeftBottom = 0, LeftTop = 1, RightTop = 2, RightBottom = 3 };

class RecycleListView : public host::Cloneable<RecycleListView>,
                        public host::IBeginDragHandler,
                        public host::IDragHandler,
                        public host::IEndDragHandler,
                        public RecycleSnapSettings,
                        public IRecycleListView {
 public:
  using ItemSource = std::function<RecycleListViewItem*(RecycleListView&, int index)>;

  // ---- settings (stored with the node template)
  std::vector<ItemPrefabConfData> mItemPrefabDataList;
  ListItemArrangeType mArrangeType = ListItemArrangeType::TopToBottom;
  bool mSupportScrollBar = true;
  // The recycle distance must stay larger than the matching new distance. With 300 and 200, an
  // item 250 outside the viewport is too far away to be asked for but near enough to be kept, so
  // small movements back and forth do not create and recycle the same item over and over.
  float mDistanceForRecycle0 = 300.0f, mDistanceForNew0 = 200.0f;
  float mDistanceForRecycle1 = 300.0f, mDistanceForNew1 = 200.0f;
  float mItemDefaultWithPaddingSize = 20.0f;
  // Each of these starts empty, and calling an empty std::function throws std::bad_function_call,
  // so test one before invoking it.
  std::function<void()> mOnBeginDragAction, mOnDragingAction, mOnEndDragAction;
  std::function<void(RecycleListView&)> OnListViewStart;

  RecycleListView() = default;
  // Written by hand because the pool map holds unique_ptr values, which cannot be copied. A
  // setting added to this class therefore reaches a clone only if this constructor carries it
  // over.
  RecycleListView(const RecycleListView& o);
  std::string TypeName() const override { return "RecycleListView"; }
  void RemapReferences(const host::CloneMap& map) override;

  // ---- set-up and count
  void InitListView(int itemTotalCount, ItemSource onGetItemByIndex, ItemPool::CreateFunc createFunc,
                    const std::string& name, const RecycleListViewInitParam* initParam = nullptr);
  bool IsInited() const { return mListViewInited; }
  void SetListItemCount(int itemCount, bool resetPos = true);
  void ResetListView(bool resetPos = true);
  ListItemArrangeType ArrangeType() const { return mArrangeType; }
  // Stores the type and nothing else: mIsVertList, by which ViewPortSize picks its axis, keeps its
  // value, and no shown item is moved by this call.
  void SetArrangeType(ListItemArrangeType t) { mArrangeType = t; }
  bool IsVertList() const { return mIsVertList; }
  int ItemTotalCount() const { return mItemTotalCount; }
  bool SupportScrollBar() const { return mSupportScrollBar; }
  void SetSupportScrollBar(bool v) { mSupportScrollBar = v; }

  // ---- items
  RecycleListViewItem* NewListViewItem(const std::string& itemPrefabName);
  void RefreshAllShownItem();
  void RefreshAllShownItemWithFirstIndex(int firstItemIndex);
  void RefreshAllShownItemWithFirstIndexAndPos(int firstItemIndex, host::Vector3 pos);
  void RefreshItemByItemIndex(int itemIndex);
  void OnItemSizeChanged(int itemIndex);
  void MovePanelToItemIndex(int itemIndex, float offset);
  float GetItemPos(int itemIndex);
  // The item at `pos` from the content start and that item's start; false when there is none.
  bool GetPlusItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos);
  void OnItemPrefabChanged(const std::string& /*name*/) {}
  const ItemPrefabConfData* GetItemPrefabConfData(const std::string& name) const;
  const ItemPool* Pool(const std::string& name) const;

  // ---- queries
  int ShownItemCount() const { return static_cast<int>(mItemList.size()); }
  // Refers to the live vector, not a snapshot. Calls that add or recycle items can invalidate
  // iterators into it, so copy it before looping over code that may refresh the list.
  const std::vector<RecycleListViewItem*>& ItemList() const { return mItemList; }
  RecycleListViewItem* GetShownItemByItemIndex(int itemIndex) const;
  RecycleListViewItem* GetShownItemNearestItemIndex(int itemIndex) const;
  RecycleListViewItem* GetShownItemByIndex(int index) const;
  // The caller guarantees 0 <= index < ShownItemCount().
  RecycleListViewItem* GetShownItemByIndexWithoutCheck(int index) const {
    // Takes a shown index, not an item index: if mItemList holds items 5, 6 and 7 in that order, 0
    // gives item 5 and 3 is out of range.
    return mItemList[static_cast<std::size_t>(index)];
  }
  void DoActionForEachShownItem(const std::function<void(RecycleListViewItem*, const std::any&)>& action,
                                const std::any& param) const;
  int GetIndexInShownItemList(const RecycleListViewItem* item) const;
  host::Vector3 GetItemCornerPosInViewPort(RecycleListViewItem& item, ItemCornerEnum corner) const;
  // Measures along the scroll axis: a viewport 400 wide and 700 high gives 700 for a vertical list
  // and 400 for a horizontal one.
  float ViewPortSize() const { return mIsVertList ? ViewPortHeight() : ViewPortWidth(); }
  float ViewPortWidth() const;
  float ViewPortHeight() const;
  host::RectTransform* ContainerTrans() const { return mContainerTrans.Get(); }
  // Can be nullptr, so check it first, as ScrollWithBarWhileHeld does before it moves the content.
  host::ScrollRect* ScrollRect() const { return mScrollRect.Get(); }
  bool IsDraging() const { return mIsDraging; }

  // ---- snapping
  struct SnapData {
    SnapStatus mSnapStatus = SnapStatus::NoTargetSet;
    // Zero is also the index of a real item, so this field cannot tell whether a target exists;
    // mSnapStatus does that.
    int mSnapTargetIndex = 0;
    float mTargetSnapVal = 0.0f;
    float mCurSnapVal = 0.0f;
    bool mIsForceSnapTo = false;
    bool mIsTempTarget = false;
    int mTempTargetIndex = -1;
    float mMoveMaxAbsVec = -1.0f;
    // Resets the status, the temporary target index, the speed limit and the force flag. The
    // target index and both snap values stay as they were, so after a clear they still describe
    // the previous target.
    void Clear() {
      mSnapStatus = SnapStatus::NoTargetSet;
      mTempTargetIndex = -1;
      mMoveMaxAbsVec = -1.0f;
      mIsForceSnapTo = false;
    }
  };
  float mSnapMoveDefaultMaxAbsVec = 3400.0f;
  std::function<void(RecycleListView&, RecycleListViewItem*)> mOnSnapItemFinished, mOnSnapNearestChanged;
  void SetSnapTargetItemIndex(int itemIndex, float moveMaxAbsVec = -1.0f);
  // Runs the normal snap step with immediate set and without forcing the event, so finishing early
  // shares its code with the gradual move.
  void FinishSnapImmediately() { UpdateSnapMove(true, false); }
  // PauseSnapWhileHeld calls this when a scrollbar is pressed, so that a pending snap does not
  // pull against the user's hand.
  void ClearSnapData() { mCurSnapData.Clear(); }
  void ForceSnapUpdateCheck() {
    // Guarantees at least one more check without cutting down a larger count: 0 becomes 1, while 3
    // stays 3. Repeated calls do not add up.
    if (mLeftSnapUpdateExtraCount <= 0) mLeftSnapUpdateExtraCount = 1;
  }
  int CurSnapNearestItemIndex() const { return mCurSnapNearestItemIndex; }
  const SnapData& CurSnapData() const { return mCurSnapData; }
  void UpdateAllShownItemSnapData();
  void UpdateSnapMove(bool immediate, bool forceSendEvent);

  // ---- what the list binds drive
  bool IsInitedForBind() const override { return IsInited(); }
  void InitForBind(int itemCount, GetItem onGetItem, CreateItem onCreateItem, const std::string& templateName) override;
  // Forwards straight to SetListItemCount, so a change to how that method treats the count or the
  // position also reaches bound lists.
  void SetItemCountForBind(int itemCount, bool resetPosition) override { SetListItemCount(itemCount, resetPosition); }
  void RefreshAllShownItemForBind() override { RefreshAllShownItem(); }
  std::shared_ptr<IBindView> NewItemForBind(const std::string& templateName) override;

  // ---- frame and drag
  void Start() override;
  void Update() override;
  void OnBeginDrag(host::PointerEventData& e) override;
  void OnDrag(host::PointerEventData& e) override;
  void OnEndDrag(host::PointerEventData& e) override;
  // Both recycle distances come first, then both new distances, while the fields are declared in
  // pairs. All four are floats, so a swapped argument compiles without a warning; the defaults
  // would be passed as 300, 300, 200, 200.
  void UpdateListView(float distanceForRecycle0, float distanceForRecycle1, float distanceForNew0, float distanceForNew1);

 private:
  bool UpdateOnePass(float recycle0, float recycle1, float new0, float new1);
  RecycleListViewItem* GetNewItemByIndex(int index);
  void RecycleItemTmp(RecycleListViewItem* item);
  void RecycleAllShown();
  void ClearAllTmpRecycledItem();
  void SetItemSize(int itemIndex, float itemSize, float padding);
  void PlaceAt(RecycleListViewItem& item, float pos);
  float PosOf(const RecycleListViewItem& item) const;
  void UpdateAllShownItemsPos();
  float GetContentPanelSize() const;
  void UpdateContentSize();
  void CheckIfNeedUpdataItemPos();
  void AdjustPanelPos();
  void EdgesInViewport(RecycleListViewItem& item, float& top, float& bottom, float& left, float& right) const;
  void InitItemPool(const ItemPool::CreateFunc& createFunc, const std::string& name);
  void SetScrollbarListener();
  void ReplaceScrollbarEventHandler();
  bool CanSnap() const;
  void UpdateCurSnapData();
  void AimAt(RecycleListViewItem& item);
  float ViewportSnapPoint() const;
  // Each shown item's snap point in the viewport's space, in shown order.
  std::vector<float> ItemSnapPoints() const;
  void ClampContentAlongAxis();

  // Owns the pools; the raw pointers in mItemPoolList do not. Removing a pool here without
  // removing it there would leave a dangling pointer.
  std::unordered_map<std::string, std::unique_ptr<ItemPool>> mItemPoolDict;
  std::vector<ItemPool*> mItemPoolList;
  // Plain pointers without ownership: erasing an entry takes the item out of the shown list but
  // does not free it.
  std::vector<RecycleListViewItem*> mItemList;
  host::ComponentRef<host::RectTransform> mContainerTrans;
  host::ComponentRef<host::ScrollRect> mScrollRect;
  host::ComponentRef<host::RectTransform> mViewPortRectTransform;
  int mItemTotalCount = 0;
  bool mIsVertList = true;
  ItemSource mOnGetItemByIndex;
  host::Vector3 mViewPortRectLocalCorners[4];
  int mCurReadyMinItemIndex = 0, mCurReadyMaxItemIndex = 0;
  bool mNeedCheckNextMinItem = true, mNeedCheckNextMaxItem = true;
  // May be empty, and dereferencing an empty optional is undefined behaviour, so test it before
  // use.
  std::optional<ItemPosMgr> mItemPosMgr;
  bool mIsDraging = false;
  std::optional<host::PointerEventData> mPointerEventData;
  int mLastItemIndex = 0;
  float mLastItemPadding = 0.0f;
  host::Vector3 mLastFrameContainerPos;
  host::Vector2 mAdjustedVec;
  bool mNeedAdjustVec = false;
  host::ComponentRef<ClickEventListener> mScrollBarClickEventListener;
  bool mListViewInited = false;
  bool ready_ = false;
  int mListUpdateCheckFrameCount = 0;
  bool mIsPointerDownInScrollBar = false;
  bool mNeedReplaceScrollbarEventHandler = true;
  SnapData mCurSnapData;
  float mSmoothDumpVel = 0.0f;
  // Starts at -1 because 0 is a valid item index and would look like a real nearest item.
  int mCurSnapNearestItemIndex = -1;
  // Starts at 1, so one snap check is already due before anything calls ForceSnapUpdateCheck.
  int mLeftSnapUpdateExtraCount = 1;
  host::Vector3 mLastSnapCheckPos;
};

}  // namespace fw
