/*
 * Tests the loading of JSON tables, each a singleton reached through its class's Instance().
 * Register lists the table classes with their paths on the event system, and a ConfigComponent
 * then loads them all, over frames or at once, or replaces a single one. Disposed() records which
 * tables were let go, and Instance() shows which are in place. Failure, cancellation and double
 * registration are covered as well.
 */
#include "framework/res/Config.h"
#include "framework/res/ResComponent.h"

#include "framework/util/Json.h"
#include "tests/framework/res/ResFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Record : fw::BaseConfig {
  int id = 0;
  std::string name;
  bool finished = false;
  void EndInit() override { finished = true; }
  // The finished flag is not among the fields named here, so finding it true shows that EndInit
  // ran.
  FW_RECORD(Record, id, name)
};

// Lives as long as the process and is shared by the tests, so it has to be cleared before a test
// counts its entries.
std::vector<std::string>& Disposed() {
  static std::vector<std::string> d;
  return d;
}

template <typename Self>
class Table : public fw::ConfigSingleton<Self> {
 public:
  std::map<std::string, Record> records;
  // Self is the concrete factory, so the entry names that class and not the shared template.
  void Dispose() override { Disposed().push_back(std::string(fw::TypeName<Self>())); }

 protected:
  void Load(const std::string& text) override {
    fw::ReadJson(text, records);
    // Runs after the whole text has been read, so EndInit sees complete records.
    for (auto& [id, r] : records) r.EndInit();
  }
};

class AlphaFactory : public Table<AlphaFactory> {};
class BetaFactory : public Table<BetaFactory> {};
class GammaFactory : public Table<GammaFactory> {};
class BrokenFactory : public Table<BrokenFactory> {};
// Left out of Register on purpose, to serve as the class that has no path.
class UnlistedFactory : public Table<UnlistedFactory> {};

class ConfigTest : public res_test::ResTest {
 protected:
  void SetUp() override {
    ResTest::SetUp();
    Disposed().clear();
    InitPackage();
  }

  void Register(bool withBroken) {
    fw::TypeList list;
    list.Add<AlphaFactory>(fw::ConfigAttribute::Of<AlphaFactory>("Assets/Res/Config/Alpha.json"));
    if (withBroken) {
      // Placed between Alpha and Beta, so a failing load leaves the table before it in place and
      // never gets to the one after it.
      list.Add<BrokenFactory>(fw::ConfigAttribute::Of<BrokenFactory>("Assets/Res/Config/Broken.json"));
    }
    list.Add<BetaFactory>(fw::ConfigAttribute::Of<BetaFactory>("Assets/Res/Config/Beta.json"));
    list.Add<GammaFactory>(fw::ConfigAttribute::Of<GammaFactory>("Assets/Res/Config/Gamma.json"));
    events->Add(list);
  }
};

