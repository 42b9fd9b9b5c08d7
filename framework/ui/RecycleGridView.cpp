/*
 * Shows a large grid with views only for the cells near the viewport, reusing item objects as the
 * content scrolls. Each frame Update first advances snapping, which may move the content, then
 * turns the content's offset into a range of rows and columns, trims and fills the shown groups to
 * fit it, and flushes what was recycled on the way. A group is one row when the column count is
 * fixed and one column otherwise, and the shown groups always have consecutive indices. Most
 * setters recompute the derived sizes and hand the shown items back, leaving the next Update to
 * build them again.
 */
#include "framework/ui/RecycleGridView.h"

#include <algorithm>
#include <cmath>

#include "framework/kernel/Log.h"
#include "framework/ui/ItemPoolSteps.h"
#include "framework/ui/RecycleScroll.h"
#include "platform/core/Application.h"

namespace fw {

namespace {

using host::Vector2;
using host::Vector3;

// The corner where cell (0, 0) sits, as a pivot: x runs 0 to 1 from left to right, y 0 to 1 from
// bottom to top. Content and items hang from this corner, so a content offset of zero shows the
// start of the grid in all four arrangements.
Vector2 OriginCorner(GridItemArrangeType t) {
  switch (t) {
    case GridItemArrangeType::TopLeftToBottomRight: return {0, 1};
    case GridItemArrangeType::BottomLeftToTopRight: return {0, 0};
    case GridItemArrangeType::TopRightToBottomLeft: return {1, 1};
    case GridItemArrangeType::BottomRightToTopLeft: return {1, 0};
  }
  return {0, 1};
}

// With both anchors on one point, the anchored position is simply the distance of the pivot from
// that corner of the parent, which is what the position arithmetic below relies on.
void SetCorner(host::RectTransform* rt, Vector2 corner, bool anchors) {
  if (rt == nullptr) return;
  if (anchors) {
    rt->SetAnchorMin(corner);
    rt->SetAnchorMax(corner);
  }
  rt->SetPivot(corner);
}

// Equal here means less than 0.00001 apart, since the squared distance is compared.
bool SameVec(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

}  // namespace

// Copies the settings only. The pools, shown groups, item count and item source are left at their
// own initial values, because the group lists hold raw pointers into the store of the grid they
// belong to.
RecycleGridView::RecycleGridView(const RecycleGridView& o)
    : host::Cloneable<RecycleGridView>(o),
      RecycleSnapSettings(o),
      mItemPrefabDataList(o.mItemPrefabDataList),
      mArrangeType(o.mArrangeType),
      mFixedRowOrColumnCount(o.mFixedRowOrColumnCount),
      mPadding(o.mPadding),
      mItemPadding(o.mItemPadding),
      mItemSize(o.mItemSize),
      mItemRecycleDistance(o.mItemRecycleDistance),
      mGridFixedType(o.mGridFixedType),
      mNeedReplaceScrollbarEventHandler(o.mNeedReplaceScrollbarEventHandler) {}

// The copied prefab entries still refer to the templates of the source grid; each is exchanged for
// what the clone map gives for it.
void RecycleGridView::RemapReferences(const host::CloneMap& map) {
  for (auto& data : mItemPrefabDataList) data.mItemPrefab = map.Map(data.mItemPrefab.Get());
}

// ------------------------------------------------------------------------------------ set-up
void RecycleGridView::InitGridView(int itemTotalCount, ItemSource onGetItemByRowColumn,
                                   GridItemPool::CreateFunc createFunc, const std::string& prefabName,
                                   const RecycleGridViewSettingParam* settingParam,
                                   const RecycleGridViewInitParam* initParam) {
  // The flag goes up before the checks below, so a call that leaves early, for want of a scroll
  // rect or with a fixed count under 1, also uses up the one permitted call.
  if (mListViewInited) {
    Log::Error("RecycleGridView.InitListView method can be called only once.");
    return;
  }
  mListViewInited = true;
  if (itemTotalCount < 0) {
    Log::Error("itemTotalCount is  < 0");
    itemTotalCount = 0;
  }
  // Applied before the fixed count is checked, because the parameters may be what supplies a valid
  // count.
  if (settingParam != nullptr) UpdateFromSettingParam(*settingParam);
  if (initParam != nullptr) TakeSnapMoveParams(*initParam);
  host::ScrollRect* scroll = recycle_scroll::UsableScrollRect(*node(), "RecycleGridView");
  if (scroll == nullptr) return;
  if (mFixedRowOrColumnCount < 1) {
    Log::Error("RecycleGridView Init Failed! mFixedRowOrColumnCount must be at least 1, got ", mFixedRowOrColumnCount);
    return;
  }
  ClearSnapData();
  mScrollRect = scroll;
  mScrollRectTransform = node()->rectTransform();
  mContainerTrans = scroll->content.Get();
  mViewPortRectTransform = scroll->viewRect();
  SetScrollbarListener();
  if (mNeedReplaceScrollbarEventHandler) ReplaceScrollbarEventHandlerForSmoothMove();
  const Vector2 corner = OriginCorner(mArrangeType);
  // The viewport changes only its pivot and keeps its anchors, so it still fits its parent as laid
  // out. The content gets both, since its offset has to be measured from the corner.
  SetCorner(mViewPortRectTransform.Get(), corner, false);
  SetCorner(mContainerTrans.Get(), corner, true);
  InitItemPool(createFunc, prefabName);
  mOnGetItemByRowColumn = std::move(onGetItemByRowColumn);
  // The next four content updates recompute the visible range even if the content stands still.
  // The usual test looks at the offset alone and would miss a viewport that changes size in those
  // frames.
  mNeedCheckContentPosLeftCount = 4;
  ClearSnapData();
  mItemTotalCount = itemTotalCount;
  // Raised after the last early return, so a set-up that failed leaves it untouched.
  ready_ = true;
  UpdateAllGridSetting();
}

// Only the fields that are present override; the others keep the value the grid already had.
// Nothing is recalculated here, because set-up derives all sizes later in UpdateAllGridSetting.
void RecycleGridView::UpdateFromSettingParam(const RecycleGridViewSettingParam& param) {
  if (param.mItemSize) mItemSize = *param.mItemSize;
  if (param.mItemPadding) mItemPadding = *param.mItemPadding;
  if (param.mPadding) mPadding = *param.mPadding;
  if (param.mGridFixedType) mGridFixedType = *param.mGridFixedType;
  if (param.mFixedRowOrColumnCount) mFixedRowOrColumnCount = *param.mFixedRowOrColumnCount;
}

void RecycleGridView::InitItemPool(const GridItemPool::CreateFunc& createFunc, const std::string& prefabName) {
  for (auto& data : mItemPrefabDataList) {
    host::RectTransform* rt = nullptr;
    GridItemPool* pool =
        item_pool::AddTemplatePool(data.mItemPrefab.Get(), prefabName, mItemPoolDict, mItemPoolList, rt);
    // A template that yields no pool is passed over and the remaining ones are still set up.
    if (pool == nullptr) continue;
    // Done before Init, so whatever Init makes from the template already has the corner.
    // GetItemPos measures to this corner; an item with another pivot would stand off its cell by
    // part of its own size.
    SetCorner(rt, OriginCorner(mArrangeType), true);
    pool->Init(createFunc, prefabName, data.mInitCreateCount, mContainerTrans.Get());
  }
}

const GridViewItemPrefabConfData* RecycleGridView::GetItemPrefabConfData(const std::string& prefabName) const {
  return item_pool::FindTemplateConf(mItemPrefabDataList, prefabName);
}

const GridItemPool* RecycleGridView::Pool(const std::string& name) const {
  return item_pool::FindPool(mItemPoolDict, name);
}

// Both listeners are reset first, so an axis that does not scroll or has no bar ends with none,
// which CanSnap reads as not pressed.
void RecycleGridView::SetScrollbarListener() {
  mScrollBarClickEventListener1 = nullptr;
  mScrollBarClickEventListener2 = nullptr;
  host::ScrollRect* scroll = mScrollRect.Get();
  host::ComponentRef<RecycleGridView> self(this);
  if (scroll->vertical && scroll->verticalScrollbar() != nullptr) {
    mScrollBarClickEventListener1 = recycle_scroll::PauseSnapWhileHeld(
        *scroll->verticalScrollbar(), self, &RecycleGridView::mIsPointerDownInVerticalScrollBar);
  }
  if (scroll->horizontal && scroll->horizontalScrollbar() != nullptr) {
    mScrollBarClickEventListener2 = recycle_scroll::PauseSnapWhileHeld(
        *scroll->horizontalScrollbar(), self, &RecycleGridView::mIsPointerDownInHorizontalScrollBar);
  }
}

// Runs only when mNeedReplaceScrollbarEventHandler is set, and uses the same two per-axis flags as
// SetScrollbarListener. The last argument is true for the vertical bar and false for the
// horizontal one.
void RecycleGridView::ReplaceScrollbarEventHandlerForSmoothMove() {
  host::ScrollRect* scroll = mScrollRect.Get();
  host::ComponentRef<RecycleGridView> self(this);
  if (scroll->vertical && scroll->verticalScrollbar() != nullptr) {
    recycle_scroll::ScrollWithBarWhileHeld(*scroll->verticalScrollbar(), self,
                                           &RecycleGridView::mIsPointerDownInVerticalScrollBar, true);
  }
  if (scroll->horizontal && scroll->horizontalScrollbar() != nullptr) {
    recycle_scroll::ScrollWithBarWhileHeld(*scroll->horizontalScrollbar(), self,
                                           &RecycleGridView::mIsPointerDownInHorizontalScrollBar, false);
  }
}

// ---------------------------------------------------------------------------------- settings
void RecycleGridView::UpdateStartEndPadding() {
  const float l = static_cast<float>(mPadding.left), r = static_cast<float>(mPadding.right);
  const float t = static_cast<float>(mPadding.top), b = static_cast<float>(mPadding.bottom);
  // Start is the side where cell (0, 0) lies and end the opposite side. With left 10 and right 20,
  // TopRightToBottomLeft gives a start x of 20 and an end x of 10. The size and position formulas
  // can then ignore the arrangement.
  switch (mArrangeType) {
    case GridItemArrangeType::TopLeftToBottomRight: mStartPadding = {l, t}, mEndPadding = {r, b}; break;
    case GridItemArrangeType::BottomLeftToTopRight: mStartPadding = {l, b}, mEndPadding = {r, t}; break;
    case GridItemArrangeType::TopRightToBottomLeft: mStartPadding = {r, t}, mEndPadding = {l, b}; break;
    case GridItemArrangeType::BottomRightToTopLeft: mStartPadding = {r, b}, mEndPadding = {l, t}; break;
  }
}

void RecycleGridView::UpdateItemSize() {
  // A size that is positive on both axes is kept. Otherwise both axes are taken from the first
  // prefab: {100, 0} with a prefab of 80 by 60 becomes {80, 60}. The measured size is stored in
  // mItemSize, so later calls keep it and only add the padding.
  if (mItemSize.x > 0 && mItemSize.y > 0) {
    mItemSizeWithPadding = mItemSize + mItemPadding;
    return;
  }
  if (!mItemPrefabDataList.empty()) {
    if (host::Node* prefab = mItemPrefabDataList.front().mItemPrefab.Get()) {
      if (host::RectTransform* rt = prefab->rectTransform()) {
        mItemSize = {rt->rect().width, rt->rect().height};
        mItemSizeWithPadding = mItemSize + mItemPadding;
      }
    }
  }
  if (mItemSize.x <= 0 || mItemSize.y <= 0) Log::Error("Error, ItemSize is invaild.");
}

void RecycleGridView::UpdateColumnRowCount() {
  const int count = mFixedRowOrColumnCount;
  const int total = mItemTotalCount;
  if (count < 1) {
    // A zero count has no rows or columns to divide into; the grid shows nothing until mended.
    Log::Error("RecycleGridView: mFixedRowOrColumnCount must be at least 1, got ", count);
    mRowCount = mColumnCount = 0;
    return;
  }
  // Rounds up, so a partly filled last group counts. With 3 per group, 10 items give 4 groups of 3
  // cells, and 2 items give 1 group of 2 cells. No items give 0 for both.
  const int groups = (total + count - 1) / count;
  const int inGroup = total <= count ? total : count;
  if (mGridFixedType == GridFixedType::ColumnCountFixed) {
    mRowCount = groups, mColumnCount = inGroup;
  } else {
    mColumnCount = groups, mRowCount = inGroup;
  }
}

void RecycleGridView::UpdateContentSize() {
  host::RectTransform* content = mContainerTrans.Get();
  if (content == nullptr) return;
  // Every cell brings its gap along, but the last one has no neighbour, so one gap is taken off.
  // Four rows of 100 with a gap of 10 and paddings of 5 give 5 + 440 - 10 + 5 = 440.
  const float h = mStartPadding.y + mItemSizeWithPadding.y * static_cast<float>(mRowCount) - mItemPadding.y + mEndPadding.y;
  const float w =
      mStartPadding.x + mItemSizeWithPadding.x * static_cast<float>(mColumnCount) - mItemPadding.x + mEndPadding.x;
  if (content->rect().height != h) content->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Vertical, h);
  if (content->rect().width != w) content->SetSizeWithCurrentAnchors(host::RectTransform::Axis::Horizontal, w);
}

// The order matters: the content size is built from the paddings, the cell size and the row and
// column counts, so it comes after all three.
void RecycleGridView::UpdateAllGridSetting() {
  if (!IsRunning()) return;
  UpdateStartEndPadding();
  UpdateItemSize();
  UpdateColumnRowCount();
  UpdateContentSize();
  ForceSnapUpdateCheck();
  ForceToCheckContentPos();
}

void RecycleGridView::ForceToCheckContentPos() {
  // Asks for at least one recheck, but never shortens a longer run still pending, such as the four
  // set at the start.
  if (mNeedCheckContentPosLeftCount <= 0) mNeedCheckContentPosLeftCount = 1;
}

void RecycleGridView::RecycleTail() {
  // Needed after a change of cell size, padding or grouping, because the content update positions
  // only the items it newly adds. Items left in place would keep their old positions, and after a
  // regrouping their old indices too.
  if (!mItemGroupList.empty()) {
    RecycleAllItem();
    ForceSnapUpdateCheck();
    ForceToCheckContentPos();
  }
}

void RecycleGridView::SetItemSize(Vector2 newSize) {
  if (SameVec(newSize, mItemSize)) return;
  mItemSize = newSize;
  // Before the grid runs, the new value is only stored; set-up derives the sizes from it later.
  // The other setters here do the same.
  if (!IsRunning()) return;
  UpdateItemSize();
  UpdateContentSize();
  RecycleTail();
}

void RecycleGridView::SetItemPadding(Vector2 newPadding) {
  if (SameVec(newPadding, mItemPadding)) return;
  mItemPadding = newPadding;
  if (!IsRunning()) return;
  // Called for the sum of size and padding; an item size that is already valid is not measured
  // again.
  UpdateItemSize();
  UpdateContentSize();
  RecycleTail();
}

void RecycleGridView::SetPadding(const RectOffset& newPadding) {
  // Compares addresses and not values: an equal padding held in another object still goes through
  // the whole recalculation.
  if (&newPadding == &mPadding) return;
  mPadding = newPadding;
  if (!IsRunning()) return;
  UpdateStartEndPadding();
  UpdateContentSize();
  RecycleTail();
}

void RecycleGridView::SetGridFixedGroupCount(GridFixedType fixedType, int count) {
  if (fixedType == mGridFixedType && count == mFixedRowOrColumnCount) return;
  mGridFixedType = fixedType;
  mFixedRowOrColumnCount = count;
  if (!IsRunning()) return;
  // Which index belongs to which cell depends on both values, so the shown items cannot be kept. A
  // count below 1 yields zero rows and columns, and the next content update then shows nothing.
  UpdateColumnRowCount();
  UpdateContentSize();
  RecycleTail();
}

// --------------------------------------------------------------------------- items and counts
void RecycleGridView::SetListItemCount(int itemCount, bool resetPos) {
  // An unchanged count ends here too, so resetPos has no effect unless the count really changes.
  if (itemCount < 0 || itemCount == mItemTotalCount) return;
  ClearSnapData();
  mItemTotalCount = itemCount;
  if (!IsRunning()) return;
  UpdateColumnRowCount();
  UpdateContentSize();
  ForceToCheckContentPos();
  if (mItemTotalCount == 0) {
    RecycleAllItem();
    ClearAllTmpRecycledItem();
    return;
  }
  // A shorter list can leave the content scrolled past its new end. With a viewport of 400 and
  // content shrinking from 1000 to 700, the furthest offset falls from 600 to 300, and an offset
  // of 600 is pulled back to that.
  VaildAndSetContainerPos();
  // Only missing cells are asked for. Items whose index still exists stay as they are;
  // RefreshAllShownItem is the call that fetches every shown cell again.
  UpdateGridViewContent();
  ClearAllTmpRecycledItem();
  // This asks for another range check, so the cells at the start of the grid are filled in by the
  // next Update.
  if (resetPos) MovePanelToItemByRowColumn(0, 0, 0, 0);
}

// Meant to be called from the item source. The item gets its row, column and index only
// afterwards, when GetNewItemByRowColumn receives it back. Null comes back when no item could be
// taken.
RecycleGridViewItem* RecycleGridView::NewListViewItem(const std::string& itemPrefabName) {
  RecycleGridViewItem* item = item_pool::TakeItem(mItemPoolDict, itemPrefabName, mContainerTrans.Get());
  if (item != nullptr) item->SetParentGridView(this);
  return item;
}

void RecycleGridView::InitForBind(int itemCount, GetItem onGetItem, CreateItem onCreateItem,
                                  const std::string& templateName) {
  // Adapts a source that knows only item indices: the grid, row and column arguments are dropped.
  // The lambda keeps its own copy of the callback, because it is called long after this function
  // has returned.
  InitGridView(
      itemCount,
      [onGetItem](RecycleGridView&, int index, int, int) {
        return item_pool::BoundItem<RecycleGridViewItem>(onGetItem, index);
      },
      item_pool::BoundCreate<RecycleGridViewItem>(std::move(onCreateItem)), templateName);
}

std::shared_ptr<IBindView> RecycleGridView::NewItemForBind(const std::string& templateName) {
  RecycleGridViewItem* item = NewListViewItem(templateName);
  return item != nullptr ? item->Shared<RecycleGridViewItem>() : nullptr;
}

void RecycleGridView::RefreshAllShownItem() {
  if (mItemGroupList.empty()) return;
  // The range is recomputed even if the content has not moved. All items go back to their pools
  // before the source is asked again, and the flush is left to the next Update.
  ForceToCheckContentPos();
  RecycleAllItem();
  UpdateGridViewContent();
}

void RecycleGridView::RefreshItemByItemIndex(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= mItemTotalCount || mItemGroupList.empty()) return;
  RowColumnPair rc = GetRowColumnByItemIndex(itemIndex);
  RefreshItemByRowColumn(rc.mRow, rc.mColumn);
}

