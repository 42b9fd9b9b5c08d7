/*
 * Runs the asset facade in host mode against a small local HTTP server, with an older package
 * installed and a newer one on the server. The steps have an order: initialise, check the download
 * size, download, then load what only the new version has. A second test points the facade at an
 * address without a server and expects the failure to come back through the result.
 */
#include "framework/res/PackageRes.h"

#include "tests/common/LoopbackServer.h"
#include "tests/framework/res/ResFixture.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Serves one package folder under "/CDN/<platform>/v1.0/" on the loopback interface.
class ContentServer {
 public:
  explicit ContentServer(fs::path root) : root_(std::move(root)) {
    // The platform segment may be anything but the version is fixed, and the name must be a single
    // path segment, so only files directly in the root are found. The handler captures this, so
    // the object must stay where it was built.
    server_.Routes().Get(R"(/CDN/[^/]*/v1\.0/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      const fs::path p = root_ / std::string(req.matches[1]);
      // An unknown file is answered with 404, so the client sees a failed request instead of an
      // empty body.
      if (!fs::exists(p)) {
        res.status = 404;
        return;
      }
      res.set_content(testing_support::ReadFile(p), "application/octet-stream");
    });
    server_.Start();
  }
  std::string Host() const { return server_.Origin(); }

 private:
  // Declared before the server and therefore destroyed after it, so the path stays valid for the
  // handler until the server is gone.
  fs::path root_;
  testing_support::LoopbackServer server_;
};

class HostModeTest : public res_test::ResTest {
 protected:
  void SetUp() override {
    ResTest::SetUp();
    BuildPackage();  // v1, shipped with the app
    // v2 on the server: one more text.
    res_test::WriteFile(content / "Assets" / "Res" / "Text" / "New.txt", std::string(1536, 'n'));
    serverDir = install.parent_path() / "server";
    // The content now includes New.txt, which the package built above lacks; only the server's
    // copy can supply it.
    testing_support::BuildScrambledPackage(content, serverDir);
    host::AssetSettings::Current().PlayMode = host::EPlayMode::HostPlayMode;
  }
  fs::path serverDir;
};

TEST_F(HostModeTest, ChecksTheSizeDownloadsAndThenReadsTheNewVersion) {
  ContentServer server(serverDir);
  auto res = fw::Res::Create();
  res->SetHostServerURL(server.Host());
  res->SetFallbackHostServerURL(server.Host());

  // Asked for before any size check, the download ends with an error that tells the caller to make
  // that check first.
  auto early = res->DownloadAssets();
  ASSERT_TRUE(FramesUntil([&] { return early->IsDone(); }));
  EXPECT_EQ(fw::ErrorMessage(early->Exception()), "需要先调用 CheckDownloadSize()");

  auto init = res->Init();
  ASSERT_TRUE(FramesUntil([&] { return init->IsDone(); }));
  ASSERT_FALSE(init->Exception()) << fw::ErrorMessage(init->Exception());
  // The shipped (scrambled) bundles are readable before any download.
  auto shipped = res->LoadAsset<fw::TextAsset>("Assets/Res/Text/Hello.txt");
  ASSERT_TRUE(FramesUntil([&] { return shipped->IsDone(); }));
  ASSERT_FALSE(shipped->Exception()) << fw::ErrorMessage(shipped->Exception());

  auto size = res->CheckDownloadSize();
  ASSERT_TRUE(FramesUntil([&] { return size->IsDone(); }, 3000));
  ASSERT_FALSE(size->Exception()) << fw::ErrorMessage(size->Exception());
  // The size comes back as text with its unit, so the test looks for "KB" and leaves the number
  // open.
  EXPECT_NE(size->Result().find("KB"), std::string::npos) << size->Result();

  auto download = res->DownloadAssets();
  ASSERT_TRUE(FramesUntil([&] { return download->IsDone(); }, 3000));
  ASSERT_FALSE(download->Exception()) << fw::ErrorMessage(download->Exception());

  auto fresh = res->LoadAsset<fw::TextAsset>("Assets/Res/Text/New.txt");
  ASSERT_TRUE(FramesUntil([&] { return fresh->IsDone(); }));
  ASSERT_FALSE(fresh->Exception()) << fw::ErrorMessage(fresh->Exception());
  // The file exists only in the newer version, so its 1536 characters show that loads now use the
  // downloaded package.
  EXPECT_EQ(fresh->Result()->text().size(), 1536u);
}

TEST_F(HostModeTest, UnreachableServerFailsTheVersionCheckWithItsError) {
  auto res = fw::Res::Create();
  // Port 1 on loopback is not expected to have a listener, so the connection fails without leaving
  // the machine.
  res->SetHostServerURL("http://127.0.0.1:1");
  res->SetFallbackHostServerURL("http://127.0.0.1:1");
  auto init = res->Init();
  ASSERT_TRUE(FramesUntil([&] { return init->IsDone(); }));
  auto size = res->CheckDownloadSize();
  ASSERT_TRUE(FramesUntil([&] { return size->IsDone(); }, 3000));
  ASSERT_TRUE(size->Exception());
  // The message has to contain the address, so that a log shows which server could not be reached.
  EXPECT_NE(fw::ErrorMessage(size->Exception()).find("127.0.0.1:1"), std::string::npos)
      << fw::ErrorMessage(size->Exception());
}

}  // namespace
