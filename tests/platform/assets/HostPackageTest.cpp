/*
 * Runs the whole update cycle of a package in host play mode against real files and content
 * servers started inside the tests. SetUp builds versions v1 and v2 on disk; Start stands for
 * launching the app, and Update fetches version and manifest and hands back a downloader that the
 * test still has to begin. The install and cache folders under root_ outlive a Start, so what one
 * run downloads, marks or drops is what the next run finds. The tests check which version is
 * active at a given moment, what is fetched again, and how damaged, missing, slow or refused data
 * is handled.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/assets/AssetFixture.h"

namespace {

using namespace assets_test;
using host::AssetSystem;
using host::EOperationStatus;
using host::EPlayMode;

// Two package versions on disk, served by loopback content servers the tests start.
class HostPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the name of the running test, so the caches and builds of different tests
    // do not mix.
    root_ = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path c1 = root_ / "content1", c2 = root_ / "content2";
    WriteFile(c1 / "Assets/Res/Config/A.json", "[1]");
    WriteFile(c1 / "Assets/Res/Audio/Click.wav", std::string(3000, 'w'));
    WriteFile(c2 / "Assets/Res/Config/A.json", "[2]");
    // The audio content is the same in both versions, while A.json differs and New.png exists only
    // in v2. Going from v1 to v2 therefore needs two bundles, config and textures, and a first
    // download of v2 needs three.
    WriteFile(c2 / "Assets/Res/Audio/Click.wav", std::string(3000, 'w'));
    WriteFile(c2 / "Assets/Res/Textures/New.png", std::string(2000, 'p'));
    host::BuildOptions o;
    o.Encryption = &scrambler_;
    o.PackageVersion = "v1";
    host::BuildPackage(c1.string(), (root_ / "v1").string(), o);
    o.PackageVersion = "v2";
    // The manifest of v2 is kept so that a test can work out the expected download size from its
    // bundles.
    v2_ = host::BuildPackage(c2.string(), (root_ / "v2").string(), o);
    AssetSystem::Destroy();
    AssetSystem::Initialize();
  }
  void TearDown() override { AssetSystem::Destroy(); }

  // A fresh process: the package is made and initialised again over the same device cache.
  host::ResourcePackage& Start(const std::string& main, const std::string& fallback) {
    // Destroying the system drops what the previous run held in memory, so whatever the new
    // package knows must come from the install and cache folders. Tests that start again go on
    // with the newly returned reference.
    AssetSystem::Destroy();
    AssetSystem::Initialize();
    host::ResourcePackage& p = AssetSystem::CreatePackage("DefaultPackage");
    // Registering the package as default lets a test that passed Start straight into Update get
    // hold of it later through GetDefaultPackage.
    AssetSystem::SetDefaultPackage(p);
    host::InitializeParameters params;
    params.PlayMode = EPlayMode::HostPlayMode;
    params.DecryptionServices = std::make_shared<Scrambler>();
    params.DefaultHostServer = main;
    params.FallbackHostServer = fallback;
    params.InstallRoot = (root_ / "install").string();
    params.CacheRoot = (root_ / "cache").string();
    auto op = p.InitializeAsync(params);
    EXPECT_EQ(op->Status(), EOperationStatus::Succeed) << op->Error();
    return p;
  }

  // Version, manifest and downloader, as the game's update does; returns the downloader.
  std::shared_ptr<host::ResourceDownloaderOperation> Update(host::ResourcePackage& p,
                                                            bool expectManifest = true) {
    auto version = p.UpdatePackageVersionAsync(true, 10);
    version->WaitForCompletion();
    EXPECT_EQ(version->Status(), EOperationStatus::Succeed) << version->Error();
    auto manifest = p.UpdatePackageManifestAsync(version->PackageVersion(), 10);
    manifest->WaitForCompletion();
    EXPECT_EQ(manifest->Status() == EOperationStatus::Succeed, expectManifest) << manifest->Error();
    return p.CreateResourceDownloader(10, 3, 10);
  }

  // A failed load comes back as text starting with "error: ", so a comparison in a test prints the
  // reason of the failure instead of reading through a null asset.
  std::string Text(host::ResourcePackage& p, const std::string& key) {
    auto h = p.LoadAssetSync(key);
    return h->Status() == EOperationStatus::Succeed ? std::string(h->AssetObject()->Text())
                                                    : "error: " + h->Error();
  }

  Scrambler scrambler_;
  host::PackageManifest v2_;
  fs::path root_;
};

TEST_F(HostPackage, DownloadsTheNewestVersionThenReadsTheCache) {
  ContentServer server(root_ / "v2");
  host::ResourcePackage& p = Start(server.Base(), "");
  EXPECT_EQ(p.GetPackageVersion(), "");  // nothing shipped, nothing cached yet

  auto downloader = Update(p);
  std::int64_t bytes = 0;
  // The expected total comes from the manifest sizes, which count whole bundle files and not just
  // the 3, 3000 and 2000 bytes of content in them.
  for (const auto& b : v2_.Bundles) bytes += b.Size;
  EXPECT_EQ(downloader->TotalDownloadCount(), 3);
  EXPECT_EQ(downloader->TotalDownloadBytes(), bytes);
  EXPECT_EQ(p.GetPackageVersion(), "");  // not usable before its bundles are here
  std::vector<int> progress;
  // The callback refers to progress and bytes on the test's stack, so both must live until the
  // download has ended.
  downloader->SetDownloadProgressCallback([&](int total, int current, std::int64_t totalBytes, std::int64_t) {
    EXPECT_EQ(total, 3);
    EXPECT_EQ(totalBytes, bytes);
    progress.push_back(current);
  });
  EXPECT_THROW(downloader->WaitForCompletion(), host::AssetError);  // would never end
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Succeed) << downloader->Error();
  // One report per finished bundle, in counting order: 1, 2, 3. The running count rises in order
  // whichever bundle ends first.
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  // The version moves from empty to v2 in the same run, without a restart, once the last bundle is
  // in.
  EXPECT_EQ(p.GetPackageVersion(), "v2");
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[2]");

  // Next start: the cache is enough, with no server at all.
  host::ResourcePackage& again = Start("http://127.0.0.1:9/none", "");
  EXPECT_EQ(again.GetPackageVersion(), "v2");
  EXPECT_EQ(Text(again, "Assets/Res/Textures/New.png"), std::string(2000, 'p'));
  // Checking again finds nothing to download.
  EXPECT_EQ(Update(Start(server.Base(), ""))->TotalDownloadCount(), 0);
}

TEST_F(HostPackage, ShippedBundlesAreNotDownloadedAgain) {
  // The parent folder has to exist first: fs::copy creates only the last folder of its target
  // path.
  fs::create_directories(root_ / "install");
  fs::copy(root_ / "v1", root_ / "install/DefaultPackage");
  ContentServer server(root_ / "v2");
  host::ResourcePackage& p = Start(server.Base(), "");
  EXPECT_EQ(p.GetPackageVersion(), "v1");  // what the app shipped
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[1]");
  // A leftover of a download cut short by a kill is cleared at start.
  WriteFile(root_ / "cache/DefaultPackage/x.bundle.3.1.tmp", "half");

  auto downloader = Update(Start(server.Base(), ""));
  EXPECT_FALSE(fs::exists(root_ / "cache/DefaultPackage/x.bundle.3.1.tmp"));
  EXPECT_EQ(downloader->TotalDownloadCount(), 2);  // the audio bundle is unchanged
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Succeed) << downloader->Error();
  // The package was started inside the Update call above, so its reference was not kept; the
  // earlier p belongs to the run before it and is not used any more.
  host::ResourcePackage& now = *AssetSystem::GetDefaultPackage();
  EXPECT_EQ(now.GetPackageVersion(), "v2");
  // This text comes from the shipped bundle while the next one comes from the cache, so the active
  // version can draw on both folders at once.
  EXPECT_EQ(Text(now, "Assets/Res/Audio/Click.wav"), std::string(3000, 'w'));
  EXPECT_EQ(Text(now, "Assets/Res/Config/A.json"), "[2]");
}

TEST_F(HostPackage, FallbackServerServesWhenTheMainOneFails) {
  ContentServer fallback(root_ / "v2");
  ContentServer empty(root_ / "nothing-here");  // answers 404 to everything
  host::ResourcePackage& p = Start(empty.Base(), fallback.Base());
  auto downloader = Update(p);
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Succeed) << downloader->Error();
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[2]");
  // Version, hash and manifest already make three requests, so a count above three means that
  // bundles were asked of the fallback too.
  EXPECT_GT(fallback.requests.load(), 3);
}

// First v1 is downloaded in full and becomes the version in use, then v2 is offered with one bad
// bundle. The update must fail as a whole: the good v2 config bundle arrives, yet the old version
// goes on being read, both in this run and after a restart.
TEST_F(HostPackage, CorruptBundleIsRejectedAndThePreviousVersionStaysInUse) {
  {
    ContentServer v1(root_ / "v1");
    auto d = Update(Start(v1.Base(), ""));
    d->BeginDownload();
    d->WaitForCompletion();
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
  }
  // v2 with the texture bundle damaged in transit.
  ContentServer corrupt(root_ / "v2", [](const std::string& file, std::string& body) {
    // Flipping one bit in the middle leaves the length unchanged, so a size check would pass and
    // the hash has to catch it.
    if (file.starts_with("assets_res_textures")) body[body.size() / 2] ^= 0x20;
  });
  host::ResourcePackage& p = Start(corrupt.Base(), "");
  ASSERT_EQ(p.GetPackageVersion(), "v1");
  auto downloader = Update(p);
  std::vector<std::string> failedFiles;
  downloader->SetDownloadErrorCallback(
      [&](const std::string& file, const std::string&) { failedFiles.push_back(file); });
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Failed);
  EXPECT_NE(downloader->Error().find("bundle assets_res_textures"), std::string::npos) << downloader->Error();
  EXPECT_NE(downloader->Error().find("MD5"), std::string::npos) << downloader->Error();
  // The error callback reports the bundle once, after its last try, and not once for each of the
  // four tries.
  ASSERT_EQ(failedFiles.size(), 1u);
  // Version, hash, manifest, the changed config bundle, and 1 + 3 tries of the bad one; the
  // unchanged audio bundle is already in the cache.
  EXPECT_EQ(corrupt.requests.load(), 8);
  EXPECT_FALSE(fs::exists(root_ / "cache/DefaultPackage" / failedFiles[0]));

  EXPECT_EQ(p.GetPackageVersion(), "v1");
  // Reading "[1]" although the "[2]" bundle has been fetched shows that bundles of two versions
  // are not mixed.
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[1]");
  host::ResourcePackage& restarted = Start("http://127.0.0.1:9/none", "");
  EXPECT_EQ(restarted.GetPackageVersion(), "v1");
  EXPECT_EQ(Text(restarted, "Assets/Res/Config/A.json"), "[1]");
}

TEST_F(HostPackage, ABrokenTransferResumesFromTheBytesAlreadyThere) {
  ContentServer server(root_ / "v2");
  // The server breaks off the first bundle transfer after 1000 bytes. Which bundle that is does
  // not matter to the test: it finds the name afterwards from the logged requests.
  server.dropFirstBundleAfter = 1000;
  host::ResourcePackage& p = Start(server.Base(), "");
  auto downloader = Update(p);
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Succeed) << downloader->Error();
  EXPECT_EQ(Text(p, "Assets/Res/Textures/New.png"), std::string(2000, 'p'));
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[2]");
  // The server logs its requests from its own side while it runs, so the list is read under its
  // mutex.
  std::lock_guard lock(server.rangesMutex);
  ASSERT_EQ(server.ranges.size(), 4u) << "three bundles and one retry";
  // Exactly one request asked for the rest of a bundle, after the 1000 bytes its first try got.
  auto resumed = std::find_if(server.ranges.begin(), server.ranges.end(),
                              [](const std::string& r) { return r.ends_with(" bytes=1000-"); });
  ASSERT_NE(resumed, server.ranges.end());
  // A log entry is the file name, a space and the range asked for, with nothing after the space
  // for a full request. The name is cut at that space; the same file must then appear once as name
  // plus space, which is its first, broken try.
  const std::string cutFile = resumed->substr(0, resumed->find(' '));
  EXPECT_EQ(std::count(server.ranges.begin(), server.ranges.end(), cutFile + " "), 1);
  EXPECT_EQ(std::count_if(server.ranges.begin(), server.ranges.end(),
                          [](const std::string& r) { return r.find("bytes=") != std::string::npos; }),
            1);
  // The partial file a resume builds on must be gone once its bundle is complete.
  for (const auto& entry : fs::directory_iterator(root_ / "cache/DefaultPackage")) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
}

TEST_F(HostPackage, ASlowTransferThatKeepsSendingIsNotCutOff) {
  ContentServer slow(root_ / "v2");
  // The pause of 150 ms between pieces stays far below the one-second limit, while the whole
  // transfer goes beyond it. Only a limit on silence, not on total time, lets this pass.
  slow.slowPieceMs = 150;  // each bundle takes well over the one-second stall limit in all
  host::ResourcePackage& p = Start(slow.Base(), "");
  // Only the version and manifest are wanted from this call; its downloader is left unused. The
  // one made next allows no retries and a limit of one second, so a transfer that was cut off
  // could not be hidden by a second try.
  Update(p);
  auto downloader = p.CreateResourceDownloader(10, 0, 1);
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Succeed) << downloader->Error();
  EXPECT_EQ(Text(p, "Assets/Res/Audio/Click.wav"), std::string(3000, 'w'));
}

TEST_F(HostPackage, ACachedBundleDamagedOnTheDeviceIsFetchedAgain) {
  ContentServer server(root_ / "v2");
  {
    auto d = Update(Start(server.Base(), ""));
    d->BeginDownload();
    d->WaitForCompletion();
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
  }
  // Same size, one byte changed: only its MD5 can tell.
  fs::path damaged;
  // The cached file name begins with the bundle name but has more after it, so the file is
  // searched for by prefix.
  for (const auto& entry : fs::directory_iterator(root_ / "cache/DefaultPackage")) {
    if (entry.path().filename().string().starts_with("assets_res_config")) damaged = entry.path();
  }
  ASSERT_FALSE(damaged.empty());
  std::string bytes = ReadFile(damaged);
  bytes[bytes.size() - 1] ^= 0x01;
  WriteFile(damaged, bytes);

  host::ResourcePackage& p = Start(server.Base(), "");
  auto again = Update(p);
  // One of three: the damaged config bundle is listed again at the next start, while the intact
  // audio and texture bundles are kept.
  EXPECT_EQ(again->TotalDownloadCount(), 1);
  again->BeginDownload();
  again->WaitForCompletion();
  ASSERT_EQ(again->Status(), EOperationStatus::Succeed) << again->Error();
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[2]");
}

TEST_F(HostPackage, ManifestFailingItsHashIsNotUsed) {
  ContentServer corrupt(root_ / "v2", [](const std::string& file, std::string& body) {
    // The added line is a well-formed asset entry, so the text is turned down for not matching its
    // hash and not merely for being unreadable.
    if (file.ends_with(".manifest")) body += "asset\tAssets/Res/Injected.txt\n";
  });
  host::ResourcePackage& p = Start(corrupt.Base(), "");
  auto version = p.UpdatePackageVersionAsync(false, 10);
  version->WaitForCompletion();
  auto manifest = p.UpdatePackageManifestAsync(version->PackageVersion(), 10);
  manifest->WaitForCompletion();
  EXPECT_EQ(manifest->Status(), EOperationStatus::Failed);
  EXPECT_NE(manifest->Error().find("fails its check"), std::string::npos) << manifest->Error();
  // A refused manifest must not stay in the cache, where a later start could find it.
  EXPECT_FALSE(fs::exists(root_ / "cache/DefaultPackage" / host::ManifestFileName("DefaultPackage", "v2")));
}

TEST_F(HostPackage, UnreachableServersFailWithTheirAddresses) {
  host::ResourcePackage& p = Start("http://127.0.0.1:9/main", "http://127.0.0.1:9/fallback");
  auto version = p.UpdatePackageVersionAsync(true, 5);
  version->WaitForCompletion();
  EXPECT_EQ(version->Status(), EOperationStatus::Failed);
  EXPECT_NE(version->Error().find("127.0.0.1:9/main"), std::string::npos) << version->Error();
  // Both addresses appear in the one message, which shows that the fallback was tried after the
  // main server and that its failure did not replace the first one.
  EXPECT_NE(version->Error().find("127.0.0.1:9/fallback"), std::string::npos) << version->Error();
  // An empty version is what a caller holds after a failed version request. It is refused at once:
  // the status is already Failed without waiting for completion.
  auto manifest = p.UpdatePackageManifestAsync("", 5);
  EXPECT_EQ(manifest->Status(), EOperationStatus::Failed);
  EXPECT_NE(manifest->Error().find("not usable"), std::string::npos) << manifest->Error();
}

TEST_F(HostPackage, EachAddressIsAskedOnceAndFailedTriesLeaveNoPartFiles) {
  // The version, hash and manifest are there; every bundle answers 404.
  fs::create_directories(root_ / "nobundles");
  for (const auto& entry : fs::directory_iterator(root_ / "v2")) {
    // Everything except the bundles is copied, so Update succeeds and the failure can only come
    // from the downloader.
    if (entry.path().extension() != ".bundle") fs::copy(entry.path(), root_ / "nobundles");
  }
  ContentServer server(root_ / "nobundles");
  host::ResourcePackage& p = Start(server.Base(), "");
  auto downloader = Update(p);
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  EXPECT_EQ(downloader->Status(), EOperationStatus::Failed);
  EXPECT_NE(downloader->Error().find("HTTP error 404"), std::string::npos) << downloader->Error();
  for (const auto& entry : fs::directory_iterator(root_ / "cache/DefaultPackage")) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }

  // The game may name one address as server and fallback: it is asked once, not twice.
  ContentServer gone(root_ / "nothing-here");
  // The two addresses differ by the trailing slash alone and must still count as one, so the
  // server sees a single request.
  auto version = Start(gone.Base(), gone.Base() + "/").UpdatePackageVersionAsync(false, 5);
  version->WaitForCompletion();
  EXPECT_EQ(version->Status(), EOperationStatus::Failed);
  EXPECT_EQ(gone.requests.load(), 1) << version->Error();
}

TEST_F(HostPackage, AVersionFileTooLargeToBeAVersionIsRefusedWithoutBeingHeld) {
  ContentServer huge(root_ / "v2", [](const std::string& file, std::string& body) {
    // 8 << 20 is 8 MiB, far above the 1024 bytes allowed for a version file. The single request
    // counted below shows that the refusal is not followed by another try.
    if (file.ends_with(".version")) body = std::string(8 << 20, 'v');
  });
  auto version = Start(huge.Base(), huge.Base()).UpdatePackageVersionAsync(false, 10);
  version->WaitForCompletion();
  EXPECT_EQ(version->Status(), EOperationStatus::Failed);
  EXPECT_NE(version->Error().find("larger than the limit of 1024 bytes"), std::string::npos) << version->Error();
  EXPECT_EQ(huge.requests.load(), 1);
}

// Walks through four versions of the truth on one device: v1 installed, v2 downloaded and marked
// as started, v3 downloaded but never marked. Dropping v3 leads back to v2, and dropping v2 leads
// back to v1. A dropped version stays refused after a restart, even when the server still offers
// it.
TEST_F(HostPackage, ADroppedVersionIsNeverTakenAgainAndTheLastOneThatStartedComesBack) {
  fs::create_directories(root_ / "install");
  fs::copy(root_ / "v1", root_ / "install/DefaultPackage");
  WriteFile(root_ / "content3/Assets/Res/Config/A.json", "[3]");
  host::BuildOptions o;
  o.Encryption = &scrambler_;
  o.PackageVersion = "v3";
  host::BuildPackage((root_ / "content3").string(), (root_ / "v3").string(), o);
  // The server lives only as long as one call, so the starts in between run from disk alone. A
  // failing ASSERT in here leaves the lambda, not the test.
  auto download = [&](const fs::path& folder) {
    ContentServer server(folder);
    auto d = Update(Start(server.Base(), ""));
    d->BeginDownload();
    d->WaitForCompletion();
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
  };

  host::ResourcePackage& installed = Start("", "");
  EXPECT_FALSE(installed.IsDownloadedVersion());
  // An empty result means that nothing was dropped; otherwise the result names the version the
  // next start will use.
  EXPECT_EQ(installed.DropActiveVersion("why"), "") << "the installed version is never dropped";
  download(root_ / "v2");
  host::ResourcePackage& v2 = Start("", "");
  ASSERT_EQ(v2.GetPackageVersion(), "v2");
  ASSERT_TRUE(v2.IsDownloadedVersion());
  // This mark is what makes v2 a version to return to. v3 is not marked before it is dropped.
  v2.MarkVersionStarted();
  download(root_ / "v3");
  host::ResourcePackage& v3 = Start("", "");
  ASSERT_EQ(v3.GetPackageVersion(), "v3");
  // The reason contains a line break on purpose: it is stored and later quoted in the manifest
  // error, where the break has become a space.
  EXPECT_EQ(v3.DropActiveVersion("the tables\ncannot be played"), "the downloaded version v2");

  ContentServer server(root_ / "v3");
  host::ResourcePackage& back = Start(server.Base(), "");
  EXPECT_EQ(back.GetPackageVersion(), "v2");
  EXPECT_EQ(Text(back, "Assets/Res/Config/A.json"), "[2]");
  auto version = back.UpdatePackageVersionAsync(false, 10);
  version->WaitForCompletion();
  auto manifest = back.UpdatePackageManifestAsync(version->PackageVersion(), 10);
  manifest->WaitForCompletion();
  // The version request still yields v3, so the refusal happens at the manifest step, before any
  // bundle of v3 could be listed.
  EXPECT_EQ(manifest->Status(), EOperationStatus::Failed);
  EXPECT_NE(manifest->Error().find("version v3 could not start before (the tables cannot be played)"), std::string::npos)
      << manifest->Error();
  EXPECT_EQ(back.GetPackageVersion(), "v2");

  // With no started download to go back to, the installed version plays.
  EXPECT_EQ(back.DropActiveVersion("broken too"), "the installed version v1");
  EXPECT_EQ(Start("", "").GetPackageVersion(), "v1");
}

TEST_F(HostPackage, ADownloadThatEndsAfterTheStartMovedOnIsPlayedFromTheNextStart) {
  ContentServer server(root_ / "v2");
  fs::create_directories(root_ / "install");
  fs::copy(root_ / "v1", root_ / "install/DefaultPackage");
  host::ResourcePackage& p = Start(server.Base(), "");
  auto downloader = Update(p);
  // The call comes after the manifest is known but before the download begins. The bundles are
  // still fetched and kept, but completing them no longer switches the running package from v1 to
  // v2.
  p.FinishUpdateAtNextStart();
  downloader->BeginDownload();
  downloader->WaitForCompletion();
  ASSERT_EQ(downloader->Status(), EOperationStatus::Succeed) << downloader->Error();
  // This run keeps one version throughout.
  EXPECT_EQ(p.GetPackageVersion(), "v1");
  EXPECT_EQ(Text(p, "Assets/Res/Config/A.json"), "[1]");
  EXPECT_EQ(Start("", "").GetPackageVersion(), "v2");
}

TEST_F(HostPackage, OfflineModeHasNothingToUpdate) {
  // Default build options mean no encryption, so the package can be initialised without a
  // decryption hook. PlayMode is left at its default as well, which acts as offline mode here.
  host::BuildPackage((root_ / "content1").string(), (root_ / "install/DefaultPackage").string(), {});
  host::ResourcePackage& p = AssetSystem::CreatePackage("DefaultPackage");
  host::InitializeParameters params;
  params.InstallRoot = (root_ / "install").string();
  p.InitializeAsync(params)->WaitForCompletion();
  auto downloader = p.CreateResourceDownloader(10, 3);
  EXPECT_EQ(downloader->TotalDownloadCount(), 0);
  downloader->BeginDownload();
  // With an empty list, beginning the download completes it at once, so no wait is needed before
  // reading the status.
  EXPECT_EQ(downloader->Status(), EOperationStatus::Succeed);
  EXPECT_EQ(p.UpdatePackageVersionAsync()->Status(), EOperationStatus::Failed);
}

}  // namespace
