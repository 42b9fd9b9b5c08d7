/*
 * Checks the text and byte formats of a package entirely in memory: which asset keys and relative
 * paths are accepted, how a manifest is written, parsed and searched, and how the table of a
 * bundle file is read back. Valid data must survive a round trip, and damaged data must raise an
 * AssetError instead of yielding a partial result.
 */
#include <gtest/gtest.h>

#include "platform/assets/Manifest.h"

namespace {

using host::AssetKeyProblem;

TEST(AssetKey, OnlyKeysInsideTheResourceFolderAreResolved) {
  struct Case {
    const char* key;
    bool ok;
  };
  // Beyond the required prefix, a key is refused for an empty, "." or ".." segment, for a
  // backslash, and when nothing follows the folder. "Assets/Res/../secret.txt" has the right
  // prefix but would climb out of the folder, so the prefix alone is not enough.
  const Case cases[] = {
      {"Assets/Res/Config/BrushData.json", true},
      {"Assets/Res/a b/c.png", true},
      {"Assets/Res/../secret.txt", false},
      {"Assets/Res/Config/../../etc/passwd", false},
      {"/etc/passwd", false},
      {"C:/x/Assets/Res/a.png", false},
      {"Assets/Res\\a.png", false},
      {"Assets/Other/a.png", false},
      {"Assets/Res/", false},
      {"Assets/Res//a.png", false},
      {"Assets/Res/./a.png", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // The function returns a description of the problem, and an empty string stands for an
    // accepted key.
    EXPECT_EQ(AssetKeyProblem(c.key).empty(), c.ok) << "key \"" << c.key << "\": " << AssetKeyProblem(c.key);
  }
}

TEST(AssetKey, RelativePathsStayInsideTheirFolderWhateverItIs) {
  // The same segment rules without a fixed prefix: "Config/BrushData" passes here although it
  // would fail as an asset key.
  const std::pair<const char*, bool> cases[] = {
      {"Config/BrushData", true}, {"a", true}, {"../x", false}, {"a/../../x", false}, {"a//b", false},
      {"/a", false}, {"a\\b", false}, {"", false},
  };
  for (const auto& [path, ok] : cases) {
    EXPECT_EQ(host::RelativePathProblem(path).empty(), ok) << "\"" << path << "\": " << host::RelativePathProblem(path);
  }
}

TEST(Manifest, RoundTripsAndFindsAssets) {
  host::PackageManifest m;
  m.PackageName = "DefaultPackage";
  m.PackageVersion = "v7";
  // The fields are name, size, MD5 as 32 characters, load method and the keys of the assets
  // inside.
  m.Bundles.push_back({"assets_res_config",
                       300,
                       std::string(32, 'a'),
                       host::EBundleLoadMethod::LoadFromStream,
                       {"Assets/Res/Config/A.json", "Assets/Res/Config/B.json"}});
  m.Bundles.push_back(
      {"assets_res", 200, std::string(32, 'b'), host::EBundleLoadMethod::Normal, {"Assets/Res/x.txt"}});
  host::PackageManifest back = host::PackageManifest::Parse(m.Serialize(), "test");
  // Comparing the two serialised texts covers every field that is written, without comparing the
  // structures one by one.
  EXPECT_EQ(back.Serialize(), m.Serialize());
  ASSERT_NE(back.FindBundleOfAsset("Assets/Res/Config/B.json"), nullptr);
  EXPECT_EQ(back.FindBundleOfAsset("Assets/Res/Config/B.json")->Name, "assets_res_config");
  EXPECT_EQ(back.FindBundleOfAsset("Assets/Res/missing"), nullptr);
}

TEST(Manifest, DamagedTextIsRejectedNamingTheFault) {
  const std::string md5(32, 'c');
  // A valid opening shared by the cases, so that those built on it are wrong in what follows and
  // reach the check they are meant for.
  const std::string head = "DGMANIFEST\t1\npackage\tP\nversion\tv1\n";
  struct Case {
    std::string text;
    const char* fault;
  };
  // The closing "end" line guards against lost text: without it the manifest counts as cut short,
  // and the last case lists one bundle while its end line says 2.
  const Case cases[] = {
      {"<html>not found</html>", "not a package manifest"},
      {head + "bundle\tb\t10\t" + md5 + "\t3\n", "cut short"},
      {head + "bundle\tb\tten\t" + md5 + "\t3\nend\t1\n", "bad bundle size"},
      {head + "bundle\tb\t10\tXYZ\t3\nend\t1\n", "bad MD5"},
      {head + "bundle\tb\t10\t" + md5 + "\t9\nend\t1\n", "bad load method"},
      {head + "bundle\tb\t10\t" + md5 + "\t0\nasset\tAssets/Res/../x\nend\t1\n", "\"..\""},
      {head + "bundle\tb\t10\t" + md5 + "\t0\nasset\tAssets/Res/a\nasset\tAssets/Res/a\nend\t1\n",
       "listed twice"},
      {head + "bundle\tb\t10\t" + md5 + "\t0\nend\t2\n", "count does not match"},
  };
  for (const Case& c : cases) {
    try {
      host::PackageManifest::Parse(c.text, "remote.manifest");
      // Reached only when Parse returns normally, which means that damaged text was accepted.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const host::AssetError& e) {
      std::string what = e.what();
      // The second argument of Parse names the source, and it has to show up in the message so
      // that a reader knows which manifest is bad.
      EXPECT_NE(what.find("remote.manifest"), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << "want \"" << c.fault << "\", got: " << what;
    }
  }
}

TEST(BundleFile, TableReadsBackAndTruncationIsCaught) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets = {
      {"Assets/Res/a.json", {'{', '}'}}, {"Assets/Res/b.png", std::vector<std::uint8_t>(1000, 7)}};
  std::vector<std::uint8_t> bytes = host::WriteBundle(assets, 4096);
  // The two assets hold 2 + 1000 bytes; the rest of the 4096 is the table and padding up to the
  // size asked for.
  EXPECT_EQ(bytes.size(), 4096u);
  auto table = host::ReadBundleTable(bytes, "b");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].Key, "Assets/Res/b.png");
  EXPECT_EQ(table[1].Type, host::AssetType::Texture);
  EXPECT_EQ(table[1].Length, 1000u);
  // The offset counts from the start of the file, so it indexes the whole byte array directly.
  EXPECT_EQ(bytes[table[1].Offset], 7);

  // Keeps only 10 of the 1000 bytes of the second asset. The table itself is still complete, so
  // the reader must compare its entries with the real length.
  bytes.resize(table[1].Offset + 10);
  EXPECT_THROW(host::ReadBundleTable(bytes, "b"), host::AssetError);
  bytes[0] ^= 0x55;
  EXPECT_THROW(host::ReadBundleTable(bytes, "b"), host::AssetError);
}

}  // namespace
