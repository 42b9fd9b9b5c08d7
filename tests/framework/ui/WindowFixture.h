/*
 * Gives each window test a freshly started host and kernel, with content copied to a temporary
 * folder, packed and loaded before the test body runs. SetUp calls two hooks at fixed points:
 * RegisterTypes before the types reach the event system, and ExtraContent before the package is
 * built. Simulated time moves through Frame, on which the waiting, clicking and screenshot helpers
 * rest. The host, log sink and asset settings are global, so they are put back or shut down when
 * the test ends.
 */
#pragma once

// A host with the kernel services the entity tree needs, the real content/ folder (plus a few
// test templates) packed into "DefaultPackage", the UI root from content/ placed and the root
// scene's window manager added, drawn by the headless back end.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/async/AsyncErrors.h"
#include "framework/async/Executors.h"
#include "framework/kernel/EntitySceneFactory.h"
#include "framework/kernel/EventSystem.h"
#include "framework/kernel/Game.h"
#include "framework/kernel/IdGenerator.h"
#include "framework/kernel/Log.h"
#include "framework/kernel/Root.h"
#include "framework/kernel/TimeInfo.h"
#include "framework/res/PackageRes.h"
#include "framework/res/ResModule.h"
#include "framework/ui/GlobalReferenceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIModule.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/assets/ResourcePackage.h"
#include "platform/core/Application.h"
#include "platform/core/Device.h"
#include "platform/core/Input.h"
#include "platform/render/Png.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UISystem.h"
#include "tests/common/Files.h"
#include "tests/common/HostSession.h"
#include "tests/common/KernelServices.h"
#include "tests/common/PackageSetup.h"
#include "tests/common/TempDir.h"

namespace ui_test {

namespace fs = std::filesystem;

// Used for both the host screen and the headless back end, so that screen points and screenshot
// pixels agree.
inline constexpr int kScreenW = 540;
inline constexpr int kScreenH = 960;

class Logs {
 public:
  Logs() {
    // The sink captures this, so the destructor has to remove it before the object goes. Texts
    // arrive as views and are copied into strings to outlast the call.
    fw::Log::SetConsoleSink([this](fw::LogLevel level, std::string_view text, const void*) {
      if (level == fw::LogLevel::Error) errors.emplace_back(text);
      if (level == fw::LogLevel::Warning) warnings.emplace_back(text);
    });
  }
  ~Logs() { fw::Log::SetConsoleSink(nullptr); }
  // Matches any part of a message, so tests need not repeat its full wording.
  bool Error(const std::string& part) const {
    for (const auto& e : errors) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> errors, warnings;
};

using testing_support::WriteFile;

class WindowTest : public ::testing::Test, public testing_support::KernelServices {
 protected:
  void SetUp() override {
    testing_support::StartHost();
    // Clips and effects then advance by the dt given to Frame and not by how fast the machine
    // runs.
    host::Time::UseSimulatedClock();
    host::Screen::SetSize(kScreenW, kScreenH);
    StartKernel();
    fw::TypeList types;
    fw::ResModule::Register(types);
    fw::UIModule::Register(types);
    RegisterTypes(types);
    events->Add(types);
    fw::UIModule::RegisterComponentKinds();

    // The renderer must exist before the UI system is installed, which is handed its address.
    render = std::make_unique<host::RenderHost>(host::CreateHeadlessBackend(kScreenW, kScreenH));
    host::UISystem::Install(&render->renderer());

    const fs::path base = testing_support::TestDir();
    // Guessing the repository from the working folder once copied a whole work tree, builds and
    // all, into the temporary folder: ctest always sets this.
    const char* source = std::getenv("DRAWGAME_SOURCE_DIR");
    // A fatal failure here ends SetUp, and the test body is then not run.
    ASSERT_NE(source, nullptr) << "DRAWGAME_SOURCE_DIR must name the repository (ctest sets it)";
    const fs::path repo = source;
    fs::copy(repo / "content", base / "content", fs::copy_options::recursive);
    // Must stay between the copy and the package build: templates written later would not be in
    // the package.
    ExtraContent(base / "content" / "Assets" / "Res");
    // Keeps the returned settings so that TearDown can restore them.
    settings = testing_support::UseOfflinePackages(base / "install", base / "cache");
    testing_support::BuildScrambledPackage(base / "content", base / "install" / "DefaultPackage");

    rootRes = RootScene().AddComponent<fw::ResComponent>();
    auto init = rootRes->Init();
    ASSERT_TRUE(FramesUntil([&] { return init->IsDone(); }));
    ASSERT_FALSE(init->Exception()) << fw::FullErrorText(init->Exception());
    uiRoot = rootRes->InstantiateSync("Assets/Res/UI/UIRoot.prefab");
    uiRoot->SetName("UIRoot");
    unitRoot = rootRes->InstantiateSync("Assets/Res/UI/UnitRoot.prefab");
    unitRoot->SetName("UnitRoot");
    global = RootScene().AddComponent<fw::GlobalReferenceComponent>();
    ui = RootScene().AddComponent<fw::UIComponent>();
    fw::ResModule::InstallSceneManagers();
    fw::UIModule::InstallSceneManagers();
    Frame();
  }

