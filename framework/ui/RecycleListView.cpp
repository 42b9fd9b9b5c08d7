/*
 * Drives a scrolling list that keeps item objects just around the viewport and takes them from
 * pools as the content moves. Each frame Update advances snapping, then runs fill passes that drop
 * items far outside the view and ask the item source for new ones at either end. The shown items
 * sit in mItemList with consecutive indexes, and the layout code spaces them and shifts the
 * content by the opposite amount, so nothing jumps on screen. InitListView must come first: it
 * sets up the pools, the pivots and the cached viewport corners that the distance sums rely on.
 */
#include "framework/ui/RecycleListView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/kernel/Log.h"
#include "framework/ui/ItemPoolSteps.h"
#include "framework/ui/RecycleScroll.h"
#include "platform/core/Application.h"

namespace fw {

namespace {

using host::Vector2;
using host::Vector3;
using A = ListItemArrangeType;

}  // namespace

// Copies settings alone. Pools, shown items, the item source and the ready flags are not taken
// over, so a copy has to go through InitListView itself before it can show anything.
RecycleListView::RecycleListView(const RecycleListView& o)
    : host::Cloneable<RecycleListView>(o),
      RecycleSnapSettings(o),
      mItemPrefabDataList(o.mItemPrefabDataList),
      mArrangeType(o.mArrangeType),
      mSupportScrollBar(o.mSupportScrollBar),
      mDistanceForRecycle0(o.mDistanceForRecycle0),
      mDistanceForNew0(o.mDistanceForNew0),
      mDistanceForRecycle1(o.mDistanceForRecycle1),
      mDistanceForNew1(o.mDistanceForNew1),
      mItemDefaultWithPaddingSize(o.mItemDefaultWithPaddingSize),
      mSnapMoveDefaultMaxAbsVec(o.mSnapMoveDefaultMaxAbsVec) {}

// The copy constructor takes over the prefab references as they are, so a clone has to swap each
// one for its counterpart in the map.
void RecycleListView::RemapReferences(const host::CloneMap& map) {
  for (auto& data : mItemPrefabDataList) data.mItemPrefab = map.Map(data.mItemPrefab.Get());
}

// ------------------------------------------------------------------------- set-up and count
void RecycleListView::InitListView(int itemTotalCount, ItemSource onGetItemByIndex, ItemPool::CreateFunc createFunc,
                                   const std::string& name, const RecycleListViewInitParam* initParam) {
  if (mListViewInited) {
    Log::Error("RecycleListView.InitListView method can be called only once.");
    return;
  }
  if (initParam != nullptr) {
    mDistanceForRecycle0 = initParam->mDistanceForRecycle0;
    mDistanceForNew0 = initParam->mDistanceForNew0;
    mDistanceForRecycle1 = initParam->mDistanceForRecycle1;
    mDistanceForNew1 = initParam->mDistanceForNew1;
    TakeSnapMoveParams(*initParam);
    mItemDefaultWithPaddingSize = initParam->mItemDefaultWithPaddingSize;
  }
  // Without a usable scroll rect the method leaves before mListViewInited is set, so a later call
  // can still succeed.
  host::ScrollRect* scroll = recycle_scroll::UsableScrollRect(*node(), "RecycleListView");
  if (scroll == nullptr) return;
  // The order of the two distances keeps an item that was just added from being dropped again on
  // the next update. With 200 for new and 300 for recycle there is a band of 100 in which nothing
  // changes. A wrong order is logged, and set-up goes on.
  if (!(mDistanceForRecycle0 > mDistanceForNew0)) Log::Error("mDistanceForRecycle0 should be bigger than mDistanceForNew0");
  if (!(mDistanceForRecycle1 > mDistanceForNew1)) Log::Error("mDistanceForRecycle1 should be bigger than mDistanceForNew1");
  mItemPosMgr.emplace(mItemDefaultWithPaddingSize);
  mScrollRect = scroll;
  mContainerTrans = scroll->content.Get();
  mViewPortRectTransform = scroll->viewRect();
  mIsVertList = mArrangeType == A::TopToBottom || mArrangeType == A::BottomToTop;
  scroll->vertical = mIsVertList;
  scroll->horizontal = !mIsVertList;
  SetScrollbarListener();
  // Moves the pivot, and on request the anchors, to the edge where the list starts. An anchored
  // position of 0 then means "at the start" for content and items alike, which the layout sums
  // take for granted.
  auto adjust = [this](host::RectTransform* rt, bool anchors) {
    if (rt == nullptr) return;
    Vector2 p = rt->pivot(), mn = rt->anchorMin(), mx = rt->anchorMax();
    switch (mArrangeType) {
      case A::TopToBottom: p.y = 1, mn.y = mx.y = 1; break;
      case A::BottomToTop: p.y = 0, mn.y = mx.y = 0; break;
      case A::LeftToRight: p.x = 0, mn.x = mx.x = 0; break;
      case A::RightToLeft: p.x = 1, mn.x = mx.x = 1; break;
    }
    rt->SetPivot(p);
    if (anchors) rt->SetAnchorMin(mn), rt->SetAnchorMax(mx);
  };
  // With its pivot on the start edge, the viewport has its local 0 there: a TopToBottom viewport
  // 600 high has corners at 0 and -600. The clamping and snapping sums depend on this.
  adjust(mViewPortRectTransform.Get(), false);
  adjust(mContainerTrans.Get(), true);
  for (auto& data : mItemPrefabDataList) {
    if (host::Node* prefab = data.mItemPrefab.Get()) adjust(prefab->rectTransform(), true);
  }
  // Comes after the prefabs were adjusted above, so the pools are set up from templates that
  // already have the right pivot and anchors.
  InitItemPool(createFunc, name);
  mOnGetItemByIndex = std::move(onGetItemByIndex);
  mListViewInited = true;
  ready_ = true;
  // Has to follow the pivot change, because the local corners it caches are measured from the
  // pivot.
  ResetListView(true);
  mItemTotalCount = itemTotalCount;
  // A negative count means a list without a known end. Its total size can't be worked out, so
  // scroll bar support is switched off.
  if (mItemTotalCount < 0) mSupportScrollBar = false;
  mItemPosMgr->SetItemMaxCount(mSupportScrollBar ? mItemTotalCount : 0);
  if (mSupportScrollBar && mNeedReplaceScrollbarEventHandler) ReplaceScrollbarEventHandler();
  // The known range starts as just index 0, and both flags let the fill passes look past it. No
  // item is made here; the first Update does that.
  mCurReadyMinItemIndex = mCurReadyMaxItemIndex = 0;
  mNeedCheckNextMinItem = mNeedCheckNextMaxItem = true;
  UpdateContentSize();
}

void RecycleListView::InitItemPool(const ItemPool::CreateFunc& createFunc, const std::string& name) {
  for (auto& data : mItemPrefabDataList) {
    host::RectTransform* rt = nullptr;
    ItemPool* pool = item_pool::AddTemplatePool(data.mItemPrefab.Get(), name, mItemPoolDict, mItemPoolList, rt);
    // An entry that yields no pool is skipped, and the other prefabs are still set up.
    if (pool == nullptr) continue;
    pool->Init(createFunc, name, data.mPadding, data.mStartPosOffset, data.mInitCreateCount, mContainerTrans.Get());
  }
}

const ItemPrefabConfData* RecycleListView::GetItemPrefabConfData(const std::string& name) const {
  return item_pool::FindTemplateConf(mItemPrefabDataList, name);
}

const ItemPool* RecycleListView::Pool(const std::string& name) const { return item_pool::FindPool(mItemPoolDict, name); }

void RecycleListView::SetScrollbarListener() {
  // Cleared first, so that a list without a bar on its axis leaves no listener behind; CanSnap
  // treats an empty one as "not pressed".
  mScrollBarClickEventListener = nullptr;
  host::ScrollRect* scroll = mScrollRect.Get();
  host::Scrollbar* bar = mIsVertList ? scroll->verticalScrollbar() : scroll->horizontalScrollbar();
  if (bar == nullptr) return;
  mScrollBarClickEventListener = recycle_scroll::PauseSnapWhileHeld(*bar, host::ComponentRef<RecycleListView>(this),
                                                                    &RecycleListView::mIsPointerDownInScrollBar);
}

void RecycleListView::ReplaceScrollbarEventHandler() {
  host::ScrollRect* scroll = mScrollRect.Get();
  host::Scrollbar* bar = mIsVertList ? scroll->verticalScrollbar() : scroll->horizontalScrollbar();
  if (bar == nullptr) return;
  recycle_scroll::ScrollWithBarWhileHeld(*bar, host::ComponentRef<RecycleListView>(this),
                                         &RecycleListView::mIsPointerDownInScrollBar, mIsVertList);
}

// The corners are cached here and used by the fill, gap and snap sums, while ViewPortWidth and
// ViewPortHeight read the live size. After the viewport changes size this has to run again, or the
// two disagree.
void RecycleListView::ResetListView(bool resetPos) {
  if (auto* vp = mViewPortRectTransform.Get()) vp->GetLocalCorners(mViewPortRectLocalCorners);
  if (resetPos) {
    if (auto* c = mContainerTrans.Get()) c->SetAnchoredPosition3D({0, 0, 0});
  }
  ForceSnapUpdateCheck();
}

// Changes the count and keeps the scroll place when it can. An unchanged count returns at once,
// even when resetPos is true.
void RecycleListView::SetListItemCount(int itemCount, bool resetPos) {
  if (!ready_ || itemCount == mItemTotalCount) return;
  ClearSnapData();
  // Grants one more search for the nearest item, since a new count can change it although the
  // content has not moved.
  mLeftSnapUpdateExtraCount = 1;
  mItemTotalCount = itemCount;
  if (mItemTotalCount < 0) mSupportScrollBar = false;
  mItemPosMgr->SetItemMaxCount(mSupportScrollBar ? mItemTotalCount : 0);
  if (mItemTotalCount == 0) {
    mCurReadyMinItemIndex = mCurReadyMaxItemIndex = 0;
    // With no items there is nothing to look for at either end, so both flags go off until a later
    // count switches them on again.
    mNeedCheckNextMinItem = mNeedCheckNextMaxItem = false;
    RecycleAllShown();
    ClearAllTmpRecycledItem();
    UpdateContentSize();
    return;
  }
  if (mCurReadyMaxItemIndex >= mItemTotalCount) mCurReadyMaxItemIndex = mItemTotalCount - 1;
  mNeedCheckNextMinItem = mNeedCheckNextMaxItem = true;
  // Three cases follow: go to the start, keep the place, or go to the last item. If items 5 to 14
  // are shown and the count drops to 10, item 14 no longer exists and the view moves to item 9. If
  // items 2 to 8 are shown, they stay where they are.
  if (resetPos || mItemList.empty()) {
    MovePanelToItemIndex(0, 0);
  } else if (mItemList.back()->ItemIndex() <= mItemTotalCount - 1) {
    UpdateContentSize();
    UpdateAllShownItemsPos();
  } else {
    MovePanelToItemIndex(mItemTotalCount - 1, 0);
  }
}

// ------------------------------------------------------------------------------------- items
RecycleListViewItem* RecycleListView::NewListViewItem(const std::string& itemPrefabName) {
  RecycleListViewItem* item = item_pool::TakeItem(mItemPoolDict, itemPrefabName, mContainerTrans.Get());
  if (item != nullptr) item->SetParentListView(this);
  return item;
}

// Asks the source for an item and marks it as shown. A null result tells the callers that the list
// ends on that side. Without scroll bar support a negative index does reach the source, which can
// so extend the list backwards or return null to end it.
RecycleListViewItem* RecycleListView::GetNewItemByIndex(int index) {
  if (mSupportScrollBar && index < 0) return nullptr;
  if (mItemTotalCount > 0 && index >= mItemTotalCount) return nullptr;
  if (!mOnGetItemByIndex) return nullptr;
  RecycleListViewItem* item = mOnGetItemByIndex(*this, index);
  if (item == nullptr) return nullptr;
  // An item that is still shown must not enter mItemList a second time: both slots would place the
  // same object, and it would go back to its pool twice.
  if (item->GetPlace() == RecycleListViewItem::Place::Shown || item->IsViewDestroyed() || item->GameObject() == nullptr) {
    Log::Error("RecycleListView: the item source gave item ", item->ItemIndex(), " again for index ", index,
               "; treated as the end of the list there");
    return nullptr;
  }
  item->SetItemIndex(index);
  // This stamp keeps UpdateOnePass from dropping the item within the same UpdateListView run that
  // made it.
  item->SetItemCreatedCheckFrameCount(mListUpdateCheckFrameCount);
  item->SetPlace(RecycleListViewItem::Place::Shown);
  return item;
}

// Frees the place mark before the pool gets the item back, so that the source may hand the same
// object out again straight away. An item without a prefab name or a matching pool just loses its
// mark. The caller must take the item out of mItemList or replace it there.
void RecycleListView::RecycleItemTmp(RecycleListViewItem* item) {
  if (item == nullptr) return;
  if (item->GetPlace() == RecycleListViewItem::Place::Shown) item->SetPlace(RecycleListViewItem::Place::Free);
  if (item->ItemPrefabName().empty()) return;
  auto it = mItemPoolDict.find(item->ItemPrefabName());
  if (it != mItemPoolDict.end()) it->second->RecycleItem(item);
}

void RecycleListView::RecycleAllShown() {
  for (auto* item : mItemList) RecycleItemTmp(item);
  mItemList.clear();
}

void RecycleListView::ClearAllTmpRecycledItem() {
  for (auto* pool : mItemPoolList) pool->ClearTmpRecycledItem();
}

// Records size and padding as one length for the position sums. The padding at the highest index
// measured is kept as well, because GetContentPanelSize takes it off the end.
void RecycleListView::SetItemSize(int itemIndex, float itemSize, float padding) {
  if (!mSupportScrollBar || !mItemPosMgr) return;
  mItemPosMgr->SetItemSize(itemIndex, itemSize + padding);
  if (itemIndex >= mLastItemIndex) {
    mLastItemIndex = itemIndex;
    mLastItemPadding = padding;
  }
}

float RecycleListView::GetItemPos(int itemIndex) { return mItemPosMgr ? mItemPosMgr->GetItemPos(itemIndex) : 0.0f; }

bool RecycleListView::GetPlusItemIndexAndPosAtGivenPos(float pos, int& index, float& itemPos) {
  return mItemPosMgr && mItemPosMgr->GetItemIndexAndPosAtGivenPos(pos, index, itemPos);
}

// The position along the scroll axis comes from the caller; the item's own start offset goes to
// the other axis.
void RecycleListView::PlaceAt(RecycleListViewItem& item, float pos) {
  host::RectTransform* rt = item.CachedRectTransform();
  if (rt == nullptr) return;
  if (mIsVertList) {
    rt->SetAnchoredPosition3D({item.StartPosOffset(), pos, 0});
  } else {
    rt->SetAnchoredPosition3D({pos, item.StartPosOffset(), 0});
  }
}

float RecycleListView::PosOf(const RecycleListViewItem& item) const {
  host::RectTransform* rt = item.CachedRectTransform();
  if (rt == nullptr) return 0;
  return mIsVertList ? rt->anchoredPosition().y : rt->anchoredPosition().x;
}

void RecycleListView::RefreshAllShownItem() {
  if (mItemList.empty()) return;
  RefreshAllShownItemWithFirstIndex(mItemList.front()->ItemIndex());
}

// Gives back all shown items and fetches the same number again from firstItemIndex. A null from
// the source ends the loop early, so the list may come out shorter or empty; the next Update then
// goes on from there.
void RecycleListView::RefreshAllShownItemWithFirstIndex(int firstItemIndex) {
  if (mItemList.empty()) return;
  // Read before the items go back, because a reused object may get another place.
  const float pos = PosOf(*mItemList.front());
  const int k = static_cast<int>(mItemList.size());
  RecycleAllShown();
  for (int j = 0; j < k; ++j) {
    RecycleListViewItem* item = GetNewItemByIndex(firstItemIndex + j);
    if (item == nullptr) break;
    // All items go to the old first position for now. The first one matters:
    // UpdateAllShownItemsPos compares its place before and after and moves the content by the
    // difference, then spaces out the rest.
    PlaceAt(*item, pos);
    SetItemSize(item->ItemIndex(), item->ItemSize(), item->Padding());
    mItemList.push_back(item);
  }
  UpdateContentSize();
  UpdateAllShownItemsPos();
  ClearAllTmpRecycledItem();
}

void RecycleListView::RefreshAllShownItemWithFirstIndexAndPos(int firstItemIndex, Vector3 pos) {
  RecycleAllShown();
  RecycleListViewItem* item = GetNewItemByIndex(firstItemIndex);
  if (item == nullptr) return;
  PlaceAt(*item, mIsVertList ? pos.y : pos.x);
  SetItemSize(item->ItemIndex(), item->ItemSize(), item->Padding());
  mItemList.push_back(item);
  UpdateContentSize();
  UpdateAllShownItemsPos();
  // Fills the viewport around the one item right away instead of leaving it to the next Update.
  UpdateListView(mDistanceForRecycle0, mDistanceForRecycle1, mDistanceForNew0, mDistanceForNew1);
  ClearAllTmpRecycledItem();
}

void RecycleListView::RefreshItemByItemIndex(int itemIndex) {
  RecycleListViewItem* old = GetShownItemByItemIndex(itemIndex);
  if (old == nullptr) return;
  const int at = GetIndexInShownItemList(old);
  const float pos = PosOf(*old);
  // Given back before the new request, so the source can return the very same object. Until the
  // slot is replaced below, the shown list still points to the old item.
  RecycleItemTmp(old);
  RecycleListViewItem* fresh = GetNewItemByIndex(itemIndex);
  if (fresh == nullptr) {
    // The old item is already back in its pool: take it out of the shown list before the
    // rebuild, so it is not given back twice (and later handed out for two indexes).
    mItemList.erase(mItemList.begin() + at);
    // Removing one entry leaves a gap in the indexes, and GetShownItemByItemIndex counts on there
    // being none, so the remaining items are fetched anew.
    if (!mItemList.empty()) {
      RefreshAllShownItemWithFirstIndex(mItemList.front()->ItemIndex());
    } else {
      ClearAllTmpRecycledItem();
    }
    return;
  }
  // The slot must hold the new item before OnItemSizeChanged, which looks it up in the shown list
  // by its index.
  mItemList[static_cast<std::size_t>(at)] = fresh;
  PlaceAt(*fresh, pos);
  OnItemSizeChanged(itemIndex);
  ClearAllTmpRecycledItem();
}

// To be called after a shown item has changed its size. The new size is stored first, then the
// content is resized and the items are spaced again. Nothing happens for an index that is not
// shown.
void RecycleListView::OnItemSizeChanged(int itemIndex) {
  RecycleListViewItem* item = GetShownItemByItemIndex(itemIndex);
  if (item == nullptr) return;
  SetItemSize(itemIndex, item->ItemSize(), item->Padding());
  UpdateContentSize();
  UpdateAllShownItemsPos();
}

// Rebuilds the shown items around one index. It places that item at the current scroll place,
// fills outwards from there, and then lets AdjustPanelPos close gaps at the list's ends. An index
// past the end becomes the last one; a negative index is ignored when the count is known.
void RecycleListView::MovePanelToItemIndex(int itemIndex, float offset) {
  if (!ready_) return;
  mScrollRect->StopMovement();
  ClearSnapData();
  if (mItemTotalCount == 0) return;
  if (itemIndex < 0 && mItemTotalCount > 0) return;
  if (mItemTotalCount > 0 && itemIndex >= mItemTotalCount) itemIndex = mItemTotalCount - 1;
  offset = std::clamp(offset, 0.0f, ViewPortSize());
  Vector3 p = mContainerTrans->anchoredPosition3D();
  float pos = 0;
  // Turns the scroll place into a position inside the content. For TopToBottom with the content at
  // y = 500 and an offset of 50 the item goes to -550, which is 50 below the top of the viewport.
  switch (mArrangeType) {
    case A::TopToBottom: pos = -std::max(p.y, 0.0f) - offset; break;
    case A::BottomToTop: pos = -std::min(p.y, 0.0f) + offset; break;
    case A::LeftToRight: pos = -std::min(p.x, 0.0f) + offset; break;
    case A::RightToLeft: pos = -std::max(p.x, 0.0f) - offset; break;
  }
  RecycleAllShown();
  RecycleListViewItem* item = GetNewItemByIndex(itemIndex);
  if (item == nullptr) {
    ClearAllTmpRecycledItem();
    return;
  }
  PlaceAt(*item, pos);
  SetItemSize(item->ItemIndex(), item->ItemSize(), item->Padding());
  mItemList.push_back(item);
  UpdateContentSize();
  const float v = ViewPortSize();
  // Fills one viewport length beyond each edge. The extra 100 keeps the recycle distance above the
  // new distance, as InitListView asks for.
  UpdateListView(v + 100, v + 100, v, v);
  AdjustPanelPos();
  ClearAllTmpRecycledItem();
  ForceSnapUpdateCheck();
  // Passing true sends the nearest-item event even if the nearest index is the same as before,
  // since the object behind it may be a new one.
  UpdateSnapMove(false, true);
}

// Closes empty space at the start or the end of the list after a jump. A gap at the start is dealt
// with first, and content that fits into the viewport goes to the start as well.
void RecycleListView::AdjustPanelPos() {
  if (mItemList.empty()) return;
  UpdateAllShownItemsPos();
  const float v = ViewPortSize();
  const float c = GetContentPanelSize();
  float ft, fb, fl, fr, lt, lb, ll, lr;
  const float vt = mViewPortRectLocalCorners[1].y, vb = mViewPortRectLocalCorners[0].y;
  const float vl = mViewPortRectLocalCorners[0].x, vr = mViewPortRectLocalCorners[2].x;
  auto toStart = [this] {
    Vector3 p = mContainerTrans->anchoredPosition3D();
    if (mIsVertList) p.y = 0; else p.x = 0;
    mContainerTrans->SetAnchoredPosition3D(p);
    // Puts the first shown item at the viewport's start. With scroll bar support and a first item
    // that belongs at 500, the layout call then moves both item and content by 500, so it still
    // appears at the start edge.
    PlaceAt(*mItemList.front(), 0);
    UpdateAllShownItemsPos();
  };
  if (c <= v) {
    toStart();
    return;
  }
  EdgesInViewport(*mItemList.front(), ft, fb, fl, fr);
  bool gapAtStart = false;
  switch (mArrangeType) {
    case A::TopToBottom: gapAtStart = ft < vt; break;
    case A::BottomToTop: gapAtStart = fb > vb; break;
    case A::LeftToRight: gapAtStart = fl > vl; break;
    case A::RightToLeft: gapAtStart = fr < vr; break;
  }
  if (gapAtStart) {
    toStart();
    return;
  }
  EdgesInViewport(*mItemList.back(), lt, lb, ll, lr);
  float g = 0;
  // Measures how far the last item's end lies inside the viewport. For TopToBottom with the
  // viewport's bottom at -600 and the item's bottom at -520, g is 80.
  switch (mArrangeType) {
    case A::TopToBottom: g = lb - vb; break;
    case A::BottomToTop: g = vt - lt; break;
    case A::LeftToRight: g = vr - lr; break;
    case A::RightToLeft: g = ll - vl; break;
  }
  if (g > 0) {
    const float first = PosOf(*mItemList.front());
    const bool towardsNegative = mArrangeType == A::TopToBottom || mArrangeType == A::RightToLeft;
    // The first item is moved on purpose by g, and the layout call below puts it back and moves
    // the content instead. With g = 80 in a TopToBottom list the content comes down by 80 and the
    // last item meets the bottom edge.
    PlaceAt(*mItemList.front(), towardsNegative ? first - g : first + g);
    // Keep the first item's new place as the reference for the re-layout below.
    UpdateAllShownItemsPos();
  }
}

// ----------------------------------------------------------------------------------- queries
RecycleListViewItem* RecycleListView::GetShownItemByItemIndex(int itemIndex) const {
  if (mItemList.empty()) return nullptr;
  const int first = mItemList.front()->ItemIndex();
  if (itemIndex < first || itemIndex > mItemList.back()->ItemIndex()) return nullptr;
  return mItemList[static_cast<std::size_t>(itemIndex - first)];
}

RecycleListViewItem* RecycleListView::GetShownItemNearestItemIndex(int itemIndex) const {
  if (mItemList.empty()) return nullptr;
  if (itemIndex < mItemList.front()->ItemIndex()) return mItemList.front();
  if (itemIndex > mItemList.back()->ItemIndex()) return mItemList.back();
  return GetShownItemByItemIndex(itemIndex);
}

// Takes a slot in the shown list, counted from 0, and not an item index.
RecycleListViewItem* RecycleListView::GetShownItemByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(mItemList.size())) return nullptr;
  return mItemList[static_cast<std::size_t>(index)];
}