void RecycleGridView::RefreshItemByRowColumn(int row, int column) {
  if (mItemGroupList.empty()) return;
  const bool rows = mGridFixedType == GridFixedType::ColumnCountFixed;
  GridItemGroup* group = GetShownGroup(rows ? row : column);
  if (group == nullptr) return;
  RecycleGridViewItem* old = rows ? group->GetItemByColumn(column) : group->GetItemByRow(row);
  if (old == nullptr) return;
  // The old item is still marked as shown while the source runs, so a source that returns that
  // very item is refused. If no new item comes, the old one stays in its cell.
  RecycleGridViewItem* fresh = GetNewItemByRowColumn(row, column);
  if (fresh == nullptr) return;
  // The new item takes over the position of the old one and is not placed through GetItemPos.
  Vector3 pos = old->CachedRectTransform() ? old->CachedRectTransform()->anchoredPosition3D() : Vector3();
  group->ReplaceItem(old, fresh);
  fresh->SetPlace(RecycleGridViewItem::Place::Shown);
  old->SetPlace(RecycleGridViewItem::Place::Free);
  RecycleItemTmp(old);
  if (auto* rt = fresh->CachedRectTransform()) rt->SetAnchoredPosition3D(pos);
  ClearAllTmpRecycledItem();
}

// The item count stays as it is, so the next Update of a running grid fills the visible cells
// again. To keep the grid empty, set the count to 0.
void RecycleGridView::ClearAllShownItems() {
  RecycleAllItem();
  ClearAllTmpRecycledItem();
}