  void TearDown() override {
    // The kernel stops first, while the UI system and renderer are still there; the UI system is
    // uninstalled before the renderer it points to is destroyed.
    StopKernel();
    host::UISystem::Uninstall();
    render.reset();
    host::AssetSystem::Destroy();
    host::AssetSettings::Current() = settings;
    testing_support::StopHost();
  }

  virtual void RegisterTypes(fw::TypeList&) {}
  virtual void ExtraContent(const fs::path&) {}

  static void Frame(float dt = 1.0f / 60.0f) {
    host::Application::RunFrame(dt);
    fw::Game::RendererUpdate(dt);
  }
  static bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before each frame, so one that already holds costs none. The short
    // sleep gives background work real time, which simulated frames do not.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // Waits for a creation and answers its view (nullptr with a test failure when it failed).
  template <typename T>
  std::shared_ptr<T> Await(const std::shared_ptr<fw::UIComponent::CreateResult<T>>& r) {
    EXPECT_TRUE(FramesUntil([&] { return r->IsDone(); }));
    EXPECT_FALSE(r->Exception()) << fw::FullErrorText(r->Exception());
    return r->IsDone() && !r->Exception() ? r->Result() : nullptr;
  }
  void Screenshot(const std::string& name) {
    // Runs a frame first so that the picture includes the latest changes.
    Frame();
    host::SavePng(*render->Screenshot(), testing_support::ScreenshotPath(name));
  }
  // The pixel at a point measured from the top-left of the screen.
  host::Color32 Pixel(int x, int yFromTop) {
    auto shot = render->Screenshot();
    // Screenshot rows count from the bottom: yFromTop 0 is row 959.
    return shot->GetPixel32(x, kScreenH - 1 - yFromTop);
  }
  // Screen point of a node's rectangle centre.
  static host::Vector2 ScreenCenter(host::Node& node) {
    host::Vector3 c[4];
    node.rectTransform()->GetWorldCorners(c);
    // The midpoint of two opposite corners, (bottom-left + top-right) / 2.
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  static void Click(host::Vector2 p) {
    host::Input::FeedPointerMove(p);
    host::Input::FeedPointerButton(0, true, p);
    // Press and release fall in separate frames, so the UI sees the button held before it is let
    // go.
    Frame();
    host::Input::FeedPointerButton(0, false, p);
    Frame();
  }

  // Declared first and therefore destroyed last of these members, so errors logged while the
  // others go are still caught.
  Logs logs;
  std::unique_ptr<host::RenderHost> render;
  std::shared_ptr<fw::ResComponent> rootRes;
  std::shared_ptr<host::Node> uiRoot, unitRoot;
  std::shared_ptr<fw::GlobalReferenceComponent> global;
  std::shared_ptr<fw::UIComponent> ui;
  host::AssetSettings settings;
};

}  // namespace ui_test