TEST_F(ConfigTest, LoadAsyncLoadsTablesInOrderReportingTheShareLoaded) {
  Register(false);
  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  EXPECT_EQ(AlphaFactory::Instance(), nullptr);
  config.LoadAsync();
  // Must follow LoadAsync, since LoadProgress is null until a load has been started.
  auto progress = config.LoadProgress();
  std::vector<float> seen;
  bool completed = false;
  // Attached after the load began and still sees the first report, because no table finishes
  // before a frame has run.
  progress->Callbackable()->OnProgressCallback([&](const float& p) { seen.push_back(p); });
  progress->Callbackable()->OnCallback([&](fw::IProgressResult<float>&) { completed = true; });
  ASSERT_TRUE(FramesUntil([&] { return progress->IsDone(); }));
  ASSERT_FALSE(progress->Exception()) << fw::ErrorMessage(progress->Exception());
  // One report per table: with three tables the shares after each are 1/3, 2/3 and 1, compared
  // exactly.
  EXPECT_EQ(seen, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
  EXPECT_TRUE(completed);
  ASSERT_NE(AlphaFactory::Instance(), nullptr);
  EXPECT_EQ(AlphaFactory::Instance()->records.at("1").name, "one");
  EXPECT_TRUE(AlphaFactory::Instance()->records.at("1").finished);
  EXPECT_NE(GammaFactory::Instance(), nullptr);

  fw::Game::Close();
  EXPECT_EQ(AlphaFactory::Instance(), nullptr);
  EXPECT_EQ(Disposed().size(), 3u);
}

TEST_F(ConfigTest, AFailingTableFailsTheLoadNamingItsPath) {
  Register(true);
  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  config.LoadAsync();
  auto progress = config.LoadProgress();
  ASSERT_TRUE(FramesUntil([&] { return progress->IsDone(); }));
  ASSERT_TRUE(progress->Exception());
  const std::string message = fw::ErrorMessage(progress->Exception());
  EXPECT_NE(message.find("BrokenFactory"), std::string::npos) << message;
  EXPECT_NE(message.find("Assets/Res/Config/Broken.json"), std::string::npos) << message;
  EXPECT_NE(AlphaFactory::Instance(), nullptr);
  // Loading stops at the first failure; Alpha, listed earlier, stays registered, while Beta was
  // not loaded.
  EXPECT_EQ(BetaFactory::Instance(), nullptr);
}

TEST_F(ConfigTest, NoTablesCompletesAtOnce) {
  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  EXPECT_EQ(config.LoadProgress(), nullptr);
  config.LoadAsync();
  // With nothing registered the result is already done, without running a frame.
  EXPECT_TRUE(config.LoadProgress()->IsDone());
}

// Closing the game while the tables load: the load ends as cancelled, logs no error, and lets go
// of the facade (and so of the package it reads) instead of waiting for ever.
TEST_F(ConfigTest, ClosingDuringLoadAsyncCancelsTheLoadAndFreesTheFacade) {
  Register(false);
  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  config.LoadAsync();
  auto progress = config.LoadProgress();
  std::weak_ptr<fw::IRes> facade = config.Res();
  // Guards the scenario: if the load were done by now, closing would have nothing to cancel.
  ASSERT_FALSE(progress->IsDone());
  fw::Game::Close();
  // No frame runs between closing and this check, so the cancellation has to complete inside
  // Close.
  EXPECT_TRUE(progress->IsDone());
  EXPECT_TRUE(progress->IsCancelled());
  EXPECT_EQ(log.Of(fw::LogLevel::Error), std::vector<std::string>{});
  // The process ends: the host's routines go without running again.
  host::Application::Reset();
  // Checked after the reset because the host's routines may hold the facade until they are
  // dropped.
  EXPECT_TRUE(facade.expired());
  EXPECT_EQ(AlphaFactory::Instance(), nullptr);
}

TEST_F(ConfigTest, LoadOneConfigReplacesTheTableAndRefusesUnlistedClasses) {
  Register(false);
  auto& config = fw::Game::AddSingleton<fw::ConfigComponent>();
  config.Load();
  AlphaFactory* first = AlphaFactory::Instance();
  AlphaFactory* second = config.LoadOneConfig<AlphaFactory>();
  ASSERT_NE(second, nullptr);
  // The old pointer is only compared from here on, not followed, because its table has been
  // disposed.
  EXPECT_NE(second, first);
  EXPECT_EQ(AlphaFactory::Instance(), second);
  EXPECT_EQ(Disposed(), std::vector<std::string>{"AlphaFactory"});

  // An unlisted class gives null and a logged error, checked at the end, rather than an exception.
  EXPECT_EQ(config.LoadOneConfig<UnlistedFactory>(), nullptr);

  // A second whole load fails at its first table, which is still registered; the old table
  // stays usable.
  try {
    // Unlike LoadOneConfig, a whole load does not remove the tables in place first, so registering
    // Alpha again throws.
    config.Load();
    FAIL() << "second load accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("singleton register twice! AlphaFactory"), std::string::npos) << e.what();
  }
  EXPECT_EQ(AlphaFactory::Instance(), second);
  EXPECT_EQ(second->records.size(), 1u);
  EXPECT_TRUE(log.Contains(fw::LogLevel::Error, "找不到UnlistedFactory的配置表"));
}

// Works on two local tables without a kernel, calling Register and Destroy by hand.
TEST(ConfigSingleton, RegisteringTwiceIsRefusedAndDestroyClearsInstanceFirst) {
  AlphaFactory a;
  AlphaFactory b;
  a.Register();
  try {
    b.Register();
    FAIL() << "second registration accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "singleton register twice! AlphaFactory");
  }
  Disposed().clear();
  a.Destroy();
  EXPECT_EQ(AlphaFactory::Instance(), nullptr);
  EXPECT_EQ(Disposed().size(), 1u);
  // After Destroy even asking whether the table is disposed throws, instead of returning true.
  EXPECT_THROW((void)a.IsDisposed(), std::logic_error);
}

}  // namespace