GridItemGroup* RecycleGridView::GetShownGroup(int index) const {
  if (index < 0 || mItemGroupList.empty()) return nullptr;
  const int first = mItemGroupList.front()->GroupIndex();
  const int last = mItemGroupList.back()->GroupIndex();
  if (index < first || index > last) return nullptr;
  // Consecutive indices let the position be computed instead of searched: with groups 5 to 9
  // shown, group 7 is entry 2.
  return mItemGroupList[static_cast<std::size_t>(index - first)];
}

RecycleGridViewItem* RecycleGridView::GetShownItemByRowColumn(int row, int column) const {
  if (mItemGroupList.empty()) return nullptr;
  if (mGridFixedType == GridFixedType::ColumnCountFixed) {
    GridItemGroup* g = GetShownGroup(row);
    return g != nullptr ? g->GetItemByColumn(column) : nullptr;
  }
  GridItemGroup* g = GetShownGroup(column);
  return g != nullptr ? g->GetItemByRow(row) : nullptr;
}

RecycleGridViewItem* RecycleGridView::GetShownItemByItemIndex(int itemIndex) const {
  if (itemIndex < 0 || itemIndex >= mItemTotalCount || mItemGroupList.empty()) return nullptr;
  RowColumnPair rc = GetRowColumnByItemIndex(itemIndex);
  return GetShownItemByRowColumn(rc.mRow, rc.mColumn);
}