int RecycleListView::GetIndexInShownItemList(const RecycleListViewItem* item) const {
  if (item == nullptr) return -1;
  auto it = std::find(mItemList.begin(), mItemList.end(), item);
  return it == mItemList.end() ? -1 : static_cast<int>(it - mItemList.begin());
}

void RecycleListView::DoActionForEachShownItem(const std::function<void(RecycleListViewItem*, const std::any&)>& action,
                                               const std::any& param) const {
  if (!action) return;
  // A copy: the action may refresh the list, which would invalidate a live iteration.
  const auto shown = mItemList;
  // An item that the action gives back to its pool is still visited later in this loop.
  for (auto* item : shown) action(item, param);
}

Vector3 RecycleListView::GetItemCornerPosInViewPort(RecycleListViewItem& item, ItemCornerEnum corner) const {
  Vector3 c[4];
  item.CachedRectTransform()->GetWorldCorners(c);
  // The enum value is used directly as an array index, so its order must match the corner order: 0
  // is bottom left and 2 is top right, as EdgesInViewport reads them.
  return mViewPortRectTransform->InverseTransformPoint(c[static_cast<int>(corner)]);
}

// Goes through world space, so the content's current place is included. Two opposite corners are
// enough as long as items are not rotated against the viewport.
void RecycleListView::EdgesInViewport(RecycleListViewItem& item, float& top, float& bottom, float& left,
                                      float& right) const {
  Vector3 c[4];
  item.CachedRectTransform()->GetWorldCorners(c);
  host::RectTransform* vp = mViewPortRectTransform.Get();
  const Vector3 bl = vp->InverseTransformPoint(c[0]);
  const Vector3 tr = vp->InverseTransformPoint(c[2]);
  top = tr.y, bottom = bl.y, left = bl.x, right = tr.x;
}

