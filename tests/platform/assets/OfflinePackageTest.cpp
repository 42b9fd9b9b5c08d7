/*
 * Builds a small package from loose content and loads it without any server, in offline mode and
 * in editor simulation. Build writes the package into the install folder, and Init creates and
 * initialises a package over that folder, so a test normally calls them in this order. The tests
 * cover reading through the decryption hook, the lifetime of loaded bundles and handles, and the
 * errors given for bad keys, damaged files and a failed start.
 */
#include <gtest/gtest.h>

#include "tests/platform/assets/AssetFixture.h"

namespace {

using namespace assets_test;
using host::AssetSystem;
using host::EOperationStatus;
using host::EPlayMode;

class OfflinePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    content_ = root_ / "content";
    // The content falls into three bundles: two config files that share one, the texture, and the
    // file at the top of the resource folder. The file whose name starts with a dot must be left
    // out by the build.
    WriteFile(content_ / "Assets/Res/Config/BrushData.json", "{\"1\":{\"id\":1}}");
    WriteFile(content_ / "Assets/Res/Config/Tiny.txt", "x");
    WriteFile(content_ / "Assets/Res/Textures/Big.png", std::string(5000, '\x42'));
    WriteFile(content_ / "Assets/Res/Top.txt", "top");
    WriteFile(content_ / "Assets/Res/.hidden", "skip me");
    AssetSystem::Destroy();
    AssetSystem::Initialize();
  }
  void TearDown() override { AssetSystem::Destroy(); }

  // Expects the given outcome but returns the package either way, so a test can go on to see how
  // loads behave after a failed initialisation.
  host::ResourcePackage& Init(std::shared_ptr<host::IDecryptionServices> hook,
                              EOperationStatus want = EOperationStatus::Succeed) {
    host::ResourcePackage& p = AssetSystem::CreatePackage("DefaultPackage");
    host::InitializeParameters params;
    params.PlayMode = EPlayMode::OfflinePlayMode;
    params.DecryptionServices = std::move(hook);
    params.InstallRoot = (root_ / "install").string();
    auto op = p.InitializeAsync(params);
    op->WaitForCompletion();
    EXPECT_EQ(op->Status(), want) << op->Error();
    return p;
  }
  // A null argument builds plain bundles. No version is set in the options, so the build chooses
  // one; it is returned because the manifest file name depends on it.
  std::string Build(host::IEncryptionServices* enc) {
    host::BuildOptions o;
    o.Encryption = enc;
    return host::BuildPackage(content_.string(), (root_ / "install/DefaultPackage").string(), o)
        .PackageVersion;
  }

  fs::path root_, content_;
};

TEST_F(OfflinePackage, ScrambledBundlesLoadThroughTheHook) {
  // The same object scrambles during the build and unscrambles during loading, which also lets the
  // test read its stream counter afterwards.
  auto scrambler = std::make_shared<Scrambler>();
  std::string version = Build(scrambler.get());
  host::ResourcePackage& p = Init(scrambler);
  EXPECT_EQ(p.GetPackageVersion(), version);

  auto json = p.LoadAssetAsync("Assets/Res/Config/BrushData.json", host::AssetType::Text);
  EXPECT_EQ(json->Status(), EOperationStatus::Succeed) << json->Error();
  EXPECT_EQ(json->AssetObject()->Text(), "{\"1\":{\"id\":1}}");
  EXPECT_EQ(json->AssetObject()->Name(), "BrushData");
  // A one-byte asset sits in a bundle padded past the scrambled head, so it reads back right.
  auto tiny = p.LoadAssetSync("Assets/Res/Config/Tiny.txt");
  ASSERT_TRUE(tiny->IsDone());
  EXPECT_EQ(tiny->AssetObject()->Text(), "x");
  auto png = p.LoadAssetSync("Assets/Res/Textures/Big.png");
  EXPECT_EQ(png->AssetObject()->Type(), host::AssetType::Texture);
  EXPECT_EQ(png->AssetObject()->Bytes().size(), 5000u);
  EXPECT_EQ(p.LoadAssetSync("Assets/Res/Top.txt")->AssetObject()->Text(), "top");
  EXPECT_FALSE(p.CheckLocationValid("Assets/Res/.hidden"));
  // The config bundle was read once for both of its assets, then the textures and top bundles.
  EXPECT_EQ(scrambler->streams, 3);
  // The handle for Top.txt was a temporary and is already gone, yet its bundle still counts.
  // Letting go of a handle does not unload anything by itself.
  EXPECT_EQ(p.LoadedBundleCount(), 3u);

  // The handles have to be released before the unload call, since only bundles that nothing uses
  // any more are removed by it.
  json.reset();
  tiny.reset();
  png.reset();
  p.UnloadUnusedAssets();
  EXPECT_EQ(p.LoadedBundleCount(), 0u);
}