int RecycleGridView::ShownItemCount() const {
  int n = 0;
  for (auto* g : mItemGroupList) n += g->Count();
  return n;
}

// -------------------------------------------------------------------------------- positions
int RecycleGridView::GetItemIndexByRowColumn(int row, int column) const {
  // Items are numbered along a group first. With a fixed count of 4, row 2 and column 3 is item 11
  // when columns are fixed and item 14 when rows are. Neither row nor column is checked here;
  // GetNewItemByRowColumn checks the resulting index.
  return mGridFixedType == GridFixedType::ColumnCountFixed ? mFixedRowOrColumnCount * row + column
                                                           : mFixedRowOrColumnCount * column + row;
}

// The inverse of GetItemIndexByRowColumn: with 4 fixed columns, item 11 gives row 2 and column 3.
// A negative index counts as 0, and a fixed count under 1 gives the first cell instead of a
// division by zero.
RowColumnPair RecycleGridView::GetRowColumnByItemIndex(int itemIndex) const {
  if (itemIndex < 0) itemIndex = 0;
  const int count = mFixedRowOrColumnCount;
  if (count < 1) return {0, 0};
  if (mGridFixedType == GridFixedType::ColumnCountFixed) return {itemIndex / count, itemIndex % count};
  return {itemIndex % count, itemIndex / count};
}

// Distances from the origin corner, growing into the grid and the same for all arrangements. With
// a start padding of 10 and cells of 100 including the gap, row 2 starts at 210.
Vector2 RecycleGridView::GetItemAbsPos(int row, int column) const {
  return {mStartPadding.x + static_cast<float>(column) * mItemSizeWithPadding.x,
          mStartPadding.y + static_cast<float>(row) * mItemSizeWithPadding.y};
}

// Turns those distances into anchored positions. The y axis points up, so grids that start at the
// top run towards negative y, and grids that start at the right run towards negative x.
Vector2 RecycleGridView::GetItemPos(int row, int column) const {
  Vector2 a = GetItemAbsPos(row, column);
  switch (mArrangeType) {
    case GridItemArrangeType::TopLeftToBottomRight: return {a.x, -a.y};
    case GridItemArrangeType::BottomLeftToTopRight: return {a.x, a.y};
    case GridItemArrangeType::TopRightToBottomLeft: return {-a.x, -a.y};
    case GridItemArrangeType::BottomRightToTopLeft: return {-a.x, a.y};
  }
  return a;
}

float RecycleGridView::ViewPortWidth() const {
  auto* v = mViewPortRectTransform.Get();
  return v != nullptr ? v->rect().width : 0.0f;
}
float RecycleGridView::ViewPortHeight() const {
  auto* v = mViewPortRectTransform.Get();
  return v != nullptr ? v->rect().height : 0.0f;
}

Vector2 RecycleGridView::GetContainerVaildPos(float x, float y) const {
  host::RectTransform* content = mContainerTrans.Get();
  if (content == nullptr) return {x, y};
  // The furthest the content can scroll is the part that does not fit in the viewport. Content of
  // 1000 in a viewport of 400 leaves 600; content that fits leaves 0 and is pinned to its corner.
  // The sign is opposite to that of the item positions, because the content moves against the
  // direction of scrolling.
  const float maxX = std::max(content->rect().width - ViewPortWidth(), 0.0f);
  const float maxY = std::max(content->rect().height - ViewPortHeight(), 0.0f);
  switch (mArrangeType) {
    case GridItemArrangeType::TopLeftToBottomRight: return {std::clamp(x, -maxX, 0.0f), std::clamp(y, 0.0f, maxY)};
    case GridItemArrangeType::BottomLeftToTopRight: return {std::clamp(x, -maxX, 0.0f), std::clamp(y, -maxY, 0.0f)};
    case GridItemArrangeType::TopRightToBottomLeft: return {std::clamp(x, 0.0f, maxX), std::clamp(y, 0.0f, maxY)};
    case GridItemArrangeType::BottomRightToTopLeft: return {std::clamp(x, 0.0f, maxX), std::clamp(y, -maxY, 0.0f)};
  }
  return {x, y};
}

void RecycleGridView::VaildAndSetContainerPos() {
  host::RectTransform* content = mContainerTrans.Get();
  if (content == nullptr) return;
  Vector2 p = content->anchoredPosition();
  Vector2 v = GetContainerVaildPos(p.x, p.y);
  content->SetAnchoredPosition3D({v.x, v.y, 0});
}

// Measured from the clamped position, so content dragged beyond its edge counts as standing at the
// edge and the visible range does not change during the overshoot.
Vector2 RecycleGridView::GetContainerMovedDistance() const {
  host::RectTransform* content = mContainerTrans.Get();
  if (content == nullptr) return {};
  Vector2 p = content->anchoredPosition();
  Vector2 v = GetContainerVaildPos(p.x, p.y);
  return {std::fabs(v.x), std::fabs(v.y)};
}

