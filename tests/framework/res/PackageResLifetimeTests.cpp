#include "framework/res/PackageRes.h"

#include "tests/framework/res/ResFixture.h"

#include <gtest/gtest.h>

namespace {

using fw::TextAsset;

class PackageResLifetimeTest : public res_test::ResTest {};

// A facade that lives for the run (the audio manager's) outlives a restart of the asset system:
// it must reach the package the restart made, not the one that went.
TEST_F(PackageResLifetimeTest, AFacadeOutlivingAnAssetSystemRestartUsesTheNewPackage) {
  auto old = InitPackage();
  host::AssetSystem::Destroy();

  EXPECT_EQ(old->LoadAssetSync<TextAsset>("Assets/Res/Text/Hello.txt"), nullptr);
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "is not initialised"));
  old->UnloadBundle();
  auto early = old->LoadAsset<TextAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_TRUE(FramesUntil([&] { return early->IsDone(); }));
  EXPECT_TRUE(early->Exception());

  auto fresh = InitPackage();
  auto text = old->LoadAssetSync<TextAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hello");
  auto load = old->LoadAsset<TextAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_TRUE(FramesUntil([&] { return load->IsDone(); }));
  ASSERT_FALSE(load->Exception()) << fw::FullErrorText(load->Exception());
  EXPECT_EQ(load->Result()->text(), "hello");
}

}  // namespace
