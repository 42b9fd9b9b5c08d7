#include "framework/ui/BindFactory.h"

#include <exception>

#include "framework/kernel/Log.h"

namespace fw {

BindFactory::~BindFactory() {
  try {
    Clear();
  } catch (const std::exception& e) {
    Log::Error("BindFactory: detaching a bind failed while the factory went: ", e.what());
  }
}

void BindFactory::AddClearable(std::shared_ptr<IResetBind> resetBind) {
  if (resetBind) {
    clearables_.push_back(std::move(resetBind));
  }
}

void BindFactory::AddClearable(UnRegister handle) {
  clearables_.push_back(std::make_shared<UnRegister>(std::move(handle)));
}

void BindFactory::ReleaseCache() {
  auto cache = std::move(cacheBinds_);
  cacheBinds_.clear();
  for (auto& bind : cache) {
    bind->Clear();
    ReferencePool::Free(std::move(bind));
  }
}

void BindFactory::Reset() {
  ++*pass_;
  ReleaseCache();
  auto clearables = std::move(clearables_);
  clearables_.clear();
  std::exception_ptr firstFailure;
  for (auto& clearable : clearables) {
    try {
      clearable->Reset();
    } catch (...) {
      if (!firstFailure) {
        firstFailure = std::current_exception();
      }
    }
    if (auto bind = std::dynamic_pointer_cast<BaseBind>(clearable)) {
      cacheBinds_.push_back(std::move(bind));
    }
  }
  if (firstFailure) {
    std::rethrow_exception(firstFailure);
  }
}

void BindFactory::Clear() {
  std::exception_ptr failure;
  try {
    Reset();
  } catch (...) {
    failure = std::current_exception();
  }
  ReleaseCache();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace fw