// Rounding up and taking one off puts a point exactly on a border in the earlier cell. With a
// start padding of 10 and cells of 100, distance 110 is row 0 and 111 is row 1. Points in the
// start padding or beyond the end get the nearest existing cell. With no rows the result would be
// -1, so UpdateGridViewContent leaves before it asks.
RowColumnPair RecycleGridView::GetCeilItemRowColumnAtGivenAbsPos(float ax, float ay) const {
  ax = std::fabs(ax);
  ay = std::fabs(ay);
  // A cell size of zero gives every position the first cell instead of dividing by zero.
  int row = mItemSizeWithPadding.y > 0 ? static_cast<int>(std::ceil((ay - mStartPadding.y) / mItemSizeWithPadding.y)) - 1 : 0;
  int column =
      mItemSizeWithPadding.x > 0 ? static_cast<int>(std::ceil((ax - mStartPadding.x) / mItemSizeWithPadding.x)) - 1 : 0;
  if (row < 0) row = 0;
  if (row >= mRowCount) row = mRowCount - 1;
  if (column < 0) column = 0;
  if (column >= mColumnCount) column = mColumnCount - 1;
  return {row, column};
}

void RecycleGridView::MovePanelToItemByIndex(int itemIndex, float offsetX, float offsetY) {
  if (mItemTotalCount == 0) return;
  itemIndex = std::clamp(itemIndex, 0, mItemTotalCount - 1);
  RowColumnPair rc = GetRowColumnByItemIndex(itemIndex);
  MovePanelToItemByRowColumn(rc.mRow, rc.mColumn, offsetX, offsetY);
}

void RecycleGridView::MovePanelToItemByRowColumn(int row, int column, float offsetX, float offsetY) {
  host::ScrollRect* scroll = mScrollRect.Get();
  host::RectTransform* content = mContainerTrans.Get();
  if (scroll == nullptr || content == nullptr) return;
  scroll->StopMovement();
  ClearSnapData();
  if (mItemTotalCount == 0) return;
  Vector2 p = GetItemPos(row, column);
  Vector3 cur = content->anchoredPosition3D();
  Vector3 target = cur;
  // Limits how far the content travels from its corner and keeps the direction. For an item at y
  // -500, no offset and 300 units of room, the difference of 500 becomes 300, the end of the
  // content.
  auto step = [](float diff, float room) {
    const float sign = diff >= 0 ? 1.0f : -1.0f;
    return sign * std::min(std::fabs(diff), room);
  };
  if (scroll->horizontal) {
    const float room = content->rect().width - ViewPortWidth();
    // An axis whose content fits in the viewport is not retargeted.
    if (room > 0) target.x = step(offsetX - p.x, room);
  }
  if (scroll->vertical) {
    const float room = content->rect().height - ViewPortHeight();
    if (room > 0) target.y = step(offsetY - p.y, room);
  }
  if ((target - cur).sqrMagnitude() >= 1e-10f) content->SetAnchoredPosition3D(target);
  // An offset can push the target to the wrong side of the corner: in a grid starting at the top
  // left, the first item with an offsetY of -50 gives y -50, which is brought back to 0.
  VaildAndSetContainerPos();
  ForceToCheckContentPos();
}

// ------------------------------------------------------------------------- content update
void RecycleGridView::UpdateCurFrameItemRangeData() {
  const Vector2 d = GetContainerMovedDistance();
  // A pending recheck is used up by one update. Without one, the range is kept while the content
  // is where it was last computed. That stored position changes only on a recompute, so slow
  // creeping adds up until it is noticed.
  if (mNeedCheckContentPosLeftCount > 0) {
    --mNeedCheckContentPosLeftCount;
  } else if ((d - mCurFrameItemRangeData.mCheckedPosition).sqrMagnitude() < 1e-10f) {
    return;
  }
  // The visible area is widened by the recycle distance on both sides. With an offset of 250, a
  // distance of 50, a viewport of 400 and cells of 100 without padding, 200 to 700 gives rows 1 to
  // 6. The lower bound stops at 0 because the lookup takes absolute values and would read -50 as
  // 50.
  RowColumnPair lo = GetCeilItemRowColumnAtGivenAbsPos(std::max(d.x - mItemRecycleDistance.x, 0.0f),
                                                       std::max(d.y - mItemRecycleDistance.y, 0.0f));
  RowColumnPair hi = GetCeilItemRowColumnAtGivenAbsPos(d.x + mItemRecycleDistance.x + ViewPortWidth(),
                                                       d.y + mItemRecycleDistance.y + ViewPortHeight());
  mCurFrameItemRangeData.mMinRow = lo.mRow;
  mCurFrameItemRangeData.mMinColumn = lo.mColumn;
  mCurFrameItemRangeData.mMaxRow = hi.mRow;
  mCurFrameItemRangeData.mMaxColumn = hi.mColumn;
  mCurFrameItemRangeData.mCheckedPosition = d;
}

void RecycleGridView::UpdateGridViewContent() {
  ++mListUpdateCheckFrameCount;
  if (!IsRunning()) return;
  if (mItemTotalCount == 0 || mRowCount == 0 || mColumnCount == 0) {
    if (!mItemGroupList.empty()) RecycleAllItem();
    return;
  }
  UpdateCurFrameItemRangeData();
  const bool rows = mGridFixedType == GridFixedType::ColumnCountFixed;
  const int first = rows ? mCurFrameItemRangeData.mMinRow : mCurFrameItemRangeData.mMinColumn;
  const int last = rows ? mCurFrameItemRangeData.mMaxRow : mCurFrameItemRangeData.mMaxColumn;
  // Runs backwards so that an erase does not shift the groups still to be looked at.
  for (int i = static_cast<int>(mItemGroupList.size()) - 1; i >= 0; --i) {
    GridItemGroup* g = mItemGroupList[static_cast<std::size_t>(i)];
    if (g->GroupIndex() < first || g->GroupIndex() > last) {
      RecycleItemGroupTmp(g);
      mItemGroupList.erase(mItemGroupList.begin() + i);
    }
  }
  // After a jump no old group may be left, so one is seeded at the start of the range. Otherwise
  // the survivors are still an unbroken run, since only groups outside the range were removed, and
  // the two loops below need to extend only its ends.
  if (mItemGroupList.empty()) mItemGroupList.push_back(CreateItemGroup(first));
  while (mItemGroupList.front()->GroupIndex() > first) {
    mItemGroupList.insert(mItemGroupList.begin(), CreateItemGroup(mItemGroupList.front()->GroupIndex() - 1));
  }
  while (mItemGroupList.back()->GroupIndex() < last) {
    mItemGroupList.push_back(CreateItemGroup(mItemGroupList.back()->GroupIndex() + 1));
  }
  const std::size_t count = mItemGroupList.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (rows) {
      UpdateRowItemGroupForRecycleAndNew(*mItemGroupList[i]);
    } else {
      UpdateColumnItemGroupForRecycleAndNew(*mItemGroupList[i]);
    }
  }
}