float RecycleListView::ViewPortWidth() const {
  auto* v = mViewPortRectTransform.Get();
  return v != nullptr ? v->rect().width : 0.0f;
}
float RecycleListView::ViewPortHeight() const {
  auto* v = mViewPortRectTransform.Get();
  return v != nullptr ? v->rect().height : 0.0f;
}

// ----------------------------------------------------------------------------------- layout
void RecycleListView::UpdateAllShownItemsPos() {
  if (mItemList.empty()) return;
  const float dt = host::Time::deltaTime();
  // With a delta time of 0 the division has no meaning, so the earlier speed is kept.
  if (dt > 0) {
    Vector3 p = mContainerTrans->anchoredPosition3D();
    mAdjustedVec = {(p.x - mLastFrameContainerPos.x) / dt, (p.y - mLastFrameContainerPos.y) / dt};
  }
  const bool negative = mArrangeType == A::TopToBottom || mArrangeType == A::RightToLeft;
  float s = 0;
  // With scroll bar support the first item goes to its true place in the whole list. Otherwise the
  // content spans just the shown items and the first one starts at 0.
  if (mSupportScrollBar) {
    s = mItemPosMgr->GetItemPos(mItemList.front()->ItemIndex());
    if (negative) s = -s;
  }
  const float oldFirst = PosOf(*mItemList.front());
  for (auto* item : mItemList) {
    PlaceAt(*item, s);
    const float step = item->ItemSize() + item->Padding();
    s += negative ? -step : step;
  }
  const float delta = PosOf(*mItemList.front()) - oldFirst;
  // Say an item was put in front at +110 in a TopToBottom list without scroll bar support. The
  // layout moves it to 0, so delta is -110, and the content goes up by 110 to make up for it.
  if (delta != 0) {
    Vector3 p = mContainerTrans->anchoredPosition3D();
    if (mIsVertList) p.y -= delta; else p.x -= delta;
    mContainerTrans->SetAnchoredPosition3D(p);
  }
  // The scroll rect measures a drag from where the content was when it began; starting it again
  // over the shifted content keeps the rows under the finger.
  if (mIsDraging && mPointerEventData) {
    mScrollRect->OnBeginDrag(*mPointerEventData);
    mScrollRect->Rebuild(host::CanvasUpdate::PostLayout);
    mScrollRect->SetVelocity(mAdjustedVec);
    // Tells the next Update to apply this speed once more.
    mNeedAdjustVec = true;
  }
}

