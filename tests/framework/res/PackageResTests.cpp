/*
 * Covers the two asset facades, the package one and the built-in folder one, along with the
 * download progress text. Loads return a result that completes in a later frame, so the tests run
 * frames until IsDone and then read either Exception or Result. They pin how failures surface (an
 * exception in the result, a null or a throw), what cancelling leaves behind, and when loaded
 * handles are let go.
 */
#include "framework/res/PackageRes.h"
#include "framework/res/ResComponent.h"
#include "framework/res/ResourcesRes.h"
#include "framework/async/AsyncErrors.h"
#include "platform/render/Camera.h"

#include "tests/framework/res/ResFixture.h"

#include <gtest/gtest.h>

namespace {

using res_test::ResTest;
using fw::TextAsset;

std::string ErrorOf(const fw::IAsyncResult<>& r) { return fw::ErrorMessage(r.Exception()); }

class PackageResTest : public ResTest {};

TEST_F(PackageResTest, OfflineLoadReadsScrambledBundlesWithProgressAndCompletesLater) {
  auto res = InitPackage();
  auto load = res->LoadAsset<TextAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_TRUE(load);
  // The result is still open when the call returns, which gives the caller time to attach
  // callbacks.
  EXPECT_FALSE(load->IsDone());
  std::vector<float> progress;
  load->Callbackable()->OnProgressCallback([&](const float& p) { progress.push_back(p); });
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); }));
  ASSERT_FALSE(load->Exception()) << ErrorOf(*load);
  EXPECT_EQ(load->Result()->text(), "hello");
  EXPECT_EQ(load->Progress(), 1.0f);
  // The bundles were built scrambled: reading them back proves the stream unscrambled them.
  auto manifest = host::AssetSystem::GetPackage("DefaultPackage").GetPackageVersion();
  EXPECT_FALSE(manifest.empty());
}

TEST_F(PackageResTest, FailuresNameTheKeyAndKeysOutsideThePackageAreRefused) {
  auto res = InitPackage();
  struct Case {
    std::string key;
    std::string expectInError;
  };
  const std::vector<Case> cases = {
      {"Assets/Res/Text/Missing.txt", "Assets/Res/Text/Missing.txt"},
      {"Assets/Res/../secret.txt", "Assets/Res/../secret.txt"},
      {"/etc/passwd", "/etc/passwd"},
      {"Other/Text/Hello.txt", "Other/Text/Hello.txt"},
      {"Assets/Res/Prefabs/Bad.prefab", "Assets/Res/Prefabs/Bad.prefab"},
  };
  // Whether the key is absent, climbs with "..", is absolute or lies outside the asset root, the
  // error must repeat it as it was given.
  for (const Case& c : cases) {
    auto load = res->LoadAsset<fw::PrefabAsset>(c.key);
    ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); })) << c.key;
    ASSERT_TRUE(load->Exception()) << c.key;
    EXPECT_NE(ErrorOf(*load).find(c.expectInError), std::string::npos) << c.key << " -> " << ErrorOf(*load);
    // Every key but the prefab's also goes through the synchronous text load, which answers a
    // failure with null and has no result to carry an exception.
    if (c.key.find(".prefab") == std::string::npos) {
      EXPECT_EQ(res->LoadAssetSync<TextAsset>(c.key), nullptr) << c.key;
    }
  }
  // Another type than the asset is: a failure naming the key, not a silent null.
  auto wrong = res->LoadAsset<fw::PrefabAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_TRUE(FramesUntil([&] { return wrong->IsDone(); }));
  EXPECT_NE(ErrorOf(*wrong).find("Assets/Res/Text/Hello.txt"), std::string::npos);
}

// Deliberately skips InitPackage; Init itself still returns a result, and the failure is found in
// there.
TEST_F(PackageResTest, FailedInitialisationFailsItsResultNamingThePackage) {
  // No package was built: the install folder is empty.
  auto res = fw::Res::Create();
  auto init = res->Init();
  ASSERT_TRUE(FramesUntil([&] { return init->IsDone(); }));
  ASSERT_TRUE(init->Exception());
  EXPECT_NE(ErrorOf(*init).find("DefaultPackage"), std::string::npos) << ErrorOf(*init);
}

