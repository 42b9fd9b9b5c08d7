#include "framework/res/Config.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

#include "framework/async/AsyncResultAwaiter.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Log.h"
#include "framework/res/Res.h"

namespace fw {

namespace {

std::string TableName(const TypeInfo& type) { return type.Name(); }

// The short class name of a type the registry may not know.
std::string ShortName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  const auto angle = name.find('<');
  const auto scope = name.rfind("::", angle);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string Describe(const TypeInfo& type, const std::string& path) {
  return "config table " + TableName(type) + " (" + path + ")";
}

}  // namespace

ConfigComponent::ConfigComponent() : res_(Res::Create()) {}

ConfigComponent::~ConfigComponent() = default;

std::vector<ConfigComponent::Entry> ConfigComponent::Tables() {
  std::vector<Entry> out;
  EventSystem* events = EventSystem::Instance();
  if (events == nullptr) {
    return out;
  }
  for (const auto& [attribute, type] : events->GetTypesAndAttribute<ConfigAttribute>()) {
    out.push_back(Entry{attribute, type});
  }
  return out;
}

std::shared_ptr<IConfigTable> ConfigComponent::Make(const Entry& entry) {
  if (entry.attribute->Make != nullptr) {
    return entry.attribute->Make();
  }
  if (auto made = entry.type->CreateAs<IConfigTable>()) {
    return made;
  }
  throw std::runtime_error(Describe(*entry.type, entry.attribute->Path) + " cannot be made: register it with "
                           "ConfigAttribute::Of<T>");
}

void ConfigComponent::LoadOneInThread(const Entry& entry, const std::string& content) {
  auto table = Make(entry);
  table->Load(content);
  std::lock_guard guard(lock_);
  table->Register();
  const std::type_index type = entry.type->Type();
  if (allConfig_.emplace(type, table).second) {
    order_.push_back(type);
  } else {
    allConfig_[type] = table;
  }
}

void ConfigComponent::LoadAsync() {
  auto progress = ProgressResult<float>::Create("LoadAsync", true, true);
  loadProgress_ = progress;
  struct Runner {
    static KTask<> Run(ConfigComponent* self, std::shared_ptr<ProgressResult<float>> promise,
                       std::shared_ptr<IRes> res) {
      self->Empty();
      const auto tables = Tables();
      const auto total = static_cast<float>(tables.size());
      for (const Entry& entry : tables) {
        const std::string& path = entry.attribute->Path;
        try {
          auto text = co_await res->LoadAsset<TextAsset>(path);
          if (ConfigComponent::Instance() != self || self->IsDisposed()) {
            promise->SetException(Describe(*entry.type, path) + ": the loader was destroyed");
            co_return;
          }
          if (!text) {
            throw std::runtime_error("no text asset");
          }
          self->LoadOneInThread(entry, text->text());
        } catch (const std::exception& e) {
          // Disposing the component cancels its loads: that is an end, not a failure.
          if (ConfigComponent::Instance() != self || self->IsDisposed()) {
            promise->SetCancelled();
            co_return;
          }
          const std::string message = Describe(*entry.type, path) + " failed to load: " + e.what();
          Log::Error(message);
          promise->SetException(message);
          co_return;
        }
        promise->UpdateProgress(static_cast<float>(self->allConfig_.size()) / total);
      }
      if (self->contentCheck_) {
        try {
          self->contentCheck_();
        } catch (const std::exception& e) {
          Log::Error(std::string("the tables cannot be played: ") + e.what());
          promise->SetException(std::string("the tables cannot be played: ") + e.what());
          co_return;
        }
      }
      promise->SetResult(std::any());
    }
  };
  Runner::Run(this, progress, res_).Coroutine();
}

void ConfigComponent::Empty() {
  for (auto& [type, table] : allConfig_) {
    retired_.push_back(table);
  }
  allConfig_.clear();
  order_.clear();
}

void ConfigComponent::Load() {
  Empty();
  for (const Entry& entry : Tables()) {
    const std::string& path = entry.attribute->Path;
    auto text = res_->LoadAssetSync<TextAsset>(path);
    if (!text) {
      throw std::runtime_error(Describe(*entry.type, path) + " failed to load: no text asset");
    }
    try {
      LoadOneInThread(entry, text->text());
    } catch (const std::exception& e) {
      throw std::runtime_error(Describe(*entry.type, path) + " failed to load: " + e.what());
    }
  }
}

std::shared_ptr<IConfigTable> ConfigComponent::LoadOneConfig(std::type_index configType) {
  auto old = allConfig_.find(configType);
  if (old != allConfig_.end()) {
    old->second->Destroy();
    retired_.push_back(old->second);  // callers may still hold it
  }
  const Entry* found = nullptr;
  const auto tables = Tables();
  for (const Entry& entry : tables) {
    if (entry.type->Type() == configType) {
      found = &entry;
      break;
    }
  }
  if (found == nullptr || found->attribute->Path.empty()) {
    Log::Error("找不到" + ShortName(configType) + "的配置表");
    return nullptr;
  }
  const std::string& path = found->attribute->Path;
  auto text = res_->LoadAssetSync<TextAsset>(path);
  if (!text) {
    throw std::runtime_error(Describe(*found->type, path) + " failed to load: no text asset");
  }
  auto table = Make(*found);
  table->Load(text->text());
  table->Register();
  if (allConfig_.emplace(configType, table).second) {
    order_.push_back(configType);
  } else {
    allConfig_[configType] = table;
  }
  return table;
}

void ConfigComponent::Dispose() {
  // A load still under way would otherwise wait for ever, keeping the facade and the package
  // it reads alive; cancelled, it ends here, while this object still exists.
  if (res_) {
    res_->Release();
  }
  for (const auto& type : order_) {
    auto it = allConfig_.find(type);
    if (it != allConfig_.end()) {
      it->second->Destroy();
    }
  }
  allConfig_.clear();
  order_.clear();
}

}  // namespace fw
