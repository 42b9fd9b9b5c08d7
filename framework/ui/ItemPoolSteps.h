#pragma once

// The create, get, give-back, parking and destroying steps that the list's and the grid's item
// pools share, and the views' steps that make a pool per item template and find it again.
// An item is given back to a temporary list first and parked (hidden, pooled) at the end of the
// refresh, so an item handed out again in the same refresh never flickers.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/kernel/Log.h"
#include "framework/ui/BindViewHost.h"
#include "platform/core/Node.h"

namespace fw::item_pool {

// Under `parent` (none: a root), at its origin, unscaled and unturned.
inline void PlaceAtRest(host::RectTransform& rt, host::RectTransform* parent) {
  rt.node()->SetParent(parent != nullptr ? parent->node() : nullptr, false);
  rt.SetLocalScale({1, 1, 1});
  rt.SetAnchoredPosition3D({0, 0, 0});
  rt.SetLocalEulerAngles({0, 0, 0});
}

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
  if (auto* rt = node->rectTransform()) PlaceAtRest(*rt, parent);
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

// A new pool for the template `prefab` under `name`, kept in `pools` and listed in `order`, its
// template's rect transform given in `templateRect`; nullptr (logged) when the template is missing,
// the name has a pool already, or the template has no rect transform.
template <typename Pool>
Pool* AddTemplatePool(host::Node* prefab, const std::string& name,
                      std::unordered_map<std::string, std::unique_ptr<Pool>>& pools, std::vector<Pool*>& order,
                      host::RectTransform*& templateRect) {
  if (prefab == nullptr) {
    Log::Error("A item prefab is null ");
    return nullptr;
  }
  if (pools.count(name) != 0) {
    Log::Error("A item prefab with name " + name + " has existed!");
    return nullptr;
  }
  templateRect = prefab->rectTransform();
  if (templateRect == nullptr) {
    Log::Error("RectTransform component is not found in the prefab " + name);
    return nullptr;
  }
  auto pool = std::make_unique<Pool>();
  Pool* raw = pool.get();
  pools.emplace(name, std::move(pool));
  order.push_back(raw);
  return raw;
}

// The settings of the template whose node is named `name`; nullptr when none is.
template <typename Conf>
const Conf* FindTemplateConf(const std::vector<Conf>& confs, const std::string& name) {
  for (const auto& conf : confs) {
    host::Node* prefab = conf.mItemPrefab.Get();
    if (prefab == nullptr) {
      Log::Error("A item prefab is null ");
      continue;
    }
    if (prefab->name() == name) return &conf;
  }
  return nullptr;
}

// An item from the pool of template `name`, at rest under `container`; nullptr when the template
// has no pool or the pool can make no item.
template <typename Pool>
auto TakeItem(const std::unordered_map<std::string, std::unique_ptr<Pool>>& pools, const std::string& name,
              host::RectTransform* container) -> decltype(std::declval<Pool&>().GetItem()) {
  auto it = pools.find(name);
  if (it == pools.end()) return nullptr;
  auto* item = it->second->GetItem();
  if (item == nullptr) return nullptr;
  if (host::RectTransform* rt = item->CachedRectTransform()) PlaceAtRest(*rt, container);
  return item;
}

// The bound list's callbacks in a view's own item type: the item for an index, and a new item.
template <typename Item>
Item* BoundItem(const IRecycleView::GetItem& onGetItem, int index) {
  auto view = onGetItem ? onGetItem(index) : nullptr;
  return dynamic_cast<Item*>(view.get());
}

template <typename Item>
std::function<std::shared_ptr<Item>()> BoundCreate(IRecycleView::CreateItem onCreateItem) {
  return [onCreateItem = std::move(onCreateItem)]() -> std::shared_ptr<Item> {
    return std::dynamic_pointer_cast<Item>(onCreateItem ? onCreateItem() : nullptr);
  };
}

template <typename Pool>
const Pool* FindPool(const std::unordered_map<std::string, std::unique_ptr<Pool>>& pools, const std::string& name) {
  auto it = pools.find(name);
  return it == pools.end() ? nullptr : it->second.get();
}

}  // namespace fw::item_pool