// With scroll bar support this is the length of the whole list, otherwise that of the shown items.
// The padding after the last item doesn't count: a total of 550 with a last padding of 10 gives
// 540.
float RecycleListView::GetContentPanelSize() const {
  if (mSupportScrollBar && mItemPosMgr) {
    const float total = mItemPosMgr->TotalSize();
    return total <= 0 ? 0.0f : std::max(total - mLastItemPadding, 0.0f);
  }
  if (mItemList.empty()) return 0;
  float size = 0;
  for (std::size_t i = 0; i + 1 < mItemList.size(); ++i) size += mItemList[i]->ItemSize() + mItemList[i]->Padding();
  return size + mItemList.back()->ItemSize();
}

void RecycleListView::UpdateContentSize() {
  host::RectTransform* c = mContainerTrans.Get();
  if (c == nullptr) return;
  const float size = GetContentPanelSize();
  if (mIsVertList) {
    if (c->rect().height != size) c->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Vertical, size);
  } else if (c->rect().width != size) {
    c->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Horizontal, size);
  }
}

// Repeats the layout when the shown items no longer fit the content: an end sticks out, or the
// first or last known item is not exactly on its edge. Take five items of 100 without scroll bar
// support: once the first is dropped the content is 400 long, yet the last item still ends at 500,
// so they are laid out again.
void RecycleListView::CheckIfNeedUpdataItemPos() {
  if (mItemList.empty()) return;
  RecycleListViewItem* first = mItemList.front();
  RecycleListViewItem* last = mItemList.back();
  const float c = GetContentPanelSize();
  const bool isMin = first->ItemIndex() == mCurReadyMinItemIndex;
  const bool isMax = last->ItemIndex() == mCurReadyMaxItemIndex;
  bool again = false;
  switch (mArrangeType) {
    case A::TopToBottom:
      again = first->TopY() > 0 || (isMin && first->TopY() != 0) || -last->BottomY() > c || (isMax && -last->BottomY() != c);
      break;
    case A::BottomToTop:
      again = first->BottomY() < 0 || (isMin && first->BottomY() != 0) || last->TopY() > c || (isMax && last->TopY() != c);
      break;
    case A::LeftToRight:
      again = first->LeftX() < 0 || (isMin && first->LeftX() != 0) || last->RightX() > c || (isMax && last->RightX() != c);
      break;
    case A::RightToLeft:
      again = first->RightX() > 0 || (isMin && first->RightX() != 0) || -last->LeftX() > c || (isMax && -last->LeftX() != c);
      break;
  }
  if (again) UpdateAllShownItemsPos();
}

