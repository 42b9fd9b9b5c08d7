/*
 * Exercises the small-text HTTP helpers against a local server: a blocking get, its asynchronous
 * form and a reachability probe. The fixture adds its routes, starts the server for each test and
 * stops it afterwards. Results carry status, body and error together, and the tests pin down how
 * these combine: an HTTP error keeps its status and body, while a request that got no answer has
 * status 0 and an error text.
 */
#include "platform/net/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/common/LoopbackServer.h"

namespace {

using namespace std::chrono_literals;

// A loopback server on an automatically chosen port, stopped when the fixture ends.
class HttpLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hi there", "text/plain");
    });
    server_.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Much longer than the 200 ms limit of the timeout test, so the answer cannot arrive in
      // time.
      std::this_thread::sleep_for(1500ms);
      res.set_content("late", "text/plain");
    });
    server_.Routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    server_.Start();
  }
  void TearDown() override { server_.Stop(); }
  std::string Url(const std::string& path) const { return server_.Origin() + path; }

  testing_support::LoopbackServer server_;
};

TEST_F(HttpLoopback, GetReportsStatusBodyAndFailures) {
  struct Case {
    std::string path;
    long status;
    std::string body;
    bool ok;
  };
  // The redirect must be followed without showing: /moved reports the status and body of /hello.
  const Case cases[] = {
      {"/hello", 200, "hi there", true},
      {"/moved", 200, "hi there", true},
      {"/missing", 404, "no such page", false},  // an error status is a failure, body kept
  };
  for (const auto& c : cases) {
    host::HttpResult r = host::HttpGetText(Url(c.path));
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.body, c.body) << c.path;
    EXPECT_EQ(r.Ok(), c.ok) << c.path << " error: " << r.error;
    if (!c.ok) {
      EXPECT_NE(r.error.find("404"), std::string::npos) << r.error;
    }
  }
}

TEST_F(HttpLoopback, TimeoutIsAFailure) {
  host::HttpOptions options;
  options.timeout = 200ms;
  host::HttpResult r = host::HttpGetText(Url("/slow"), options);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpLoopback, ABodyPastTheLimitFailsNamingIt) {
  server_.Routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(300000, 'b'), "application/octet-stream");
  });
  host::HttpOptions options;
  // One byte less than the body. The limit itself is still allowed, as the second request with
  // exactly 300000 shows.
  options.maxBodyBytes = 299999;
  host::HttpResult r = host::HttpGetText(Url("/big"), options);
  EXPECT_EQ(r.error, "the response body is larger than the limit of 299999 bytes");
  EXPECT_LE(r.body.size(), 299999u);
  options.maxBodyBytes = 300000;
  EXPECT_TRUE(host::HttpGetText(Url("/big"), options).Ok());
  EXPECT_GE(host::HttpOptions{}.maxBodyBytes, 1u << 20);  // manifests and version files fit by default
}

TEST_F(HttpLoopback, AsyncDeliversOnceOnAWorkerThread) {
  // The result and the thread id travel through a promise, whose set_value throws if it is called
  // a second time.
  std::promise<std::pair<host::HttpResult, std::thread::id>> promise;
  auto future = promise.get_future();
  host::HttpGetTextAsync(Url("/hello"), {}, [&promise](host::HttpResult r) {
    promise.set_value({std::move(r), std::this_thread::get_id()});
  });
  // The bounded wait turns a callback that never comes into a failure instead of a hang.
  ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
  auto [result, id] = future.get();
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.body, "hi there");
  EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(HttpLoopback, ProbeSeesServerAndNotAClosedPort) {
  EXPECT_TRUE(host::ProbeReachable(Url("/missing")));  // any answer means reachable
  std::string closed = Url("/hello");
  // Stops the server early to get a port where nothing listens. The framework calls TearDown again
  // after the test, so stopping twice has to work.
  TearDown();
  EXPECT_FALSE(host::ProbeReachable(closed, 500ms));
  host::HttpResult r = host::HttpGetText(closed);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.status, 0);
}

// Needs no server, since neither URL can lead to a request: one is empty and the other has an
// unknown scheme.
TEST(Http, BadUrlIsAFailureNamingTheProblem) {
  EXPECT_EQ(host::HttpGetText("").error, "empty url");
  host::HttpResult r = host::HttpGetText("notascheme://x");
  EXPECT_FALSE(r.Ok());
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
