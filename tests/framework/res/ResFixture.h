#pragma once

// A host with the main-thread executor, the kernel services the entity tree needs, a captured
// log and a content folder packed into "DefaultPackage" (scrambled, offline mode).

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/res/FrameworkConfig.h"
#include "framework/res/PackageRes.h"
#include "framework/res/Res.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "tests/common/TempDir.h"

namespace res_test {

namespace fs = std::filesystem;

inline fs::path FreshDir(const std::string& name) {
  fs::path p = testing_support::TestDir() / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class LogCapture {
 public:
  LogCapture() {
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      std::lock_guard guard(mutex_);
      entries_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() { fw::Log::SetConsoleSink(nullptr); }
  std::vector<std::string> Of(fw::LogLevel level) const {
    std::lock_guard guard(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
      if (e.level == level) out.push_back(e.text);
    }
    return out;
  }
  bool Contains(fw::LogLevel level, const std::string& part) const {
    for (const auto& e : Of(level)) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  struct Entry {
    fw::LogLevel level;
    std::string text;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// The small content most tests load.
inline void WriteDefaultContent(const fs::path& content) {
  const fs::path res = content / "Assets" / "Res";
  WriteFile(res / "Config" / "Alpha.json", R"({"1": {"id": 1, "name": "one"}})");
  WriteFile(res / "Config" / "Beta.json", R"({"2": {"id": 2}})");
  WriteFile(res / "Config" / "Gamma.json", R"({"3": {"id": 3}})");
  WriteFile(res / "Config" / "Broken.json", "{ not json");
  WriteFile(res / "Prefabs" / "Box.prefab", R"({
    "name": "Box",
    "transform": {"localPosition": {1, 2, 3}},
    "children": [{"name": "Lid", "active": false}]
  })");
  WriteFile(res / "Prefabs" / "Bad.prefab", R"({"name": "Bad", "colour": 1})");
  WriteFile(res / "Text" / "Hello.txt", "hello");
}

class ResTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Application::Reset();
    fw::Executors::Reset();
    fw::Executors::Create(true, true);
    host::AssetSystem::Destroy();
    fw::ConfigBase::Reset();
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
    events = &fw::Game::AddSingleton<fw::EventSystem>();
    clock = fw::ManualClock::Create();
    fw::Game::AddSingleton(std::make_shared<fw::TimeInfo>(clock->Source()));
    fw::Game::AddSingleton<fw::IdGenerator>();
    root = &fw::Game::AddSingleton<fw::Root>();

    const fs::path base = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    content = base / "content";
    install = base / "install";
    WriteDefaultContent(content);
    ExtraContent(content);
    settings = host::AssetSettings::Current();
    host::AssetSettings::Current().PlayMode = host::EPlayMode::OfflinePlayMode;
    host::AssetSettings::Current().InstallRoot = install.string();
    host::AssetSettings::Current().CacheRoot = (base / "cache").string();
    fw::ConfigBase::SetResourcesRoot((base / "Resources").string());
  }

  void TearDown() override {
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
    host::AssetSystem::Destroy();
    host::AssetSettings::Current() = settings;
    fw::ConfigBase::SetResourcesRoot({});
    fw::ConfigBase::Reset();
    host::Application::Reset();
    fw::Executors::Reset();
  }

  // Further files for one test, written before the package is built.
  virtual void ExtraContent(const fs::path&) {}

  void BuildPackage() {
    fw::PackageRes::FileStreamEncryption scrambler;
    host::BuildOptions options;
    options.Encryption = &scrambler;
    host::BuildPackage(content.string(), (install / "DefaultPackage").string(), options);
  }

  // Builds the package and initialises it through a facade.
  std::shared_ptr<fw::IRes> InitPackage() {
    BuildPackage();
    auto res = fw::Res::Create();
    auto init = res->Init();
    EXPECT_TRUE(FramesUntil([&] { return init->IsDone(); }));
    EXPECT_FALSE(init->Exception()) << fw::FullErrorText(init->Exception());
    return res;
  }

  static void Frame() { host::Application::RunFrame(0.02f); }

  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }

  fw::Scene& RootScene() { return *root->Scene(); }

  LogCapture log;
  std::shared_ptr<fw::ManualClock> clock;
  fw::EventSystem* events = nullptr;
  fw::Root* root = nullptr;
  fs::path content;
  fs::path install;
  host::AssetSettings settings;
};

}  // namespace res_test