// ------------------------------------------------------------------------------ fill passes
void RecycleListView::UpdateListView(float recycle0, float recycle1, float new0, float new1) {
  ++mListUpdateCheckFrameCount;
  for (int i = 0; i < 9998; ++i) {
    if (!UpdateOnePass(recycle0, recycle1, new0, new1)) return;
  }
  Log::Error(std::string(mIsVertList ? "UpdateListView Vertical while loop " : "UpdateListView  Horizontal while loop ") +
             "9999 times! something is wrong!");
}

// Makes at most one change, in a fixed order: drop the first item, drop the last, add at the end,
// add at the start. It returns true after a change so that the caller measures again, as the edges
// read here are then out of date.
bool RecycleListView::UpdateOnePass(float recycle0, float recycle1, float new0, float new1) {
  if (mItemTotalCount == 0) {
    if (!mItemList.empty()) RecycleAllShown();
    return false;
  }
  const bool negative = mArrangeType == A::TopToBottom || mArrangeType == A::RightToLeft;
  if (mItemList.empty()) {
    Vector3 p = mContainerTrans->anchoredPosition3D();
    float d = 0;
    // The distance scrolled from the start, taken as 0 when the content is pulled past its start.
    switch (mArrangeType) {
      case A::TopToBottom: d = std::max(p.y, 0.0f); break;
      case A::BottomToTop: d = std::max(-p.y, 0.0f); break;
      case A::LeftToRight: d = std::max(-p.x, 0.0f); break;
      case A::RightToLeft: d = std::max(p.x, 0.0f); break;
    }
    int index = 0;
    float pos = d;
    // With scroll bar support the position manager finds which item lies at that distance. Without
    // it the list begins again at index 0, placed at the current scroll place.
    if (mSupportScrollBar) {
      float itemPos = 0;
      if (!mItemPosMgr->GetItemIndexAndPosAtGivenPos(d, index, itemPos)) return false;
      pos = itemPos;
    }
    RecycleListViewItem* item = GetNewItemByIndex(index);
    if (item == nullptr) return false;
    SetItemSize(index, item->ItemSize(), item->Padding());
    mItemList.push_back(item);
    PlaceAt(*item, negative ? -pos : pos);
    UpdateContentSize();
    return true;
  }
  RecycleListViewItem* first = mItemList.front();
  RecycleListViewItem* last = mItemList.back();
  float ft, fb, fl, fr, lt, lb, ll, lr;
  EdgesInViewport(*first, ft, fb, fl, fr);
  EdgesInViewport(*last, lt, lb, ll, lr);
  const float vt = mViewPortRectLocalCorners[1].y, vb = mViewPortRectLocalCorners[0].y;
  const float vl = mViewPortRectLocalCorners[0].x, vr = mViewPortRectLocalCorners[2].x;
  float recycleFirst = 0, recycleLast = 0, append = 0, prepend = 0;
  // Distances beyond the viewport's edges, positive when outside. For TopToBottom with edges at 0
  // and -600, a first item whose bottom is at 350 gives recycleFirst = 350 and is dropped at a
  // limit of 300. A last item whose bottom is at -700 gives append = 100, so another is added at a
  // limit of 200.
  switch (mArrangeType) {
    case A::TopToBottom: recycleFirst = fb - vt, recycleLast = vb - lt, append = vb - lb, prepend = ft - vt; break;
    case A::BottomToTop: recycleFirst = vb - ft, recycleLast = lb - vt, append = lt - vt, prepend = vb - fb; break;
    case A::LeftToRight: recycleFirst = vl - fr, recycleLast = ll - vr, append = lr - vr, prepend = vl - fl; break;
    case A::RightToLeft: recycleFirst = fl - vr, recycleLast = vl - lr, append = vl - ll, prepend = fr - vr; break;
  }
  // Nothing is dropped during a drag, nor are items made in this same run; otherwise one run could
  // add and drop the same item over and over.
  if (!mIsDraging && first->ItemCreatedCheckFrameCount() != mListUpdateCheckFrameCount && recycleFirst > recycle0) {
    mItemList.erase(mItemList.begin());
    RecycleItemTmp(first);
    // Without scroll bar support the content is as long as the shown items, so it has to shrink
    // with them. With it, places in the content are fixed and need no change.
    if (!mSupportScrollBar) {
      UpdateContentSize();
      CheckIfNeedUpdataItemPos();
    }
    return true;
  }
  if (!mIsDraging && last->ItemCreatedCheckFrameCount() != mListUpdateCheckFrameCount && recycleLast > recycle1) {
    mItemList.pop_back();
    RecycleItemTmp(last);
    if (!mSupportScrollBar) {
      UpdateContentSize();
      CheckIfNeedUpdataItemPos();
    }
    return true;
  }
  if (append < new1) {
    if (last->ItemIndex() > mCurReadyMaxItemIndex) {
      mCurReadyMaxItemIndex = last->ItemIndex();
      mNeedCheckNextMaxItem = true;
    }
    const int next = last->ItemIndex() + 1;
    // Indexes in the known range may be asked for at any time. Beyond it the source is asked just
    // while the flag is on, so a list that has ended does not query it in every frame.
    if (next <= mCurReadyMaxItemIndex || mNeedCheckNextMaxItem) {
      RecycleListViewItem* item = GetNewItemByIndex(next);
      if (item != nullptr) {
        SetItemSize(next, item->ItemSize(), item->Padding());
        mItemList.push_back(item);
        const float step = last->ItemSize() + last->Padding();
        PlaceAt(*item, PosOf(*last) + (negative ? -step : step));
        UpdateContentSize();
        CheckIfNeedUpdataItemPos();
        if (next > mCurReadyMaxItemIndex) mCurReadyMaxItemIndex = next;
        return true;
      }
      // The end has been reached. There is no return here, so the start side is still checked in
      // this same pass.
      mNeedCheckNextMaxItem = false;
      if (mArrangeType != A::BottomToTop) mCurReadyMaxItemIndex = last->ItemIndex();
      CheckIfNeedUpdataItemPos();
    }
  }
  if (prepend < new0) {
    if (first->ItemIndex() < mCurReadyMinItemIndex) {
      mCurReadyMinItemIndex = first->ItemIndex();
      mNeedCheckNextMinItem = true;
    }
    const int prev = first->ItemIndex() - 1;
    if (prev >= mCurReadyMinItemIndex || mNeedCheckNextMinItem) {
      RecycleListViewItem* item = GetNewItemByIndex(prev);
      if (item != nullptr) {
        SetItemSize(prev, item->ItemSize(), item->Padding());
        mItemList.insert(mItemList.begin(), item);
        // Uses the new item's own length, as that is the room it needs in front of the first. For
        // TopToBottom with the first at -550 and a new item of 100 plus 10 padding, it goes to
        // -440.
        const float step = item->ItemSize() + item->Padding();
        PlaceAt(*item, PosOf(*first) + (negative ? step : -step));
        UpdateContentSize();
        CheckIfNeedUpdataItemPos();
        if (prev < mCurReadyMinItemIndex) mCurReadyMinItemIndex = prev;
        return true;
      }
      mNeedCheckNextMinItem = false;
      if (mArrangeType != A::BottomToTop) mCurReadyMinItemIndex = first->ItemIndex();
    }
  }
  return false;
}

