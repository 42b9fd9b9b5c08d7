#pragma once

// The give-back, parking and destroying steps that the list's and the grid's item pools share.
// An item is given back to a temporary list first and parked (hidden, pooled) at the end of the
// refresh, so an item handed out again in the same refresh never flickers.

#include <string>
#include <utility>
#include <vector>

#include "framework/kernel/Log.h"
#include "platform/core/Node.h"

namespace fw::item_pool {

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
