#pragma once

// One run of the game in this process, as the launch tests and the start-up benchmarks make it:
// the scripted fakes in every SDK slot, the deterministic clock, a data folder of the caller's
// and the headless screen (or a real window). Open() prepares the process, Boot() loads the
// first scene, Close() ends the run as a quit would.

#include <filesystem>
#include <memory>
#include <string>

#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/Game.h"
#include "framework/res/Preferences.h"
#include "game/app/Init.h"
#include "game/services/FakeServices.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"

namespace app_test {

struct AppSession {
  struct Options {
    std::filesystem::path data, installRoot, cacheRoot;
    // Empty: offline, the installed package only.
    std::string contentServer;
    bool windowed = false;
    host::RuntimePlatform platform = host::RuntimePlatform::Android;
  };

  void Open(const Options& o) {
    host::Application::Reset();
    host::Application::SetPlatform(o.platform);
    host::Time::UseSimulatedClock();
    host::Screen::SetSize(720, 1280);
    host::Random::InitState(11);
    fw::Executors::Reset();
    fw::Executors::Create(true, true);
    host::AssetSystem::Destroy();
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
    host::Application::SetPersistentDataPath(o.data.string());
    host::PlayerPrefs::SetStorePath((o.data / "prefs.sqlite").string());
    fw::Preferences::ResetForTests();
    host::AssetSettings::Current().PlayMode =
        o.contentServer.empty() ? host::EPlayMode::OfflinePlayMode : host::EPlayMode::HostPlayMode;
    game::Init::ContentServer = o.contentServer;
    host::AssetSettings::Current().InstallRoot = o.installRoot.string();
    host::AssetSettings::Current().CacheRoot = o.cacheRoot.string();
    kit = std::make_unique<game::FakeServices>();
    render = std::make_unique<host::RenderHost>(o.windowed ? host::CreateWindowBackend({})
                                                           : host::CreateHeadlessBackend(720, 1280));
    host::UISystem::Install(&render->renderer());
  }
  static void Boot() {
    host::SceneManager::RegisterScene(game::kFirstSceneName, [](host::HostScene) { game::BuildFirstScene(); });
    host::Application::Boot(game::kFirstSceneName);
  }
  void Close() {
    if (!render) return;
    host::Application::Quit(0);
    fw::Game::Close();
    fw::EntitySceneFactory::ClearSceneManagers();
    host::UISystem::Uninstall();
    render.reset();
    host::AssetSystem::Destroy();
    host::Application::Reset();
    fw::Executors::Reset();
    kit.reset();
    host::PlayerPrefs::Close();
    fw::Preferences::ResetForTests();
    game::Init::ContentServer.clear();
  }

  std::unique_ptr<game::FakeServices> kit;
  std::unique_ptr<host::RenderHost> render;
};

}  // namespace app_test