// --------------------------------------------------------------------------- frame and drag
void RecycleListView::Start() {
  if (OnListViewStart) OnListViewStart(*this);
}

void RecycleListView::Update() {
  if (!mListViewInited || !ready_) return;
  // Restarting the drag can upset the scroll speed, so the saved one is put back. This happens
  // just when both point the same way along the list's axis, so a change of direction is not
  // undone.
  if (mNeedAdjustVec) {
    mNeedAdjustVec = false;
    Vector2 v = mScrollRect->velocity();
    const float along = mIsVertList ? v.y * mAdjustedVec.y : v.x * mAdjustedVec.x;
    if (along > 0) mScrollRect->SetVelocity(mAdjustedVec);
  }
  if (mSupportScrollBar) mItemPosMgr->Update(false);
  // Snapping moves the content, so it runs before the fill passes, which then cover the place it
  // has moved to.
  UpdateSnapMove(false, false);
  UpdateListView(mDistanceForRecycle0, mDistanceForRecycle1, mDistanceForNew0, mDistanceForNew1);
  ClearAllTmpRecycledItem();
  // Stored last, after snapping and layout have moved the content; UpdateAllShownItemsPos measures
  // its speed from this point.
  mLastFrameContainerPos = mContainerTrans->anchoredPosition3D();
}

void RecycleListView::OnBeginDrag(host::PointerEventData& e) {
  if (e.button != host::InputButton::Left) return;
  mIsDraging = true;
  // Kept for UpdateAllShownItemsPos, which may have to begin the same drag again after moving the
  // content.
  mPointerEventData = e;
  // Cleared before the callback runs, so a snap target set in the callback is not wiped here.
  ClearSnapData();
  if (mOnBeginDragAction) mOnBeginDragAction();
}

void RecycleListView::OnDrag(host::PointerEventData& e) {
  if (e.button != host::InputButton::Left) return;
  mPointerEventData = e;
  if (mOnDragingAction) mOnDragingAction();
}

void RecycleListView::OnEndDrag(host::PointerEventData& e) {
  if (e.button != host::InputButton::Left) return;
  // From here on items may be dropped again and CanSnap no longer refuses because of the drag.
  mIsDraging = false;
  mPointerEventData.reset();
  ForceSnapUpdateCheck();
  if (mOnEndDragAction) mOnEndDragAction();
}