TEST_F(PackageResTest, InstantiateClonesTheTemplateUnderTheParent) {
  auto res = InitPackage();
  auto parent = host::Node::Create("Parent");
  // Moves the parent off the origin, as otherwise local and world positions would be equal and the
  // checks below could not tell them apart.
  parent->transform()->SetPosition({10, 0, 0});

  auto local = res->Instantiate("Assets/Res/Prefabs/Box.prefab", parent->transform(), false);
  auto world = res->Instantiate("Assets/Res/Prefabs/Box.prefab", parent->transform(), true);
  auto placed = res->Instantiate("Assets/Res/Prefabs/Box.prefab", host::Vector3{4, 5, 6},
                                 host::Quaternion::Euler({0, 90, 0}), parent->transform());
  ASSERT_TRUE(FramesUntil([&] { return local->IsDone() && world->IsDone() && placed->IsDone(); }));
  for (auto* r : {local.get(), world.get(), placed.get()}) {
    ASSERT_FALSE(r->Exception()) << ErrorOf(*r);
    ASSERT_TRUE(r->Result());
    EXPECT_EQ(r->Result()->parent(), parent.get());
    EXPECT_EQ(r->Result()->name(), "Box(Clone)");
    ASSERT_EQ(r->Result()->childCount(), 1);
    // The child is inactive in the template, and cloning must not switch it on.
    EXPECT_FALSE(r->Result()->GetChild(0)->activeSelf());
  }
  // With false the template's (1, 2, 3) is taken relative to the parent, which puts the node at
  // (11, 2, 3) in the world.
  EXPECT_EQ(local->Result()->transform()->localPosition(), (host::Vector3{1, 2, 3}));
  // With true the same numbers are the world position, so relative to the parent the node sits at
  // (-9, 2, 3).
  EXPECT_EQ(world->Result()->transform()->position(), (host::Vector3{1, 2, 3}));
  // The overload with a position reads it relative to the parent as well.
  EXPECT_EQ(placed->Result()->transform()->localPosition(), (host::Vector3{4, 5, 6}));

  auto sync = res->InstantiateSync("Assets/Res/Prefabs/Box.prefab", nullptr, false);
  // Without a parent, local and world position are the same.
  EXPECT_EQ(sync->transform()->position(), (host::Vector3{1, 2, 3}));
  // The synchronous form has no result object to hold an error, so it throws to the caller.
  EXPECT_THROW(res->InstantiateSync("Assets/Res/Prefabs/Missing.prefab", nullptr, false), host::NodeError);
}

TEST_F(PackageResTest, CancelledClonesMakeNoNodeOrDestroyTheLateOne) {
  auto res = InitPackage();
  auto untyped = res->Instantiate("Assets/Res/Prefabs/Box.prefab", nullptr, false);
  untyped->Cancel();
  auto typed = res->Instantiate<host::Transform>("Assets/Res/Prefabs/Box.prefab", nullptr, false);
  typed->Cancel();
  auto placed = res->Instantiate<host::Transform>("Assets/Res/Prefabs/Box.prefab", host::Vector3{}, host::Quaternion::identity(), nullptr);
  placed->Cancel();
  // Ten frames leave time for a late load to produce a clone, which is what the search by name
  // below would find.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(untyped->IsCancelled());
  EXPECT_TRUE(typed->IsCancelled());
  EXPECT_TRUE(placed->IsCancelled());
  // The only clone made (for the typed form) was destroyed as soon as it existed.
  EXPECT_EQ(host::Node::FindGlobal("Box(Clone)"), nullptr);

  auto missing = res->Instantiate<host::Camera>("Assets/Res/Prefabs/Box.prefab", nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return missing->IsDone(); }));
  // The prefab loads but has no camera: a component that is not there is a null result, not an
  // error.
  EXPECT_FALSE(missing->Exception());
  EXPECT_EQ(missing->Result(), nullptr);
}

TEST_F(PackageResTest, ReleaseCancelsPendingLoadsOnceAndLeavesTheFacadeUsable) {
  auto res = InitPackage();
  auto a = res->LoadAsset<TextAsset>("Assets/Res/Text/Hello.txt");
  auto b = res->LoadAsset<TextAsset>("Assets/Res/Config/Alpha.json");
  int completions = 0;
  a->Callbackable()->OnCallback([&](fw::IAsyncResult<>&) { ++completions; });
  // Cancels both loads at once: the checks that follow run before any frame.
  res->Release();
  EXPECT_TRUE(a->IsCancelled());
  EXPECT_TRUE(b->IsCancelled());
  for (int i = 0; i < 5; ++i) Frame();
  // The one call comes from the cancellation; the load finishing later must not report a second
  // time.
  EXPECT_EQ(completions, 1);
  // HandleCount is not reached through the interface, so the test casts down to the class it
  // expects from the factory.
  auto& package = static_cast<fw::PackageRes&>(*res);
  EXPECT_EQ(package.HandleCount(), 0u);
  res->Release();  // nothing held: does nothing

  auto again = res->LoadAsset<TextAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_TRUE(FramesUntil([&] { return again->IsDone(); }));
  // Release drops what was loaded, not the facade's link to its package, so no new Init is needed.
  EXPECT_EQ(again->Result()->text(), "hello");
}

TEST_F(PackageResTest, OfflineModeHasNothingToDownload) {
  auto res = InitPackage();
  // The check is made even though nothing is to be fetched, because DownloadAssets without it ends
  // in an error.
  auto size = res->CheckDownloadSize();
  ASSERT_TRUE(FramesUntil([&] { return size->IsDone(); }));
  EXPECT_EQ(size->Result(), "");
  auto download = res->DownloadAssets();
  ASSERT_TRUE(FramesUntil([&] { return download->IsDone(); }));
  EXPECT_FALSE(download->Exception());
}

