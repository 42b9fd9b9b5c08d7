#pragma once

// The view a recycling list or grid shows as one item: what its pool and its view keep on it
// (index, id, template, place) whichever arrangement it is in.

#include <string>
#include <utility>

#include "framework/ui/View.h"

namespace fw {

class RecycledItemView : public View {
 public:
  // Where the item is now; its view and its pool keep it up to date.
  enum class Place { Free, Shown, Taken, Pooled };

  int ItemIndex() const { return mItemIndex; }
  void SetItemIndex(int v) { mItemIndex = v; }
  int ItemId() const { return mItemId; }
  void SetItemId(int v) { mItemId = v; }
  bool IsInitHandlerCalled() const { return mIsInitHandlerCalled; }
  void SetIsInitHandlerCalled(bool v) { mIsInitHandlerCalled = v; }
  const std::string& ItemPrefabName() const { return mItemPrefabName; }
  void SetItemPrefabName(std::string v) { mItemPrefabName = std::move(v); }
  host::RectTransform* CachedRectTransform() const {
    host::Node* node = GameObject();
    return node != nullptr ? node->rectTransform() : nullptr;
  }
  int ItemCreatedCheckFrameCount() const { return mItemCreatedCheckFrameCount; }
  void SetItemCreatedCheckFrameCount(int v) { mItemCreatedCheckFrameCount = v; }

  Place GetPlace() const { return place_; }
  void SetPlace(Place p) { place_ = p; }

 private:
  int mItemIndex = -1;
  int mItemId = -1;
  bool mIsInitHandlerCalled = false;
  std::string mItemPrefabName;
  int mItemCreatedCheckFrameCount = 0;
  Place place_ = Place::Free;
};

}  // namespace fw