// -------------------------------------------------------------------------------- snapping
void RecycleListView::SetSnapTargetItemIndex(int itemIndex, float moveMaxAbsVec) {
  if (mItemTotalCount > 0) itemIndex = std::clamp(itemIndex, 0, mItemTotalCount - 1);
  if (auto* s = mScrollRect.Get()) s->StopMovement();
  mCurSnapData.mSnapStatus = SnapStatus::TargetHasSet;
  mCurSnapData.mSnapTargetIndex = itemIndex;
  mCurSnapData.mIsForceSnapTo = true;
  mCurSnapData.mMoveMaxAbsVec = moveMaxAbsVec;
}

// The point items snap to, in the viewport's local space where the start edge is 0. A TopToBottom
// viewport 600 high with a pivot of 0.5 gives -300.
float RecycleListView::ViewportSnapPoint() const {
  switch (mArrangeType) {
    case A::TopToBottom: return -(1 - mViewPortSnapPivot.y) * ViewPortHeight();
    case A::BottomToTop: return mViewPortSnapPivot.y * ViewPortHeight();
    case A::LeftToRight: return mViewPortSnapPivot.x * ViewPortWidth();
    case A::RightToLeft: return -(1 - mViewPortSnapPivot.x) * ViewPortWidth();
  }
  return 0;
}

// Returns one point per shown item, in list order. Only the first item's edge is measured, the
// rest follow from the sizes. For TopToBottom with an edge at 20, size 100, padding 10 and a pivot
// of 0.5, the points are -30 and -140.
std::vector<float> RecycleListView::ItemSnapPoints() const {
  std::vector<float> out;
  if (mItemList.empty()) return out;
  float t, b, l, r;
  EdgesInViewport(*mItemList.front(), t, b, l, r);
  float edge = 0;
  switch (mArrangeType) {
    case A::TopToBottom: edge = t; break;
    case A::BottomToTop: edge = b; break;
    case A::LeftToRight: edge = l; break;
    case A::RightToLeft: edge = r; break;
  }
  for (auto* item : mItemList) {
    const float size = item->ItemSize(), step = size + item->Padding();
    switch (mArrangeType) {
      case A::TopToBottom: out.push_back(edge - size * (1 - mItemSnapPivot.y)), edge -= step; break;
      case A::BottomToTop: out.push_back(edge + size * mItemSnapPivot.y), edge += step; break;
      case A::LeftToRight: out.push_back(edge + size * mItemSnapPivot.x), edge += step; break;
      case A::RightToLeft: out.push_back(edge - size * (1 - mItemSnapPivot.x)), edge -= step; break;
    }
  }
  return out;
}

void RecycleListView::UpdateAllShownItemSnapData() {
  if (!mItemSnapEnable || mItemList.empty()) return;
  const float v = ViewportSnapPoint();
  const auto points = ItemSnapPoints();
  // The sign is the way the content has to move: a snap point at -300 and an item at -250 give
  // -50, so the content goes down by 50.
  for (std::size_t i = 0; i < mItemList.size(); ++i) mItemList[i]->SetDistanceWithViewPortSnapCenter(v - points[i]);
}

// Refuses while the user holds the content or the bar, when everything fits into the viewport,
// while scrolling is still fast, and when the content is pulled beyond its range.
bool RecycleListView::CanSnap() const {
  if (mIsDraging) return false;
  if (auto* l = mScrollBarClickEventListener.Get(); l != nullptr && l->IsPressd()) return false;
  host::RectTransform* c = mContainerTrans.Get();
  const float contentSize = mIsVertList ? c->rect().height : c->rect().width;
  if (contentSize <= ViewPortSize()) return false;
  const Vector2 vel = mScrollRect->velocity();
  if (std::fabs(mIsVertList ? vel.y : vel.x) > mSnapVecThreshold) return false;
  const Vector3 p = c->anchoredPosition3D();
  const float vt = mViewPortRectLocalCorners[1].y, vb = mViewPortRectLocalCorners[0].y;
  const float vl = mViewPortRectLocalCorners[0].x, vr = mViewPortRectLocalCorners[2].x;
  switch (mArrangeType) {
    // Content 1000 long in a viewport of 600 scrolls from 0 to 400; with a slack of 3, places from
    // -3 to 403 are accepted.
    case A::TopToBottom: return !(p.y < -3 || p.y > vb + contentSize + 3);
    case A::BottomToTop: return !(p.y > 3 || p.y < vt - contentSize - 3);
    case A::LeftToRight: return !(p.x > 3 || p.x < vr - contentSize - 3);
    case A::RightToLeft: return !(p.x < -3 || p.x > vl + contentSize + 3);
  }
  return false;
}

void RecycleListView::AimAt(RecycleListViewItem& item) {
  // The distances stored in the items date from an earlier content place, so they are renewed
  // before one is taken as the target.
  UpdateAllShownItemSnapData();
  mCurSnapData.mCurSnapVal = 0;
  mCurSnapData.mTargetSnapVal = item.DistanceWithViewPortSnapCenter();
  mCurSnapData.mSnapStatus = SnapStatus::SnapMoving;
}

// Decides what the snap movement aims at. A forced target comes from SetSnapTargetItemIndex and is
// kept until it is reached; without one the nearest item is the target and may change on the way.
void RecycleListView::UpdateCurSnapData() {
  if (mItemList.empty()) {
    ClearSnapData();
    return;
  }
  SnapData& d = mCurSnapData;
  auto targetSet = [this, &d] {
    RecycleListViewItem* item = GetShownItemNearestItemIndex(d.mSnapTargetIndex);
    if (item == nullptr) {
      ClearSnapData();
      return;
    }
    // A target that is not shown has no known place yet, so the nearest shown item stands in. With
    // items 5 to 12 shown and target 30, the movement heads for item 12 first.
    d.mIsTempTarget = item->ItemIndex() != d.mSnapTargetIndex;
    d.mTempTargetIndex = d.mIsTempTarget ? item->ItemIndex() : -1;
    AimAt(*item);
  };
  auto noTarget = [this, &d, &targetSet] {
    if (GetShownItemByItemIndex(mCurSnapNearestItemIndex) == nullptr) return;
    d.mIsForceSnapTo = false;
    d.mSnapStatus = SnapStatus::TargetHasSet;
    d.mSnapTargetIndex = mCurSnapNearestItemIndex;
    targetSet();
  };
  switch (d.mSnapStatus) {
    case SnapStatus::NoTargetSet: noTarget(); break;
    case SnapStatus::TargetHasSet: targetSet(); break;
    case SnapStatus::SnapMoving:
      if (!d.mIsForceSnapTo) {
        if (d.mSnapTargetIndex == mCurSnapNearestItemIndex) break;
        d.mSnapStatus = SnapStatus::NoTargetSet;
        noTarget();
      } else if (d.mIsTempTarget) {
        RecycleListViewItem* item = GetShownItemNearestItemIndex(d.mSnapTargetIndex);
        if (item == nullptr) {
          ClearSnapData();
        } else if (item->ItemIndex() == d.mSnapTargetIndex) {
          d.mIsTempTarget = false;
          AimAt(*item);
        } else if (item->ItemIndex() != d.mTempTargetIndex) {
          d.mTempTargetIndex = item->ItemIndex();
          AimAt(*item);
        }
      }
      break;
    case SnapStatus::SnapMoveFinish:
      // A finished snap rests here while its item is still the nearest; once another is nearer, a
      // new snap starts.
      if (d.mSnapTargetIndex == mCurSnapNearestItemIndex) break;
      d.mSnapStatus = SnapStatus::NoTargetSet;
      noTarget();
      break;
  }
}

