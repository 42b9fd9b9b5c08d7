#include "framework/res/FrameworkConfig.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "framework/util/Json.h"
#include "platform/core/Application.h"

namespace fw {

namespace {

struct Store {
  std::string root;
  std::vector<std::pair<std::type_index, std::shared_ptr<ConfigBase>>> configs;
};

Store& Get() {
  static Store store;
  return store;
}

}  // namespace

std::string ConfigBase::ResourcesRoot() {
  return Get().root.empty() ? host::Application::streamingAssetsPath() + "/Resources" : Get().root;
}

void ConfigBase::SetResourcesRoot(std::string path) { Get().root = std::move(path); }

void ConfigBase::Reset() { Get().configs.clear(); }

std::shared_ptr<ConfigBase> ConfigBase::Find(std::type_index type) {
  for (const auto& [t, config] : Get().configs) {
    if (t == type) {
      return config;
    }
  }
  return nullptr;
}

bool ConfigBase::ReadStored(const std::string& name, std::string& text) {
  const std::string path = ResourcesRoot() + "/Config/" + name + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

void ConfigBase::Keep(std::type_index type, std::shared_ptr<ConfigBase> config) {
  Get().configs.emplace_back(type, std::move(config));
}

void FrameworkRuntimeConfig::ReadJson(const std::string& text) {
  try {
    const JsonValue value = ParseJson(text);
    if (!value.IsObject()) {
      throw JsonError("the settings must be a JSON object");
    }
    auto readText = [&](const char* name, std::string& out) {
      if (const JsonValue* v = value.Find(name)) {
        const auto* s = std::get_if<std::string>(&v->Get());
        if (s == nullptr) {
          throw JsonError(std::string("\"") + name + "\" must be a string");
        }
        out = *s;
      }
    };
    readText("GameDllName", GameDllName);
    readText("GameVersion", GameVersion);
    readText("PrefsKey", PrefsKey);
    readText("PrefsIV", PrefsIV);
  } catch (const std::exception& e) {
    throw std::runtime_error("settings asset Config/FrameworkRuntimeConfig: " + std::string(e.what()));
  }
}

}  // namespace fw
