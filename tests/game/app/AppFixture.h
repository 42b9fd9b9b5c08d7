#pragma once

// The game from its first host scene, headless: the package the build packed (or a folder a test
// names), a data folder of the test's own, the scripted fakes in every SDK slot and the
// deterministic frame loop. Launch() boots it; Relaunch() is a new process on the same data.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/Root.h"
#include "framework/res/Preferences.h"
#include "game/app/CurrentScenesComponent.h"
#include "game/app/Init.h"
#include "game/app/Scenes.h"
#include "game/services/FakeServices.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"
#include "tests/common/LogCapture.h"
#include "tests/game/app/AppSession.h"
#include "tests/common/TempDir.h"

namespace app_test {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = testing_support::TestDir();
    data = base / "data";
    fs::create_directories(data);
    settings = host::AssetSettings::Current();
    installRoot = DRAWGAME_PACKAGE_ROOT;
  }
  void TearDown() override {
    Shutdown();
    host::AssetSettings::Current() = settings;
  }

  void Launch() {
    session.Open({data, installRoot, base / "cache", contentServer, windowed, platform});
    AppSession::Boot();
  }
  void Shutdown() { session.Close(); }
  void Relaunch() {
    Shutdown();
    Launch();
  }

  static void Frame(float dt = 1.0f / 60.0f) { host::Application::RunFrame(dt); }
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return done();
  }
  static game::Init* Driver() { return game::Init::Ins(); }
  static fw::Scene* CurrentScene() {
    auto* root = fw::Root::Instance();
    auto* scenes = root ? root->Scene()->GetComponent<game::CurrentScenesComponent>() : nullptr;
    return scenes ? scenes->Scene() : nullptr;
  }
  static game::MainScene* Main() {
    fw::Scene* scene = CurrentScene();
    return scene ? scene->GetComponent<game::MainScene>() : nullptr;
  }
  bool UntilMainScene() {
    return FramesUntil([] { return Main() != nullptr && Main()->ArtboardReady(); });
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& e : session.kit->analytics->EventsOf(host::FakeAnalytics::Service::First)) names.push_back(e.name);
    return names;
  }
  void Screenshot(const std::string& name) {
    Frame();
    host::SavePng(*session.render->Screenshot(), testing_support::ScreenshotPath(name));
  }

  host::RuntimePlatform platform = host::RuntimePlatform::Android;
  fs::path base, data, installRoot;
  // A real window (needs a display) instead of the offscreen screen.
  bool windowed = false;
  // Empty: offline, the installed package only.
  std::string contentServer;
  host::AssetSettings settings;
  AppSession session;
  testing_support::LogCapture log;
};

}  // namespace app_test