TEST_F(PackageResTest, DownloadUrlEndsInPlatformAndVersion) {
  host::Application::SetPlatform(host::RuntimePlatform::Android);
  fw::PackageRes res;
  // Without a host the result is just the path; the host set below is put in front of it
  // unchanged.
  EXPECT_EQ(res.DownloadUrl(), "/CDN/Android/v1.0");
  res.SetHostServerURL("http://127.0.0.1:1");
  EXPECT_EQ(res.DownloadUrl(), "http://127.0.0.1:1/CDN/Android/v1.0");

  res_test::WriteFile(fw::ConfigBase::ResourcesRoot() + "/Config/FrameworkRuntimeConfig.json",
                      R"({"GameVersion": "v2.3"})");
  // Drops the cached settings so that the next load reads the file just written.
  fw::ConfigBase::Reset();
  auto first = fw::ConfigBase::Load<fw::FrameworkRuntimeConfig>();
  ASSERT_TRUE(first);
  // The second load returns the same object, so later changes to the file stay unseen until
  // another Reset.
  EXPECT_EQ(first, fw::ConfigBase::Load<fw::FrameworkRuntimeConfig>());
  // No fallback host was set, hence no prefix, and the version now follows the file: v2.3 in place
  // of v1.0.
  EXPECT_EQ(res.FallbackDownloadUrl(), "/CDN/Android/v2.3");
}

TEST_F(PackageResTest, DisposingTheOwnerReleasesItsFacade) {
  InitPackage();
  auto res = RootScene().AddComponent<fw::ResComponent>();
  auto pending = res->LoadAsset<TextAsset>("Assets/Res/Text/Hello.txt");
  // Removing the component is enough to cancel its pending load; the test does not call Release
  // itself.
  RootScene().RemoveComponent<fw::ResComponent>();
  EXPECT_TRUE(pending->IsCancelled());
}

TEST(DownloadProgressSampler, BuildsAtMostOneRecordPerTenthOfASecond) {
  fw::DownloadProgressSampler sampler;
  int records = 0;
  // The fifty calls span 1.000 to 1.049 seconds, all within one tenth, so only one of them yields
  // a record.
  for (int i = 0; i < 50; ++i) {
    if (sampler.Sample(1.0 + i * 0.001, 4096, 1024 + i, 0.25f)) ++records;
  }
  EXPECT_EQ(records, 1);
  // The speed is measured from the last record built, at 1024 bytes, and not from the last call,
  // at 1073: (3072 - 1024) * 10 is 20.0 KB, while the latter would give 19.5.
  auto next = sampler.Sample(1.2, 4096, 2048 + 1024, 0.75f);
  ASSERT_TRUE(next);
  // 2048 bytes more than the last sample, times ten: 20 KB a second.
  EXPECT_EQ(next->ToString(), "3.0KB/4.0KB  20.0KB");
  EXPECT_FLOAT_EQ(next->Progress, 0.75f);
}

TEST(DownloadProgressText, JoinsSizesAndSpeed) {
  // The parts are joined exactly as passed in, with a slash between the sizes and two spaces
  // before the speed.
  EXPECT_EQ(fw::DownloadProgress("1.2MB", "3.4MB", "256KB/s", 0.5f).ToString(), "1.2MB/3.4MB  256KB/s");
}

class ResourcesResTest : public ResTest {};

TEST_F(ResourcesResTest, LoadsFromTheBuiltInFolderByPathWithoutExtension) {
  res_test::WriteFile(fw::ConfigBase::ResourcesRoot() + "/Texts/Note.txt", "note");
  auto res = std::make_shared<fw::ResourcesRes>();
  // Repeated calls hand out the same result, so initialising twice does no harm.
  EXPECT_EQ(res->Init(), res->Init());
  EXPECT_TRUE(res->CheckDownloadSize()->IsDone());
  auto load = res->LoadAsset<TextAsset>("Texts/Note");
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); }));
  EXPECT_EQ(load->Result()->text(), "note");
  auto missing = res->LoadAsset<TextAsset>("Texts/None");
  ASSERT_TRUE(FramesUntil([&] { return missing->IsDone(); }));
  // Here an absent asset completes with null and full progress, unlike the package facade, which
  // reports an exception.
  EXPECT_FALSE(missing->Exception());
  EXPECT_EQ(missing->Result(), nullptr);
  EXPECT_EQ(missing->Progress(), 1.0f);
  EXPECT_EQ(res->LoadAssetSync<TextAsset>("../Texts/Note"), nullptr);
  // The found text, the absent one and the refused path count one each, so a handle is kept per
  // request whatever came of it.
  EXPECT_EQ(res->HandleCount(), 3u);  // absent ones too
  res->Release();
  EXPECT_EQ(res->HandleCount(), 0u);

  auto scene = res->LoadScene("Scenes/Nowhere.unity", host::LoadSceneMode::Single, true);
  ASSERT_TRUE(FramesUntil([&] { return scene->IsDone(); }));
  // Scenes differ from assets here: one that cannot be found does end in an exception.
  EXPECT_TRUE(scene->Exception());
}

}  // namespace
