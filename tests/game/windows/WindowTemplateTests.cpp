// The registration table of every game window, and every template authored here opened with
// each node a window reaches: present, of its widget kind and in its starting state.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <typeindex>

#include "game/windows/CollectionWindows.h"
#include "game/windows/FillColorWindows.h"
#include "game/windows/WindowPattern.h"
#include "game/windows/Window_BrushSkin.h"
#include "game/windows/Window_Evaluate.h"
#include "game/windows/Window_FillColorPushPass.h"
#include "game/windows/Window_NewPen.h"
#include "game/windows/Window_Settlement.h"
#include "platform/render/Png.h"
#include "platform/tween/Animation.h"
#include "game/windows/Window_Guide.h"
#include "game/windows/Window_Login.h"
#include "game/windows/Window_Main.h"
#include "game/windows/Window_Setting.h"
#include "game/windows/Window_Tips.h"
#include "tests/game/windows/ScreenCompare.h"
#include "tests/game/windows/TemplatePaths.h"
#include "tests/game/windows/TextContrast.h"
#include "tests/game/windows/WindowsFixture.h"

namespace windows_test {
namespace {

using game::GuideFocusAnimation;
using fw::UILevel;

// Checks the windows' registration data, their templates and the snapshot cache without playing
// the game. The registration test compares a hand-written table of these rows with the attributes
// the window manager holds. The template tests instantiate prefabs directly, with no window class
// behind them, so they see nodes, touch areas and texts as authored. The cache test follows a
// texture until its last owner lets go, then runs three loads to their callbacks or to silence.
// Each test gets its own host and data folder from WindowsTest.
struct Registered {
  // Key for AttributeOf; the name beside it gives the expected prefab path and the trace label.
  const std::type_info* type;
  const char* name;
  bool single, mask, pool;
  std::function<UILevel()> level;  // empty for a grid cell
};

// GetUILevel needs an instance, so the returned function builds a temporary window at each call. T
// must therefore be default constructible, and its constructor must work without a loaded
// template.
template <typename T>
std::function<UILevel()> LevelOf() {
  return [] { return T().GetUILevel(); };
}

class WindowRegistrationTest : public WindowsTest {};

TEST_F(WindowRegistrationTest, EveryWindowIsRegisteredWithItsTemplateFlagsAndLayer) {
  using namespace game;
  // The three flags stand in the order single, mask, pool. Window_Tips, for example, reads false,
  // false, true: not single, not masking the view below, but pooled. Rows that end in {} carry no
  // level function.
  const Registered table[] = {
      {&typeid(Window_Login), "Window_Login", true, true, true, LevelOf<Window_Login>()},
      {&typeid(Window_Main), "Window_Main", true, true, true, LevelOf<Window_Main>()},
      {&typeid(Window_Guide), "Window_Guide", true, false, true, LevelOf<Window_Guide>()},
      {&typeid(Window_Settlement), "Window_Settlement", true, true, true, LevelOf<Window_Settlement>()},
      {&typeid(Window_NewPen), "Window_NewPen", true, true, true, LevelOf<Window_NewPen>()},
      {&typeid(Window_Evaluate), "Window_Evaluate", true, false, true, LevelOf<Window_Evaluate>()},
      {&typeid(Window_BrushSkin), "Window_BrushSkin", true, false, true, LevelOf<Window_BrushSkin>()},
      {&typeid(Window_BrushSkinItem), "Window_BrushSkinItem", true, true, true, LevelOf<Window_BrushSkinItem>()},
      {&typeid(Window_ArtboardSkinItem), "Window_ArtboardSkinItem", true, true, true, LevelOf<Window_ArtboardSkinItem>()},
      {&typeid(Window_Book), "Window_Book", true, true, false, LevelOf<Window_Book>()},
      {&typeid(Window_BookItem), "Window_BookItem", true, true, false, {}},
      {&typeid(Window_BookItemShow), "Window_BookItemShow", false, false, true, LevelOf<Window_BookItemShow>()},
      {&typeid(Window_FillColor), "Window_FillColor", true, true, true, LevelOf<Window_FillColor>()},
      {&typeid(Item_FillColor), "Item_FillColor", true, true, true, {}},
      {&typeid(Window_FillColorGame), "Window_FillColorGame", true, true, true, LevelOf<Window_FillColorGame>()},
      {&typeid(Window_FillColorReplay), "Window_FillColorReplay", true, true, true, LevelOf<Window_FillColorReplay>()},
      {&typeid(Window_FillColorSettlement), "Window_FillColorSettlement", true, true, true, LevelOf<Window_FillColorSettlement>()},
      {&typeid(Window_FillColorPushPass), "Window_FillColorPushPass", true, false, true, LevelOf<Window_FillColorPushPass>()},
      {&typeid(Window_FillColorRoyal), "Window_FillColorRoyal", true, true, true, LevelOf<Window_FillColorRoyal>()},
      {&typeid(Window_FillColorRoyalItem), "Window_FillColorRoyalItem", true, true, true, {}},
      {&typeid(Window_Collection), "Window_Collection", true, true, true, LevelOf<Window_Collection>()},
      {&typeid(Window_CollectionItem), "Window_CollectionItem", true, true, true, {}},
      {&typeid(Window_CollectionOpen), "Window_CollectionOpen", true, false, true, LevelOf<Window_CollectionOpen>()},
      {&typeid(Window_Setting), "Window_Setting", true, false, true, LevelOf<Window_Setting>()},
      {&typeid(Window_Tips), "Window_Tips", false, false, true, LevelOf<Window_Tips>()},
      {&typeid(Window_NoHasNetwork), "Window_NoHasNetwork", true, false, true, LevelOf<Window_NoHasNetwork>()},
  };
  // Lists just the windows whose layer is not Pop. Window_Settlement is absent and so must report
  // Pop, while Window_Login must report FullScreen. A window on another layer needs an entry here
  // as well as its row in the table.
  const std::map<std::string, UILevel> levels = {
      {"Window_Login", UILevel::FullScreen}, {"Window_Main", UILevel::Common}, {"Window_Guide", UILevel::Guide},
      {"Window_ArtboardSkinItem", UILevel::Common}, {"Window_FillColor", UILevel::Common},
      {"Window_FillColorGame", UILevel::Common}, {"Window_FillColorReplay", UILevel::Common},
      {"Window_FillColorSettlement", UILevel::Common}, {"Window_FillColorRoyal", UILevel::Common},
      {"Window_Collection", UILevel::Common}};
  // Guards against a row being dropped by accident; a new row means raising this number too.
  ASSERT_EQ(std::size(table), 26u);
  for (const auto& r : table) {
    SCOPED_TRACE(r.name);
    const fw::UIAttribute& a = mainUi->AttributeOf(*r.type);
    // The path follows from the name alone: Window_Tips must be registered with
    // Assets/Res/UI/Window_Tips.prefab.
    EXPECT_EQ(a.Path(), std::string("Assets/Res/UI/") + r.name + ".prefab");
    EXPECT_EQ(a.IsSingle(), r.single);
    EXPECT_EQ(a.IsMaskBottomView(), r.mask);
    EXPECT_EQ(a.IsPool(), r.pool);
    // Calling an empty std::function throws, so rows without a level skip this check.
    if (r.level) {
      auto it = levels.find(r.name);
      EXPECT_EQ(r.level(), it != levels.end() ? it->second : UILevel::Pop);
    }
  }
}

// --------------------------------------------------------------------------- template node paths
class WindowTemplateTest : public WindowsTest {};

TEST_F(WindowTemplateTest, EveryNodeAWindowReachesIsThereWithItsKindAndStartingState) {
  // Each case gives a path below the template's root, the widget kind and whether the node starts
  // active. The flag is the node's own, not that of its parents: Colors starts inactive while
  // Colors/Color1 inside it is listed as active. The paths are spelled as the templates spell
  // them, so renaming a node means changing both places.
  const std::vector<std::pair<const char*, std::vector<PathCase>>> templates = {
      {"Window_Main",
       {{"TxtLevel", Kind::Text, true}, {"BtnNext", Kind::Button, true}, {"BtnReturn", Kind::Button, false},
        {"BtnBack", Kind::Button, true}, {"BtnHandbook", Kind::Button, true}, {"BtnHandbook/LockCantClick", Kind::Node, false},
        {"BtnSetting", Kind::Button, true}, {"BtnBrush", Kind::Button, true}, {"BtnGallery", Kind::Button, true},
        {"BtnGallery/LockCantClickGallery", Kind::Node, false}, {"BtnGallery/GalleryGuideAni", Kind::Rect, false},
        {"Audioad", Kind::Rect, true}, {"Heads/PlayerHead", Kind::Image, true}, {"Heads/LevelIcon", Kind::Image, true},
        {"Heads/PlayerDec", Kind::RichText, true}, {"Colors", Kind::Node, false}, {"Colors/Color1", Kind::Button, true},
        {"Colors/Color2", Kind::Button, true}, {"Colors/Color3", Kind::Button, true}, {"SceondGuide", Kind::Node, false},
        {"Colors/Color1/SceondGuide2", Kind::Node, false}, {"FirstPaintGuide", Kind::Node, false},
        {"BtnFinish", Kind::Button, false}, {"BtnFinish/FirstPaintGuide2", Kind::Node, false},
        {"RaiseFingerAni", Kind::Node, false}, {"BtnHandbook/NewPassLevelRed", Kind::Node, false},
        {"BtnHandbook/CanGetFillColorRed", Kind::Node, false}, {"BtnGallery/CanGetFillColorGalleryRed", Kind::Node, false},
        {"BtnNext/AdNextNode", Kind::Node, true}}},
      {"Window_Login",
       {{"Tavorel", Kind::Image, true}, {"Image (1)/ScrollBar", Kind::FillSliced, true},
        {"Image (1)/ScrollBarDec", Kind::RichText, true}, {"Image (1)/Tuzi", Kind::Node, true}}},
      {"Window_Guide",
       {{"FirstGuide", Kind::Node, true}, {"SecondGuide", Kind::Node, false}, {"ThirdGuide", Kind::Node, false},
        {"PutUpGuide", Kind::Node, false}, {"GuideClick", Kind::Node, false}, {"GuideClick/mask", Kind::Focus, true},
        {"GuideClick/Hand", Kind::Node, true}, {"GuideClick/GuideDec", Kind::RichText, true}}},
      {"Window_Setting",
       {{"CloseBtn", Kind::Button, true}, {"CloseBtn2", Kind::Button, true}, {"titleBg/BtnGM", Kind::PlainButton, true},
        {"SoundToogle", Kind::Toggle, true}, {"MusicToogle", Kind::Toggle, true}, {"ShakeToogle", Kind::Toggle, true},
        {"Version", Kind::Text, true}, {"Title", Kind::Text, true}}},
      {"Window_Tips", {{"bg/Dec", Kind::Text, true}, {"bg/CloseBtn", Kind::Button, true}, {"ClickCloseBtn", Kind::Button, true}}},
      {"Window_NoHasNetwork",
       {{"bg/Dec", Kind::Text, true}, {"bg/CloseBtn", Kind::Button, true}, {"CloseBtn2", Kind::Button, true},
        {"bg/titleBg/Title", Kind::Text, true}}},
  };
  for (const auto& [name, cases] : templates) ExpectTemplatePaths(*rootRes, name, cases);
  // The guide's panels fade through their canvas groups, the mascot too.
  auto guide = rootRes->InstantiateSync("Assets/Res/UI/Window_Guide.prefab");
  // SecondGuide is left out on purpose of this list: the canvas group is required of these three
  // panels only.
  for (const char* p : {"FirstGuide", "ThirdGuide", "PutUpGuide"}) {
    EXPECT_NE(guide->Find(p)->GetComponent<host::CanvasGroup>(), nullptr) << p;
  }
  EXPECT_NE(guide->Find("FirstGuide")->GetComponent<host::Animation>(), nullptr);
  // This instance was made outside the window manager, so the test has to destroy it itself.
  host::Destroy(guide.get());
}

TEST_F(WindowTemplateTest, TouchTargetsAreAtLeast88PixelsOnThe720By1280Screen) {
  for (const char* name : {"Window_Main", "Window_Setting", "Window_Tips", "Window_NoHasNetwork"}) {
    auto r = rootRes->InstantiateSync(std::string("Assets/Res/UI/") + name + ".prefab");
    // The template goes below the common UI root when there is one and below uiRoot otherwise, so
    // that its rectangles are worked out against the 720 x 1280 screen.
    r->SetParent(global->CommonUIRoot() ? global->CommonUIRoot()->node() : uiRoot.get(), false);
    r->SetActive(true);
    // A frame runs before measuring so that the newly attached nodes are laid out, and another
    // after the destroy so that the next template starts on its own.
    Step();
    ExpectTouchTargets(*r, name);
    host::Destroy(r.get());
    Step();
  }
}

// Every template as authored, each alone on the game's backdrop: each text it holds, shown or
// not at first, can be read.
TEST_F(WindowTemplateTest, EveryTemplateShowsItsTextsReadably) {
  const char* source = std::getenv("DRAWGAME_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "DRAWGAME_SOURCE_DIR not set";
  std::vector<std::string> names;
  // The names come from the source folder and not from a list, so a newly added template is
  // checked without touching this test.
  for (const auto& e : fs::directory_iterator(fs::path(source) / "content/Assets/Res/UI")) {
    const std::string name = e.path().stem().string();
    // UIRoot and UnitRoot are passed over, as are files that are not prefabs.
    if (e.path().extension() == ".prefab" && name != "UIRoot" && name != "UnitRoot") names.push_back(name);
  }
  // The order of directory_iterator is unspecified; sorting gives the same sequence of checks on
  // every machine.
  std::sort(names.begin(), names.end());
  // With a wrong or nearly empty folder the loop below would pass without checking much, so at
  // least 21 templates must be found.
  ASSERT_GT(names.size(), 20u);
  ScreenBackdrop backdrop(*uiRoot, *rootRes);
  for (const std::string& name : names) {
    auto r = rootRes->InstantiateSync("Assets/Res/UI/" + name + ".prefab");
    // The name was found in the source folder but is loaded through the resource component, so a
    // template that cannot be loaded from there stops the test here.
    ASSERT_NE(r, nullptr) << name;
    r->SetParent(global->CommonUIRoot() ? global->CommonUIRoot()->node() : uiRoot.get(), false);
    r->SetActive(true);
    Steps(2);
    // Takes the template's root as well as the renderer, because texts that start hidden have to
    // be found in the node tree.
    ExpectEveryTextReadable(*render, *r, name);
    host::Destroy(r.get());
    Step();
  }
}

class SnapshotCacheTest : public WindowsTest {};

TEST_F(SnapshotCacheTest, AGoneTextureCountsAsMissingAndLoadsReportTheirFileOrError) {
  game::SnapshotCache cache;
  auto tex = std::make_shared<host::Texture>(4, 4, host::TextureFormat::RGBA32);
  // The cache must not keep the texture alive. While tex exists the lookup returns that same
  // object; once the last owner is gone the entry counts as missing.
  cache.CacheTex("a.png", tex);
  std::shared_ptr<host::Texture> got;
  EXPECT_TRUE(cache.TryGetTex("a.png", got));
  EXPECT_EQ(got, tex);
  // The successful lookup made got a second owner, so both pointers must be released before the
  // texture is really gone.
  got.reset();
  tex.reset();
  EXPECT_FALSE(cache.TryGetTex("a.png", got)) << "a destroyed texture is loaded again";
  EXPECT_FALSE(cache.TryGetTex("b.png", got));

  const std::string file = (data / "snap.png").string();
  // The picture is 8 wide and 6 high, unlike the 4 x 4 texture above, so the width checked later
  // shows that the file itself was read.
  host::SavePng(host::Texture(8, 6, host::TextureFormat::RGBA32), file);
  // One request and what came back: alive is the answer given to the loader's question whether the
  // view still exists, and called tells a callback with no texture from no callback at all.
  struct Load {
    std::string path;
    bool alive;
    bool called = false;
    std::shared_ptr<host::Texture> tex;
    std::string error;
  };
  // The cases are an existing file, a missing file, and an existing file whose view is already
  // gone.
  Load loads[] = {{file, true, false, nullptr, ""}, {(data / "missing.png").string(), true, false, nullptr, ""}, {file, false, false, nullptr, ""}};
  for (Load& l : loads) {
    // The callbacks run in later frames and write through a reference to the array element, not to
    // the loop variable, so loads has to outlive the Steps call below.
    game::SnapshotCache::LoadSnapShot(l.path, [&l] { return l.alive; }, [&l](std::shared_ptr<host::Texture> t, const std::string& e) {
      l.called = true;
      l.tex = std::move(t);
      l.error = e;
    });
  }
  EXPECT_FALSE(loads[0].called) << "the file is read on the next frame";
  Steps(2);
  ASSERT_TRUE(loads[0].called);
  ASSERT_NE(loads[0].tex, nullptr);
  EXPECT_EQ(loads[0].tex->width(), 8);
  EXPECT_TRUE(loads[0].error.empty());
  // A failed load still calls back, with a null texture and an error that names the file, so a
  // caller can tell it from one that is still pending.
  ASSERT_TRUE(loads[1].called);
  EXPECT_EQ(loads[1].tex, nullptr);
  EXPECT_NE(loads[1].error.find("missing.png"), std::string::npos) << loads[1].error;
  EXPECT_FALSE(loads[2].called) << "a view that went meanwhile is not touched";
}

}  // namespace
}  // namespace windows_test