void RecycleGridView::UpdateRowItemGroupForRecycleAndNew(GridItemGroup& group) {
  const int r = group.GroupIndex();
  const int minC = mCurFrameItemRangeData.mMinColumn, maxC = mCurFrameItemRangeData.mMaxColumn;
  while (group.First() != nullptr && group.First()->Column() < minC) RecycleItemTmp(group.RemoveFirst());
  // The index test matters when the list has shrunk. With 3 fixed columns, going from 11 items to
  // 10 leaves the last row with index 9 alone, and its second item is dropped although its column
  // is still in range.
  while (group.Last() != nullptr && (group.Last()->Column() > maxC || group.Last()->ItemIndex() >= mItemTotalCount)) {
    RecycleItemTmp(group.RemoveLast());
  }
  if (group.First() == nullptr) {
    RecycleGridViewItem* item = GetNewItemByRowColumn(r, minC);
    // The group stays in the list without items, and each later update asks the source again for
    // its first cell.
    if (item == nullptr) return;
    PlaceItem(*item);
    group.AddFirst(item);
  }
  while (group.First()->Column() > minC) {
    RecycleGridViewItem* item = GetNewItemByRowColumn(r, group.First()->Column() - 1);
    // A missing item ends only the filling to the left; the loop for the right side still runs.
    if (item == nullptr) break;
    PlaceItem(*item);
    group.AddFirst(item);
  }
  while (group.Last()->Column() < maxC) {
    RecycleGridViewItem* item = GetNewItemByRowColumn(r, group.Last()->Column() + 1);
    // Also the normal end of a partly filled last row: with 10 items in 3 columns, row 3 gets
    // column 0, and index 10 for the next column yields nothing.
    if (item == nullptr) return;
    PlaceItem(*item);
    group.AddLast(item);
  }
}

// The counterpart of UpdateRowItemGroupForRecycleAndNew with rows and columns exchanged. The two
// must keep the same rules, so a change in one belongs in the other.
void RecycleGridView::UpdateColumnItemGroupForRecycleAndNew(GridItemGroup& group) {
  const int c = group.GroupIndex();
  const int minR = mCurFrameItemRangeData.mMinRow, maxR = mCurFrameItemRangeData.mMaxRow;
  while (group.First() != nullptr && group.First()->Row() < minR) RecycleItemTmp(group.RemoveFirst());
  while (group.Last() != nullptr && (group.Last()->Row() > maxR || group.Last()->ItemIndex() >= mItemTotalCount)) {
    RecycleItemTmp(group.RemoveLast());
  }
  if (group.First() == nullptr) {
    RecycleGridViewItem* item = GetNewItemByRowColumn(minR, c);
    if (item == nullptr) return;
    PlaceItem(*item);
    group.AddFirst(item);
  }
  while (group.First()->Row() > minR) {
    RecycleGridViewItem* item = GetNewItemByRowColumn(group.First()->Row() - 1, c);
    if (item == nullptr) break;
    PlaceItem(*item);
    group.AddFirst(item);
  }
  while (group.Last()->Row() < maxR) {
    RecycleGridViewItem* item = GetNewItemByRowColumn(group.Last()->Row() + 1, c);
    if (item == nullptr) return;
    PlaceItem(*item);
    group.AddLast(item);
  }
}

RecycleGridViewItem* RecycleGridView::GetNewItemByRowColumn(int row, int column) {
  const int index = GetItemIndexByRowColumn(row, column);
  if (index < 0 || index >= mItemTotalCount || !mOnGetItemByRowColumn) return nullptr;
  RecycleGridViewItem* item = mOnGetItemByRowColumn(*this, index, row, column);
  if (item == nullptr) return nullptr;
  if (item->GetPlace() == RecycleGridViewItem::Place::Shown || item->IsViewDestroyed() || item->GameObject() == nullptr) {
    // One item can stand in one cell only; a source that hands out a shown (or dead) item
    // gets that cell left empty instead of a view shared by two cells.
    Log::Error("RecycleGridView: the item source gave item ", item->ItemIndex(), " again for cell (", row, ", ",
               column, "); the cell stays empty");
    return nullptr;
  }
  // A reused item may still point to neighbours from its last group; both links are cleared before
  // the caller adds it to a new one.
  item->SetPrevItem(nullptr);
  item->SetNextItem(nullptr);
  item->SetRow(row);
  item->SetColumn(column);
  item->SetItemIndex(index);
  item->SetItemCreatedCheckFrameCount(mListUpdateCheckFrameCount);
  // Marked as shown before it joins a group. From here on the source cannot hand it out for a
  // second cell until RecycleItemTmp frees it.
  item->SetPlace(RecycleGridViewItem::Place::Shown);
  return item;
}

void RecycleGridView::PlaceItem(RecycleGridViewItem& item) {
  Vector2 p = GetItemPos(item.Row(), item.Column());
  if (auto* rt = item.CachedRectTransform()) rt->SetAnchoredPosition3D({p.x, p.y, 0});
}

void RecycleGridView::RecycleItemTmp(RecycleGridViewItem* item) {
  if (item == nullptr) return;
  // Freed before the pool is looked up, so an item without a prefab name or without a matching
  // pool can also be shown again if the source hands it out.
  if (item->GetPlace() == RecycleGridViewItem::Place::Shown) item->SetPlace(RecycleGridViewItem::Place::Free);
  if (item->ItemPrefabName().empty()) return;
  auto it = mItemPoolDict.find(item->ItemPrefabName());
  if (it == mItemPoolDict.end()) return;
  it->second->RecycleItem(item);
}

// Empties the group and keeps it for reuse, but does not take it out of mItemGroupList. The caller
// has to do that, or one group would be in both lists.
void RecycleGridView::RecycleItemGroupTmp(GridItemGroup* group) {
  while (RecycleGridViewItem* item = group->RemoveFirst()) RecycleItemTmp(item);
  group->Clear();
  mItemGroupObjPool.push_back(group);
}

GridItemGroup* RecycleGridView::GetOneItemGroupObj() {
  if (!mItemGroupObjPool.empty()) {
    GridItemGroup* g = mItemGroupObjPool.back();
    mItemGroupObjPool.pop_back();
    return g;
  }
  // groupStore_ owns every group made here and the other lists hold raw pointers, so a group can
  // move between shown and spare without being freed.
  groupStore_.push_back(std::make_unique<GridItemGroup>());
  return groupStore_.back().get();
}

GridItemGroup* RecycleGridView::CreateItemGroup(int index) {
  GridItemGroup* g = GetOneItemGroupObj();
  g->SetGroupIndex(index);
  return g;
}

void RecycleGridView::RecycleAllItem() {
  for (auto* g : mItemGroupList) RecycleItemGroupTmp(g);
  mItemGroupList.clear();
}

