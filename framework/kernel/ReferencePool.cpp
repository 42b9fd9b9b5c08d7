#include "framework/kernel/ReferencePool.h"

#include <unordered_map>

#include "framework/kernel/RingQueue.h"

namespace fw {

namespace {

using SpareQueue = RingQueue<std::shared_ptr<void>>;

std::unordered_map<std::type_index, SpareQueue>& Pool() {
  // Never destroyed: handles held by other statics may give objects back during exit.
  static auto* pool = new std::unordered_map<std::type_index, SpareQueue>();
  return *pool;
}

}  // namespace

std::shared_ptr<void> ReferencePool::Take(const std::type_info& type) {
  auto& pool = Pool();
  auto it = pool.find(std::type_index(type));
  if (it == pool.end() || it->second.empty()) {
    return nullptr;
  }
  return it->second.pop_front();
}

bool ReferencePool::Store(const std::type_info& type, std::shared_ptr<void> obj, IReference* reference) {
  auto& queue = Pool()[std::type_index(type)];
  if (queue.size() >= MaxSparesPerClass) {
    return false;
  }
  if (reference != nullptr) {
    reference->Clear();
  }
  queue.push_back(std::move(obj));
  return true;
}

void ReferencePool::Release() { Pool().clear(); }

std::size_t ReferencePool::SpareCount(const std::type_info& type) {
  auto& pool = Pool();
  auto it = pool.find(std::type_index(type));
  return it == pool.end() ? 0 : it->second.size();
}

bool ReferencePool::HasQueue(const std::type_info& type) { return Pool().contains(std::type_index(type)); }

}  // namespace fw
