/*
 * Checks the built content package from the reader's side, against the folders it was packed from.
 * The fixture opens the package offline and gathers the keys those folders mention; the tests then
 * look the keys up, build the prefabs among them, compare stroke tables with the level
 * descriptions and read sprite borders. The package pointer and key set belong to the fixture, so
 * they are set up afresh for each test and no test sees what another loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "framework/res/AssetCodec.h"
#include "framework/res/PackageRes.h"
#include "framework/res/PrefabLoader.h"
#include "framework/ui/UIKinds.h"
#include "game/data/GameDataModule.h"
#include "game/data/ReferenceCollector.h"
#include "game/paint/PaintModule.h"
#include "game/windows/WindowsModule.h"
#include "platform/assets/PackageBuilder.h"
#include "platform/core/Application.h"
#include "platform/core/Template.h"
#include "platform/render/RenderKinds.h"
#include "platform/tween/Animation.h"
#include "platform/ui/UIRegistry.h"
#include "platform/render/Png.h"
#include "platform/render/Sprite.h"
#include "tools/gen/Desc.h"
#include "tools/gen/Style.h"
#include "tools/gen/Validate.h"

namespace content_tools {
namespace {
namespace fs = std::filesystem;

// Has to run before a template is instantiated, since a prefab's components are built from the
// registered kinds. Tests that only load text, images or sprites do without it.
void RegisterKinds() {
  host::RegisterRenderKinds();
  host::RegisterTweenKinds();
  host::RegisterUIComponentKinds();
  fw::RegisterUIKinds();
  game::RegisterGameDataComponentKinds();
  // Materials and render textures are read by the painting module's decoders.
  game::RegisterPaintAssetTypes();
  game::RegisterGameWindowKinds();
}

class BuiltContent : public ::testing::Test {
 protected:
  // Starts from a reset application, then registers the asset decoders, then opens the package. A
  // fatal failure here makes googletest skip the test body, which is why the tests use package_
  // without checking it for null.
  void SetUp() override {
    host::Application::Reset();
    fw::AssetCodec::RegisterDefaults();
    fw::PackageRes::InitializeOffline(std::string(DRAWGAME_PACKAGE_ROOT) + "/");
    package_ = host::AssetSystem::GetDefaultPackage();
    ASSERT_NE(package_, nullptr);
    // Keys come from the hand-made and the generated folder together. The set keeps a key once
    // even when several groups mention it.
    for (const auto& g : host::GroupContent({std::string(DRAWGAME_CONTENT_DIR), std::string(DRAWGAME_GENERATED_CONTENT)})) {
      keys_.insert(g.Keys.begin(), g.Keys.end());
    }
  }
  void TearDown() override {
    // Ends the asset system that package_ was taken from, so the pointer must not be used past
    // this point.
    host::AssetSystem::Destroy();
    host::Application::Reset();
  }
  // Returns a copy of the text, so the result stays valid after the local handle is gone. The
  // check is an EXPECT because googletest's ASSERT forms return void and cannot stand in a
  // function that returns a string.
  std::string Text(const std::string& key) {
    auto h = package_->LoadAssetSync(key);
    EXPECT_EQ(h->Status(), host::EOperationStatus::Succeed) << key << ": " << h->Error();
    return std::string(h->AssetObject()->Text());
  }
  host::ResourcePackage* package_ = nullptr;
  std::set<std::string> keys_;
};

TEST_F(BuiltContent, EveryKeyOfEveryTableAndTemplateAndEveryNamedPathIsInThePackage) {
  // EXPECT lets the loop go on, so one run lists every missing key instead of stopping at the
  // first.
  for (const std::string& key : keys_) EXPECT_TRUE(package_->CheckLocationValid(key)) << key;
  // An empty result means no problems were found. The content builder runs this same check before
  // it packs.
  EXPECT_TRUE(ValidateContent({DRAWGAME_CONTENT_DIR, DRAWGAME_GENERATED_CONTENT}).empty());
  // Keys the code builds from a prefix or a number.
  std::vector<std::string> named = {
      "Assets/Res/Config/CustomConfig/ImageData.json", "Assets/Res/Config/CustomConfig/ImageLevelData.json",
      "Assets/Res/Config/CustomConfig/FillColorData.json", "Assets/Res/Config/CustomConfig/FillColorLevelData.json",
      "Assets/Res/Config/BrushData.json", "Assets/Res/Config/SkinData.json", "Assets/Res/Config/HeadConfig.json",
      "Assets/Res/Config/HeadNameConfig.json", "Assets/Res/Tools/StartTip.prefab", "Assets/Res/Tools/EndTip.prefab",
      "Assets/Res/Tools/ThirdGuide.prefab", "Assets/Res/Tools/SnapShotCamera.prefab", "Assets/Res/Tools/aixin.prefab",
      "Assets/Res/Tools/EmptySpriteRenderer.prefab", "Assets/Res/Tools/EmptySprite.png", "Assets/Res/Tools/SnapShot.png",
      "Assets/Res/FillImages/white.png", "Assets/Res/Audio/Bgm.mp3", "Assets/Res/Audio/ChooseColor.mp3",
      "Assets/Res/Audio/Click.mp3", "Assets/Res/Audio/ColorComplete.mp3", "Assets/Res/Audio/DrawPaint.wav",
      "Assets/Res/Audio/Endnext.mp3", "Assets/Res/Audio/LevelSuccess.mp3", "Assets/Res/Audio/Level_completed.mp3",
      "Assets/Res/Audio/LineFinish.mp3", "Assets/Res/Audio/SkinNext.mp3", "Assets/Res/Audio/marker.wav"};
  // Adds lujing1.prefab to lujing5.prefab and beijing1.jpg to beijing5.jpg.
  for (int n = 1; n <= 5; ++n) {
    named.push_back("Assets/Res/Tools/pingfen/lujing" + std::to_string(n) + ".prefab");
    named.push_back("Assets/Res/LoadArt/UI/Window_Settlement/beijing" + std::to_string(n) + ".jpg");
  }
  for (int n = 1; n <= 4; ++n) named.push_back("Assets/Res/Tools/pingfen/fen" + std::to_string(n) + ".png");
  // Seven numbers times four prefixes give 28 keys, the first being
  // Assets/Res/LoadArt/UI/Window_Collection/bg_1.png.
  for (int k = 1; k <= 7; ++k) {
    std::string s = std::to_string(k) + ".png";
    for (const char* prefix : {"Window_Collection/bg_", "Window_Collection/bottom_", "Window_FillColorRoyal/bg_",
                               "Window_FillColorRoyal/title_"}) {
      named.push_back(std::string("Assets/Res/LoadArt/UI/") + prefix + s);
    }
  }
  // The picture ids are read from the packed table itself, so a newly added picture has its icon
  // checked without a change here.
  fw::JsonValue images = fw::JsonReader(Text("Assets/Res/Config/CustomConfig/ImageData.json")).ReadValue();
  for (const auto& [id, rec] : std::get<fw::JsonValue::Object>(images.Get())) {
    named.push_back("Assets/Res/LoadArt/UI/icon/" + id + ".png");
  }
  fw::JsonValue skins = fw::JsonReader(Text("Assets/Res/Config/SkinData.json")).ReadValue();
  for (const auto& [id, rec] : std::get<fw::JsonValue::Object>(skins.Get())) {
    // Eight names in two states make 16 images per skin. A skin with the id 1 starts with
    // SkinBtn/1/zhu_shezhi1.png.
    for (const char* name : {"zhu_shezhi", "zhu_fanhui", "zhu_huabi", "zhu_meishu", "zhu_shangyibu", "zhu_tiaoguan",
                             "zhu_tujian", "zhu_tuichu"}) {
      for (const char* state : {"1.png", "2.png"}) {
        named.push_back("Assets/Res/LoadArt/UI/SkinBtn/" + id + "/" + name + state);
      }
    }
  }
  for (const std::string& key : named) EXPECT_TRUE(package_->CheckLocationValid(key)) << key;
}

TEST_F(BuiltContent, EveryTemplateBuildsThroughTheTemplateLoader) {
  RegisterKinds();
  host::TemplateContext ctx("", fw::AssetCodec::PackageResolver());
  int built = 0;
  for (const std::string& key : keys_) {
    if (!key.ends_with(".prefab")) continue;
    try {
      host::NodeTemplate tmpl = fw::PrefabLoader::Parse(Text(key), key);
      // Each prefab gets a context of its own, made with its own key, so nothing is carried from
      // one prefab to the next.
      host::TemplateContext one(key, fw::AssetCodec::PackageResolver());
      auto node = host::InstantiateTemplate(tmpl, nullptr, one);
      ASSERT_NE(node, nullptr) << key;
      // Destroyed at once, so the nodes of one prefab are gone before the next is built.
      host::DestroyImmediate(node.get());
      ++built;
    } catch (const std::exception& e) {
      // A throw while parsing or building counts as a failure of that prefab alone, and the loop
      // moves on to the next.
      ADD_FAILURE() << key << ": " << e.what();
    }
  }
  // Keeps the test from passing on an empty or nearly empty key set, where the loop would find
  // nothing to fail on.
  EXPECT_GT(built, 100);
}

}  // namespace
}  // namespace content_tools

namespace content_tools {
namespace {

// The game places a stroke's sprites at GetSvgSpritePos(bounds, translate) and walks Path from
// there; both must land on the stroke as described, and the walk's length is TotalDistance.
TEST_F(BuiltContent, ShippedStrokePathsStartOnTheirStrokesAndMeasureTheirTravel) {
  // Maps each level's id to its description file, because the packed tables know a picture by id
  // and not by file name. order.json lies in the same folder but is not read as a level.
  std::map<int, std::string> files;
  for (const auto& e : fs::directory_iterator(std::string(DRAWGAME_CONTENT_DIR) + "/levels")) {
    if (e.path().filename() == "order.json") continue;
    fw::JsonValue v = Desc::ReadFile(e.path().string());
    files[Desc(&v, e.path().string(), "")["id"].Int()] = e.path().string();
  }
  fw::JsonValue images = fw::JsonReader(Text("Assets/Res/Config/CustomConfig/ImageData.json")).ReadValue();
  int strokes = 0;
  for (const auto& [id, rec] : std::get<fw::JsonValue::Object>(images.Get())) {
    // Desc only points into the parsed value, so desc has to live as long as d and everything
    // taken from it. files.at throws, and so fails the test, when a packed picture has no
    // description.
    fw::JsonValue desc = Desc::ReadFile(files.at(std::stoi(id)));
    Desc d(&desc, files.at(std::stoi(id)), "");
    const auto& paths = std::get<fw::JsonValue::Array>(rec.Find("PathConfigs")->Get());
    const auto& dots = std::get<fw::JsonValue::Array>(rec.Find("DotLinePaths")->Get());
    // Stroke i is described by strokes[i], PathConfigs[i] and DotLinePaths[i]. A fatal check is
    // needed here because the loop indexes the description by the table's length.
    ASSERT_EQ(paths.size(), d["strokes"].Size()) << id;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      fw::JsonValue cfg = fw::JsonReader(Text(std::get<std::string>(paths[i].Get()))).ReadValue();
      std::vector<Vec2> path;
      // A whole value is written without a fraction ({0, 1}, 3) and reads back as an integer.
      auto number = [&](const fw::JsonValue& v) { return NumberOf(v).value_or(std::nan("")); };
      for (const auto& p : std::get<fw::JsonValue::Array>(cfg.Find("Path")->Get())) {
        const auto& a = std::get<fw::JsonValue::Array>(p.Get());
        path.push_back({number(a[0]), number(a[1])});
      }
      double total = number(*cfg.Find("TotalDistance"));
      EXPECT_NEAR(PolylineLength(path), total, 1e-4) << id << " stroke " << i;
      const auto& t = std::get<fw::JsonValue::Array>(cfg.Find("DotPosition")->Get());
      double tx = number(t[0]), ty = number(t[1]);
      host::NodeTemplate dot = fw::PrefabLoader::Parse(Text(std::get<std::string>(dots[i].Get())), "dot");
      // The image is found through the first component of the dot prefab, and is decoded below
      // only to learn its size in pixels.
      std::string sprite = dot.components.at(0).fields.Find("sprite")->AsString();
      auto h = package_->LoadAssetSync(sprite);
      auto bytes = h->AssetObject()->Bytes();
      auto tex = host::DecodeImage(bytes.data(), bytes.size(), sprite);
      double bw = tex->width() / 100.0, bh = tex->height() / 100.0;
      // Works the position out here instead of asking the game. An image of 200 by 100 pixels
      // gives bw 2 and bh 1; with tx 100 and ty 50, x is 1 - 1 - 2.56 = -2.56 and y is 0.5 - 0.5 +
      // 2.56 = 2.56. The signs are opposite on the two axes.
      Vec2 position{bw * 0.5 - tx / 100 - 2.56, ty / 100 - bh * 0.5 + 2.56};
      // The first point of the described shape is in artboard pixels, so it goes through ToWorld
      // before it can be compared.
      Vec2 want = ToWorld(ReadShape(d["strokes"].At(i)).pts.front());
      EXPECT_NEAR(path[0].x + position.x, want.x, 2e-3) << id << " stroke " << i;
      EXPECT_NEAR(path[0].y + position.y, want.y, 2e-3) << id << " stroke " << i;
      ++strokes;
    }
  }
  // Guards against a table with few or no pictures, for which the loops above would pass without
  // measuring much.
  EXPECT_GE(strokes, 40);
}

}  // namespace
}  // namespace content_tools

namespace content_tools {
namespace {

TEST_F(BuiltContent, SlicedUiSpritesCarryTheirBordersIntoTheGamesSprites) {
  auto resolve = fw::AssetCodec::PackageResolver();
  auto sprite = [&](const std::string& key) {
    // The resolver returns an untyped pointer and the cast checks nothing, so the type asked for
    // and the type cast to must stay the same.
    return std::static_pointer_cast<host::Sprite>(resolve(key, typeid(host::Sprite)));
  };
  auto panel = sprite("Assets/Res/LoadArt/UI/Common/panel.png");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->border(), (host::Vector4{40, 40, 40, 40}));
  auto button = sprite("Assets/Res/LoadArt/UI/Common/button_primary.png");
  // The second number differs from the rest, so a mix-up in the order of the four would show here;
  // the panel's equal borders cannot reveal that.
  EXPECT_EQ(button->border(), (host::Vector4{44, 52, 44, 44}));
  EXPECT_EQ(button->rect().height, 112);
  auto icon = sprite("Assets/Res/LoadArt/UI/Common/Icon/home.png");
  // An image without slicing must read as zero borders and not pick up those of another sprite.
  EXPECT_EQ(icon->border(), (host::Vector4{0, 0, 0, 0}));
}

}  // namespace
}  // namespace content_tools