// Ends the temporary stage of recycled items. Paths here that recycle without calling this leave
// it to the next Update.
void RecycleGridView::ClearAllTmpRecycledItem() {
  const std::size_t n = mItemPoolList.size();
  for (std::size_t i = 0; i < n; ++i) mItemPoolList[i]->ClearTmpRecycledItem();
}

// --------------------------------------------------------------------------- frame and drag
void RecycleGridView::Update() {
  if (!IsRunning()) return;
  UpdateSnapMove(false, false);
  UpdateGridViewContent();
  ClearAllTmpRecycledItem();
}

void RecycleGridView::OnBeginDrag(host::PointerEventData& e) {
  if (e.button != host::InputButton::Left) return;
  ClearSnapData();
  // CanSnap refuses while this is set, so no snap movement works against the drag. Only the left
  // button sets and clears it.
  mIsDraging = true;
  if (mOnBeginDragAction) mOnBeginDragAction(e);
}

void RecycleGridView::OnDrag(host::PointerEventData& e) {
  if (e.button != host::InputButton::Left) return;
  if (mOnDragingAction) mOnDragingAction(e);
}

void RecycleGridView::OnEndDrag(host::PointerEventData& e) {
  if (e.button != host::InputButton::Left) return;
  mIsDraging = false;
  ForceSnapUpdateCheck();
  if (mOnEndDragAction) mOnEndDragAction(e);
}

// -------------------------------------------------------------------------------- snapping
void RecycleGridView::SetSnapTargetItemRowColumn(int row, int column) {
  // Negative values become 0 and there is no upper check; a target that is not shown is dropped by
  // UpdateCurSnapData. The force flag holds the target against a nearer item while the content
  // moves. Once the move has finished, a different nearest item takes over again.
  mCurSnapData.mSnapTarget = {std::max(row, 0), std::max(column, 0)};
  mCurSnapData.mSnapStatus = SnapStatus::TargetHasSet;
  mCurSnapData.mIsForceSnapTo = true;
}

bool RecycleGridView::IsContainerTransCanMove() const {
  host::ScrollRect* scroll = mScrollRect.Get();
  host::RectTransform* content = mContainerTrans.Get();
  if (mItemTotalCount == 0 || scroll == nullptr || content == nullptr) return false;
  // Snapping needs at least one enabled axis on which the content is larger than the viewport.
  if (scroll->horizontal && content->rect().width > ViewPortWidth()) return true;
  if (scroll->vertical && content->rect().height > ViewPortHeight()) return true;
  return false;
}

bool RecycleGridView::CanSnap() const {
  if (mIsDraging) return false;
  if (auto* l = mScrollBarClickEventListener1.Get(); l != nullptr && l->IsPressd()) return false;
  if (auto* l = mScrollBarClickEventListener2.Get(); l != nullptr && l->IsPressd()) return false;
  if (!IsContainerTransCanMove()) return false;
  Vector2 v = mScrollRect->velocity();
  // Snapping waits until the content has slowed to the threshold on both axes.
  if (std::fabs(v.x) > mSnapVecThreshold || std::fabs(v.y) > mSnapVecThreshold) return false;
  Vector2 p = mContainerTrans->anchoredPosition();
  Vector2 valid = GetContainerVaildPos(p.x, p.y);
  // More than 3 units outside the valid range on either axis counts as overscrolled, and snapping
  // waits until the content is back.
  return std::fabs(p.x - valid.x) <= 3.0f && std::fabs(p.y - valid.y) <= 3.0f;
}

// The item's snap point in the content's coordinates. The pivot runs from left to right and bottom
// to top, whatever the arrangement. In a grid from the top left, a cell at distance 200 with
// height 100 and pivot y 0.25 gives -200 - 75 = -275, a quarter of the height above its lower
// edge.
Vector2 RecycleGridView::GetItemSnapPivotLocalPos(int row, int column) const {
  Vector2 a = GetItemAbsPos(row, column);
  const float w = mItemSize.x, h = mItemSize.y, px = mItemSnapPivot.x, py = mItemSnapPivot.y;
  switch (mArrangeType) {
    case GridItemArrangeType::TopLeftToBottomRight: return {a.x + w * px, -a.y - h * (1 - py)};
    case GridItemArrangeType::BottomLeftToTopRight: return {a.x + w * px, a.y + h * py};
    case GridItemArrangeType::TopRightToBottomLeft: return {-a.x - w * (1 - px), -a.y - h * (1 - py)};
    case GridItemArrangeType::BottomRightToTopLeft: return {-a.x - w * (1 - px), a.y + h * py};
  }
  return {};
}

// The viewport's snap point in the same coordinates, for content standing at pos. From the top
// left, with a height of 400, pivot y 1 and pos.y 200, the result is -200: the top of the viewport
// is 200 below the top of the content. Both points must share one space, because FillCurSnapData
// subtracts them.
Vector2 RecycleGridView::GetViewPortSnapPivotLocalPos(Vector2 pos) const {
  const float W = ViewPortWidth(), H = ViewPortHeight(), vx = mViewPortSnapPivot.x, vy = mViewPortSnapPivot.y;
  switch (mArrangeType) {
    case GridItemArrangeType::TopLeftToBottomRight: return {W * vx - pos.x, -pos.y - H * (1 - vy)};
    case GridItemArrangeType::BottomLeftToTopRight: return {W * vx - pos.x, H * vy - pos.y};
    case GridItemArrangeType::TopRightToBottomLeft: return {-pos.x - W * (1 - vx), -pos.y - H * (1 - vy)};
    case GridItemArrangeType::BottomRightToTopLeft: return {-pos.x - W * (1 - vx), H * vy - pos.y};
  }
  return {};
}

RowColumnPair RecycleGridView::FindNearestItemWithLocalPos(float x, float y) const {
  RowColumnPair c = GetCeilItemRowColumnAtGivenAbsPos(x, y);
  RowColumnPair best{-1, -1};
  float bestDist = 0;
  // The cell under the point need not have the nearest snap point. With cells 100 wide and pivots
  // at their left edge, a point at 90 lies in cell 0, yet the pivot of cell 1 is only 10 away, so
  // the neighbours are compared too. On a tie the first one visited wins.
  for (int r = c.mRow - 1; r <= c.mRow + 1; ++r) {
    for (int col = c.mColumn - 1; col <= c.mColumn + 1; ++col) {
      if (r < 0 || r >= mRowCount || col < 0 || col >= mColumnCount) continue;
      Vector2 p = GetItemSnapPivotLocalPos(r, col);
      const float d = (Vector2{x, y} - p).sqrMagnitude();
      if (best.mRow < 0 || d < bestDist) best = {r, col}, bestDist = d;
    }
  }
  return best;
}