// Keeps a snap step from pulling the content past either end. With content 1000 long and a
// viewport of 600, TopToBottom allows 0 to 400 and BottomToTop -400 to 0. CanSnap has already made
// sure that the content is longer than the viewport.
void RecycleListView::ClampContentAlongAxis() {
  host::RectTransform* c = mContainerTrans.Get();
  Vector3 p = c->anchoredPosition3D();
  const float vt = mViewPortRectLocalCorners[1].y, vb = mViewPortRectLocalCorners[0].y;
  const float vl = mViewPortRectLocalCorners[0].x, vr = mViewPortRectLocalCorners[2].x;
  const float h = c->rect().height, w = c->rect().width;
  switch (mArrangeType) {
    case A::TopToBottom: p.y = p.y < 0 ? 0 : std::min(p.y, vb + h); break;
    case A::BottomToTop: p.y = p.y >= vt - h ? std::min(p.y, 0.0f) : vt - h; break;
    case A::LeftToRight: p.x = p.x >= vr - w ? std::min(p.x, 0.0f) : vr - w; break;
    case A::RightToLeft: p.x = p.x < 0 ? 0 : std::min(p.x, vl + w); break;
  }
  c->SetAnchoredPosition3D(p);
}

// Finds the item nearest to the snap point, reports a change, and then moves the content one step
// towards the target. With immediate set, the whole remaining way is done in one step.
void RecycleListView::UpdateSnapMove(bool immediate, bool forceSendEvent) {
  if (!mItemSnapEnable || mItemList.empty() || !ready_) return;
  const Vector3 p = mContainerTrans->anchoredPosition3D();
  const bool moved = mIsVertList ? p.y != mLastSnapCheckPos.y : p.x != mLastSnapCheckPos.x;
  mLastSnapCheckPos = p;
  bool search = moved;
  // Content at rest normally needs no new search; the extra count asks for some anyway, for
  // example after the item count has changed.
  if (!moved && mLeftSnapUpdateExtraCount > 0) {
    --mLeftSnapUpdateExtraCount;
    search = true;
  }
  if (search) {
    const float v = ViewportSnapPoint();
    const auto points = ItemSnapPoints();
    float prev = std::fabs(v - points[0]);
    std::size_t nearest = 0;
    // Written as a negated comparison so that a distance that is not a number also lands here and
    // leaves no nearest item.
    if (!(prev < std::numeric_limits<float>::max())) {
      mCurSnapNearestItemIndex = -1;
    } else {
      for (std::size_t i = 1; i < points.size(); ++i) {
        const float dist = std::fabs(v - points[i]);
        // The points run in one direction, so the distance falls and then rises, and the search
        // can stop at the first item that is no closer. Of two equally near items the earlier one
        // wins.
        if (!(dist < prev)) break;
        prev = dist;
        nearest = i;
      }
      const int index = mItemList[nearest]->ItemIndex();
      const bool changed = index != mCurSnapNearestItemIndex;
      mCurSnapNearestItemIndex = index;
      if ((changed || forceSendEvent) && mOnSnapNearestChanged) mOnSnapNearestChanged(*this, mItemList[nearest]);
    }
  }
  // Checked after the search, so the nearest-item event is also sent during a drag.
  if (!CanSnap()) {
    ClearSnapData();
    return;
  }
  const Vector2 vel = mScrollRect->velocity();
  UpdateCurSnapData();
  if (mCurSnapData.mSnapStatus != SnapStatus::SnapMoving) return;
  // Inertia left in the scroll rect would add to the snap step.
  if ((mIsVertList ? vel.y : vel.x) != 0) mScrollRect->StopMovement();
  const float old = mCurSnapData.mCurSnapVal, target = mCurSnapData.mTargetSnapVal;
  const float dt = host::Time::deltaTime();
  float now;
  if (mCurSnapData.mIsTempTarget) {
    const float s = mCurSnapData.mMoveMaxAbsVec > 0 ? mCurSnapData.mMoveMaxAbsVec : mSnapMoveDefaultMaxAbsVec;
    mSmoothDumpVel = target >= 0 ? s : -s;
    const float step = s * dt;
    // Moves at constant speed without overshooting: 2000 per second and a frame of 0.02 seconds
    // give 40, or less if the target is closer.
    now = std::fabs(target - old) <= step ? target : old + (target > old ? step : -step);
  } else {
    // Speed left over from the other direction would first carry the content away from the target.
    if (mSmoothDumpVel * target < 0) mSmoothDumpVel = 0;
    now = host::SmoothDampStep(old, target, mSmoothDumpVel, mSmoothDumpRate, std::numeric_limits<float>::infinity(), dt);
  }
  mCurSnapData.mCurSnapVal = now;
  float delta;
  if (immediate || std::fabs(target - now) < mSnapFinishThreshold) {
    mCurSnapData.mSnapStatus = SnapStatus::SnapMoveFinish;
    // Covers all that is left, so the item ends on the snap point itself and not just within the
    // threshold.
    delta = target - old;
    if (mOnSnapItemFinished) {
      if (RecycleListViewItem* item = GetShownItemByItemIndex(mCurSnapNearestItemIndex)) mOnSnapItemFinished(*this, item);
    }
  } else {
    delta = now - old;
  }
  // Read again at this point, because the callback above may have moved the content. That callback
  // runs before the last step is applied.
  Vector3 q = mContainerTrans->anchoredPosition3D();
  if (mIsVertList) q.y += delta; else q.x += delta;
  mContainerTrans->SetAnchoredPosition3D(q);
  ClampContentAlongAxis();
}

// ------------------------------------------------------------------------------ list binds
void RecycleListView::InitForBind(int itemCount, GetItem onGetItem, CreateItem onCreateItem,
                                  const std::string& templateName) {
  InitListView(
      itemCount,
      [onGetItem](RecycleListView&, int index) { return item_pool::BoundItem<RecycleListViewItem>(onGetItem, index); },
      item_pool::BoundCreate<RecycleListViewItem>(std::move(onCreateItem)), templateName);
}

// Gives a null pointer when the pool has no item to offer, so the caller has to check before
// binding data.
std::shared_ptr<IBindView> RecycleListView::NewItemForBind(const std::string& templateName) {
  RecycleListViewItem* item = NewListViewItem(templateName);
  return item != nullptr ? item->Shared<RecycleListViewItem>() : nullptr;
}

}  // namespace fw
