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
#include "tests/common/Files.h"
#include "tests/common/HostSession.h"
#include "tests/common/KernelServices.h"
#include "tests/common/LogCapture.h"
#include "tests/common/PackageSetup.h"

namespace res_test {

namespace fs = std::filesystem;

using testing_support::FreshDir;
using testing_support::LogCapture;
using testing_support::WriteFile;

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

class ResTest : public ::testing::Test, public testing_support::KernelServices {
 protected:
  void SetUp() override {
    testing_support::StartHost();
    fw::ConfigBase::Reset();
    StartKernel();

    const fs::path base = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    content = base / "content";
    install = base / "install";
    WriteDefaultContent(content);
    ExtraContent(content);
    settings = testing_support::UseOfflinePackages(install, base / "cache");
    fw::ConfigBase::SetResourcesRoot((base / "Resources").string());
  }

  void TearDown() override {
    StopKernel();
    host::AssetSystem::Destroy();
    host::AssetSettings::Current() = settings;
    fw::ConfigBase::SetResourcesRoot({});
    fw::ConfigBase::Reset();
    testing_support::StopHost();
  }

  // Further files for one test, written before the package is built.
  virtual void ExtraContent(const fs::path&) {}

  void BuildPackage() { testing_support::BuildScrambledPackage(content, install / "DefaultPackage"); }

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

  LogCapture log;
  fs::path content;
  fs::path install;
  host::AssetSettings settings;
};

}  // namespace res_test
