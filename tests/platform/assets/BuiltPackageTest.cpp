#include <gtest/gtest.h>

#include "tests/platform/assets/AssetFixture.h"

#ifdef DRAWGAME_PACKAGE_ROOT
namespace {

using namespace assets_test;

// Every asset of the package the build made from content/ loads in offline mode through a
// scrambling-aware hook, and the placeholder table is among them.
TEST(BuiltPackage, EveryShippedAssetLoadsOffline) {
  host::AssetSystem::Destroy();
  host::AssetSystem::Initialize();
  host::ResourcePackage& p = host::AssetSystem::CreatePackage("DefaultPackage");
  host::InitializeParameters params;
  params.InstallRoot = DRAWGAME_PACKAGE_ROOT;
  params.DecryptionServices = std::make_shared<Scrambler>();
  auto op = p.InitializeAsync(params);
  ASSERT_EQ(op->Status(), host::EOperationStatus::Succeed) << op->Error();
  fs::path content = DRAWGAME_CONTENT_DIR;
  int count = 0;
  for (const host::ContentGroup& g : host::GroupContent(content.string())) {
    for (const std::string& key : g.Keys) {
      auto h = p.LoadAssetSync(key);
      ASSERT_EQ(h->Status(), host::EOperationStatus::Succeed) << key << ": " << h->Error();
      EXPECT_EQ(std::string(h->AssetObject()->Text()), ReadFile(content / key)) << key;
      ++count;
    }
  }
  EXPECT_GT(count, 0);
  EXPECT_TRUE(p.CheckLocationValid("Assets/Res/Config/Placeholder.json"));
  host::AssetSystem::Destroy();
}

}  // namespace
#endif
