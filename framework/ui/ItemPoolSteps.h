#pragma once

// The create, get, give-back, parking and destroying steps that the list's and the grid's item
// pools share.
// An item is given back to a temporary list first and parked (hidden, pooled) at the end of the
// refresh, so an item handed out again in the same refresh never flickers.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/kernel/Log.h"
#include "platform/core/Node.h"

namespace fw::item_pool {

// Makes an item through the pool's callback and puts it at rest under `parent`; nullptr (logged)
// when the callback gives no item with a node. `items` keeps every item the pool made alive.
template <typename Item, typename CreateFunc>
Item* Create(const CreateFunc& createFunc, const char* poolKind, const std::string& prefabName,
             host::RectTransform* parent, std::vector<std::shared_ptr<Item>>& items) {
  std::shared_ptr<Item> item = createFunc ? createFunc() : nullptr;
  host::Node* node = item ? item->GameObject() : nullptr;
  if (node == nullptr) {
    Log::Error(std::string(poolKind) + " \"" + prefabName + "\": the creation callback gave no item with a node");
    return nullptr;
  }
  node->SetParent(parent != nullptr ? parent->node() : nullptr, false);
  node->transform()->SetLocalPosition({0, 0, 0});
  node->SetActive(true);
  if (auto* rt = node->rectTransform()) {
    rt->SetLocalScale({1, 1, 1});
    rt->SetAnchoredPosition3D({0, 0, 0});
    rt->SetLocalEulerAngles({0, 0, 0});
  }
  item->SetItemPrefabName(prefabName);
  item->SetPlace(Item::Place::Free);
  items.push_back(item);
  return item.get();
}

// The last item given back this refresh, else the last parked one, else a new one from `create`.
// Items whose view or node went meanwhile are dropped, never handed out.
template <typename Item, typename MakeNew>
Item* Get(std::vector<Item*>& givenBack, std::vector<Item*>& pooled, const MakeNew& makeNew) {
  auto takeLive = [](std::vector<Item*>& list) -> Item* {
    while (!list.empty()) {
      Item* candidate = list.back();
      list.pop_back();
      if (!candidate->IsViewDestroyed() && candidate->GameObject() != nullptr) return candidate;
      candidate->SetPlace(Item::Place::Free);
    }
    return nullptr;
  };
  Item* item = takeLive(givenBack);
  if (item == nullptr) item = takeLive(pooled);
  if (item != nullptr) {
    item->GameObject()->SetActive(true);
  } else if ((item = makeNew()) == nullptr) {
    return nullptr;
  }
  item->SetPlace(Item::Place::Free);
  return item;
}

// Whether `item` may be given back; a second give-back is refused and logged.
template <typename Item>
bool AcceptGiveBack(const Item& item, const char* poolKind, const std::string& prefabName) {
  if (item.GetPlace() == Item::Place::Taken || item.GetPlace() == Item::Place::Pooled) {
    Log::Error(poolKind, " \"", prefabName, "\": item ", item.ItemIndex(), " was given back twice; refused");
    return false;
  }
  return true;
}

template <typename Item>
void Park(Item* item, std::vector<Item*>& pooled) {
  if (host::Node* node = item->GameObject()) node->SetActive(false);
  item->SetPlace(Item::Place::Pooled);
  pooled.push_back(item);
}

template <typename Item>
void ParkGivenBack(std::vector<Item*>& givenBack, std::vector<Item*>& pooled) {
  if (givenBack.empty()) return;
  auto list = std::move(givenBack);
  givenBack.clear();
  for (auto* item : list) Park(item, pooled);
}

template <typename Item>
void DestroyAll(std::vector<Item*>& givenBack, std::vector<Item*>& pooled) {
  ParkGivenBack(givenBack, pooled);
  for (auto* item : pooled) {
    if (host::Node* node = item->GameObject()) host::DestroyImmediate(node);
    item->SetPlace(Item::Place::Free);
  }
  pooled.clear();
}

}  // namespace fw::item_pool