void RecycleGridView::UpdateNearestSnapItem(bool forceSendEvent) {
  if (!mItemSnapEnable || mItemGroupList.empty() || !IsContainerTransCanMove()) return;
  Vector2 p = mContainerTrans->anchoredPosition();
  Vector2 v = GetContainerVaildPos(p.x, p.y);
  const bool unchanged = v.x == mLastSnapCheckPos.x && v.y == mLastSnapCheckPos.y;
  mLastSnapCheckPos = {v.x, v.y, 0};
  // Work is skipped while the content stands still, except for a limited number of extra checks,
  // each of which uses up one.
  if (unchanged) {
    if (mLeftSnapUpdateExtraCount <= 0) return;
    --mLeftSnapUpdateExtraCount;
  }
  Vector2 vp = GetViewPortSnapPivotLocalPos(v);
  RowColumnPair rc = FindNearestItemWithLocalPos(vp.x, vp.y);
  if (rc.mRow < 0) {
    mCurSnapNearestItemRowColumn = {-1, -1};
    return;
  }
  const bool changed = !(rc == mCurSnapNearestItemRowColumn);
  mCurSnapNearestItemRowColumn = rc;
  if ((forceSendEvent || changed) && mOnSnapNearestChanged) mOnSnapNearestChanged(*this);
}

void RecycleGridView::FillCurSnapData(int row, int column) {
  Vector2 i = GetItemSnapPivotLocalPos(row, column);
  Vector2 p = mContainerTrans->anchoredPosition();
  Vector2 v = GetViewPortSnapPivotLocalPos(GetContainerVaildPos(p.x, p.y));
  // Moving the content by this difference brings the item's snap point onto the viewport's: -200
  // for the viewport and -275 for the item give +75.
  Vector2 d = v - i;
  // Locked axes are zeroed before the length is taken, so the distance to travel counts only
  // movement that can happen.
  if (!mScrollRect->horizontal) d.x = 0;
  if (!mScrollRect->vertical) d.y = 0;
  const float len = d.magnitude();
  mCurSnapData.mTargetSnapVal = len;
  mCurSnapData.mCurSnapVal = 0;
  // When item and viewport already line up, the direction is zero instead of the result of a
  // division by zero.
  mCurSnapData.mSnapNeedMoveDir = len > 0.00001f ? d / len : Vector2{};
}

void RecycleGridView::UpdateCurSnapData() {
  if (mItemGroupList.empty()) {
    ClearSnapData();
    return;
  }
  // Starts a move from the present position. The target must be shown at this moment, otherwise
  // the snap is given up.
  auto beginMoving = [this] {
    RecycleGridViewItem* item =
        GetShownItemByRowColumn(mCurSnapData.mSnapTarget.mRow, mCurSnapData.mSnapTarget.mColumn);
    if (item == nullptr) {
      ClearSnapData();
      return;
    }
    FillCurSnapData(item->Row(), item->Column());
    mCurSnapData.mSnapStatus = SnapStatus::SnapMoving;
  };
  // Switches to the nearest item without the force flag. If that item is not shown, the state
  // stays as it is and the next frame tries again.
  auto retarget = [this, &beginMoving] {
    const RowColumnPair n = mCurSnapNearestItemRowColumn;
    if (GetShownItemByRowColumn(n.mRow, n.mColumn) == nullptr) return;
    mCurSnapData.mSnapTarget = n;
    mCurSnapData.mSnapStatus = SnapStatus::TargetHasSet;
    mCurSnapData.mIsForceSnapTo = false;
    beginMoving();
  };
  switch (mCurSnapData.mSnapStatus) {
    case SnapStatus::NoTargetSet: retarget(); break;
    case SnapStatus::TargetHasSet: beginMoving(); break;
    case SnapStatus::SnapMoving:
      // The nearest item can change during a move. An ordinary snap then turns to the new one,
      // measuring its distance afresh, while a forced snap carries on to its target.
      if (mCurSnapData.mSnapTarget == mCurSnapNearestItemRowColumn || mCurSnapData.mIsForceSnapTo) break;
      mCurSnapData.mSnapStatus = SnapStatus::NoTargetSet;
      retarget();
      break;
    case SnapStatus::SnapMoveFinish:
      if (mCurSnapData.mSnapTarget == mCurSnapNearestItemRowColumn) break;
      mCurSnapData.mSnapStatus = SnapStatus::NoTargetSet;
      retarget();
      break;
  }
}

void RecycleGridView::UpdateSnapMove(bool immediate, bool) {
  if (!mItemSnapEnable || !IsRunning()) return;
  // Runs before the CanSnap test, so the nearest item and its callback are kept up to date while
  // the user is still dragging.
  UpdateNearestSnapItem(false);
  // Read after the call above, whose callback may have moved the content.
  Vector2 p = mContainerTrans->anchoredPosition();
  if (!CanSnap()) {
    ClearSnapData();
    return;
  }
  UpdateCurSnapData();
  if (mCurSnapData.mSnapStatus != SnapStatus::SnapMoving) return;
  Vector2 vel = mScrollRect->velocity();
  // Leftover scroll speed would move the content on top of the snap steps, so it is stopped first.
  if (std::fabs(vel.x) + std::fabs(vel.y) > 0) mScrollRect->StopMovement();
  const float old = mCurSnapData.mCurSnapVal;
  // What is smoothed is the distance covered along a fixed direction, from 0 to the target length,
  // and not the position itself. Each frame moves the content by the difference from the last
  // value.
  const float now = host::SmoothDampStep(old, mCurSnapData.mTargetSnapVal, mSmoothDumpVel, mSmoothDumpRate,
                                         std::numeric_limits<float>::infinity(), host::Time::deltaTime());
  mCurSnapData.mCurSnapVal = now;
  Vector2 step;
  if (immediate || std::fabs(mCurSnapData.mTargetSnapVal - now) < mSnapFinishThreshold) {
    mCurSnapData.mSnapStatus = SnapStatus::SnapMoveFinish;
    // The last step covers all that remains, so the snap ends exactly on target: with 75 to go and
    // 74.8 covered, it moves 0.2.
    step = mCurSnapData.mSnapNeedMoveDir * (mCurSnapData.mTargetSnapVal - old);
    const RowColumnPair n = mCurSnapNearestItemRowColumn;
    // The listener gets the nearest item, and only if it is shown. It is called after the status
    // has changed to finished but before the last step is written to the content.
    if (mOnSnapItemFinished) {
      if (RecycleGridViewItem* item = GetShownItemByRowColumn(n.mRow, n.mColumn)) mOnSnapItemFinished(*this, item);
    }
  } else {
    step = mCurSnapData.mSnapNeedMoveDir * (now - old);
  }
  Vector2 moved = GetContainerVaildPos(p.x + step.x, p.y + step.y);
  mContainerTrans->SetAnchoredPosition3D({moved.x, moved.y, 0});
}

}  // namespace fw
