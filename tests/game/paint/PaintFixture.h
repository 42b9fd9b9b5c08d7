#pragma once

// The window fixture's host and packed content/ with the painting asset types registered, a
// main scene carrying the three painting services (added in the main scene's order) and a
// camera that shows one canvas pixel per screen pixel.

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "framework/kernel/EntitySceneFactory.h"
#include "game/paint/PaintCanvas.h"
#include "game/paint/PaintModule.h"
#include "tests/game/paint/PlayerScope.h"
#include "game/paint/PainterComponent.h"
#include "game/paint/PainterMoveCheckComponent.h"
#include "game/paint/PainterProgressComponent.h"
#include "platform/render/Camera.h"
#include "platform/render/Png.h"
#include "tests/framework/ui/WindowFixture.h"

namespace paint_test {

namespace fs = std::filesystem;

// An RGBA PNG of w x h whose pixel (x, y), row 0 at the bottom, is f(x, y).
template <typename F>
std::string PngOf(int w, int h, F f) {
  host::Texture t(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) t.SetPixel32(x, y, f(x, y));
  }
  t.Apply();
  auto bytes = host::EncodePng(t);
  return std::string(bytes.begin(), bytes.end());
}

class PaintTest : public ui_test::WindowTest {
 protected:
  void SetUp() override {
    game::RegisterPaintAssetTypes();
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    camNode = host::Node::Create("PaintCamera");
    camNode->transform()->SetPosition({0, 0, -10});
    auto* cam = camNode->AddComponent<host::Camera>();
    cam->orthographicSize = ui_test::kScreenH / 200.0f;  // 1 canvas pixel = 1 screen pixel
    cam->backgroundColor = host::Color(0.96f, 0.95f, 0.92f, 1);
    camera = cam;
    BeforeScene();
    scene = fw::EntitySceneFactory::CreateScene(fw::SceneType::Main, &RootScene());
    progress = scene->AddComponent<game::PainterProgressComponent>();
    painter = scene->AddComponent<game::PainterComponent>();
    moveCheck = scene->AddComponent<game::PainterMoveCheckComponent>();
    ASSERT_TRUE(FramesUntil([&] { return painter->Canvas() != nullptr; })) << "the canvas template did not load: " << ::testing::PrintToString(logs.errors);
  }
  // Runs once the host is up, before the main scene and its painting services are made.
  virtual void BeforeScene() {}
  // The generated art the canvas template uses (stamps, clear image, breath pattern), two
  // pattern textures and a canvas template that lacks its "Cylinder" key.
  void ExtraContent(const fs::path& res) override {
    CopyGenerated(res, "Tools/Paint");
    ui_test::WriteFile(res / "Tests" / "PatternA.png", PngOf(8, 8, [](int, int) { return host::Color32{255, 255, 255, 255}; }));
    ui_test::WriteFile(res / "Tests" / "PatternB.png",
                       PngOf(8, 8, [](int x, int) { return host::Color32{255, 255, 255, static_cast<std::uint8_t>(x < 4 ? 255 : 128)}; }));
    std::ifstream in(res / "Tools" / "PaintCanvas.prefab");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("\"Cylinder\"") == std::string::npos) kept += line + "\n";
    }
    // The key before the removed one loses its trailing comma.
    auto at = kept.find("Circle.png\", \"type\": \"Texture\"}},");
    if (at != std::string::npos) kept.erase(kept.find("},", at) + 1, 1);
    ui_test::WriteFile(res / "Tests" / "CanvasNoCylinder.prefab", kept);
  }
  // A folder of the content the build generated, into the test's content.
  static void CopyGenerated(const fs::path& res, const std::string& folder) {
    fs::create_directories(res / folder);
    fs::copy(fs::path(DRAWGAME_GENERATED_CONTENT) / "Assets" / "Res" / folder, res / folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    if (scene) scene->Dispose();
    scene.reset();
    camNode.reset();
    WindowTest::TearDown();
    player.reset();
    // The window fixture leaves its copy of the content behind.
    const fs::path mine = fs::temp_directory_path() / ("dg-ui-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(mine / ::testing::UnitTest::GetInstance()->current_test_info()->name(), ignored);
    if (fs::is_empty(mine, ignored)) fs::remove(mine, ignored);
  }

  // A region mask with alpha 255 where `inside` holds (canvas pixels, row 0 at the bottom).
  template <typename F>
  static std::shared_ptr<host::Texture> Mask(F inside, std::string name = "test mask") {
    auto t = std::make_shared<host::Texture>(512, 512);
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x) t->SetPixel32(x, y, {0, 0, 0, static_cast<std::uint8_t>(inside(x, y) ? 255 : 0)});
    }
    t->Apply();
    t->name = std::move(name);
    return t;
  }
  static std::shared_ptr<host::Texture> FullMask() {
    return Mask([](int, int) { return true; }, "full mask");
  }
  void BeginRegion(const std::shared_ptr<host::Texture>& mask) {
    painter->BeginDraw(mask, std::nullopt, std::nullopt, 'a', nullptr, 1.0f, 3, 1);
  }

  std::unique_ptr<PlayerScope> player;  // only where a test needs a player value
  std::shared_ptr<host::Node> camNode;
  host::Camera* camera = nullptr;
  std::shared_ptr<fw::Scene> scene;
  std::shared_ptr<game::PainterProgressComponent> progress;
  std::shared_ptr<game::PainterComponent> painter;
  std::shared_ptr<game::PainterMoveCheckComponent> moveCheck;
};

}  // namespace paint_test