TEST_F(OfflinePackage, FailedLoadsNameTheKeyAndWhy) {
  auto scrambler = std::make_shared<Scrambler>();
  Build(scrambler.get());
  host::ResourcePackage& p = Init(scrambler);
  struct Case {
    std::string key;
    host::AssetType type;
    std::string fault;
  };
  // Four ways to fail: a well-formed key that the package lacks, an existing asset asked for as
  // the wrong type, a key that climbs out of the resource folder, and an absolute path.
  const Case cases[] = {
      {"Assets/Res/Config/Missing.json", host::AssetType::Unknown,
       "has no asset \"Assets/Res/Config/Missing.json\""},
      {"Assets/Res/Config/BrushData.json", host::AssetType::Audio, "is text, not audio"},
      {"Assets/Res/../outside.txt", host::AssetType::Unknown, "is refused"},
      {"/etc/passwd", host::AssetType::Unknown, "is refused"},
  };
  for (const Case& c : cases) {
    auto h = p.LoadAssetAsync(c.key, c.type);
    // Even a refused key yields a handle that is already done, with a null asset and an error
    // text, so callers need no separate path for bad keys.
    ASSERT_TRUE(h->IsDone());
    EXPECT_EQ(h->Status(), EOperationStatus::Failed) << c.key;
    EXPECT_EQ(h->AssetObject(), nullptr);
    EXPECT_NE(h->Error().find(c.fault), std::string::npos) << "key " << c.key << ": " << h->Error();
  }
}

TEST_F(OfflinePackage, ScrambledBundleWithoutHookAndDamagedBundlesAreRejected) {
  Scrambler scrambler;
  Build(&scrambler);
  // Initialisation succeeds without a hook, because the manifest can be read without one. The
  // missing hook shows up only when a scrambled bundle is loaded.
  host::ResourcePackage& p = Init(nullptr);
  auto h = p.LoadAssetSync("Assets/Res/Top.txt");
  EXPECT_EQ(h->Status(), EOperationStatus::Failed);
  EXPECT_NE(h->Error().find("needs a decryption hook"), std::string::npos) << h->Error();

  // Cut a plain bundle short: its size no longer matches the manifest.
  AssetSystem::Destroy();
  AssetSystem::Initialize();
  Build(nullptr);
  for (auto& e : fs::directory_iterator(root_ / "install/DefaultPackage")) {
    // 300 bytes is less than the 5000 bytes of the texture alone, so the file can no longer have
    // the size the manifest states.
    if (e.path().filename().string().starts_with("assets_res_textures")) fs::resize_file(e.path(), 300);
  }
  // Init still expects success: a damaged bundle is discovered when it is loaded, not at the
  // start, and the last check shows that the other bundles stay usable.
  host::ResourcePackage& q = Init(nullptr);
  auto big = q.LoadAssetSync("Assets/Res/Textures/Big.png");
  EXPECT_EQ(big->Status(), EOperationStatus::Failed);
  EXPECT_NE(big->Error().find("rejected"), std::string::npos) << big->Error();
  EXPECT_EQ(q.LoadAssetSync("Assets/Res/Top.txt")->AssetObject()->Text(), "top");
}

TEST_F(OfflinePackage, FailedInitialisationNamesThePackageAndLoadsSayWhy) {
  // Nothing has been built yet, so the install folder holds no package to read. A later load
  // repeats the initialisation failure instead of reporting a missing asset.
  host::ResourcePackage& p = Init(nullptr, EOperationStatus::Failed);
  auto h = p.LoadAssetSync("Assets/Res/Top.txt");
  EXPECT_EQ(h->Status(), EOperationStatus::Failed);
  EXPECT_NE(h->Error().find("package DefaultPackage: initialisation failed"), std::string::npos)
      << h->Error();

  // A manifest that does not match its hash is never used.
  AssetSystem::Destroy();
  AssetSystem::Initialize();
  std::string version = Build(nullptr);
  fs::path manifest = root_ / "install/DefaultPackage" / host::ManifestFileName("DefaultPackage", version);
  // One added line break is enough, since the hash covers the exact bytes of the manifest.
  WriteFile(manifest, ReadFile(manifest) + "\n");
  host::ResourcePackage& q = Init(nullptr, EOperationStatus::Failed);
  EXPECT_EQ(q.GetPackageVersion(), "");
}

TEST_F(OfflinePackage, EditorSimulationReadsLooseFiles) {
  host::ResourcePackage& p = AssetSystem::CreatePackage("DefaultPackage");
  host::InitializeParameters params;
  params.PlayMode = EPlayMode::EditorSimulateMode;
  // The path points at the content folder itself, and no Build is called: keys are resolved
  // straight to the files there.
  params.SimulateManifestPath = content_.string();
  auto op = p.InitializeAsync(params);
  ASSERT_EQ(op->Status(), EOperationStatus::Succeed) << op->Error();
  EXPECT_EQ(p.LoadAssetSync("Assets/Res/Config/BrushData.json")->AssetObject()->Text(), "{\"1\":{\"id\":1}}");
  EXPECT_EQ(p.LoadAssetSync("Assets/Res/Config/Nope.json")->Status(), EOperationStatus::Failed);
  // A package can be initialised only once; a second call fails even with the same parameters.
  auto again = p.InitializeAsync(params);
  EXPECT_EQ(again->Status(), EOperationStatus::Failed);
}

TEST_F(OfflinePackage, ReleasedHandleIsInvalidAndFails) {
  Build(nullptr);
  host::ResourcePackage& p = Init(nullptr);
  auto h = p.LoadAssetAsync("Assets/Res/Top.txt");
  // The key exists, so the failure reported from here on comes from the release: the handle gives
  // up its asset and answers as failed.
  h->Release();
  EXPECT_FALSE(h->IsValid());
  EXPECT_EQ(h->Status(), EOperationStatus::Failed);
  EXPECT_EQ(h->AssetObject(), nullptr);
}

}  // namespace
